#pragma once
// What the application's selection needs of the map window before it
// exists: its picking (tolerance in pixels and the map area under a screen
// point).
//
// Stand-in until the map window lands (subsystem 9), which keeps these
// names.

#include "geo/GEO_Box.h"

namespace map {

// A point in a window's client area, in pixels.
struct ScreenPoint_t {
  int x = 0;
  int y = 0;
};

// The map window as a place to pick things from.
class PickIntf_t {
 public:
  virtual ~PickIntf_t() = default;
  // Pixels around a click that still hit: 8 for kind 0 (points), 6 for
  // kinds 1 and 2 (lines and track points).
  virtual int GetPickTolerance(int kind) const { return kind == 0 ? 8 : 6; }
  // The map area that a screen point with a tolerance in pixels covers.
  virtual geo::Circle_t GetSearchArea(const ScreenPoint_t& point, int tolerance) const = 0;
};

}  // namespace map
