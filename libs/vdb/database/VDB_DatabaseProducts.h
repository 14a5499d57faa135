#pragma once
// Checking, after a document was opened or received, that every map of its
// map set belongs to an installed map product, and removing those that do
// not.

#include <cstdint>
#include <string>
#include <vector>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Map.h"

namespace vdb {

// What the directory of installed map products says about one map. The
// product library answers it; the database only asks.
class MapProductsIntf_t {
 public:
  enum class Availability_t {
    kAvailable,
    // The product is not installed, or has no image of this map.
    kMapMissing,
    // The product is installed but lacks the map's region.
    kRegionMissing,
  };
  virtual ~MapProductsIntf_t() = default;
  virtual Availability_t Find(const Map_t& map) const = 0;
  // The size in bytes of the installed map tile the map refers to; 0 when
  // its product, region or tile is not installed.
  virtual std::uint32_t GetMapSize(const Map_t& /*map*/) const { return 0; }
};

// Walks the map set in order: a map whose product or image is missing goes
// to missingMaps; a map whose region is missing puts its product id into
// missingProducts once. Either way the product's text is appended to names,
// followed by "\n", unless names already has a line that is exactly that
// text. True when every map passed.
bool CheckMapProducts(const Database_t& database, const MapProductsIntf_t& products, std::vector<Map_t>& missingMaps,
                      std::vector<std::uint32_t>& missingProducts, std::wstring& names);

// Erases the listed maps, then every map of the listed products.
void RemoveMapsOfMissingProducts(Database_t& database, const std::vector<Map_t>& missingMaps,
                                 const std::vector<std::uint32_t>& missingProducts);

}  // namespace vdb
