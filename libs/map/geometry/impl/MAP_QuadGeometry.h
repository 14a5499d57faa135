#pragma once
// Tests on four-cornered boxes shared by the screen boxes (float points) and
// the map boxes (double points): each works in the scalar of its points, so
// screen boxes decide in float and map boxes in double.

#include <algorithm>
#include <cmath>

namespace map::impl {

// Where c lies against the line from a to b: positive on one side, negative
// on the other, 0 on the line.
template <class P>
auto Orientation(const P& a, const P& b, const P& c) {
  return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

template <class S>
bool StrictlySameSide(S u, S v) {
  return (u > 0 && v > 0) || (u < 0 && v < 0);
}

// Whether the segments pq and ab share a point. Touching and collinear
// segments meet only where their extents overlap by a positive length.
template <class P>
bool SegmentsMeet(const P& p, const P& q, const P& a, const P& b) {
  if (StrictlySameSide(Orientation(a, b, p), Orientation(a, b, q))) return false;
  const auto oa = Orientation(p, q, a);
  const auto ob = Orientation(p, q, b);
  if (StrictlySameSide(oa, ob)) return false;
  if (oa != 0 && ob != 0) return true;
  auto overlap = [](auto a0, auto a1, auto b0, auto b1) {
    return std::max(std::min(a0, a1), std::min(b0, b1)) < std::min(std::max(a0, a1), std::max(b0, b1));
  };
  if (a.x == b.x) return overlap(a.y, b.y, p.y, q.y);
  return overlap(a.x, b.x, p.x, q.x);
}

// The box's border counts as inside: p lies between the opposite edges
// left-top and bottom-right, and between top-right and left-bottom.
template <class P>
bool QuadContains(const P& left, const P& top, const P& right, const P& bottom, const P& p) {
  return !StrictlySameSide(Orientation(left, top, p), Orientation(bottom, right, p)) &&
         !StrictlySameSide(Orientation(top, right, p), Orientation(left, bottom, p));
}

// An angle in [0, 360) whose nearest whole degree (halves away from zero)
// is a multiple of 90: such boxes are kept with their sides on the axes.
inline bool IsQuarterTurn(double angle) {
  const double whole = std::round(angle);
  return std::fmod(whole, 90.0) == 0.0;
}

// The corners of a box sorted into their roles. The angle decides the way:
// a box turned by a quarter turn (to the nearest degree) gets the corners of
// its extent, with its sides on the axes; any other box keeps its corners,
// each role taking the extreme one, the candidates looked at in the order
// given and a tie keeping the earlier. Least and greatest y name the roles,
// since screen y grows down and map y grows up.
template <class P>
struct OrderedQuad_t {
  P leastY, greatestY, left, right;
};

template <class P>
OrderedQuad_t<P> OrderQuad(const P (&candidates)[4], double angle) {
  if (IsQuarterTurn(angle)) {
    auto minX = candidates[0].x, maxX = minX, minY = candidates[0].y, maxY = minY;
    for (const P& c : candidates) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    return {P(minX, minY), P(maxX, maxY), P(minX, maxY), P(maxX, minY)};
  }
  OrderedQuad_t<P> q{candidates[0], candidates[0], candidates[0], candidates[0]};
  for (int i = 1; i < 4; ++i) {
    const P& c = candidates[i];
    if (c.y < q.leastY.y) q.leastY = c;
    if (c.y > q.greatestY.y) q.greatestY = c;
    if (c.x < q.left.x) q.left = c;
    if (c.x > q.right.x) q.right = c;
  }
  return q;
}

}  // namespace map::impl
