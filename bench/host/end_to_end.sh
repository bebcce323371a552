#!/usr/bin/env bash
# End to end: `crowdproxy translate --json` of a generated scene of N proxy nodes (default 1000),
# wall time and peak resident memory from /usr/bin/time -v, best and median of several runs.
# --summary times the summary (no --json) instead; with --keep DIR a scene already there is reused.
#   bench/host/end_to_end.sh [--build DIR] [--proxies N] [--runs R] [--keep DIR] [--summary]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
proxies=1000
runs=5
keep=""
mode=--json
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --proxies) proxies=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --summary) mode=""; shift ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
tool=$build/bin/crowdproxy
[ -x "$tool" ] || { echo "$tool missing: build first (bash scripts/build.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || bash "$root/scripts/install-deps.sh" time

work=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/crowdproxy-bench.XXXXXX")}
mkdir -p "$work/characters"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

# One character file of 50 shading groups, shared by every proxy.
groups=50
{
  printf '{"character": "crowd", "shadingGroups": ['
  for ((g = 0; g < groups; ++g)); do
    printf '%s"mat%d"' "$([ $g -gt 0 ] && echo ', ')" "$g"
  done
  printf ']}\n'
} >"$work/characters/crowd.json"

# Every proxy has all 39 attributes, frustum culling and level of detail on, and a mesh with a
# shading engine of its own.
scene=$work/crowd_$proxies.ma
[ -s "$scene" ] || awk -v proxies="$proxies" -v groups="$groups" '
function attr(sn, ln, kind) {
  if (kind == "string") printf "\taddAttr -ci true -sn \"%s\" -ln \"%s\" -dt \"string\";\n", sn, ln
  else if (kind == "bool") printf "\taddAttr -ci true -sn \"%s\" -ln \"%s\" -min 0 -max 1 -at \"bool\";\n", sn, ln
  else printf "\taddAttr -ci true -sn \"%s\" -ln \"%s\" -at \"%s\";\n", sn, ln, kind
}
BEGIN {
  n = split("fra frame float|cfl crowdFields string|cnm cacheName string|cfd cacheFileDir string|" \
            "chf characterFiles string|ien instancingEnabled bool|mbl motionBlur bool|" \
            "mbst motionBlurStart float|mbws motionBlurWindowSize float|mbsa motionBlurSamples long|" \
            "efc enableFrustumCulling bool|frm frustumMargin float|cmr cameraMargin float|" \
            "elod enableLOD bool|oidb objectIDBase long|oidm objectIDMode long|" \
            "rep renderEntityPercent float|gtg geometryTag long|dmp dirmap string|" \
            "sns shadingNamespaces string|lgl logLevel long|ela enableLayout bool|" \
            "lyf layoutFile string|trf terrainFile string|prv primaryVisibility bool|" \
            "csh castsShadows bool|rsh receiveShadows bool|vrl visibleInReflections bool|" \
            "vrr visibleInRefractions bool|rset rsEnableTesselation bool|rssr rsSubdivisionRule short|" \
            "rssa rsScreenSpaceAdaptive bool|rsss rsSmoothSubdiv bool|rsmel rsMinEdgeLength float|" \
            "rsmx rsMaxSubdivisions long|rsoff rsOutOfFrustumFactor float|rsem rsEnableMatte bool|" \
            "rsmb rsMatteShowBackground bool|rsma rsMatteAlpha float", attrs, "|")
  print "//Maya ASCII 2024 scene"
  print "requires maya \"2024\";"
  print "currentUnit -l centimeter -a degree -t film;"
  print "createNode transform -s -n \"persp\";"
  print "\tsetAttr \".t\" -type \"double3\" 500 300 1500 ;"
  print "createNode camera -s -n \"perspShape\" -p \"persp\";"
  print "\tsetAttr \".fl\" 35;"
  for (g = 0; g < groups; ++g) {
    printf "createNode lambert -n \"mat%d\";\ncreateNode shadingEngine -n \"mat%dSG\";\n", g, g
  }
  for (i = 0; i < proxies; ++i) {
    printf "createNode transform -n \"crowd%d\";\n", i
    printf "\tsetAttr \".t\" -type \"double3\" %d 0 %d ;\n", (i % 40) * 50, int(i / 40) * 50
    printf "createNode CrowdRenderProxy -n \"crowdShape%d\" -p \"crowd%d\";\n", i, i
    for (k = 1; k <= n; ++k) { split(attrs[k], f, " "); attr(f[1], f[2], f[3]) }
    print "\taddAttr -ci true -sn \"pvm\" -ln \"previewMesh\" -at \"message\";"
    print "\tsetAttr \".fra\" 1;"
    printf "\tsetAttr \".cnm\" -type \"string\" \"crowd_%d\";\n", i
    print "\tsetAttr \".cfd\" -type \"string\" \"caches/crowd\";"
    print "\tsetAttr \".chf\" -type \"string\" \"characters/crowd.json\";"
    print "\tsetAttr \".efc\" yes;"
    print "\tsetAttr \".elod\" yes;"
    print "\tsetAttr \".frm\" 10;"
    print "\tsetAttr \".rep\" 100;"
    print "\tsetAttr \".prv\" yes;"
    printf "createNode mesh -n \"crowdPreviewShape%d\" -p \"crowd%d\";\n", i, i
    printf "createNode shadingEngine -n \"preview%dSG\";\n", i
  }
  for (g = 0; g < groups; ++g) printf "connectAttr \"mat%d.oc\" \"mat%dSG.ss\";\n", g, g
  for (i = 0; i < proxies; ++i) {
    printf "connectAttr \"crowdPreviewShape%d.msg\" \"crowdShape%d.pvm\";\n", i, i
    printf "connectAttr \"crowdPreviewShape%d.iog\" \"preview%dSG.dsm\" -na;\n", i, i
  }
  print "// End of crowd.ma"
}' >"$scene"

echo "scene: $proxies proxies, $(wc -c <"$scene") bytes, character file of $groups shading groups"
# Counted as it streams by: the report of 99,000 proxies is 2 GB.
made=$("$tool" translate --json "$scene" 2>"$work/stderr.txt" |
  tee >(wc -c >"$work/report.size") | grep -c '"postCreate"' || true)
sleep 0.2  # the size counter finishes on its own
echo "report: $(cat "$work/report.size") bytes, $made procedurals"
[ "$made" -eq "$proxies" ] || { echo "expected $proxies procedurals" >&2; exit 1; }

walls=()
rss=()
for ((r = 0; r < runs; ++r)); do
  # shellcheck disable=SC2086
  /usr/bin/time -v -o "$work/time.txt" "$tool" translate $mode "$scene" >/dev/null 2>/dev/null
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
           n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' \
         "$work/time.txt")
  walls+=("$wall")
  rss+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")")
done
sorted_walls=$(printf '%s\n' "${walls[@]}" | sort -g)
best=$(echo "$sorted_walls" | head -1)
median=$(echo "$sorted_walls" | sed -n "$(((runs + 1) / 2))p")
peak=$(printf '%s\n' "${rss[@]}" | sort -n | tail -1)
# The same tool doing nothing: what starting a process and loading the libraries costs.
/usr/bin/time -v "$tool" --version >/dev/null 2>"$work/time.txt"
floor_rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
printf 'crowdproxy translate %s, %d proxies, %d runs\n' "${mode:-(summary)}" "$proxies" "$runs"
printf '  wall time   best %.2f s, median %.2f s (%.2f ms per proxy, median)\n' \
  "$best" "$median" "$(awk -v m="$median" -v n="$proxies" 'BEGIN { print m * 1000 / n }')"
printf '  peak RSS    %d KiB (the tool at rest: %d KiB)\n' "$peak" "$floor_rss"
