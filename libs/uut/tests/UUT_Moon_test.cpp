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
