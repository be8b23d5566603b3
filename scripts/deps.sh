#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are there.
# Usage: deps.sh [run|package|test]. "run": what building and running the editor need.
# "package": that and what building and checking the Debian package need. "test" (the default):
# both and what the tests, the fuzzing, the benchmarks and the web build need.
set -euo pipefail
need=${1:-test}
run_packages=(cmake g++ ninja-build pkg-config libsdl2-dev libcli11-dev libpng-dev libdbus-1-dev libx11-dev
              librsvg2-bin)
package_packages=(dpkg-dev lintian)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xfonts-base x11-utils xdotool xclip openbox imagemagick
               clang clang-format libclang-rt-14-dev man-db libfreetype-dev fontconfig xfonts-utils pcf2bdf
               libxtst-dev libxdamage-dev emscripten chromium chromium-driver python3-selenium
               appstream shared-mime-info xdg-utils libglib2.0-bin desktop-file-utils bash-completion
               ckermit gkermit socat dbus-daemon python3-dbus python3-gi)
case $need in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: deps.sh [run|package|test]" >&2; exit 2 ;;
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
