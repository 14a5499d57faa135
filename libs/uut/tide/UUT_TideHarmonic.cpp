#include "uut/tide/UUT_TideHarmonic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mpl/MDB_pub_lib_eplt.h"
#include "uut/UUT_Angle.h"
#include "uut/tide/UUT_TideShm.h"

namespace {

constexpr double tdh_q31 = 1.0 / 2147483648.0;

// The hour argument of a table set.
float tdh_argument(const tide_work_area& work, float x, std::uint8_t set) {
  if (!work.monthly) return x;
  if (set == 0) return work.seam_kind == 2 ? x - (work.h0 + 360.0f) : x - work.h2;
  return work.seam_kind == 1 ? x - (work.h0 + 384.0f) : x - work.h2;
}

// The binary angle of a phase in degrees: the remainder of a whole turn is
// taken by the wrap of the 32-bit angle, the same as normalising first.
std::int32_t tdh_binary(float degrees) {
  // Truncation moves the angle by less than one unit (8e-8 degrees).
  const auto whole = static_cast<std::int64_t>(static_cast<double>(degrees) * (4294967296.0 / 360.0));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

// The engine's sine, a quarter turn on for the cosine: one call where the
// library's cosine would make three, in the loop that all searches run.
double tdh_cos(float degrees) {
  return MDB_sin(static_cast<std::int32_t>(static_cast<std::uint32_t>(tdh_binary(degrees)) + 0x40000000u)) * tdh_q31;
}
double tdh_sin(float degrees) { return MDB_sin(tdh_binary(degrees)) * tdh_q31; }

// cos and sin of a phase in degrees through the fixed-point path.
void tdh_cos_sin(float degrees, double* c, double* s) {
  const std::int32_t a = tdh_binary(degrees);
  *c = utl_fix_cos(a) * tdh_q31;
  *s = utl_fix_sin(a) * tdh_q31;
}

float tdh_phase(const tide_work_area& work, std::size_t k, float t) { return work.phase0[k] + work.speed[k] * t; }

bool tdh_readable(const tide_work_area& work, std::uint8_t set) {
  return work.speed != nullptr && work.phase0 != nullptr && work.constituents != nullptr && set < work.sets;
}

float tdh_mean(const tide_work_area& work) { return work.datum ? work.datum->field[2] / 1000.0f : 0.0f; }

// The harmonic derivatives are per hour with the phase in degrees (rotary
// components: times a full turn as well); the blend's own term in the
// weight's slope, per hour, is scaled the same way to add up with them.
constexpr float tdh_degree_derivative = static_cast<float>(180.0 / utl_pi);
constexpr float tdh_turn_derivative = 360.0f;

// The blend of a value routine across the seam; fn(hour, derivative, set).
// unit: the factor by which fn's derivative exceeds the value's per hour.
template <typename F>
float tdh_seamed(const tide_work_area& work, float x, bool derivative, float unit, F fn) {
  if (work.seam_kind == 0 || work.sets < 2) return fn(x, derivative, 0);
  const float s = work.seam_kind == 1 ? work.h0 + 24.0f : work.h0;
  // Yearly tables count from 1 January of their own year.
  float x1 = x;
  if (!work.monthly) x1 = work.seam_kind == 1 ? x - work.h0 : x + work.h2;
  if (x > s - 0.5f && x < s + 0.5f) {
    const float z = 2.0f * (x - s);
    const float e = tide_seam_weight(z);
    const float t = fn(x, false, 0);
    const float w = fn(x1, false, 1);
    if (!derivative) return work.seam_kind == 1 ? t + e * (w - t) : w + e * (t - w);
    const float a = fn(x, true, 0);
    const float b = fn(x1, true, 1);
    const float slope = tide_seam_weight_slope(z) * unit * tide_derivative_scale;
    return work.seam_kind == 1 ? e * (b - a) + a + slope * (w - t) : e * (a - b) + b + slope * (t - w);
  }
  if ((work.seam_kind == 1 && x >= s + 0.5f) || (work.seam_kind == 2 && x <= s - 0.5f)) {
    return fn(x1, derivative, 1);
  }
  return fn(x, derivative, 0);
}

}  // namespace

float tide_seam_weight(float z) {
  const float r = z * z;
  return z * (r * (3.0f * r - 10.0f) + 15.0f) * 0.0625f + 0.5f;
}

float tide_seam_weight_slope(float z) {
  // dE/dx with z = 2 (x - S): 2 x 15 (z^2 - 1)^2 / 16. The searches follow
  // the sign of the blended curve's derivative, so it must be that curve's.
  const float r = z * z;
  return (r * (15.0f * r - 30.0f) + 15.0f) * 0.125f;
}

float tide_harmonic_sum(const tide_work_area& work, float hour, bool derivative, std::uint8_t set, bool* ok) {
  if (!tdh_readable(work, set)) {
    *ok = false;
    return 0.0f;
  }
  const float t = tdh_argument(work, hour, set);
  double sum = 0.0;
  const std::size_t first = static_cast<std::size_t>(set) * work.count;
  const float* speed = work.speed + first;
  const float* phase0 = work.phase0 + first;
  const float* amp_f = work.amp_f + first;
  if (derivative) {
    for (std::uint16_t i = 0; i < work.count; ++i) sum += speed[i] * amp_f[i] * tdh_sin(phase0[i] + speed[i] * t);
  } else {
    for (std::uint16_t i = 0; i < work.count; ++i) sum += amp_f[i] * tdh_cos(phase0[i] + speed[i] * t);
    sum += tdh_mean(work);
  }
  return static_cast<float>(derivative ? -sum : sum);
}

float current_sqrt_value(float summed, float mean) {
  // The mean of such a station is a square too: it belongs under the root,
  // where it moves the slack waters; added to the root it would leave them
  // where the sum alone changes sign, minutes away.
  const double squared = static_cast<double>(summed) + mean;
  const double root = MDB_isqrt64(static_cast<std::uint64_t>(std::fabs(squared) * 1e6)) / 1000.0;
  return static_cast<float>(squared >= 0 ? root : -root);
}

float current_harmonic_sum(const tide_work_area& work, float hour, bool derivative, std::uint8_t component,
                           std::uint8_t set, bool* ok) {
  if (!tdh_readable(work, set)) {
    *ok = false;
    return 0.0f;
  }
  const float t = tdh_argument(work, hour, set);
  double sum = 0;
  for (std::uint16_t i = 0; i < work.count; ++i) {
    const std::size_t k = static_cast<std::size_t>(set) * work.count + i;
    double c = 0;
    double s = 0;
    tdh_cos_sin(tdh_phase(work, k, t), &c, &s);
    const tide_constituent_record& r = work.constituents[i];
    const double f = work.f[k];
    const double a = r.amplitude / 1000.0;
    if (!work.rotary) {
      sum += derivative ? -s * a * f * work.speed[k] : f * a * c;
      continue;
    }
    const double b = r.minor / 1000.0;
    double ci = 0;
    double si = 0;
    tdh_cos_sin(static_cast<float>(r.inclination * tide_binary_deg), &ci, &si);
    // d/dt of cos and sin of the phase: -sin and cos, times the speed.
    const double cp = derivative ? -s : c;
    const double sp = derivative ? c : s;
    const double scale = derivative ? work.speed[k] * 2.0 * utl_pi : 1.0;
    if (component == 1) sum += f * (a * si * cp + b * ci * sp) * scale;
    else sum += f * (a * ci * cp - b * si * sp) * scale;
  }
  const double mean = tdh_mean(work);
  if (derivative && work.sqrt_mode && !work.rotary) {
    // The rate of the signed root, d/dt sqrt(v) = v' / 2 sqrt(v): the same
    // sign as the sum's, in the units of the value the seam blends. The
    // value is the root already (taking its root again gave the blend hour
    // a rate of the wrong size, and its maxima moved by minutes).
    const double root = std::fabs(static_cast<double>(current_harmonic_sum(work, hour, false, component, set, ok)));
    return static_cast<float>(sum / (2.0 * std::max(root, 1e-3)));
  }
  if (derivative) return static_cast<float>(sum);
  if (work.rotary) {
    double ca = 0;
    double sa = 0;
    double cb = 0;
    double sb = 0;
    const tide_datum_record& d = *work.datum;
    tdh_cos_sin(static_cast<float>(-static_cast<double>(static_cast<std::uint32_t>(d.field[4])) * tide_binary_deg),
                &ca, &sa);
    tdh_cos_sin(static_cast<float>(static_cast<std::uint32_t>(d.field[5]) * tide_binary_deg), &cb, &sb);
    return static_cast<float>(sum + mean * ca * (component == 1 ? sb : cb));
  }
  if (work.sqrt_mode) return current_sqrt_value(static_cast<float>(sum), static_cast<float>(mean));
  return static_cast<float>(sum + mean);
}

float tide_value_seamed(const tide_work_area& work, float hour, bool derivative, bool* ok) {
  if (work.simplified) {
    if (work.shm == nullptr) {
      *ok = false;
      return 0.0f;
    }
    return derivative ? shm_rate(*work.shm, hour) * tide_derivative_scale : shm_height(*work.shm, hour);
  }
  return tdh_seamed(work, hour, derivative, tdh_degree_derivative, [&](float x, bool d, std::uint8_t set) {
    const float v = tide_harmonic_sum(work, x, d, set, ok);
    return d ? v * tide_derivative_scale : v;
  });
}

float current_value_seamed(const tide_work_area& work, float hour, bool derivative, std::uint8_t component,
                           bool* ok) {
  const float unit = work.rotary ? tdh_turn_derivative : tdh_degree_derivative;
  return tdh_seamed(work, hour, derivative, unit, [&](float x, bool d, std::uint8_t set) {
    const float v = current_harmonic_sum(work, x, d, component, set, ok);
    return d ? v * tide_derivative_scale : v;
  });
}

void current_speed_direction(float east, float north, float* speed, float* direction) {
  const double sq = (static_cast<double>(east) * east + static_cast<double>(north) * north) * 1e6;
  *speed = static_cast<float>(MDB_isqrt64(static_cast<std::uint64_t>(sq)) / 1000.0);
  float d = static_cast<float>(utl_pi / 2) - utl_atan2_flt(north, east);
  if (d < 0) d += 6.2831855f;
  *direction = d;
}
