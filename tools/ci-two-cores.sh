#!/usr/bin/env bash
# Runs the CI command on a fresh clone of a commit (default HEAD), pinned to
# two cores, and prints the figures of each phase and of the whole run.
#   tools/ci-two-cores.sh [--warm] [commit] [log file]
# Cold (the default): the compiler cache is off, as on a CI machine that has
# never built anything.
# --warm: as CI runs right after the developer's own build of the same
# commit on the same machine. The commit is first built and tested in one
# folder (tools/test.sh, not pinned, VD_FILL_JOBS jobs, default 8) with an
# empty private compiler cache, whose phase figures are those of a cold run
# on more cores; then .ci/run is timed on two cores in a fresh clone in
# another folder, with that cache. The fill's log goes beside the log file.
# --both: the cold run and then the warm one, each printing its figures.
# VD_CORES names the two cores (default 0,1), so that two runs can stand side
# by side.
# Each run prints the machine's load when it starts and ends (a shared
# machine's figures mean little without it), each phase's wall and CPU time
# and the whole run's, and keeps each pass's JUnit report beside the log
# (LOG.build.xml, LOG.build-asan.xml), which the entries' measured seconds
# come from (cmake/entry-seconds.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
warm=0
case "${1:-}" in
  --warm) warm=1; shift ;;
  --both)
    shift
    rev=${1:-HEAD}
    base=${2:-$(mktemp --suffix=.log)}
    "$0" "$rev" "${base%.log}.cold.log" || exit $?
    exec "$0" --warm "$rev" "${base%.log}.warm.log"
    ;;
esac
rev=${1:-HEAD}
log=${2:-$(mktemp --suffix=.log)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commit=$(git -C "$top" rev-parse "$rev")
clone() {
  git clone -q --no-local "$top" "$work/$1"
  git -C "$work/$1" checkout -q "$commit"
}
# The run's closing summary (phases, slowest entries) and its test counts.
figures() {
  if grep -q '^== summary' "$1"; then sed -n '/^== summary/,$p' "$1"; else grep -E '^== ' "$1" || true; fi
  grep -E 'tests passed|tests failed' "$1" || true
}
TIMEFORMAT='== total %R s wall, %U s user, %S s sys'
load() { echo "== load at the $1: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"; }
if [ $warm = 1 ]; then
  clone first
  fill_log="${log%.log}.fill.log"
  echo "commit $(git -C "$work/first" rev-parse --short HEAD): filling the cache in $work/first, log in $fill_log"
  export CCACHE_DIR=$work/ccache CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
  start_load=$(load "fill's start"); echo "$start_load"
  set +e
  { time (cd "$work/first" && VD_JOBS=${VD_FILL_JOBS:-8} .ci/run) >"$fill_log" 2>&1; } 2>>"$fill_log"
  rc=$?
  set -e
  echo "$start_load" >>"$fill_log"
  figures "$fill_log"
  echo "fill exit status $rc"
  [ $rc = 0 ] || exit $rc
  ccache -z >/dev/null
fi
clone src
echo "commit $(git -C "$work/src" rev-parse --short HEAD), $([ $warm = 1 ] && echo warm || echo cold), log in $log"
cache=(CCACHE_DISABLE=1)
[ $warm = 1 ] && cache=(CCACHE_DIR="$CCACHE_DIR" CCACHE_MAXSIZE="$CCACHE_MAXSIZE")
start_load=$(load start); echo "$start_load"
set +e
{ time (cd "$work/src" && env "${cache[@]}" VD_JOBS=2 taskset -c "${VD_CORES:-0,1}" .ci/run) >"$log" 2>&1; } 2>>"$log"
rc=$?
set -e
{ echo "$start_load"; load end; } >>"$log"
for pass in build build-asan; do
  [ -s "$work/src/$pass/ctest-junit.xml" ] && cp "$work/src/$pass/ctest-junit.xml" "${log%.log}.$pass.xml"
done
figures "$log"
[ $warm = 1 ] && ccache -s | grep -E 'Hits|Misses' || true
echo "exit status $rc"
exit $rc
