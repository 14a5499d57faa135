#pragma once
// What the application's selection needs of the map display before it
// exists: the sub-selection the display draws of the active track, and the
// map window's picking (tolerance in pixels and the map area under a screen
// point).
//
// Stand-in until the map display lands (subsystem 9), which keeps these
// names. The display's sub-selection interface has four more operations
// that nothing calls yet; they come with it.

#include "geo/GEO_Box.h"
#include "vdb/VDB_Key.h"
#include "vdb/VDB_Track.h"

namespace map {

class SubselectionIntf_t {
 public:
  virtual ~SubselectionIntf_t() = default;
  virtual bool HasSubselection() const = 0;
  virtual const vdb::Key_t& GetTrackKey() const = 0;
  // [GetBegin, GetEnd) are the points to draw selected.
  virtual vdb::Track_t::point_iterator GetBegin() const = 0;
  virtual vdb::Track_t::point_iterator GetEnd() const = 0;
};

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
