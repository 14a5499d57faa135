#pragma once
// Images of the drawing code as window-system images.

#include <wx/image.h>

namespace gdi {
class DibSection_t;
}

namespace afx {

// Straight-alpha BGRA pixels as a wxImage with its alpha; an empty image
// for an empty section or when memory runs out.
wxImage ToWxImage(const gdi::DibSection_t& dib);

}  // namespace afx
