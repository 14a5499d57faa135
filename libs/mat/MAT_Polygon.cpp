/*
 * Turns float points and rectangles into contours of doubles, leaves clipping and hit tests to the
 * base class, and converts results back to floats. The bounding rectangle is a cache governed by
 * the base's stale flag: adding a contour sets the flag, and GetBounds recomputes the rectangle
 * when it is next asked for.
 */
#include "mat/MAT_Polygon.h"

#include <cmath>

#include "glo/GLO_Exception.h"

namespace mat {
namespace {

// Negative values need their own branch: -2.5 gives ceil(-3.0) = -3, whereas floor(v + 0.5) would
// give -2.
double RoundHalfAway(double v) { return v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5); }

}  // namespace

Polygon_t::Polygon_t() : RegionBase_t(kGridScale) {}

Polygon_t::Polygon_t(const Polygon_t& a, const Polygon_t& b, ClipOp_t op) : RegionBase_t(a, b, op) {
  // The base constructor fills the contours without going through AddContour, so the flag is set
  // here.
  MarkBoundsStale();
}

Polygon_t::Polygon_t(const std::vector<PointF_t>& points, bool roundToWhole) : RegionBase_t(kGridScale) {
  glo::Assert(!points.empty(), __FILE__, __LINE__);
  std::vector<Vertex_t> vertices;
  vertices.reserve(points.size());
  for (const PointF_t& p : points) {
    double x = p.x;
    double y = p.y;
    if (roundToWhole) {
      x = RoundHalfAway(x);
      y = RoundHalfAway(y);
    }
    vertices.push_back({x, y});
  }
  AddContour(vertices);
}

Polygon_t::Polygon_t(const RectF_t& rect) : RegionBase_t(kGridScale), m_bounds(rect) {
  const float right = rect.x + rect.width;
  const float bottom = rect.y + rect.height;
  AddContour({{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}});
  // Must follow AddContour, which marks the bounds stale again.
  MarkBoundsFresh();
}

Polygon_t::Polygon_t(const Polygon_t& other) : RegionBase_t(other) {
  if (!other.IsBoundsStale()) m_bounds = other.m_bounds;
}

Polygon_t& Polygon_t::operator=(const Polygon_t& other) {
  if (this != &other) {
    RegionBase_t::operator=(other);
    if (!other.IsBoundsStale()) m_bounds = other.m_bounds;
  }
  return *this;
}

const RectF_t& Polygon_t::GetBounds() {
  if (IsBoundsStale()) {
    Vertex_t greatest, least;
    // With least (10, 20) and greatest (40, 60) the result is {10, 20, 30, 40}.
    if (GetExtent(greatest, least)) {
      const float x = static_cast<float>(least.x);
      const float y = static_cast<float>(least.y);
      m_bounds = {x, y, static_cast<float>(greatest.x) - x, static_cast<float>(greatest.y) - y};
    } else {
      m_bounds = {};
    }
    MarkBoundsFresh();
  }
  return m_bounds;
}

// For the rectangle {10, 20, 30, 40}, the point (40, 60) is inside and (10, 20) is outside.
bool Polygon_t::Contains(PointF_t point) const { return RegionBase_t::Contains(point.x, point.y); }

bool Polygon_t::Intersects(const RectF_t& rect) const {
  const Polygon_t box(rect);
  return !Polygon_t(*this, box, ClipOp_t::kIntersection).IsEmpty();
}

PointBufferList_t Polygon_t::ToPointBufferList() const {
  PointBufferList_t list;
  list.reserve(GetContours().size());
  for (const Contour_t& c : GetContours()) {
    PointBuffer_t buffer;
    buffer.reserve(c.vertices.size());
    for (const Vertex_t& v : c.vertices) buffer.push_back({static_cast<float>(v.x), static_cast<float>(v.y)});
    // A contour without vertices still adds an empty buffer, which keeps buffer and contour
    // indexes aligned.
    list.push_back(std::move(buffer));
  }
  return list;
}

}  // namespace mat
