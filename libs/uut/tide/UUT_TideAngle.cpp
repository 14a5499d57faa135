#include "uut/tide/UUT_TideAngle.h"

#include <cmath>

float tide_norm_360(float x) {
  // The remainder is exact, where adding or taking whole turns one at a time
  // would loop for ever on a large value.
  float r = std::fmod(x, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float tide_norm_180(float x) {
  const float r = tide_norm_360(x);
  return r >= 180.0f ? r - 360.0f : r;
}

double tide_norm_360_dbl(double x) {
  const double a = std::fabs(x);
  const double whole = std::trunc(a);
  const double r = (a - whole) + std::fmod(whole, 360.0);
  return x < 0 ? 360.0 - r : r;
}
