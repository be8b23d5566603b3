#!/usr/bin/env bash
# The recovery file's write never delays input, measured from outside on the real window. Each
# timed input is a click on a glyph of the font table (it types the glyph: a change, so the
# recovery file is written half a second after it) and then BackSpace, which takes the glyph away
# again: the time is from BackSpace to the changed row. Sent 500 ms and a few more after the
# click, BackSpace comes while the write is being made (its moment shifts with the click's own
# handling, so the offsets sweep 2 to 16 ms past it); the floor is the same BackSpace 250 ms after
# the click, with no write near, in the same run, the two kinds interleaved. Each run waits 700 ms
# after its BackSpace, past the write that BackSpace's change brings, so that every click finds
# no write pending and its own comes half a second after it. Then an editor with no changes is
# left idle: it must write nothing and wake up 0 times.
# Called by bench.sh with DISPLAY set and the working folder holding FONT.:
#   bench_recovery_input.sh BUILD RESULTS ROUNDS
# Writes every probe's line to RESULTS/recovery_input.txt and prints the table rows of the figures.
set -euo pipefail
build=$1
results=$2
rounds=$3
nledit=$build/nledit
probe=$build/bench/window_probe
input=$build/bench/input_probe
log=$results/recovery_input.txt
: >"$log"

PID=""        # the editor being measured
gap_ms=700    # from each BackSpace to the next click: the write of the BackSpace's change is past
floor_ms=250  # BackSpace after the click, with no write near
write_ms=500  # the click's change is written this long after it
trap '[ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null || true' EXIT

source "$(dirname "$0")/bench_figures.sh"

start() {
    local line
    line=$("$probe" start --probe 543,399,FFFFFF --probe 600,300,AAAAAA -- "$nledit" "$1" </dev/null \
        2>>"$results/programs.log")
    PID=$(echo "$line" | field pid)
    WID=$(echo "$line" | field window)
    sleep 0.5
}

stop() {
    kill -KILL "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    PID=""
}

# One probe of BackSpace MS after a click on glyph 65; every run's time goes to the log.
measure() {
    local kind=$1 ms=$2
    "$input" latency "$WID" --region 13,13,540,28 --click 100,420 --key BackSpace --key-after-click-ms "$ms" \
        --gap-ms "$gap_ms" --runs 4 | sed -n "s/^run=[0-9]* ms=\([0-9.]*\).*/$kind $ms \1/p" >>"$log"
}

for r in $(seq "$rounds"); do
    echo "== recovery write and input, round $r" >&2
    rm -f ".recovery-$r.nl.nledit-recover"*
    start "recovery-$r.nl"
    for offset in 2 4 6 8 10 12 14 16; do
        measure floor "$floor_ms"
        measure write $((write_ms + offset))
    done
    stop
    rm -f "recovery-$r.nl" ".recovery-$r.nl.nledit-recover"*
done

# An editor with nothing unsaved, idle: nothing written, no wake-ups.
echo "== idle editor without changes" >&2
before=$(ls -A | sort)
start idle-recovery.nl
sleep 3
"$input" idle "$WID" "$PID" --seconds 10 | tail -n 1 | sed 's/^/idle /' >>"$log"
after=$(ls -A | sort)
stop
written=$([ "$before" = "$after" ] && echo 0 || echo "$(comm -13 <(echo "$before") <(echo "$after") | wc -l)")

floor=$(awk '$1 == "floor" { print $3 }' "$log" | median)
during=$(awk '$1 == "write" { print $3 }' "$log" | median)
worst=$(awk '$1 == "write" { print $3 }' "$log" | sort -n | tail -n 1)
floor_worst=$(awk '$1 == "floor" { print $3 }' "$log" | sort -n | tail -n 1)
# The worst offset's median: a write that delays the keys shows at the offsets that land in it.
worst_offset="-1 -"
for offset in 2 4 6 8 10 12 14 16; do
    m=$(awk -v o=$((write_ms + offset)) '$1 == "write" && $2 == o { print $3 }' "$log" | median)
    awk -v m="${m:--1}" -v w="${worst_offset% *}" 'BEGIN { exit !(m + 0 > w + 0) }' && worst_offset="$m $offset"
done
one_frame=$(awk -v f="$floor" 'BEGIN { printf "%.2f", f + 1000 / 60 }')
wakeups=$(grep '^idle ' "$log" | field wakeups_per_s)

row "key during a recovery write (ms; median)" "$during" "$floor" "$(ratio "$during" "$floor")x" \
    "<= $one_frame ms" "$(at_most "$during" "$one_frame") (worst $worst, floor's worst $floor_worst)"
row "  the offset most delayed (median ms, offset)" "${worst_offset% *}" "$floor" "-" "<= $one_frame ms" \
    "$(at_most "${worst_offset% *}" "$one_frame") (BackSpace $write_ms+${worst_offset#* } ms after the click)"
row "idle editor, no changes: files written" "$written" "-" "-" "0" "$(at_most "$written" 0)"
row "idle editor, no changes: wake-ups/s" "$wakeups" "-" "-" "0" "$(at_most "$wakeups" 0)"
