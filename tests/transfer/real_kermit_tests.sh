#!/usr/bin/env bash
# nltool send and receive against C-Kermit and G-Kermit standing in for the calculator, over a
# pseudo-terminal pair (socat) or the faulty relay. Usage: real_kermit_tests.sh NLTOOL CASE
# Each case compares both ends' files byte for byte.
set -euo pipefail
nltool=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/calc" "$work/pc"
# The files: a document-like file with every byte value and runs, and the font.
python3 -c "
import random, sys
r = random.Random(7)
data = b'HPHP48-E' + bytes(range(256)) + bytes(300) + bytes(r.randrange(256) for _ in range(1200)) + b'~#&' * 40
open(sys.argv[1], 'wb').write(data)" "$work/pc/doc.nl"
head -c 2066 /dev/urandom >"$work/pc/FONT."

# The line: a socat pair, or the relay with the faults given.
link() {
    if [ $# -eq 0 ]; then
        socat pty,raw,echo=0,link="$work/A" pty,raw,echo=0,link="$work/B" 2>/dev/null &
    else
        python3 "$here/relay.py" "$work/A" "$work/B" "$@" &
    fi
    pids+=($!)
    for _ in $(seq 100); do [ -e "$work/A" ] && [ -e "$work/B" ] && return; sleep 0.05; done
    fail "the line did not come up"
}
# C-Kermit set as the calculator: short packets, window 1, binary, names as sent.
kermit_settings() {
    echo "set carrier-watch off, set flow none, set parity none, set receive packet-length 90, set window 1,"\
         "set block-check ${1:-3}, set file type binary, set file names literal, set receive timeout 1"
}
kermit_server() {
    (cd "$work/calc" && exec kermit -Y -l "$work/B" -b 9600 -C "$(kermit_settings "${1:-3}"), server" \
        >"$work/kermit.log" 2>&1) &
    pids+=($!)
    sleep 0.5
}
same() { cmp "$1" "$2" || fail "$1 and $2 differ"; }

case $case_name in
send_to_kermit_server_check1 | send_to_kermit_server_check2 | send_to_kermit_server_check3)
    check=${case_name: -1}
    link
    kermit_server "$check"
    "$nltool" send "$work/pc/doc.nl" "$work/pc/FONT." --port "$work/A" --check "$check"
    same "$work/pc/doc.nl" "$work/calc/doc"
    same "$work/pc/FONT." "$work/calc/FONT"
    ;;
send_as_a_name)
    link
    kermit_server
    "$nltool" send "$work/pc/doc.nl" --as NOTES --port "$work/A"
    same "$work/pc/doc.nl" "$work/calc/NOTES"
    ;;
send_to_gkermit_receive)
    link
    (cd "$work/calc" && exec gkermit -q -i -P -e 94 -r <"$work/B" >"$work/B") &
    receiver=$!
    sleep 0.3
    "$nltool" send "$work/pc/doc.nl" "$work/pc/FONT." --port "$work/A"
    wait "$receiver"
    same "$work/pc/doc.nl" "$work/calc/doc"
    same "$work/pc/FONT." "$work/calc/FONT"
    ;;
get_from_kermit_server)
    link
    # A real document and font this time: what they hold names them.
    printf 'Bonjour\n' | "$nltool" convert - "$work/calc/NOTES"
    cp "$(dirname "$nltool")/FONT." "$work/calc/FONT"
    printf 'HPHP48-E\x2b\x2a\x10\x00' >"$work/calc/PRG"
    rm "$work/pc/"*
    kermit_server
    "$nltool" receive NOTES FONT PRG --port "$work/A" --into "$work/pc"
    # The calculator's names have no extension: the document takes .nl, the font the name the
    # editor opens, and what is neither stays as it came.
    same "$work/calc/NOTES" "$work/pc/NOTES.nl"
    same "$work/calc/FONT" "$work/pc/FONT."
    same "$work/calc/PRG" "$work/pc/PRG"
    [ "$(ls -A "$work/pc" | tr '\n' ' ')" = "FONT. NOTES.nl PRG " ] || fail "files: $(ls -A "$work/pc")"
    ;;
get_of_a_missing_file)
    link
    cp "$work/pc/FONT." "$work/calc/FONT"
    rm "$work/pc/"*
    kermit_server
    status=0
    "$nltool" receive NOPE FONT --port "$work/A" --into "$work/pc" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    grep -q "NOPE: the calculator stopped the transfer" "$work/err" || fail "message: $(cat "$work/err")"
    same "$work/calc/FONT" "$work/pc/FONT"
    [ "$(ls -A "$work/pc")" = FONT ] || fail "files left: $(ls -A "$work/pc")"
    ;;
receive_from_kermit_send)
    link
    cp "$work/pc/"* "$work/calc/"
    (cd "$work/calc" && exec kermit -Y -l "$work/B" -b 9600 -C "$(kermit_settings), msend doc.nl FONT., exit" \
        >"$work/kermit.log" 2>&1) &
    pids+=($!)
    mkdir "$work/got"
    "$nltool" receive --port "$work/A" --into "$work/got"
    same "$work/calc/doc.nl" "$work/got/doc.nl"
    same "$work/calc/FONT." "$work/got/FONT."
    ;;
receive_from_gkermit_send)
    link
    cp "$work/pc/"* "$work/calc/"
    (cd "$work/calc" && exec gkermit -q -i -P -s doc.nl FONT. <"$work/B" >"$work/B") &
    pids+=($!)
    mkdir "$work/got"
    "$nltool" receive --port "$work/A" --into "$work/got"
    same "$work/calc/doc.nl" "$work/got/doc.nl"
    same "$work/calc/FONT." "$work/got/FONT."
    ;;
receive_refuses_an_existing_file)
    link
    cp "$work/pc/"* "$work/calc/"
    mkdir "$work/got"
    echo "mine" >"$work/got/doc.nl"
    (cd "$work/calc" && exec gkermit -q -i -P -s doc.nl FONT. <"$work/B" >"$work/B") &
    pids+=($!)
    status=0
    "$nltool" receive --port "$work/A" --into "$work/got" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    grep -q "doc.nl exists: not received (--force replaces it)" "$work/err" || fail "message: $(cat "$work/err")"
    [ "$(cat "$work/got/doc.nl")" = mine ] || fail "the existing file changed"
    same "$work/calc/FONT." "$work/got/FONT."
    # With --force it is replaced.
    (cd "$work/calc" && exec gkermit -q -i -P -s doc.nl <"$work/B" >"$work/B") &
    pids+=($!)
    "$nltool" receive --port "$work/A" --into "$work/got" --force
    same "$work/calc/doc.nl" "$work/got/doc.nl"
    ;;
no_answer)
    link
    status=0
    "$nltool" send "$work/pc/FONT." --port "$work/A" --timeout 1 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    grep -q "no answer on .*: is the calculator in SERVER or RECV mode, at the same speed?" "$work/err" ||
        fail "message: $(cat "$work/err")"
    ;;
faulty_line_send)
    # One byte in 200 corrupted, one in 500 lost, a few ms of delay, with a CRC.
    link --corrupt 200 --drop 500 --delay-ms 3 --seed 11
    kermit_server 3
    status=0
    "$nltool" send "$work/pc/doc.nl" "$work/pc/FONT." --port "$work/A" --timeout 1 2>"$work/err" || status=$?
    if [ "$status" -eq 0 ]; then
        same "$work/pc/doc.nl" "$work/calc/doc"
        same "$work/pc/FONT." "$work/calc/FONT"
    else
        [ "$status" -eq 1 ] || fail "exit $status"
        grep -q "nltool: " "$work/err" || fail "no message"
    fi
    ;;
faulty_line_receive)
    link --corrupt 200 --drop 500 --delay-ms 3 --seed 5
    cp "$work/pc/"* "$work/calc/"
    (cd "$work/calc" && exec kermit -Y -l "$work/B" -b 9600 -C "$(kermit_settings), msend doc.nl FONT., exit" \
        >"$work/kermit.log" 2>&1) &
    pids+=($!)
    mkdir "$work/got"
    status=0
    "$nltool" receive --port "$work/A" --into "$work/got" --timeout 1 2>"$work/err" || status=$?
    if [ "$status" -eq 0 ]; then
        same "$work/calc/doc.nl" "$work/got/doc.nl"
        same "$work/calc/FONT." "$work/got/FONT."
    else
        [ "$status" -eq 1 ] || fail "exit $status"
        for f in "$work/got/"* "$work/got/".*; do
            case $(basename "$f") in . | .. | '*' | '.*') ;; doc.nl | FONT.) cmp -s "$f" "$work/calc/$(basename "$f")" ||
                fail "partial $f" ;; *) fail "left behind: $f" ;; esac
        done
    fi
    ;;
line_cut_leaves_no_partial_file)
    # The line dies in the middle of the document: nothing of it is left.
    link --cut-after 900
    cp "$work/pc/"* "$work/calc/"
    (cd "$work/calc" && exec gkermit -q -i -P -s doc.nl <"$work/B" >"$work/B") &
    pids+=($!)
    mkdir "$work/got"
    status=0
    "$nltool" receive --port "$work/A" --into "$work/got" --timeout 1 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    grep -q "the line to the calculator failed" "$work/err" || fail "message: $(cat "$work/err")"
    [ -z "$(ls -A "$work/got")" ] || fail "left behind: $(ls -A "$work/got")"
    ;;
port_messages)
    # Each failure to open a port says what to do, in one line, and exits 1.
    link
    expect_message() {
        local status=0
        "$nltool" send "$work/pc/FONT." --port "$1" 2>"$work/err" || status=$?
        [ "$status" -eq 1 ] || fail "$1: exit $status, not 1"
        [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$1: not one line: $(cat "$work/err")"
        grep -q "$2" "$work/err" || fail "$1: message: $(cat "$work/err")"
    }
    expect_message /dev/ttyNOSUCH "no serial port /dev/ttyNOSUCH; "
    expect_message "$work/pc/doc.nl" "is not a serial port"
    exec 9<"$work/A"
    flock -n 9
    expect_message "$work/A" "is busy: another program has it open"
    exec 9<&-
    status=0
    NLTOOL_PORT=/dev/ttyNOSUCH "$nltool" send "$work/pc/FONT." 2>"$work/err" || status=$?
    grep -q "no serial port /dev/ttyNOSUCH" "$work/err" || fail "NLTOOL_PORT: $(cat "$work/err")"
    ;;
wine_send_over_com1)
    # nltool.exe on Wine's COM1, which Wine opens through the link dosdevices/com1, here a pty.
    # Wine remakes that link at start-up from its Ports key (else to /dev/ttyS0), so the key
    # names the pty too.
    exe=$3 wine_run=$4 prefix=$5
    if [ ! -f "$exe" ] || ! command -v wine >/dev/null; then
        echo "skipped: no Windows build ($exe) or no Wine"
        exit 77
    fi
    link
    kermit_server
    mkdir -p "$prefix/dosdevices"
    com1=$prefix/dosdevices/com1
    pty=$(readlink -f "$work/A")
    "$wine_run" "$prefix" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$pty" /f >/dev/null
    ln -sfn "$pty" "$com1"
    cp "$work/pc/FONT." "$work/pc/FONT"   # Windows drops a name's trailing dot
    name=$'caf\xc3\xa9-\xce\xa3\xcf\x80.nl'   # café-Σπ.nl, beyond the console's code page
    cp "$work/pc/doc.nl" "$work/pc/$name"
    # script(1) gives it a terminal, which Wine makes its console: the progress line shows there.
    status=0
    (cd "$work/pc" && script -qfec "'$wine_run' '$prefix' '$exe' send '$name' FONT --port COM1" "$work/typescript" \
        </dev/null >/dev/null 2>&1) || status=$?
    "$wine_run" "$prefix" reg delete 'HKLM\Software\Wine\Ports' /v COM1 /f >/dev/null || true
    rm -f "$com1"
    [ "$status" -eq 0 ] || fail "nltool.exe send: exit $status; the console shows: $(cat -v "$work/typescript")"
    same "$work/pc/doc.nl" "$work/calc/${name%.nl}"
    same "$work/pc/FONT." "$work/calc/FONT"
    # The console shows the name's characters, not its UTF-8 bytes in the console's code page.
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$work/typescript" | tr '\r' '\n' >"$work/shown"
    size=$(stat -c %s "$work/pc/doc.nl")
    grep -qF "${name%.nl}  $size/$size bytes  100%" "$work/shown" || fail "no progress line for $name: $(cat "$work/shown")"
    ! grep -qF "Ã" "$work/shown" || fail "the console shows UTF-8 bytes as characters: $(cat "$work/shown")"
    ;;
*) fail "no case $case_name" ;;
esac
echo "ok: $case_name"
