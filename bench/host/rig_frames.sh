#!/usr/bin/env bash
# A crowd placed by rigs: N proxies (default 1000) each parent-constrained to an animated anchor,
# against the same crowd with each proxy's transform keyed directly. Times `crowdproxy translate
# --json` of one frame and of F frames (default 11, with --frames when the tool has it), best of R
# runs, and reports the time per extra frame of each scene and their ratio.
#   bench/host/rig_frames.sh [--build DIR] [--proxies N] [--frames F] [--runs R] [--keep DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
proxies=1000
frames=11
runs=3
keep=""
. "$root/bench/host/frames_common.sh"
frames_options 2,6p "$@"
frames_crowd rigs
base=$work/crowd_$proxies.ma

# What each scene adds per proxy: a key on the transform itself, or an anchor with the key and a
# parent constraint connected as Maya's command connects it.
rig() {
  awk -v proxies="$proxies" -v kind="$1" '
  function curve(name, node, from) {
    printf "createNode animCurveTL -n \"%s\";\n\tsetAttr \".tan\" 2;\n\tsetAttr \".wgt\" no;\n", name
    printf "\tsetAttr -s 2 \".ktv[0:1]\"  1 %d 100 %d;\n", from, from + 100
    printf "connectAttr \"%s.o\" \"%s.tx\";\n", name, node
  }
  BEGIN {
    for (i = 0; i < proxies; ++i) {
      x = (i % 40) * 50; z = int(i / 40) * 50
      if (kind == "plain") { curve("crowd" i "_translateX", "crowd" i, x); continue }
      a = "anchor" i; c = "crowd" i "_parentConstraint1"
      printf "createNode transform -n \"%s\";\n\tsetAttr \".t\" -type \"double3\" %d 0 %d ;\n", a, x, z
      printf "\tsetAttr \".r\" -type \"double3\" 0 %d 0 ;\n", i % 360
      curve(a "_translateX", a, x)
      printf "createNode parentConstraint -n \"%s\" -p \"crowd%d\";\n", c, i
      printf "\taddAttr -dcb 0 -ci true -k true -sn \"w0\" -ln \"%sW0\" -dv 1 -min 0 -at \"double\";\n", a
      printf "\tsetAttr \".erp\" yes;\n"
      n = split("t tt|rp trp|rpt trt|r tr|ro tro|s ts|pm tpm", pairs, "|")
      for (k = 1; k <= n; ++k) {
        split(pairs[k], p, " ")
        printf "connectAttr \"%s.%s\" \"%s.tg[0].%s\";\n", a, p[1], c, p[2]
      }
      printf "connectAttr \"%s.w0\" \"%s.tg[0].tw\";\n", c, c
      n = split("ro cro|pim cpim|rp crp|rpt crt", pairs, "|")
      for (k = 1; k <= n; ++k) {
        split(pairs[k], p, " ")
        printf "connectAttr \"crowd%d.%s\" \"%s.%s\";\n", i, p[1], c, p[2]
      }
      n = split("ctx tx|cty ty|ctz tz|crx rx|cry ry|crz rz", pairs, "|")
      for (k = 1; k <= n; ++k) {
        split(pairs[k], p, " ")
        printf "connectAttr \"%s.%s\" \"crowd%d.%s\";\n", c, p[1], i, p[2]
      }
    }
  }'
}
for kind in plain constrained; do
  { cat "$base"; rig "$kind"; } >"$work/$kind.ma"
done

multi=0
"$tool" translate --help 2>&1 | grep -q -- '--frames' && multi=1
declare -A one many
for kind in plain constrained; do
  one[$kind]=$(best "$tool" "$work/$kind.ma" --time 1)
  if [ "$multi" = 1 ]; then
    many[$kind]=$(best "$tool" "$work/$kind.ma" --frames "1:$frames")
  fi
done
printf 'proxies %d, %s\n' "$proxies" "$([ "$multi" = 1 ] && echo "frames 1:$frames" || echo "one frame per run")"
for kind in plain constrained; do
  if [ "$multi" = 1 ]; then
    per=$(awk -v a="${many[$kind]}" -v b="${one[$kind]}" -v f="$frames" 'BEGIN { printf "%.1f", (a - b) / (f - 1) }')
    printf '%-12s one frame %6d ms   %d frames %6d ms   per extra frame %s ms\n' "$kind" \
      "${one[$kind]}" "$frames" "${many[$kind]}" "$per"
  else
    printf '%-12s one frame %6d ms (reading included)\n' "$kind" "${one[$kind]}"
  fi
done
if [ "$multi" = 1 ]; then
  awk -v cp="${many[constrained]}" -v c1="${one[constrained]}" -v pp="${many[plain]}" \
    -v p1="${one[plain]}" 'BEGIN { printf "constrained / plain per frame: %.2fx (target <= 2x)\n", (cp - c1) / (pp - p1) }'
else
  awk -v c="${one[constrained]}" -v p="${one[plain]}" 'BEGIN { printf "constrained / plain: %.2fx\n", c / p }'
fi
