#!/usr/bin/env bash
# A crowd placed by rigs: N proxies (default 1000) each parent-constrained to an animated anchor,
# or each under the end joint of a two-bone chain whose rotate-plane handle is keyed, against the
# same crowd with each proxy's transform keyed directly. Times `crowdproxy translate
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
  function curve(name, node, from,    span) {
    span = kind == "ik" ? 30 : 100
    printf "createNode animCurveTL -n \"%s\";\n\tsetAttr \".tan\" 2;\n\tsetAttr \".wgt\" no;\n", name
    printf "\tsetAttr -s 2 \".ktv[0:1]\"  1 %d 100 %d;\n", from, from + span
    printf "connectAttr \"%s.o\" \"%s.tx\";\n", name, node
  }
  BEGIN {
    for (i = 0; i < proxies; ++i) {
      x = (i % 40) * 50; z = int(i / 40) * 50
      if (kind == "plain") { curve("crowd" i "_translateX", "crowd" i, x); continue }
      if (kind == "ik") {
        if (i == 0) printf "createNode ikRPsolver -n \"ikRPsolver\";\n"
        l = "leg" i
        printf "createNode joint -n \"%s_a\";\n\tsetAttr \".t\" -type \"double3\" %d 0 %d ;\n", l, x, z
        printf "createNode joint -n \"%s_b\" -p \"%s_a\";\n\tsetAttr \".t\" -type \"double3\" 50 0 0 ;\n", l, l
        printf "\tsetAttr \".r\" -type \"double3\" 0 0 20 ;\n"
        printf "createNode joint -n \"%s_c\" -p \"%s_b\";\n\tsetAttr \".t\" -type \"double3\" 50 0 0 ;\n", l, l
        printf "createNode ikEffector -n \"%s_fx\" -p \"%s_b\";\n", l, l
        printf "connectAttr \"%s_c.t\" \"%s_fx.t\";\n", l, l
        printf "createNode ikHandle -n \"%s_h\";\n\tsetAttr \".t\" -type \"double3\" %d 0 %d ;\n", l, x + 80, z
        printf "\tsetAttr \".pv\" -type \"double3\" 0 1 %d ;\n", i % 3 - 1
        curve(l "_h_translateX", l "_h", x + 60)
        printf "connectAttr \"%s_a.msg\" \"%s_h.hsj\";\n", l, l
        printf "connectAttr \"%s_fx.hp\" \"%s_h.hee\";\n", l, l
        printf "connectAttr \"ikRPsolver.msg\" \"%s_h.hsv\";\n", l
        printf "parent -r \"crowd%d\" \"%s_c\";\n", i, l
        continue
      }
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
for kind in plain constrained ik; do
  { cat "$base"; rig "$kind"; } >"$work/$kind.ma"
done

multi=0
"$tool" translate --help 2>&1 | grep -q -- '--frames' && multi=1
declare -A one many
for kind in plain constrained ik; do
  one[$kind]=$(best "$tool" "$work/$kind.ma" --time 1)
  if [ "$multi" = 1 ]; then
    many[$kind]=$(best "$tool" "$work/$kind.ma" --frames "1:$frames")
  fi
done
printf 'proxies %d, %s\n' "$proxies" "$([ "$multi" = 1 ] && echo "frames 1:$frames" || echo "one frame per run")"
for kind in plain constrained ik; do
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
  awk -v kp="${many[ik]}" -v k1="${one[ik]}" -v pp="${many[plain]}" \
    -v p1="${one[plain]}" 'BEGIN { printf "ik / plain per frame: %.2fx (target <= 2x)\n", (kp - k1) / (pp - p1) }'
else
  awk -v c="${one[constrained]}" -v p="${one[plain]}" 'BEGIN { printf "constrained / plain: %.2fx\n", c / p }'
  awk -v c="${one[ik]}" -v p="${one[plain]}" 'BEGIN { printf "ik / plain: %.2fx\n", c / p }'
fi
