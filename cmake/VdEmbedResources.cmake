# Script mode (cmake -P): writes the C++ source and header that embed the
# resources of a manifest (see VdCustomResources.cmake).
get_filename_component(base ${MANIFEST} DIRECTORY)
# Named from the source root: the text is then the same in every checkout,
# which the compiler cache's direct lookup needs.
file(RELATIVE_PATH manifest_name ${SOURCE_ROOT} ${MANIFEST})
file(STRINGS ${MANIFEST} lines)
set(arrays "")
set(table "")
set(index 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 id)
  list(GET fields 1 type)
  list(GET fields 2 path)
  file(READ ${base}/${path} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  string(APPEND arrays "const unsigned char kData${index}[] = {${bytes}};\n")
  string(APPEND table "    {${id}u, L\"${type}\", kData${index}, ${size}u},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  message(FATAL_ERROR "${MANIFEST} lists no resource")
endif()
file(WRITE ${OUT}/CustomResources_${NAME}.h.new
"// Generated from ${manifest_name}; do not edit.
#pragma once
namespace vdres {
// Makes these resources loadable through win::LoadCustomResource.
void RegisterCustomResources_${NAME}();
}  // namespace vdres
")
file(WRITE ${OUT}/CustomResources_${NAME}.cpp.new
"// Generated from ${manifest_name}; do not edit.
#include \"vdres/CustomResources_${NAME}.h\"
#include \"win/WIN_CustomResource.h\"
namespace {
${arrays}
const win::CustomResourceEntry_t kEntries[] = {
${table}};
}  // namespace
namespace vdres {
void RegisterCustomResources_${NAME}() {
  win::RegisterCustomResources(kEntries, sizeof kEntries / sizeof kEntries[0]);
}
}  // namespace vdres
")
foreach(ext h cpp)
  file(COPY_FILE ${OUT}/CustomResources_${NAME}.${ext}.new ${OUT}/CustomResources_${NAME}.${ext} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT}/CustomResources_${NAME}.${ext}.new)
endforeach()
