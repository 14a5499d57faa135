#include "mat/MAT_RegionBase.h"

#include <algorithm>
#include <cmath>

#include "mat/impl/MAT_Clipper.h"

namespace mat {
namespace {

// Odd number of edge crossings of a ray from (px, py) toward increasing x.
// An edge counts when exactly one of its ends has y >= py and it meets the
// ray at or right of the point; for an axis-parallel rectangle this makes the
// east and north edges inside and the west and south edges outside.
bool ContourContains(const std::vector<Vertex_t>& v, double px, double py) {
  if (v.empty()) return false;
  bool inside = false;
  const Vertex_t* v0 = &v.back();
  bool y0Above = v0->y >= py;
  for (const Vertex_t& v1 : v) {
    const bool y1Above = v1.y >= py;
    if (y0Above != y1Above) {
      const bool x0Right = v0->x >= px;
      const bool x1Right = v1.x >= px;
      if (x0Right == x1Right) {
        if (x0Right) inside = !inside;
      } else if (v1.x - (v1.y - py) * (v0->x - v1.x) / (v0->y - v1.y) >= px) {
        inside = !inside;
      }
    }
    y0Above = y1Above;
    v0 = &v1;
  }
  return inside;
}

}  // namespace

RegionBase_t::RegionBase_t(const RegionBase_t& a, const RegionBase_t& b, ClipOp_t op)
    : m_contours(impl::Clip(a.m_contours, b.m_contours, op, a.m_gridScale)), m_gridScale(a.m_gridScale) {}

void RegionBase_t::Clip(const RegionBase_t& other, ClipOp_t op) {
  // The result may be this polygon itself: compute first, then replace.
  std::vector<Contour_t> result = impl::Clip(m_contours, other.m_contours, op, m_gridScale);
  m_contours = std::move(result);
  m_boundsStale = true;
}

void RegionBase_t::AddContour(const std::vector<Vertex_t>& vertices) { AddContourRecord(Contour_t{false, vertices}); }

void RegionBase_t::AddContourRecord(Contour_t contour) {
  m_contours.push_back(std::move(contour));
  m_boundsStale = true;
}

bool GetExtent(const std::vector<Vertex_t>& vertices, Vertex_t& greatest, Vertex_t& least) {
  if (vertices.empty()) return false;
  Vertex_t hi = vertices.front(), lo = hi;
  for (const Vertex_t& v : vertices) {
    hi.x = std::max(hi.x, v.x);
    hi.y = std::max(hi.y, v.y);
    lo.x = std::min(lo.x, v.x);
    lo.y = std::min(lo.y, v.y);
  }
  greatest = hi;
  least = lo;
  return true;
}

bool RegionBase_t::GetExtent(Vertex_t& greatest, Vertex_t& least) const {
  bool any = false;
  for (const Contour_t& c : m_contours) {
    Vertex_t hi, lo;
    if (!mat::GetExtent(c.vertices, hi, lo)) continue;
    if (any) {
      hi = {std::max(hi.x, greatest.x), std::max(hi.y, greatest.y)};
      lo = {std::min(lo.x, least.x), std::min(lo.y, least.y)};
    }
    greatest = hi;
    least = lo;
    any = true;
  }
  return any;
}

bool RegionBase_t::HasHoles() const {
  for (const Contour_t& c : m_contours) {
    if (c.hole) return true;
  }
  return false;
}

bool RegionBase_t::Contains(double x, double y) const {
  if (m_contours.empty()) return false;
  if (!HasHoles()) {
    for (const Contour_t& c : m_contours) {
      if (ContourContains(c.vertices, x, y)) return true;
    }
    return false;
  }
  // With holes the point is inside when more outer contours than holes hold
  // it. This also answers islands inside holes (outer, hole, island: 2 > 1),
  // which a "false as soon as a hole holds it" rule would get wrong.
  int outers = 0;
  int holes = 0;
  for (const Contour_t& c : m_contours) {
    if (ContourContains(c.vertices, x, y)) ++(c.hole ? holes : outers);
  }
  return outers > holes;
}

bool RegionBase_t::operator==(const RegionBase_t& other) const {
  if (m_contours.empty() || other.m_contours.empty()) return m_contours.empty() && other.m_contours.empty();
  if (m_contours.size() != other.m_contours.size()) return false;
  constexpr double kTolerance = 0x1p-52;
  for (std::size_t i = 0; i < m_contours.size(); ++i) {
    const Contour_t& a = m_contours[i];
    const Contour_t& b = other.m_contours[i];
    if (a.hole != b.hole || a.vertices.size() != b.vertices.size()) return false;
    for (std::size_t j = 0; j < a.vertices.size(); ++j) {
      if (!(std::fabs(a.vertices[j].x - b.vertices[j].x) <= kTolerance) ||
          !(std::fabs(a.vertices[j].y - b.vertices[j].y) <= kTolerance)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace mat
