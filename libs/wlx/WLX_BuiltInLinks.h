#pragma once
// The two web links the program carries (resources of type "XML") and the
// names they are installed under.

#include <string>

namespace wlx {

struct BuiltInLink_t {
  unsigned resourceId;
  const wchar_t* fileName;
};

inline constexpr BuiltInLink_t kBuiltInLinks[] = {
    {10848, L"geocaching.wlx"},
    {10849, L"googlemaps.wlx"},
};

// The bytes of a built-in link's resource; a missing one raises win::Error_t.
std::string LoadBuiltInLink(unsigned resourceId);

}  // namespace wlx
