#!/usr/bin/env bash
# The ways out of the editor with unsaved work, and saves that must keep a file. Cases:
#   lost_display, window_destroyed, two_signals, quit_signal, ctrl_break, taken_name: with the document and the
#     font changed, the way out writes doc.nl.save (doc.nl.save.1 when that name is taken) and
#     FONT.save with exactly the bytes that saving would have written, leaves the originals as they
#     were and says so on standard error;
#   hangup: SIGHUP opens the quit dialog, "Non" keeps editing, the document stays as it was;
#   write_only: a document of mode 0200 opens empty and its save fails, keeping its bytes;
#   long_name: a document whose name is 250 bytes long is saved.
source "$(dirname "$0")/lib.sh"

Case=$1
cp "$FONT" run/FONT.
cp "$FONT" original-font
AbcDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A D0 00 00 61 62 63 0A 92 2E 00 64 00 90 63 23 2B 31 00)
# "abcZ": what saving writes after Z is typed at the end of the line.
AbczDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A F0 00 00 61 62 63 5A 0A 92 2E 00 64 00 90 63 23 2B 31 00)
Name=doc.nl
[ "$Case" != long_name ] || Name=$(printf 'n%.0s' $(seq 247)).nl
for hex in "${AbcDocument[@]}"; do printf "\\x$hex"; done >"run/$Name"

# The font as saving writes it after the top left pixel of the blank glyph 32 is set.
Glyph=32
cp original-font expected-font
printf '\x01' | dd of=expected-font bs=1 seek=$((18 + 8 * Glyph)) conv=notrunc status=none
cmp -s original-font expected-font && fail "glyph $Glyph of the default font is not blank at its top left"

start_display 1600x1200
start_editor "$Name"
wait_for "the main screen" cursor_at 1 1
park_pointer

type_z() {
    press_keys Right Right Right
    type_text 'Z'
    wait_for "Z typed after abc" cursor_at 5 1
}

change_both() {
    type_z
    step "setting a pixel of glyph $Glyph"
    set_glyph_cell $Glyph 1 1
    park_pointer
    wait_for "both marks" file_mark_shown
    wait_for "the font mark" font_mark_shown
}

# After a way out: exit code, the copies' bytes and names, the originals, one line for each copy.
expect_copies() {
    local code=$1 copy=$2
    wait_exit
    expect_exit_code "$code"
    expect_bytes "run/$copy" "${AbczDocument[@]}"
    cmp -s run/FONT.save expected-font || fail "FONT.save is not the font that saving would write"
    expect_bytes "run/$Name" "${AbcDocument[@]}"
    cmp -s run/FONT. original-font || fail "FONT. changed"
    grep -qx "nledit: the unsaved document was written to $copy" stderr || fail "no line for $copy"
    grep -qx "nledit: the unsaved font was written to FONT.save" stderr || fail "no line for FONT.save"
    [ -z "$(find run -name '.*nledit-save*')" ] || fail "a temporary file is left"
}

case $Case in
    lost_display)
        change_both
        step "the X server ends"
        kill -TERM "$XPID"
        wait "$XPID" 2>/dev/null || true
        XPID=""
        WID=""
        expect_copies 1 doc.nl.save
        ;;
    window_destroyed)
        change_both
        step "another client destroys the window"
        xdotool windowclose "$WID"
        WID=""
        expect_copies 1 doc.nl.save
        ;;
    two_signals)
        change_both
        step "SIGTERM twice"
        kill -TERM "$APID"
        wait_for "the quit dialog" quit_dialog_open
        kill -TERM "$APID"
        expect_copies 1 doc.nl.save
        ;;
    quit_signal)
        change_both
        step "SIGQUIT"
        kill -QUIT "$APID"
        expect_copies 1 doc.nl.save
        ;;
    ctrl_break)
        change_both
        step "Ctrl+Break"
        press_keys ctrl+Pause
        expect_copies 255 doc.nl.save
        ;;
    taken_name)
        printf 'mine' >run/doc.nl.save
        change_both
        press_keys ctrl+Pause
        expect_copies 255 doc.nl.save.1
        [ "$(cat run/doc.nl.save)" = mine ] || fail "doc.nl.save was written over"
        ;;
    hangup)
        type_z
        step "SIGHUP"
        kill -HUP "$APID"
        wait_for "the quit dialog" quit_dialog_open
        warning_shown || fail "no warning although the document is unsaved"
        answer_no_with_cursor_at 5 1
        type_text 'Y'
        wait_for "typing goes on" cursor_at 6 1
        sleep 0.3
        shot && quit_dialog_open && fail "the quit dialog came back"
        editor_alive || fail "the editor ended"
        expect_bytes "run/$Name" "${AbcDocument[@]}"
        [ ! -e run/doc.nl.save ] || fail "a copy although the editor runs on"
        ;;
    write_only)
        kill -KILL "$APID"
        wait "$APID" 2>/dev/null || true
        chmod 200 "run/$Name"
        start_editor "$Name"
        wait_for "the main screen" cursor_at 1 1
        cells_blank 1 44 1 || fail "the write-only document does not open empty"
        park_pointer
        type_text 'Z'
        wait_for "Z typed" cursor_at 2 1
        click_save_document
        wait_for "the failure dialog" dialog_open
        saved_dialog_open || fail "no dialog with a continue button"
        grep -q "cannot be read" stderr || fail "no reason on standard error"
        chmod 600 "run/$Name"
        expect_bytes "run/$Name" "${AbcDocument[@]}"
        [ -z "$(find run -name '.*nledit-save*')" ] || fail "a temporary file is left"
        ;;
    long_name)
        [ ${#Name} = 250 ] || fail "the name is ${#Name} bytes long"
        type_z
        click_save_document
        wait_for "the save confirmation" saved_dialog_open
        expect_bytes "run/$Name" "${AbczDocument[@]}"
        ! grep -q . stderr || fail "the save said something on standard error"
        ;;
    *) fail "unknown case $Case" ;;
esac
step "passed"
