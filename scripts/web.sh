#!/usr/bin/env bash
# Installs what is missing, builds the editor for web browsers and serves the static site it
# makes, build-web/site/ (the folder to publish), on http://127.0.0.1:8000/; the build trees stay
# beside it in build-web/native/ and build-web/wasm/. With --build-only it builds and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
site=$PWD/build-web/site
# The bundled font and samples come from the native tools.
cmake --preset web-native >/dev/null
cmake --build build-web/native -j "$jobs" --target assets
# Debian's emscripten finds its node modules only there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNLEDIT_WEB_SITE="$site" -DNLEDIT_WEB_ASSETS="$PWD/build-web/native" >/dev/null
cmake --build build-web/wasm -j "$jobs"
[ "${1:-}" = "--build-only" ] && exit 0
echo "nledit: serving http://127.0.0.1:8000/ (Ctrl+C stops)"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site"
