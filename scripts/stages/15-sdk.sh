#!/usr/bin/env bash
# The extension built the way a studio builds it, against SDK folders instead of the stand-ins'
# sources: the native build's stand-ins are installed with `cmake --install` as folders laid out
# like Maya's devkit, the renderer's SDK and the crowd libraries (headers and libraries only),
# the extension alone is configured against them with -DMAYA_LOCATION, -DREDSHIFT_SDK and
# -DCROWD_SDK into $BUILD_DIR-sdk (build-sdk/ by default), its test suite runs against that
# build and its export table is checked. Then its sources are compiled in strict mode against
# those headers: -pedantic -Wconversion -Wshadow -Werror (deprecated forms only where the
# extension silences them), with windows.h's min/max macros in the way, and with clang for
# Windows, which refuses an export attribute added after an entry point's first declaration.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${BUILD_DIR:-$root/build}
build=${SDK_BUILD_DIR:-$native-sdk}
prefixes=$build-prefixes
jobs=$(nproc)
started=$SECONDS
step() { echo "--- [sdk $((SECONDS - started))s] $*"; }
fail() {
  echo "sdk stage: $*" >&2
  exit 1
}

bash "$root/scripts/install-deps.sh" cmake ninja-build g++ clang binutils jq googletest \
  libgtest-dev libgmock-dev nlohmann-json3-dev g++-mingw-w64-x86-64-posix

if [ ! -f "$native/CMakeCache.txt" ]; then
  step "no native build in $native: building it"
  BUILD_DIR=$native bash "$root/scripts/build.sh"
fi
cmake --build "$native" --parallel "$jobs" >/dev/null

step "stand-ins installed as SDK folders under $prefixes"
rm -rf "$prefixes"
for component in maya_devkit redshift_sdk crowd_sdk; do
  cmake --install "$native" --component "$component" --prefix "$prefixes/$component" >/dev/null
done
maya=$prefixes/maya_devkit
redshift=$prefixes/redshift_sdk
crowd=$prefixes/crowd_sdk
[ -f "$maya/include/maya/MPlug.h" ] && [ -d "$maya/lib" ] || fail "no devkit layout in $maya"
# Headers and libraries only: nothing of the stand-ins' sources.
stray=$(find "$prefixes" -type f ! -name '*.h' ! -name '*.so' ! -name '*.so.*' ! -name '*.a' \
  ! -name '*.dll' ! -name '*.lib')
[ -z "$stray" ] || fail "the SDK folders hold more than headers and libraries: $stray"

step "a wrong folder is a clear configure error"
probe=$(mktemp -d "${TMPDIR:-/tmp}/mvk-sdk-probe.XXXXXX")
trap 'rm -rf "$probe"' EXIT
expect_error() {
  local pattern=$1
  shift
  if cmake -S "$root" -B "$probe/b" -G Ninja "$@" >"$probe/log" 2>&1; then
    fail "configuring with $* succeeded"
  fi
  # CMake wraps its messages; compare with the line breaks taken out.
  tr -s ' \n' ' ' <"$probe/log" | grep -qF -- "$pattern" || {
    cat "$probe/log" >&2
    fail "configuring with $* did not say: $pattern"
  }
  rm -rf "$probe/b"
}
expect_error "MAYA_LOCATION=$probe/none: no such folder" -DMAYA_LOCATION="$probe/none"
expect_error "MAYA_LOCATION=$crowd is not a Maya folder: missing include/maya/MFnDependencyNode.h" \
  -DMAYA_LOCATION="$crowd"
expect_error "REDSHIFT_SDK=$maya is not a Redshift folder: missing include/redshift/RSCore.h" \
  -DREDSHIFT_SDK="$maya"
expect_error "CROWD_SDK=$redshift is not a Crowd folder: missing include/mvkCore/MvkString.h" \
  -DCROWD_SDK="$redshift"

step "configure $build against the SDK folders"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMVK_WERROR=ON \
  -DMAYA_LOCATION="$maya" -DREDSHIFT_SDK="$redshift" -DCROWD_SDK="$crowd" "$@"
step "build"
cmake --build "$build" --parallel "$jobs"

step "nothing of the stand-ins' sources went into that build"
commands=$build/compile_commands.json
[ -f "$commands" ] || fail "no $commands"
from_platform=$(jq -r --arg p "$root/platform/" \
  '.[] | select((.file | startswith($p)) or ((.command // (.arguments | join(" "))) | contains("-I" + $p))) | .file' \
  "$commands")
[ -z "$from_platform" ] || fail "compiled from the stand-ins' sources: $from_platform"
[ ! -e "$build/bin/crowdproxy" ] || fail "the host was built; the SDK build is the extension alone"

step "the extension's test suite against that build"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600

step "export table"
extension=$build/bin/libmvkCrowdRedShiftMayaExtension.so
cmake -DNM=nm -DBINARY="$extension" -P "$root/cmake/CheckExports.cmake"
# Linked against the installed libraries, not against anything of the native build.
ldd "$extension" | grep -E 'OpenMaya|RedshiftCore|mvkCore|mvkCrowdIO' | grep -v "$prefixes" &&
  fail "the extension resolves a platform library outside $prefixes"

step "the devkit folder alone, the renderer and crowd stand-ins built from their sources"
cmake -S "$root" -B "$probe/maya-only" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMVK_WERROR=ON -DMAYA_LOCATION="$maya" >/dev/null
cmake --build "$probe/maya-only" --parallel "$jobs" >/dev/null
ctest --test-dir "$probe/maya-only" --parallel "$jobs" --timeout 600 >"$probe/maya-only.log" 2>&1 || {
  cat "$probe/maya-only.log" >&2
  fail "the extension's tests fail with -DMAYA_LOCATION alone"
}
grep -q "platform/maya/" "$probe/maya-only/compile_commands.json" &&
  fail "-DMAYA_LOCATION alone still compiled the Maya stand-in"

step "strict compiles of the extension's sources against the SDK headers"
code=$root/src/crowd/mvkCrowdRedShiftMayaExtension/_shared/global
includes=(-I"$code" -I"$maya/include" -I"$redshift/include" -I"$crowd/include")
# -Wconversion and -Wshadow come closest to MSVC's /W4 (C4244, C4267, C4456 to C4459), which
# leaves signedness alone.
strict=(-std=c++17 -fsyntax-only -pedantic -Wall -Wextra -Wconversion -Wno-sign-conversion
  -Wshadow -Werror -DLINUX -D_BOOL -DREQUIRE_IOSTREAM -DmvkCrowdRedShiftMayaExtension_EXPORTS)
mapfile -t sources < <(jq -r --arg c "$code/" '.[] | select(.file | startswith($c)) | .file' \
  "$commands" | sort -u)
[ ${#sources[@]} -gt 0 ] || fail "no extension sources in $commands"
# windows.h without NOMINMAX: min and max are function-like macros once the system headers are in.
cat >"$probe/windows-minmax.h" <<'EOF'
#include <bits/stdc++.h>
#define min(a, b) (((a) < (b)) ? (a) : (b))
#define max(a, b) (((a) > (b)) ? (a) : (b))
EOF
mingw_cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ 2>/dev/null | head -n 1 || true)
for source in "${sources[@]}"; do
  name=${source#"$root"/}
  for cxx in g++ clang++; do
    "$cxx" "${strict[@]}" "${includes[@]}" "$source" || fail "$cxx -pedantic: $name"
  done
  g++ "${strict[@]}" -include "$probe/windows-minmax.h" "${includes[@]}" "$source" ||
    fail "$name does not build with windows.h's min and max macros"
  if [ -n "$mingw_cxx" ]; then
    clang++ --target=x86_64-w64-mingw32 -nostdinc++ -isystem "$mingw_cxx" \
      -isystem "$mingw_cxx/x86_64-w64-mingw32" -isystem /usr/x86_64-w64-mingw32/include \
      "${strict[@]/-DLINUX/-DNT_PLUGIN}" "${includes[@]}" "$source" ||
      fail "clang for Windows: $name"
  fi
done
echo "${#sources[@]} sources compiled strictly with g++ and clang++${mingw_cxx:+ (and clang for Windows)}"
step "done in $((SECONDS - started))s"
