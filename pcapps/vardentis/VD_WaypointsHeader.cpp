/*
 * Fills the waypoint list's header from the table of column specs: a column's index there is its
 * id, and heading, position, format and widths come from its spec.
 */
#include "VD_WaypointsHeader.h"

#include "VD_WaypointRows.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace vd {

WaypointsHeader_t::WaypointsHeader_t() : afx::Header_t(win::GetSettingsKey(), L"Tabs\\Waypoints", kWaypointColumnCount) {
  for (int column = 0; column < kWaypointColumnCount; ++column) {
    const WaypointColumnSpec_t& spec = GetWaypointColumnSpec(column);
    AddColumn(column, spec.position, win::ResourceString_t(spec.heading, "WaypointsHeader", __LINE__).Get(),
              spec.format, spec.width, spec.minimumWidth);
  }
}

}  // namespace vd
