// Angle normalisation and the integer sine and cosine. The integer path is
// what the harmonic sums and the phase series evaluate: binary angles wrap
// modulo one turn on their own, and the series need no library calls.

#include "uut/UUT_Angle.h"

#include <cmath>
#include <numbers>

#include "mpl/MDB_pub_calc.h"
#include "uut/UUT_Time.h"

namespace {

std::int32_t RadiansToSemicircles(double x) {
  const double r = utl_norm_pi(x);
  std::int32_t a = 0;
  utl_cnv_table[utl_cnv_kind_angle_dbl](&a, &r, utl_cnv_kind_angle_dbl, 1);
  return a;
}

constexpr double kQ31 = 4.656612873077393e-10;  // 2^-31

}  // namespace

double utl_norm_pi(double x) {
  double r = std::fmod(x, utl_two_pi);
  if (r > utl_pi) r -= utl_two_pi;
  if (r <= -utl_pi) r += utl_two_pi;
  return r;
}

float utl_norm_pi_flt(float x) {
  const float twoPi = 6.2831855f;
  const float pi = 3.1415927f;
  float r = x - std::trunc(x / twoPi) * twoPi;
  if (r > pi) r -= twoPi;
  if (r <= -pi) r += twoPi;
  return r;
}

double utl_norm_half_pi(double x) {
  const double halfPi = utl_pi / 2.0;
  double r = std::fmod(x, utl_pi);
  if (r > halfPi) r -= utl_pi;
  if (r <= -halfPi) r += utl_pi;
  return r;
}

bool utl_norm_2pi(double* x) {
  double q = *x / utl_two_pi;
  if (*x < 0) q -= 1.0;
  if (!(q <= 2147483648.0 && q >= -2147483648.0)) {
    *x = 0;
    return false;
  }
  double r = *x - std::trunc(q) * utl_two_pi;
  // Rounding can land a hair outside the half-open range (and -2pi lands on 2pi).
  if (r >= utl_two_pi) r -= utl_two_pi;
  if (r < 0) r += utl_two_pi;
  if (r >= utl_two_pi) r = 0;
  *x = r;
  return true;
}

double utl_atan2(double y, double x) {
  if (x == 0) {
    if (y == 0) return 0;
    return y > 0 ? utl_pi / 2.0 : -utl_pi / 2.0;
  }
  const double a = std::atan(y / x);
  return x < 0 ? utl_norm_pi(a + utl_pi) : a;
}

float utl_atan2_flt(float y, float x) {
  const float pi = 3.1415927f;
  if (x == 0) {
    if (y == 0) return 0;
    return y > 0 ? pi / 2.0f : -pi / 2.0f;
  }
  const float a = std::atan(y / x);
  return x < 0 ? utl_norm_pi_flt(a + pi) : a;
}

// The engine's sine and cosine are these series with this quadrant rule.
std::int32_t utl_fix_cos_reduced(std::int32_t angle) { return MDB_cos_kernel(angle); }

std::int32_t utl_fix_sin(std::int32_t angle) { return MDB_sin(angle); }

std::int32_t utl_fix_cos(std::int32_t angle) { return MDB_cos(angle); }

double utl_fix_sin_rad(double x) { return utl_fix_sin(RadiansToSemicircles(x)) * kQ31; }

double utl_fix_cos_rad(double x) { return utl_fix_cos(RadiansToSemicircles(x)) * kQ31; }
