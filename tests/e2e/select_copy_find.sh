#!/usr/bin/env bash
# Selecting, copying, cutting and finding in a real window: Shift+arrows and a drag select, Ctrl+C
# is read back from the X clipboard, Ctrl+X takes whole lines out (the saved bytes show it), and
# Ctrl+F goes to a word on another page. With no selection the picture is the editor's own.
source "$(dirname "$0")/lib.sh"
require_tools xclip

cp "$FONT" run/FONT.
NLTOOL="$(dirname "$NLEDIT")/nltool"
{
    printf 'Premiere ligne\n\\Ben gras\ntroisieme\n'
    for i in $(seq 4 99); do printf '\n'; done
    printf 'le mot cache\n'
} >"$WORK/doc.txt"
"$NLTOOL" convert "$WORK/doc.txt" run/doc.nl || fail "nltool convert failed"
start_display 1600x1200
start_editor doc.nl
wait_for "the main screen" cursor_at 1 1
park_pointer
wait_for "the pointer out of the text area" pointer_parked
plain=$(hash_now 10 10 543 399)   # the text area: the length field on the right refreshes by itself

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
title_is() { [ "$(xdotool getwindowname "$WID")" = "$1" ]; }

step "Shift+Right selects, Ctrl+C copies"
press_keys shift+Right shift+Right shift+Right shift+Right shift+Right
wait_for "the cursor moved as without Shift" cursor_at 6 1
hash_is_not "$plain" 10 10 543 399 || fail "the selection does not show"
press_keys ctrl+c
wait_for "the clipboard holds Premi" clipboard_is "Premi"

step "Esc takes the selection away: the picture is the editor's own again"
press_keys Escape Left Left Left Left Left
wait_for "the picture without a selection" hash_is "$plain" 10 10 543 399

step "a drag selects from the press to the pointer"
# While the button is held the cursor follows the pointer, and the title names its line: the press
# on line 1 and the drag to line 2 are each seen before the next input.
press_keys Down
wait_for "the cursor on line 2" title_is "doc.nl - ligne 2 - nledit"
xdotool mousemove --window "$WID" "$(window_x 15)" "$(window_y 20)" mousedown 1
wait_for "the press on line 1" title_is "doc.nl - ligne 1 - nledit"
xdotool mousemove --window "$WID" "$(window_x 78)" "$(window_y 36)"
wait_for "the drag to line 2" title_is "doc.nl - ligne 2 - nledit"
xdotool mouseup 1
park_pointer
press_keys ctrl+c
wait_for "the clipboard holds the dragged text" clipboard_is "$(printf "Premiere ligne\nen gr")"

step "Ctrl+X cuts whole lines; Ctrl+S saves what is left"
press_keys Escape
click_at 20 20
# Keys and clicks are read apart: the keys go only once the click has put the cursor on line 1.
wait_for "the click on line 1" title_is "doc.nl - ligne 1 - nledit"
park_pointer
press_keys shift+Down shift+Down ctrl+x
wait_for "the cut lines on the clipboard" clipboard_is "$(printf 'Premiere ligne\nen gras')"
press_keys ctrl+s
wait_for "the mark gone after saving" file_mark_clear
{
    printf 'troisieme\n'
    for i in $(seq 4 99); do printf '\n'; done
    printf 'le mot cache\n'
} >"$WORK/expected.txt"
"$NLTOOL" convert "$WORK/expected.txt" "$WORK/expected.nl" || fail "nltool convert failed"
cmp -s run/doc.nl "$WORK/expected.nl" || fail "the saved file is not the document without its first two lines"

step "Ctrl+F goes to a word on another page"
press_keys ctrl+f
type_text 'cache'
press_keys Return Escape
wait_for "the title on line 98" title_is "doc.nl - ligne 98 - nledit"
press_keys Escape
wait_for "the cursor on the word, the view paged down to show it" cursor_at 8 $((98 - 80))

step "passed"
