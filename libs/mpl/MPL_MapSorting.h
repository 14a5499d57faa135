#pragma once
// Whose sort rules a product's names follow: the family's directory index
// or one of the product's maps, with the sort table's name, descriptor and
// code page. Worked out once per product and kept for the process; the map
// factory opens the table it names.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "mpl/MPL_MapFactory.h"

namespace mpl {

class Map_t;
class MapDirectory_t;

struct MapSortKey_t {
  // From a map opened with the sort table of that name (empty: none).
  MapSortKey_t(Map_t& map, const std::string& name);
  // From an open directory; the product is the one asked for.
  MapSortKey_t(const MapDirectory_t& directory, std::uint32_t productKey);

  std::uint16_t familyId = 0;
  std::uint16_t productId = 0;  // bit 15 cleared
  std::uint32_t fromDirectory = 0;
  std::string name;  // of the sort table, without ".SRT"
  std::uint32_t codePage = 0;
  // The descriptor the table is read with: the directory header's sort id
  // and version, or those of the map's label header.
  std::uint16_t sortId1 = 0, sortId2 = 0;
};

class MapSorting_t {
 public:
  static MapSorting_t& Instance();
  ~MapSorting_t();
  MapSorting_t(const MapSorting_t&) = delete;
  MapSorting_t& operator=(const MapSorting_t&) = delete;

  // The product's key, worked out on the first request: from the family's
  // directory when it is open, else from the product's first map (the one
  // its sort table is named after when the maps hold a table of that name).
  // A product that is not installed, has no maps or whose map cannot be
  // opened raises that layer's exception, and nothing is kept.
  MapSortKey_t Get(std::uint32_t productKey);

 private:
  MapSorting_t() = default;
  std::mutex m_lock;
  std::uint32_t m_destroyed = 0;
  std::uint64_t m_generation = 0;  // of the product directory the keys come from
  std::map<std::uint32_t, MapSortKey_t> m_keys;
};

// The map factory's sort information of a product, from its key. A product
// whose key cannot be worked out sorts without a table.
SortInfo_t GetMapSortInfo(std::uint32_t productKey);

}  // namespace mpl
