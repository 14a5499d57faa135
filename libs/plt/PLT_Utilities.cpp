/*
 * Draws a filled triangle or an arrow with a stem at a given tip and hands back the rectangle it
 * covers. Brush and pen are the ones the caller has set on the renderer.
 */
#include "plt/PLT_Utilities.h"

#include "glo/GLO_Exception.h"

namespace plt {

namespace {

gdi::Rect_t Between(float left, float top, float right, float bottom) {
  return gdi::Rect_t(left, top, right - left, bottom - top);
}

}  // namespace

// The tip points left, up, right or down for directions 0 to 3; a is the length and b half the
// base. Tip (50, 20), direction 0, a = 8 and b = 3 put the base at x = 58 from y = 17 to 23. The
// bounds reach 2 beyond the tip, from x = 48.
void DrawTriangle(gdi::Rect_t& bounds, gdi::RenderIntf_t& renderer, const gdi::Point_t& tip, int direction,
                  float a, float b) {
  const float px = tip.x, py = tip.y;
  gdi::PointBuffer_t points{tip};
  switch (direction) {
    case 0:
      points.insert(points.end(), {{px + a, py - b}, {px + a, py + b}});
      bounds = Between(px - 2, py - b, px + a, py + b);
      break;
    case 1:
      points.insert(points.end(), {{px - b, py + a}, {px + b, py + a}});
      bounds = Between(px - b, py - 2, px + b, py + a);
      break;
    case 2:
      points.insert(points.end(), {{px - a, py - b}, {px - a, py + b}});
      bounds = Between(px - a, py - b, px + 2, py + b);
      break;
    case 3:
      points.insert(points.end(), {{px - b, py - a}, {px + b, py - a}});
      bounds = Between(px - b, py - a, px + b, py + 2);
      break;
    default:
      glo::Assert(false, __FILE__, __LINE__);
  }
  renderer.FillPolygon(points);
}

// Directions here run opposite to the triangle's: 0 points right, so it uses triangle 2.
void DrawMarkerArrow(gdi::Rect_t& bounds, gdi::RenderIntf_t& renderer, const gdi::Point_t& tip, int direction,
                     float a, float b) {
  const float px = tip.x, py = tip.y;
  // The triangle's direction and the stem's far end.
  int triangle = 0;
  gdi::Point_t stem;
  switch (direction) {
    case 0:
      triangle = 2;
      stem = {px - 2 * a, py};
      bounds = Between(px - 2 * a, py - b, px + 2, py + b);
      break;
    case 1:
      triangle = 3;
      stem = {px, py - 2 * a};
      bounds = Between(px - b, py - 2 * a, px + b, py + 2);
      break;
    case 2:
      triangle = 0;
      stem = {px + 2 * a, py};
      bounds = Between(px - 2, py - b, px + 2 * a, py + b);
      break;
    case 3:
      triangle = 1;
      stem = {px, py + 2 * a};
      bounds = Between(px - b, py - 2, px + b, py + 2 * a);
      break;
    default:
      glo::Assert(false, __FILE__, __LINE__);
  }
  // Receives the triangle's own bounds, which are dropped: bounds already covers head and stem, 2
  // * a long.
  gdi::Rect_t head;
  DrawTriangle(head, renderer, tip, triangle, a, b);
  renderer.DrawLine(tip, stem);
}

}  // namespace plt
