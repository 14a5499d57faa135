#pragma once
// One entry of the map set: a map region chosen for a device. The map set
// orders entries by product id, then region id; names play no part.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "vdb/records/VDB_Key.h"

namespace vdb {

class Map_t : public Key_t {
 public:
  Map_t() = default;
  Map_t(std::uint32_t regionId, const std::wstring& name, std::uint32_t productId, const std::wstring& productText,
        const std::wstring& mapText)
      : Key_t(Name_t(name)), regionId(regionId), productId(productId), productText(productText), mapText(mapText) {}

  std::wstring Describe() const override { return L"Map: " + GetName().GetText(); }

  std::uint32_t regionId = 0;
  std::uint32_t productId = 0;
  std::wstring productText;
  std::wstring mapText;
  // Filled for maps loaded from map files; every id is non-zero.
  std::vector<std::uint32_t> mapIds;
};

struct MapOrder_t {
  bool operator()(const Map_t& a, const Map_t& b) const {
    return std::tie(a.productId, a.regionId) < std::tie(b.productId, b.regionId);
  }
};

}  // namespace vdb
