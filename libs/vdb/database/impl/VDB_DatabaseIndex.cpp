#include "vdb/database/impl/VDB_DatabaseIndex.h"

#include <algorithm>

#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/database/impl/VDB_QueryGeometry.h"

namespace vdb::impl {

namespace {

constexpr std::int64_t kTurn = std::int64_t{1} << 32;
// Entries per leaf and children per node.
constexpr std::size_t kFanOut = 16;

std::int64_t Centre(const Extent_t& e) { return (e.west + e.east) / 2; }
std::int64_t LatitudeCentre(const Extent_t& e) { return (std::int64_t{e.south} + e.north) / 2; }

}  // namespace

Extent_t Extent_t::Of(const geo::Box_t& box) {
  Extent_t e;
  e.south = box.GetSouth();
  e.north = box.GetNorth();
  e.west = box.GetWest();
  e.east = e.west + box.Width();
  return e;
}

Extent_t Extent_t::Of(const geo::Position_t& position) {
  Extent_t e;
  e.south = e.north = position.GetLatitude();
  e.west = e.east = position.GetLongitude();
  return e;
}

Extent_t Extent_t::World() {
  Extent_t e;
  e.south = geo::kMinLatitude;
  e.north = geo::kMaxLatitude;
  e.west = -(kTurn / 2);
  e.east = kTurn / 2;
  return e;
}

void Extent_t::Unite(const Extent_t& other) {
  south = std::min(south, other.south);
  north = std::max(north, other.north);
  west = std::min(west, other.west);
  east = std::max(east, other.east);
}

bool Extent_t::Meets(const Extent_t& other) const {
  if (north < other.south || other.north < south) return false;
  for (const std::int64_t shift : {-kTurn, std::int64_t{0}, kTurn})
    if (west <= other.east + shift && other.west + shift <= east) return true;
  return false;
}

template <class T>
BoxTree_t<T>::BoxTree_t(std::vector<Entry_t> entries) : m_entries(std::move(entries)) {
  if (m_entries.empty()) return;
  // Sort-tile-recursive packing: vertical slices by longitude, each sorted
  // by latitude and cut into leaves, so a leaf covers a compact area.
  const std::size_t leafCount = (m_entries.size() + kFanOut - 1) / kFanOut;
  const std::size_t slices = SliceCount(leafCount);
  const std::size_t perSlice = ((leafCount + slices - 1) / slices) * kFanOut;
  std::sort(m_entries.begin(), m_entries.end(),
            [](const Entry_t& a, const Entry_t& b) { return Centre(a.extent) < Centre(b.extent); });
  for (std::size_t begin = 0; begin < m_entries.size(); begin += perSlice) {
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = m_entries.begin() + static_cast<std::ptrdiff_t>(std::min(begin + perSlice, m_entries.size()));
    std::sort(first, last, [](const Entry_t& a, const Entry_t& b) {
      return LatitudeCentre(a.extent) < LatitudeCentre(b.extent);
    });
  }

  // Groups of up to kFanOut consecutive items (entries, then nodes) under
  // one node each.
  const auto group = [](std::size_t count, const auto& extentOf) {
    std::vector<Node_t> nodes;
    for (std::size_t begin = 0; begin < count; begin += kFanOut) {
      Node_t node;
      node.first = static_cast<std::uint32_t>(begin);
      node.count = static_cast<std::uint32_t>(std::min(kFanOut, count - begin));
      node.extent = extentOf(begin);
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i) node.extent.Unite(extentOf(i));
      nodes.push_back(node);
    }
    return nodes;
  };
  m_levels.push_back(group(m_entries.size(), [&](std::size_t i) { return m_entries[i].extent; }));
  while (m_levels.back().size() > kFanOut) {
    const std::vector<Node_t>& below = m_levels.back();
    m_levels.push_back(group(below.size(), [&](std::size_t i) { return below[i].extent; }));
  }
}

namespace {

std::vector<BoxTree_t<DatabaseIndex_t::WaypointEntry_t>::Entry_t> WaypointEntries(const Database_t& database) {
  std::vector<BoxTree_t<DatabaseIndex_t::WaypointEntry_t>::Entry_t> entries;
  entries.reserve(database.GetWaypoints().size());
  for (const auto& entry : database.GetWaypoints()) entries.push_back({Extent_t::Of(entry.second.position), &entry});
  return entries;
}

}  // namespace

DatabaseIndex_t::DatabaseIndex_t(const Database_t& database, std::uint64_t version)
    : m_version(version),
      m_waypointCount(database.GetWaypoints().size()),
      m_routeCount(database.GetRoutes().size()),
      m_waypoints(WaypointEntries(database)),
      m_routes({}) {
  std::vector<BoxTree_t<RouteEntry_t>::Entry_t> routes;
  routes.reserve(database.GetRoutes().size());
  for (const auto& entry : database.GetRoutes()) {
    const Route_t& route = entry.second;
    if (!route.bounds.IsEmpty()) {
      routes.push_back({Extent_t::Of(route.bounds), &entry});
      continue;
    }
    const Waypoint_t* waypoint = route.points.empty() ? nullptr : database.FindWaypoint(route.points.front().key);
    if (waypoint)
      routes.push_back({Extent_t::Of(waypoint->position), &entry});
    else
      m_unplaced.push_back(&entry);
  }
  m_routes = BoxTree_t<RouteEntry_t>(std::move(routes));
}

std::vector<DatabaseIndex_t::WaypointEntry_t> DatabaseIndex_t::Waypoints(const Extent_t& query) const {
  std::vector<WaypointEntry_t> found;
  m_waypoints.Search(query, [&](WaypointEntry_t entry) { found.push_back(entry); });
  std::sort(found.begin(), found.end(),
            [](WaypointEntry_t a, WaypointEntry_t b) { return NameOrder_t()(a->first, b->first); });
  return found;
}

std::vector<DatabaseIndex_t::RouteEntry_t> DatabaseIndex_t::Routes(const Extent_t& query) const {
  std::vector<RouteEntry_t> found = m_unplaced;
  m_routes.Search(query, [&](RouteEntry_t entry) { found.push_back(entry); });
  std::sort(found.begin(), found.end(),
            [](RouteEntry_t a, RouteEntry_t b) { return NameOrder_t()(a->first, b->first); });
  return found;
}

template class BoxTree_t<DatabaseIndex_t::WaypointEntry_t>;
template class BoxTree_t<DatabaseIndex_t::RouteEntry_t>;

}  // namespace vdb::impl
