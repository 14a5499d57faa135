#!/usr/bin/env bash
# Writes the benchmark's GPX file to FILE, made by the same code as the
# benchmark's own (GpxBenchFile.h); run from the source tree's root.
#
# usage: bench/gpx/make-bench-gpx.sh FILE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FILE" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include "GpxBenchFile.h"\nint main(int, char** argv) { return gpxbench::WriteBenchGpx(argv[1]) ? 0 : 1; }\n' \
  >"$work/make.cpp"
g++ -std=c++20 -O2 -I"$(dirname "$0")" "$work/make.cpp" -o "$work/make"
"$work/make" "$1"
