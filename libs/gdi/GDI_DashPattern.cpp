/*
 * Holds the fixed dash tables and hands them out by reference, so a pattern object points into
 * constant data that is never freed.
 */
#include "gdi/GDI_DashPattern.h"

namespace gdi {
namespace {

constexpr float kDash[8] = {6, 6, 6, 6, 6, 6, 6, 6};
constexpr float kDot[8] = {2, 2, 2, 2, 2, 2, 2, 2};
constexpr float kDashDot[8] = {6, 2, 2, 2, 6, 2, 2, 2};

constexpr GdiPlusDashPattern_t kDashPattern{kDash, 8};
constexpr GdiPlusDashPattern_t kDotPattern{kDot, 8};
constexpr GdiPlusDashPattern_t kDashDotPattern{kDashDot, 8};

}  // namespace

// Compares lengths, not addresses. Counts go first so the loop stays inside both arrays, and two
// solid patterns are equal.
bool operator==(const GdiPlusDashPattern_t& a, const GdiPlusDashPattern_t& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (a.values[i] != b.values[i]) return false;
  }
  return true;
}

const GdiPlusDashPattern_t& GetDashPattern() { return kDashPattern; }
const GdiPlusDashPattern_t& GetDotPattern() { return kDotPattern; }
const GdiPlusDashPattern_t& GetDashDotPattern() { return kDashDotPattern; }

}  // namespace gdi
