#!/usr/bin/env bash
# Work kept through kill -9: keys are typed into the real editor's window (a private Xvfb, XTest
# keys sent by xdotool, the SDL host, so the recovery file is written by the very timing and write
# path a user gets), and the editor is killed with SIGKILL at a random moment. Each time it is
# started again on the document, the work is taken up (O) and saved (Ctrl+S), and the document is
# compared with the keys sent: it must be what was typed up to some moment, and hold every key
# sent at least 1.5 s before the kill. Prints the count of kills, the failures (the target is 0)
# and the median, 99th percentile and worst age of lost work (the kill's time less that of the
# oldest key sent before it that the document lacks). Each kill's line also splits that age: how
# old the recovery file was at the kill (file_age_ms, from its time stamp, which is the end of its
# data's write; the flush and rename follow), how long before that stamp the oldest lost key had
# been sent (key_before_file_ms: positive when the key waited in the X server or the editor's
# queue while the file was written), whether the kill cut a write (in_write, its temporary file
# left), how long xdotool took to send that key (xdotool_ms: its time stamp is taken after it, so
# the age is short by up to that), and the load average.
#   bench_recovery.sh [KILLS [BUILD [NAME]]]   (300 kills; BUILD holds nledit and nltool, default
#   build-bench; NAME, default recovery, names this run's folder and log, so that runs can go side by side)
# Each kill's line goes to BUILD/bench-results/NAME_kills.txt; the summary is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-300}
build=$(realpath "${2:-build-bench}")
nledit=$build/nledit
nltool=$build/nltool
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/deps.sh test)" >&2; exit 1; }
done
[ -x "$nledit" ] && [ -x "$nltool" ] || { echo "no nledit and nltool in $build" >&2; exit 1; }
name=${3:-recovery}
results=$build/bench-results
work=$results/$name-run
rm -rf "$work"
mkdir -p "$work"
log=$results/${name}_kills.txt
: >"$log"
cp "$build/FONT." "$work/FONT."

XPID="" EPID="" TPID=""   # our X server, the editor, the typist
cleanup() {
    local pid
    for pid in "$TPID" "$EPID"; do [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true; done
    [ -n "$XPID" ] && kill -TERM "$XPID" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
source scripts/bench_figures.sh

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_VIDEODRIVER=x11

# Starts the editor on doc.nl and puts the pointer in its window, which gives it the keyboard.
start_editor() {
    (cd "$work" && exec "$nledit" doc.nl) </dev/null >>"$work/stdout" 2>>"$work/stderr" &
    EPID=$!
    local wid
    wid=$(timeout 15 xdotool search --sync --onlyvisible --pid "$EPID" 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] || { echo "no window of the editor appeared" >&2; exit 1; }
    # On the face between the "Quitter" and "Gras" buttons, where the pointer changes nothing.
    xdotool mousemove --window "$wid" 600 135
}

stop_editor() {
    kill -KILL "$EPID" 2>/dev/null || true
    wait "$EPID" 2>/dev/null || true
    EPID=""
}

# The keys of one kill: letters in lines of 20 to 35, then Return; one per line of the file.
make_keys() {
    local i line=0 width=$((20 + RANDOM % 16)) letters=abcdefghijklmnopqrstuvwxyz
    for i in $(seq 600); do
        if [ "$line" -ge "$width" ]; then
            echo Return
            line=0 width=$((20 + RANDOM % 16))
        else
            echo "${letters:RANDOM % 26:1}"
            line=$((line + 1))
        fi
    done
}

# Sends the keys as a typist does: mostly 50 to 250 ms apart, now and then a pause of 0.6 to 2 s;
# after each key its time (once sent), the time xdotool was started and its number go to the log.
typist() {
    local keys=$1 out=$2 i=0 key ms started
    while read -r key; do
        started=$EPOCHREALTIME
        xdotool key "$key"
        echo "$EPOCHREALTIME $started $i" >>"$out"
        i=$((i + 1))
        if [ $((RANDOM % 10)) = 0 ]; then
            ms=$((600 + RANDOM % 1400))
        else
            ms=$((50 + RANDOM % 200))
        fi
        sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    done <"$keys"
}

# Judges one kill: prints "ok|FAIL sent=N required=R recovered=M lost_age_ms=A" and the parts of
# the age (file_age_ms, key_before_file_ms, in_write, xdotool_ms; - where there is none).
# FILE_TIME is the recovery file's time stamp at the kill (empty: none), WRITE_CUT 1 when a
# temporary file of a write was left.
judge() {
    python3 - "$@" <<'EOF'
import sys
keys_file, sent_file, kill_time, text_file, file_time, write_cut = sys.argv[1:7]
kill = float(kill_time)
keys = open(keys_file).read().split()
lines = [line.split() for line in open(sent_file) if line.strip()]
times = [float(line[0]) for line in lines]
sent = [t for t in times if t <= kill]
required = sum(1 for t in sent if t <= kill - 1.5)
text = open(text_file).read().rstrip("\n")
typed = "".join("\n" if k == "Return" else k for k in keys)
# The longest prefix of the keys sent whose text is the document (a Return at the end shows as
# nothing); the key after them may have reached the editor before the kill although its time,
# taken once it was sent, came after.
match = -1
for m in range(min(len(sent) + 1, len(keys)), -1, -1):
    if typed[:m].rstrip("\n") == text:
        match = m
        break
age = 0.0 if match < 0 or match >= len(sent) else (kill - sent[match]) * 1000
ok = match >= required
lost = 0 <= match < len(sent)
stamp = float(file_time) if file_time else None
parts = "file_age_ms=%s key_before_file_ms=%s in_write=%s xdotool_ms=%s" % (
    "%.0f" % ((kill - stamp) * 1000) if stamp else "-",
    "%.0f" % ((stamp - sent[match]) * 1000) if stamp and lost else "-", write_cut,
    "%.0f" % ((times[match] - float(lines[match][1])) * 1000) if lost else "-")
print("%s sent=%d required=%d recovered=%d lost_age_ms=%.0f %s" % ("ok" if ok else "FAIL", len(sent), required,
                                                                    match, age if match >= 0 else -1, parts))
EOF
}

failures=0 worst=0
for k in $(seq "$kills"); do
    rm -f "$work/doc.nl" "$work"/.doc.nl.nledit-recover* "$work"/..doc.nl.nledit-recover* "$work"/doc.nl.save*
    make_keys >"$work/keys"
    : >"$work/sent"
    start_editor
    sleep 0.3
    typist "$work/keys" "$work/sent" &
    TPID=$!
    # The kill comes 0.3 to 4.3 s into the typing.
    ms=$((300 + (RANDOM * 32768 + RANDOM) % 4000))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill_time=$EPOCHREALTIME
    kill -KILL "$EPID"
    kill -KILL "$TPID" 2>/dev/null || true
    wait "$TPID" 2>/dev/null || true
    TPID=""
    wait "$EPID" 2>/dev/null || true
    EPID=""
    load=$(cut -d ' ' -f 1 /proc/loadavg)
    file_time=$(stat -c %.9Y "$work/.doc.nl.nledit-recover" 2>/dev/null || true)
    write_cut=$(ls "$work"/..doc.nl.nledit-recover.nledit-save-* >/dev/null 2>&1 && echo 1 || echo 0)
    : >"$work/recovered.txt"
    if ls "$work"/.doc.nl.nledit-recover* >/dev/null 2>&1; then
        # Started again: the question takes O, then Ctrl+S saves the work taken up.
        start_editor
        sleep 0.3
        xdotool key o
        sleep 0.1
        xdotool key ctrl+s
        for _ in $(seq 200); do
            [ -s "$work/doc.nl" ] && ! ls "$work"/.doc.nl.nledit-recover* >/dev/null 2>&1 && break
            sleep 0.05
        done
        stop_editor
        [ -s "$work/doc.nl" ] && "$nltool" convert "$work/doc.nl" "$work/recovered.txt" --plain 2>>"$work/stderr" || true
    fi
    line="$(judge "$work/keys" "$work/sent" "$kill_time" "$work/recovered.txt" "$file_time" "$write_cut") load=$load"
    echo "kill=$k $line" | tee -a "$log" >&2
    case $line in
        FAIL*)
            failures=$((failures + 1))
            cp "$work/keys" "$results/${name}_failure_$k.keys"
            cp "$work/sent" "$results/${name}_failure_$k.sent"
            cp "$work/recovered.txt" "$results/${name}_failure_$k.txt"
            ;;
    esac
    age=$(echo "$line" | sed -n 's/.*lost_age_ms=\([-0-9]*\).*/\1/p')
    [ "${age:-0}" -gt "$worst" ] && worst=$age
done
ages=$(sed -n 's/.*lost_age_ms=\([-0-9]*\).*/\1/p' "$log" | sort -n)
p99=$(echo "$ages" | awk '{ v[NR] = $1 } END { i = int(NR * 0.99 + 0.999); print v[i < 1 ? 1 : i] }')
echo "kills=$kills failures=$failures median_lost_age_ms=$(echo "$ages" | median) p99_lost_age_ms=$p99" \
    "worst_lost_age_ms=$worst (target: 0 failures, every key sent 1.5 s before a kill kept)"
