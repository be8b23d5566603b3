#!/usr/bin/env bash
# The Windows build: installs what is missing, cross-builds SDL2 and GoogleTest once into
# build-windows/deps, builds build-windows/nledit.exe and makes build-windows/nledit-windows.zip.
# With --test it then runs the Windows tests under Wine (ctest label windows).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
deps=$out/deps
prefix=$out/wine
jobs=$(nproc)
run_tests=false
[ "${1:-}" = --test ] && run_tests=true

# Debian packages: the cross compiler, Wine, and what the dependency builds and the zip need.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
          libz-mingw-w64-dev libgtest-dev libcli11-dev libsdl2-2.0-0 zip ca-certificates)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

toolchain=$root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$deps"

# The sources of SDL2, libpng and FreeType come from Debian's own source packages of the libraries
# that Linux builds use. The source entries live in a private apt state under deps/apt, made from
# the machine's own entries, so the system's apt configuration is never changed.
apt=$deps/apt
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_options=(-o "Dir::Etc::SourceList=$apt/empty.list" -o "Dir::Etc::SourceParts=$apt/parts"
             -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
prepare_sources() {
  [ -d "$apt/lists" ] && return 0
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  : > "$apt/empty.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" > "$apt/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" > "$apt/parts/$(basename "$f")"
  done
  # Third-party entries without sources only warn; the Debian ones are what is needed.
  apt-get "${apt_options[@]}" update -qq || true
}

# cross_build SOURCE-PACKAGE LICENCE-FILE CMAKE-OPTIONS...: a static library into deps.
zlib=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)
cross_build() {
  local package=$1 licence=$2
  shift 2
  echo "Cross-building $package into $deps"
  prepare_sources
  rm -rf "$deps/src" "$deps/build"
  mkdir -p "$deps/src" "$apt/get"
  # The newest source first; should the security archive not hold it (yet, or any more), the
  # release's own.
  (cd "$apt/get" && { apt-get "${apt_options[@]}" source --download-only -qq "$package" 2>/dev/null ||
    apt-get "${apt_options[@]}" source --download-only -qq "$package/$codename"; })
  tar -xf "$apt"/get/"${package}"_*.orig.tar.* -C "$deps/src" --strip-components=1
  rm -rf "$apt/get"
  cmake -S "$deps/src" -B "$deps/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" "$@" >/dev/null
  cmake --build "$deps/build" -j "$jobs" >/dev/null
  cmake --install "$deps/build" >/dev/null
  cp "$deps/src/$licence" "$deps/$package-licence.txt"
  rm -rf "$deps/src" "$deps/build"
}

[ -f "$deps/lib/libSDL2.a" ] ||
  cross_build libsdl2 LICENSE.txt -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
[ -f "$deps/lib/libpng16.a" ] ||
  cross_build libpng1.6 LICENSE -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF "${zlib[@]}"
[ -f "$deps/lib/libfreetype.a" ] ||
  cross_build freetype LICENSE.TXT -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
rm -rf "$apt"
if [ ! -f "$deps/lib/libgtest.a" ]; then
  echo "Cross-building GoogleTest into $deps"
  cmake -S /usr/src/googletest -B "$deps/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$deps/gtest-build" -j "$jobs" >/dev/null
  cmake --install "$deps/gtest-build" >/dev/null
  rm -rf "$deps/gtest-build"
fi
# CLI11 is headers only: the Debian copy serves, beside the other libraries.
if [ ! -f "$deps/share/cmake/CLI11/CLI11Config.cmake" ]; then
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/CLI "$deps/include/"
  cp -r /usr/share/cmake/CLI11 "$deps/share/cmake/"
fi

# A Wine prefix of its own, booted before anything runs in it, with one wineserver that lasts
# until this script ends: the build runs the font and sample builders and the test discovery
# through it. The server's output goes nowhere, so that no build step or test waits on a pipe
# that a server started by it would have inherited.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
wineserver -p </dev/null >/dev/null 2>&1 || true   # (already running is fine)
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
# Booting also starts the prefix's services here, detached, rather than in the first build step
# or test that needs them (which would then wait for them to end).
[ -f "$prefix/system.reg" ] || echo "Booting the Wine prefix $prefix"
wineboot -i </dev/null >/dev/null 2>&1

# The windows preset names these same folders: deps for the libraries, wine for the prefix.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# The zip: the programs (stripped), FONT, the samples, the manual and the licence notices.
stage=$out/zip/nledit
rm -rf "$out/zip" "$out/nledit-windows.zip"
mkdir -p "$stage/samples" "$stage/licences"
for program in nledit nltool; do
  [ -f "$out/$program.exe" ] && x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$out/$program.exe"
done
cp "$out/FONT" "$stage/FONT"
cp "$out"/samples/*.nl "$stage/samples/"
cp README.md "$stage/README.md"
cp doc/NLEDIT.DOC "$stage/NLEDIT.DOC"
# Every notice of what the programs hold: the project's own, and those of each library linked
# in (SDL2's with Debian's list of the notices of its parts, CLI11's from its Debian package).
cp LICENSE "$stage/licences/LICENSE"
cp NOTICE "$stage/licences/NOTICE"
cat "$deps/libsdl2-licence.txt" /usr/share/doc/libsdl2-2.0-0/copyright > "$stage/licences/SDL2.txt"
cp /usr/share/doc/libcli11-dev/copyright "$stage/licences/CLI11.txt"
cp "$deps/libpng1.6-licence.txt" "$stage/licences/libpng.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
(cd "$out/zip" && zip -qr -X "$out/nledit-windows.zip" nledit)
echo "Made $out/nledit-windows.zip"

if $run_tests; then
  # A Wine process now and then fails to start on a loaded machine (no output, in a hundredth of
  # a second): a test that fails is run once more, so only one that fails twice fails the run.
  ctest --preset windows -j "$jobs"
fi
