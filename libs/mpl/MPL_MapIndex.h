#pragma once
// The map index of a product family: which product and region hold each map
// id of the family, read from the family's index file.
//
// Index file (little-endian): "Midx", u16 (not used), u32 entry size (at
// least 12), u32 entry count (a hint), then entries to the end of the file:
// u32 map id, u32 product key, u32 region id, and whatever more bytes the
// entry size gives (skipped).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"

namespace mpl {

struct MapIndexEntry_t {
  std::uint32_t mapId = 0;
  std::uint32_t productKey = 0;
  std::uint32_t regionId = 0;
  friend bool operator==(const MapIndexEntry_t&, const MapIndexEntry_t&) = default;
};

class MapIndex_t {
 public:
  using Iterator_t = std::vector<MapIndexEntry_t>::const_iterator;

  // An empty index of family 0.
  MapIndex_t() = default;
  // The family's entries in file order.
  MapIndex_t(std::uint16_t familyId, std::vector<MapIndexEntry_t> entries);

  // Reads the index file: tdb::BadProductInstallation_t with the family's
  // name and "Couldn't open index file: " + path + "\n" when it cannot be
  // read or is not an index file. A last entry cut short is dropped.
  static MapIndex_t Read(std::uint16_t familyId, const std::wstring& familyName, const std::wstring& path);
  // The entries of an index file's bytes in file order; false when they are
  // not an index file or cannot be read.
  static bool ReadEntries(bin::istream& s, std::vector<MapIndexEntry_t>& entries);

  std::uint16_t GetFamilyId() const { return m_familyId; }
  bool HasMaps() const { return !m_entries.empty(); }
  Iterator_t Begin() const { return m_entries.begin(); }
  Iterator_t End() const { return m_entries.end(); }
  Iterator_t begin() const { return Begin(); }
  Iterator_t end() const { return End(); }

  // The entry of the map id (the first in file order when several carry
  // it), or End.
  Iterator_t FindByMapId(std::uint32_t mapId) const;
  // The first entry of [first, last) of that product and region, or last.
  static Iterator_t FindByProductRegion(Iterator_t first, Iterator_t last, std::uint32_t productKey,
                                        std::uint32_t regionId);

 private:
  std::uint16_t m_familyId = 0;
  std::vector<MapIndexEntry_t> m_entries;
  // Positions of the entries in ascending map-id order (stable), so lookups
  // need no order of the file.
  std::vector<std::uint32_t> m_byMapId;
};

// The process-wide index, loaded for the family: asking for the loaded
// family again reads nothing; another family replaces it (family 0 empties
// it). An unknown family raises tdb::Exception_t "Looking for Family ID: " +
// id and leaves family 0; a family without an index file has no entries; a
// file that cannot be read raises as MapIndex_t::Read and leaves the family
// with no entries (not read again). What a caller holds stays as it was,
// whatever family other threads load meanwhile.
std::shared_ptr<const MapIndex_t> GetMapIndex(std::uint16_t familyId);

}  // namespace mpl
