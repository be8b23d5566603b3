#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on a sample document with the bundled font.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNLEDIT_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
# The editor reads FONT. from the folder it runs in; a FONT. already there is the user's and stays.
mkdir -p run
[ -e run/FONT. ] || cp build/FONT. run/FONT.
[ -e run/bienvenue.nl ] || cp build/samples/bienvenue.nl run/bienvenue.nl
cd run
exec ../build/nledit "${1:-bienvenue.nl}"
