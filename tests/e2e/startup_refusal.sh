#!/usr/bin/env bash
# Start-up refusals seen from the console: each prints its message between two empty lines and ends
# with exit code 1 before any window opens. Cases: no_font, bad_font, bad_document, and
# no_display / no_display_x11 (no X display, with no video driver asked for or with x11 asked for).
source "$(dirname "$0")/lib.sh"

Case=$1
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
# A session of one's own: without it the Wayland client library complains on stderr by itself.
mkdir -m 700 "$WORK/xdg"
export XDG_RUNTIME_DIR=$WORK/xdg

printf 'Bonjour, ceci est un texte.\n' >plain-text
case $Case in
    no_font) ;;
    bad_font)
        # The width field says 16 pixels instead of 8 (bytes 15 and 16: 80 00 become 00 01).
        { head -c 15 "$FONT"; printf '\x00\x01'; tail -c +18 "$FONT"; } >run/FONT.
        [ "$(stat -c %s run/FONT.)" = 2066 ] || fail "the damaged font should keep its size"
        ;;
    bad_document)
        cp "$FONT" run/FONT.
        cp plain-text run/doc.nl
        ;;
    no_display) cp "$FONT" run/FONT. ;;
    no_display_x11)
        cp "$FONT" run/FONT.
        export SDL_VIDEODRIVER=x11
        ;;
    *) fail "unknown case $Case" ;;
esac

RC=0
(cd run && exec timeout 20 "$NLEDIT" doc.nl) >stdout 2>stderr || RC=$?
expect_exit_code 1

case $Case in
    no_font)
        expect_stdout $'\n Fonte non trouvée (FONT.)\n\n'
        [ ! -e run/doc.nl ] || fail "a document was created"
        ;;
    bad_font)
        expect_stdout $'\n Fonte non correcte (ou fichier non binaire)\n\n'
        ;;
    bad_document)
        expect_stdout $'\n Format de fichier incorrect (ou fichier non binaire)\n\n'
        cmp -s run/doc.nl plain-text || fail "the refused document was changed"
        ;;
    no_display*)
        found=0
        for message in " Souris non détectée ..." "Erreur lors du chargement du driver graphique ..." \
            " Une carte VGA est nécessaire ..." " Erreur lors de l'initialisation du mode graphique ..."; do
            printf '\n%s\n\n' "$message" | cmp -s - stdout && found=1
        done
        [ $found = 1 ] || { od -c stdout >&2; fail "stdout does not hold one of the device messages"; }
        [ "$(wc -l <stderr)" = 1 ] && [ -s stderr ] || { cat stderr >&2; fail "stderr does not hold exactly one line"; }
        [ ! -e run/doc.nl ] || fail "a document was created"
        ;;
esac
case $Case in
    no_display*) ;;
    *) [ ! -s stderr ] || { cat stderr >&2; fail "unexpected output on stderr"; } ;;
esac
step "passed"
