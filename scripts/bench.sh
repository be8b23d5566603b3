#!/usr/bin/env bash
# Installs what is missing, builds the configuration that scripts/run.sh builds, with the benchmarks,
# and runs every benchmark, each figure beside its floor measured in the same run.
#
# Drawing, files and presenting run as Google Benchmark programs, figure and floor interleaved;
# start-up, input (scripts/bench_input.sh), the idle refresh of the file-length field and peak memory
# are measured from outside on the real program in a private X server, against the minimal SDL
# program (bench/bare_sdl.cpp) measured the same way.
# The editor in a browser (scripts/web.sh builds it) is timed in headless Chromium against a bare
# page (bench/web_bench.py). Results go to build-bench/bench-results/; the summary is printed at the end.
# BENCH_RUNS sets how many start-ups of each program are timed (default 11), BENCH_ROUNDS how many
# rounds of input each program gets (default 2), BENCH_TRANSFER_RUNS how many transfers each of
# nltool and C-Kermit makes over the 9600 bit/s line (default 3, about 35 s each), BENCH_KILLS how
# many times the editor is killed while typing goes on (default 300, about 6 s each).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh test
build=$root/build-bench
# The preset builds the configuration that the run preset builds, with the benchmarks.
cmake --preset bench >/dev/null
cmake --build "$build" -j "$(nproc)"

results=$build/bench-results
rm -rf "$results"
mkdir -p "$results/run" "$results/files"
runs=${BENCH_RUNS:-11}
nledit=$build/nledit
bare=$build/bench/bare_sdl
probe=$build/bench/window_probe
summary=$results/summary.txt
: >"$summary"

XPID=""      # our X server
PIDS=()      # programs we started and have not ended yet
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    [ -n "$XPID" ] && kill -TERM "$XPID" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

say() { echo "$*" | tee -a "$summary"; }
source "$root/scripts/bench_figures.sh"

echo "== Drawing and files (headless host)"
NLEDIT_BENCH_DIR=$results/files "$build/bench/nlbench" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true | tee "$results/nlbench.txt"

# A private X server; a 1024 x 768 screen, on which the editor opens its window at 640 x 480 as the
# bare program does.
exec 3>"$results/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp >"$results/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do [ -s "$results/display" ] && break; sleep 0.1; done
[ -s "$results/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$results/display")"

echo "== Presenting a frame (SDL host, X11 under Xvfb)"
"$build/bench/nlbench_present" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    | tee "$results/present_x11.txt"
echo "== Presenting a frame (SDL host, dummy video driver)"
env -u DISPLAY SDL_VIDEODRIVER=dummy "$build/bench/nlbench_present" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true | tee "$results/present_dummy.txt"

cp "$build/FONT." "$results/run/FONT."
cp "$build/samples/bienvenue.nl" "$results/run/bienvenue.nl"
cd "$results/run"

# Starts a program with the probe; prints the probe's line. Its pid is added to PIDS by the caller.
# The main screen is recognised by the white bottom-right corners of the two panels and the grey face.
MainScreen=(--probe 543,399,FFFFFF --probe 533,447,FFFFFF --probe 600,300,AAAAAA)
BareFrame=(--probe 320,240,AAAAAA)
start_nledit() { "$probe" start "${MainScreen[@]}" -- "$nledit" "$@" </dev/null 2>>"$results/programs.log"; }
start_bare() { "$probe" start "${BareFrame[@]}" -- "$bare" </dev/null 2>>"$results/programs.log"; }

echo "== Start-up to the first frame, $runs runs each"
: >"$results/startup.txt"
for i in $(seq "$runs"); do
    for which in nledit bare; do
        line=$("start_$which" bienvenue.nl)
        pid=$(echo "$line" | field pid)
        kill -KILL "$pid" 2>/dev/null || true
        echo "$which $line" | tee -a "$results/startup.txt"
        sleep 0.2
    done
done
ned_frame=$(grep '^nledit' "$results/startup.txt" | field frame_ms | median)
bare_frame=$(grep '^bare' "$results/startup.txt" | field frame_ms | median)
ned_map=$(grep '^nledit' "$results/startup.txt" | field map_ms | median)
bare_map=$(grep '^bare' "$results/startup.txt" | field map_ms | median)

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

echo "== Peak memory of the minimal program"
line=$(start_bare)
bare_pid=$(echo "$line" | field pid)
PIDS+=("$bare_pid")
sleep 2
bare_peak=$(peak_kb "$bare_pid")
kill -KILL "$bare_pid"
PIDS=()
sleep 0.3

echo "== Idle refresh and peak memory of the editor (a new, empty document)"
line=$(start_nledit empty.nl)
ned_pid=$(echo "$line" | field pid)
wid=$(echo "$line" | field window)
scale=$(echo "$line" | field scale)
PIDS+=("$ned_pid")
sleep 2
# The pointer rests on the face right of the panels, away from the text row and the field watched.
xdotool mousemove --window "$wid" $((600 * scale)) $((300 * scale))
sleep 1
: >"$results/refresh.txt"
for i in $(seq 5); do
    # Row 1, where the key is typed, and the file-length field.
    "$probe" change "$wid" --timeout 5000 --region 13,13,540,28 --region 557,369,625,377 \
        -- xdotool key a | tee -a "$results/refresh.txt"
    sleep 1
done
ned_peak=$(peak_kb "$ned_pid")
kill -KILL "$ned_pid"
PIDS=()
sleep 0.3

echo "== Input, ${BENCH_ROUNDS:-2} rounds each"
input_rows=$(bash "$root/scripts/bench_input.sh" "$build" "$results" "${BENCH_ROUNDS:-2}")
echo "== The recovery file's write and input, ${BENCH_ROUNDS:-2} rounds"
recovery_rows=$(bash "$root/scripts/bench_recovery_input.sh" "$build" "$results" "${BENCH_ROUNDS:-2}")
echo_ms=$(grep '^region=1 ' "$results/refresh.txt" | field ms | median)
refresh_ms=$(grep '^region=2 ' "$results/refresh.txt" | field ms | median)
refresh_worst=$(grep '^region=2 ' "$results/refresh.txt" | field ms | sort -n | tail -1)

say ""
say "== Figures measured from outside (Xvfb, window 640 x 480; medians)"
printf '%-44s %12s %12s %8s  %-16s %s\n' figure value floor ratio target verdict | tee -a "$summary"
# The figures measured here also go to the summary.
summary_row() { row "$@" | tee -a "$summary"; }
summary_row "start-up to main screen (ms)" "$ned_frame" "$bare_frame" "$(ratio "$ned_frame" "$bare_frame")x" "<= 1.3x" \
    "$(at_most "$(ratio "$ned_frame" "$bare_frame")" 1.3)"
summary_row "start-up to window mapped (ms)" "$ned_map" "$bare_map" "$(ratio "$ned_map" "$bare_map")x" "-" ""
say "$input_rows"
say "$recovery_rows"
summary_row "file-length refresh after a key (ms)" "$refresh_ms" "$echo_ms" "$(ratio "$refresh_ms" "$echo_ms")x" \
    "<= 1500 ms" "$(at_most "$refresh_worst" 1500) (worst $refresh_worst)"
summary_row "peak memory VmHWM (KiB)" "$ned_peak" "$bare_peak" "$(ratio "$ned_peak" "$bare_peak")x" "<= 1.2x" \
    "$(at_most "$(ratio "$ned_peak" "$bare_peak")" 1.2)"
say "(floors: the minimal SDL program for start-up, input, idle and memory; the echo of the typed key for the refresh)"
say ""
say "== Figures of the benchmark programs (ratio tables)"
for f in nlbench present_x11 present_dummy; do
    say "-- $f"
    sed -n '/^figure /,$p' "$results/$f.txt" | tee -a "$summary"
done
say ""
say "== The editor in a browser (headless Chromium; medians)"
bash "$root/scripts/web.sh" --build-only >"$results/web_build.txt" 2>&1
/usr/bin/python3 "$root/bench/web_bench.py" "$root/build-web/site" | tee -a "$summary"
say ""
say "== Transfers to the calculator (a line held to 9600 bit/s; medians of interleaved runs)"
bash "$root/bench/transfer_bench.sh" "$build/nltool" "${BENCH_TRANSFER_RUNS:-3}" 2>"$results/transfer_runs.txt" |
    tee -a "$summary"
say ""
say "== Work kept through kill -9 (${BENCH_KILLS:-300} kills at random moments while typing in the real window)"
bash "$root/scripts/bench_recovery.sh" "${BENCH_KILLS:-300}" "$build" 2>"$results/recovery_kills.log" | tee -a "$summary"
echo "Summary written to $summary"
