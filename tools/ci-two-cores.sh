#!/usr/bin/env bash
# Runs the CI command on a fresh clone of a commit (default HEAD), pinned to
# two cores and with ccache off, the way CI sees it, and prints the figures of
# each phase and of the whole run.
#   tools/ci-two-cores.sh [commit] [log file]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
log=${2:-$(mktemp --suffix=.log)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q --no-local "$top" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$top" rev-parse "$rev")"
echo "commit $(git -C "$work/src" rev-parse --short HEAD), log in $log"
TIMEFORMAT='== total %R s wall, %U s user, %S s sys'
set +e
{ time (cd "$work/src" && CCACHE_DISABLE=1 VD_JOBS=2 taskset -c 0,1 .ci/run) >"$log" 2>&1; } 2>>"$log"
rc=$?
set -e
grep -E '^== ' "$log"
grep -E 'tests passed|tests failed' "$log" || true
echo "exit status $rc"
exit $rc
