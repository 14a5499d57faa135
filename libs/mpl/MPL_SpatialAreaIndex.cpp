/*
 * Keeps area records findable by box and turns search hits into pairs of key and area pointer.
 * RectsOf splits a box at the 180-degree meridian for Insert, and Query splits its search box
 * there too. Query refills the members m_hits and m_results and returns a reference to the latter,
 * so one index serves one query at a time.
 */
#include "mpl/MPL_SpatialAreaIndex.h"

namespace mpl {

namespace {

constexpr std::int32_t kEasternEnd = 0x7FFFFFFF;
constexpr std::int32_t kWesternEnd = INT32_MIN;

}  // namespace

std::vector<mat::IndexRect_t> SpatialAreaIndex_t::RectsOf(const MDB_rect_type& b) {
  // West 2000000000 with east -2000000000 crosses, giving 2000000000 to 0x7FFFFFFF and INT32_MIN
  // to -2000000000.
  if (b.east >= b.west) return {{b.south, b.west, b.north, b.east}};
  // Across the 180-degree meridian: from the west edge to the eastern end,
  // and from the western end to the east edge, so queries on either side
  // find it.
  return {{b.south, b.west, b.north, kEasternEnd}, {b.south, kWesternEnd, b.north, b.east}};
}

void SpatialAreaIndex_t::Insert(std::uint32_t key, const Area_t& area) {
  Put(key, AreaBoundingBox_t{key, area}, RectsOf(area.bounds));
}

void SpatialAreaIndex_t::InsertAll(const std::vector<std::pair<std::uint32_t, Area_t>>& areas) {
  for (const auto& [key, area] : areas) Insert(key, area);
}

const SpatialAreaIndex_t::Results_t& SpatialAreaIndex_t::Query(const geo::Box_t& box) {
  m_results.clear();
  // Tested before the empty box, so an index without entries gives the default record even for an
  // empty box.
  if (IsEmpty()) {
    if (m_default != nullptr) m_results.emplace_back(0, m_default);
    return m_results;
  }
  if (box.IsEmpty()) return m_results;
  const std::int32_t north = box.GetNorth(), south = box.GetSouth(), east = box.GetEast(), west = box.GetWest();
  m_hits.clear();
  if (east >= west) {
    Search({south, west, north, east}, m_hits);
  } else {
    Search({south, west, north, kEasternEnd}, m_hits);
    const std::size_t firstHalf = m_hits.size();
    std::vector<std::pair<std::uint32_t, const AreaBoundingBox_t*>> second;
    Search({south, kWesternEnd + 1, north, east}, second);
    m_hits.insert(m_hits.begin() + static_cast<std::ptrdiff_t>(firstHalf), second.begin(), second.end());
  }
  m_results.reserve(m_hits.size());
  for (const auto& [key, record] : m_hits) m_results.emplace_back(key, &record->area);
  return m_results;
}

void SpatialAreaIndex_t::Clear() {
  mat::SpatialIndex_t<std::uint32_t, AreaBoundingBox_t>::Clear();
  m_results.clear();
  m_hits.clear();
}

}  // namespace mpl
