#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user gets: every file in its place,
# the manual in UTF-8, a man page that renders, a desktop entry that names the installed icon,
# and that icon as PNG pictures of each size.
# Usage: check_install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
# Without a terminal (a test run from an IDE) and with a display, the editor would show its usage
# text and refusals in message boxes that wait for a click: the display is not given.
unset DISPLAY WAYLAND_DISPLAY
for f in bin/nledit share/doc/nledit/NLEDIT.DOC share/doc/nledit/LICENSE share/doc/nledit/NOTICE share/man/man1/nledit.1 \
         share/applications/nledit.desktop share/icons/hicolor/scalable/apps/nledit.svg share/nledit/FONT.; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
# The icon as PNG pictures of each size beside the SVG: the width and height of a PNG are the
# two big-endian words after its signature and its header's length and type.
for size in 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/nledit.png
    [ -s "$png" ] || fail "no ${size}x${size} icon"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the ${size}x${size} icon is no PNG"
    shown=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
    [ "$shown" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $shown"
done
iconv -f UTF-8 -t UTF-8 "$prefix/share/doc/nledit/NLEDIT.DOC" >/dev/null || fail "NLEDIT.DOC is not UTF-8"
grep -q "Ctrl+Z" "$prefix/share/doc/nledit/NLEDIT.DOC" || fail "the manual does not tell the keys"
[ "$(stat -c %s "$prefix/share/nledit/FONT.")" = 2066 ] || fail "the installed FONT. is not a font file"
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$prefix/share/man/man1/nledit.1" 2>&1 | grep "Undo the last change" >/dev/null || fail "the man page does not render"
fi
grep -q '^Icon=nledit$' "$prefix/share/applications/nledit.desktop" || fail "the desktop entry names no icon"
grep -q '^Exec=.*nledit.*%f$' "$prefix/share/applications/nledit.desktop" || fail "the desktop entry runs no nledit"
# The usage text sends the reader to the manual that is installed.
"$prefix/bin/nledit" --help | grep "NLEDIT.DOC" >/dev/null || fail "the usage text does not name NLEDIT.DOC"
echo "installed files are in place"
