#!/usr/bin/env bash
# Input measured from outside on the real window, for the editor and the minimal SDL program in
# alternating rounds: key and click to changed pixels, a key 30 ms after a click, presents per key,
# processor time under pointer motion and under a held key, idle processor time and wake-ups.
# Called by bench.sh with DISPLAY set and the working folder holding FONT.:
#   bench_input.sh BUILD RESULTS ROUNDS
# Writes every probe's line to RESULTS/input.txt and prints the table rows of the figures.
set -euo pipefail
build=$1
results=$2
rounds=$3
nledit=$build/nledit
bare=$build/bench/bare_sdl
probe=$build/bench/window_probe
input=$build/bench/input_probe
log=$results/input.txt
: >"$log"

PID=""   # the program being measured
trap '[ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null || true' EXIT

source "$(dirname "$0")/bench_figures.sh"

# Runs one probe and keeps its last line under the program's and the figure's name.
measure() {
    local which=$1 figure=$2
    shift 2
    local line
    line=$("$input" "$@" | tail -n 1)
    echo "$which $figure $line" >>"$log"
}

# Every figure of one program, from a fresh start: row 1 of an empty document (the editor) or the
# top cells (the minimal program) show the keys and clicks; the pointer rests on the grey face.
round() {
    local which=$1 r=$2 line wid
    if [ "$which" = nledit ]; then
        line=$("$probe" start --probe 543,399,FFFFFF --probe 600,300,AAAAAA -- "$nledit" "input-$r.nl" </dev/null \
            2>>"$results/programs.log")
    else
        line=$("$probe" start --probe 320,240,AAAAAA -- "$bare" </dev/null 2>>"$results/programs.log")
    fi
    PID=$(echo "$line" | field pid)
    wid=$(echo "$line" | field window)
    sleep 0.5
    local row1=(--region 13,13,540,28)
    measure "$which" key latency "$wid" "${row1[@]}" --key a --key BackSpace --park 600,300 --runs 20
    # A glyph of the font table: the editor types it at the cursor.
    measure "$which" click latency "$wid" "${row1[@]}" --click 100,420 --runs 20
    measure "$which" key_after_click latency "$wid" "${row1[@]}" --click 100,420 --key b \
        --key-after-click-ms 30 --runs 10
    # One arrow key and the 2 s after it, in which the editor's idle refresh of the file length
    # rewrites the same digits; first the refresh of the length that the keys above changed.
    sleep 2
    measure "$which" arrow_presents presents "$wid" --key Right --seconds 2 --park 600,300
    measure "$which" motion motion "$wid" "$PID" --box 20,30,500,380 --rate 96 --seconds 5
    # Right moves the cursor on and wraps at the end of the row: every repeat shows.
    measure "$which" hold hold "$wid" "$PID" --key Right --seconds 3 --park 600,300
    sleep 3
    measure "$which" idle idle "$wid" "$PID" --seconds 10
    kill -KILL "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    PID=""
    sleep 0.3
}

for r in $(seq "$rounds"); do
    for which in nledit bare; do
        echo "== input, round $r: $which" >&2
        round "$which" "$r"
    done
done

# The median over the rounds of one value of one figure.
value() { grep "^$1 $2 " "$log" | field "$3" | median; }

ned_key=$(value nledit key median_ms)
bare_key=$(value bare key median_ms)
ned_click=$(value nledit click median_ms)
bare_click=$(value bare click median_ms)
ned_after=$(value nledit key_after_click median_ms)
bare_after=$(value bare key_after_click median_ms)
ned_ppk=$(value nledit key presents_per_input)
bare_ppk=$(value bare key presents_per_input)
ned_arrow=$(value nledit arrow_presents presents)
bare_arrow=$(value bare arrow_presents presents)
ned_motion=$(value nledit motion cpu_percent)
bare_motion=$(value bare motion cpu_percent)
ned_motion_main=$(value nledit motion main_percent)
bare_motion_main=$(value bare motion main_percent)
ned_hold=$(value nledit hold cpu_percent)
bare_hold=$(value bare hold cpu_percent)
ned_hold_fps=$(value nledit hold presents_per_s)
bare_hold_fps=$(value bare hold presents_per_s)
ned_idle=$(value nledit idle cpu_percent)
bare_idle=$(value bare idle cpu_percent)
ned_wake=$(value nledit idle wakeups_per_s)
bare_wake=$(value bare idle wakeups_per_s)
one_frame=$(awk -v k="$bare_key" 'BEGIN { printf "%.2f", k + 1000 / 60 }')

row "key -> changed pixels (ms)" "$ned_key" "$bare_key" "$(ratio "$ned_key" "$bare_key")x" "<= 1.3x" \
    "$(at_most "$(ratio "$ned_key" "$bare_key")" 1.3)"
row "click on a glyph -> text changed (ms)" "$ned_click" "$bare_click" "$(ratio "$ned_click" "$bare_click")x" \
    "<= 1.3x" "$(at_most "$(ratio "$ned_click" "$bare_click")" 1.3)"
row "key 30 ms after a click (ms; floor: its key)" "$ned_after" "$bare_key" "$(ratio "$ned_after" "$bare_key")x" \
    "<= $one_frame ms" "$(at_most "$ned_after" "$one_frame") (floor after a click: $bare_after)"
row "presents per key" "$ned_ppk" "$bare_ppk" "$(ratio "$ned_ppk" "$bare_ppk")x" "1" "$(at_most "$ned_ppk" 1)"
row "presents, arrow key and the 2 s after it" "$ned_arrow" "$bare_arrow" "$(ratio "$ned_arrow" "$bare_arrow")x" \
    "1" "$(at_most "$ned_arrow" 1)"
row "CPU, pointer moving 96/s (% of a core)" "$ned_motion" "$bare_motion" "$(ratio "$ned_motion" "$bare_motion")x" \
    "<= 1.2x" "$(at_most "$(ratio "$ned_motion" "$bare_motion")" 1.2) (main thread $ned_motion_main / $bare_motion_main)"
row "CPU, a key held with auto-repeat (%)" "$ned_hold" "$bare_hold" "$(ratio "$ned_hold" "$bare_hold")x" \
    "<= 1.5x" "$(at_most "$(ratio "$ned_hold" "$bare_hold")" 1.5) (presents/s $ned_hold_fps / $bare_hold_fps)"
row "idle CPU, 3-13 s after input (%)" "$ned_idle" "$bare_idle" "$(ratio "$ned_idle" "$bare_idle")x" "< 0.2 %" \
    "$(below "$ned_idle" 0.2)"
row "idle wake-ups per second" "$ned_wake" "$bare_wake" "$(ratio "$ned_wake" "$bare_wake")x" "<= floor" \
    "$(at_most "$ned_wake" "$bare_wake")"
