// The Moon against PyEphem's geocentric position: the routines apply no
// parallax, so the topocentric altitude (up to a degree lower) is never the
// reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <optional>
#include <vector>

#include "UUT_Reference.h"
#include "uut/UUT_Moon.h"

namespace {

using uuttest::kRadToDeg;

TEST(UutMoon, PositionAzimuthAndElevationAgreeWithEphem) {
  const auto rows = uuttest::Reference("moon");
  double worstRa = 0, worstDec = 0, worstAz = 0, worstEl = 0;
  for (const auto& r : rows) {
    const double lat = r.Number(0), lon = r.Number(1);
    const auto t = static_cast<utl_time_type>(r.Number(2));
    const double d = utl_j2000_days(t);
    double eclLon = 0, eclLat = 0, ra = 0, dec = 0;
    utl_moon_position(d, &eclLon, &eclLat);
    ASSERT_TRUE(eclLon >= 0 && eclLon < 2 * std::numbers::pi);
    utl_ecl_to_equ(d, eclLon, eclLat, &ra, &dec);
    ASSERT_TRUE(ra >= 0 && ra < 2 * std::numbers::pi);
    const double raError = uuttest::AngleDiffDeg(ra * kRadToDeg, r.Number(3));
    const double decError = dec * kRadToDeg - r.Number(4);
    EXPECT_LE(std::fabs(raError), 0.1) << "right ascension at " << t;
    EXPECT_LE(std::fabs(decError), 0.1) << "declination at " << t;

    float az = 0, el = 0;
    utl_moon_az_el(uuttest::Place(lat, lon), t, &az, &el);
    ASSERT_TRUE(az > 0 && az <= 2 * std::numbers::pi_v<float> + 1e-6f) << az;
    const double refEl = r.Number(6);
    const double azError = uuttest::AngleDiffDeg(az * kRadToDeg, r.Number(5)) * std::cos(refEl / kRadToDeg);
    const double elError = el * kRadToDeg - refEl;
    EXPECT_LE(std::fabs(azError), 0.15) << lat << " " << lon << " at " << t;
    EXPECT_LE(std::fabs(elError), 0.15) << lat << " " << lon << " at " << t;
    worstRa = std::max(worstRa, std::fabs(raError));
    worstDec = std::max(worstDec, std::fabs(decError));
    worstAz = std::max(worstAz, std::fabs(azError));
    worstEl = std::max(worstEl, std::fabs(elError));
  }
  RecordProperty("worst_ra_deg", std::to_string(worstRa));
  RecordProperty("worst_dec_deg", std::to_string(worstDec));
  RecordProperty("worst_az_deg", std::to_string(worstAz));
  RecordProperty("worst_el_deg", std::to_string(worstEl));
}

// One window of the reference: its start and the reference's events near it.
struct MoonWindow {
  double lat, lon;
  utl_time_type start;
  std::vector<double> events[2];  // rises, sets
};

std::vector<MoonWindow> MoonWindows() {
  std::vector<MoonWindow> windows;
  for (const auto& r : uuttest::Reference("moonriseset")) {
    MoonWindow w{r.Number(0), r.Number(1), static_cast<utl_time_type>(r.Number(2)), {}};
    for (std::size_t i = 0; i < 4; ++i)
      if (!r.Missing(3 + i)) w.events[i / 2].push_back(r.Number(3 + i));
    windows.push_back(w);
  }
  return windows;
}

// What the reference says of one kind in a window: the event, none (nullopt
// with known), or nothing sure (an event within 30 minutes of either end).
struct Expected {
  bool known = false;
  std::optional<double> event;
};

Expected ExpectedEvent(const MoonWindow& w, int kind) {
  const double a = w.start, c = a + 86400.0, margin = 1800;
  Expected e;
  for (double t : w.events[kind]) {
    if (std::fabs(t - a) < margin || std::fabs(t - c) < margin) return e;
    if (t >= a && t < c) e.event = t;
  }
  e.known = true;
  return e;
}

bool NearTheEnds(utl_time_type t, utl_time_type start) {
  return t != utl_moon_no_event && (t < start + 1800 || t + 1800 >= start + 86400);
}

TEST(UutMoon, RiseAndSetAgreeWithEphem) {
  // Up to 50 degrees, the geocentric horizon (PyEphem's horizon at minus the
  // horizontal parallax); whole minutes.
  double worst = 0;
  int compared = 0;
  for (const MoonWindow& w : MoonWindows()) {
    utl_time_type got[2] = {};
    utl_moon_rise_set(uuttest::Place(w.lat, w.lon), w.start, &got[0], &got[1]);
    for (int kind = 0; kind < 2; ++kind) {
      const utl_time_type ours = got[kind];
      if (ours != utl_moon_no_event) {
        EXPECT_EQ(ours % 60, 0u) << ours;
        EXPECT_TRUE(ours >= w.start && ours < w.start + 86400) << ours;
      }
      const Expected e = ExpectedEvent(w, kind);
      if (!e.known || NearTheEnds(ours, w.start)) continue;
      const char* what = kind == 0 ? "moonrise" : "moonset";
      if (!e.event) {
        EXPECT_EQ(ours, utl_moon_no_event) << what << " at " << w.lat << " " << w.lon << " from " << w.start;
        continue;
      }
      ASSERT_NE(ours, utl_moon_no_event) << what << " at " << w.lat << " " << w.lon << " from " << w.start;
      const double error = double(ours) - *e.event;
      worst = std::max(worst, std::fabs(error));
      EXPECT_LE(std::fabs(error), 120) << what << " at " << w.lat << " " << w.lon << " from " << w.start;
      ++compared;
    }
  }
  EXPECT_GT(compared, 5000);
  RecordProperty("worst_s", std::to_string(worst));
}

// The Moon of the Astronomical Almanac's low-precision formulas (six terms
// in longitude, four in latitude, T in centuries from J2000; good to a few
// tenths of a degree) with the IAU 1982 mean sidereal time: the geocentric
// altitude of the centre, radians, written here apart from the library's
// lunar theory.
double TestMoonAltitude(double t, double latDeg, double lonDeg) {
  constexpr double kDeg = 0.017453292519943295;
  const auto sinDeg = [](double x) { return std::sin(x * kDeg); };
  const double jd = 2447891.5 + t / 86400.0;  // 1989-12-31 00:00 UTC
  const double c = (jd - 2451545.0) / 36525.0;
  const double lambda = (218.32 + 481267.881 * c + 6.29 * sinDeg(135.0 + 477198.87 * c) -
                         1.27 * sinDeg(259.3 - 413335.36 * c) + 0.66 * sinDeg(235.7 + 890534.22 * c) +
                         0.21 * sinDeg(269.9 + 954397.74 * c) - 0.19 * sinDeg(357.5 + 35999.05 * c) -
                         0.11 * sinDeg(186.5 + 966404.03 * c)) * kDeg;
  const double beta = (5.13 * sinDeg(93.3 + 483202.02 * c) + 0.28 * sinDeg(228.2 + 960400.89 * c) -
                       0.28 * sinDeg(318.3 + 6003.15 * c) - 0.17 * sinDeg(217.6 - 407332.21 * c)) * kDeg;
  const double eps = (23.439291 - 0.0130042 * c) * kDeg;
  const double ra = std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda));
  const double dec = std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  const double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * c * c;
  const double phi = latDeg * kDeg;
  return std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos((gmst + lonDeg) * kDeg - ra));
}

// Moonrise and moonset in the last ten minutes of the window, where the
// search's target angle is also one of the window's first minutes, against
// the test's own Moon. Up to 32 degrees that Moon's crossings are within
// 1.4 minutes of PyEphem's.
TEST(UutMoon, RiseAndSetInTheWindowsLastTenMinutes) {
  int compared = 0;
  double worst = 0;
  for (double lat : {0.0, 8.0, -8.0, 16.0, -16.0, 24.0, -24.0, 32.0, -32.0}) {
    for (double lon : {-170.0, -95.0, -20.0, 0.0, 55.0, 130.0}) {
      const auto alt = [&](double t) { return TestMoonAltitude(t, lat, lon); };
      for (utl_time_type start = uuttest::TimeOf(2024, 1, 1); start < uuttest::TimeOf(2029, 1, 1); start += 86400) {
        const double a = start + 85800.0, b = start + 86400.0;
        const double fa = alt(a), fb = alt(b);
        if ((fa >= 0) == (fb >= 0)) continue;
        double lo = a, hi = b;
        while (hi - lo > 0.5) {
          const double mid = (lo + hi) / 2;
          if ((alt(mid) >= 0) == (fb >= 0)) hi = mid;
          else lo = mid;
        }
        // The test's Moon may put a crossing a minute or two from the
        // library's, so one that near the window's end may be the next
        // window's for the library.
        if (hi > b - 150) continue;
        const bool rising = fb >= 0;
        utl_time_type rise = 0, set = 0;
        utl_moon_rise_set(uuttest::Place(lat, lon), start, &rise, &set);
        const utl_time_type got = rising ? rise : set;
        const std::string at = std::to_string(lat) + " " + std::to_string(lon) + " from " + std::to_string(start) +
                               (rising ? " rise " : " set ") + std::to_string(hi - start);
        ASSERT_NE(got, utl_moon_no_event) << at;
        EXPECT_LE(std::fabs(double(got) - hi), 150.0) << at << ", got " << double(got) - start;
        worst = std::max(worst, std::fabs(double(got) - hi));
        ++compared;
      }
    }
  }
  EXPECT_GE(compared, 50);
  RecordProperty("events", std::to_string(compared));
  RecordProperty("worst_s", std::to_string(worst));
}

TEST(UutMoon, ADayWithoutMoonriseOrMoonsetHasTheOther) {
  int withoutRise = 0, withoutSet = 0;
  for (const MoonWindow& w : MoonWindows()) {
    const Expected rise = ExpectedEvent(w, 0), set = ExpectedEvent(w, 1);
    if (!rise.known || !set.known || (rise.event.has_value() == set.event.has_value())) continue;
    utl_time_type r = 0, s = 0;
    utl_moon_rise_set(uuttest::Place(w.lat, w.lon), w.start, &r, &s);
    if (!rise.event) {
      ++withoutRise;
      EXPECT_EQ(r, utl_moon_no_event) << w.lat << " from " << w.start;
      EXPECT_NE(s, utl_moon_no_event) << w.lat << " from " << w.start;
    } else {
      ++withoutSet;
      EXPECT_EQ(s, utl_moon_no_event) << w.lat << " from " << w.start;
      EXPECT_NE(r, utl_moon_no_event) << w.lat << " from " << w.start;
    }
  }
  // Most such days have the neighbouring events close to midnight, within the
  // margin; a few remain clear of it.
  EXPECT_GE(withoutRise, 3);
  EXPECT_GE(withoutSet, 3);
}

TEST(UutMoon, NoEventsWhileTheMoonStaysOnOneSideOfTheHorizon) {
  // |tan(declination) tan(latitude)| > 1 throughout the window: neither a
  // rise nor a set.
  int found = 0;
  for (double lat : {80.0, -80.0, 75.0}) {
    const utl_position_type place = uuttest::Place(lat, 15);
    for (utl_time_type day = 5800; day < 6300; ++day) {  // 2005 and 2006, the Moon reaching 28 degrees
      // All day long, not only at its middle: the declination moves by
      // degrees in a day, and a day that starts or ends on the other side
      // has its crossing.
      bool oneSide = true;
      for (utl_time_type at = day * 86400; at <= day * 86400 + 86400; at += 3600) {
        double eclLon = 0, eclLat = 0, ra = 0, dec = 0;
        const double d = utl_j2000_days(at);
        utl_moon_position(d, &eclLon, &eclLat);
        utl_ecl_to_equ(d, eclLon, eclLat, &ra, &dec);
        oneSide = oneSide && std::fabs(std::tan(dec) * std::tan(lat / kRadToDeg)) > 1;
      }
      if (!oneSide) continue;
      ++found;
      utl_time_type rise = 0, set = 0;
      utl_moon_rise_set(place, day * 86400, &rise, &set);
      EXPECT_EQ(rise, utl_moon_no_event) << lat << " day " << day;
      EXPECT_EQ(set, utl_moon_no_event) << lat << " day " << day;
    }
  }
  EXPECT_GT(found, 300);
}

TEST(UutMoon, SiderealTime) {
  // 2000-01-01 00:00 UTC: 6h 39m 52.27s at Greenwich.
  const utl_time_type midnight = uuttest::TimeOf(2000, 1, 1);
  const utl_position_rad_type greenwich{0, 0};
  EXPECT_NEAR(utl_sidereal_0h(greenwich, midnight + 50000) * 12 / std::numbers::pi, 6.664520, 1e-5);
  const double later = utl_sidereal(greenwich, midnight + 21600);  // 6 hours later
  EXPECT_NEAR(later * 12 / std::numbers::pi, 6.664520 + 6 * 1.0027379, 1e-5);
  const utl_position_rad_type east{0, std::numbers::pi / 2};
  double shifted = utl_sidereal(east, midnight + 21600) - later;
  EXPECT_NEAR(shifted, std::numbers::pi / 2, 1e-9);
}

}  // namespace
