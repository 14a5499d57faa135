#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: first the
# normal build, then the same suite under AddressSanitizer and UBSan with the
# fuzz targets, then the threaded tests under ThreadSanitizer.
# VD_SKIP_SANITIZE=1 skips the second pass. VD_PLANTED=1 runs only the
# sanitizer and thread passes, over the planted faults of testing/planted in
# folders of their own, and must fail (tools/tests/ci_passes_test.py); with
# VD_PLANTED_FUZZ=1 its sanitizer pass runs the planted fuzz target instead
# of the planted tests.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ]; then
  echo "usage: tools/test.sh   (builds everything and runs every test; docs/ARCHITECTURE.md lists its VD_* variables)"
  exit 0
fi
source tools/build-config.sh

# Each phase prints its wall time and the CPU time of everything it ran, so a
# slow CI run shows where the time went.
TIMEFORMAT='%R %U %S'
# In a file: a build in the background (below) records its phases too.
PHASE_FILE=$(mktemp)
phase() {
  local name=${PHASE_MARK:-}$1; shift
  local t
  { t=$( { time "$@" 1>&3 2>&4; } 2>&1 ); } 3>&1 4>&2
  read -r wall user sys <<<"$t"
  local line
  line=$(awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%-20s %8.1f s wall %8.1f s CPU", n, w, u + s }')
  echo "== phase $line"
  echo "$line" >>"$PHASE_FILE"
}
# At the end, also of a failed run: each phase's times, and the slowest test
# entries of every pass (from the JUnit files ctest writes).
summary() {
  local rc=$?
  # What still runs in the background has nothing left to serve.
  local pid
  for pid in "${BG_PIDS[@]:-}"; do [ -n "$pid" ] && kill -- -"$pid" 2>/dev/null; done
  [ -n "${BG_MARKS:-}" ] && rm -rf "$BG_MARKS"
  echo "== summary (exit status $rc; a phase marked * ran beside the tests before it)"
  local line
  while read -r line; do echo "   $line"; done <"$PHASE_FILE"
  rm -f "$PHASE_FILE"
  python3 tools/slowest-tests.py 15 build*/ctest-junit.xml || true
  while read -r line; do echo "== flaky (failed, then passed alone): $line"; done <"$FLAKY_LOG"
  rm -f "$FLAKY_LOG" "$ENTRY_TIMES"
}
# The entries that failed and then passed, by pass (phases run in subshells).
FLAKY_LOG=$(mktemp)
# The entries' times of the last pass (CTest's own record; see test_suite).
ENTRY_TIMES=$(mktemp)
trap summary EXIT

# Configure steps talk a lot and say little.
quiet() { "$@" >/dev/null; }

phase install tools/install-deps.sh
# The builds below compile in unity batches: no file-local name may stand in
# two files of one target (see the script). Cheap, so it goes first.
phase names python3 tools/check-unity-names.py
# The window tests' private X server starts whatever the caller's TMPDIR.
phase xvfb python3 tools/tests/xvfb_run_test.py
# No include may run up the declared order of libraries and folders
# (libs/layers.txt and the layers.txt of a library); the check's own test
# plants such includes in small trees.
layers() { python3 tools/check-layers.py && python3 tools/tests/check_layers_test.py; }
phase layers layers
# A report, never a gate: the long functions in the files the last commit
# changed, for its author to weigh.
long_functions() { python3 tools/long-functions.py || echo "(the long-function report failed)"; }
phase long-functions long_functions

JOBS=${VD_JOBS:-$(nproc)}
# Most test entries wait (on timers, the X server, a simulated device) more
# than they compute: the normal suite's entries run for some 1,000 s in all
# but use about 400 s of CPU. Three times as many entries as build jobs keep
# the cores busy: on two cores the normal suite took 636 s with two at a
# time, 324 s with four and 190 s with six (eight: 179 s), and the sanitizer
# suite 509 s with four and 468 s with six, its CPU time being 457 s a core.
# The sanitizer pass runs four a job: its window entries wait on the X
# server as the normal ones do, but each holds its slot for some 250 to
# 300 s, and in a warm run on two cores its six slots stayed full while the
# two cores were busy only some 84 % of the phase (670 s, 1,130 s of CPU);
# eight at a time took 636 s. The free memory caps them: a normal entry holds up to ENTRY_MIB, a
# sanitizer entry up to 2 GiB, and the fuzz runs beside the tests (one a
# build job) up to FUZZ_MIB each (the largest target some 490 MiB). Never
# fewer than the build's jobs.
mem_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
FUZZ_MIB=512
test_jobs() {
  local n=$(($2 * JOBS)) cap=$(( (mem_kib - JOBS * FUZZ_MIB * 1024) / ($1 * 1024) ))
  [ "$n" -le "$cap" ] || n=$cap
  [ "$n" -ge "$JOBS" ] || n=$JOBS
  echo "$n"
}
ENTRY_MIB=512
TEST_JOBS=${VD_TEST_JOBS:-$(test_jobs $ENTRY_MIB 3)}
SAN_TEST_JOBS=${VD_TEST_JOBS:-$(test_jobs 2048 4)}
# Every pass builds in unity batches; line tables (-g1) are all the debug
# information the tests and the sanitizers' reports use.
UNITY=(-DVD_UNITY=ON)
PLANTED=${VD_PLANTED:-0}
SAN_DIR=build-asan SAN_TARGET=vd_tests_all TSAN_DIR=build-tsan
[ "$PLANTED" = 1 ] && SAN_DIR=build-planted-asan SAN_TARGET=vd_planted_all TSAN_DIR=build-planted-tsan
SUITE_SELECT=()
[ "$PLANTED" = 1 ] && SUITE_SELECT=(-L planted)
PLANTED_FLAGS=(-DVD_PLANTED=$([ "$PLANTED" = 1 ] && echo ON || echo OFF))
# The soak entries (label soak) repeat one long test in parts: each pass runs
# one of them, picked by the commit and the pass, and leaves the others out,
# so that over commits every part runs in every pass. VD_SOAK=all runs them
# all, as `ctest -L soak` does.
SOAK_SEED=$(( 16#$(git rev-parse --short=7 HEAD 2>/dev/null || echo 0) ))
soak_skip() {
  local dir=$1 pass=$2
  [ "${VD_SOAK:-}" = all ] && return 0
  local names
  mapfile -t names < <(ctest --test-dir "$dir" -N -L soak | sed -n 's/^ *Test *#[0-9]*: *//p' | sort)
  [ ${#names[@]} -gt 0 ] || return 0
  local keep=$(( (SOAK_SEED + pass) % ${#names[@]} )) i others=()
  for i in "${!names[@]}"; do
    [ "$i" = "$keep" ] || others+=("$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"${names[$i]}")")
  done
  echo "soak entry of this pass: ${names[$keep]} (the others: ctest -L soak)" >&2
  [ ${#others[@]} -gt 0 ] && (IFS='|'; echo "-E ^(${others[*]})\$")
  return 0
}
SOAK_PASS=0
# VD_DROP_BUILDS=1 (CI's setting) empties each pass's build folder once the
# pass is over, keeping its test report for the summary: the folders of all
# passes together need more disk than a CI machine may have.
drop_build() {
  [ "${VD_DROP_BUILDS:-0}" = 1 ] || return 0
  echo "emptying $1 ($(du -sh "$1" | cut -f1))"
  find "$1" -mindepth 1 -maxdepth 1 ! -name ctest-junit.xml -exec rm -rf {} +
}
build_suite() {
  local tag=$1 dir=$2 target=$3; shift 3
  phase "$tag-configure" quiet cmake -S . -B "$dir" "${VD_CONFIG_BASE[@]}" "$@"
  local targets
  read -ra targets <<<"$target"
  phase "$tag-build" cmake --build "$dir" -j "$JOBS" --target "${targets[@]}"
}
test_suite() {
  local tag=$1 dir=$2
  # Window tests need a display: run the suite under a private X server.
  # On a server of its own wherever there is one to start, as the window
  # tests run: the caller's display (a desktop, or one gone) is not the
  # run's, and GTK would take a Wayland display before the X one. Its auth
  # file stays out of a TMPDIR with a space (tools/xvfb-run.sh).
  local wrap=()
  if command -v xvfb-run >/dev/null; then
    wrap=(env -u WAYLAND_DISPLAY GDK_BACKEND=x11 tools/xvfb-run.sh -a -s "-screen 0 1280x1024x24")
  fi
  # Each test program is one entry (or a few shards) and carries its own
  # time limit; a failing one prints its whole output, which names the
  # failed tests.
  rm -f "$dir/ctest-junit.xml"
  local skip
  read -ra skip <<<"$(soak_skip "$dir" "$SOAK_PASS")"
  SOAK_PASS=$((SOAK_PASS + 1))
  # The sanitizer pass too runs more entries than jobs: on two cores its
  # entries used 999 s of CPU in 836 s with two at a time, since the window
  # entries wait on the X server and on timers as they do normally.
  local jobs=$TEST_JOBS
  [ "$tag" = sanitize ] && jobs=$SAN_TEST_JOBS
  # CTest starts the entries that take longest first, by their measured
  # seconds in this pass (cmake/entry-seconds.txt); an entry that table does
  # not list goes by the times CTest keeps in the folder, which a fresh
  # folder lacks and the pass before knows better: the sanitizer suite on two
  # cores took 509 s in the order the entries are defined and 468 s by the
  # normal suite's times.
  local times=$dir/Testing/Temporary/CTestCostData.txt
  if [ ! -s "$times" ] && [ -s "$ENTRY_TIMES" ]; then mkdir -p "${times%/*}" && cp "$ENTRY_TIMES" "$times"; fi
  phase "$tag-tests" run_entries "$dir" "${wrap[@]}" ctest --test-dir "$dir" -j "$jobs" --output-on-failure --output-junit ctest-junit.xml "${skip[@]}" "${SUITE_SELECT[@]}"
  if [ -s "$times" ]; then cp "$times" "$ENTRY_TIMES"; fi
}
# The next pass's build runs beside this pass's tests, at a lower priority:
# the test entries mostly wait (the normal suite used some 440 s of CPU in
# 180 s on eight cores), and the cores they leave idle compile the next pass.
# Its output follows once it is done; a failed build fails the run there.
# Several may run at once (a pass's build and the fuzz runs of the pass
# before), each by name.
declare -A BG_PIDS=() BG_LOGS=() BG_SHOWN=()
BG_MARKS=$(mktemp -d)
bg_start() {
  local name=$1; shift
  BG_LOGS[$name]=$(mktemp)
  BG_SHOWN[$name]=0
  echo "== $name starts in the background"
  # A process group of its own, so that the end of a failed run ends it.
  set -m
  ( renice -n 10 -p "$BASHPID" >/dev/null; PHASE_MARK='*'; BG_SELF=$name; "$@" ) >"${BG_LOGS[$name]}" 2>&1 </dev/null &
  BG_PIDS[$name]=$!
  set +m
}
# Called inside a background run: what the run waits for is done, with
# status $1; the rest goes on in the background at the lowest priority.
bg_ready() {
  echo "$1" >"$BG_MARKS/$BG_SELF.tmp" && mv "$BG_MARKS/$BG_SELF.tmp" "$BG_MARKS/$BG_SELF"
  renice -n 19 -p "$BASHPID" >/dev/null
}
# The time the run waited for a background run, which no phase of its own
# shows.
bg_waited() {
  local line
  line=$(awk -v n="$1" -v w="$2" 'BEGIN { printf "%-20s %8.1f s wall", n, w }')
  echo "== phase $line"
  echo "$line" >>"$PHASE_FILE"
}
# The run now only waits for it, so it takes the run's own priority back: at
# the lower one it yields to every other process on the run's cores, and on
# a machine with other work the wait for it grew with their load (on two
# cores beside a load of 23 to 34, 1,289 s for the sanitizer build after the
# normal tests). Raising a priority needs the right to (root, or a nice
# limit that allows it); without it the run keeps its own.
bg_hurry() { renice -n "$2" -g "${BG_PIDS[$1]}" >/dev/null 2>&1 || true; }
# Prints what the background run of $1 wrote since it was last shown.
bg_show() {
  local log=${BG_LOGS[$1]} shown=${BG_SHOWN[$1]}
  tail -c +"$((shown + 1))" "$log"
  BG_SHOWN[$1]=$(stat -c %s "$log")
}
# Waits for the background run of $1, or runs it here if none runs.
bg_join() {
  local name=$1; shift
  if [ -z "${BG_PIDS[$name]:-}" ]; then
    "$@"
    return
  fi
  local rc=0 since=$SECONDS
  bg_hurry "$name" "$(nice)"
  wait "${BG_PIDS[$name]}" || rc=$?
  unset "BG_PIDS[$name]"
  bg_waited "${BG_LABEL:-$name}-wait" "$((SECONDS - since))"
  echo "== $name, run in the background:"
  bg_show "$name"
  rm -f "${BG_LOGS[$name]}" "$BG_MARKS/$name"
  [ "$rc" = 0 ] || { echo "== $name failed in the background (exit status $rc)"; exit "$rc"; }
}
# Waits until the background run of $1 is ready (bg_ready) or ended, as
# bg_join does; a run that goes on is left in the background, at the lowest
# priority. Without one, runs the rest here.
bg_join_ready() {
  local name=$1; shift
  [ -n "${BG_PIDS[$name]:-}" ] || { "$@"; return; }
  local since=$SECONDS pid=${BG_PIDS[$name]} rc
  [ -s "$BG_MARKS/$name" ] || bg_hurry "$name" "$(nice)"
  while [ ! -s "$BG_MARKS/$name" ] && kill -0 "$pid" 2>/dev/null; do sleep 1; done
  if [ ! -s "$BG_MARKS/$name" ]; then
    bg_join "$name"
    return
  fi
  bg_hurry "$name" 19
  rc=$(cat "$BG_MARKS/$name")
  bg_waited "$name-wait" "$((SECONDS - since))"
  echo "== $name, run in the background:"
  bg_show "$name"
  [ "$rc" = 0 ] || { bg_join "$name"; echo "== $name failed in the background (exit status $rc)"; exit "$rc"; }
}

# A failed entry runs once more, alone with the others that failed. One that
# then passes is named as flaky at the end (its first failure stays in the
# pass's report, which the summary quotes); one that fails again fails the
# pass. A planted fault fails both times.
run_entries() {
  local dir=$1; shift
  local wrap=()
  while [ "$1" != ctest ]; do wrap+=("$1"); shift; done
  "${wrap[@]}" "$@" && return 0
  [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] || return 1
  local failed names
  failed=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log" | paste -sd' ')
  # By name: ctest's numbers of the first run (with its soak and label
  # selection) are not those of a run without it, so --rerun-failed ran
  # another entry (mpl.1 for a failed mpl.4, and called it flaky).
  names=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log" | sed 's/[][\\.*^$+?(){}|]/\\&/g' | paste -sd'|')
  echo "== running the failed entries once more: $failed"
  "${wrap[@]}" ctest --test-dir "$dir" -R "^(${names})\$" --no-tests=error -j "$JOBS" --output-on-failure --output-junit ctest-junit-again.xml || return 1
  echo "$dir: $failed" >>"$FLAKY_LOG"
  echo "== flaky (failed, then passed): $failed"
}

# The thread checker over the tests that share objects between threads (the
# fixed tables' first use, the fonts readers copy while the user interface
# thread changes them, the tile engine's workers, the USB link's readers, the
# receiver's lock over its links, GPX import's readers beside its parser, the
# parts of a picture drawn apart). It builds only the test programs that hold
# them. The end-to-end assembly, the marine chart drawn through the queue
# and the queue's shutdown on the UI loop stay out: the loop hands work over
# through GLib and kernel events, which the checker cannot follow. VD_SKIP_TSAN=1 skips it locally.
TSAN_FILTER='*Thread*:*Concurrent*:*TileQueue*:*TileWorker*:*TileFactory*:*PerThread*:*WaypointFont*:*MapFont*:*TypeNames*:*CategoryTables*:*FeatureTypeFilter*:*FeatureTypeSets*:*FeatureFilterLists*:*SharedResources*:*TileEngineProxies*:-AssemblerEndToEnd.*:TileWorkerThreads.ShutdownOnTheInterfaceLoop*:MarineRecords.TheTileQueueDrawsTheRecordsOfTheMap'
# Each run: a program and the filter of its tests the pass runs.
TSAN_RUNS=("libs/map/test_map:$TSAN_FILTER" "libs/mpl/test_mpl:$TSAN_FILTER" "libs/kdx/test_kdx:$TSAN_FILTER"
           # The USB link's readers share its state with the caller: all its tests.
           "libs/iou/test_iou:*"
           # GPX import reads track points and elements on threads of its own
           # beside the parser: all its tests but those that fork, which the
           # checker does not follow in a threaded process.
           "libs/gpxex/test_gpxex:*-ReleaseLater.AChildForkedDuringAReleaseFreesWhatItHandsOver:ReleaseLater.TheProcessEndsWithoutWaitingForAReleaseThatStopsWhenAbandoned"
           # Parts of a picture drawn on threads of their own.
           "libs/gdi/test_gdi:*Apart*")
[ "$PLANTED" = 1 ] && TSAN_RUNS=("testing/planted/test_planted_race:*")
tsan_build() {
  # clang, as for the sanitizer pass: the first four programs compiled in 700 s of
  # CPU against gcc's 890.
  CC=clang CXX=clang++ phase threads-configure quiet cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${UNITY[@]}" -DVD_BENCH=OFF "${PLANTED_FLAGS[@]}" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG -fsanitize=thread" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG -fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
  local tsan_targets=() run
  for run in "${TSAN_RUNS[@]}"; do tsan_targets+=("$(basename "${run%%:*}")"); done
  phase threads-build cmake --build "$TSAN_DIR" -j "$JOBS" --target "${tsan_targets[@]}"
}

# Line tables are enough for the sanitizers' reports, and -O1 keeps their
# stacks readable; both make this pass much cheaper to compile. clang builds
# it: its address and UBSan checks compile in about two thirds of the CPU
# time gcc's take (the pass's objects: 2,130 s against 3,080 s), and its
# UBSan also checks conversions of floating-point values out of their type's
# range.
san_flags="-O1 -g1 -DNDEBUG"
FUZZ=OFF PLANTED_FUZZ=0
if [ "$PLANTED" = 1 ]; then
  [ "${VD_PLANTED_FUZZ:-0}" = 1 ] && FUZZ=ON PLANTED_FUZZ=1
elif [ "${VD_SKIP_FUZZ:-0}" != 1 ]; then
  FUZZ=ON
fi
SAN_TARGETS=$SAN_TARGET
[ "$FUZZ" = ON ] && [ "$PLANTED" != 1 ] && SAN_TARGETS+=" vd_fuzz_all"
san_build() {
  CC=clang CXX=clang++ build_suite sanitize "$SAN_DIR" "$SAN_TARGETS" -DVD_SANITIZE=ON -DVD_FUZZ=$FUZZ -DVD_BENCH=OFF "${PLANTED_FLAGS[@]}" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$san_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$san_flags"
}
# Runs a command with a home, settings and product stores of its own under
# the folder, as the test programs run: nothing of the machine's own.
in_private_home() {
  local home=$1; shift
  HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    KORVEX_USER_ROOT=$home/registry KORVEX_MACHINE_ROOT=$home/machine "$@"
}
# The fuzz targets: each run briefly on its seed corpus (new inputs go to a
# scratch folder, never into the tree). They come from the sanitizer pass's
# folder: its libraries also carry the fuzzer's coverage, so the targets
# need no build of their own (a cold one was some 850 s of CPU).
fuzz_pass() {
  local dir=$1
  local scratch
  scratch=$(mktemp -d)
  # Each target runs on one core, as many at once as the build had jobs, and
  # a failed one's log ends the phase. The targets share one budget of CPU
  # seconds (VD_FUZZ_BUDGET, default 400), at least 5 s each, so the phase
  # does not grow with every target added; VD_FUZZ_SECONDS sets each
  # target's time instead. The budget is CPU time, not time on the clock: a
  # target beside other work, or on a loaded machine, still tries as many
  # inputs as it would alone, and the runs can use the cores the tests
  # leave idle.
  local list=$dir/fuzz-targets.txt
  [ "$PLANTED" = 1 ] && list=$dir/planted-fuzz-targets.txt
  local fuzz_targets fuzz_seconds
  fuzz_targets=$(grep -c . "$list" || true)
  fuzz_seconds=${VD_FUZZ_SECONDS:-$(( ${VD_FUZZ_BUDGET:-400} / (fuzz_targets > 0 ? fuzz_targets : 1) ))}
  [ "$fuzz_seconds" -ge 5 ] || fuzz_seconds=5
  fuzz_one() {
    local target=$1 corpus=$2
    mkdir -p "$scratch/$target"
    local seeds=()
    [ -d "$corpus" ] && seeds=("$corpus")
    echo "fuzzing $target for $fuzz_seconds s of CPU"
    # Some targets read the installed products (a map-set file names their
    # maps): the machine's own store, which a developer's tools/run.sh fills,
    # must not decide how they run.
    mkdir -p "$scratch/$target.home"
    local rc=0
    # The kernel ends the target with SIGXCPU once it has used its seconds
    # (libFuzzer leaves that signal alone); no core file for it.
    ( ulimit -c 0; ulimit -S -t "$fuzz_seconds"
      in_private_home "$scratch/$target.home" "$(find "$dir" -name "$target" -type f -perm -u+x | head -1)" \
        -print_final_stats=0 -artifact_prefix="$scratch/$target.found-" "$scratch/$target" "${seeds[@]}" \
    ) >"$scratch/$target.log" 2>&1 || rc=$?
    { [ "$rc" = 0 ] || [ "$rc" = $((128 + $(kill -l XCPU))) ]; } && return 0
    echo "$target ended with exit status $rc before its time"
    fuzz_report "$target"; touch "$scratch/$target.failed"
  }
  # A finding is rare and may not come again in the next run: its whole
  # report is shown (its stack and the frame's variables lie above the last
  # 50 lines' reach), and its input is kept where the pass's folder is and
  # shown in base64, so that a CI log alone is enough to replay it.
  fuzz_report() {
    local target=$1 log=$scratch/$1.log found keep
    keep=$(realpath -m "$dir/fuzz-findings")
    local from
    from=$(grep -n -m1 -E '^==[0-9]+==|^ERROR: libFuzzer|^INFO: libFuzzer: .*timeout' "$log" | cut -d: -f1)
    if [ -n "$from" ]; then tail -n "+$from" "$log"; else tail -50 "$log"; fi
    for found in "$scratch/$target".found-*; do
      [ -f "$found" ] || continue
      mkdir -p "$keep" && cp "$found" "$keep/$target.${found##*.found-}"
      echo "the input is kept as $keep/$target.${found##*.found-} ($(stat -c %s "$found") bytes); in base64:"
      base64 -w 76 "$found" | head -c 65536; echo
    done
  }
  # The runs are counted by their own process ids: the phase runs in a
  # subshell whose job list also holds the next pass's build in the
  # background, which `jobs` reports as running for ever, so that on two
  # cores only one target ran at a time and the phase took twice its budget.
  fuzz_runs() {
    local pids=() alive p
    while IFS=: read -r target corpus; do
      [ -n "$target" ] || continue
      while :; do
        alive=()
        for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive+=("$p"); done
        pids=("${alive[@]}")
        [ "${#pids[@]}" -lt "$JOBS" ] && break
        wait -n "${pids[@]}" || true
      done
      fuzz_one "$target" "$corpus" &
      pids+=("$!")
    done <"$list"
    for p in "${pids[@]}"; do wait "$p" || true; done
    ! compgen -G "$scratch/*.failed" >/dev/null
  }
  phase fuzz-runs fuzz_runs
  rm -rf "$scratch"
}
# The sanitizer pass's build, then its fuzz runs: they need nothing else, so
# they start once it is done, beside the tests, and use what cores the tests
# leave idle.
san_build_and_fuzz() {
  # Its status taken apart from the shell's own exit on error: a function
  # called as `san_build || rc=$?` runs with that exit turned off, so a
  # failed build step went on and the build counted as done.
  local rc
  set +e
  (set -e; san_build)
  rc=$?
  set -e
  bg_ready "$rc"
  [ "$rc" = 0 ] || return "$rc"
  fuzz_if_on
}
fuzz_if_on() { if [ "$FUZZ" = ON ]; then fuzz_pass "$SAN_DIR"; fi; }
SANITIZE=1 TSAN=1
[ "${VD_SKIP_SANITIZE:-0}" = 1 ] && SANITIZE=0
[ "${VD_SKIP_TSAN:-0}" = 1 ] && TSAN=0
# The pass after the one now testing, to build beside its tests.
next_build() {
  if [ "$1" = normal ] && [ "$SANITIZE" = 1 ]; then
    bg_start sanitize san_build_and_fuzz
  elif [ "$1" != threads ] && [ "$TSAN" = 1 ]; then
    bg_start threads tsan_build
  fi
}

# The normal pass builds everything (programs and benchmarks too, so that
# they keep compiling); the sanitizer pass only what its tests run.
if [ "$PLANTED" != 1 ]; then
# The checking passes must still catch what they are there for: a planted
# heap overflow and a planted data race (a minute of one core, in folders of
# their own), checked beside the normal build, which a warm cache leaves
# with a core to spare, and on beside the normal tests: in a warm run on two
# cores the build was done 12 s before it.
planted_check() { phase planted python3 tools/tests/ci_passes_test.py; }
PLANTED_CHECK=0
[ "${VD_SKIP_SANITIZE:-0}" != 1 ] && [ "${VD_SKIP_TSAN:-0}" != 1 ] && PLANTED_CHECK=1
if [ "$PLANTED_CHECK" = 1 ]; then bg_start planted planted_check; fi
build_suite normal "$VD_NORMAL_DIR" all "${VD_NORMAL_FLAGS[@]}"
next_build normal
test_suite normal "$VD_NORMAL_DIR"
if [ "$PLANTED_CHECK" = 1 ]; then bg_join planted planted_check; fi
# Every source must compile on its own too, not only inside its batch and
# without the precompiled headers: the last commit's sources and a slice of
# the tree, a parse each. First the own tests of this check and of the
# precompiled headers' launcher, whose checksums the compiler cache relies on.
alone() { python3 tools/tests/check_alone_test.py && python3 tools/tests/pch_compile_test.py && python3 tools/check-alone.py "$VD_NORMAL_DIR" --jobs "$JOBS"; }
phase alone alone
# The README's first command as a newcomer runs it, on the build above: it
# registers the demo product (here in a private machine store) and starts
# the program, which shows the demo map's first complete view and closes.
smoke() {
  local home
  home=$(mktemp -d)
  local wrap=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    wrap=(tools/xvfb-run.sh -a -s "-screen 0 1280x1024x24")
  fi
  VD_CLOSE_AFTER_FIRST_VIEW=1 in_private_home "$home" \
    timeout 300 "${wrap[@]}" tools/run.sh >"$home/run.log" 2>&1 || { cat "$home/run.log"; rm -rf "$home"; return 1; }
  cat "$home/run.log"
  grep -q 'first complete view of "World Coastlines (Demo)"' "$home/run.log" || { echo "the demo map was not shown"; rm -rf "$home"; return 1; }
  rm -rf "$home"
}
phase run-command smoke
drop_build "$VD_NORMAL_DIR"
fi
if [ "$SANITIZE" = 1 ]; then
  bg_join_ready sanitize san_build
  next_build sanitize
  if [ "$PLANTED_FUZZ" != 1 ]; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 test_suite sanitize "$SAN_DIR"
  fi
  BG_LABEL=fuzz bg_join sanitize fuzz_if_on
  drop_build "$SAN_DIR"
fi

if [ "$TSAN" = 1 ]; then
  bg_join threads tsan_build
  tsan_runs() {
    local wrap=()
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      wrap=(tools/xvfb-run.sh -a -s "-screen 0 1280x1024x24")
    fi
    local run
    for run in "${TSAN_RUNS[@]}"; do
      TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
        "${wrap[@]}" "$TSAN_DIR/${run%%:*}" --gtest_filter="${run#*:}" --gtest_brief=1 || return 1
    done
  }
  phase threads-tests tsan_runs
  drop_build "$TSAN_DIR"
fi
