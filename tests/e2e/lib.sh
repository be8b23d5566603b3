# Shared steps of the real-window tests: a private X server, the editor in it, input, screenshots, checks.
#
# A scenario script sources this file and is called as
#   SCENARIO NLEDIT FONT TOOLDIR WORKDIR [ARGS...]
# NLEDIT is the editor, FONT the default font file, TOOLDIR the folder of the helpers e2e_probe
# (screenshot reader, probe.cpp) and e2e_keymap (keymap.cpp), WORKDIR a folder of the scenario's
# own: it is emptied, the editor runs in WORKDIR/run, and the screenshot of a failure is left in
# WORKDIR/failure.png. Positions given to the helpers are pixels of the 640 x 480
# picture; they are turned into window pixels from the window's size and whole-number scale.

set -euo pipefail

NLEDIT=$(realpath "$1")
FONT=$(realpath "$2")
PROBE=$(realpath "$3")/e2e_probe
KEYMAP=$(realpath "$3")/e2e_keymap
WORK=$(realpath -m "$4")
shift 4

# A missing tool skips the test rather than failing it (CTest: SKIP_RETURN_CODE 77).
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
    done
}
require_tools ps cmp od

rm -rf "$WORK"
mkdir -p "$WORK/run"
cd "$WORK"

XPID=""     # our X server
APID=""     # the editor
ASIDE=""    # editors set aside while another one is the current (set_editor_aside), ended at the end
WPID=""     # the watcher that takes the X server down should this script be killed outright
WID=""      # the editor's window
RC=""       # the editor's exit code, once it has ended
WinW=0 WinH=0 Scale=1 OffX=0 OffY=0   # window size, picture scale and letterbox offsets, window pixels

Black=000000
Grey=AAAAAA
White=FFFFFF

cleanup() {
    local status=$?
    # The watcher goes first: once the server has ended, its number may be another process's.
    if [ -n "$WPID" ]; then
        kill -KILL "$WPID" 2>/dev/null || true
        wait "$WPID" 2>/dev/null || true
    fi
    local pid
    for pid in $APID $ASIDE; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$XPID" ]; then
        kill -TERM "$XPID" 2>/dev/null || true
        wait "$XPID" 2>/dev/null || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$WID" ] && editor_alive; then
        import -window "$WID" "$WORK/failure.png" 2>/dev/null || true
        echo "screenshot: $WORK/failure.png" >&2
    fi
    for f in stdout stderr; do
        if [ -s "$WORK/$f" ]; then
            echo "--- editor $f:" >&2
            cat "$WORK/$f" >&2
        fi
    done
    exit 1
}

step() {
    echo "-- $*"
}

# Starts Xvfb with a screen of the given size (WxH) on a display number it picks itself.
start_display() {
    require_tools Xvfb xdotool import
    : >"$WORK/display"
    # -noreset: the server keeps its keymap when its last client leaves, before the editor runs.
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XPID=$!
    local deadline=$((SECONDS + 10))
    while [ ! -s "$WORK/display" ]; do
        kill -0 "$XPID" 2>/dev/null || { cat "$WORK/xvfb.log" >&2; XPID=""; fail "Xvfb did not start"; }
        [ $SECONDS -lt $deadline ] || fail "Xvfb gave no display number"
        sleep 0.05
    done
    # Should this script be killed outright (a test timeout), the server goes with it, and the
    # editor with its display.
    (while kill -0 $$ 2>/dev/null; do sleep 0.5; done; kill -KILL "$XPID" 2>/dev/null) </dev/null >/dev/null 2>&1 &
    WPID=$!
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    unset WAYLAND_DISPLAY
    # The characters beyond ASCII that the scenarios type get keys of their own.
    "$KEYMAP" eacute agrave ccedilla Greek_pi integral Greek_SIGMA || fail "cannot bind the typed characters to keys"
}

# The Windows build under Wine: start_wine EXE WINE_RUN PREFIX skips the test without the build
# or Wine, starts the prefix's server and services here, detached, so that nothing the test runs
# waits on them, and writes WORKDIR/nledit-wine, which runs EXE in the prefix as NLEDIT would run.
# A server still ending (stopped by the test before) is waited for first: wine would otherwise
# reach a server on its way out. stop_wine ends the server and waits until it has gone.
stop_wine() { wineserver -k </dev/null >/dev/null 2>&1 || true; wineserver -w </dev/null >/dev/null 2>&1 || true; }
start_wine() {
    [ -f "$1" ] || { echo "skipped: no Windows build at $1 (bash scripts/windows.sh makes it)"; exit 77; }
    require_tools wine wineserver
    export WINEPREFIX=$3 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    stop_wine
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine wineboot </dev/null >/dev/null 2>&1 || true
    cat >"$WORK/nledit-wine" <<WRAP
#!/usr/bin/env bash
unset SDL_VIDEODRIVER   # the Windows build has its own video driver only
export LANG=C.UTF-8     # Wine reads the command line's bytes as UTF-8
exec "$2" "$3" "$(realpath "$1")" "\$@"
WRAP
    chmod +x "$WORK/nledit-wine"
}

# True while the editor runs (an ended child stays a zombie until it is waited for).
editor_alive() {
    [ -n "$APID" ] || return 1
    local state
    state=$(ps -o stat= -p "$APID" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}

read_geometry() {
    local line
    WinW=0 WinH=0
    while read -r line; do
        case $line in
            WIDTH=*) WinW=${line#WIDTH=} ;;
            HEIGHT=*) WinH=${line#HEIGHT=} ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$WID")
    [ "$WinW" -ge 640 ] && [ "$WinH" -ge 480 ] || fail "window of ${WinW}x${WinH} is smaller than the picture"
    Scale=$((WinW / 640 < WinH / 480 ? WinW / 640 : WinH / 480))
    OffX=$(((WinW - 640 * Scale) / 2))
    OffY=$(((WinH - 480 * Scale) / 2))
}

# find_window SEARCH-ARGUMENTS...: sets WID to the first mapped window that xdotool search finds
# with them, waiting up to 30 s while the editor (APID) runs. A search that meets a window going
# away meanwhile (xclip's, a window manager's frame) ends in an X error and is made again.
find_window() {
    local deadline=$((SECONDS + 30))
    WID=""
    while WID=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1); [ -z "$WID" ]; do
        editor_alive || fail "the editor ended before its window appeared"
        [ $SECONDS -lt $deadline ] || fail "no window of the editor appeared within 30 s"
        sleep 0.05
    done
}

# Starts the editor in WORKDIR/run with the given arguments and finds its window.
start_editor() {
    # In a sanitizer build the leak check stays off here: the system libraries behind SDL (D-Bus, and
    # X11, which SDL loads and unloads itself) keep allocations until exit that cannot be told apart.
    (cd "$WORK/run" && export SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" &&
        exec "$NLEDIT" "$@") >"$WORK/stdout" 2>"$WORK/stderr" &
    APID=$!
    find_window --pid "$APID"
    read_geometry
    step "window $WID: ${WinW}x${WinH}, scale $Scale, picture at $OffX,$OffY"
}

# Several editors at once: set_editor_aside keeps the current one running (the cleanup ends it)
# so that start_editor can start another; use_editor PID WID makes one of them current again and
# raises its window.
set_editor_aside() {
    ASIDE="$ASIDE $APID"
    APID="" WID=""
}
use_editor() {
    ASIDE="$ASIDE $APID"
    APID=$1 WID=$2
    ASIDE=$(for pid in $ASIDE; do [ "$pid" = "$APID" ] || printf '%s ' "$pid"; done)
    # On top and focused, so that the pointer, the keys and the screenshots are its own.
    xdotool windowraise "$WID" windowfocus --sync "$WID"
    read_geometry
}

# Gives the window another size and waits until the X server reports it.
resize_window() {
    xdotool windowmove "$WID" 0 0 windowsize "$WID" "$1" "$2"
    local deadline=$((SECONDS + 10))
    while read_geometry; [ "$WinW" != "$1" ] || [ "$WinH" != "$2" ]; do
        [ $SECONDS -lt $deadline ] || fail "the window did not take the size $1x$2"
        sleep 0.05
    done
    step "window resized: ${WinW}x${WinH}, scale $Scale, picture at $OffX,$OffY"
}

# The window pixel at the middle of a picture pixel.
window_x() { echo $((OffX + $1 * Scale + Scale / 2)); }
window_y() { echo $((OffY + $1 * Scale + Scale / 2)); }

# Puts the pointer on a picture pixel (this also gives the window the keyboard focus).
move_to() {
    xdotool mousemove --window "$WID" "$(window_x "$1")" "$(window_y "$2")"
}

# Clicks at a picture pixel: button 1 left (default), 3 right.
click_at() {
    xdotool mousemove --window "$WID" "$(window_x "$1")" "$(window_y "$2")" click "${3:-1}"
}

# A spot of the picture that no test reads and where the pointer changes nothing: between the
# "Quitter" and "Gras" buttons.
park_pointer() {
    move_to 600 135
}

# The pointer shows at the parked spot (its black outline in the grey there), so that a picture
# taken now has it out of the text area.
pointer_parked() { count_at_least 8 600 135 612 152 "$Black"; }

type_text() {
    xdotool type --delay 30 -- "$1"
}

press_keys() {
    xdotool key --delay 30 "$@"
}

# Takes a screenshot of the window into WORKDIR/shot.rgb.
shot() {
    import -window "$WID" -depth 8 "rgb:$WORK/shot.rgb" 2>/dev/null
}

# Reads the latest screenshot: see probe.cpp for the commands.
probe() {
    "$PROBE" "$WORK/shot.rgb" "$WinW" "$WinH" "$Scale" "$OffX" "$OffY" "$@"
}

# count_at_least N X1 Y1 X2 Y2 COLOUR / count_at_most: on the latest screenshot.
count_at_least() { [ "$(probe count "$2" "$3" "$4" "$5" "$6")" -ge "$1" ]; }
count_at_most() { [ "$(probe count "$2" "$3" "$4" "$5" "$6")" -le "$1" ]; }
hash_is() { [ "$(probe hash "$2" "$3" "$4" "$5")" = "$1" ]; }
hash_is_not() { [ "$(probe hash "$2" "$3" "$4" "$5")" != "$1" ]; }

# wait_for DESCRIPTION CONDITION...: screenshots until the condition holds on one, for up to 20 s
# (a sanitizer build under load can be that slow).
wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + 20))
    while :; do
        if shot && "$@"; then
            return 0
        fi
        editor_alive || fail "the editor ended while waiting for: $what"
        [ $SECONDS -lt $deadline ] || fail "timed out waiting for: $what"
        sleep 0.05
    done
}

# A checksum of a box of the picture as it is now.
hash_now() {
    shot || fail "no screenshot"
    probe hash "$@"
}

# The message dialogs share one box; its left edge is a white line at x 36, y 36 to 84.
dialog_open() { count_at_least 40 36 40 36 80 "$White"; }
dialog_closed() { count_at_most 2 36 40 36 80 "$White"; }
# The quit dialog's yes button and the save confirmation's continue button have their left edges at
# x 52 and x 84; the second text row of the box (y 49 to 56) holds the warning or the subtitle.
quit_dialog_open() { dialog_open && count_at_least 12 52 62 52 74 "$White"; }
saved_dialog_open() { dialog_open && count_at_least 12 84 62 84 74 "$White" && count_at_least 1 41 49 192 56 "$Black"; }
warning_shown() { count_at_least 1 41 49 192 56 "$Black"; }
# The glyph editor's box has its left edge at x 76, y 76 to 164.
glyph_editor_open() { count_at_least 70 76 80 76 160 "$White"; }
glyph_editor_closed() { count_at_most 4 76 80 76 160 "$White"; }
# The marks that the document or the font changed, at (553, 257) and (553, 273).
# The file-length field shows a value (it is blank until the first idle refresh).
file_length_shown() { count_at_least 10 560 366 625 378 "$Black"; }
file_mark_shown() { count_at_least 20 553 257 632 264 "$Black"; }
file_mark_clear() { count_at_most 0 553 257 632 264 "$Black"; }
font_mark_shown() { count_at_least 20 553 273 632 280 "$Black"; }
font_mark_clear() { count_at_most 0 553 273 632 280 "$Black"; }

# Buttons of the main screen and the dialogs, clicked in the middle of their cell boxes.
click_box() {
    click_at $((($1 - 1) * 8 + ($3 * 8 - ($1 - 1) * 8) / 2)) $((($2 - 1) * 8 + ($4 * 8 - ($2 - 1) * 8) / 2)) "${5:-1}"
}
click_save_document() { click_box 69 3 79 6; }
click_save_font() { click_box 69 8 79 11; }
click_quit() { click_box 69 13 79 15; }
click_bold() { click_box 69 20 79 22; }
click_inverse() { click_box 69 24 79 26; }
click_underline() { click_box 69 28 79 30; }
click_yes() { click_box 7 8 13 10; }
# Answers yes in the open quit dialog and checks the orderly end: exit code 0 and the exit line.
answer_yes_and_expect_exit() {
    click_yes
    wait_exit
    expect_exit_code 0
    expect_stdout "$ExitLine"$'\n\n'
}
click_no() { click_box 17 8 23 10; }
click_continue() { click_box 11 8 19 10; }
# Waits for the message dialog that a click answered to close. The dialogs answer on the press; when
# the release comes late (a loaded machine), the main loop sees the button still down and moves the
# cursor under the pointer, as a held button does: a click on text cell (c, r) then puts it back.
dialog_closed_with_cursor_at() {
    wait_for "the dialog closed" dialog_closed
    click_at $((12 * $1 + 6)) $((16 * $2 + 4))
    park_pointer
    wait_for "the cursor at $1, $2" cursor_at "$1" "$2"
}
answer_no_with_cursor_at() {
    click_no
    dialog_closed_with_cursor_at "$@"
}
answer_continue_with_cursor_at() {
    click_continue
    dialog_closed_with_cursor_at "$@"
}
click_ok() { click_box 22 11 30 13; }

# Glyph k of the font table, at its middle.
click_table_glyph() { click_at $((8 * ($1 % 64 + 1) + 16)) $((10 * ($1 / 64 + 1) + 400)) "${2:-1}"; }
# Cell (c, r) of the glyph editor's grid, near its bottom right corner, so that the pointer drawn
# there hides no more than 4 of its 81 pixels; a cell counts as black or grey with 76 of them.
grid_x() { echo $((81 + 10 * ($1 - 1) + 7)); }
grid_y() { echo $((81 + 10 * ($1 - 1) + 7)); }
# Glyph k's editor opened with the right button, its cell (c, r) set black, then OK.
set_glyph_cell() {
    click_table_glyph "$1" 3
    wait_for "the glyph editor" glyph_editor_open
    click_at "$(grid_x "$2")" "$(grid_y "$3")"
    wait_for "cell $2,$3 set" grid_cell_is "$2" "$3" "$Black"
    click_ok
    wait_for "the glyph editor closed" glyph_editor_closed
}
# The cursor: a white bar under text cell (c, r), x 12c+1..12c+12, y 16r+11..16r+12.
cursor_at() { count_at_least 24 $((12 * $1 + 1)) $((16 * $2 + 11)) $((12 * $1 + 12)) $((16 * $2 + 12)) "$White"; }
# Black pixels in the cells of columns c1..c2 of row r.
cells_black_at_least() { count_at_least "$1" $((12 * $2 + 1)) $((16 * $4 - 3)) $((12 * $3 + 12)) $((16 * $4 + 12)) "$Black"; }
cells_blank() { count_at_most 0 $((12 * $1 + 1)) $((16 * $3 - 3)) $((12 * $2 + 12)) $((16 * $3 + 12)) "$Black"; }
grid_cell_is() { count_at_least 76 $((81 + 10 * ($1 - 1))) $((81 + 10 * ($2 - 1))) $((89 + 10 * ($1 - 1))) $((89 + 10 * ($2 - 1))) "$3"; }

# Waits up to 20 s for the editor to end and sets RC to its exit code.
wait_exit() {
    local deadline=$((SECONDS + 20))
    while editor_alive; do
        [ $SECONDS -lt $deadline ] || fail "the editor did not end"
        sleep 0.05
    done
    RC=0
    wait "$APID" || RC=$?
    APID=""
}

expect_exit_code() {
    [ "$RC" = "$1" ] || fail "exit code $RC, expected $1"
}

# Compares a file with the exact bytes expected, given in hexadecimal.
expect_bytes() {
    local file=$1 hex
    shift
    for hex in "$@"; do
        printf "\\x$hex"
    done >"$WORK/expected.bin"
    if ! cmp -s "$file" "$WORK/expected.bin"; then
        echo "expected:" >&2
        od -An -tx1 -v "$WORK/expected.bin" >&2
        echo "found:" >&2
        od -An -tx1 -v "$file" >&2 || true
        fail "$file does not hold the expected bytes"
    fi
}

# Compares the editor's standard output with the expected text (UTF-8).
expect_stdout() {
    printf '%s' "$1" >"$WORK/expected.txt"
    if ! cmp -s "$WORK/stdout" "$WORK/expected.txt"; then
        echo "expected stdout:" >&2
        od -c "$WORK/expected.txt" >&2
        echo "found:" >&2
        od -c "$WORK/stdout" >&2
        fail "unexpected console output"
    fi
}

ExitLine=" NL-Edit , V1.3 - 21/02/96 , T. Lermoual & O. Valcourt"
