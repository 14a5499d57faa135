/*
 * Fills the header from the waypoint column specs, so every list using it starts with the same
 * columns.
 */
#include "pages/VD_WaypointsHeader.h"

#include "pages/VD_RecordListPage.h"
#include "VD_WaypointRows.h"
#include "win/WIN_RegKey.h"

namespace vd {

WaypointsHeader_t::WaypointsHeader_t() : afx::Header_t(win::GetSettingsKey(), L"Tabs\\Waypoints", kWaypointColumnCount) {
  AddSpecColumns(*this, kWaypointColumnCount, GetWaypointColumnSpec, "WaypointsHeader");
}

}  // namespace vd
