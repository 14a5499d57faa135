#pragma once
// The columns of the waypoints lists, kept under "Tabs\Waypoints": the
// Waypoints page and the waypoint select dialog read and leave the same
// layout.

#include "afx/AFX_Header.h"

namespace vd {

class WaypointsHeader_t : public afx::Header_t {
 public:
  WaypointsHeader_t();
};

}  // namespace vd
