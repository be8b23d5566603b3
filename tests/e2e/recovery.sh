#!/usr/bin/env bash
# Unsaved work through an end that leaves no time for copies. The editor has "Z" typed after
# "abc" and waits a moment, then the case ends it: kill -9, SIGSEGV, or SIGTERM followed at once by
# SIGKILL. Started again on the document it asks whether to take the work up; the answer (yes or
# no, the second argument) then either makes a save write exactly what a save before the end would
# have, or keeps the work in doc.nl.save and the file as it was.
source "$(dirname "$0")/lib.sh"

End=$1
Answer=$2
cp "$FONT" run/FONT.
AbcDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A D0 00 00 61 62 63 0A 92 2E 00 64 00 90 63 23 2B 31 00)
# "abcZ": what saving writes after Z is typed at the end of the line.
AbczDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A F0 00 00 61 62 63 5A 0A 92 2E 00 64 00 90 63 23 2B 31 00)
for hex in "${AbcDocument[@]}"; do printf "\\x$hex"; done >run/doc.nl

start_display 1280x1024
start_editor doc.nl
wait_for "the main screen" cursor_at 1 1
park_pointer
press_keys Right Right Right
type_text 'Z'
wait_for "Z typed after abc" cursor_at 5 1
wait_for "the file mark" file_mark_shown

recovery_written() { [ -s run/.doc.nl.nledit-recover ]; }
case $End in
    kill)
        wait_for "the recovery file" recovery_written
        kill -KILL "$APID"
        ;;
    segv)
        wait_for "the recovery file" recovery_written
        kill -SEGV "$APID"
        ;;
    term_kill)
        # No idle moment: the signal itself has the work written before the kill comes.
        kill -TERM "$APID"
        sleep 0.5
        kill -KILL "$APID"
        ;;
esac
wait "$APID" 2>/dev/null || true
APID=""
WID=""
recovery_written || fail "no recovery file after the end"
expect_bytes run/doc.nl "${AbcDocument[@]}"

step "started again"
start_editor doc.nl
wait_for "the recovery question" quit_dialog_open
park_pointer
case $Answer in
    yes)
        click_yes
        wait_for "the dialog closed" dialog_closed
        wait_for "the file mark" file_mark_shown
        expect_bytes run/doc.nl "${AbcDocument[@]}"
        press_keys ctrl+s
        wait_for "the mark gone after the save" file_mark_clear
        expect_bytes run/doc.nl "${AbczDocument[@]}"
        [ ! -e run/.doc.nl.nledit-recover ] || fail "the recovery file is left after the save"
        ;;
    no)
        click_no
        wait_for "the dialog closed" dialog_closed
        expect_bytes run/doc.nl.save "${AbczDocument[@]}"
        expect_bytes run/doc.nl "${AbcDocument[@]}"
        [ ! -e run/.doc.nl.nledit-recover ] || fail "the recovery file is left after the copy"
        grep -qx "nledit: the unsaved document was written to doc.nl.save" stderr || fail "no line for doc.nl.save"
        ;;
esac
click_quit
wait_for "the quit dialog" quit_dialog_open
click_yes
wait_exit
expect_exit_code 0
