#!/usr/bin/env bash
# The time to send the largest document and FONT. to a calculator's Kermit server over a line held
# to 9600 bit/s (960 bytes a second each way, by tests/transfer/relay.py), by nltool send and by
# C-Kermit with the same settings (packets of 90, window 1, a type-3 check, binary), runs
# interleaved; the physical floor is the files' bytes at 960 bytes a second.
# Usage: transfer_bench.sh NLTOOL [RUNS]; prints a row per figure.
set -euo pipefail
nltool=$1
runs=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/pc" "$work/calc"

# The largest document: 496 lines of 44 characters; and the default font.
python3 -c "
import random, sys
r = random.Random(3)
letters = 'abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.,;:!?'
sys.stdout.write(''.join(''.join(r.choice(letters) for _ in range(44)) + '\n' for _ in range(496)))
" >"$work/largest.txt"
"$nltool" convert "$work/largest.txt" "$work/pc/LARGEST.nl"
"$nltool" convert --to font "$root/assets/font/font.txt" "$work/pc/FONT."
bytes=$(($(stat -c %s "$work/pc/LARGEST.nl") + $(stat -c %s "$work/pc/FONT.")))

python3 "$root/tests/transfer/relay.py" "$work/A" "$work/B" --rate 960 &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/A" ] && [ -e "$work/B" ] && break; sleep 0.05; done
settings="set carrier-watch off, set flow none, set parity none, set receive packet-length 90, set window 1,\
 set block-check 3, set file type binary, set file names literal"
(cd "$work/calc" && exec kermit -Y -l "$work/B" -b 9600 -C "$settings, server" >"$work/server.log" 2>&1) &
pids+=($!)
sleep 1

# Fails unless the server holds the document and the font, byte for byte, under the names given.
arrived() {
    cmp -s "$work/pc/LARGEST.nl" "$work/calc/$2" && cmp -s "$work/pc/FONT." "$work/calc/$3" ||
        { echo "$1: LARGEST.nl or FONT. arrived wrong (as $2, $3): $(ls "$work/calc")" >&2; exit 1; }
}
seconds() { python3 -c "import time; print(time.monotonic())"; }
nl_times=() ck_times=()
for run in $(seq "$runs"); do
    start=$(seconds)
    "$nltool" send "$work/pc/LARGEST.nl" "$work/pc/FONT." --port "$work/A" 2>/dev/null
    nl_times+=("$(python3 -c "print($(seconds) - $start)")")
    # nltool names them as the calculator does, without the dot and what follows it.
    arrived "nltool" LARGEST FONT
    rm -f "$work/calc/"*
    sleep 1
    start=$(seconds)
    (cd "$work/pc" && kermit -Y -l "$work/A" -b 9600 -C "$settings, msend LARGEST.nl FONT., exit" >"$work/sender.log" 2>&1)
    ck_times+=("$(python3 -c "print($(seconds) - $start)")")
    arrived "C-Kermit" LARGEST.nl FONT.
    rm -f "$work/calc/"*
    sleep 1
    echo "run $run: nltool ${nl_times[-1]} s, C-Kermit ${ck_times[-1]} s" >&2
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
nl=$(median "${nl_times[@]}")
ck=$(median "${ck_times[@]}")
floor=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 960 }')
ratio=$(awk -v a="$nl" -v b="$ck" 'BEGIN { printf "%.2f", a / b }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.1) ? "met" : "MISSED" }')
printf '%-44s %12s %12s %8s  %-16s %s\n' figure value floor ratio target verdict
printf '%-44s %12.1f %12.1f %8s  %-16s %s\n' "send largest document + FONT. at 9600 (s)" "$nl" "$ck" "${ratio}x" \
    "<= 1.1x C-Kermit" "$verdict"
printf '(floor: C-Kermit sending the same files to the same server; the physical floor, %d bytes at 960 bytes/s, is %s s)\n' \
    "$bytes" "$floor"
