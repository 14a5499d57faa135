// The database's naming operations: fresh waypoint names and keys made
// distinct within this database.

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Utilities.h"

namespace vdb {

// The number is padded to at least three digits, and the prefix is cut to make room for it, never
// the number. With maximum length 6, prefix "CAMP" and counter 7, digits is 3, the prefix shrinks
// to "CAM" and the name becomes "CAM007".
void Database_t::AssignNewWaypointName(WaypointId_t& key) {
  const std::wstring& prefix = m_waypointNamePrefix.GetText();
  const std::size_t maxLength = m_maxWaypointNameLength;
  bool wrapped = false;
  for (;;) {
    const std::wstring number = std::to_wstring(m_waypointNameCounter);
    const std::size_t digits = std::max<std::size_t>(3, number.size());
    if (digits > maxLength) {
      // The counter no longer fits the maximum length: numbers that fit are
      // tried again from 1, once.
      if (wrapped) throw glo::OutOfRange_t(__FILE__, __LINE__, L"No free name for " + key.Describe());
      wrapped = true;
      m_waypointNameCounter = 1;
      continue;
    }
    const std::wstring padded = std::wstring(digits - number.size(), L'0') + number;
    key.SetName(Name_t(prefix.substr(0, std::min(prefix.size(), maxLength - digits)) + padded));
    // Moved on before the test, so a taken name is not tried again and the next call starts after
    // the last number used.
    ++m_waypointNameCounter;
    if (!m_waypoints.count(key)) return;
  }
}

// Swaps in another maximum for one call and puts the old one back on both ways out. The counter is
// shared with ordinary calls and keeps its new value. A maximum below 3 could never hold the three
// digits, hence the assertion.
void Database_t::AssignNewWaypointName(unsigned maxLength, WaypointId_t& key) {
  glo::Assert(maxLength > 2, __FILE__, __LINE__);
  const unsigned saved = m_maxWaypointNameLength;
  m_maxWaypointNameLength = maxLength;
  try {
    AssignNewWaypointName(key);
  } catch (...) {
    m_maxWaypointNameLength = saved;
    throw;
  }
  m_maxWaypointNameLength = saved;
}

void Database_t::MakeDistinctWaypointId(WaypointId_t& key) { MakeUniqueWaypointId(key, {this}); }

void Database_t::MakeDistinctRouteId(RouteId_t& key) { MakeUniqueRouteId(key, {this}); }

void Database_t::MakeDistinctTrackId(TrackId_t& key) { MakeUniqueTrackId(key, {this}); }

RouteId_t Database_t::MakeAutomaticRouteId(const Route_t& route) { return MakeAutoRouteId(route, {this}); }

// Each point is looked up once, by the key it had on entry, so renaming A to B and B to A together
// swaps them rather than chaining. Points without an entry keep their key.
void Database_t::RenameRouteWaypoints(const WaypointRenameMap_t& renames, Route_t& route) const {
  glo::Assert(!renames.empty(), __FILE__, __LINE__);
  for (RoutePoint_t& point : route.points) {
    auto found = renames.find(point.key);
    if (found != renames.end()) point.key = found->second;
  }
}

TrackId_t Database_t::NewTrackId(const std::wstring& name) {
  TrackId_t key{Name_t(name)};
  MakeDistinctTrackId(key);
  return key;
}

}  // namespace vdb
