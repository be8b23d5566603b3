#!/usr/bin/env bash
# The X11 clipboard's two types: a copy of whole lines offers the UTF-8 text and the lines in
# nltool's text form (application/x-nledit-text), which xclip reads back; a second editor pastes
# the lines with their attributes; a copy within a line offers the text alone; and a clipboard that
# xclip owns with plain text pastes as plain text.
source "$(dirname "$0")/lib.sh"
require_tools xclip timeout

NLTOOL="$(dirname "$NLEDIT")/nltool"
cp "$FONT" run/FONT.
printf '\\Bgras \317\200\n\\U\\Isoulign\303\251\nplain\n' >"$WORK/doc.txt"
"$NLTOOL" convert "$WORK/doc.txt" run/doc.nl || fail "nltool convert failed"
LinesForm=$(printf '\\Bgras \317\200\n\\U\\Isoulign\303\251\n_')
LinesForm=${LinesForm%_}
Plain=$(printf 'gras \317\200\nsoulign\303\251\n_')
Plain=${Plain%_}

# What xclip reads from the clipboard as the given type; the last line end is kept.
read_as() {
    local out
    out=$(timeout 5 xclip -o -selection clipboard -t "$1" 2>/dev/null && echo _) || return 1
    printf '%s' "${out%_}"
}
reads_as() {
    local got
    got=$(read_as "$1" && echo _) || return 1
    [ "${got%_}" = "$2" ]
}
targets_have() { read_as TARGETS | grep -qxF "$1"; }
targets_lack() { read_as TARGETS >/dev/null && ! targets_have "$1"; }
# The second editor's saved document holds the lines of the text given, as nltool reads them.
saved_as() {
    printf '%s' "$1" >"$WORK/expected.txt"
    "$NLTOOL" convert "$WORK/expected.txt" "$WORK/expected.nl" >/dev/null || fail "nltool convert failed"
    cmp -s run/new.nl "$WORK/expected.nl"
}

start_display 1600x1200
start_editor doc.nl
wait_for "the main screen" cursor_at 1 1
A_PID=$APID A_WID=$WID

step "whole lines copied: TARGETS lists both types, each reads as what it is"
move_to 300 300
press_keys shift+Down shift+Down ctrl+c
wait_for "our type among the targets" targets_have application/x-nledit-text
for target in TARGETS UTF8_STRING "text/plain;charset=utf-8"; do
    targets_have "$target" || fail "TARGETS does not list $target: $(read_as TARGETS)"
done
for pair in "application/x-nledit-text|$LinesForm" "UTF8_STRING|$Plain" "text/plain;charset=utf-8|$Plain"; do
    target=${pair%%|*} expected=${pair#*|}
    reads_as "$target" "$expected" || fail "as $target the clipboard reads '$(read_as "$target")', not '$expected'"
done

step "a second editor pastes the lines with their attributes"
set_editor_aside
start_editor new.nl
wait_for "the second editor's screen" cursor_at 1 1
B_PID=$APID B_WID=$WID
move_to 300 300
press_keys ctrl+v
wait_for "the pasted lines, the cursor below them" cursor_at 1 3
press_keys ctrl+s
wait_for "the pasted lines saved with their attributes" saved_as "$LinesForm"

step "a copy within a line offers the text alone"
use_editor "$A_PID" "$A_WID"
move_to 300 300
press_keys Escape shift+Right shift+Right shift+Right shift+Right ctrl+c
wait_for "the text of the copy" reads_as UTF8_STRING plai
targets_lack application/x-nledit-text || fail "a copy within a line offers the lines' type: $(read_as TARGETS)"
if read_as application/x-nledit-text >/dev/null; then fail "a copy within a line gives the lines' type"; fi

step "a clipboard that xclip owns with plain text pastes as text"
printf 'de xclip\n' | xclip -selection clipboard
wait_for "xclip owns the clipboard" targets_lack application/x-nledit-text
use_editor "$B_PID" "$B_WID"
move_to 300 300
press_keys ctrl+v
wait_for "the pasted text, the cursor below it" cursor_at 1 4
press_keys ctrl+s
wait_for "the text saved after the lines" saved_as "$LinesForm"'de xclip
'

step "passed"
