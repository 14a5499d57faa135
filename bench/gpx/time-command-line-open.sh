#!/usr/bin/env bash
# Times File Open from the command line, as a user opens a file: the built
# program started with the benchmark's GPX file (or the one given) on a
# private X server, in a private home and machine store with the demo
# product, until its map has shown the first complete view of the opened
# document (and, beside it, until the process has ended). The same start
# without a file is timed beside it, so the difference is what the file
# costs. With --screenshot FILE the program is left running a while instead
# and the screen is written to FILE.
# VD_KEEP_LOG=FILE appends each start's output, between its begin and end
# times, to FILE.
#
# usage: bench/gpx/time-command-line-open.sh [--display :N] [--program PATH] [--runs N]
#                                            [--screenshot FILE] [file.gpx]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/build-config.sh
build=$VD_NORMAL_DIR
display=:82
program=$build/pcapps/vardentis/vardentis
runs=3
screenshot=
file=
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --screenshot) screenshot=$2; shift 2 ;;
    --help) sed -n 2,13p "$0"; exit 0 ;;
    *) file=$1; shift ;;
  esac
done
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d)
server=
started=
finish() {
  if [ -n "$started" ]; then kill "$started" 2>/dev/null || true; wait "$started" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap finish EXIT

if [ -z "$file" ]; then
  file=$scratch/bench.gpx
  bench/gpx/make-bench-gpx.sh "$file"
fi

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data
export KORVEX_USER_ROOT=$scratch/registry KORVEX_MACHINE_ROOT=$scratch/machine GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$HOME"
"$build/tools/products/vardentis-products" add "$build/demo" >/dev/null

if [ -n "$screenshot" ]; then
  "$program" "$file" >"$scratch/program.log" 2>&1 &
  started=$!
  timeout 120 xdotool search --sync --onlyvisible --name 'Vardentis' >/dev/null
  sleep "${VD_SCREENSHOT_WAIT:-10}"
  import -window root "$screenshot"
  echo "wrote $screenshot"
  exit 0
fi

# Seconds from the start to the first complete view (the moment the program
# says so on its output), then to the process's end: its closing frees the
# document, which is no part of the open.
time_start() {
  local begin seen end status
  begin=$(date +%s.%N)
  rm -f "$scratch/seen"
  set +e
  VD_CLOSE_AFTER_FIRST_VIEW=1 timeout 180 "$program" "$@" 2>&1 | while IFS= read -r line; do
    case "$line" in *'showed the first complete view'*) date +%s.%N >"$scratch/seen" ;; esac
    printf '%s\n' "$line"
  done >"$scratch/program.log"
  status=${PIPESTATUS[0]}
  set -e
  end=$(date +%s.%N)
  if [ "$status" -ne 0 ] || [ ! -s "$scratch/seen" ]; then
    cat "$scratch/program.log" >&2; echo "the program did not show its first view" >&2; exit 1
  fi
  seen=$(cat "$scratch/seen")
  [ -n "${VD_KEEP_LOG:-}" ] && { echo "begin $begin"; cat "$scratch/program.log"; echo "seen $seen"; echo "end $end"; } >>"$VD_KEEP_LOG"
  echo "$(echo "$seen - $begin" | bc) $(echo "$end - $begin" | bc)"
}

# The first start makes the private store's settings; it is not counted.
time_start >/dev/null
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  read -r empty emptyEnd <<<"$(time_start)"
  read -r with withEnd <<<"$(time_start "$file")"
  printf 'run %d: without a file %.2f s, with %s %.2f s, the file %.2f s (to the process end: %.2f s, %.2f s)\n' \
    "$run" "$empty" "$(basename "$file")" "$with" "$(echo "$with - $empty" | bc)" "$emptyEnd" "$withEnd"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
