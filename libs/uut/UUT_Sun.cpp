// The low-precision formulas for the Sun of the Astronomical Almanac,
// evaluated in single precision.

#include "uut/UUT_Sun.h"

#include <algorithm>
#include <cmath>

#include "uut/UUT_Angle.h"
#include "uut/UUT_Crossing.h"

namespace {

constexpr float kTwoPiFlt = 6.2831855f;
// The sun's centre 51' below the horizon counts as up, radians.
constexpr double kHorizon = 51.0 / 60.0 * 0.017453292519943295;
// Samples of the altitude where the day's formula finds no event.
constexpr std::int64_t kScanStep = 600;
// How far either side of an event the altitude must be below and above.
constexpr std::int64_t kCheck = 900;

void DayFormula(float c, float b, float shift, std::int32_t* sunrise, std::int32_t* sunset);

struct SolarPosition {
  float meanLongitude;  // L
  float sinEps, cosEps;
  float sinLambda, cosLambda;
  float rightAscension;  // in (-pi, pi]
  float sinDec;
};

SolarPosition SunAt(float d) {
  SolarPosition s{};
  const float g = utl_norm_pi_flt(d * 0.017201971262693405f - 0.04314453899860382f);
  s.meanLongitude = utl_norm_pi_flt(d * 0.017202792689204216f - 1.3882348537445068f);
  const float lambda = s.meanLongitude + std::sin(g) * (0.033423054963350296f + 0.0006981316837482154f * std::cos(g));
  const float e = d * -6.981316857945785e-09f;
  s.sinEps = 0.39777249097824097f + e * 0.9174841046333313f;
  s.cosEps = 0.9174841046333313f - e * 0.39777249097824097f;
  s.sinLambda = std::sin(lambda);
  s.cosLambda = std::cos(lambda);
  s.rightAscension = utl_atan2_flt(s.cosEps * s.sinLambda, s.cosLambda);
  s.sinDec = s.sinEps * s.sinLambda;
  return s;
}

utl_position_rad_type Radians(const utl_position_type& position) {
  utl_position_rad_type r{};
  utl_cnv_table[utl_cnv_kind_position](&r, &position, utl_cnv_kind_position, 1);
  return r;
}

std::int32_t WrapIntoDay(std::int32_t s) {
  if (s < 0) s += 86400;
  if (s > 86399) s -= 86400;
  return s;
}

}  // namespace

void utl_sun_az_el(const utl_position_type& position, utl_time_type time, float* azimuth, float* elevation) {
  *azimuth = 1e25f;
  *elevation = 1e25f;
  const utl_position_rad_type r = Radians(position);
  const double phi = r.lat;
  const float c = static_cast<float>(r.lon) / kTwoPiFlt;
  const std::uint32_t n = time / utl_day_seconds;
  const std::uint32_t ofDay = time % utl_day_seconds;
  const float d = static_cast<float>(n) - 3653.5f;
  const float t = d / 36525.0f;
  const float theta = 24110.5f + 8640185.0f * t + 86400.0f * c + static_cast<float>(ofDay) * 1.0027378797531128f;
  // The sun where it is at the instant: the day's 00:00 shifted by the
  // longitude can lie more than a day away, a degree of right ascension.
  const SolarPosition s = SunAt(d + static_cast<float>(ofDay) / 86400.0f);
  const double dec = std::asin(s.sinDec);
  const float h = theta - s.rightAscension * 13750.987083139771f;
  const float hourAngle = static_cast<float>(static_cast<std::int32_t>(std::trunc(h)) % 86400) / 86400.0f * kTwoPiFlt;
  *azimuth = static_cast<float>(
      utl_atan2(std::sin(hourAngle), std::sin(phi) * std::cos(hourAngle) - std::cos(phi) * std::tan(dec)) +
      3.141592653589793);
  *elevation = static_cast<float>(
      utl_norm_half_pi(std::asin(s.sinDec * std::sin(phi) + std::cos(dec) * std::cos(phi) * std::cos(hourAngle))));
}

void utl_sun_rise_set(const utl_position_type& position, utl_time_type time, std::int32_t* sunrise,
                      std::int32_t* sunset) {
  const utl_position_rad_type r = Radians(position);
  const float phi = static_cast<float>(r.lat);
  const float lon = static_cast<float>(r.lon);
  const std::uint32_t n = time / utl_day_seconds;
  // The sun at the local noon of the day, 12:00 UTC less the longitude's
  // share of a day: west of Greenwich later. Taken as much earlier instead,
  // its declination was a day from the events at the date line.
  const float d = static_cast<float>(n) + (-lon / kTwoPiFlt - 3653.5f);
  const SolarPosition s = SunAt(d);
  const float cosDec = std::sqrt(1.0f - s.sinDec * s.sinDec);
  const float p = std::cos(phi) * cosDec;
  const float q = std::sin(phi) * s.sinDec;
  const float c = p - q;  // cos(phi + dec)
  const float b = p + q;  // cos(phi - dec)
  const float threshold = 3.91963976653642e-06f;
  // The equation of time, taken into (-pi, pi]: right ascension and mean
  // longitude are each normalised, so their difference jumps by a turn when
  // only one of them has passed pi (near the September equinox).
  const float eot = utl_norm_pi_flt(s.rightAscension - s.meanLongitude);
  const float shift = (eot - lon) * 13750.9873046875f;
  const std::int64_t day = std::int64_t{n} * utl_day_seconds;
  const std::int64_t noon = day + 43200 + static_cast<std::int64_t>(shift);
  const auto above = [&](std::int64_t t) {
    float az = 0, el = 0;
    utl_sun_az_el(position, static_cast<utl_time_type>(std::max<std::int64_t>(t, 0)), &az, &el);
    return static_cast<double>(el) + kHorizon;
  };
  // The instant of a time of day: the one within half a day of local noon.
  const auto instant = [&](std::int32_t ofDay) {
    std::int64_t t = day + ofDay;
    while (t < noon - 43200) t += utl_day_seconds;
    while (t >= noon + 43200) t -= utl_day_seconds;
    return t;
  };
  const auto crosses = [&](std::int64_t t, bool rising) {
    return (above(t - kCheck) < 0) == rising && (above(t + kCheck) >= 0) == rising;
  };
  if (c > threshold && b > threshold) {
    DayFormula(c, b, shift, sunrise, sunset);
    if (crosses(instant(*sunrise), true) && crosses(instant(*sunset), false)) return;
  }
  // The day's formula takes the declination of one instant and a mean day
  // arc: on the days the sun turns polar (and at the latitudes where it
  // barely does) it misses a rise and set or puts them far off. The altitude
  // itself, scanned over the day about local noon, does not.
  // On the first and last days of the midnight sun and of the polar night
  // the sun crosses only once about local noon: that crossing is the day's
  // event and the other is none.
  const std::int64_t rise = utl_first_crossing(above, noon - 43200, noon + 43200, true, kScanStep);
  const std::int64_t set = utl_first_crossing(above, noon - 43200, noon + 43200, false, kScanStep);
  *sunrise = rise == utl_no_crossing ? utl_sun_no_event : WrapIntoDay(static_cast<std::int32_t>(rise - day));
  *sunset = set == utl_no_crossing ? utl_sun_no_event : WrapIntoDay(static_cast<std::int32_t>(set - day));
}

namespace {

void DayFormula(float c, float b, float shift, std::int32_t* sunrise, std::int32_t* sunset) {
  const float halfArc = (1.0f - std::atan(std::sqrt(c / b)) / 1.5707963705062866f) * 43200.0f;
  // Plus the time the sun needs to climb 51' at the horizon.
  const float arc = halfArc + 204.0f / std::sqrt(b * c);
  *sunrise = WrapIntoDay(static_cast<std::int32_t>(std::trunc(43200.0f - arc + shift)));
  *sunset = WrapIntoDay(static_cast<std::int32_t>(std::trunc(43200.0f + arc + shift)));
}

}  // namespace
