#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: first the
# normal build, then the same suite under AddressSanitizer and UBSan.
# VD_SKIP_SANITIZE=1 runs only the first pass.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-config.sh

# Each phase prints its wall time and the CPU time of everything it ran, so a
# slow CI run shows where the time went.
TIMEFORMAT='%R %U %S'
PHASES=()
phase() {
  local name=$1; shift
  local t
  { t=$( { time "$@" 1>&3 2>&4; } 2>&1 ); } 3>&1 4>&2
  read -r wall user sys <<<"$t"
  local line
  line=$(awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%-20s %8.1f s wall %8.1f s CPU", n, w, u + s }')
  echo "== phase $line"
  PHASES+=("$line")
}
# At the end, also of a failed run: each phase's times, and the slowest test
# entries of every pass (from the JUnit files ctest writes).
summary() {
  local rc=$?
  echo "== summary (exit status $rc)"
  local line
  for line in "${PHASES[@]}"; do echo "   $line"; done
  python3 tools/slowest-tests.py 15 build*/ctest-junit.xml || true
}
trap summary EXIT

# Configure steps talk a lot and say little.
quiet() { "$@" >/dev/null; }

phase install tools/install-deps.sh
# The builds below compile in unity batches: no file-local name may stand in
# two files of one target (see the script). Cheap, so it goes first.
phase names python3 tools/check-unity-names.py
# No include may run up the declared order of libraries and folders
# (libs/layers.txt and the layers.txt of a library); the check's own test
# plants such includes in small trees.
layers() { python3 tools/check-layers.py && python3 tools/tests/check_layers_test.py; }
phase layers layers

JOBS=${VD_JOBS:-$(nproc)}
# Every pass builds in unity batches; line tables (-g1) are all the debug
# information the tests and the sanitizers' reports use.
UNITY=(-DVD_UNITY=ON)
run_suite() {
  local tag=$1 dir=$2 target=$3; shift 3
  phase "$tag-configure" quiet cmake -S . -B "$dir" "${VD_CONFIG_BASE[@]}" "$@"
  phase "$tag-build" cmake --build "$dir" -j "$JOBS" --target "$target"
  # Window tests need a display: run the suite under a private X server.
  local wrap=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
  # Each test program is one entry (or a few shards) and carries its own
  # time limit; a failing one prints its whole output, which names the
  # failed tests.
  rm -f "$dir/ctest-junit.xml"
  phase "$tag-tests" "${wrap[@]}" ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --output-junit ctest-junit.xml
}

# The normal pass builds everything (programs and benchmarks too, so that
# they keep compiling); the sanitizer pass only what its tests run.
run_suite normal "$VD_NORMAL_DIR" all "${VD_NORMAL_FLAGS[@]}"
# Every source must compile on its own too, not only inside its batch: the
# last commit's sources and a slice of the tree, a parse each.
phase alone python3 tools/check-alone.py "$VD_NORMAL_DIR" --jobs "$JOBS"
# The README's first command as a newcomer runs it, on the build above: it
# registers the demo product (here in a private machine store) and starts
# the program, which shows the demo map's first complete view and closes.
smoke() {
  local home
  home=$(mktemp -d)
  local wrap=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
  HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    KORVEX_USER_ROOT=$home/registry KORVEX_MACHINE_ROOT=$home/machine VD_CLOSE_AFTER_FIRST_VIEW=1 \
    timeout 300 "${wrap[@]}" tools/run.sh >"$home/run.log" 2>&1 || { cat "$home/run.log"; rm -rf "$home"; return 1; }
  cat "$home/run.log"
  grep -q 'first complete view of "World Coastlines (Demo)"' "$home/run.log" || { echo "the demo map was not shown"; rm -rf "$home"; return 1; }
  rm -rf "$home"
}
phase run-command smoke
if [ "${VD_SKIP_SANITIZE:-0}" != 1 ]; then
  # Line tables are enough for the sanitizers' reports, and -O1 keeps their
  # stacks readable; both make this pass much cheaper to compile.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite sanitize build-asan vd_tests_all -DVD_SANITIZE=ON -DVD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
fi

# The thread checker over the tests that share objects between threads (the
# fixed tables' first use, the fonts readers copy while the user interface
# thread changes them, the tile engine's workers, the USB link's readers). It
# builds only the three test programs that hold them. The end-to-end assembly, the marine chart drawn
# through the queue and the queue's shutdown on the UI loop stay out: the
# loop hands work over through GLib and kernel events, which the checker
# cannot follow. VD_SKIP_TSAN=1 skips it locally.
TSAN_FILTER='*Thread*:*Concurrent*:*TileQueue*:*TileWorker*:*TileFactory*:*PerThread*:*WaypointFont*:*MapFont*:*TypeNames*:*CategoryTables*:*FeatureTypeFilter*:*FeatureTypeSets*:*FeatureFilterLists*:*SharedResources*:*TileEngineProxies*:-AssemblerEndToEnd.*:TileWorkerThreads.ShutdownOnTheInterfaceLoop*:MarineRecords.TheTileQueueDrawsTheRecordsOfTheMap'
if [ "${VD_SKIP_TSAN:-0}" != 1 ]; then
  phase threads-configure quiet cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${UNITY[@]}" -DVD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG -fsanitize=thread" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG -fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
  phase threads-build cmake --build build-tsan -j "$JOBS" --target test_map test_mpl test_iou
  tsan_runs() {
    local wrap=()
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    local t
    for t in map mpl; do
      TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
        "${wrap[@]}" "build-tsan/libs/$t/test_$t" --gtest_filter="$TSAN_FILTER" --gtest_brief=1 || return 1
    done
    # The USB link's readers share its state with the caller: all its tests.
    TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
      build-tsan/libs/iou/test_iou --gtest_brief=1 || return 1
  }
  phase threads-tests tsan_runs
fi

# Fuzz targets: built with clang and run briefly on their seed corpora (new
# inputs go to a scratch folder, never into the tree).
if [ "${VD_SKIP_FUZZ:-0}" != 1 ]; then
  CC=clang CXX=clang++ phase fuzz-configure quiet cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${UNITY[@]}" \
    -DVD_FUZZ=ON -DVD_TESTS=OFF -DVD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
  phase fuzz-build cmake --build build-fuzz -j "$JOBS" --target vd_fuzz_all
  scratch=$(mktemp -d)
  # Each target runs on one core, as many at once as the build had jobs, and
  # a failed one's log ends the phase. The targets share one budget of core
  # seconds (VD_FUZZ_BUDGET, default 400), at least 5 s each after their seeds,
  # so the phase does not grow with every target added; VD_FUZZ_SECONDS sets
  # each target's time instead.
  fuzz_targets=$(grep -c . build-fuzz/fuzz-targets.txt || true)
  fuzz_seconds=${VD_FUZZ_SECONDS:-$(( ${VD_FUZZ_BUDGET:-400} / (fuzz_targets > 0 ? fuzz_targets : 1) ))}
  [ "$fuzz_seconds" -ge 5 ] || fuzz_seconds=5
  fuzz_one() {
    local target=$1 corpus=$2
    mkdir -p "$scratch/$target"
    local seeds=()
    [ -d "$corpus" ] && seeds=("$corpus")
    echo "fuzzing $target for $fuzz_seconds s"
    "$(find build-fuzz -name "$target" -type f -perm -u+x | head -1)" \
      -max_total_time="$fuzz_seconds" -print_final_stats=0 "$scratch/$target" "${seeds[@]}" \
      >"$scratch/$target.log" 2>&1 || { tail -50 "$scratch/$target.log"; touch "$scratch/$target.failed"; }
  }
  fuzz_runs() {
    while IFS=: read -r target corpus; do
      [ -n "$target" ] || continue
      while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
      fuzz_one "$target" "$corpus" &
    done < build-fuzz/fuzz-targets.txt
    wait
    ! compgen -G "$scratch/*.failed" >/dev/null
  }
  phase fuzz-runs fuzz_runs
  rm -rf "$scratch"
fi
