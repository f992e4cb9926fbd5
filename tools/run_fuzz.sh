#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the fuzz preset) and runs each one for SECONDS (default 30)
# over its committed corpus, two at a time. New inputs go to a scratch folder, so the committed corpus
# stays as it is; an input that fails is kept in build/fuzz/artifacts/. Exits 1 when a target finds a
# crash, a leak or a failed check (its output says which).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
parallel=${FUZZ_JOBS:-2}
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
failed=()
run_one() {
  local target=$1 name=${1#fuzz_}
  local args=(-max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$artifacts/$target-")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  mkdir -p "$scratch/$name"
  local corpora=("$scratch/$name")
  [ -d "fuzz/corpus/$name" ] && corpora+=("fuzz/corpus/$name")
  if ./build/fuzz/"$target" "${args[@]}" "${corpora[@]}" >"$scratch/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -Eo 'Done [0-9]+ runs' "$scratch/$target.log" | tail -1) in ${seconds} s"
    return 0
  fi
  echo "fuzz: $target FAILED; its output ends:"
  tail -40 "$scratch/$target.log"
  ls "$artifacts"/"$target"-* 2>/dev/null | sed 's/^/  input: /'
  return 1
}
targets=()
for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
  pids=()
  for ((j = i; j < i + parallel && j < ${#targets[@]}; ++j)); do
    run_one "${targets[j]}" &
    pids+=("$!:${targets[j]}")
  done
  for entry in "${pids[@]}"; do
    wait "${entry%%:*}" || failed+=("${entry#*:}")
  done
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, nothing found"
