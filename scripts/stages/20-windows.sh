#!/usr/bin/env bash
# 64-bit Windows: cross build with mingw-w64 into $BUILD_DIR-windows (build-windows/ by default),
# every test executable under wine, then the host's report under wine against the native one.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${BUILD_DIR:-$root/build}
build=${WINDOWS_BUILD_DIR:-${BUILD_DIR:+$BUILD_DIR-windows}}
build=${build:-$root/build-windows}
jobs=$(nproc)
started=$SECONDS
step() { echo "--- [windows $((SECONDS - started))s] $*"; }

bash "$root/scripts/install-deps.sh" cmake ninja-build googletest nlohmann-json3-dev jq \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64

step "configure $build"
(cd "$root" && cmake --preset windows -B "$build" "$@")
step "build"
cmake --build "$build" --parallel "$jobs"

# A throw-away wine prefix, so no state of an earlier run (or of the user's ~/.wine) leaks in.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/mvk-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "${TMPDIR:-/tmp}/mvk-windows.XXXXXX")
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
step "wine prefix $WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w

step "ctest under wine"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
if [ -f "$root/src/crowd/mvkCrowdRedShiftMayaExtension/redshift2649/CMakeLists.txt" ]; then
  # The export table check is part of the run above; make sure it was not left out.
  ctest --test-dir "$build" -N -R windows_extension_dll_exports | grep -q "Total Tests: 1" || {
    echo "the export table test of the extension DLL is not registered" >&2
    exit 1
  }
fi

if [ ! -f "$root/tools/crowdproxy/CMakeLists.txt" ]; then
  step "no host yet: end-to-end comparison skipped"
  step "done in $((SECONDS - started))s"
  exit 0
fi
host_linux=$native/bin/crowdproxy
host_windows=$build/bin/crowdproxy.exe
[ -x "$host_linux" ] || { echo "$host_linux missing: build natively first (scripts/build.sh)" >&2; exit 1; }
[ -f "$host_windows" ] || { echo "$host_windows missing" >&2; exit 1; }

# Paths are the one thing allowed to differ: the scene as given, and any path string (drive letter
# and backslashes gone, the source tree's folder as <root>, each build's bin folder as <bin>).
# Everything else, number formatting included, must be the same bytes.
normalise() {
  ROOT=$root perl -pe '
    s{^(\s*"scene": )"(?:[^"\\]|\\.)*"}{$1"<scene>"};
    s{"[A-Za-z]:((?:\\\\(?:[^"\\]|\\[^\\])*)+)"}{my $p = $1; $p =~ s/\\\\/\//g; "\"$p\""}ge;
    s{\Q$ENV{ROOT}\E(?=[/"])}{<root>}g;
    s{<root>/build[^/"]*/bin/}{<root>/<bin>/}g;' "$1"
}

step "crowdproxy translate --json: Linux against Windows"
mkdir -p "$work/linux/blocks" "$work/windows/blocks"
"$host_linux" translate --json --blocks "$work/linux/blocks" >"$work/linux/report.json"
"$wine" "$host_windows" translate --json --blocks "$work/windows/blocks" >"$work/windows/report.json"
normalise "$work/linux/report.json" >"$work/linux/report.norm.json"
normalise "$work/windows/report.json" >"$work/windows/report.norm.json"
if ! diff -u "$work/linux/report.norm.json" "$work/windows/report.norm.json"; then
  echo "the Windows report differs from the Linux one (diff above: - Linux, + Windows)" >&2
  exit 1
fi
jq -e '.procedurals | length > 0' "$work/linux/report.json" >/dev/null || {
  echo "the bundled example produced no procedural; nothing was compared" >&2
  exit 1
}

# Every scene of the repository, the malformed ones too: same exit status, report and messages.
step "crowdproxy translate --json on every scene of the repository"
scenes=0
while IFS= read -r -d '' scene; do
  linux_rc=0 windows_rc=0
  "$host_linux" translate "$scene" --json >"$work/linux/scene.json" 2>"$work/linux/scene.err" ||
    linux_rc=$?
  "$wine" "$host_windows" translate "$scene" --json >"$work/windows/scene.json" \
    2>"$work/windows/scene.err" || windows_rc=$?
  if [ "$linux_rc" != "$windows_rc" ]; then
    echo "$scene: exit status $linux_rc on Linux, $windows_rc on Windows" >&2
    exit 1
  fi
  for out in json err; do
    if ! diff -u <(normalise "$work/linux/scene.$out") <(normalise "$work/windows/scene.$out"); then
      echo "$scene: the Windows $out output differs from the Linux one (- Linux, + Windows)" >&2
      exit 1
    fi
  done
  scenes=$((scenes + 1))
done < <(find "$root/examples" "$root/tests" \( -name '*.ma' -o -name '*.mb' \) -type f -print0 | sort -z)
step "$scenes scenes compared"

# The blocks are the bytes the procedural reads: both builds must write the same ones, and the
# Windows reader must read them back exactly as the Linux one does.
step "parameter blocks: Linux against Windows"
(cd "$work/linux/blocks" && ls) >"$work/linux/blocks.txt"
(cd "$work/windows/blocks" && ls) >"$work/windows/blocks.txt"
diff -u "$work/linux/blocks.txt" "$work/windows/blocks.txt"
while read -r block; do
  cmp "$work/linux/blocks/$block" "$work/windows/blocks/$block"
  "$host_linux" inspect "$work/linux/blocks/$block" --json >"$work/linux/inspect.json"
  "$wine" "$host_windows" inspect "$work/linux/blocks/$block" --json >"$work/windows/inspect.json"
  cmp "$work/linux/inspect.json" "$work/windows/inspect.json"
done <"$work/linux/blocks.txt"
step "done in $((SECONDS - started))s ($(wc -l <"$work/linux/blocks.txt") blocks compared)"
