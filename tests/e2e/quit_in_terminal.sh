#!/usr/bin/env bash
# Started from a terminal, "Oui" ends the editor with exit code 0 and leaves no X error there, each
# of several times: the wake-up messages that SDL sends to the window on a connection of its own
# can reach the server after the window is gone, and their BadWindow must not end the program
# with exit code 1 after its exit line. The terminal is a pseudo-terminal made by script(1).
source "$(dirname "$0")/lib.sh"
require_tools script

Runs=4
cp "$FONT" run/FONT.
start_display 1600x1200

# Like start_editor, with the editor on the pseudo-terminal; APID is script's, which ends with the
# editor and gives its exit code.
start_editor_in_terminal() {
    local command
    command=$(printf '%q ' "$NLEDIT" "$@")
    (cd "$WORK/run" && export SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" &&
        exec script -q -e -c "$command" "$WORK/terminal") </dev/null >"$WORK/stdout" 2>"$WORK/stderr" &
    APID=$!
    find_window --name "^$1 - ligne"
    read_geometry
}

for run in $(seq $Runs); do
    step "run $run of $Runs: a change, Ctrl+Q, O"
    start_editor_in_terminal doc.nl
    wait_for "the main screen" cursor_at 1 1
    park_pointer
    type_text 'Z'
    wait_for "Z typed" cursor_at 2 1
    press_keys ctrl+q
    wait_for "the quit dialog" quit_dialog_open
    press_keys o
    wait_exit
    ! grep -a -q "X Error" "$WORK/terminal" || fail "the terminal shows an X error after Oui"
    expect_exit_code 0
    grep -a -q "$ExitLine" "$WORK/terminal" || fail "no exit line on the terminal"
    [ ! -e run/doc.nl ] || fail "Oui wrote the dropped change"
done
step "passed"
