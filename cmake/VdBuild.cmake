# Helpers shared by every library's CMakeLists.txt.
#
# vd_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#   builds the static library vd_<name> with the alias vd::<name>. Headers are
#   included as "<lib>/<LIB>_Class.h" from libs/.
# vd_test(<name> SOURCES ... [DEPS ...] [LABELS ...])
#   builds test_<name>; every test is named "<name>.<Suite>.<Case>" and carries
#   the CTest label <name> (plus any extra LABELS, e.g. "window").
# vd_bench(<name> SOURCES ... [DEPS ...])
#   builds a Google Benchmark program bench_<name>; never run as a test.

function(vd_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(vd_${name} STATIC ${A_SOURCES})
  add_library(vd::${name} ALIAS vd_${name})
  target_include_directories(vd_${name} PUBLIC ${CMAKE_SOURCE_DIR}/libs ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(vd_${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
endfunction()

# Every test program, for builds that need nothing else (the sanitizer pass).
if(NOT TARGET vd_tests_all)
  add_custom_target(vd_tests_all)
endif()

function(vd_test name)
  if(NOT VD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} vd::testmain GTest::gtest GTest::gmock)
  # The test code itself needs no heavy optimisation (the libraries under test
  # keep the build's level), and -O1 halves what its files cost to compile.
  target_compile_options(test_${name} PRIVATE -O1)
  add_dependencies(vd_tests_all test_${name})
  gtest_discover_tests(test_${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${name};${A_LABELS}")
endfunction()

function(vd_bench name)
  if(NOT VD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark_main)
endfunction()

# Custom resources compiled into the programs.
include(VdCustomResources)
