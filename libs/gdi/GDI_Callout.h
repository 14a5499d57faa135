#pragma once
// Placement and outline of speech-balloon labels, shared by the renderers
// that draw them: where the balloon goes, and its outline as points and
// corner arcs for each back end to turn into its own path.

#include <vector>

#include "gdi/GDI_Types.h"

namespace gdi {

struct CalloutPlacement_t {
  double theta = 0.0;  // search direction in radians where the place was found
  Rect_t box;          // the balloon: the text box enlarged by 4 on every side
  Point_t tip;         // where the pointer ends
};

// Walks the ellipse with semi-axes (text width / 2 + 29, text height / 2 + 29)
// around the anchor, starting above-left of it (45 degrees) and turning
// clockwise in steps of 0.15 radians for one turn. The first balloon that lies
// strictly inside the bounds and shares no area with an occupied rectangle is
// taken. The pointer tip is the anchor moved `gap` pixels towards the balloon.
bool FindCalloutPlacement(const Point_t& anchor, const Size_t& textSize, const Rect_t& bounds,
                          const std::vector<Rect_t>& occupied, int gap, CalloutPlacement_t& out);

struct CalloutPathItem_t {
  enum Kind_t { kPoint, kArc };
  Kind_t kind = kPoint;
  Point_t point;       // kPoint
  Point_t centre;      // kArc: a circular arc, clockwise on the screen
  float radius = 0.0f;
  double startAngle = 0.0;  // radians, y down (0 = right, pi/2 = down)
  double endAngle = 0.0;
};

// The balloon's outline clockwise on the screen from its top-left corner, with
// corner arcs of the radius and a wedge from the side facing the anchor to the
// tip. The wedge's base is where the rays from the anchor at theta -/+ 0.12
// cross that side; it is kept between the corner arcs, or, on a top or bottom
// side, wraps round a corner (leaving that corner's arc out) when a base point
// falls beyond the side. The path is closed after the last item.
std::vector<CalloutPathItem_t> BuildCalloutOutline(const CalloutPlacement_t& placement,
                                                   const Point_t& anchor, float cornerRadius);

}  // namespace gdi
