#!/usr/bin/env bash
# The guards CI runs after the test command (.ci/run): the format check, the ci preset (the sanitized
# build with warnings as errors, every test with leak detection on), that every parameterised case
# prints readably, a short run of every fuzz target, and the install and Debian package checks
# (tools/check_install.sh). Every step runs; the summary names the ones that failed. FUZZ_SECONDS sets
# the fuzz time.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=()
step() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS
  if "$@"; then
    echo "== $name: passed ($((SECONDS - start)) s)"
  else
    echo "== $name: FAILED ($((SECONDS - start)) s)"
    failed+=("$name")
  fi
}
ci_build() { cmake --preset ci && cmake --build --preset ci && ctest --preset ci; }
step "format" ./tools/check_format.sh
step "warnings and sanitizers (ci preset)" ci_build
# A parameterised test names its case readably (a PrintTo beside its case type), never as raw bytes.
readable_cases() {
  local raw
  raw=$(ctest --preset ci -N | grep "byte object")
  [ -z "$raw" ] || { echo "cases printed as bytes (give their type a PrintTo):"; echo "$raw"; return 1; }
}
step "readable test cases" readable_cases
step "fuzz" ./tools/run_fuzz.sh "${FUZZ_SECONDS:-30}"
step "install and package" ./tools/check_install.sh
if [ ${#failed[@]} -gt 0 ]; then
  echo "ci guards failed: ${failed[*]}"
  exit 1
fi
echo "ci guards passed"
