#!/usr/bin/env bash
# Installs what is missing, builds the editor in build-package/ with Debian's hardening flags and
# packs it as build-package/nledit_VERSION_ARCH.deb (CPack's DEB generator), then checks it
# with lintian. Install it with: sudo apt install ./build-package/nledit_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
# The compiler and linker flags every Debian package is built with (hardening, bind now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
rm -f build-package/CMakeCache.txt   # the flags are read when the build folder is made
cmake --preset package >/dev/null
cmake --build build-package -j "$(nproc)"
rm -f build-package/*.deb
(cd build-package && cpack >/dev/null)
deb=$(ls build-package/*.deb)
lintian --fail-on error "$deb"
echo "package.sh: $deb"
