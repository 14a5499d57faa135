#pragma once
// The search index of the database's queries: a packed R-tree of waypoint
// positions and of route boxes. It only narrows the records a query looks
// at; every record it yields still goes through the query's own tests, so
// the results are those of a walk over the whole table.


#include <cstdint>
#include <vector>

#include "vdb/database/VDB_Database.h"
#include "vdb/database/impl/VDB_Extent.h"

namespace vdb::impl {

// A static R-tree: entries packed sort-tile-recursive into leaves of a few
// entries, leaves grouped into nodes level by level.
template <class T>
class BoxTree_t {
 public:
  struct Entry_t {
    Extent_t extent;
    T value;
  };

  explicit BoxTree_t(std::vector<Entry_t> entries);

  // Calls visit(value) for every entry whose extent meets the query.
  template <class Visit>
  void Search(const Extent_t& query, Visit&& visit) const {
    if (m_levels.empty()) return;
    std::vector<std::pair<std::size_t, std::uint32_t>> stack;  // level, node
    const std::size_t top = m_levels.size() - 1;
    for (std::uint32_t i = 0; i < m_levels[top].size(); ++i) stack.emplace_back(top, i);
    while (!stack.empty()) {
      const auto [level, index] = stack.back();
      stack.pop_back();
      const Node_t& node = m_levels[level][index];
      if (!node.extent.Meets(query)) continue;
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
        if (level == 0) {
          if (m_entries[i].extent.Meets(query)) visit(m_entries[i].value);
        } else {
          stack.emplace_back(level - 1, i);
        }
      }
    }
  }

 private:
  struct Node_t {
    Extent_t extent;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  std::vector<Entry_t> m_entries;
  std::vector<std::vector<Node_t>> m_levels;  // leaves first, root level last
};

class DatabaseIndex_t {
 public:
  using WaypointEntry_t = const Database_t::WaypointTable_t::value_type*;
  using RouteEntry_t = const Database_t::RouteTable_t::value_type*;

  // The index of the database's tables as they are at the given version.
  DatabaseIndex_t(const Database_t& database, std::uint64_t version);

  // The waypoints whose positions may lie in the extent, in table order.
  std::vector<WaypointEntry_t> Waypoints(const Extent_t& query) const;
  // The routes whose box (a route of one point: the point's position) may
  // meet the extent, in table order. Routes whose point is missing from the
  // waypoint table are always among them, so their queries find the fault.
  std::vector<RouteEntry_t> Routes(const Extent_t& query) const;

  std::uint64_t GetVersion() const { return m_version; }
  std::size_t GetWaypointCount() const { return m_waypointCount; }
  std::size_t GetRouteCount() const { return m_routeCount; }

 private:
  std::uint64_t m_version;
  std::size_t m_waypointCount;
  std::size_t m_routeCount;
  BoxTree_t<WaypointEntry_t> m_waypoints;
  BoxTree_t<RouteEntry_t> m_routes;
  std::vector<RouteEntry_t> m_unplaced;
};

}  // namespace vdb::impl
