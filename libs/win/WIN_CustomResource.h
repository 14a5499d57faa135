#pragma once
// Custom resources: files compiled into the program (XML schemas,
// stylesheets, images, web-link templates) and found by number and type.
// They are embedded at build time by vd_custom_resources (CMake) and made
// loadable by the generated registration function.

#include <cstddef>
#include <cstdint>
#include <string>

namespace win {

// The bytes belong to the program and are never freed.
struct CustomResource_t {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

struct CustomResourceEntry_t {
  unsigned id;
  const wchar_t* type;
  const std::uint8_t* data;
  std::size_t size;
};

// Adds a table of resources; the entries must live for the whole run. The
// first table that has an (id, type) wins.
void RegisterCustomResources(const CustomResourceEntry_t* entries, std::size_t count);

// The resource of that number and type (compared without case). A missing
// resource throws win::Error_t (WIN_LoadCustomResource line 42), an empty
// one too (line 61).
CustomResource_t LoadCustomResource(unsigned id, const wchar_t* type);
CustomResource_t LoadCustomResource(unsigned id, const std::wstring& type);

}  // namespace win
