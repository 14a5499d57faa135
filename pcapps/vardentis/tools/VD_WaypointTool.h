#pragma once
// The waypoint tool: each press on the map opens the new-waypoint form for
// the place clicked.

#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace vd {

class MapWindow_t;

class WaypointTool_t : public map::Tool_t, public glo::NonCopyable_t {
 public:
  explicit WaypointTool_t(MapWindow_t& window);
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  bool IsOperationPending() const override { return false; }

 private:
  MapWindow_t& m_window;
};

}  // namespace vd
