#!/usr/bin/env bash
# The editor started from a desktop (no terminal: a session of its own, output to files). Cases:
# font_box and usage_box: a refusal and the usage text also show in a message box, which the
# missing font's completes with where the default font is; closing it ends the editor with the
# usual code. zenity_open, zenity_cancel, portal_open, portal_cancel: without a document it asks
# the file chooser (a zenity of ours, or a desktop portal of ours on a bus of our own) and opens
# the chosen document in its folder, or ends quietly when the choice is cancelled.
source "$(dirname "$0")/lib.sh"

Case=$1
require_tools setsid xwininfo
BUSPID="" PORTALPID=""
trap 'status=$?; for p in $PORTALPID $BUSPID; do kill "$p" 2>/dev/null; done; (exit $status); cleanup' EXIT
start_display 1024x768
mkdir -m 700 "$WORK/xdg" "$WORK/bin"
mkdir -p "$WORK/docs"
cp "$FONT" "$WORK/docs/FONT."
printf 'Lettre\n' >"$WORK/docs/lettre.txt"
cp "$(dirname "$FONT")/samples/bienvenue.nl" "$WORK/docs/mes lettres.nl"
# No session bus and no zenity unless a case gives them.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$WORK/xdg
Path=$WORK/bin

# Starts the editor as a desktop menu would: no controlling terminal, output to files.
start_from_desktop() {
    local setsid
    setsid=$(command -v setsid)
    # As start_editor does: in a sanitizer build the leak check stays off, for the allocations that
    # the system libraries behind SDL keep until exit.
    (cd "$WORK/run" && export SDL_VIDEODRIVER=x11 PATH=$Path \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" &&
        exec "$setsid" "$NLEDIT" "$@") >"$WORK/stdout" 2>"$WORK/stderr" </dev/null &
    APID=$!
}

# The id of the top-level window of that name, once it shows (up to 15 s); empty when none does.
window_named() {
    local deadline=$((SECONDS + 15)) id=""
    while [ -z "$id" ] && [ $SECONDS -lt $deadline ] && editor_alive; do
        id=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": .*/\1/p" | head -n 1)
        [ -n "$id" ] || sleep 0.1
    done
    echo "$id"
}

# Expects a message box, looks at it, closes it with Enter and expects the exit code.
close_box_and_expect() {
    local box
    box=$(window_named "NL-Edit")
    [ -n "$box" ] || fail "no message box appeared"
    import -window root "$WORK/box.png"
    xdotool windowfocus --sync "$box" key Return
    wait_exit
    expect_exit_code "$1"
}

# Expects the editor's window on the document, in its folder, then quits it.
expect_editor_on() {
    WID=$(window_named "$1 - ligne 1 - nledit")
    [ -n "$WID" ] || { import -window root "$WORK/failure.png"; fail "the editor did not open $1"; }
    read_geometry
    wait_for "the document's text" count_at_least 100 20 20 400 40 "$Black"
    xdotool windowfocus --sync "$WID" key ctrl+q
    wait_for "the quit dialog" quit_dialog_open
    xdotool key o
    wait_exit
    expect_exit_code 0
}

# A portal of ours on a bus of ours, answering RESPONSE with URI.
start_portal() {
    require_tools dbus-daemon
    [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import dbus, gi" 2>/dev/null || { echo "skipped: python3-dbus or python3-gi is not installed"; exit 77; }
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" >/dev/null 2>&1 &
    BUSPID=$!
    local deadline=$((SECONDS + 10))
    while [ ! -s "$WORK/bus" ]; do
        [ $SECONDS -lt $deadline ] || fail "dbus-daemon gave no address"
        sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus")
    /usr/bin/python3 "$(dirname "$0")/fake_portal.py" "$1" "$2" "$WORK/portal.log" >"$WORK/portal.out" 2>&1 &
    PORTALPID=$!
    while ! grep -q ready "$WORK/portal.log" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || { cat "$WORK/portal.out" >&2; fail "the portal did not start"; }
        sleep 0.05
    done
}

# A zenity of ours that answers as the user would: the chosen path and 0, or 1 for Cancel.
fake_zenity() {
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/zenity.log"\n%s\n' "$WORK" "$1" >"$WORK/bin/zenity"
    chmod +x "$WORK/bin/zenity"
}

case $Case in
    font_box)
        start_from_desktop doc.nl
        close_box_and_expect 1
        expect_stdout $'\n Fonte non trouvée (FONT.)\n\n'
        ;;
    usage_box)
        start_from_desktop
        close_box_and_expect 0
        grep -q "Syntaxe à utiliser" "$WORK/stdout" || fail "the usage text is not on standard output"
        ;;
    zenity_open)
        fake_zenity "echo '$WORK/docs/mes lettres.nl'"
        start_from_desktop
        expect_editor_on "mes lettres.nl"
        grep -q -- "--file-selection --title=NL-Edit : ouvrir un document --file-filter=Documents Nilora" \
            "$WORK/zenity.log" || fail "zenity was asked otherwise: $(cat "$WORK/zenity.log")"
        ;;
    zenity_cancel)
        fake_zenity "exit 1"
        start_from_desktop
        wait_exit
        expect_exit_code 0
        [ -s "$WORK/zenity.log" ] || fail "zenity was not asked"
        [ ! -s "$WORK/stdout" ] && [ ! -s "$WORK/stderr" ] || fail "a cancelled choice printed something"
        ;;
    portal_open)
        fake_zenity "exit 3"   # never asked while a portal answers
        start_portal 0 "file://$WORK/docs/mes%20lettres.nl"
        start_from_desktop
        expect_editor_on "mes lettres.nl"
        grep -q "^title=NL-Edit : ouvrir un document$" "$WORK/portal.log" || fail "the portal got another title"
        grep -q "^filters=Documents Nilora,Tous les fichiers$" "$WORK/portal.log" || fail "the portal got other filters"
        [ ! -e "$WORK/zenity.log" ] || fail "zenity was asked although a portal answered"
        ;;
    portal_cancel)
        start_portal 1 ""
        start_from_desktop
        wait_exit
        expect_exit_code 0
        grep -q "^title=" "$WORK/portal.log" || fail "the portal was not asked"
        [ ! -s "$WORK/stdout" ] || fail "a cancelled choice printed something"
        ;;
    *) fail "unknown case $Case" ;;
esac
step "passed"
