#!/usr/bin/env bash
# Formats the C++ sources with the tree's .clang-format; with --check, lists what does not follow
# it and fails instead (the test suite runs the check).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -type f | LC_ALL=C sort)
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
