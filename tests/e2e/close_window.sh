#!/usr/bin/env bash
# Closing the window from outside (SIGTERM or SIGINT, as a desktop's close does) asks the quit
# question instead of ending at once: with unsaved changes the dialog warns, "Non" keeps the editor
# running with nothing lost, and after a save the same signal and "Oui" end it with exit code 0.
source "$(dirname "$0")/lib.sh"

Signal=$1   # TERM or INT
cp "$FONT" run/FONT.
AbcDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A D0 00 00 61 62 63 0A 92 2E 00 64 00 90 63 23 2B 31 00)
for hex in "${AbcDocument[@]}"; do printf "\\x$hex"; done >run/abc.nl
start_display 1600x1200
start_editor abc.nl
wait_for "the main screen" cursor_at 1 1

step "SIG$Signal with an unsaved change"
park_pointer
press_keys Right Right Right
type_text 'X'
wait_for "X typed after abc" cursor_at 5 1
kill -"$Signal" "$APID"
wait_for "the quit dialog" quit_dialog_open
warning_shown || fail "no warning although the document is unsaved"
# (It goes on running: the steps below would find it ended.)
editor_alive || fail "the editor ended on SIG$Signal"
expect_bytes run/abc.nl "${AbcDocument[@]}"
answer_no_with_cursor_at 5 1
type_text 'Y'
wait_for "typing goes on" cursor_at 6 1

step "saving, then SIG$Signal again"
click_save_document
wait_for "the save confirmation" saved_dialog_open
expect_bytes run/abc.nl \
    48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A  10 01 00  61 62 63 58 59 0A  92 2E 00 64 00 90 63 23 2B 31 00
click_continue
wait_for "the confirmation closed" dialog_closed
kill -"$Signal" "$APID"
wait_for "the quit dialog" quit_dialog_open
! warning_shown || fail "a warning although everything is saved"
answer_yes_and_expect_exit
step "passed"
