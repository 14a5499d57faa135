#include "map/geometry/MAP_DetailLevelNames.h"

#include "win/WIN_ResourceString.h"

namespace map {

const std::map<std::int32_t, std::wstring>& GetDetailLevelNames() {
  // The texts 6156 to 6162 follow the levels -3 to 3 in order.
  static const std::map<std::int32_t, std::wstring> names = [] {
    std::map<std::int32_t, std::wstring> m;
    for (std::int32_t level = -3; level <= 3; ++level) {
      m.emplace(level, win::ResourceString_t(6159 + level, __FILE__, __LINE__).Get());
    }
    return m;
  }();
  return names;
}

}  // namespace map
