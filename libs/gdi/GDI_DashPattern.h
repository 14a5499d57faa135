#pragma once
// Dash patterns: dash and gap lengths read pairwise. The cairo renderer scales
// them by the pen width; the anti-aliased renderer takes them as pixels.

namespace gdi {

struct GdiPlusDashPattern_t {
  const float* values = nullptr;
  int count = 0;  // 0: a solid line

  bool IsSolid() const { return count == 0; }
  friend bool operator==(const GdiPlusDashPattern_t& a, const GdiPlusDashPattern_t& b);
};

// The three patterns of the program, eight entries each. They are constant
// data, so any number of drawing threads may read them from the start.
const GdiPlusDashPattern_t& GetDashPattern();     // 6, 6, ...
const GdiPlusDashPattern_t& GetDotPattern();      // 2, 2, ...
const GdiPlusDashPattern_t& GetDashDotPattern();  // 6, 2, 2, 2, 6, 2, 2, 2

}  // namespace gdi
