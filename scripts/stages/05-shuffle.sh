#!/usr/bin/env bash
# Every test program of the native build run whole, its cases shuffled and repeated: a case that
# leans on another's leftovers fails here, where ctest's one-case-per-process run would hide it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh" jq
started=$SECONDS
# One line per program: its path and the folder ctest runs it in.
programs=$(ctest --test-dir "$build" --show-only=json-v1 | jq -r '
  .tests[] | select(any(.command[]; startswith("--gtest_filter=")))
  | [.command[0], ((.properties // []) | map(select(.name == "WORKING_DIRECTORY"))[0].value // ".")]
  | @tsv' | sort -u)
count=0
while IFS=$'\t' read -r program folder; do
  [ -n "$program" ] || continue
  seed=$(( (RANDOM % 9999) + 1 ))
  echo "--- $(basename "$program") (seed $seed)"
  if ! (cd "$folder" && "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 \
        --gtest_brief=1 >"$build/shuffle-$(basename "$program").log" 2>&1); then
    tail -n 40 "$build/shuffle-$(basename "$program").log"
    echo "shuffle: $(basename "$program") failed with --gtest_random_seed=$seed" >&2
    exit 1
  fi
  count=$((count + 1))
done <<<"$programs"
echo "shuffle: $count programs passed shuffled twice in $((SECONDS - started)) s"
