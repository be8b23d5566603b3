#!/usr/bin/env bash
# Builds the Debian package from the build, checks it with lintian, unpacks it into a scratch
# folder (nothing is installed on the machine) and uses what it holds as a desktop would: both
# programs run from there, the file types name a document and the font by their content, the
# desktop entry opens documents, the thumbnailer entry's command draws them, the metadata and the
# desktop entry validate, and shell completion completes.
# Usage: check_package.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(realpath -m "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
# Without a terminal (a test run from an IDE) and with a display, the editor would show its usage
# text and refusals in message boxes that wait for a click: the display is not given.
unset DISPLAY WAYLAND_DISPLAY
for tool in cpack dpkg-deb lintian update-mime-database xdg-mime gio appstreamcli desktop-file-validate identify; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -r /usr/share/bash-completion/bash_completion ] || { echo "skipped: bash-completion is not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The package, and what lintian says of it.
cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >/dev/null || fail "cpack could not build the package"
deb=$(ls pack/*.deb)
lintian --fail-on error "$deb" >lintian.txt 2>&1 || { cat lintian.txt >&2; fail "lintian finds errors"; }
dpkg-deb -x "$deb" root
usr=$work/root/usr
for f in bin/nledit bin/nltool share/man/man1/nledit.1.gz share/man/man1/nltool.1.gz share/doc/nledit/NLEDIT.DOC \
         share/doc/nledit/copyright share/doc/nledit/changelog.gz share/nledit/FONT. share/nledit/samples/bienvenue.nl \
         share/applications/nledit.desktop share/icons/hicolor/scalable/apps/nledit.svg share/mime/packages/nledit.xml \
         share/thumbnailers/nledit.thumbnailer share/bash-completion/completions/nledit \
         share/bash-completion/completions/nltool; do
    [ -s "$usr/$f" ] || fail "the package holds no $f"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
# The icon: the SVG and PNG pictures of each size, each as large as its folder says, which the
# desktop entry and the metadata name by the theme's name.
for size in 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/nledit.png
    [ "$(identify -format '%m %wx%h' "$png" 2>&1)" = "PNG ${size}x${size}" ] ||
        fail "the ${size}x${size} icon: $(identify "$png" 2>&1)"
done
grep -q '^Icon=nledit$' "$usr/share/applications/nledit.desktop" || fail "the desktop entry names no icon"
grep -q '<icon type="stock">nledit</icon>' "$usr"/share/metainfo/*.metainfo.xml || fail "the metadata names no icon"

# Both programs run from the unpacked folder.
mkdir empty
cd empty
"$usr/bin/nledit" --version | grep "^nledit V1.3" >/dev/null || fail "nledit --version"
"$usr/bin/nledit" --help | grep "NLEDIT.DOC" >/dev/null || fail "nledit --help"
rc=0
"$usr/bin/nledit" doc.nl >out.txt 2>&1 || rc=$?
[ $rc = 1 ] && grep -q "Fonte non trouv" out.txt || fail "nledit without FONT. ends with $rc: $(cat out.txt)"
"$usr/bin/nltool" --version | grep "^nltool 1.3" >/dev/null || fail "nltool --version"
# nltool finds the packaged font beside itself, in ../share/nledit.
"$usr/bin/nltool" convert "$usr/share/nledit/samples/bienvenue.nl" page.txt || fail "nltool convert"
grep -q "Bienvenue" page.txt || fail "the sample's text: $(head -2 page.txt)"
cd ..

# The file types, from a mime database of the package's types alone, and the desktop entry.
export XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config
export XDG_DATA_DIRS=$work/share XDG_CURRENT_DESKTOP=GNOME
mkdir -p share/mime/packages share/applications home config
cp "$usr/share/mime/packages/nledit.xml" share/mime/packages/
cp "$usr/share/applications/nledit.desktop" share/applications/
update-mime-database share/mime
cp "$usr/share/nledit/samples/bienvenue.nl" document-without-extension
cp "$usr/share/nledit/FONT." font-under-another-name
printf 'not a document\n' >text.nl
check_type() {
    local answer
    answer=$(xdg-mime query filetype "$1")
    [ "$answer" = "$2" ] || fail "xdg-mime says $1 is \"$answer\", not $2"
}
check_type document-without-extension application/x-nilora-document
check_type "$usr/share/nledit/samples/symboles.nl" application/x-nilora-document
check_type font-under-another-name application/x-nilora-font
check_type "$usr/share/nledit/FONT." application/x-nilora-font
check_type text.nl application/x-nilora-document   # by its name, as file managers do for a glob
[ "$(xdg-mime query default application/x-nilora-document)" = nledit.desktop ] ||
    fail "the desktop entry does not open documents"

# The thumbnailer entry's command, as a file manager runs it: %s the size, %i the input, %o the
# PNG to write; each picture fits the size, and shows glyphs (grey levels, not one colour).
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/thumbnailers/nledit.thumbnailer")
grep -q "^MimeType=application/x-nilora-document;application/x-nilora-font;$" \
    "$usr/share/thumbnailers/nledit.thumbnailer" || fail "the thumbnailer names other types"
thumbnail() {   # INPUT SIZE OUTPUT
    local command=${exec_line//%s/$2}
    command=${command//%i/\'$1\'}
    command=${command//%o/\'$3\'}
    PATH=$usr/bin:$PATH sh -c "$command" || fail "the thumbnailer failed on $1: $command"
}
while read -r input size width height; do
    thumbnail "$input" "$size" "thumb-$size.png"
    read -r w h colours < <(identify -format '%w %h %k\n' "thumb-$size.png")
    [ "$w $h" = "$width $height" ] || fail "the thumbnail of $input at $size is $w x $h, not $width x $height"
    [ "$colours" -gt 2 ] || fail "the thumbnail of $input at $size has $colours colours"
done <<EOF_CASES
document-without-extension 128 128 93
font-under-another-name 256 207 256
$usr/share/nledit/FONT. 512 414 512
EOF_CASES

# The software-centre metadata and the desktop entry, as their own validators read them.
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml >appstream.txt 2>&1 ||
    { cat appstream.txt >&2; fail "appstreamcli does not validate the metadata"; }
grep -q "application/x-nilora-document" "$usr"/share/metainfo/*.metainfo.xml || fail "the metadata names no file type"
desktop-file-validate "$usr/share/applications/nledit.desktop" || fail "desktop-file-validate"

# Shell completion: the commands of nltool, the kinds of --to, the options of nledit.
complete_line() {   # COMMAND-LINE: the words that completion offers for its last word
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1/nledit"; source "$1/nltool"
        line=$2
        read -ra COMP_WORDS <<<"$line"; [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        "_${COMP_WORDS[0]}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$usr/share/bash-completion/completions" "$1"
}
mkdir -p files/folder
touch files/lettre.nl files/notes.txt
while IFS='|' read -r line expected; do
    got=$(cd files && complete_line "$line")
    [ "$got" = "$expected" ] || fail "completing \"$line\" offers \"$got\", not \"$expected\""
done <<'EOF_CASES'
nltool |--help --version convert info receive send thumbnail 
nltool send --ch|--check 
nltool receive --check |1 2 3 
nltool th|thumbnail 
nltool convert --p|--plain 
nltool convert --to |bdf doc font png text 
nltool thumbnail --s|--size 
nledit --|-- --help --version 
nledit |folder lettre.nl 
nledit -- |folder lettre.nl notes.txt 
EOF_CASES
echo "the package holds what the desktop needs, and it works from where it was unpacked"
