// The phase series go through the integer sine, as the tide routines that
// judge springs and neaps from them do.

#include "uut/UUT_MoonPhase.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "uut/UUT_Angle.h"
#include "uut/UUT_Moon.h"

namespace {


// Finds the instants of new and full moons and turns them into whole-day counts, and separately
// gives the Moon's phase angle. A day count takes the local date to a lunation number k, tries two
// phases one lunation apart and compares the starts of their local dates with the present. Each
// instant is a mean phase corrected by two series of sines and then by Delta T. The phase angle
// uses none of this: it subtracts the Sun's longitude from the Moon's. The tables are constant, so
// no call depends on an earlier one.
double FixSinDeg(double degrees) { return utl_fix_sin_rad(degrees * utl_rad_per_deg); }

// One sine term, its size in days for either phase. The multiplier f2 counts the already doubled
// argument, so 1 stands for 2F.
struct PhaseTerm {
  double newMoon, fullMoon;
  int e;  // power of E
  int m, mp, f2;
};

constexpr PhaseTerm kPhaseTerms[24] = {
    {-0.40720, -0.40614, 0, 0, 1, 0},  {0.17241, 0.17302, 1, 1, 0, 0},    {0.01608, 0.01614, 0, 0, 2, 0},
    {0.01039, 0.01043, 0, 0, 0, 1},    {0.00739, 0.00734, 1, -1, 1, 0},   {-0.00514, -0.00515, 1, 1, 1, 0},
    {0.00208, 0.00209, 2, 2, 0, 0},    {-0.00111, -0.00111, 0, 0, 1, -1}, {-0.00057, -0.00057, 0, 0, 1, 1},
    {0.00056, 0.00056, 1, 1, 2, 0},    {-0.00042, -0.00042, 0, 0, 3, 0},  {0.00042, 0.00042, 1, 1, 0, 1},
    {0.00038, 0.00038, 1, 1, 0, -1},   {-0.00024, -0.00024, 1, -1, 2, 0}, {-0.00007, -0.00007, 0, 2, 1, 0},
    {0.00004, 0.00004, 0, 0, 2, -1},   {0.00004, 0.00004, 0, 3, 0, 0},    {0.00003, 0.00003, 0, 1, 1, -1},
    {0.00003, 0.00003, 0, 0, 2, 1},    {-0.00003, -0.00003, 0, 1, 1, 1},  {0.00003, 0.00003, 0, -1, 1, 1},
    {-0.00002, -0.00002, 0, -1, 1, -1}, {-0.00002, -0.00002, 0, 1, 3, 0}, {0.00002, 0.00002, 0, 0, 4, 0},
};

// A sine of a + b k + c t^2 degrees, the amplitude in days.
struct PlanetTerm {
  double a, b, c, amplitude;
};

constexpr PlanetTerm kPlanetTerms[14] = {
    {299.77, 0.107408, -0.009173, 0.000325}, {251.88, 0.016321, 0, 0.000165}, {251.83, 26.651886, 0, 0.000164},
    {349.42, 36.412478, 0, 0.000126},        {84.66, 18.206239, 0, 0.000110}, {141.74, 53.303771, 0, 0.000062},
    {207.14, 2.453732, 0, 0.000060},         {154.84, 7.306860, 0, 0.000056}, {34.52, 27.261239, 0, 0.000047},
    {207.19, 0.121824, 0, 0.000042},         {291.34, 1.884379, 0, 0.000040}, {161.72, 24.198154, 0, 0.000037},
    {239.56, 25.513099, 0, 0.000035},        {331.55, 3.592518, 0, 0.000023},
};

// The Julian day at which the local date of a Julian day begins, in the
// same count (local = UT + u days).
double LocalDayStart(double jd, double u) {
  const double local = jd + u;
  // Julian days turn at noon, so midnights lie at .5: a local 2451550.26 tries 2451550.5, which is
  // later, and falls back to 2451549.5.
  const double start = std::floor(local) + 0.5;
  return start < local ? start : std::floor(local) - 0.5;
}

utl_date_type DateOf(std::int64_t time) {
  // Clamped before narrowing: time 0 with an offset of -60 minutes gives -3600 and stays on the
  // first date instead of wrapping to 2126.
  if (time < 0) time = 0;
  if (time > std::int64_t{UINT32_MAX}) time = UINT32_MAX;
  const auto t = static_cast<std::uint32_t>(time);
  utl_date_type date{};
  utl_cnv_table[utl_cnv_kind_date](&date, &t, utl_cnv_kind_date, 1);
  return date;
}

}  // namespace

// The angles grow with k and are not reduced to one turn: k = 330 puts mp near 127521 degrees.
utl_moon_phase_args_type utl_moon_phase_args(double k, double t) {
  const double t2 = t * t;
  utl_moon_phase_args_type a{};
  a.e = 1.0 - t * (0.002516 + 0.0000074 * t);
  a.m = 2.5534 + 29.1053567 * k - t2 * (0.0000014 + 0.00000011 * t);
  a.mp = 201.5643 + 385.81693528 * k + t2 * (0.0107582 + t * (0.00001238 - 0.000000058 * t));
  a.f2 = 2.0 * (160.7108 + 390.67050284 * k - t2 * (0.0016118 + t * (0.00000227 - 0.000000011 * t)));
  a.omega = 124.7746 - 1.56375588 * k + t2 * (0.0020672 + 0.00000215 * t);
  return a;
}

double utl_moon_phase_terms(const utl_moon_phase_args_type& args, bool newMoon) {
  double sum = 0;
  for (const PhaseTerm& p : kPhaseTerms) {
    double v = (newMoon ? p.newMoon : p.fullMoon) * FixSinDeg(p.m * args.m + p.mp * args.mp + p.f2 * args.f2);
    for (int i = 0; i < p.e; ++i) v *= args.e;
    sum += v;
  }
  return sum;
}

double utl_moon_planet_terms(double k, double t) {
  double sum = 0;
  for (const PlanetTerm& p : kPlanetTerms) sum += p.amplitude * FixSinDeg(p.a + p.b * k + p.c * t * t);
  return sum;
}

bool utl_delta_t(int year, double* seconds) {
  if (year > 2100) {
    *seconds = 0;
    return false;
  }
  // Centuries from 2000. For 2000 the sum is 102 - 37 = 65 s, for 2100 it is 229.3 s.
  const double t = (year - 2000) / 100.0;
  *seconds = 102.0 + 102.0 * t + 25.3 * t * t + 0.37 * (year - 2100);
  return true;
}

double utl_moon_phase_jd(double k, int year) {
  const double t = k / 1236.85;
  const double t2 = t * t;
  double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t2 - 0.00000015 * t2 * t + 0.00000000073 * t2 * t2;
  const utl_moon_phase_args_type args = utl_moon_phase_args(k, t);
  // Whole and half numbers are exact in a double, so this comparison tells new from full reliably.
  // The omega term stands here because neither table has a column for it.
  jde += utl_moon_phase_terms(args, k == std::floor(k)) + utl_moon_planet_terms(k, t) -
         0.00017 * FixSinDeg(args.omega);
  double deltaT = 0;
  if (utl_delta_t(year, &deltaT)) jde -= deltaT / 86400.0;
  return jde;
}

std::uint8_t utl_moon_phase_days(utl_time_type time, std::uint8_t kind, std::int32_t utcOffsetMinutes) {
  if (kind > utl_phase_last_full) return 255;
  const double now = utl_j2000_days(time) + 2451545.0;
  // Added in 64 bits, since a negative offset would wrap the unsigned time.
  const utl_date_type local = DateOf(std::int64_t{time} + std::int64_t{utcOffsetMinutes} * 60);
  const int year = local.year;
  // Day 100 of 2024 gives (100/366 + 24) * 12.3685, about 300.22.
  const double k0 = (static_cast<double>(utl_day_of_year(local)) / utl_days_in_year(local) + year - 2000) * 12.3685;
  // Floor, not truncation, keeps the base at or before the estimate for the negative k of years
  // before 2000.
  const double base = std::floor(k0);
  // From base 300 the candidates are 300 and 301 for the next new moon, 300.5 and 301.5 for the
  // next full, 299 and 300 for the last new, 299.5 and 300.5 for the last full.
  static constexpr double kFirst[4] = {0.0, 0.5, -1.0, -0.5};
  const double k1 = base + kFirst[kind];
  const double k2 = k1 + 1.0;
  // The phase counts on the local date it falls on: local = UT + offset.
  const double u = utcOffsetMinutes / 1440.0;
  const double s1 = LocalDayStart(utl_moon_phase_jd(k1, year), u);
  const double s2 = LocalDayStart(utl_moon_phase_jd(k2, year), u);
  double value = 0;
  if (kind == utl_phase_next_new || kind == utl_phase_next_full) {
    const double r = s1 - now, r2 = s2 - now;
    value = r < 0 ? r2 : std::fmin(r, r2);
  } else {
    const double r = now - s1, r2 = now - s2;
    // The later candidate wins once its day has begun; until then the count runs from the earlier
    // one.
    value = r2 <= 0 ? r : r2;
  }
  // Going through a 64-bit integer keeps the narrowing defined, where a double outside the range
  // of a byte could not be cast directly.
  return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::trunc(value)));
}

void utl_moon_phase_angle(utl_time_type time, utl_moon_phase_angle_type* result) {
  const double d = utl_j2000_days(time);
  const double t = d / 36525.0;
  const double m = (357.52911 + t * (35999.05029 - 0.0001537 * t)) * utl_rad_per_deg;
  const double center = (1.914602 - t * (0.004817 + 0.000014 * t)) * std::sin(m) +
                        (0.019993 - 0.000101 * t) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
  const double l0 = 280.46646 + t * (36000.76983 + 0.0003032 * t);
  const double omega = 125.04 - 1934.136 * t;
  double sun = (l0 + center - 0.00569 - 0.00478 * std::sin(omega * utl_rad_per_deg)) * utl_rad_per_deg;
  utl_norm_2pi(&sun);
  double moon = 0, lat = 0;
  // The latitude is not used further: the angle is a difference of longitudes alone.
  utl_moon_position(d, &moon, &lat);
  double psi = moon - sun;
  // With the Moon at 0.2 and the Sun at 6.0 the difference is -5.8; a turn more makes it 0.48, a
  // waxing Moon.
  utl_norm_2pi(&psi);
  result->sign = psi > std::numbers::pi ? 1 : -1;
  result->cosine = static_cast<float>(utl_fix_cos_rad(psi));
}
