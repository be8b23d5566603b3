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
          libgtest-dev libcli11-dev zip ca-certificates)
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

# SDL2's source comes from Debian's own source package of the SDL2 that Linux builds use. The
# source entries live in a private apt state under deps/apt, made from the machine's own entries,
# so the system's apt configuration is never changed.
fetch_sdl_source() {
  local apt=$deps/apt
  rm -rf "$apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/src"
  : > "$apt/empty.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" > "$apt/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" > "$apt/parts/$(basename "$f")"
  done
  local options=(-o "Dir::Etc::SourceList=$apt/empty.list" -o "Dir::Etc::SourceParts=$apt/parts"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  # Third-party entries without sources only warn; the Debian ones are what is needed.
  apt-get "${options[@]}" update -qq || true
  (cd "$apt/src" && apt-get "${options[@]}" source --download-only -qq libsdl2)
  rm -rf "$deps/sdl2-src"
  mkdir -p "$deps/sdl2-src"
  tar -xzf "$apt"/src/libsdl2_*.orig.tar.gz -C "$deps/sdl2-src" --strip-components=1
  rm -rf "$apt"
}

if [ ! -f "$deps/lib/libSDL2.a" ]; then
  echo "Cross-building SDL2 into $deps"
  fetch_sdl_source
  cmake -S "$deps/sdl2-src" -B "$deps/sdl2-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$deps/sdl2-build" -j "$jobs" >/dev/null
  cmake --install "$deps/sdl2-build" >/dev/null
  cp "$deps/sdl2-src/LICENSE.txt" "$deps/SDL2-LICENSE.txt"
  rm -rf "$deps/sdl2-build" "$deps/sdl2-src"
fi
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
if [ ! -f "$prefix/system.reg" ]; then
  echo "Booting the Wine prefix $prefix"
  wineboot -i </dev/null >/dev/null 2>&1
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DNLEDIT_WINDOWS_DEPS="$deps" "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/scripts/wine-run.sh;$prefix" >/dev/null
cmake --build "$out" -j "$jobs"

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
cp NOTICE "$stage/licences/NOTICE"
cp "$deps/SDL2-LICENSE.txt" "$stage/licences/SDL2.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
(cd "$out/zip" && zip -qr -X "$out/nledit-windows.zip" nledit)
echo "Made $out/nledit-windows.zip"

if $run_tests; then
  ctest --test-dir "$out" --output-on-failure -j "$jobs" -L windows
fi
