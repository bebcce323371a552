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
. "$root/bench/host/frames_common.sh"
frames_options 2,9p "$@"
# The static scene and its character file, as the end-to-end benchmark makes them.
frames_crowd anim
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
