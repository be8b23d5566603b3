#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses the installed nltool as a user would: its
# man page renders, and from an empty folder it pictures an installed sample with the
# installed font and gives the sample back from its text.
# Usage: check_nltool_install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/nltool share/man/man1/nltool.1 share/nledit/FONT. share/nledit/samples/bienvenue.nl \
         share/nledit/samples/symboles.nl; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$prefix/share/man/man1/nltool.1" 2>&1 | grep "translation codes" >/dev/null || fail "the man page does not render"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sample="$prefix/share/nledit/samples/bienvenue.nl"
"$prefix/bin/nltool" convert "$sample" page.png || fail "no picture without a FONT. here"
# The PNG header: 532 x 500 pixels, 8 bits, a palette.
[ "$(od -An -tx1 -j16 -N10 page.png | tr -d ' \n')" = 00000214000001f40803 ] || fail "the picture is not the text view's"
"$prefix/bin/nltool" convert "$sample" page.txt
"$prefix/bin/nltool" convert page.txt page.nl
cmp -s page.nl "$sample" || fail "the sample does not come back from its text"
echo "nltool is installed and works from its installation"
