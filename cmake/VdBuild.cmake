# Helpers shared by every library's CMakeLists.txt.
#
# vd_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#   builds the static library vd_<name> with the alias vd::<name>. Headers are
#   included as "<lib>/<LIB>_Class.h" from libs/.
# vd_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [SHARDS <n>] [ALONE <filter> ...])
#   builds test_<name> and runs it under CTest as one process: the entry
#   "<name>", or "<name>.1" ... "<name>.<n>" with SHARDS (whole suites split
#   by their number of tests), each with the label <name> plus any LABELS
#   (e.g. "window"). A program starts its toolkit, its X connection and its
#   fixtures once, not once a test. The tests an ALONE filter (GoogleTest
#   syntax) selects run in a process of their own, the entry
#   "<name>.<filter>", and the shards skip them: tests that need a fresh
#   process. The test main makes the selection (testing/support/TestMain.cpp),
#   so --gtest_filter or GTEST_FILTER still narrows any entry. Each entry's
#   COST is its measured seconds in the pass its folder builds, from
#   cmake/entry-seconds.txt: CTest starts the costliest entries first, but
#   knows their times only from earlier runs in the same folder, and in a
#   fresh clone the longest entries, defined last, started last (on two
#   cores the normal suite took 266 s instead of 240 s).
# vd_bench(<name> SOURCES ... [DEPS ...])
#   builds a Google Benchmark program bench_<name>; never run as a test.

function(vd_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(vd_${name} STATIC ${A_SOURCES})
  add_library(vd::${name} ALIAS vd_${name})
  target_include_directories(vd_${name} PUBLIC ${CMAKE_SOURCE_DIR}/libs ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(vd_${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
endfunction()

# A build stamp (__DATE__, __TIME__) is new at every compile. It is compiled
# on its own, for tgt, without the compiler cache: the cache is told to
# disregard those macros for the precompiled headers' sake, and would hand
# every later build the first build's time.
function(vd_build_stamp tgt source)
  add_library(${tgt}_stamp OBJECT ${source})
  set_target_properties(${tgt}_stamp PROPERTIES CXX_COMPILER_LAUNCHER "" VD_NO_PCH ON)
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(${tgt}_stamp PRIVATE $<TARGET_PROPERTY:${tgt},INCLUDE_DIRECTORIES>)
  target_sources(${tgt} PRIVATE $<TARGET_OBJECTS:${tgt}_stamp>)
endfunction()

# The targets made in a folder and all folders below it.
function(vd_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vd_all_targets(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Every test program, for builds that need nothing else (the sanitizer pass).
if(NOT TARGET vd_tests_all)
  add_custom_target(vd_tests_all)
endif()

# The compile options of test code (also of its precompiled header).
function(vd_test_compile_options tgt)
  # The test code itself is not optimised (the libraries under test keep the
  # build's level): test files are a good half of what a build compiles, and
  # -O0 cuts what they cost by a quarter against -O1 (a batch of the window
  # tests: 28 s against 39 s) while the suite's time is that of the code
  # under test.
  target_compile_options(${tgt} PRIVATE -O0)
  set_property(TARGET ${tgt} PROPERTY VD_TEST_CODE ON)
  # Under the sanitizers the null and alignment checks of UBSan, on every
  # pointer use of the test and GoogleTest code, cost a third of that code's
  # compile time (the same batch: 37 s against 56 s). The test code keeps the
  # address checks and the rest of UBSan (a null pointer's use still stops
  # the test, in AddressSanitizer's report); the libraries keep every check.
  if(VD_SANITIZE)
    target_compile_options(${tgt} PRIVATE -fno-sanitize=null,alignment,vptr)
  endif()
  vd_test_compiler(${tgt})
endfunction()

# Where the build's compiler is gcc, the test code is compiled by clang, in
# less than half the time (see cmake/VdTestCompiler.sh); the libraries and
# programs stay gcc's. VD_TEST_CLANG=OFF keeps it all gcc's. Called again
# by a target that sets a launcher of its own after this.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(VD_TEST_CLANGXX clang++)
endif()
option(VD_TEST_CLANG "Compile the test code with clang where the compiler is gcc" ON)
function(vd_test_compiler tgt)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT VD_TEST_CLANG OR NOT VD_TEST_CLANGXX)
    return()
  endif()
  get_target_property(launcher ${tgt} CXX_COMPILER_LAUNCHER)
  if(NOT launcher)
    set(launcher "")
  endif()
  set_property(TARGET ${tgt} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/VdTestCompiler.sh
               ${CMAKE_CXX_COMPILER} ${VD_TEST_CLANGXX} ${launcher})
endfunction()

function(vd_test name)
  if(NOT VD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "SHARDS;TIMES" "SOURCES;DEPS;LABELS;ALONE" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} vd::testmain GTest::gtest GTest::gmock)
  vd_test_compile_options(test_${name})
  add_dependencies(vd_tests_all test_${name})
  vd_test_entries(${name} test_${name} SHARDS "${A_SHARDS}" TIMES "${A_TIMES}" ALONE ${A_ALONE} LABELS ${A_LABELS})
endfunction()

# The CTest entries of a test program (see vd_test); also for test programs
# made elsewhere, that add ALONE filters or shards later. TIMES names a file
# of the suites' measured seconds ("Suite seconds" lines) that the shards
# are balanced by; a suite it does not list counts as its tests' number
# times the listed suites' mean seconds a test.
function(vd_test_entries name target)
  cmake_parse_arguments(A "" "SHARDS;TIMES" "LABELS;ALONE" ${ARGN})
  set(alone "")
  foreach(filter ${A_ALONE})
    add_test(NAME "${name}.${filter}" COMMAND ${target})
    set_tests_properties("${name}.${filter}" PROPERTIES ENVIRONMENT "VD_TEST_SELECT=${filter}")
    set_property(TEST "${name}.${filter}" APPEND PROPERTY LABELS ${name} ${A_LABELS})
    string(APPEND alone ":${filter}")
  endforeach()
  set(skip "")
  if(alone)
    string(SUBSTRING "${alone}" 1 -1 alone)
    set(skip "-${alone}")
  endif()
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${target})
    set(entries ${name})
    set_property(TEST ${name} PROPERTY ENVIRONMENT "VD_TEST_SELECT=*${skip}")
  else()
    set(entries "")
    foreach(i RANGE 1 ${A_SHARDS})
      add_test(NAME ${name}.${i} COMMAND ${target})
      set_property(TEST ${name}.${i} PROPERTY ENVIRONMENT "VD_TEST_SELECT=*${skip}" "VD_TEST_SHARD=${i}/${A_SHARDS}")
      if(A_TIMES)
        set_property(TEST ${name}.${i} APPEND PROPERTY ENVIRONMENT "VD_TEST_TIMES=${A_TIMES}")
      endif()
      list(APPEND entries ${name}.${i})
    endforeach()
  endif()
  foreach(entry ${entries})
    set_property(TEST ${entry} APPEND PROPERTY LABELS ${name} ${A_LABELS})
  endforeach()
  # A whole program is one entry: the limit is the program's, not a test's.
  foreach(filter ${A_ALONE})
    list(APPEND entries "${name}.${filter}")
  endforeach()
  set_tests_properties(${entries} PROPERTIES TIMEOUT 1500)
  vd_entry_costs(${entries})
endfunction()

# The measured seconds of cmake/entry-seconds.txt, an entry's two passes as a
# list under its name.
set(VD_ENTRY_SECONDS_FILE ${CMAKE_CURRENT_LIST_DIR}/entry-seconds.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VD_ENTRY_SECONDS_FILE})
file(STRINGS ${VD_ENTRY_SECONDS_FILE} vd_entry_lines REGEX "^[^#]")
foreach(line IN LISTS vd_entry_lines)
  if(NOT line MATCHES "^([^ ]+) +([0-9.]+|-) +([0-9.]+|-)$")
    message(FATAL_ERROR "${VD_ENTRY_SECONDS_FILE}: not \"entry normal sanitizer\": ${line}")
  endif()
  set_property(GLOBAL PROPERTY "VD_ENTRY_SECONDS:${CMAKE_MATCH_1}" "${CMAKE_MATCH_2};${CMAKE_MATCH_3}")
endforeach()
unset(vd_entry_lines)

# Gives each entry its seconds in this folder's pass as its COST.
function(vd_entry_costs)
  set(column 0)
  if(VD_SANITIZE)
    set(column 1)
  endif()
  foreach(entry ${ARGN})
    get_property(seconds GLOBAL PROPERTY "VD_ENTRY_SECONDS:${entry}")
    if(seconds)
      list(GET seconds ${column} cost)
      if(NOT cost STREQUAL "-")
        set_tests_properties("${entry}" PROPERTIES COST ${cost})
      endif()
    endif()
  endforeach()
endfunction()

# Marks entries as soak parts (label soak): the test command runs one a pass
# (see tools/test.sh), `ctest -L soak` all of them. A part is among the
# longest entries of its pass, and its folder holds no time of it when the
# pass before ran another part (CTest also takes a time it keeps only for an
# entry without a COST): the highest cost starts it first, so that it never
# runs on alone after the others.
function(vd_soak_entries)
  foreach(entry ${ARGN})
    set_property(TEST ${entry} APPEND PROPERTY LABELS soak)
    set_property(TEST ${entry} PROPERTY COST 10000)
  endforeach()
endfunction()

function(vd_bench name)
  if(NOT VD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark_main)
  # The benchmarks' shared helpers (bench/*.h).
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
endfunction()

# Custom resources compiled into the programs.
include(VdCustomResources)
