// The lunar theory of Meeus' Astronomical Formulae for Calculators (epoch
// 1900 January 0.5), kept to its 30 largest longitude and latitude terms,
// and rise and set found by iterating on the hour angle at the horizon.

#include "uut/UUT_Moon.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "uut/UUT_Angle.h"
#include "uut/UUT_Crossing.h"

namespace {


// coefficient (degrees) x sin(d D + m M + mp M' + f F), times E^|m|.
struct MoonTerm {
  double coefficient;
  int d, m, mp, f;
};

constexpr MoonTerm kLongitudeTerms[30] = {
    {6.288750, 0, 0, 1, 0},   {1.274018, 2, 0, -1, 0},  {0.658309, 2, 0, 0, 0},   {0.213616, 0, 0, 2, 0},
    {-0.185596, 0, 1, 0, 0},  {-0.114336, 0, 0, 0, 2},  {0.058793, 2, 0, -2, 0},  {0.057212, 2, -1, -1, 0},
    {0.053320, 2, 0, 1, 0},   {0.045874, 2, -1, 0, 0},  {0.041024, 0, -1, 1, 0},  {-0.034718, 1, 0, 0, 0},
    {-0.030465, 0, 1, 1, 0},  {0.015326, 2, 0, 0, -2},  {-0.012528, 0, 0, 1, 2},  {-0.010980, 0, 0, -1, 2},
    {0.010674, 4, 0, -1, 0},  {0.010034, 0, 0, 3, 0},   {0.008548, 4, 0, -2, 0},  {-0.007910, 2, 1, -1, 0},
    {-0.006783, 2, 1, 0, 0},  {0.005162, -1, 0, 1, 0},  {0.005000, 1, 1, 0, 0},   {0.003862, 4, 0, 0, 0},
    {0.004049, 2, -1, 1, 0},  {0.003996, 2, 0, 2, 0},   {0.003665, 2, 0, -3, 0},  {0.002695, 0, -1, 2, 0},
    {0.002602, -2, 0, 1, -2}, {0.002396, 2, -1, -2, 0},
};

constexpr MoonTerm kLatitudeTerms[30] = {
    {5.128189, 0, 0, 0, 1},   {0.280606, 0, 0, 1, 1},   {0.277693, 0, 0, 1, -1},  {0.173238, 2, 0, 0, -1},
    {0.055413, 2, 0, -1, 1},  {0.046272, 2, 0, -1, -1}, {0.032573, 2, 0, 0, 1},   {0.017198, 0, 0, 2, 1},
    {0.009267, 2, 0, 1, -1},  {0.008823, 0, 0, 2, -1},  {0.008247, 2, -1, 0, -1}, {0.004323, 2, 0, -2, -1},
    {0.004200, 2, 0, 1, 1},   {0.003372, -2, -1, 0, 1}, {0.002472, 2, -1, -1, 1}, {0.002222, 2, -1, 0, 1},
    {0.002072, 2, -1, -1, -1}, {0.001877, 0, -1, 1, 1}, {0.001828, 4, 0, -1, -1}, {-0.001803, 0, 1, 0, 1},
    {-0.001750, 0, 0, 0, 3},  {0.001570, 0, -1, 1, -1}, {-0.001487, 1, 0, 0, 1},  {-0.001481, 0, 1, 1, 1},
    {0.001417, 0, -1, -1, 1}, {0.001350, 0, -1, 0, 1},  {0.001330, -1, 0, 0, 1},  {0.001106, 0, 0, 3, 1},
    {0.001020, 4, 0, 0, -1},  {0.000833, 4, 0, -1, 1},
};

double Frac(double x) { return x - std::floor(x); }

double SinDeg(double x) { return std::sin(x * utl_rad_per_deg); }

double SumTerms(const MoonTerm (&terms)[30], double dd, double m, double mp, double f, double e) {
  double sum = 0;
  for (const MoonTerm& t : terms) {
    double v = t.coefficient * SinDeg(t.d * dd + t.m * m + t.mp * mp + t.f * f);
    if (t.m == 1 || t.m == -1) v *= e;
    if (t.m == 2 || t.m == -2) v *= e * e;
    sum += v;
  }
  return sum;
}

struct Obliquity {
  double sinEps, cosEps;
};

Obliquity ObliquityAt(double d) {
  const double e = d * -6.981317007977311e-9;
  return {e * 0.9174841046333313 + 0.39777249097824097, 0.9174841046333313 - e * 0.39777249097824097};
}

void MoonEquatorial(double d, double* ra, double* dec) {
  double lon = 0, lat = 0;
  utl_moon_position(d, &lon, &lat);
  utl_ecl_to_equ(d, lon, lat, ra, dec);
}

// A time of the scale, or utl_moon_no_event when it lies outside.
bool InScale(std::int64_t t) { return t >= 0 && t < std::int64_t{utl_moon_no_event}; }

// An event the search did not find, later than any time.
constexpr std::int64_t kNoEvent = INT64_MAX;

std::int64_t IteratedEvent(std::int64_t time, const utl_position_rad_type& position, std::uint8_t kind);

// The whole minute nearest an event of [start, end), among that window's
// own minutes: rounded on its own, an event in a day's last half minute
// would be the next day's 00:00.
utl_time_type MinuteWithin(std::int64_t t, std::int64_t start, std::int64_t end) {
  std::int64_t minute = t - (t + 30) % 60 + 30;
  if (minute >= end) minute -= 60;
  if (minute < start) minute += 60;
  return static_cast<utl_time_type>(minute);
}

// The Moon's geometric altitude, radians.
double Altitude(std::int64_t time, const utl_position_rad_type& position) {
  const auto t = static_cast<utl_time_type>(time);
  double ra = 0, dec = 0;
  MoonEquatorial(utl_j2000_days(t), &ra, &dec);
  const double h = utl_sidereal(position, t) - ra;
  return std::asin(std::sin(dec) * std::sin(position.lat) + std::cos(dec) * std::cos(position.lat) * std::cos(h));
}

// An event the iteration found: its time, and whether the Moon does cross
// the horizon there, the time then being the crossing's own second.
struct Found {
  std::int64_t t;
  bool crossing;
};

// The iteration stops within two to ten minutes of its target, on another
// second from every start, so that two days' searches could put one event
// near midnight on either side of it. The altitude, halved down to the
// second between ten minutes either side, gives the crossing itself,
// whichever day's search found it. Near a grazing pass the iteration can
// settle on a turn of the altitude that never reaches the horizon: no
// crossing.
Found CrossingNear(std::int64_t r, const utl_position_rad_type& position, std::uint8_t kind) {
  const bool rise = kind == 0;
  const std::int64_t lo = r - 600, hi = r + 600;
  if (!(InScale(lo) && InScale(hi) && (Altitude(lo, position) >= 0) != rise &&
        (Altitude(hi, position) >= 0) == rise)) {
    return {r, false};
  }
  const auto above = [&](std::int64_t t) { return Altitude(t, position); };
  return {utl_halve_crossing(above, lo, hi, rise), true};
}

Found EventAt(std::int64_t time, const utl_position_rad_type& position, std::uint8_t kind) {
  const std::int64_t r = InScale(time) ? IteratedEvent(time, position, kind) : kNoEvent;
  return r == kNoEvent ? Found{kNoEvent, false} : CrossingNear(r, position, kind);
}

// The iteration asks at a few instants only; at high latitudes the Moon can
// be up for an hour or two between them while it says no event. The altitude
// itself, scanned, does not miss it.
std::int64_t ScannedEvent(std::int64_t start, const utl_position_rad_type& position, std::uint8_t kind) {
  if (!InScale(start + utl_day_seconds)) return kNoEvent;
  const auto above = [&](std::int64_t t) { return Altitude(t, position); };
  const std::int64_t t = utl_first_crossing(above, start, start + utl_day_seconds - 1, kind == 0, 600);
  return t == utl_no_crossing ? kNoEvent : t;
}

// The event of one kind within [start, start + 86400); the window is judged
// by the event's own second, not by its rounded minute.
Found IteratedEventInWindow(std::int64_t start, const utl_position_rad_type& position, std::uint8_t kind) {
  const std::int64_t c = start + utl_day_seconds;
  const auto inside = [&](Found r) { return r.t >= start && r.t < c ? r : Found{kNoEvent, false}; };
  Found r = EventAt(start + 43200, position, kind);
  if (r.t == kNoEvent) return r;
  if (r.t < start) {
    r = EventAt(c, position, kind);
    if (r.t < start) return inside(EventAt(start + 129600, position, kind));
    return inside(r);
  }
  if (r.t >= c) {
    r = EventAt(start, position, kind);
    if (r.t >= c) r = EventAt(start - 43200, position, kind);
  }
  return inside(r);
}

utl_time_type EventInWindow(utl_time_type a, const utl_position_rad_type& position, std::uint8_t kind) {
  const std::int64_t start = a;
  const Found r = IteratedEventInWindow(start, position, kind);
  const std::int64_t t = r.crossing ? r.t : ScannedEvent(start, position, kind);
  return t == kNoEvent ? utl_moon_no_event : MinuteWithin(t, start, start + utl_day_seconds);
}

// The rise or set the hour-angle iteration settles on from a time, to the
// second; kNoEvent when the Moon does not cross the horizon there or the
// iteration does not settle.
std::int64_t IteratedEvent(std::int64_t time, const utl_position_rad_type& position, std::uint8_t kind) {
  const double k = std::tan(position.lat);
  std::int64_t current = time;
  for (int n = 0;; ++n) {
    if (!InScale(current)) return kNoEvent;
    const auto now = static_cast<utl_time_type>(current);
    const double theta = utl_sidereal(position, now);
    const double theta0 = utl_sidereal_0h(position, now);
    double ra = 0, dec = 0;
    MoonEquatorial(utl_j2000_days(now), &ra, &dec);
    const double b = std::tan(dec) * k;
    if (!(std::fabs(b) <= 1.0)) return kNoEvent;
    const double h0 = std::acos(-b);
    double g = kind == 0 ? ra - h0 : ra + h0;
    if (!utl_norm_2pi(&g)) return kNoEvent;

    // The target angle on the day before or after: the sidereal angle comes
    // back after a sidereal day, not after 86400 s. A day of solar seconds
    // from the angle of this day's 00:00 lands four minutes early, and an
    // event in the last minutes of a day (whose angles the day's first
    // minutes also have) was only ever reached that way.
    int days = 0;
    if (theta >= theta0 && theta0 > g) --days;
    if (theta < theta0 && theta0 < g) ++days;
    if (theta < 1 && g > utl_two_pi - 1 && theta + (utl_two_pi - g) < 1) --days;
    if (theta > utl_two_pi - 1 && g < 1 && g + (utl_two_pi - theta) < 1) ++days;
    double x = g - theta0;
    if (!utl_norm_2pi(&x)) return kNoEvent;
    std::int64_t t = std::int64_t{now / utl_day_seconds} * utl_day_seconds;
    t += static_cast<std::int64_t>(std::trunc((x + days * utl_two_pi) * 13713.440934225393));  // sidereal radians to seconds

    const std::int64_t tolerance = n < 4 ? 120 : 600;
    if (n >= 9) return kNoEvent;
    if (std::llabs(t - current) <= tolerance) return InScale(t) ? t : kNoEvent;
    current = t;
  }
}

}  // namespace

void utl_moon_position(double d, double* longitude, double* latitude) {
  const double c = d + 36525.0;  // days since 1900 January 0.5
  const double t = c / 36525.0;
  const double t2 = t * t;
  double lp = 270.434164 + 360.0 * Frac(c / 27.32158213) + t2 * (-0.001133 + 0.0000019 * t);
  double m = 358.475833 + 360.0 * Frac(c / 365.2596407) + t2 * (-0.000150 - 0.0000033 * t);
  double mp = 296.104608 + 360.0 * Frac(c / 27.55455094) + t2 * (0.009192 + 0.0000144 * t);
  double dd = 350.737486 + 360.0 * Frac(c / 29.53058868) + t2 * (-0.001436 + 0.0000019 * t);
  double f = 11.250889 + 360.0 * Frac(c / 27.21222039) + t2 * (-0.003211 - 0.0000003 * t);
  const double omega = 259.183275 - 360.0 * Frac(c / 6798.363307) + t2 * (0.002078 + 0.0000022 * t);

  const double sinA = SinDeg(51.2 + 20.2 * t);
  const double sinB = SinDeg(346.56 + 132.87 * t - 0.0091731 * t2);
  const double sinOmega = SinDeg(omega);
  const double omega1 = omega + 275.05 - 2.30 * t;
  lp += 0.000233 * sinA + 0.003964 * sinB + 0.001964 * sinOmega;
  m += -0.001778 * sinA;
  mp += 0.000817 * sinA + 0.003964 * sinB + 0.002541 * sinOmega;
  dd += 0.002011 * sinA + 0.003964 * sinB + 0.001964 * sinOmega;
  f += 0.003964 * sinB - 0.024691 * sinOmega - 0.004328 * SinDeg(omega1);
  const double e = 1.0 - 0.002495 * t - 0.00000752 * t2;

  double lon = (lp + SumTerms(kLongitudeTerms, dd, m, mp, f, e)) * utl_rad_per_deg;
  utl_norm_2pi(&lon);
  *longitude = lon;
  const double b = SumTerms(kLatitudeTerms, dd, m, mp, f, e);
  *latitude = b * (1.0 - 0.0004664 * std::cos(omega * utl_rad_per_deg) - 0.0000754 * std::cos(omega1 * utl_rad_per_deg)) * utl_rad_per_deg;
}

void utl_ecl_to_equ(double d, double longitude, double latitude, double* ra, double* dec) {
  const Obliquity o = ObliquityAt(d);
  double a = std::atan2(std::sin(longitude) * o.cosEps - std::tan(latitude) * o.sinEps, std::cos(longitude));
  if (a < 0) a += utl_two_pi;
  *ra = a;
  *dec = std::asin(o.cosEps * std::sin(latitude) + o.sinEps * std::cos(latitude) * std::sin(longitude));
}

double utl_sidereal_0h(const utl_position_rad_type& position, utl_time_type time) {
  const double x = utl_j2000_days(time / utl_day_seconds * utl_day_seconds);
  double s = (24110.54841 + 8640184.812866 * x / 36525.0) * 7.272205216643033e-05 + position.lon;
  utl_norm_2pi(&s);
  return s;
}

double utl_sidereal(const utl_position_rad_type& position, utl_time_type time) {
  double s = utl_sidereal_0h(position, time) + (time % utl_day_seconds) * 7.292115855300798e-05;
  utl_norm_2pi(&s);
  return s;
}

void utl_moon_az_el(const utl_position_type& position, utl_time_type time, float* azimuth, float* elevation) {
  utl_position_rad_type p{};
  utl_cnv_table[utl_cnv_kind_position](&p, &position, utl_cnv_kind_position, 1);
  double ra = 0, dec = 0;
  MoonEquatorial(utl_j2000_days(time), &ra, &dec);
  const double h = utl_sidereal(p, time) - ra;
  *azimuth = static_cast<float>(
      utl_atan2(std::sin(h), std::sin(p.lat) * std::cos(h) - std::tan(dec) * std::cos(p.lat)) + std::numbers::pi);
  *elevation = static_cast<float>(
      std::asin(std::sin(dec) * std::sin(p.lat) + std::cos(dec) * std::cos(p.lat) * std::cos(h)));
}

utl_time_type utl_moon_event(utl_time_type time, const utl_position_rad_type& position, std::uint8_t kind) {
  const std::int64_t t = IteratedEvent(time, position, kind);
  if (t == kNoEvent) return utl_moon_no_event;
  const std::int64_t minute = t - (t + 30) % 60 + 30;  // to the nearest minute
  return InScale(minute) ? static_cast<utl_time_type>(minute) : utl_moon_no_event;
}

void utl_moon_rise_set(const utl_position_type& position, utl_time_type start, utl_time_type* rise,
                       utl_time_type* set) {
  utl_position_rad_type p{};
  utl_cnv_table[utl_cnv_kind_position](&p, &position, utl_cnv_kind_position, 1);
  *rise = EventInWindow(start, p, 0);
  *set = EventInWindow(start, p, 1);
}
