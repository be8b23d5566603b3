#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plainly (the browser tests included),
# a short fuzzing run, every test but the browser's again under ASan and UBSan, then the Windows
# build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
cmake --preset test >/dev/null
cmake --build build -j "$jobs"
# The fast, real-window and browser loops in one run, so the long ones overlap. A test that fails
# is run once more: a real window or a browser on a loaded machine now and then misses a deadline;
# a fault fails both times.
ctest --test-dir build --output-on-failure -j "$jobs" -LE windows --repeat until-pass:2
# A short run of every fuzz target (12 s each, about a minute and a half in all); a long one is
# scripts/fuzz.sh 600.
bash scripts/fuzz.sh 12
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --repeat until-pass:2
# The Windows build (cross-built; about two minutes on a fresh machine) and its tests under Wine,
# then the real-window test that compares what nledit.exe saves with what the Linux build saves.
bash scripts/windows.sh --test
ctest --test-dir build --output-on-failure -L windows --repeat until-pass:2
