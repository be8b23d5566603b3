#!/usr/bin/env bash
# F5 in a real window against C-Kermit's server over a pseudo-terminal pair: with unsaved changes
# nothing is sent and the dialog says to save first; once saved, the document arrives byte for byte,
# the dialog shows the outcome, and the screen after " Suite" is the screen before F5.
source "$(dirname "$0")/lib.sh"
for tool in socat kermit; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

mkdir -p "$WORK/calc"
socat pty,raw,echo=0,link="$WORK/A" pty,raw,echo=0,link="$WORK/B" 2>/dev/null &
LINE_PID=$!
for _ in $(seq 100); do [ -e "$WORK/A" ] && [ -e "$WORK/B" ] && break; sleep 0.05; done
(cd "$WORK/calc" && exec kermit -Y -l "$WORK/B" -b 9600 -C "set carrier-watch off, set flow none, set parity none,\
 set receive packet-length 90, set window 1, set block-check 3, set file type binary, set file names literal,\
 server" >"$WORK/kermit.log" 2>&1) &
SERVER_PID=$!
# The scenario's status goes through to lib.sh's cleanup, which ends with it.
trap 'rc=$?; set +e; kill "$SERVER_PID" "$LINE_PID" 2>/dev/null; (exit "$rc"); cleanup' EXIT

cp "$FONT" run/FONT.
start_display 1600x1200
start_editor --port "$WORK/A" notes.nl
wait_for "the main screen with the cursor at column 1, row 1" cursor_at 1 1
park_pointer

step "F5 with unsaved changes: save first, nothing sent"
type_text 'Bonjour la HP'
wait_for "the document mark" file_mark_shown
press_keys F5
wait_for "the save-first dialog" saved_dialog_open
shot && cp "$WORK/shot.rgb" "$WORK/save_first.rgb"
press_keys Return
wait_for "the dialog closed" dialog_closed
[ -z "$(ls -A "$WORK/calc")" ] || fail "something was sent: $(ls -A "$WORK/calc")"

step "saved, then F5: the document goes to the calculator"
press_keys ctrl+s
wait_for "the mark cleared by the save" file_mark_clear
# The picture to come back to is the settled one: the idle refresh has written the file's length.
wait_for "the file's length shown" file_length_shown
before=$(hash_now 0 0 639 479)
press_keys F5
wait_for "the transfer's outcome with its Suite button" saved_dialog_open
for _ in $(seq 100); do [ -f "$WORK/calc/notes" ] && break; sleep 0.1; done
cmp "$WORK/run/notes.nl" "$WORK/calc/notes" || fail "the document did not arrive as saved"
shot && cp "$WORK/shot.rgb" "$WORK/sent.rgb"
press_keys Return
wait_for "the dialog closed" dialog_closed
wait_for "the screen as it was before F5" hash_is "$before" 0 0 639 479
cursor_at 14 1 || fail "the cursor moved"
