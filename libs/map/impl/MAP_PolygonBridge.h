#pragma once
// The polygon layer has float points and rectangles of its own (it cannot
// depend on the drawing values); these copy between the two.

#include "gdi/GDI_Types.h"
#include "mat/MAT_Polygon.h"

namespace map::impl {

inline mat::RectF_t ToPolygonRect(const gdi::Rect_t& r) { return {r.x, r.y, r.width, r.height}; }
inline gdi::Rect_t FromPolygonRect(const mat::RectF_t& r) { return {r.x, r.y, r.width, r.height}; }
inline mat::PointF_t ToPolygonPoint(const gdi::Point_t& p) { return {p.x, p.y}; }

}  // namespace map::impl
