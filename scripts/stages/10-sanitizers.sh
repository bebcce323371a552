#!/usr/bin/env bash
# AddressSanitizer and UndefinedBehaviorSanitizer: the whole project built with both into
# $BUILD_DIR-asan (build-asan/ by default), then every test of the suite under them. Any report,
# a leak at exit included, fails the test that caused it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ASAN_BUILD_DIR:-${BUILD_DIR:+$BUILD_DIR-asan}}
build=${build:-$root/build-asan}
jobs=$(nproc)
started=$SECONDS
step() { echo "--- [sanitizers $((SECONDS - started))s] $*"; }

# clang by default: the native build already covers g++, and clang's checks differ a little.
cxx=${SANITIZE_CXX:-clang++}
bash "$root/scripts/install-deps.sh" cmake ninja-build clang libclang-rt-14-dev googletest \
  libgtest-dev libgmock-dev nlohmann-json3-dev

# Errors stop the process (the build also passes -fno-sanitize-recover=all); leaks are checked
# at every exit; stack traces name the line.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-}

step "configure $build with $cxx"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1 -g" -DMVK_SANITIZE=address,undefined -DMVK_BUILD_BENCH=OFF "$@"
step "build"
cmake --build "$build" --parallel "$jobs"
step "ctest under the sanitizers"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 900
step "done in $((SECONDS - started))s"
