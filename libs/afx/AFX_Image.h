#pragma once
// Images of the drawing code as window-system images.

#include <wx/cursor.h>
#include <wx/image.h>

class wxDC;

namespace gdi {
class DibSection_t;
}

namespace afx {

// Straight-alpha BGRA pixels as a wxImage with its alpha; an empty image
// for an empty section or when memory runs out.
wxImage ToWxImage(const gdi::DibSection_t& dib);

// The cursor drawn as the program's "CURSOR" resource of that id (a PNG
// picture) with its hot spot; an invalid cursor when the program lacks the
// resource or the picture does not decode.
wxCursor LoadCursorResource(unsigned id, int hotSpotX, int hotSpotY);

class MarqueeOverlay_t;
// A window's paint with rubber bands: its back buffer at (0, 0) with every
// shown figure of the overlay inverted over it.
void DrawWithOverlay(wxDC& dc, const gdi::DibSection_t& back, const MarqueeOverlay_t& overlay);

}  // namespace afx
