# Custom resources (XML schemas, stylesheets, images, templates) compiled into
# the program and found by type and number with win::LoadCustomResource.
#
# vd_custom_resources(<name> MANIFEST <file>)
#   The manifest lists one resource a line: "<id><TAB><type><TAB><path>",
#   paths relative to the manifest; "#" starts a comment line. Builds the
#   library vd::res_<name> with the header "vdres/CustomResources_<name>.h"
#   declaring vdres::RegisterCustomResources_<name>(), which the program (or a
#   test) calls once to make the resources loadable.

function(vd_custom_resources name)
  cmake_parse_arguments(A "" "MANIFEST" "" ${ARGN})
  get_filename_component(manifest ${A_MANIFEST} ABSOLUTE)
  get_filename_component(base ${manifest} DIRECTORY)
  file(STRINGS ${manifest} lines)
  set(files)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 2 path)
    list(APPEND files ${base}/${path})
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/vdres)
  add_custom_command(
    OUTPUT ${out}/CustomResources_${name}.cpp ${out}/CustomResources_${name}.h
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DMANIFEST=${manifest} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR} -DOUT=${out}
            -P ${CMAKE_SOURCE_DIR}/cmake/VdEmbedResources.cmake
    DEPENDS ${manifest} ${files} ${CMAKE_SOURCE_DIR}/cmake/VdEmbedResources.cmake
    COMMENT "Embedding the custom resources ${name}")
  add_library(vd_res_${name} STATIC ${out}/CustomResources_${name}.cpp)
  add_library(vd::res_${name} ALIAS vd_res_${name})
  target_include_directories(vd_res_${name} PUBLIC ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(vd_res_${name} PUBLIC vd::glo)
endfunction()
