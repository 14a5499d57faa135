/*
 * Holds four map corners and sorts them into roles that the containment and crossing tests rely
 * on. Construction from a box or from loose corners ends in Normalize, which lets OrderCorners
 * assign the roles and then corrects left and right for a box across 180 degrees. The tests on
 * such a box run on an unwrapped copy in plain coordinates.
 */
#include "map/geometry/MAP_GenericMapBox.h"

#include <cstdint>
#include <utility>

#include "glo/GLO_Exception.h"
#include "map/geometry/impl/MAP_BandArithmetic.h"
#include "map/geometry/impl/MAP_QuadGeometry.h"

namespace map {
namespace {

// Unsigned, so that the difference of two longitudes wraps modulo 2^32.
std::uint32_t MapBoxLongitude(const DoublePoint_t& p) { return static_cast<std::uint32_t>(geo::RoundSemicircles(p.x)); }

}  // namespace

GenericMapBox_t::GenericMapBox_t(const geo::Box_t& box)
    : m_empty(false),
      m_bottom(box.GetSouthWest()),
      m_left(box.GetEast(), box.GetSouth()),
      m_top(box.GetNorthEast()),
      m_right(box.GetWest(), box.GetNorth()),
      m_wrapped(box.GetEast() < box.GetWest()) {
  Normalize();
}

GenericMapBox_t::GenericMapBox_t(const DoublePoint_t& a, const DoublePoint_t& b, const DoublePoint_t& c,
                                 const DoublePoint_t& d, double angle, bool wrapped)
    : m_empty(false),
      m_bottom(b),
      m_left(c),
      m_top(a),
      m_right(d),
      m_angle(geo::NormalizeDegrees(angle)),
      m_wrapped(wrapped) {
  Normalize();
}

void GenericMapBox_t::RequireNotEmpty(unsigned line) const {
  if (m_empty) throw glo::OutOfRange_t(__FILE__, line);
}

const DoublePoint_t& GenericMapBox_t::GetTop() const {
  RequireNotEmpty(__LINE__);
  return m_top;
}

const DoublePoint_t& GenericMapBox_t::GetBottom() const {
  RequireNotEmpty(__LINE__);
  return m_bottom;
}

const DoublePoint_t& GenericMapBox_t::GetLeft() const {
  RequireNotEmpty(__LINE__);
  return m_left;
}

const DoublePoint_t& GenericMapBox_t::GetRight() const {
  RequireNotEmpty(__LINE__);
  return m_right;
}

double GenericMapBox_t::GetAngle() const {
  RequireNotEmpty(__LINE__);
  return m_angle;
}

double GenericMapBox_t::GetHeight() const {
  RequireNotEmpty(__LINE__);
  return m_top.y - m_bottom.y;
}

double GenericMapBox_t::GetWidth() const {
  RequireNotEmpty(__LINE__);
  // Across 180 degrees, left 2147483548 and right -2147483548 become 2147483548 and 2147483748
  // unsigned, a width of 200. Corners a whole world apart give 0.
  return static_cast<double>(static_cast<std::uint32_t>(MapBoxLongitude(m_right) - MapBoxLongitude(m_left)));
}

DoublePoint_t GenericMapBox_t::GetCenter() const {
  // Starts from the left corner because the plain mean of left and right would fall on the far
  // side of the world for a wrapped box. Left 2147483548 with width 200 gives 2147483648, which
  // becomes -2147483648.
  double x = m_left.x + GetWidth() / 2;
  if (x > 2147483647.0) x -= impl::kWorldWidth;
  return {x, m_bottom.y + GetHeight() / 2};
}

void GenericMapBox_t::OrderCorners() {
  const DoublePoint_t candidates[4] = {m_bottom, m_right, m_left, m_top};
  const auto q = impl::OrderQuad(candidates, m_angle);
  // Latitude grows northwards, so the least y is the bottom here, the reverse of a screen box.
  m_bottom = q.leastY;
  m_top = q.greatestY;
  m_left = q.left;
  m_right = q.right;
}

void GenericMapBox_t::Normalize() {
  glo::Assert(!m_empty, __FILE__, __LINE__);
  if (!m_wrapped) {
    OrderCorners();
    return;
  }
  if (m_angle == 0.0) {
    // Across 180 degrees the western corner has the larger longitude.
    OrderCorners();
    std::swap(m_left, m_right);
    return;
  }
  // A turned box across 180 degrees: top and bottom are the extremes of
  // latitude; of the other two original corners the one with the larger
  // longitude is the western (left) one.
  const DoublePoint_t noted[4] = {m_top, m_bottom, m_left, m_right};
  // Overwrites all four members, choosing left and right in plain coordinates, hence the copy
  // taken first.
  OrderCorners();
  DoublePoint_t kept[4];
  int count = 0;
  for (const DoublePoint_t& p : noted) {
    if (!(p == m_top) && !(p == m_bottom)) kept[count++] = p;
  }
  DoublePoint_t p = m_top;
  DoublePoint_t q = m_bottom;
  if (count == 2) {
    p = kept[0];
    q = kept[1];
  } else {
    // With none kept, every corner equals top or bottom, as in a box collapsed to a line or a
    // point, and those two serve as left and right.
    glo::Assert(count == 0, __FILE__, __LINE__);
  }
  if (q.x > p.x) std::swap(p, q);
  m_left = p;
  m_right = q;
}

DoublePoint_t GenericMapBox_t::Unwrapped(const DoublePoint_t& p) const {
  return p.x < m_left.x ? DoublePoint_t(p.x + impl::kWorldWidth, p.y) : p;
}

GenericMapBox_t GenericMapBox_t::UnwrappedCopy() const {
  GenericMapBox_t copy(*this);
  for (DoublePoint_t* p : {&copy.m_bottom, &copy.m_left, &copy.m_top, &copy.m_right}) *p = Unwrapped(*p);
  // Clearing the flag ends the recursion: ContainsPoint and IntersectsSegment take their plain
  // branch on the copy.
  copy.m_wrapped = false;
  return copy;
}

bool GenericMapBox_t::ContainsPoint(const DoublePoint_t& p) const {
  if (m_empty) return false;
  if (m_wrapped) return UnwrappedCopy().ContainsPoint(Unwrapped(p));
  return impl::QuadContains(m_left, m_top, m_right, m_bottom, p);
}

bool GenericMapBox_t::IntersectsSegment(const DoublePoint_t& p, const DoublePoint_t& q) const {
  if (m_empty) return false;
  if (m_wrapped) return UnwrappedCopy().IntersectsSegment(Unwrapped(p), Unwrapped(q));
  // A segment with both ends outside that passes through a convex box must cross a diagonal, left
  // to right or top to bottom, so the four sides need no test.
  return ContainsPoint(p) || ContainsPoint(q) || impl::SegmentsMeet(p, q, m_left, m_right) ||
         impl::SegmentsMeet(p, q, m_top, m_bottom);
}

}  // namespace map
