/*
 * Opens the new-waypoint dialog for a left press that lies inside the projector's world region.
 */
#include "tools/VD_WaypointTool.h"

#include "mapview/VD_MapWindow.h"
#include "VD_UserDataDialogs.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolCursors.h"
#include "mat/MAT_Polygon.h"

namespace vd {

WaypointTool_t::WaypointTool_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kWaypointToolCursor), false, &window), m_window(window) {}

void WaypointTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  const glo::AutoPtr_t<mat::Polygon_t> area = m_window.GetProjector().GetWorldRegion();
  glo::Assert(!area.IsNull(), "WaypointTool", __LINE__);
  // A press outside the region returns before the base class handles it.
  if (!area->Contains(mat::PointF_t{point.x, point.y})) return;
  map::Tool_t::OnLButtonDown(flags, point);
  // Only glo::OutOfRange_t is absorbed here; any other exception reaches the caller.
  try {
    GetUserDataDialogs().OpenNewWaypointAt(m_window, point);
  } catch (const glo::OutOfRange_t&) {
    // No waypoint can stand there: no dialog, nothing changed.
  }
}

}  // namespace vd
