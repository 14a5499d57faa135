#pragma once
// Custom resources (schemas, stylesheets) compiled into the program, found by
// type name and id. The tables are generated at build time from files under
// resources/ (cmake/VdXsd.cmake, vd_embed_resources) and register themselves
// when the program starts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xml::impl {

struct EmbeddedResource_t {
  const wchar_t* type;
  std::int32_t id;
  const unsigned char* data;
  std::size_t size;
};

// Called by the generated tables.
void RegisterEmbeddedResources(const EmbeddedResource_t* table, std::size_t count);

// The bytes of the resource (type compared exactly, low 16 bits of the id).
// A missing or empty resource raises win::Error_t with the system's
// resource-not-found code.
std::string_view LoadCustomResource(std::int32_t id, const std::wstring& type);

}  // namespace xml::impl
