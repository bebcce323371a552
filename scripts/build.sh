#!/usr/bin/env bash
# Installs what the native build needs, then configures and builds into build/ (or $BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" cmake ninja-build g++ make googletest libgtest-dev libgmock-dev \
  libbenchmark-dev nlohmann-json3-dev
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMVK_WERROR=ON "$@"
cmake --build "$build" --parallel "$(nproc)"
