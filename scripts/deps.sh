#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are there.
# Usage: deps.sh [run|test]. "run": what building and running the editor need. "test" (the
# default): that and what the tests, the fuzzing, the benchmarks and the web build need.
set -euo pipefail
need=${1:-test}
run_packages=(cmake g++ ninja-build pkg-config libsdl2-dev libcli11-dev libpng-dev)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xfonts-base xdotool xclip openbox imagemagick
               clang clang-format libclang-rt-14-dev man-db libfreetype-dev fontconfig xfonts-utils pcf2bdf
               libxtst-dev libxdamage-dev emscripten chromium chromium-driver python3-selenium)
case $need in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: deps.sh [run|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
