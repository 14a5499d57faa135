/*
 * Cuts polylines to the visible rectangle and supplies the highlight colour. ClipPolyline sends
 * each pair of neighbouring points through ClipSegment, which narrows a range t0 to t1 with one
 * ClipParameter call per edge. Connected parts gather in the list's last buffer, and a gap opens a
 * new one.
 */
#include "map/geometry/MAP_Clipping.h"

#include <atomic>
#include <cmath>

#include "map/geometry/MAP_PointBuffers.h"

namespace map {
namespace {

std::atomic<SystemColorSource_t> g_highlightSource{nullptr};

constexpr std::uint32_t kDefaultHighlight = 0x000078D7u;  // red 0, green 120, blue 215

bool SameScreenPoint(const gdi::Point_t& a, const gdi::Point_t& b) {
  constexpr float kSame = 0.000001f;
  return std::fabs(a.x - b.x) < kSame && std::fabs(a.y - b.y) < kSame;
}

}  // namespace

bool ClipParameter(float p, float q, float& t0, float& t1) {
  if (p > 0) {
    const float r = q / p;
    if (r > t1) return false;
    if (r > t0) t0 = r;
  } else if (p < 0) {
    const float r = q / p;
    if (r < t0) return false;
    if (r < t1) t1 = r;
  } else if (q > 0) {
    return false;
  }
  return true;
}

bool ClipSegment(const gdi::Rect_t& rect, const gdi::Point_t& a, const gdi::Point_t& b, gdi::Point_t& outA,
                 gdi::Point_t& outB) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  if (dx == 0 && dy == 0 && gdi::Rect_t::Contains(rect, a)) {
    outA = a;
    outB = a;
    return true;
  }
  float t0 = 0;
  float t1 = 1;
  // For x from -50 to 150 and edges at 0 and 100, the left test raises t0 to 50 / 200 = 0.25 and
  // the right one lowers t1 to -150 / -200 = 0.75.
  if (!ClipParameter(dx, rect.x - a.x, t0, t1) || !ClipParameter(-dx, a.x - (rect.x + rect.width), t0, t1) ||
      !ClipParameter(dy, rect.y - a.y, t0, t1) || !ClipParameter(-dy, a.y - (rect.y + rect.height), t0, t1)) {
    return false;
  }
  // Unclipped ends are copied, not computed, so that ClipPolyline can match a part's start with
  // the previous end.
  outB = t1 < 1 ? gdi::Point_t(a.x + t1 * dx, a.y + t1 * dy) : b;
  outA = t0 > 0 ? gdi::Point_t(a.x + t0 * dx, a.y + t0 * dy) : a;
  return true;
}

void ClipPolyline(const gdi::Rect_t& rect, const gdi::PointBuffer_t& points, gdi::PointBufferList_t& out) {
  if (points.empty()) return;
  AddNew(out);
  if (points.size() == 1 && gdi::Rect_t::Contains(rect, points[0])) out.back().push_back(points[0]);
  gdi::Point_t start, end;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (!ClipSegment(rect, points[i], points[i + 1], start, end)) {
      if (!out.back().empty()) AddNew(out);
      continue;
    }
    if (out.back().empty()) {
      out.back().push_back(start);
    } else if (!SameScreenPoint(start, out.back().back())) {
      // The line left the rectangle and came back elsewhere, so joining the two points would draw
      // a false edge.
      AddNew(out);
      out.back().push_back(start);
    }
    out.back().push_back(end);
  }
  // The last buffer is still empty when nothing showed after the latest gap.
  if (out.back().empty()) RemoveLast(out);
}

void SetHighlightColorSource(SystemColorSource_t source) { g_highlightSource.store(source); }

gdi::Color_t GetHighlightColor() {
  const SystemColorSource_t source = g_highlightSource.load();
  const std::uint32_t rgb = source ? source() : kDefaultHighlight;
  // The mask drops the source's top byte: 0x000078D7 becomes 0x800078D7.
  return gdi::Color_t(0x80000000u | (rgb & 0x00FFFFFFu));
}

}  // namespace map
