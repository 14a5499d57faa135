#include "vdb/database/VDB_DatabaseProducts.h"

#include <algorithm>

namespace vdb {

namespace {

// True when one of the lines of names is the text itself. A plain search for
// the text would also find it inside a longer product name and leave the
// missing product unreported.
bool HasLine(const std::wstring& names, const std::wstring& text) {
  std::size_t begin = 0;
  while (begin < names.size()) {
    std::size_t end = names.find(L'\n', begin);
    if (end == std::wstring::npos) end = names.size();
    if (names.compare(begin, end - begin, text) == 0) return true;
    begin = end + 1;
  }
  return false;
}

}  // namespace

bool CheckMapProducts(const Database_t& database, const MapProductsIntf_t& products, std::vector<Map_t>& missingMaps,
                      std::vector<std::uint32_t>& missingProducts, std::wstring& names) {
  bool allFound = true;
  for (const Map_t& map : database.GetMaps()) {
    const MapProductsIntf_t::Availability_t availability = products.Find(map);
    if (availability == MapProductsIntf_t::Availability_t::kAvailable) continue;
    allFound = false;
    if (availability == MapProductsIntf_t::Availability_t::kMapMissing) {
      missingMaps.push_back(map);
    } else if (std::find(missingProducts.begin(), missingProducts.end(), map.productId) == missingProducts.end()) {
      missingProducts.push_back(map.productId);
    }
    if (!HasLine(names, map.productText)) names += map.productText + L"\n";
  }
  return allFound;
}

void RemoveMapsOfMissingProducts(Database_t& database, const std::vector<Map_t>& missingMaps,
                                 const std::vector<std::uint32_t>& missingProducts) {
  for (const Map_t& map : missingMaps) database.EraseMap(map);
  // Collected first: erasing changes the map set being walked.
  std::vector<Map_t> ofMissingProducts;
  for (const Map_t& map : database.GetMaps())
    if (std::find(missingProducts.begin(), missingProducts.end(), map.productId) != missingProducts.end())
      ofMissingProducts.push_back(map);
  for (const Map_t& map : ofMissingProducts) database.EraseMap(map);
}

}  // namespace vdb
