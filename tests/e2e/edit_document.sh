#!/usr/bin/env bash
# Types a short document with accents and calculator symbols, edits it with the editing and moving
# keys, sets each line attribute, saves it, checks its exact bytes, and quits with nothing unsaved.
# The editor maps one window, the one it keeps.
source "$(dirname "$0")/lib.sh"

cp "$FONT" run/FONT.
start_display 1600x1200
# xev reports each window mapped on the screen; it listens once it reports a property set on the root.
require_tools xev xprop stdbuf
stdbuf -oL xev -root -event substructure -event property >"$WORK/xev.txt" 2>&1 &
deadline=$((SECONDS + 20))
until xprop -root -f NLEDIT_E2E 8s -set NLEDIT_E2E listening; grep -q '^PropertyNotify' "$WORK/xev.txt"; do
    [ $SECONDS -lt $deadline ] || fail "xev did not start listening"
    sleep 0.05
done
start_editor doc.nl

wait_for "the main screen with the cursor at column 1, row 1" cursor_at 1 1
step "the only window mapped is the one the editor keeps, none came and went before it"
mapped=$(grep -A1 '^MapNotify' "$WORK/xev.txt" | sed -n 's/.* window \(0x[0-9a-f]*\), override.*/\1/p' | tr '\n' ' ')
[ "$mapped" = "$(printf '0x%x ' "$WID")" ] || fail "windows mapped: $mapped; the editor's is $(printf '0x%x' "$WID")"
[ "$(probe mixed 0 0 639 479)" = 0 ] || fail "the picture is not scaled by whole pixels"
file_mark_clear || fail "the document is marked as changed at start"

step "typing, Enter, arrows, Backspace and Del"
park_pointer
type_text 'été à ç π ∫ Σ'
wait_for "13 characters typed on row 1" cursor_at 14 1
wait_for "the document mark" file_mark_shown
press_keys Return
wait_for "the cursor on row 2" cursor_at 1 2
type_text '  Hello wrld'
wait_for "row 2 typed" cursor_at 13 2
press_keys Left Left Left
wait_for "the cursor back on the r" cursor_at 10 2
type_text 'o'
wait_for "the missing o inserted" cursor_at 11 2
press_keys Down Down
type_text 'xyz'
wait_for "xyz typed on row 4" cursor_at 14 4
press_keys BackSpace
wait_for "Backspace took the z" cursor_at 13 4
press_keys Left Left Delete
wait_for "Del took the x and pulled the y left" cells_blank 12 44 4
cursor_at 11 4 || fail "the cursor moved on Del"
cells_black_at_least 4 11 11 4 || fail "the y is not in column 11"

step "paging: Page Down, Page Up, End, Home"
press_keys Next
wait_for "page 2, rows 1 to 4 blank" cells_blank 1 44 1
cells_blank 1 44 2 && cells_blank 1 44 4 || fail "page 2 shows text of lines 1 to 4"
cursor_at 11 4 || fail "the cursor left row 4 when paging"
type_text 'P'
wait_for "P typed on line 12" cursor_at 12 4
press_keys Prior
wait_for "page 1 again" cells_black_at_least 20 1 13 1
cells_blank 1 44 3 || fail "line 3 is not blank"
press_keys End
wait_for "End shows the page of the last line" cells_blank 1 44 1
cells_black_at_least 4 11 11 4 || fail "End does not show line 12 in row 4"
press_keys Home
wait_for "Home shows page 1" cells_black_at_least 20 1 13 1
cursor_at 12 4 || fail "the cursor left its cell on Home"

step "attributes: inverse on line 4, underline on line 1, bold and underline twice on line 2"
click_inverse
wait_for "line 4 in inverse" cells_black_at_least 120 11 11 4
park_pointer
press_keys Up Up Up
wait_for "the cursor on row 1" cursor_at 12 1
click_underline
wait_for "line 1 underlined" count_at_least 264 13 27 144 28 "$Black"
park_pointer
press_keys Down
wait_for "the cursor on row 2" cursor_at 12 2
before=$(hash_now 13 29 540 44)
click_bold
wait_for "line 2 in bold" hash_is_not "$before" 13 29 540 44
click_underline
wait_for "line 2 underlined" count_at_least 216 37 43 144 44 "$Black"
click_underline
wait_for "line 2 no longer underlined" count_at_most 20 37 43 144 44 "$Black"
cells_blank 1 2 2 || fail "the leading blanks of line 2 show pixels"

step "saving"
under_dialog=$(hash_now 35 35 200 85)
click_save_document
wait_for "the save confirmation" saved_dialog_open
file_mark_clear || fail "the document mark stays after saving"
expect_bytes run/doc.nl \
    48 50 48 50 34 38 2D 53  9D 2D E0 61 23 2C 2A  10 09 00 \
    0B 55 E9 74 E9 20 E0 20 E7 20 87 20 84 20 85 0B 55 0A \
    0B 42 20 20 48 65 6C 6C 6F 20 77 6F 72 6C 64 0A \
    0A \
    20 20 20 20 20 20 20 20 20 20 0B 49 79 0B 49 0A \
    0A 0A 0A 0A 0A 0A 0A \
    20 20 20 20 20 20 20 20 20 20 50 0A \
    92 2E 00 64 00 90 63 23 2B 31 00
cp run/doc.nl saved.nl
answer_continue_with_cursor_at 12 2
wait_for "the text under the dialog back" hash_is "$under_dialog" 35 35 200 85

step "quitting with everything saved"
click_quit
wait_for "the quit dialog" quit_dialog_open
! warning_shown || fail "the quit dialog warns although everything is saved"
answer_yes_and_expect_exit
cmp -s run/doc.nl saved.nl || fail "the document changed after saving"
step "passed"
