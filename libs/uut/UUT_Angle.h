#pragma once
// Angle helpers of the sun and moon routines (radians unless said) and the
// integer sine and cosine of binary angles (int32 semicircles, the whole
// circle 2^32) with Q31 results (0x7FFFFFFF stands for 1).

#include <cstdint>
#include <numbers>

inline constexpr double utl_pi = std::numbers::pi;
inline constexpr double utl_two_pi = 2.0 * std::numbers::pi;
inline constexpr double utl_rad_per_deg = std::numbers::pi / 180.0;

// Into (-pi, pi].
double utl_norm_pi(double x);
float utl_norm_pi_flt(float x);
// Into (-pi/2, pi/2].
double utl_norm_half_pi(double x);
// Into [0, 2pi) in place; an angle of more than 2^31 turns becomes 0 and the
// result is false.
bool utl_norm_2pi(double* x);

// atan2 with 0 for (0, 0), result in (-pi, pi].
double utl_atan2(double y, double x);
float utl_atan2_flt(float y, float x);

std::int32_t utl_fix_sin(std::int32_t angle);
std::int32_t utl_fix_cos(std::int32_t angle);
// Cosine of an angle within [-2^29, 2^29) (+-45 degrees).
std::int32_t utl_fix_cos_reduced(std::int32_t angle);

// The sine and cosine of a radian angle through the integer path: into
// (-pi, pi], to semicircles, utl_fix_sin or utl_fix_cos, times 2^-31.
double utl_fix_sin_rad(double x);
double utl_fix_cos_rad(double x);
