#!/usr/bin/env bash
# The pause after a click: a quick click on a glyph and the key typed right after it both arrive; a
# glyph held down 300 ms is typed twice, once at the press and once 200 ms later; a saved file holds
# exactly what was typed.
source "$(dirname "$0")/lib.sh"

cp "$FONT" run/FONT.
start_display 1600x1200
start_editor doc.nl
wait_for "the main screen with the cursor at column 1, row 1" cursor_at 1 1

step "a quick click on A, then b at once"
click_table_glyph 65
press_keys b
wait_for "A and b typed" cursor_at 3 1

step "A held down for 300 ms"
xdotool mousemove --window "$WID" "$(window_x $((8 * 2 + 16)))" "$(window_y $((10 * 2 + 400)))" mousedown 1
sleep 0.3
xdotool mouseup 1
wait_for "A typed twice" cursor_at 5 1
park_pointer
sleep 0.5
cursor_at 5 1 || fail "the held glyph was typed more than twice"

step "saving"
click_save_document
wait_for "the save confirmation" saved_dialog_open
# "AbAA" and its line end: string length field 2 * 5 + 5 = 15.
expect_bytes run/doc.nl \
    48 50 48 50 34 38 2D 53  9D 2D E0 61 23 2C 2A  F0 00 00 \
    41 62 41 41 0A \
    92 2E 00 64 00 90 63 23 2B 31 00
step "passed"
