#!/usr/bin/env bash
# The native suite again with the shared scenes folder pointed at an empty one: what a fresh
# clone with nothing beside it runs. Every test that needs a shared scene must skip as a whole.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
started=$SECONDS
empty=$(mktemp -d "${TMPDIR:-/tmp}/mvk-no-scenes.XXXXXX")
trap 'rm -rf "$empty"' EXIT
log=$build/ctest-no-scenes.log
echo "--- [no-scenes] ctest with MVK_SHARED_SCENES_DIR=$empty"
(cd "$build" && MVK_SHARED_SCENES_DIR=$empty ctest --output-on-failure --parallel "$(nproc)" \
  --timeout 600) >"$log" 2>&1 || {
  tail -n 60 "$log"
  echo "no-scenes: the native suite fails without the shared scenes (log: $log)" >&2
  exit 1
}
skipped=$(grep -cE '\*\*\*Skipped' "$log" || true)
# The corpus suite reads only shared scenes: had the setting not reached it, it would have run.
corpus=$(grep -E '\*\*\*Skipped' "$log" | grep -c 'Corpus' || true)
if [ -n "$(ctest --test-dir "$build" -N -R 'Corpus' | grep -E 'Test +#')" ] && [ "$corpus" -eq 0 ]; then
  echo "no-scenes: no corpus test was skipped; the scenes folder setting did not reach them" >&2
  exit 1
fi
echo "no-scenes: passed, $skipped skipped ($corpus corpus tests), in $((SECONDS - started)) s"
