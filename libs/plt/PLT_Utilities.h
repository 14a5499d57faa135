#pragma once
// The triangles and arrows of the selector's markers and dimension lines.
// Both draw with the renderer's current brush and pen and give back the
// rectangle of what they drew (reaching 2 pixels beyond the tip).

#include "gdi/GDI_RenderIntf.h"

namespace plt {

// direction: 0 points left, 1 up, 2 right, 3 down; length from the tip to
// the base, halfWidth half the base. Another direction: glo::Assert_t.
void DrawTriangle(gdi::Rect_t& bounds, gdi::RenderIntf_t& renderer, const gdi::Point_t& tip, int direction,
                  float length, float halfWidth);

// A triangle with its tip at the point and a stem of twice its length
// behind it; direction: 0 points right, 1 down, 2 left, 3 up.
void DrawMarkerArrow(gdi::Rect_t& bounds, gdi::RenderIntf_t& renderer, const gdi::Point_t& tip, int direction,
                     float length, float halfWidth);

}  // namespace plt
