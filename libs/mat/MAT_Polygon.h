#pragma once
// A screen-space polygon for the map window's hit tests and for drawing
// areas: a RegionBase_t with a cached bounding rectangle in floats.

#include <vector>

#include "mat/MAT_RegionBase.h"

namespace mat {

struct PointF_t {
  float x = 0.0f;
  float y = 0.0f;
};

struct RectF_t {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// One contour's vertices as float points.
using PointBuffer_t = std::vector<PointF_t>;
// One buffer per contour, in contour order. The drawing library wraps this
// into its own point buffer list; it is a plain value here so that the
// polygon layer does not depend on the drawing library that reads it.
using PointBufferList_t = std::vector<PointBuffer_t>;

class Polygon_t : public RegionBase_t {
 public:
  // Screen coordinates are clipped on a grid of 1/65536 unit: fine enough
  // for any pixel work, exact when converted back (a power of two).
  static constexpr double kGridScale = 65536.0;

  Polygon_t();
  Polygon_t(const Polygon_t& a, const Polygon_t& b, ClipOp_t op);
  // One outer contour of the points in order; with roundToWhole every
  // coordinate is rounded to the nearest whole number, halves away from zero.
  // The vector must hold at least one point (glo::Assert_t otherwise).
  Polygon_t(const std::vector<PointF_t>& points, bool roundToWhole);
  // The contour (x, y), (x + w, y), (x + w, y + h), (x, y + h), the sums in
  // single precision; the rectangle is the cached bounds.
  explicit Polygon_t(const RectF_t& rect);

  // The rectangle travels only when it is fresh: a copy of a stale polygon
  // starts with a zero rectangle, an assignment keeps its old one.
  Polygon_t(const Polygon_t& other);
  Polygon_t& operator=(const Polygon_t& other);

  Polygon_t operator|(const Polygon_t& other) const { return Polygon_t(*this, other, ClipOp_t::kUnion); }
  Polygon_t operator-(const Polygon_t& other) const { return Polygon_t(*this, other, ClipOp_t::kDifference); }
  Polygon_t operator&(const Polygon_t& other) const { return Polygon_t(*this, other, ClipOp_t::kIntersection); }

  // Recomputes the rectangle when stale: (0, 0, 0, 0) without contours,
  // else the least x and y and the float differences to the greatest.
  const RectF_t& GetBounds();

  bool Contains(PointF_t point) const;
  bool Intersects(const RectF_t& rect) const;

  // One buffer per contour holding its vertices as floats; hole flags are
  // not carried. The polygon is left unchanged.
  PointBufferList_t ToPointBufferList() const;

 private:
  RectF_t m_bounds;
};

}  // namespace mat
