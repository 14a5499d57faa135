#pragma once
// The part of a screen segment inside a rectangle (Liang-Barsky clipping,
// edges included): for the renderers that cut long lines to the picture and
// the tools that hit-test lines against a box.

#include <algorithm>

#include "gdi/GDI_Types.h"

namespace map {

// The parameter range [t0, t1] of the segment p0 + t (p1 - p0) inside the
// rectangle; false when it misses it.
inline bool ClipSegment(const gdi::Point_t& p0, const gdi::Point_t& p1, float left, float top, float right,
                        float bottom, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {double(p0.x) - left, right - double(p0.x), double(p0.y) - top, bottom - double(p0.y)};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

// Whether the segment lies in the rectangle or crosses it.
inline bool SegmentMeetsRect(const gdi::Point_t& p0, const gdi::Point_t& p1, const gdi::Rect_t& rect) {
  double t0 = 0.0, t1 = 1.0;
  return ClipSegment(p0, p1, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, t0, t1);
}

}  // namespace map
