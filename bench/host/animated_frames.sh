#!/usr/bin/env bash
# Scene evaluation at translation time: the static scene of end_to_end.sh (N proxies, default
# 1000), and the same scene with every proxy's transform keyed (translate and rotate curves) and
# the camera animated (translate and focal length). Times `crowdproxy translate --json` of the
# static scene, of one frame of the animated one, and of F frames of it with --frames (default
# 11), best of R runs (default 5), and the time per extra frame. With --baseline DIR the static
# scene is also timed with the tool of another build (one made before evaluation existed).
#   bench/host/animated_frames.sh [--build DIR] [--baseline DIR] [--proxies N] [--frames F]
#                                 [--runs R] [--keep DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
baseline=""
proxies=1000
frames=11
runs=5
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --proxies) proxies=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
tool=$build/bin/crowdproxy
[ -x "$tool" ] || { echo "$tool missing: build first (bash scripts/build.sh)" >&2; exit 1; }
work=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/crowdproxy-anim.XXXXXX")}
mkdir -p "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

# The static scene and its character file, as the end-to-end benchmark makes them.
bash "$root/bench/host/end_to_end.sh" --build "$build" --proxies "$proxies" --runs 1 \
  --keep "$work" >/dev/null
static=$work/crowd_$proxies.ma
animated=$work/animated_$proxies.ma
{
  cat "$static"
  awk -v proxies="$proxies" '
  function curve(type, name, plug, t0, v0, t1, v1) {
    printf "createNode %s -n \"%s\";\n\tsetAttr \".tan\" 18;\n\tsetAttr \".wgt\" no;\n", type, name
    printf "\tsetAttr -s 2 \".ktv[0:1]\"  %g %g %g %g;\n", t0, v0, t1, v1
    printf "connectAttr \"%s.o\" \"%s\";\n", name, plug
  }
  BEGIN {
    for (i = 0; i < proxies; ++i) {
      x = (i % 40) * 50
      curve("animCurveTL", "crowd" i "_tx", "crowd" i ".tx", 1, x, 101, x + 200)
      curve("animCurveTL", "crowd" i "_tz", "crowd" i ".tz", 1, int(i / 40) * 50, 101, int(i / 40) * 50 - 100)
      curve("animCurveTA", "crowd" i "_ry", "crowd" i ".ry", 1, 0, 101, 360)
    }
    curve("animCurveTL", "persp_tx", "persp.tx", 1, 500, 101, 900)
    curve("animCurveTL", "persp_tz", "persp.tz", 1, 1500, 101, 1200)
    curve("animCurveTU", "perspShape_fl", "perspShape.fl", 1, 35, 101, 50)
  }'
} >"$animated"

# Best wall time of R runs, in milliseconds.
best() {
  local program=$1
  shift
  local bestms=""
  for ((r = 0; r < runs; ++r)); do
    local t0 t1 ms
    t0=$(date +%s%N)
    "$program" translate "$@" --json >/dev/null 2>&1
    t1=$(date +%s%N)
    ms=$(((t1 - t0) / 1000000))
    if [ -z "$bestms" ] || [ "$ms" -lt "$bestms" ]; then bestms=$ms; fi
  done
  echo "$bestms"
}

static_ms=$(best "$tool" "$static")
one_ms=$(best "$tool" "$animated" --time 50)
many_ms=$(best "$tool" "$animated" --frames "1:$frames")
per=$(awk -v a="$many_ms" -v b="$one_ms" -v f="$frames" 'BEGIN { printf "%.0f", (a - b) / (f - 1) }')
printf 'proxies %d, %d runs each, best wall time\n' "$proxies" "$runs"
printf '  static scene                 %6d ms\n' "$static_ms"
if [ -n "$baseline" ]; then
  base_ms=$(best "$baseline/bin/crowdproxy" "$static")
  printf '  static scene, baseline tool  %6d ms   (this build / baseline: %.2fx, target <= 1.1x)\n' \
    "$base_ms" "$(awk -v a="$static_ms" -v b="$base_ms" 'BEGIN { print a / b }')"
fi
printf '  animated, one frame          %6d ms   (/ static: %.2fx)\n' "$one_ms" \
  "$(awk -v a="$one_ms" -v b="$static_ms" 'BEGIN { print a / b }')"
printf '  animated, frames 1:%-3d      %6d ms   per extra frame %d ms (/ static: %.2fx, target <= 2x)\n' \
  "$frames" "$many_ms" "$per" "$(awk -v a="$per" -v b="$static_ms" 'BEGIN { print a / b }')"
