#!/usr/bin/env bash
# The whole test suite: native build and tests, then every further stage in scripts/stages/ in order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
# One shared scenes folder for the native suite and every stage (tests read it at run time).
MVK_SHARED_SCENES_DIR=$(bash "$root/scripts/shared-scenes.sh")
export MVK_SHARED_SCENES_DIR
echo "shared scenes: $MVK_SHARED_SCENES_DIR$([ -d "$MVK_SHARED_SCENES_DIR" ] || echo ' (missing: the tests that need it skip)')"
bash "$root/scripts/build.sh"
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) 2>&1 |
  tee "$BUILD_DIR/ctest-native.log"
total=$(grep -oE 'tests failed out of [0-9]+' "$BUILD_DIR/ctest-native.log" | tail -n 1 |
  grep -oE '[0-9]+$' || true)
# ctest counts a skipped case as passed; say how many were skipped instead.
skipped=$(grep -cE '\*\*\*Skipped' "$BUILD_DIR/ctest-native.log" || true)
total=${total:-0}
skipped=${skipped:-0}
shopt -s nullglob
for stage in "$root"/scripts/stages/*.sh; do
  echo "=== stage $(basename "$stage")"
  bash "$stage"
done
echo "all stages passed"
echo "native: $((total - skipped)) passed, 0 failed, ${skipped} skipped"
