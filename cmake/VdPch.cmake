# Precompiled headers, one per kind of compile, shared by every target of
# that kind (REUSE_FROM): a unity batch spends about half its compile time
# parsing the standard library, GoogleTest and wxWidgets headers again (a
# batch of the toolkit's window tests: 6.3 s, 3.1 s with the toolkit
# precompiled; a batch of the serial port's tests: 3.4 s, 2.0 s).
#
# The kinds differ in what changes the headers' meaning: the test code is
# compiled at -O0 (and with fewer checks under the sanitizers), which the
# headers see (__OPTIMIZE__), and a target that uses wxWidgets has its
# definitions. Each header starts with the prelude, since a precompiled
# header must come before any other text of a file: its targets take the
# prelude from there instead of their own -include.
#
# The per-file check (tools/check-alone.py) compiles each source without
# them, so a source still has to include what it uses.

set(VD_PCH_STD <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread>
    <tuple> <unordered_map> <utility> <variant> <vector>)

# True when tgt reaches vd_wx through its link libraries.
function(vd_pch_uses_wx tgt out)
  get_property(known GLOBAL PROPERTY VD_PCH_WX_${tgt} SET)
  if(known)
    get_property(result GLOBAL PROPERTY VD_PCH_WX_${tgt})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  # Marked first: a cycle of static libraries ends here.
  set_property(GLOBAL PROPERTY VD_PCH_WX_${tgt} OFF)
  set(result OFF)
  get_target_property(aliased ${tgt} ALIASED_TARGET)
  if(aliased)
    vd_pch_uses_wx(${aliased} result)
  elseif(tgt STREQUAL "vd_wx")
    set(result ON)
  else()
    get_target_property(type ${tgt} TYPE)
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${tgt} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(interface ${tgt} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND deps ${interface})
    endif()
    foreach(dep ${deps})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(TARGET ${dep})
        vd_pch_uses_wx(${dep} uses)
        if(uses)
          set(result ON)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY VD_PCH_WX_${tgt} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The target that owns the precompiled header of one kind, made when first
# asked for.
function(vd_pch_owner kind out)
  set(owner vd_pch_${kind})
  set(${out} ${owner} PARENT_SCOPE)
  if(TARGET ${owner})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
  # Programs are compiled position-independent for an executable (-fPIE),
  # libraries for any object (-fPIC), and a header serves only the one.
  set(text "// Made only for the shared precompiled header.\n")
  string(REGEX MATCH "^(test|exe)" program "${kind}")
  if(program)
    string(APPEND text "int main() { return 0; }\n")
  endif()
  # Written only when the text changes, so a new configure rebuilds nothing.
  if(EXISTS ${source})
    file(READ ${source} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${source} "${text}")
  endif()
  if(program)
    add_executable(${owner} ${source})
  else()
    add_library(${owner} STATIC ${source})
  endif()
  set_property(TARGET ${owner} PROPERTY VD_PCH ON)
  # The header names the prelude by its folder: its text then names no
  # checkout, and the compiler cache hands a fresh clone the same header.
  target_include_directories(${owner} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  set(headers <VdPrelude.h> ${VD_PCH_STD})
  if(kind MATCHES "^test")
    target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
    vd_test_compile_options(${owner})
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(kind MATCHES "wx$")
    target_link_libraries(${owner} PRIVATE vd_wx)
    list(APPEND headers <wx/wx.h>)
  endif()
  # Clang writes the headers' times into the header and refuses it when they
  # differ; the cache may hand a fresh clone a header made in another one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${owner} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  # The header's checksum for the compiler cache is written beside it as it
  # is made (see VdPchCompile.py).
  find_program(VD_PCH_PYTHON3 python3 REQUIRED)
  set_property(TARGET ${owner} PROPERTY CXX_COMPILER_LAUNCHER ${VD_PCH_PYTHON3} ${CMAKE_SOURCE_DIR}/cmake/VdPchCompile.py
               ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${VD_CCACHE} --)
  if(kind MATCHES "^test")
    vd_test_compiler(${owner})
  endif()
  # C++ only (a generator expression each, with the closing angle escaped).
  set(cxx_headers "")
  foreach(header ${headers})
    string(REPLACE ">" "$<ANGLE-R>" header "${header}")
    list(APPEND cxx_headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${owner} PRIVATE ${cxx_headers})
endfunction()

# Every C++ target below dir takes the precompiled header of its kind.
function(vd_precompiled_headers dir)
  vd_all_targets(${dir} targets)
  foreach(tgt ${targets})
    get_target_property(type ${tgt} TYPE)
    get_target_property(no_pch ${tgt} VD_NO_PCH)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR tgt MATCHES "^vd_pch_" OR no_pch)
      continue()
    endif()
    get_target_property(sources ${tgt} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(test_code ${tgt} VD_TEST_CODE)
    if(test_code)
      set(kind test)
    elseif(type STREQUAL "EXECUTABLE")
      set(kind exe)
    else()
      set(kind lib)
    endif()
    vd_pch_uses_wx(${tgt} wx)
    if(wx)
      string(APPEND kind wx)
    endif()
    vd_pch_owner(${kind} owner)
    target_precompile_headers(${tgt} REUSE_FROM ${owner})
    # Where the header's text is read instead (a compile that finds the
    # precompiled one unfit), it finds the prelude as its own target does.
    target_include_directories(${tgt} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
    set_property(TARGET ${tgt} PROPERTY VD_PCH ON)
  endforeach()
endfunction()
