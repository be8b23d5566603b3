#!/usr/bin/env bash
# The Windows build under Wine against the Linux build: the same typing, clicks on the font table,
# a line attribute and a glyph edit, then both saves; the document and FONT that nledit.exe writes
# must be byte for byte those of the Linux build, and both end in order with exit code 0. Then
# a selection copied (read back from the X clipboard) and cut, then saved: the same text and bytes;
# unsaved typing, and the end of the Windows session writes the same copy as the Linux end signal.
# Extra arguments: NLEDIT_EXE WINE_RUN WINE_PREFIX (skipped when the Windows build is not there).
source "$(dirname "$0")/lib.sh"

EXE=${1:-}
WINE_RUN=${2:-}
PREFIX=${3:-}
LINUX_NLEDIT=$NLEDIT

start_display 1600x1200
start_wine "$EXE" "$WINE_RUN" "$PREFIX"
require_tools xclip
EXE=$(realpath "$EXE")
# The script's own status goes on to cleanup, which ends with it; the Wine server goes too.
trap 'rc=$?; stop_wine; (exit $rc); cleanup' EXIT

Code=66   # the glyph edited: B

step "the usage text: the same bytes on standard output, UTF-8 and \\n line ends"
# Without a terminal and with a display the Linux build would ask a file chooser; without the display it prints.
env -u DISPLAY -u WAYLAND_DISPLAY "$LINUX_NLEDIT" >linux-usage.txt 2>&1 || fail "the Linux build's usage text did not end with 0"
"$WORK/nledit-wine" >wine-usage.txt 2>&1 || fail "nledit.exe's usage text did not end with 0"
[ -s linux-usage.txt ] || fail "the Linux build printed no usage text"
cmp linux-usage.txt wine-usage.txt >&2 || fail "nledit.exe's usage text differs from the Linux build's"

# One editing session in run/: types, clicks, edits a glyph, saves both files, quits.
# Waits for a window named by the pattern, gives it the key and waits for it to go.
answer_window() {   # WHAT NAME-PATTERN KEY
    local id deadline
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || fail "no $1 appeared"
    xdotool windowfocus --sync "$id" key "$3"
    deadline=$((SECONDS + 10))
    while xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "the $1 stayed after $3"
        sleep 0.1
    done
}
step "started as from Explorer without a document: the Open dialog, and Cancel ends it quietly"
"$WINE_RUN" "$PREFIX" start /unix "$EXE" </dev/null >/dev/null 2>&1 || fail "wine start failed"
answer_window "Open dialog" '^NL-Edit : ouvrir un document$' Escape
sleep 1
! xdotool search --onlyvisible --name '^nledit$' >/dev/null 2>&1 || fail "a cancelled choice showed a message box"
step "started as from Explorer on a document with no FONT beside it: the refusal in a message box"
mkdir -p nofont
"$WINE_RUN" "$PREFIX" start /d "$(winepath -w "$WORK/nofont" 2>/dev/null)" /unix "$EXE" doc.nl </dev/null >/dev/null 2>&1 ||
    fail "wine start failed"
answer_window "message box" '^nledit$' Return

Doc=$'\xc3\xa9t\xc3\xa9-\xce\xa3\xcf\x80.nl'   # été-Σπ.nl: beyond ASCII and the Western code page, from the command line to the file
session() {
    start_editor "$Doc"
    wait_for "the main screen" cursor_at 1 1
    # Wine takes the keyboard from the X server only once its window has the input focus; there
    # is no window manager to give it.
    xdotool windowfocus --sync "$WID"
    park_pointer
    type_text 'Hello, HP 48!'
    wait_for "13 characters typed" cursor_at 14 1
    press_keys Return
    type_text 'x = 2'
    wait_for "row 2 typed" cursor_at 6 2
    click_table_glyph 135   # pi
    wait_for "pi typed from the table" cursor_at 7 2
    click_table_glyph 159   # infinity
    wait_for "infinity typed from the table" cursor_at 8 2
    park_pointer
    press_keys Up Home
    click_bold
    wait_for "line 1 in bold" file_mark_shown
    set_glyph_cell $Code 6 1
    wait_for "the font mark" font_mark_shown
    click_save_document
    wait_for "the document's save confirmation" saved_dialog_open
    click_continue
    wait_for "the confirmation closed" dialog_closed
    click_save_font
    wait_for "the font's save confirmation" saved_dialog_open
    click_continue
    wait_for "the confirmation closed" dialog_closed
    click_quit
    wait_for "the quit dialog" quit_dialog_open
    ! warning_shown || fail "the quit dialog warns although everything is saved"
    answer_yes_and_expect_exit
}

step "the Linux build"
cp "$FONT" run/FONT.
session
mkdir linux
mv run/"$Doc" run/FONT. linux/
cmp -s linux/FONT. "$FONT" && fail "the Linux build saved the font unchanged"

step "the Windows build under Wine"
NLEDIT=$WORK/nledit-wine
cp "$FONT" run/FONT
session
[ -f run/FONT ] || fail "nledit.exe did not save the font as FONT"
[ -f run/"$Doc" ] || fail "nledit.exe did not save the document under its name: $(ls run)"
cmp run/"$Doc" linux/"$Doc" >&2 || fail "nledit.exe saved the document otherwise than the Linux build"
cmp run/FONT linux/FONT. >&2 || fail "nledit.exe saved FONT otherwise than the Linux build"
ls run | grep -v -x -e "$Doc" -e FONT && fail "nledit.exe left other files behind"

# Selecting, copying and cutting: Shift+arrows and a drag select, Ctrl+C puts the text on the
# clipboard (read back from the X clipboard, which Wine's windows share), Ctrl+X cuts, a whole line
# cut and pasted keeps its attributes, Ctrl+S saves. The Windows build must copy the same text and save the same bytes as the Linux build.
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_not_empty() { [ -n "$(clipboard)" ]; }
clipboard_changed_from() { clipboard_not_empty && [ "$(clipboard)" != "$(cat "$1")" ]; }
Cut=cut.nl
cut_session() {   # $1: where the copied texts go
    cp linux/"$Doc" run/$Cut
    start_editor $Cut
    wait_for "the main screen" cursor_at 1 1
    xdotool windowfocus --sync "$WID"
    park_pointer
    press_keys Right Right shift+Right shift+Right shift+Down
    wait_for "the cursor moved as without Shift" cursor_at 5 2
    press_keys ctrl+c
    wait_for "a text on the clipboard" clipboard_not_empty
    clipboard >"$1.keys"
    # A drag from the fourth cell of line 1 to the second of line 2.
    xdotool mousemove --window "$WID" "$(window_x 54)" "$(window_y 20)" mousedown 1
    sleep 0.3
    xdotool mousemove --window "$WID" "$(window_x 30)" "$(window_y 36)"
    sleep 0.3
    xdotool mouseup 1
    park_pointer
    press_keys ctrl+c
    wait_for "the dragged text on the clipboard" clipboard_changed_from "$1.keys"
    clipboard >"$1.drag"
    press_keys ctrl+x
    wait_for "the document changed" file_mark_shown
    # Line 1 cut whole and pasted twice: it comes back with its bold from the editor's own copy.
    click_at 18 20
    park_pointer
    press_keys shift+Down ctrl+x
    wait_for "the whole line on the clipboard" clipboard_changed_from "$1.drag"
    press_keys ctrl+v
    wait_for "the line pasted back" cursor_at 1 2
    press_keys ctrl+v
    wait_for "the line pasted again" cursor_at 1 3
    press_keys ctrl+s
    wait_for "the mark gone after saving" file_mark_clear
    click_quit
    wait_for "the quit dialog" quit_dialog_open
    answer_yes_and_expect_exit
}
step "the Linux build: select, copy, cut and save"
NLEDIT=$LINUX_NLEDIT
cp "$FONT" run/FONT.
cut_session "$WORK/linux-copy"
[ "$(cat "$WORK/linux-copy.keys")" = "$(printf 'llo, HP 48!\nx = ')" ] || fail "the Linux build copied $(cat "$WORK/linux-copy.keys")"
"$(dirname "$LINUX_NLEDIT")/nltool" convert run/$Cut "$WORK/cut.txt" || fail "nltool could not read the cut document"
[ "$(grep -c '^\\B' "$WORK/cut.txt")" = 2 ] || fail "the line pasted twice is not bold twice: $(cat "$WORK/cut.txt")"
mv run/$Cut linux/
rm run/FONT.
step "the Windows build: select, copy, cut and save"
NLEDIT=$WORK/nledit-wine
cut_session "$WORK/wine-copy"
cmp "$WORK/wine-copy.keys" "$WORK/linux-copy.keys" >&2 || fail "nledit.exe copied otherwise than the Linux build"
cmp "$WORK/wine-copy.drag" "$WORK/linux-copy.drag" >&2 || fail "nledit.exe copied the drag otherwise than the Linux build"
cmp run/$Cut linux/$Cut >&2 || fail "nledit.exe saved the cut document otherwise than the Linux build"
cmp -s run/$Cut linux/"$Doc" && fail "the cut changed nothing"
rm run/$Cut

# The end of the session (logging off, shutting down) writes the unsaved work, as the end signal
# does on Linux.
unsaved() {
    start_editor new.nl
    wait_for "the main screen" cursor_at 1 1
    xdotool windowfocus --sync "$WID"
    park_pointer
    type_text 'unsaved'
    wait_for "7 characters typed" cursor_at 8 1
}
step "the Linux build: the end signal"
NLEDIT=$LINUX_NLEDIT
cp "$FONT" run/FONT.
unsaved
kill -QUIT "$APID"
wait_exit
mv run/new.nl.save linux/
step "the Windows build: the end of the session"
NLEDIT=$WORK/nledit-wine
rm run/FONT.
unsaved
"$WINE_RUN" "$PREFIX" "$(dirname "$EXE")/end_session.exe" >/dev/null || fail "end_session.exe found no window"
deadline=$((SECONDS + 10))
while [ ! -s run/new.nl.save ]; do
    [ $SECONDS -lt $deadline ] || fail "the end of the session wrote no new.nl.save"
    sleep 0.1
done
cmp run/new.nl.save linux/new.nl.save >&2 || fail "nledit.exe's copy differs from the Linux build's"
NLEDIT=$LINUX_NLEDIT
step "passed"
