# Unity batches whose text is the same in every checkout of a commit.
#
# CMake's own batches include their members by absolute path, so the batch
# text differs from one folder to the next, and the compiler cache can only
# find a CI clone's objects after running the preprocessor over each batch
# again (its direct lookup hashes the source text): a warm normal build took
# 237 s of CPU in a fresh clone and 25 s in the folder that filled the cache.
# These batches name their members relative to the batch file, which lies in
# the build folder inside the checkout, as the test command builds.
#
# vd_unity_batches(<dir>) replaces CMake's batching, with the same batch size
# and the same exclusions (SKIP_UNITY_BUILD_INCLUSION), for every target of
# <dir> and the folders below it that asks for a unity build. Called once, at
# the end of the top folder, when every target has its sources.

# The members of a target's batches, read before any target's members are
# marked (two targets of one folder may share a source).
function(vd_unity_members tgt out)
  set(members "")
  get_target_property(unity ${tgt} UNITY_BUILD)
  get_target_property(type ${tgt} TYPE)
  if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_target_property(source_dir ${tgt} SOURCE_DIR)
  get_target_property(sources ${tgt} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${tgt} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(header ${path} TARGET_DIRECTORY ${tgt} HEADER_FILE_ONLY)
    if(NOT skip AND NOT header)
      list(APPEND members ${path})
    endif()
  endforeach()
  set(${out} "${members}" PARENT_SCOPE)
endfunction()

function(vd_unity_target tgt members)
  list(LENGTH members count)
  if(count EQUAL 0)
    return()
  endif()
  if(count LESS 2)
    # One file needs no batch.
    set_target_properties(${tgt} PROPERTIES UNITY_BUILD OFF)
    return()
  endif()
  get_target_property(size ${tgt} UNITY_BUILD_BATCH_SIZE)
  if(NOT size)
    set(size 8)
  endif()
  get_target_property(binary_dir ${tgt} BINARY_DIR)
  set(batch_dir ${binary_dir}/CMakeFiles/${tgt}.dir/Unity)
  set(batches "")
  set(index 0)
  set(text "")
  set(in_batch 0)
  foreach(path ${members})
    file(RELATIVE_PATH relative ${batch_dir} ${path})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL size)
      vd_unity_write(${batch_dir}/unity_${index}_cxx.cxx ${tgt} "${text}")
      list(APPEND batches ${batch_dir}/unity_${index}_cxx.cxx)
      math(EXPR index "${index} + 1")
      set(text "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    vd_unity_write(${batch_dir}/unity_${index}_cxx.cxx ${tgt} "${text}")
    list(APPEND batches ${batch_dir}/unity_${index}_cxx.cxx)
  endif()
  # The members stay in the target (editors and the per-file check find them
  # there) but compile only through their batch.
  set_source_files_properties(${members} TARGET_DIRECTORY ${tgt} PROPERTIES HEADER_FILE_ONLY ON)
  # A member's __FILE__ (in exceptions and error reports) is the batch's
  # folder and the way up from it; it names the file from the source root,
  # as a file compiled on its own does. The compiler cache hands the compiler
  # the batch's path relative to the build folder when that lies inside the
  # checkout; otherwise the compiler sees it whole.
  file(RELATIVE_PATH up ${batch_dir} ${CMAKE_SOURCE_DIR})
  string(REGEX REPLACE "/$" "" up "${up}")
  # A relative path is mapped for __FILE__ only, since the debug information's
  # relative names lead to the file from the build folder; a whole path is
  # mapped for both, as the source root's map does (and gcc would let that map
  # win over a map of __FILE__ alone).
  if(CCACHE_PROGRAM AND VD_BUILD_INSIDE EQUAL 0)
    file(RELATIVE_PATH seen ${CMAKE_BINARY_DIR} ${batch_dir})
    set(map -fmacro-prefix-map)
  else()
    set(seen ${batch_dir})
    set(map -ffile-prefix-map)
  endif()
  # Members the build generates are named as before from the build folder.
  # (The way up to the build folder begins the way up to the sources: clang
  # takes the longest matching map and gcc the last one.)
  file(RELATIVE_PATH up_to_build ${batch_dir} ${CMAKE_BINARY_DIR})
  string(REGEX REPLACE "/$" "" up_to_build "${up_to_build}")
  file(RELATIVE_PATH build_name ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_compile_options(${tgt} PRIVATE ${map}=${seen}/${up_to_build}/=${build_name}/ ${map}=${seen}/${up}/=)
  target_sources(${tgt} PRIVATE ${batches})
  set_target_properties(${tgt} PROPERTIES UNITY_BUILD OFF)
endfunction()

# Written only when the text changes, so a new configure rebuilds nothing.
function(vd_unity_write path tgt text)
  set(text "/* generated by the build: a unity batch of ${tgt} */\n${text}")
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

function(vd_unity_batches dir)
  vd_all_targets(${dir} targets)
  foreach(tgt ${targets})
    vd_unity_members(${tgt} members)
    set(members_${tgt} "${members}")
  endforeach()
  foreach(tgt ${targets})
    vd_unity_target(${tgt} "${members_${tgt}}")
  endforeach()
endfunction()
