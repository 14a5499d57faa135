/*
 * Keeps a rectangle in screen coordinates, where y grows downwards, and moves, turns and tests it.
 * Turning it or building it from loose corners ends in Reorder, which assigns the corner roles for
 * the current angle. The extents, the bounding rectangle and the early rejection in Intersects
 * read the extremes straight from those roles, so code that moves corners relative to each other
 * must call Reorder afterwards.
 */
#include "map/geometry/MAP_GenericScreenBox.h"

#include <cmath>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/impl/MAP_QuadGeometry.h"

namespace map {

// The corners of a rect already stand in their roles, so nothing is sorted. A negative width or
// height is kept and comes out of GetWidth or GetHeight as negative.
GenericScreenBox_t::GenericScreenBox_t(const gdi::Rect_t& rect)
    : m_empty(false),
      m_bottom(rect.x + rect.width, rect.y + rect.height),
      m_left(rect.x, rect.y + rect.height),
      m_top(rect.x, rect.y),
      m_right(rect.x + rect.width, rect.y) {}

GenericScreenBox_t::GenericScreenBox_t(const gdi::Point_t& a, const gdi::Point_t& b, const gdi::Point_t& c,
                                       const gdi::Point_t& d, double angle)
    : m_empty(false), m_bottom(b), m_left(c), m_top(a), m_right(d), m_angle(geo::NormalizeDegrees(angle)) {
  Reorder();
}

void GenericScreenBox_t::RequireNotEmpty(unsigned line) const {
  if (m_empty) throw glo::OutOfRange_t(__FILE__, line);
}

const gdi::Point_t& GenericScreenBox_t::GetTop() const {
  RequireNotEmpty(__LINE__);
  return m_top;
}

const gdi::Point_t& GenericScreenBox_t::GetBottom() const {
  RequireNotEmpty(__LINE__);
  return m_bottom;
}

const gdi::Point_t& GenericScreenBox_t::GetLeft() const {
  RequireNotEmpty(__LINE__);
  return m_left;
}

const gdi::Point_t& GenericScreenBox_t::GetRight() const {
  RequireNotEmpty(__LINE__);
  return m_right;
}

double GenericScreenBox_t::GetAngle() const {
  RequireNotEmpty(__LINE__);
  return m_angle;
}

gdi::Point_t GenericScreenBox_t::GetCenter() const {
  RequireNotEmpty(__LINE__);
  return {(m_right.x + m_left.x) / 2, (m_top.y + m_bottom.y) / 2};
}

float GenericScreenBox_t::GetWidth() const {
  RequireNotEmpty(__LINE__);
  return m_right.x - m_left.x;
}

float GenericScreenBox_t::GetHeight() const {
  RequireNotEmpty(__LINE__);
  return m_bottom.y - m_top.y;
}

gdi::Rect_t GenericScreenBox_t::GetBoundingRect() const {
  RequireNotEmpty(__LINE__);
  return {m_left.x, m_top.y, m_right.x - m_left.x, m_bottom.y - m_top.y};
}

mat::Polygon_t GenericScreenBox_t::ToPolygon() const {
  RequireNotEmpty(__LINE__);
  // Goes round the outline, since another order could make the contour cross itself.
  const std::vector<mat::PointF_t> ring{
      {m_top.x, m_top.y}, {m_right.x, m_right.y}, {m_bottom.x, m_bottom.y}, {m_left.x, m_left.y}};
  return mat::Polygon_t(ring, false);
}

void GenericScreenBox_t::Translate(const gdi::Point_t& offset) {
  // A shift keeps the order of the corners, so no Reorder is needed. An empty box stays empty
  // though its corners move.
  for (gdi::Point_t* p : {&m_bottom, &m_left, &m_top, &m_right}) {
    p->x += offset.x;
    p->y += offset.y;
  }
}

void GenericScreenBox_t::Rotate(const gdi::Point_t& pivot, double delta) {
  // Skipped turns are not added up, so many tiny calls leave the box as it was. A NaN fails this
  // comparison and goes on to NormalizeDegrees, which throws.
  if (std::fabs(delta) < 0.0001) return;
  // Both angles first: a turn that is not finite throws before any change.
  const double radians = geo::NormalizeDegrees(delta) / geo::kDegreesPerRadian;
  const double angle = geo::NormalizeDegrees(m_angle + delta);
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  for (gdi::Point_t* p : {&m_bottom, &m_left, &m_top, &m_right}) {
    // With y downwards a positive turn is clockwise: 90 degrees about (0, 0) takes the corner (20,
    // 0) to (0, 20).
    const double dx = static_cast<double>(p->x) - pivot.x;
    const double dy = static_cast<double>(p->y) - pivot.y;
    *p = gdi::Point_t(static_cast<float>(pivot.x + dx * cosine - dy * sine),
                      static_cast<float>(pivot.y + dy * cosine + dx * sine));
  }
  m_angle = angle;
  // Must follow the update of m_angle, which OrderQuad takes along with the corners.
  Reorder();
}

void GenericScreenBox_t::Reorder() {
  const gdi::Point_t candidates[4] = {m_bottom, m_right, m_left, m_top};
  const auto q = impl::OrderQuad(candidates, m_angle);
  m_top = q.leastY;
  m_bottom = q.greatestY;
  m_left = q.left;
  m_right = q.right;
}

bool GenericScreenBox_t::ContainsPoint(const gdi::Point_t& p) const {
  return !m_empty && impl::QuadContains(m_left, m_top, m_right, m_bottom, p);
}

bool GenericScreenBox_t::ContainsBox(const GenericScreenBox_t& other) const {
  if (m_empty || other.m_empty) return false;
  // A box is convex, so holding the four corners of another means holding all of it.
  return ContainsPoint(other.m_left) && ContainsPoint(other.m_top) && ContainsPoint(other.m_right) &&
         ContainsPoint(other.m_bottom);
}

bool GenericScreenBox_t::Intersects(const GenericScreenBox_t& other) const {
  if (m_empty || other.m_empty) return false;
  // Strict comparisons let boxes that only touch go on. This must come before the quarter-turn
  // shortcut, which returns true without looking at positions.
  if (other.m_bottom.y < m_top.y || other.m_top.y > m_bottom.y || other.m_left.x > m_right.x ||
      other.m_right.x < m_left.x) {
    return false;
  }
  // Two boxes with their sides on the axes meet where their extents do.
  if (impl::IsQuarterTurn(m_angle) && impl::IsQuarterTurn(other.m_angle)) return true;
  for (const gdi::Point_t* p : {&other.m_left, &other.m_top, &other.m_right, &other.m_bottom}) {
    if (ContainsPoint(*p)) return true;
  }
  for (const gdi::Point_t* p : {&m_left, &m_top, &m_right, &m_bottom}) {
    if (other.ContainsPoint(*p)) return true;
  }
  // Two boxes can cross like a plus sign with no corner inside the other, which the loops above
  // miss, so the diagonals are tested too.
  return impl::SegmentsMeet(other.m_left, other.m_right, m_left, m_right) ||
         impl::SegmentsMeet(other.m_left, other.m_right, m_top, m_bottom) ||
         impl::SegmentsMeet(other.m_top, other.m_bottom, m_left, m_right) ||
         impl::SegmentsMeet(other.m_top, other.m_bottom, m_top, m_bottom);
}

}  // namespace map
