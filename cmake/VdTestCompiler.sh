#!/usr/bin/env bash
# Compiler launcher of the test code where the build's C++ compiler is gcc:
# the test code goes to clang instead.
#
#   VdTestCompiler.sh GCC CLANG [LAUNCHER ...] GCC ARGS...
#
# The first argument after the launchers that names GCC is replaced by CLANG;
# the launchers (the compiler cache, the precompiled headers' launcher) run as
# before. Why: at -O0 gcc spends two thirds of a test batch generating code
# for the GoogleTest, GoogleMock and toolkit templates it instantiates, and
# clang compiles the same batch in less than half the time and memory (the
# map engine's first test batch: 29.8 s and 1.9 GB against 14.0 s and 0.8 GB).
# The libraries and programs stay gcc's: only gcc turns a processor fault
# into an exception at the faulting instruction (see
# libs/win/WIN_StructuredException.h). Both compilers follow the same C++
# ABI and standard library, as the sanitizer pass (clang throughout) already
# links against the same headers.
#
# gcc's own options are left out, and clang's counterparts of what the build
# gives a clang compile are added: the toolkit's hidden overloads (see the
# top CMakeLists.txt) and, for a precompiled header, no time stamps in it
# (see cmake/VdPch.cmake).
set -euo pipefail
from=$1 to=$2
shift 2
args=() swapped=0 header=0 included=0
for arg in "$@"; do
  if [ "$swapped" = 0 ]; then
    if [ "$arg" = "$from" ]; then
      args+=("$to")
      swapped=1
    else
      args+=("$arg")
    fi
    continue
  fi
  # A header being made names its own text with -include: clang's driver
  # would take the header made last time beside it as its input, so the
  # name goes to the compiler itself, as CMake does for clang.
  if [ "$included" = 1 ]; then
    args+=(-Xclang "$arg")
    included=0
    continue
  fi
  case "$arg" in
    -Wno-subobject-linkage) continue ;;
    c++-header) header=1 ;;
    -include)
      if [ "$header" = 1 ]; then
        args+=(-Xclang -include)
        included=1
        continue
      fi
      ;;
  esac
  args+=("$arg")
done
[ "$swapped" = 1 ] || { echo "VdTestCompiler.sh: no $from in the command" >&2; exit 2; }
args+=(-Wno-overloaded-virtual)
[ "$header" = 1 ] && args+=(-Xclang -fno-pch-timestamp)
exec "${args[@]}"
