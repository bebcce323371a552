#!/usr/bin/env bash
# The HTML report in a real browser: `crowdproxy translate --html` on the bundled example opened
# in headless Chromium must run its script without error and draw a page that is not blank, and
# so must a page of several frames; a scene whose file name and strings carry markup must show
# it as text and run none of it.
# UPDATE_SCREENSHOT=1 also copies the example's screenshot to docs/report.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
started=$SECONDS
step() { echo "--- [html $((SECONDS - started))s] $*"; }

host=$build/bin/crowdproxy
[ -x "$host" ] || { echo "$host missing: build natively first (scripts/build.sh)" >&2; exit 1; }
if ! bash "$root/scripts/install-deps.sh" chromium fonts-dejavu-core python3; then
  echo "SKIPPED: Debian's chromium package cannot be installed here, the page was not rendered"
  exit 0
fi
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is installed but not on PATH, the page was not rendered"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/mvk-html.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Headless, no profile of the user's, no network: the page must stand alone.
chrome() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --no-first-run --user-data-dir="$work/profile" --proxy-server=127.0.0.1:9 \
    --proxy-bypass-list='<-loopback>' "$@" 2>"$work/chromium.err"
}

failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

# check_dom NAME: the page's script marked <html data-report="ok">.
check_dom() {
  local name=$1
  chrome --dump-dom "file://$work/$name.html" >"$work/$name.dom" || {
    cat "$work/chromium.err" >&2
    fail "$name: chromium could not load the page"
    return
  }
  local status
  status=$(grep -o '<html[^>]*data-report="[^"]*"' "$work/$name.dom" | sed 's/.*data-report="//;s/"$//')
  [ "$status" = "ok" ] || fail "$name: the page's script reports \"${status:-nothing}\""
}

step "the bundled example"
# From the repository root, so the page names the scene as a reader of the README sees it.
(cd "$root" && "$host" translate examples/crowdExample.ma --html "$work/example.html") \
  >/dev/null 2>"$work/example.err" ||
  { cat "$work/example.err" >&2; fail "example: crowdproxy translate --html failed"; }
check_dom example
proxies=$(grep -o '<g class="proxy ' "$work/example.dom" | wc -l)
# Three proxies, each in the plan and in the camera view.
[ "$proxies" -eq 6 ] || fail "example: $proxies proxy marks in the views, expected 6"
chrome --window-size=1280,1000 --screenshot="$work/example.png" "file://$work/example.html" \
  >/dev/null || { cat "$work/chromium.err" >&2; fail "example: no screenshot"; }
python3 "$root/tests/host/html/png_check.py" "$work/example.png" || fail "example: the screenshot is blank"
if [ "${UPDATE_SCREENSHOT:-0}" = 1 ] && [ "$failed" -eq 0 ]; then
  cp "$work/example.png" "$root/docs/report.png"
  echo "docs/report.png updated"
fi

step "frames: a slider and the camera path"
"$host" translate "$root/tests/data/animation/animatedCamera.ma" --camera camera1 --frames 1:100:9 \
  --html "$work/frames.html" >/dev/null 2>"$work/frames.err" ||
  { cat "$work/frames.err" >&2; fail "frames: crowdproxy translate --frames --html failed"; }
check_dom frames
grep -q 'id="frame-slider"' "$work/frames.dom" || fail "frames: no frame slider"
# The script shows one frame: every group but the first is hidden once it has run.
shown=$(grep -o '<g class="frame" data-frame="[0-9]*"' "$work/frames.dom" | wc -l)
[ "$shown" -eq 1 ] || fail "frames: $shown frame groups shown in the plan, expected 1"

step "markup in the scene stays text"
payload="<script>document.documentElement.setAttribute('data-report','owned')</script>"
hostile="$work/x${payload//\//_}.ma"
cat >"$hostile" <<EOF
//Maya ASCII 2024 scene
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "crowd$payload";
createNode transform -n "grp";
	setAttr ".t" -type "double3" 10 0 -30 ;
createNode CrowdRenderProxy -n "proxy" -p "grp";
	addAttr -ci true -sn "cnm" -ln "cacheName" -dt "string";
	setAttr ".cnm" -type "string" "$payload";
EOF
"$host" translate "$hostile" --html "$work/hostile.html" >/dev/null 2>"$work/hostile.err" ||
  { cat "$work/hostile.err" >&2; fail "hostile: crowdproxy translate --html failed"; }
check_dom hostile
scripts=$(grep -o '<script' "$work/hostile.dom" | wc -l)
[ "$scripts" -eq 1 ] || fail "hostile: $scripts script elements in the page, expected only its own"
# The serialised DOM escapes text again: the payload is there as characters, not as an element.
shown=$(grep -o "&lt;script&gt;document.documentElement.setAttribute('data-report','owned')" \
  "$work/hostile.dom" | wc -l)
[ "$shown" -ge 3 ] || fail "hostile: the markup appears $shown times as text, expected at least 3"

[ "$failed" -eq 0 ] || exit 1
echo "html: the example's page renders and reports ok, markup from the scene stays text"
