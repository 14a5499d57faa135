/*
 * Clips segments to a screen rectangle and picks places for labels on lines and areas.
 * ClipScreenSegment sorts out the plain cases by outcode and computes edge crossings for the rest;
 * LongestVisibleSegment runs it on a copy of each leg and keeps the longest result.
 * AreaLabelAnchor works on polygons instead, intersecting each ring with the view and searching
 * outwards from the middle of what is left. The functions share no state between calls.
 */
#include "map/geometry/MAP_ScreenGeometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "map/geometry/impl/MAP_PolygonBridge.h"

namespace map {
namespace {

// One bit per side, so that two codes can be combined: a common bit means both ends lie beyond the
// same side.
constexpr int kOutcodeLeft = 1;
constexpr int kOutcodeRight = 2;
constexpr int kOutcodeBottom = 4;
constexpr int kOutcodeTop = 8;

// Strict comparisons give a point exactly on an edge the code 0, which is what makes the edges
// count as inside.
int ScreenSegmentOutcode(float x, float y, const gdi::Rect_t& r) {
  int code = 0;
  if (y < r.y) {
    code |= kOutcodeTop;
  } else if (y > r.y + r.height) {
    code |= kOutcodeBottom;
  }
  if (x > r.x + r.width) {
    code |= kOutcodeRight;
  } else if (x < r.x) {
    code |= kOutcodeLeft;
  }
  return code;
}

// Collects the first two different points of the visible part.
class SegmentEnds_t {
 public:
  // Dropping a repeat of the first point matters at corners, where two sides yield the same
  // crossing; a third point is ignored, which keeps the index within the array.
  void Take(gdi::Point_t p) {
    if (m_count == 0 || (m_count == 1 && !(p == m_points[0]))) m_points[m_count++] = p;
  }
  bool Full() const { return m_count == 2; }
  int Count() const { return m_count; }
  const gdi::Point_t& operator[](int i) const { return m_points[i]; }

 private:
  gdi::Point_t m_points[2];
  int m_count = 0;
};

}  // namespace

bool ClipScreenSegment(ScreenSegment_t& s, const gdi::Rect_t& r) {
  // One canonical direction, so that a segment and its reverse clip alike.
  if (s.x0 > s.x1 || (s.x0 == s.x1 && s.y0 < s.y1)) {
    std::swap(s.x0, s.x1);
    std::swap(s.y0, s.y1);
  }
  const int c0 = ScreenSegmentOutcode(s.x0, s.y0, r);
  const int c1 = ScreenSegmentOutcode(s.x1, s.y1, r);
  if ((c0 & c1) != 0) return false;
  if ((c0 | c1) == 0) return true;

  const float right = r.x + r.width;
  const float bottom = r.y + r.height;
  // The y is within the rectangle here, since otherwise both ends would have shared the top or
  // bottom bit. The swap above left x0 as the smaller x.
  if (s.y0 == s.y1) {
    s.x0 = std::max(s.x0, r.x);
    s.x1 = std::min(s.x1, right);
    return true;
  }
  // For a vertical segment the swap put the greater y in y0, so y0 is cut at the bottom and y1 at
  // the top.
  if (s.x0 == s.x1) {
    s.y0 = std::min(s.y0, bottom);
    s.y1 = std::max(s.y1, r.y);
    return true;
  }

  SegmentEnds_t ends;
  if (c0 == 0) {
    ends.Take({s.x0, s.y0});
  } else if (c1 == 0) {
    ends.Take({s.x1, s.y1});
  }
  // Neither delta is 0 here (those segments were cut above), and every side
  // named by an outcode lies between the two ends.
  const double dx = static_cast<double>(s.x1) - s.x0;
  const double dy = static_cast<double>(s.y1) - s.y0;
  const int sides = c0 | c1;
  // Crossings are computed from the uncut ends, so s must stay unchanged until both points are
  // known. With a rectangle from (0, 0) to (100, 100), the segment (-50, 50) to (50, -50) meets
  // the top and the left side both at (0, 0), which leaves a single point.
  auto crossHorizontal = [&](float sideY) {
    const float x = static_cast<float>(s.x0 + (sideY - static_cast<double>(s.y0)) * dx / dy);
    if (x >= r.x && x <= right) ends.Take({x, sideY});
  };
  auto crossVertical = [&](float sideX) {
    const float y = static_cast<float>(s.y0 + (sideX - static_cast<double>(s.x0)) * dy / dx);
    if (y >= r.y && y <= bottom) ends.Take({sideX, y});
  };
  if (!ends.Full() && (sides & kOutcodeTop)) crossHorizontal(r.y);
  if (!ends.Full() && (sides & kOutcodeBottom)) crossHorizontal(bottom);
  if (!ends.Full() && (sides & kOutcodeLeft)) crossVertical(r.x);
  if (!ends.Full() && (sides & kOutcodeRight)) crossVertical(right);

  // Ends beyond different sides can still pass a corner outside: (-50, 20) to (20, -60) meets y =
  // 0 at x = -32.5, and x = 0 at about y = -37.
  if (ends.Count() == 0) return false;
  const gdi::Point_t& first = ends[0];
  const gdi::Point_t& second = ends.Full() ? ends[1] : ends[0];
  s = {first.x, first.y, second.x, second.y};
  return true;
}

bool LongestVisibleSegment(const gdi::Rect_t& rect, const gdi::PointBuffer_t& polyline, ScreenSegment_t& out) {
  bool found = false;
  double best = 0.0;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    ScreenSegment_t s{polyline[i].x, polyline[i].y, polyline[i + 1].x, polyline[i + 1].y};
    if (!ClipScreenSegment(s, rect)) continue;
    const double dx = static_cast<double>(s.x1) - s.x0;
    const double dy = static_cast<double>(s.y1) - s.y0;
    // Squared lengths order the pieces just as lengths would, without a root.
    const double length2 = dx * dx + dy * dy;
    if (length2 > best) {
      best = length2;
      out = s;
      found = true;
    }
  }
  return found;
}

std::optional<gdi::Point_t> AreaLabelAnchor(const gdi::Rect_t& rect, const gdi::PointBufferList_t& rings,
                                            const mat::Polygon_t* clip) {
  mat::Polygon_t view(impl::ToPolygonRect(rect));
  if (clip) view = view & *clip;
  std::vector<mat::PointF_t> ringPoints;
  for (const gdi::PointBuffer_t& ring : rings) {
    if (ring.empty()) continue;
    ringPoints.clear();
    for (const gdi::Point_t& p : ring) ringPoints.push_back(impl::ToPolygonPoint(p));
    mat::Polygon_t part = view & mat::Polygon_t(ringPoints, false);
    if (part.IsEmpty()) continue;
    const gdi::Rect_t bounds = impl::FromPolygonRect(part.GetBounds());
    const gdi::Point_t centre(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    // The centre of the bounds can fall outside a concave part, such as a U shape, hence the
    // search below.
    if (part.Contains(impl::ToPolygonPoint(centre))) return centre;

    // Outwards from the centre: left, right, up, down at 5, 10, 15 ...
    // pixels. A candidate must lie in the rectangle and in the part's
    // bounding box; both are convex, so once all four directions have left
    // them no later step can come back, which also bounds the loop by the
    // rectangle's size.
    constexpr float kDirections[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (std::int64_t d = 5;; d += 5) {
      bool anyInside = false;
      for (const auto& dir : kDirections) {
        const gdi::Point_t candidate(centre.x + dir[0] * static_cast<float>(d), centre.y + dir[1] * static_cast<float>(d));
        if (!gdi::Rect_t::Contains(rect, candidate) || !gdi::Rect_t::Contains(bounds, candidate)) continue;
        anyInside = true;
        if (!part.Contains(impl::ToPolygonPoint(candidate))) continue;
        // Ten pixels more in the same direction move the anchor away from the part's edge where
        // there is room: a hit at 10 pixels from the centre becomes 20, or stays at 10 if the part
        // does not hold that point.
        const gdi::Point_t further(candidate.x + dir[0] * 10, candidate.y + dir[1] * 10);
        return part.Contains(impl::ToPolygonPoint(further)) ? further : candidate;
      }
      if (!anyInside) break;
    }
  }
  return std::nullopt;
}

}  // namespace map
