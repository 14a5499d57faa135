// Sort keys of products, kept for the process.

#include "mpl/MPL_MapSorting.h"

#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Locale.h"

namespace mpl {

// Works out how a product's names are sorted, by table, ids and code page, and keeps the answer
// per product key. GetMapSortInfo asks the one MapSorting_t, which computes a missing key from the
// product's map directory if that is open, otherwise from a map of its basemap. Get lets failures
// through; GetMapSortInfo turns them into a default SortInfo_t.
MapSortKey_t::MapSortKey_t(Map_t& map, const std::string& sortName)
    : familyId(static_cast<std::uint16_t>(map.GetProductKey() >> 16)),
      productId(static_cast<std::uint16_t>(map.GetProductKey() & 0x7FFF)),
      fromDirectory(0),
      name(sortName),
      codePage(map.GetCodePage()),
      sortId1(map.GetMdbContext()->lbl.sort_id1),
      sortId2(static_cast<std::uint16_t>(map.GetMdbContext()->lbl.sort_id2 & 0x7FFF)) {}

// The casts are there only to reach GetContext from a const directory; the fields are just read.
// The product id is the low 15 bits of the key: 0x00018005 gives 5.
MapSortKey_t::MapSortKey_t(const MapDirectory_t& directory, std::uint32_t productKey)
    : familyId(directory.GetFamily()),
      productId(static_cast<std::uint16_t>(productKey & 0x7FFF)),
      fromDirectory(1),
      name(const_cast<MapDirectory_t&>(directory).GetContext()->sort_name),
      codePage(directory.GetCodePage()),
      sortId1(const_cast<MapDirectory_t&>(directory).GetContext()->sort_id),
      sortId2(const_cast<MapDirectory_t&>(directory).GetContext()->sort_version) {}

MapSorting_t& MapSorting_t::Instance() {
  // The compiler's guard serialises the first use across threads.
  static MapSorting_t instance;
  return instance;
}

MapSorting_t::~MapSorting_t() {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_keys.clear();
  m_destroyed = 1;
}

namespace {

MapSortKey_t ComputeSortKey(std::uint32_t productKey) {
  MapDirectory_t& directory = GetMapDirectory(productKey);
  if (directory.IsOpen()) return MapSortKey_t(directory, productKey);
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(productKey);
  if (product.GetBasemap().empty()) throw glo::Assert_t(__FILE__, __LINE__);
  const MapsDatabase_t database = OpenBasemapDatabase(product, L"");
  const std::vector<std::wstring> maps = database.GetMapNames();
  if (maps.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  std::wstring mapName = maps.front();
  std::wstring sortName;
  const std::vector<std::wstring> tables = database.ListSortTables();
  // Only the first table counts. With maps A, B and tables B, C, map B is opened with sort name B;
  // with table C alone, map A is opened and the name stays empty, which GetMapSortInfo reports as
  // having no table.
  if (!tables.empty()) {
    for (const std::wstring& map : maps)
      if (map == tables.front()) {
        mapName = sortName = map;
        break;
      }
  }
  Map_t map(productKey, database, mapName, sortName);
  return MapSortKey_t(map, glo::ToNarrowString(sortName, win::GetAsciiCodePage()));
}

}  // namespace

MapSortKey_t MapSorting_t::Get(std::uint32_t productKey) {
  // The lock is held while a key is computed, so two threads never compute the same one. The mutex
  // is not recursive: nothing under ComputeSortKey may call Get.
  const std::lock_guard<std::mutex> hold(m_lock);
  // A product key names another product once the directory is built anew
  // from another store: the keys of the old one are forgotten.
  const std::uint64_t generation = tdb::ProductDir_t::Generation();
  if (generation != m_generation) {
    m_keys.clear();
    m_generation = generation;
  }
  const auto found = m_keys.find(productKey);
  if (found != m_keys.end()) return found->second;
  // The key is computed before anything is inserted, so a throw caches nothing and the next call
  // tries again. The caller gets a copy, which outlasts a later clearing of the map.
  return m_keys.emplace(productKey, ComputeSortKey(productKey)).first->second;
}

SortInfo_t GetMapSortInfo(std::uint32_t productKey) {
  SortInfo_t info;
  try {
    const MapSortKey_t key = MapSorting_t::Instance().Get(productKey);
    info.hasTable = !key.name.empty();
    info.fromFamilyIndex = key.fromDirectory != 0;
    info.baseName = key.name;
    info.sortId1 = key.sortId1;
    info.sortId2 = key.sortId2;
    info.codePage = key.codePage;
  } catch (const std::exception&) {
    // Without a key the names sort by plain text; the product's own
    // failures come up when the factory opens its maps.
    info = SortInfo_t();
  }
  return info;
}

}  // namespace mpl
