/*
 * Tests a waypoint against the list's category number. One overload looks the record up in a
 * database and hands it to the other, which holds the whole rule and reads the record's category
 * bits. Keys that are not user waypoints return early in both, so they need no record.
 */
#include "VD_WaypointCategoryFilter.h"

#include "VD_Document.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_DebugServer.h"

namespace vd {

WaypointCategoryFilter_t WaypointCategoryFilter_t::GetCurrent() {
  return WaypointCategoryFilter_t(GetWaypointCategoryFilter());
}

bool WaypointCategoryFilter_t::Accepts(const vdb::WaypointId_t& key, const vdb::Database_t& database) const {
  if (!key.IsUserWaypoint()) return true;
  const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
  if (waypoint == nullptr) {
    // The check carries no text of its own: the record it was about goes to
    // the debug log.
    win::GetDebugServer() << L"Case 899: " << key.Describe() << L"\n";
    throw glo::Assert_t("WaypointCategoryFilter", 37);
  }
  return Accepts(key, *waypoint);
}

bool WaypointCategoryFilter_t::Accepts(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) const {
  if (!key.IsUserWaypoint()) return true;
  if (m_value == kNoCategory) return waypoint.categories == 0;
  // Value 3 tests mask 0x0008; the bound keeps 16 and above out of the shift.
  if (m_value < kAll) return (waypoint.categories & (1u << m_value)) != 0;
  return true;
}

}  // namespace vd
