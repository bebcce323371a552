# What the frame benchmarks share, sourced after they set their defaults (build, proxies, frames,
# runs, keep; baseline only where --baseline is taken).

# The options of a frame benchmark; HELP is the range of its header lines that --help prints.
frames_options() {
  local help=$1
  shift
  while [ $# -gt 0 ]; do
    case "$1" in
      --build) build=$2; shift 2 ;;
      --baseline)
        [ -n "${baseline+set}" ] || { echo "unknown argument $1" >&2; exit 2; }
        baseline=$2; shift 2 ;;
      --proxies) proxies=$2; shift 2 ;;
      --frames) frames=$2; shift 2 ;;
      --runs) runs=$2; shift 2 ;;
      --keep) keep=$2; shift 2 ;;
      -h|--help) sed -n "$help" "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
      *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
  done
}

# The tool, a work folder (removed at exit unless --keep named it) and in it the static crowd of
# the end-to-end benchmark: every proxy with all its attributes, meshes, materials.
frames_crowd() {
  local name=$1
  tool=$build/bin/crowdproxy
  [ -x "$tool" ] || { echo "$tool missing: build first (bash scripts/build.sh)" >&2; exit 1; }
  work=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/crowdproxy-$name.XXXXXX")}
  mkdir -p "$work"
  [ -n "$keep" ] || trap 'rm -rf "$work"' EXIT
  bash "$root/bench/host/end_to_end.sh" --build "$build" --proxies "$proxies" --runs 1 \
    --keep "$work" >/dev/null
}

# Best wall time of R runs of `PROGRAM translate ARGS... --json`, in milliseconds.
best() {
  local program=$1
  shift
  local bestms="" t0 t1 ms
  for ((r = 0; r < runs; ++r)); do
    t0=$(date +%s%N)
    "$program" translate "$@" --json >/dev/null 2>&1
    t1=$(date +%s%N)
    ms=$(((t1 - t0) / 1000000))
    if [ -z "$bestms" ] || [ "$ms" -lt "$bestms" ]; then bestms=$ms; fi
  done
  echo "$bestms"
}
