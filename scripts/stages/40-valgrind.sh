#!/usr/bin/env bash
# Leak check: `crowdproxy translate` of the bundled example under valgrind's memcheck, once and
# with several translations in one process before PurgeAll (--repeat), an animated scene over
# frames (--frames), and the fault injection tests likewise. Any memory error or a definite or
# indirect leak fails the stage, and so does a procedural, RSAlloc block or MvkString the
# stand-ins still count after PurgeAll.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
repeat=${VALGRIND_REPEAT:-4}
started=$SECONDS
step() { echo "--- [valgrind $((SECONDS - started))s] $*"; }

bash "$root/scripts/install-deps.sh" valgrind jq

host=$build/bin/crowdproxy
[ -x "$host" ] || { echo "$host missing: build natively first (scripts/build.sh)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/mvk-valgrind.XXXXXX")
trap 'rm -rf "$work"' EXIT

memcheck() {
  valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --track-origins=yes "$@"
}

failed=0
# check NAME ARGS...: the host under memcheck; its report must count nothing alive after PurgeAll.
check() {
  local name=$1
  shift
  step "$name"
  local status=0
  memcheck "$host" translate --json "$@" >"$work/$name.json" 2>"$work/$name.err" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$work/$name.err" >&2
    echo "$name: exit status $status (99: memcheck found errors or leaks)" >&2
    failed=1
    return
  fi
  local alive
  alive=$(jq -r '.log[] | select(.text | test("still alive after PurgeAll")) | .text' \
    "$work/$name.json")
  if [ -n "$alive" ]; then
    echo "$name: $alive" >&2
    failed=1
  fi
  jq -e '.procedurals | length > 0' "$work/$name.json" >/dev/null || {
    echo "$name: no procedural was made, so nothing was checked" >&2
    failed=1
  }
}

check translate
check "translate-repeat-$repeat" --repeat "$repeat"
check translate-html --html "$work/page.html"
# An animated scene over frames: evaluation caches, a receiver per frame, PurgeAll after the last.
check translate-frames "$root/tests/data/animation/animatedCamera.ma" --camera camera1 --frames 1:3

if [ -x "$build/bin/hardening_tests" ]; then
  step "fault injection tests"
  memcheck "$build/bin/hardening_tests" --gtest_brief=1 >"$work/hardening.log" 2>&1 || {
    cat "$work/hardening.log" >&2
    failed=1
  }
fi

[ "$failed" -eq 0 ] || exit 1
step "done in $((SECONDS - started))s"
