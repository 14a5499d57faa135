#pragma once
// The base width of drawn user-data lines at a zoom value (map units per
// pixel): 100 metres' worth of pixels, at least 1 and at most 5.

namespace map {

// 0 for a zoom of 0 becomes 1, as does any width of exactly 0.
double LineWidthFromZoom(double zoom);

}  // namespace map
