#!/usr/bin/env bash
# In a letterboxed window: types a glyph by a left click on the font table, saves the document,
# redraws that glyph in the glyph editor (click, right click, drag), saves the font and checks that
# FONT. changed exactly in that glyph's row bytes; the quit dialog warns while the font is unsaved.
source "$(dirname "$0")/lib.sh"

Code=65   # the glyph picked and edited: A
cp "$FONT" run/FONT.
cp "$FONT" original-font
start_display 1024x768
start_editor doc.nl
[ "$Scale" = 1 ] || fail "a 1024x768 screen should give scale 1, not $Scale"
resize_window 1000 700
[ "$OffX" = 180 ] && [ "$OffY" = 110 ] || fail "unexpected letterbox $OffX,$OffY"
wait_for "the main screen in the letterboxed window" cursor_at 1 1
[ "$(probe wcount 0 0 179 699 "$Black")" = $((180 * 700)) ] || fail "the left letterbox bar is not black"
[ "$(probe wcount 0 0 999 109 "$Black")" = $((1000 * 110)) ] || fail "the top letterbox bar is not black"

step "typing glyph $Code with a left click on the font table"
before=$(hash_now 13 13 24 28)
click_table_glyph $Code
wait_for "the glyph typed at column 1" cursor_at 2 1
hash_is_not "$before" 13 13 24 28 || fail "nothing was drawn in the first cell"
wait_for "the document mark" file_mark_shown
click_save_document
wait_for "the save confirmation" saved_dialog_open
expect_bytes run/doc.nl \
    48 50 48 50 34 38 2D 53  9D 2D E0 61 23 2C 2A  90 00 00  41 0A  92 2E 00 64 00 90 63 23 2B 31 00
click_continue
wait_for "the confirmation closed" dialog_closed

step "opening the glyph editor with a right click"
row_byte() { od -An -tu1 -j $((18 + 8 * Code + $1 - 1)) -N 1 original-font | tr -d ' '; }
old=()
for r in 1 2 3 4 5 6 7 8; do old[r]=$(row_byte "$r"); done
table_before=$(hash_now $((8 * (Code % 64 + 1) + 13)) $((10 * (Code / 64 + 1) + 397)) \
    $((8 * (Code % 64 + 1) + 18)) $((10 * (Code / 64 + 1) + 404)))
text_before=$(hash_now 13 13 24 28)
click_table_glyph $Code 3
wait_for "the glyph editor" glyph_editor_open
for r in 1 2 3 4 5 6 7 8; do
    for c in 1 2 3 4 5 6; do
        if (((old[r] >> (c - 1)) & 1)); then want=$Black; else want=$Grey; fi
        grid_cell_is "$c" "$r" "$want" || fail "grid cell $c,$r does not show bit $((c - 1)) of row byte ${old[r]}"
    done
done

# The edits: set column 6 of row 1, clear column 3 of row 2, drag the left button along row 8.
new=()
for r in 1 2 3 4 5 6 7 8; do new[r]=${old[r]}; done
new[1]=$((old[1] | 32))
new[2]=$((old[2] & ~4))
new[8]=$((old[8] | 63))
for r in 1 2 8; do
    [ "${new[r]}" != "${old[r]}" ] || fail "row $r of glyph $Code does not suit this test: ${old[r]}"
done
click_at "$(grid_x 6)" "$(grid_y 1)"
wait_for "cell 6,1 set" grid_cell_is 6 1 "$Black"
click_at "$(grid_x 3)" "$(grid_y 2)" 3
wait_for "cell 3,2 cleared" grid_cell_is 3 2 "$Grey"
xdotool mousemove --window "$WID" "$(window_x "$(grid_x 1)")" "$(window_y "$(grid_y 8)")" mousedown 1
for c in 1 2 3 4 5 6; do
    move_to "$(grid_x "$c")" "$(grid_y 8)"
    wait_for "cell $c,8 set by the drag" grid_cell_is "$c" 8 "$Black"
done
xdotool mouseup 1

step "Ok, then quitting is refused while the font is unsaved"
click_ok
wait_for "the glyph editor closed" glyph_editor_closed
wait_for "the font mark" font_mark_shown
wait_for "the typed glyph redrawn" hash_is_not "$text_before" 13 13 24 28
# In text cell (1, 1) glyph pixel (c, r) is the 2 x 2 block at x 11+2c, y 11+2r.
for r in 1 2 3 4 5 6 7 8; do
    for c in 1 2 3 4 5 6; do
        if (((new[r] >> (c - 1)) & 1)); then want=$Black; else want=$Grey; fi
        count_at_least 4 $((11 + 2 * c)) $((11 + 2 * r)) $((12 + 2 * c)) $((12 + 2 * r)) "$want" ||
            fail "the text view does not show the new glyph at pixel $c,$r"
    done
done
hash_is_not "$table_before" $((8 * (Code % 64 + 1) + 13)) $((10 * (Code / 64 + 1) + 397)) \
    $((8 * (Code % 64 + 1) + 18)) $((10 * (Code / 64 + 1) + 404)) || fail "the font table still shows the old glyph"
cmp -s run/FONT. original-font || fail "FONT. changed before it was saved"
park_pointer
wait_for "the pointer out of the way" pointer_parked
under_dialog=$(hash_now 35 35 200 85)
click_quit
wait_for "the quit dialog" quit_dialog_open
warning_shown || fail "no warning although the font is unsaved"
answer_no_with_cursor_at 2 1
wait_for "the pixels under the dialog put back" hash_is "$under_dialog" 35 35 200 85

step "saving the font"
click_save_font
wait_for "the save confirmation" saved_dialog_open
font_mark_clear || fail "the font mark stays after saving"
cp original-font expected-font
for r in 1 2 8; do
    printf "\\x$(printf %02x "${new[r]}")" | dd of=expected-font bs=1 seek=$((18 + 8 * Code + r - 1)) conv=notrunc status=none
done
if ! cmp run/FONT. expected-font; then
    cmp -l run/FONT. expected-font >&2 || true
    fail "FONT. is not the old font with glyph $Code's rows 1, 2 and 8 changed"
fi
click_continue
wait_for "the confirmation closed" dialog_closed

step "quitting with everything saved"
click_quit
wait_for "the quit dialog" quit_dialog_open
! warning_shown || fail "the quit dialog warns although everything is saved"
answer_yes_and_expect_exit
cmp -s run/FONT. expected-font || fail "FONT. changed after it was saved"
step "passed"
