#!/usr/bin/env bash
# Times GPX File Open as a whole process against gpsbabel only reading the
# same file, in turns, each held to the same cores with taskset: on one core
# and on three by default. The file is the benchmark's own (or the one
# given). Prints each run, the medians, our time over the peer's, and the
# load before and after each set. --program names another build's
# bench_gpx_open, timed in the same turns (a build before a change, say).
#
# usage: bench/gpx/time-file-open.sh [--runs N] [--cores "1 3"] [--program PATH]... [file.gpx]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/build-config.sh
runs=5
cores="1 3"
programs=()
file=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --program) programs+=("$2"); shift 2 ;;
    --help) sed -n 2,9p "$0"; exit 0 ;;
    *) file=$1; shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || programs=("$VD_NORMAL_DIR/bench/gpx/bench_gpx_open")
for tool in gpsbabel taskset bc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -z "$file" ]; then
  file=$scratch/bench.gpx
  bench/gpx/make-bench-gpx.sh "$file"
fi

# The first N cores this process may use, as a taskset list.
first_cores() {
  local n=$1
  python3 -c "import os,sys; c=sorted(os.sched_getaffinity(0)); sys.exit('only %d cores' % len(c)) if len(c) < $n else print(','.join(map(str, c[:$n])))"
}

# Seconds one run of the command takes.
time_run() {
  local begin end
  begin=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $begin" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The file in the page cache before anything is timed.
cat "$file" >/dev/null
for n in $cores; do
  list=$(first_cores "$n")
  echo "== $n core(s) (taskset -c $list), load $(cut -d' ' -f1-3 /proc/loadavg)"
  : >"$scratch/peer"
  for i in "${!programs[@]}"; do : >"$scratch/ours$i"; done
  for run in $(seq "$runs"); do
    line="run $run:"
    for i in "${!programs[@]}"; do
      t=$(time_run taskset -c "$list" "${programs[$i]}" "$file")
      echo "$t" >>"$scratch/ours$i"
      line="$line ${programs[$i]} $t s,"
    done
    t=$(time_run taskset -c "$list" gpsbabel -t -w -r -i gpx -f "$file" -x nuketypes,waypoints,tracks,routes \
      -o gpx -F "$scratch/empty.gpx")
    echo "$t" >>"$scratch/peer"
    echo "$line gpsbabel $t s"
  done
  peer=$(median <"$scratch/peer")
  for i in "${!programs[@]}"; do
    ours=$(median <"$scratch/ours$i")
    printf 'median %s: %.3f s, gpsbabel %.3f s, ratio %.2f\n' "${programs[$i]}" "$ours" "$peer" \
      "$(echo "$ours / $peer" | bc -l)"
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
done
