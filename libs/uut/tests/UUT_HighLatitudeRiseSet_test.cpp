// Rises and sets at 60-70 degrees of latitude over a year against a table
// the test finds itself: every crossing of the horizon by the altitude
// function (the sun's centre at -51', the Moon's centre at 0), found on a
// one-minute scan and halved down to a second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"

namespace {

using uuttest::Place;
using uuttest::TimeOf;

struct Crossing_t {
  double t;
  bool rising;
};

std::vector<Crossing_t> Crossings(const std::function<double(double)>& alt, double from, double to) {
  std::vector<Crossing_t> out;
  double a = from;
  double fa = alt(a);
  for (double b = std::min(from + 60, to); a < to; b = std::min(b + 60, to)) {
    const double fb = alt(b);
    if ((fa >= 0) != (fb >= 0)) {
      double lo = a, hi = b;
      while (hi - lo > 0.5) {
        const double mid = (lo + hi) / 2;
        if ((alt(mid) >= 0) == (fb >= 0)) hi = mid;
        else lo = mid;
      }
      out.push_back({hi, fb >= 0});
    }
    a = b;
    fa = fb;
  }
  return out;
}

const double kLatitudes[] = {60.0, 63.5, 66.0, 67.5, 69.65, 70.0, -62.0, -68.0};
const double kLongitudes[] = {18.96, -147.7, 105.0};

using AzEl_t = void (*)(const utl_position_type&, utl_time_type, float*, float*);

// The altitude above a horizon that far below the true one, radians.
std::function<double(double)> AltitudeAt(AzEl_t azEl, const utl_position_type& where, double horizon) {
  return [=](double t) {
    float az = 0, el = 0;
    azEl(where, static_cast<utl_time_type>(t), &az, &el);
    return static_cast<double>(el) + horizon;
  };
}

TEST(HighLatitudeRiseSet, TheMoonsEveryRiseAndSetIsFound) {
  double worst = 0;
  int events = 0;
  for (double lat : kLatitudes) {
    for (double lon : kLongitudes) {
      const auto where = Place(lat, lon);
      const auto moon = AltitudeAt(utl_moon_az_el, where, 0.0);
      for (utl_time_type day = TimeOf(2027, 1, 1); day < TimeOf(2028, 1, 1); day += 86400) {
        // The day's scan walks the minutes of the scan about it again: the
        // altitude at each of those minutes is found once.
        const double first = day - 600.0;
        std::vector<double> minutes(87600 / 60 + 1, std::nan(""));
        const std::function<double(double)> alt = [&](double t) {
          const double minute = (t - first) / 60;
          if (minute != std::floor(minute) || minute < 0 || minute >= double(minutes.size())) return moon(t);
          double& known = minutes[std::size_t(minute)];
          if (std::isnan(known)) known = moon(t);
          return known;
        };
        // The library's crossing is its altitude's (in double precision, the
        // one here in single): one within seconds of either end of the day
        // may be given to the day next to it.
        const auto edge = Crossings(alt, day - 600.0, day + 87000.0);
        bool nearEdge = false;
        for (const auto& c : edge) nearEdge = nearEdge || std::fabs(c.t - day) < 5 || std::fabs(c.t - day - 86400) < 5;
        if (nearEdge) continue;
        const auto want = Crossings(alt, day, day + 86399.0);
        utl_time_type rise = 0, set = 0;
        utl_moon_rise_set(where, day, &rise, &set);
        for (int kind = 0; kind < 2; ++kind) {
          const utl_time_type got = kind == 0 ? rise : set;
          const Crossing_t* first = nullptr;
          for (const auto& c : want) {
            if (c.rising == (kind == 0)) {
              first = &c;
              break;
            }
          }
          const std::string where_ = std::to_string(lat) + " " + std::to_string(lon) + " day " +
                                     std::to_string((day - TimeOf(2027, 1, 1)) / 86400) + (kind ? " set" : " rise");
          if (first == nullptr) {
            EXPECT_EQ(got, utl_moon_no_event) << where_;
            continue;
          }
          ASSERT_NE(got, utl_moon_no_event) << where_;
          ++events;
          // The nearest crossing of that kind: a day can hold two.
          double best = 1e9, nearest = 0;
          for (const auto& c : want) {
            if (c.rising == (kind == 0) && std::fabs(c.t - got) < best) best = std::fabs(c.t - got), nearest = c.t;
          }
          // The crossing's whole minute, within the day: one in its last
          // half minute is shown in its last minute.
          EXPECT_LE(best, nearest >= day + 86370.0 ? 60.5 : 30.5) << where_ << " at " << nearest - day;
          worst = std::max(worst, best);
        }
      }
    }
  }
  RecordProperty("worst_seconds", std::to_string(worst));
  RecordProperty("events", std::to_string(events));
}

// Days on which the Moon skims the horizon, the iterated hour angle putting
// a rise or set where the altitude stays a few hundredths of a degree on one
// side for ten minutes either way (found by a sweep of 60-71 degrees in 2004
// and 2005). The event given is a crossing of the altitude, or none when the
// day has none of that kind.
TEST(HighLatitudeRiseSet, AGrazingMoonGivesOnlyCrossingsOfTheHorizon) {
  const struct {
    double lat, lon;
    unsigned y, m, d;
  } days[] = {{63.5, -90, 2004, 4, 26}, {63.5, -45, 2005, 4, 16}, {65.5, -90, 2005, 5, 14},
              {67, -45, 2005, 5, 28},   {70.5, 90, 2004, 1, 10},  {71, 135, 2004, 3, 18}};
  for (const auto& c : days) {
    const auto where = Place(c.lat, c.lon);
    const auto moon = AltitudeAt(utl_moon_az_el, where, 0.0);
    const utl_time_type start = TimeOf(c.y, c.m, c.d);
    const auto want = Crossings(moon, start, start + 86399.0);
    utl_time_type got[2] = {};
    utl_moon_rise_set(where, start, &got[0], &got[1]);
    for (int kind = 0; kind < 2; ++kind) {
      const std::string at = std::to_string(c.lat) + " " + std::to_string(c.lon) + " " + std::to_string(c.y) + "-" +
                             std::to_string(c.m) + "-" + std::to_string(c.d) + (kind ? " set" : " rise");
      double best = 1e9;
      for (const auto& w : want) {
        if (w.rising == (kind == 0)) best = std::min(best, std::fabs(w.t - got[kind]));
      }
      if (got[kind] == utl_moon_no_event) {
        EXPECT_EQ(best, 1e9) << at << ": a crossing the search missed";
        continue;
      }
      // Whole minutes of a crossing found to the second.
      EXPECT_LE(best, 30.5) << at << " at " << got[kind] - start;
    }
  }
}

TEST(HighLatitudeRiseSet, TheMoonAboveForAnHourAndAHalfAtTromso) {
  utl_time_type rise = 0, set = 0;
  utl_moon_rise_set(Place(69.65, 18.96), TimeOf(2027, 4, 1), &rise, &set);
  ASSERT_NE(rise, utl_moon_no_event);
  ASSERT_NE(set, utl_moon_no_event);
  EXPECT_NEAR(static_cast<double>(rise - TimeOf(2027, 4, 1)), 6 * 3600 + 5 * 60, 600);
  EXPECT_NEAR(static_cast<double>(set - TimeOf(2027, 4, 1)), 7 * 3600 + 31 * 60, 600);
  EXPECT_EQ(rise % 60, 0u);
}

TEST(HighLatitudeRiseSet, TheSunsEveryRiseAndSetIsFound) {
  constexpr double kEdge = 900;
  double worst = 0;
  int days = 0;
  int lone = 0;
  for (double lat : kLatitudes) {
    for (double lon : kLongitudes) {
      const auto where = Place(lat, lon);
      const auto alt = AltitudeAt(utl_sun_az_el, where, 51.0 / 60.0 / uuttest::kRadToDeg);
      for (utl_time_type day = TimeOf(2027, 1, 1); day < TimeOf(2028, 1, 1); day += 86400) {
        // The day's events lie about its local noon.
        const double noon = day + 43200.0 - lon * 240.0;
        // The library's day is half a day either side of the apparent noon,
        // up to a quarter of an hour from the mean one: a crossing that near
        // the window's ends may belong to either day.
        const auto want = Crossings(alt, noon - 43200 - kEdge, noon + 43200 + kEdge);
        bool edgeRise = false, edgeSet = false;
        for (const auto& c : want) {
          if (std::fabs(std::fabs(c.t - noon) - 43200) < kEdge) (c.rising ? edgeRise : edgeSet) = true;
        }
        std::int32_t rise = 0, set = 0;
        utl_sun_rise_set(where, day, &rise, &set);
        const std::string at = std::to_string(lat) + " " + std::to_string(lon) + " day " +
                               std::to_string((day - TimeOf(2027, 1, 1)) / 86400);
        bool hasRise = false, hasSet = false;
        for (const auto& c : want) {
          if (std::fabs(c.t - noon) < 43200 - kEdge) (c.rising ? hasRise : hasSet) = true;
        }
        // Polar day or night gives neither; the day the sun turns polar or
        // back gives its one crossing and none for the other.
        if (!edgeRise) { EXPECT_EQ(rise != utl_sun_no_event, hasRise) << at << " rise"; }
        if (!edgeSet) { EXPECT_EQ(set != utl_sun_no_event, hasSet) << at << " set"; }
        if (hasRise != hasSet) ++lone;
        ++days;
        for (int kind = 0; kind < 2; ++kind) {
          if ((kind == 0 ? rise : set) == utl_sun_no_event) continue;
          const double got = kind == 0 ? rise : set;
          double best = 1e9;
          for (const auto& c : want) {
            if (c.rising != (kind == 0)) continue;
            double d = std::fmod(std::fabs(c.t - day - got), 86400.0);
            best = std::min(best, std::min(d, 86400.0 - d));
          }
          // The library takes the day's formula where the altitude is on
          // either side of the horizon 900 s before and after; the scan's
          // crossing is good to half a second.
          EXPECT_LE(best, 900.5) << at << (kind ? " set" : " rise");
          worst = std::max(worst, best);
        }
      }
    }
  }
  // The turns of the midnight sun and of the polar night at 66-70 degrees.
  EXPECT_GE(lone, 10);
  RecordProperty("worst_seconds", std::to_string(worst));
  RecordProperty("days", std::to_string(days));
  RecordProperty("lone_days", std::to_string(lone));
}

// The Sun after Meeus, Astronomical Algorithms, chapter 25 (its lower
// accuracy: geometric mean longitude, mean anomaly and equation of the
// centre in T, the apparent longitude with aberration and nutation), with
// the IAU 1982 mean sidereal time: a theory of its own, not the library's.
struct TestSun_t {
  double rightAscension, declination, equationOfTimeDeg;
};

TestSun_t TestSunAt(double t) {
  constexpr double kDeg = 0.017453292519943295;
  const double jd = 2447891.5 + t / 86400.0;  // 1989-12-31 00:00 UTC
  const double c = (jd - 2451545.0) / 36525.0;
  const double l0 = 280.46646 + 36000.76983 * c + 0.0003032 * c * c;
  const double m = (357.52911 + 35999.05029 * c - 0.0001537 * c * c) * kDeg;
  const double centre = (1.914602 - 0.004817 * c - 0.000014 * c * c) * std::sin(m) +
                        (0.019993 - 0.000101 * c) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
  const double omega = (125.04 - 1934.136 * c) * kDeg;
  const double lambda = (l0 + centre - 0.00569 - 0.00478 * std::sin(omega)) * kDeg;
  const double eps = (23.439291 - 0.0130042 * c + 0.00256 * std::cos(omega)) * kDeg;
  TestSun_t s{};
  s.rightAscension = std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda));
  s.declination = std::asin(std::sin(eps) * std::sin(lambda));
  s.equationOfTimeDeg = std::remainder(l0 - 0.0057183 - s.rightAscension / kDeg, 360.0);
  return s;
}

// The altitude of the Sun's centre above a horizon 51' down, radians.
double TestSunAltitude(double t, double latDeg, double lonDeg) {
  constexpr double kDeg = 0.017453292519943295;
  const TestSun_t s = TestSunAt(t);
  const double jd = 2447891.5 + t / 86400.0;
  const double c = (jd - 2451545.0) / 36525.0;
  const double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * c * c;
  const double h = (gmst + lonDeg) * kDeg - s.rightAscension;
  const double phi = latDeg * kDeg;
  return std::asin(std::sin(phi) * std::sin(s.declination) + std::cos(phi) * std::cos(s.declination) * std::cos(h)) +
         51.0 / 60.0 * kDeg;
}

// The days at 66-70 degrees on which the Sun crosses the horizon only once
// within half a day of the local apparent noon: the first and last days of
// the midnight sun and of the polar night. That crossing is the day's event,
// the other is none.
TEST(HighLatitudeRiseSet, TheLoneSunriseOrSunsetAtTheTurnOfThePolarDayOrNight) {
  constexpr double kDeg = 0.017453292519943295;
  // Where the two theories part by a hundredth of a degree near a grazing
  // pass a crossing can fall either side of the window's end or vanish; a
  // crossing that near its ends is not asked for.
  constexpr double kEdge = 600;
  int lone = 0;
  double worst = 0;
  for (double lat : {66.0, 66.8, 67.5, 68.3, 69.0, 70.0, -66.4, -67.2, -68.5, -70.0}) {
    for (double lon : {-150.0, 0.0, 105.0, 170.0}) {
      const auto where = Place(lat, lon);
      const auto alt = [&](double t) { return TestSunAltitude(t, lat, lon); };
      for (utl_time_type day = TimeOf(2027, 1, 1); day < TimeOf(2028, 1, 1); day += 86400) {
        const double noon = day + 43200.0 - (lon + TestSunAt(day + 43200.0).equationOfTimeDeg) * 240.0;
        const auto all = Crossings(alt, noon - 43200 - kEdge, noon + 43200 + kEdge);
        std::vector<Crossing_t> inner;
        bool edge = false;
        for (const auto& c : all) {
          if (std::fabs(c.t - noon) < 43200 - kEdge) inner.push_back(c);
          else edge = true;
        }
        if (edge || inner.size() != 1) continue;
        const Crossing_t& c = inner.front();
        std::int32_t rise = 0, set = 0;
        utl_sun_rise_set(where, day, &rise, &set);
        const std::string at = std::to_string(lat) + " " + std::to_string(lon) + " day " +
                               std::to_string((day - TimeOf(2027, 1, 1)) / 86400) + (c.rising ? " rise" : " set");
        const std::int32_t got = c.rising ? rise : set;
        ASSERT_NE(got, utl_sun_no_event) << at;
        // The other is none, or where the two theories part at the window's
        // end: the test's Sun skims the horizon there too.
        const std::int32_t other = c.rising ? set : rise;
        if (other != utl_sun_no_event) {
          double o = day + other;
          while (o < noon - 43200) o += 86400;
          while (o >= noon + 43200) o -= 86400;
          EXPECT_LE(std::fabs(alt(o)), 0.02 * kDeg) << at << ": the other at " << o - day;
        }
        ++lone;
        double d = std::fmod(std::fabs(c.t - day - got), 86400.0);
        d = std::min(d, 86400.0 - d);
        // A lone crossing is slow, the Sun skimming the horizon: the library
        // stands where the test's Sun is within 0.02 degree of the horizon.
        const double t = c.t + (std::fmod(c.t - day - got + 86400.0 * 2, 86400.0) > 43200 ? d : -d);
        EXPECT_TRUE(d <= 300 || std::fabs(alt(t)) <= 0.02 * kDeg)
            << at << " " << d / 60 << " min off, the Sun " << alt(t) / kDeg << " degree from the horizon there";
        worst = std::max(worst, d);
      }
    }
  }
  EXPECT_GE(lone, 40);
  RecordProperty("lone_events", std::to_string(lone));
  RecordProperty("worst_seconds", std::to_string(worst));
}

}  // namespace
