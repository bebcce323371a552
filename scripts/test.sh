#!/usr/bin/env bash
# The whole test suite: native build and tests, then every further stage in scripts/stages/ in order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
shopt -s nullglob
for stage in "$root"/scripts/stages/*.sh; do
  echo "=== stage $(basename "$stage")"
  bash "$stage"
done
echo "all stages passed"
