#!/usr/bin/env bash
# F5 in a real window against C-Kermit's server over a pseudo-terminal pair: with unsaved changes
# nothing is sent and the dialog says to save first; once saved, the document arrives byte for byte,
# the dialog shows the outcome, and the screen after " Suite" is the screen before F5; with the font
# saved too, both go; a port that is not there is said so, nothing is lost, and the editor ends in order.
# Extra arguments NLEDIT_EXE WINE_RUN WINE_PREFIX: the same with nledit.exe under Wine, on COM1
# mapped to the pseudo-terminal (skipped when the Windows build is not there).
source "$(dirname "$0")/lib.sh"
EXE=${1:-}
WINE_RUN=${2:-}
PREFIX=${3:-}
for tool in socat kermit; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

mkdir -p "$WORK/calc"
start_display 1600x1200
Port=$WORK/A
FontName=FONT.
if [ -n "$EXE" ]; then
    start_wine "$EXE" "$WINE_RUN" "$PREFIX"
    NLEDIT=$WORK/nledit-wine
    FontName=FONT   # Windows drops a name's trailing dot
    Port=COM1
fi
socat pty,raw,echo=0,link="$WORK/A" pty,raw,echo=0,link="$WORK/B" 2>/dev/null &
LINE_PID=$!
for _ in $(seq 100); do [ -e "$WORK/A" ] && [ -e "$WORK/B" ] && break; sleep 0.05; done
(cd "$WORK/calc" && exec kermit -Y -l "$WORK/B" -b 9600 -C "set carrier-watch off, set flow none, set parity none,\
 set receive packet-length 90, set window 1, set block-check 3, set file type binary, set file names literal,\
 server" >"$WORK/kermit.log" 2>&1) &
SERVER_PID=$!
Com1=""
if [ -n "$EXE" ]; then
    # Wine opens COM1 through the link dosdevices/com1, which it remakes at start-up from its
    # Ports key: both name the pty, and both go again at the end.
    Com1=$PREFIX/dosdevices/com1
    pty=$(readlink -f "$WORK/A")
    wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$pty" /f </dev/null >/dev/null 2>&1 || fail "cannot set Wine's COM1"
    mkdir -p "$PREFIX/dosdevices"
    ln -sfn "$pty" "$Com1"
fi
# The scenario's status goes through to lib.sh's cleanup, which ends with it.
trap 'rc=$?; set +e; kill "$SERVER_PID" "$LINE_PID" 2>/dev/null
if [ -n "$Com1" ]; then
    wine reg delete "HKLM\Software\Wine\Ports" /v COM1 /f </dev/null >/dev/null 2>&1; rm -f "$Com1"; stop_wine
fi; (exit "$rc"); cleanup' EXIT

cp "$FONT" run/$FontName
start_editor --port "$Port" notes.nl
wait_for "the main screen with the cursor at column 1, row 1" cursor_at 1 1
# Wine takes the keyboard from the X server only once its window has the input focus; there is
# no window manager to give it.
xdotool windowfocus --sync "$WID"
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

step "the font saved too, then F5: the document and the font go to the calculator"
Dialog=$(probe hash 36 36 200 84)   # the first outcome, " Transfert OK" for the document alone
set_glyph_cell 66 6 1
wait_for "the font mark" font_mark_shown
click_save_font
wait_for "the font's save confirmation" saved_dialog_open
click_continue
wait_for "the confirmation closed" dialog_closed
park_pointer
wait_for "the pointer parked" pointer_parked
wait_for "the font mark cleared by the save" font_mark_clear
cmp -s run/$FontName "$FONT" && fail "the font was saved unchanged"
rm "$WORK/calc/notes"
before=$(hash_now 0 0 639 479)
press_keys F5
wait_for "the transfer's outcome with its Suite button" saved_dialog_open
for _ in $(seq 100); do [ -f "$WORK/calc/FONT" ] && break; sleep 0.1; done
cmp "$WORK/run/notes.nl" "$WORK/calc/notes" || fail "the document did not arrive as saved with the font"
cmp "$WORK/run/$FontName" "$WORK/calc/FONT" || fail "the font did not arrive as saved"
hash_is_not "$Dialog" 36 36 200 84 || fail "the outcome does not say that the font went too"
shot && cp "$WORK/shot.rgb" "$WORK/sent_both.rgb"
press_keys Return
wait_for "the dialog closed" dialog_closed
wait_for "the screen as it was before F5" hash_is "$before" 0 0 639 479
click_quit
wait_for "the quit dialog" quit_dialog_open
answer_yes_and_expect_exit

step "a port that is not there: said so, nothing sent, the editor goes on"
Missing=/dev/ttyNOSUCH
[ -n "$EXE" ] && Missing=COM9
rm "$WORK/calc/"*
start_editor --port "$Missing" notes.nl
wait_for "the main screen" cursor_at 1 1
xdotool windowfocus --sync "$WID"
park_pointer
wait_for "the file's length shown" file_length_shown
before=$(hash_now 0 0 639 479)
press_keys F5
wait_for "the port's failure with its Suite button" saved_dialog_open
shot && cp "$WORK/shot.rgb" "$WORK/no_port.rgb"
grep -qF "nledit: no serial port $Missing; " "$WORK/stderr" || fail "standard error: $(cat "$WORK/stderr")"
press_keys Return
wait_for "the dialog closed" dialog_closed
wait_for "the screen as it was before F5" hash_is "$before" 0 0 639 479
[ -z "$(ls -A "$WORK/calc")" ] || fail "something was sent: $(ls -A "$WORK/calc")"
click_quit
wait_for "the quit dialog" quit_dialog_open
answer_yes_and_expect_exit
