#!/usr/bin/env bash
# Installs what building and running need, builds the editor, and starts it on a sample document
# with the bundled font. Usage: run.sh [NAME] (a document in run/; bienvenue.nl by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset run >/dev/null
cmake --build build -j "$(nproc)"
# The editor reads FONT. from the folder it runs in. Files already in run/ are the user's and stay.
mkdir -p run
[ -e run/FONT. ] || cp build/FONT. run/FONT.
for sample in build/samples/*.nl; do
  [ -e "run/$(basename "$sample")" ] || cp "$sample" run/
done
cd run
exec ../build/nledit -- "${1:-bienvenue.nl}"
