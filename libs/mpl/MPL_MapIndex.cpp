/*
 * Reads a family's map index file and finds its entries by map id or by product and region.
 * Entries stay in file order, and a second list of positions sorted by map id serves the binary
 * search. One index is cached for the whole process under a lock, and it is replaced when another
 * family is asked for or the product directory's generation changes. Callers receive shared
 * ownership, so an index they hold outlives its replacement in the cache.
 */
#include "mpl/MPL_MapIndex.h"

#include <algorithm>
#include <mutex>
#include <numeric>

#include "bin/BIN_ifstream.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_ProductDir.h"

namespace mpl {

namespace {

constexpr std::uint32_t kMapIndexMagic = 0x7864694D;  // "Midx"
constexpr std::uint32_t kMapIndexEntryBytes = 12;
// The card products' family once wrote its product key without the product
// number.
constexpr std::uint32_t kUnnumberedProductKey = 0x002C0000;

struct MapIndexState_t {
  std::mutex lock;
  std::shared_ptr<const MapIndex_t> index = std::make_shared<const MapIndex_t>();
  // The product directory the index was read for: built anew from another
  // store, the directory may give the family number another family, whose
  // index file is another.
  std::uint64_t generation = 0;
};

MapIndexState_t& MapIndexState() {
  static MapIndexState_t state;
  return state;
}

}  // namespace

// The position list is sized from m_entries, so m_entries must be declared, and thus initialised,
// before m_byMapId.
MapIndex_t::MapIndex_t(std::uint16_t familyId, std::vector<MapIndexEntry_t> entries)
    : m_familyId(familyId), m_entries(std::move(entries)), m_byMapId(m_entries.size()) {
  std::iota(m_byMapId.begin(), m_byMapId.end(), 0u);
  // Sorts positions, not entries: map ids 30, 10, 20 give the positions 1, 2, 0. The stable sort
  // keeps entries with equal ids in file order.
  std::stable_sort(m_byMapId.begin(), m_byMapId.end(),
                   [this](std::uint32_t a, std::uint32_t b) { return m_entries[a].mapId < m_entries[b].mapId; });
}

bool MapIndex_t::ReadEntries(bin::istream& s, std::vector<MapIndexEntry_t>& entries) {
  std::uint32_t magic = 0, entrySize = 0, count = 0;
  std::uint16_t unused = 0;
  s >> magic >> unused >> entrySize >> count;
  // The lower limit on the entry size also keeps the division and the subtractions below from
  // dividing by zero or wrapping round.
  if (s.fail() || magic != kMapIndexMagic || entrySize < kMapIndexEntryBytes) return false;
  entries.clear();
  // The count only reserves room, and never more than the bytes can hold.
  const std::int64_t remaining = s.Remaining();
  // A count of 1000 with 120 bytes left and 12-byte entries reserves 10.
  if (remaining > 0) entries.reserve(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(remaining) / entrySize));
  while (s.good() && s.Remaining() != 0) {
    MapIndexEntry_t e;
    s >> e.mapId >> e.productKey >> e.regionId;
    // An entry cut short is dropped, and those read before it are kept.
    if (s.fail()) break;
    if (e.productKey == kUnnumberedProductKey) e.productKey = kUnnumberedProductKey + 1;
    entries.push_back(e);
    // Longer entries are accepted and their extra bytes skipped. With 16-byte entries and only 2
    // bytes left after the 12 known ones, reading stops but the entry just added stays.
    if (entrySize > kMapIndexEntryBytes) {
      const std::int64_t left = s.Remaining();
      if (left >= 0 && static_cast<std::uint64_t>(left) < entrySize - kMapIndexEntryBytes) break;
      s.Ignore(entrySize - kMapIndexEntryBytes);
    }
  }
  // Running out of data is not an error here; only a bad stream rejects the file.
  return !s.bad();
}

MapIndex_t MapIndex_t::Read(std::uint16_t familyId, const std::wstring& familyName, const std::wstring& path) {
  bin::ifstream s(path);
  std::vector<MapIndexEntry_t> entries;
  if (!s.is_open() || !ReadEntries(s, entries))
    throw tdb::BadProductInstallation_t(__FILE__, __LINE__, familyName, L"Couldn't open index file: " + path + L"\n");
  return MapIndex_t(familyId, std::move(entries));
}

MapIndex_t::Iterator_t MapIndex_t::FindByMapId(std::uint32_t mapId) const {
  const auto it =
      std::lower_bound(m_byMapId.begin(), m_byMapId.end(), mapId,
                       [this](std::uint32_t index, std::uint32_t id) { return m_entries[index].mapId < id; });
  // lower_bound stops at the first id not below the wanted one, so equality must still be checked.
  // Among duplicates this finds the earliest in the file.
  if (it == m_byMapId.end() || m_entries[*it].mapId != mapId) return End();
  return m_entries.begin() + *it;
}

MapIndex_t::Iterator_t MapIndex_t::FindByProductRegion(Iterator_t first, Iterator_t last, std::uint32_t productKey,
                                                       std::uint32_t regionId) {
  // A linear scan that returns last when nothing matches; a caller can resume just past a match to
  // find the next.
  return std::find_if(first, last,
                      [&](const MapIndexEntry_t& e) { return e.productKey == productKey && e.regionId == regionId; });
}

std::shared_ptr<const MapIndex_t> GetMapIndex(std::uint16_t familyId) {
  MapIndexState_t& state = MapIndexState();
  // Held through the file read, so threads asking at the same time do not read the file twice.
  std::lock_guard<std::mutex> lock(state.lock);
  const std::uint64_t generation = tdb::ProductDir_t::Generation();
  if (state.index->GetFamilyId() == familyId && state.generation == generation) return state.index;
  state.generation = generation;
  // The old index is dropped before the family lookup, so a lookup that throws cannot leave it
  // cached under the new generation.
  state.index = std::make_shared<const MapIndex_t>();
  if (familyId == 0) return state.index;
  const tdb::Family_t* family = tdb::ProductDir_t::Instance().FindFamily(familyId);
  if (family == nullptr)
    throw tdb::Exception_t(__FILE__, __LINE__, L"Looking for Family ID: " + std::to_wstring(familyId));
  // Recorded before the file is read: a file that cannot be read is not
  // tried again for this family.
  state.index = std::make_shared<const MapIndex_t>(familyId, std::vector<MapIndexEntry_t>());
  if (!family->GetMapIndexPath().IsSet()) return state.index;
  // If Read throws, the empty index stored above remains: this call raises the error, and later
  // calls for the same family and generation return no entries.
  state.index = std::make_shared<const MapIndex_t>(
      MapIndex_t::Read(familyId, family->GetName(), family->GetMapIndexPath().Get()));
  return state.index;
}

}  // namespace mpl
