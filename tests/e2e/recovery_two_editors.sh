#!/usr/bin/env bash
# Two editors on one document, both killed with unsaved work. The first types "A" after "abc" and
# keeps the plain recovery file; the second, started while the first runs, says so, types "B" and
# keeps its own (.doc.nl.nledit-recover.PID). Both get kill -9. Started again, the editor offers
# each work in turn with the same question: " Non" to the first keeps it in doc.nl.save, " Oui" to
# the second opens it, and a save writes it. Called with the path of nltool after the usual four.
source "$(dirname "$0")/lib.sh"

NLTOOL=$(realpath "$1")
cp "$FONT" run/FONT.
printf 'abc\n' >"$WORK/abc.txt"
"$NLTOOL" convert "$WORK/abc.txt" run/doc.nl
cp run/doc.nl "$WORK/abc.nl"

# The text of a document, as nltool writes it.
text_of() { "$NLTOOL" convert "$1" - 2>/dev/null; }
expect_text() {
    local found
    found=$(text_of "$1")
    [ "$found" = "$2" ] || fail "$1 holds \"$found\", expected \"$2\""
}
# The editor's notices: the quit dialog's box with the single " Suite" button.
notice_open() { dialog_open && count_at_least 12 84 62 84 74 "$White"; }
# A picture of the window, to look at after the run.
picture() { import -window "$WID" "$WORK/$1.png" 2>/dev/null || true; }

start_display 1280x1024
start_editor doc.nl
wait_for "the first editor's main screen" cursor_at 1 1
park_pointer
press_keys Right Right Right
type_text 'A'
wait_for "A typed after abc" cursor_at 5 1
plain_written() { [ -s run/.doc.nl.nledit-recover ]; }
wait_for "the first editor's recovery file" plain_written
FirstPid=$APID FirstWid=$WID

step "a second editor on the same document"
start_editor doc.nl
wait_for "the notice that the document is open elsewhere" notice_open
grep -q "is open in another nledit (process $FirstPid)" stderr || fail "no line for the other editor"
park_pointer
press_keys space
wait_for "the notice closed" dialog_closed
press_keys Right Right Right
type_text 'B'
wait_for "B typed after abc" cursor_at 5 1
own_written() { [ -s "run/.doc.nl.nledit-recover.$APID" ]; }
wait_for "the second editor's own recovery file" own_written
SecondPid=$APID

kill -KILL "$FirstPid" "$SecondPid"
wait "$FirstPid" "$SecondPid" 2>/dev/null || true
APID="" WID=""
cmp -s run/doc.nl "$WORK/abc.nl" || fail "doc.nl changed before any save"

step "started again: the first editor's work"
start_editor doc.nl
wait_for "the first recovery question" quit_dialog_open
park_pointer
picture first_question
click_no
# The next question comes in the same box as soon as the first work is copied.
first_copied() { [ -s run/doc.nl.save ]; }
wait_for "the first work copied" first_copied
wait_for "the second recovery question" quit_dialog_open
picture second_question
expect_text run/doc.nl.save "abcA"
click_yes
wait_for "the second question answered" dialog_closed
wait_for "the file mark" file_mark_shown
picture taken_up
cmp -s run/doc.nl "$WORK/abc.nl" || fail "doc.nl changed before the save"
[ ! -e "run/.doc.nl.nledit-recover.$SecondPid" ] || fail "the second editor's file is left after it was taken up"
press_keys ctrl+s
wait_for "the mark gone after the save" file_mark_clear
expect_text run/doc.nl "abcB"
expect_text run/doc.nl.save "abcA"
[ ! -e run/.doc.nl.nledit-recover ] || fail "a recovery file is left after the save"
[ -z "$(ls -A run | grep nledit-recover)" ] || fail "recovery files left: $(ls -A run)"
click_quit
wait_for "the quit dialog" quit_dialog_open
click_yes
wait_exit
expect_exit_code 0
