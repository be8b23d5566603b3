#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ in build-fuzz and runs each one for the given number
# of seconds (default 20): the loaders and the main loop through the editor, then the pure
# formats alone. Fails when a target finds a crash or a broken invariant.
# Usage: bash scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-20}
jobs=$(nproc)
forks=$(( jobs < 8 ? jobs : 8 ))
targets=(load_document load_font main_loop document font text bdf)
# The seeds of each target: the pure document and font targets share the loaders' seeds.
declare -A seeds=([document]=load_document [font]=load_font)

bash scripts/deps.sh test
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Paths are absolute: the targets work in a scratch folder of their own. Runs of two minutes or
# more keep what they find in build-fuzz/fuzz-corpus and start from it the next time; shorter runs
# start from the seeds alone, since replaying a grown corpus would take most of their time.
failed=()
for target in "${targets[@]}"; do
  if [ "$seconds" -ge 120 ]; then
    corpus="$root/build-fuzz/fuzz-corpus/$target"
  else
    corpus="$root/build-fuzz/fuzz-corpus-short/$target"
    rm -rf "$corpus"
  fi
  artifacts="$root/build-fuzz/fuzz-artifacts/$target"  # crashing inputs
  log="$root/build-fuzz/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")" "$root/fuzz/regressions/$target"
  echo "== fuzz_$target: ${seconds} s, $forks jobs"
  if "$root/build-fuzz/fuzz/fuzz_$target" -fork="$forks" -max_total_time="$seconds" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 \
       "$corpus" "$root/fuzz/corpus/${seeds[$target]:-$target}" "$root/fuzz/regressions/$target" >"$log" 2>&1; then
    grep -E '^#[0-9]+: cov' "$log" | tail -1 || true
  else
    failed+=("$target")
    grep -E 'invariant broken|ERROR: |SUMMARY: |Test unit written' "$log" | head -20 || tail -20 "$log"
    echo "   full log: $log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}"
  echo "Keep each crashing input from build-fuzz/fuzz-artifacts/<target>/ in fuzz/regressions/<target>/."
  exit 1
fi
echo "Fuzzing found nothing."
