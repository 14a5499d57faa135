#pragma once
// The polygon layer has float points and rectangles of its own (it cannot
// depend on the drawing values); these copy between the two.

#include "gdi/GDI_Types.h"
#include "mat/MAT_Polygon.h"

namespace map::impl {

inline mat::RectF_t ToPolygonRect(const gdi::Rect_t& r) { return {r.x, r.y, r.width, r.height}; }
inline gdi::Rect_t FromPolygonRect(const mat::RectF_t& r) { return {r.x, r.y, r.width, r.height}; }
inline mat::PointF_t ToPolygonPoint(const gdi::Point_t& p) { return {p.x, p.y}; }
// The contours of a polygon as the renderers draw them.
inline gdi::PointBufferList_t ToScreenContours(const mat::Polygon_t& polygon) {
  const mat::PointBufferList_t contours = polygon.ToPointBufferList();
  gdi::PointBufferList_t out(contours.size());
  for (std::size_t i = 0; i < contours.size(); ++i) {
    out[i].reserve(contours[i].size());
    for (const mat::PointF_t& p : contours[i]) out[i].push_back({p.x, p.y});
  }
  return out;
}

}  // namespace map::impl
