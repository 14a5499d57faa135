#pragma once
// Small pieces of screen geometry shared by the projectors, the tile canvas,
// the map window and the label code. Pixels as floats, y growing downwards.

#include <optional>

#include "gdi/GDI_Types.h"
#include "mat/MAT_Polygon.h"

namespace map {

struct ScreenSegment_t {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  friend constexpr bool operator==(const ScreenSegment_t&, const ScreenSegment_t&) = default;
};

// Cuts the segment in place to the rectangle, whose edges count as inside.
// False when nothing of it is visible; a segment that only touches the
// rectangle becomes that single point and gives true. The end points may
// come back in the other order.
bool ClipScreenSegment(ScreenSegment_t& segment, const gdi::Rect_t& rect);

// The longest visible piece of a polyline's legs, each clipped to the
// rectangle: the first of equal lengths wins and a piece of length 0 never
// counts. False (out left alone) when no leg shows anything.
bool LongestVisibleSegment(const gdi::Rect_t& rect, const gdi::PointBuffer_t& polyline, ScreenSegment_t& out);

// Where the label of an area goes: in the first ring (in order) whose part
// inside the rectangle (narrowed to the clip region when one is given) holds
// a point found from the centre of its bounding box outwards. Empty when no
// ring has one.
std::optional<gdi::Point_t> AreaLabelAnchor(const gdi::Rect_t& rect, const gdi::PointBufferList_t& rings,
                                            const mat::Polygon_t* clip = nullptr);

}  // namespace map
