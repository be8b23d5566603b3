#!/usr/bin/env bash
# Quitting at scale 3: no warning while nothing changed, "Pas de Sauvegardes!" once the document
# changed; "Non" puts the screen back and keeps the editor running; "Oui" ends it, unsaved changes
# dropped, with exit code 0 and the exit line.
source "$(dirname "$0")/lib.sh"

cp "$FONT" run/FONT.
# One line "abc": header, prologue, length 13, text, epilogue.
AbcDocument=(48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A D0 00 00 61 62 63 0A 92 2E 00 64 00 90 63 23 2B 31 00)
for hex in "${AbcDocument[@]}"; do printf "\\x$hex"; done >run/abc.nl
start_display 2000x1500
start_editor abc.nl
[ "$Scale" = 3 ] || fail "a 2000x1500 screen should give scale 3, not $Scale"
wait_for "the document on screen with the cursor at column 1" cursor_at 1 1
cells_black_at_least 30 1 3 1 || fail "the loaded line abc is not shown"
cells_blank 4 44 1 || fail "row 1 shows more than abc"
[ "$(probe mixed 0 0 639 479)" = 0 ] || fail "the picture is not scaled by whole pixels"

# quit_and_answer_no silent|warns COLUMN: the cursor stands at (COLUMN, 1) before and after.
quit_and_answer_no() {
    park_pointer
    local under
    under=$(hash_now 35 35 200 85)
    click_quit
    wait_for "the quit dialog" quit_dialog_open
    if [ "$1" = warns ]; then
        warning_shown || fail "no warning although the document is unsaved"
    else
        ! warning_shown || fail "a warning although nothing changed"
    fi
    answer_no_with_cursor_at "$2" 1
    wait_for "the pixels under the dialog put back" hash_is "$under" 35 35 200 85
    editor_alive || fail "the editor ended on Non"
}

step "quitting before any change, answered Non"
quit_and_answer_no silent 1

step "a change, then quitting, answered Non"
type_text 'd'
wait_for "d typed" cursor_at 2 1
wait_for "the document mark" file_mark_shown
quit_and_answer_no warns 2
type_text 'e'
wait_for "typing goes on after Non" cursor_at 3 1

step "quitting with the change unsaved, answered Oui"
click_quit
wait_for "the quit dialog" quit_dialog_open
warning_shown || fail "no warning although the document is unsaved"
answer_yes_and_expect_exit
expect_bytes run/abc.nl "${AbcDocument[@]}"
step "passed"
