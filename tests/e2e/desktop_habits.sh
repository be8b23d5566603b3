#!/usr/bin/env bash
# The desktop habits in a real window under a window manager (openbox): undo and redo, a paste from
# the X clipboard, a quiet Ctrl+S, the save button with Enter on the confirmation (the Enter is not
# typed into the document),
# the wheel, F11 to fullscreen and back, and a window shrunk to 500 x 400 that still shows the whole
# screen, where a click on "Quitter" opens the quit dialog and O answers it.
source "$(dirname "$0")/lib.sh"
require_tools openbox xclip convert

cp "$FONT" run/FONT.
AbcDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A D0 00 00 61 62 63 0A 92 2E 00 64 00 90 63 23 2B 31 00)
for hex in "${AbcDocument[@]}"; do printf "\\x$hex"; done >run/abc.nl
start_display 1600x1200
openbox --startup "touch $WORK/openbox-started" >"$WORK/openbox.log" 2>&1 &
OPID=$!
# The script's own status goes on to cleanup, which ends with it.
trap 'rc=$?; kill "$OPID" 2>/dev/null; (exit $rc); cleanup' EXIT
# Openbox runs its start-up command once it manages the screen.
deadline=$((SECONDS + 20))
while [ ! -e "$WORK/openbox-started" ]; do
    kill -0 "$OPID" 2>/dev/null || fail "openbox ended at start: $(cat "$WORK/openbox.log")"
    [ $SECONDS -lt $deadline ] || fail "openbox did not start within 20 s"
    sleep 0.05
done
start_editor abc.nl
wait_for "the main screen" cursor_at 1 1
title() { xdotool getwindowname "$WID"; }
[ "$(title)" = "abc.nl - ligne 1 - nledit" ] || fail "title '$(title)' at start"

step "undo and redo"
park_pointer
wait_for "the pointer out of the way" pointer_parked
loaded=$(hash_now 0 0 544 479)
# A cursor move ends a run of typing, which is one undo step: x and y are two.
type_text 'x'
press_keys Left Right
type_text 'y'
wait_for "xy typed" cursor_at 3 1
wait_for "the document mark" file_mark_shown
[ "$(title)" = "*abc.nl - ligne 1 - nledit" ] || fail "title '$(title)' after a change"
press_keys ctrl+z ctrl+z
wait_for "both letters undone: the screen as loaded" hash_is "$loaded" 0 0 544 479
file_mark_clear || fail "the mark stays after undoing back to the loaded document"
press_keys ctrl+y
wait_for "x redone" cursor_at 2 1
wait_for "the mark again" file_mark_shown

step "paste from the clipboard"
printf 'de\nf' | xclip -selection clipboard
press_keys ctrl+v
wait_for "pasted: line 1 xde, line 2 fabc" cursor_at 2 2
cells_black_at_least 20 1 3 1 || fail "line 1 does not show xde"
[ "$(title)" = "*abc.nl - ligne 2 - nledit" ] || fail "title '$(title)' on line 2"

step "Ctrl+S saves quietly"
press_keys ctrl+s
wait_for "the mark gone after saving" file_mark_clear
printf 'xde\nfabc\n' >"$WORK/expected.txt"
"$(dirname "$NLEDIT")/nltool" convert "$WORK/expected.txt" "$WORK/expected.nl" || fail "nltool convert failed"
cmp -s run/abc.nl "$WORK/expected.nl" || fail "the saved file is not xde / fabc"
[ "$(title)" = "abc.nl - ligne 2 - nledit" ] || fail "title '$(title)' after Ctrl+S"

step "the save button, Enter on the confirmation"
click_at 580 30
park_pointer
wait_for "the save confirmation" saved_dialog_open
press_keys Return
wait_for "the confirmation closed" dialog_closed
# Keys are taken in order: once the Right after the Enter has moved the cursor along line 2, the
# Enter is known not to have split the line (it would have put the cursor at the start of line 3).
press_keys Right
wait_for "Right moving the cursor along line 2, not the Enter that closed the confirmation splitting it" cursor_at 3 2
press_keys Left
wait_for "the cursor back at 2, 2" cursor_at 2 2
cmp -s run/abc.nl "$WORK/expected.nl" || fail "the saved file is not xde / fabc"

step "the wheel pages"
xdotool click 5
wait_for "page 2: row 1 blank" cells_blank 1 44 1
xdotool click 4
wait_for "page 1 again" cells_black_at_least 20 1 3 1

geometry() { xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'; }
wait_geometry() {
    local deadline=$((SECONDS + 10))
    while [ "$(geometry)" != "$1" ]; do
        [ $SECONDS -lt $deadline ] || fail "the window is $(geometry), not $1"
        sleep 0.05
    done
}
step "F11: fullscreen and back"
windowed=$(geometry)
press_keys F11
wait_geometry 1600x1200
read_geometry
wait_for "the screen at scale 2 in the fullscreen window" cursor_at 2 2
[ "$OffX" = 160 ] && [ "$OffY" = 120 ] || fail "the picture is not centred in the fullscreen window"
click_at 150 70
park_pointer
wait_for "a click in fullscreen lands on the cell it shows" cursor_at 12 4
press_keys F11
wait_geometry "$windowed"

step "a window of 500 x 400"
xdotool windowsize "$WID" 500 400
wait_geometry 500x400
# The picture, scaled by 500 / 640, fills 500 x 375 between black bands of 12 and 13 rows; the
# bottom-right corner of the picture, where the white edge of the credit panel lies, shows. The
# editor draws the new size once it has had the change, so screenshots are taken until it shows.
mean() { convert "$WORK/small.png" -crop "$1" +repage -format '%[fx:mean]' info:; }
small_window_wrong() {
    import -window "$WID" "$WORK/small.png" || { echo "no screenshot"; return; }
    [ "$(mean 500x12+0+0)" = 0 ] || { echo "the band above the picture is not black"; return; }
    [ "$(mean 500x13+0+387)" = 0 ] || { echo "the band below the picture is not black"; return; }
    awk -v m="$(mean 500x375+0+12)" 'BEGIN { exit !(m > 0.5) }' || { echo "the picture does not fill the window"; return; }
    awk -v m="$(mean 60x30+440+350)" 'BEGIN { exit !(m > 0.5) }' || echo "the bottom right of the picture is cut off"
}
deadline=$((SECONDS + 20))
while wrong=$(small_window_wrong); [ -n "$wrong" ]; do
    [ $SECONDS -lt $deadline ] || fail "in the 500 x 400 window after 20 s: $wrong"
    sleep 0.1
done
# "Quitter" is at picture (580, 108): window (453, 12 + 84). The quit dialog's box, picture
# (36, 36) to (200, 84), is window (28, 40) to (156, 78).
dialog_box() {
    import -window "$WID" "$WORK/small.png"
    convert "$WORK/small.png" -crop 128x38+28+40 +repage -format '%#' info:
}
without_dialog=$(dialog_box)
xdotool mousemove --window "$WID" 453 96 click 1
deadline=$((SECONDS + 20))
while [ "$(dialog_box)" = "$without_dialog" ]; do
    [ $SECONDS -lt $deadline ] || fail "the click on Quitter in the small window opened no dialog"
    sleep 0.05
done
press_keys o
wait_exit
expect_exit_code 0
expect_stdout "$ExitLine"$'\n\n'
step "passed"
