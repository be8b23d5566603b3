#!/usr/bin/env bash
# nledit.exe and nltool.exe in Wine's console: started from a terminal, which Wine makes their
# console as cmd.exe's window would be, the usage text and a document's text show their accents
# and symbols, not their UTF-8 bytes in the console's code page ("Ã©" for é), and nltool.exe's
# help shows there as its other lines do; and nltool.exe takes file names that the ANSI code page
# cannot hold.
# Arguments: NLEDIT FONT PROBE_DIR WORK NLEDIT_EXE NLTOOL_EXE WINE_PREFIX (skipped without the Windows build).
set -euo pipefail
NLEDIT=$1 WORK=$4 NLEDIT_EXE=${5:-} NLTOOL_EXE=${6:-} PREFIX=${7:-}
[ -f "$NLEDIT_EXE" ] && [ -f "$NLTOOL_EXE" ] ||
    { echo "skipped: no Windows build at $NLEDIT_EXE (bash scripts/windows.sh makes it)"; exit 77; }
for tool in wine wineserver script; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK"
cp "$(dirname "$NLEDIT")/samples/bienvenue.nl" doc.nl
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
# A server that the test before this one stopped may still be ending: wait for it, then start
# ours, detached, and boot the prefix's services before anything is timed or looked at.
stop_wine() { wineserver -k </dev/null >/dev/null 2>&1 || true; wineserver -w </dev/null >/dev/null 2>&1 || true; }
stop_wine
wineserver -p </dev/null >/dev/null 2>&1 || true
wine wineboot </dev/null >/dev/null 2>&1 || true
trap stop_wine EXIT
# script(1) gives the programs a terminal of their own and keeps what it showed.
script -qfec "wine '$NLEDIT_EXE'; wine '$NLTOOL_EXE' convert doc.nl -; wine '$NLTOOL_EXE' --help" typescript </dev/null >/dev/null 2>&1 ||
    fail "the programs did not end with 0 in the console; it shows:$(printf '\n')$(cat -v typescript 2>/dev/null)"
# What the terminal shows, without the console's cursor and erase sequences.
sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' typescript | tr -d '\r' >shown.txt
for text in "Syntaxe à utiliser : NLEDIT nom_fichier" '\BPour écrire' "π ≠ 22/7" "Flèches, Pg Préc, Pg Suiv, Début, Fin" \
    "Usage: nltool [OPTIONS] SUBCOMMAND"; do
    grep -qF -- "$text" shown.txt || fail "the console does not show \"$text\"; it shows:$(printf '\n')$(cat shown.txt)"
done
! grep -qF "Ã" shown.txt || fail "the console shows UTF-8 bytes as characters of its code page"
! grep -qF $'\xef\xbf\xbd' shown.txt || fail "the console shows characters it could not take"
# File names beyond ASCII and the Western code page reach nltool.exe from its command line whole.
Name=$'caf\xc3\xa9-\xce\xa3\xcf\x80'   # café-Σπ
cp doc.nl "$Name.nl"
wine "$NLTOOL_EXE" convert "$Name.nl" "$Name.txt" </dev/null >/dev/null 2>&1 || fail "nltool.exe did not convert $Name.nl"
wine "$NLTOOL_EXE" convert "$Name.txt" back.nl </dev/null >/dev/null 2>&1 || fail "nltool.exe did not read $Name.txt"
cmp doc.nl back.nl || fail "the document came back otherwise through $Name.txt"
wine "$NLTOOL_EXE" info "$Name.nl" </dev/null >info.txt 2>&1 || fail "nltool.exe info failed on $Name.nl"
grep -qF "$Name.nl: document file of" info.txt || fail "nltool.exe info does not name $Name.nl: $(cat info.txt)"
echo "the console shows the accents, and nltool.exe takes names beyond ASCII"
