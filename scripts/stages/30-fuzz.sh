#!/usr/bin/env bash
# libFuzzer: the parameter block reader, the Maya ASCII and binary readers (the binary one also as
# a shot on disk whose references are followed), reference edits, expression texts and
# `crowdproxy inspect`'s decoding, built with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into $BUILD_DIR-fuzz (build-fuzz/ by default), each run for FUZZ_SECONDS (60 by default) from its
# seed corpus in tests/fuzz/corpus/. A crash, a sanitizer report, a leak, an input slower than
# FUZZ_TIMEOUT seconds or one that needs more than FUZZ_RSS_MB of memory fails the stage; the
# input is kept in $build/fuzz-findings/ and the message says how to replay it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-${BUILD_DIR:+$BUILD_DIR-fuzz}}
build=${build:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-10}
rss_mb=${FUZZ_RSS_MB:-1024}
jobs=$(nproc)
started=$SECONDS
step() { echo "--- [fuzz $((SECONDS - started))s] $*"; }

bash "$root/scripts/install-deps.sh" cmake ninja-build clang libclang-rt-14-dev googletest \
  libgtest-dev libgmock-dev nlohmann-json3-dev

step "configure $build"
mkdir -p "$build"
# Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DMVK_SANITIZE=address,undefined -DMVK_FUZZ=ON \
  -DMVK_BUILD_BENCH=OFF "$@" >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
targets=(fuzz_block fuzz_ascii fuzz_binary fuzz_edits fuzz_inspect fuzz_expression)
step "build ${targets[*]}"
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
findings=$build/fuzz-findings
rm -rf "$findings"
failed=()

# run NAME MAX_LEN SEED_DIR... [-- EXTRA_FLAGS...]
run() {
  local name=$1 max_len=$2
  shift 2
  local seeds=() extra=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    [ -d "$1" ] && seeds+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift && extra=("$@")
  # New inputs go to a scratch folder; the committed seeds are only read.
  local scratch
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/mvk-fuzz-$name.XXXXXX")
  mkdir -p "$findings/$name"
  step "$name for ${seconds}s"
  local status=0
  "$build/bin/$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
    -malloc_limit_mb="$rss_mb" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$findings/$name/" "${extra[@]}" "$scratch" "${seeds[@]}" \
    >"$findings/$name.log" 2>&1 || status=$?
  rm -rf "$scratch"
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$findings/$name.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$findings/$name.log" >&2
    for input in "$findings/$name"/*; do
      [ -f "$input" ] || continue
      echo "finding: $input" >&2
      echo "  replay: $build/bin/$name $input" >&2
      echo "  then add it to tests/fuzz/corpus/ and a regression test to the owning suite" >&2
    done
    failed+=("$name")
  fi
}

corpus=$root/tests/fuzz/corpus
run fuzz_block 4096 "$corpus/block"
run fuzz_inspect 4096 "$corpus/block"
# Real scenes from the shared test data, when there is a copy, seed it as well: the folder the
# other suites read.
run fuzz_ascii 16384 "$corpus/ascii" "$root/tests/data/ascii" "$root/examples" \
  "$(bash "$root/scripts/shared-scenes.sh")" -- -dict="$root/tests/fuzz/ascii.dict"
# Binary scenes: real ones (cut to the length limit), cut ones and shots of references.
run fuzz_binary 65536 "$corpus/binary" "$corpus/binary_references" "$root/tests/data/binary" -- \
  -dict="$root/tests/fuzz/binary.dict"
# A reference node's edits as a .mb file stores them, replayed onto a referenced file's nodes.
run fuzz_edits 16384 "$corpus/edits" -- -dict="$root/tests/fuzz/binary.dict"
# Expression texts, read and run.
run fuzz_expression 4096 "$corpus/expression"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
step "done in $((SECONDS - started))s"
