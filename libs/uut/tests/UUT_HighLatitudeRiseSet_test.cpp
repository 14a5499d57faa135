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
        // An iterated event is good to ten minutes, so a crossing that close
        // to either end of the day may be given to the day next to it.
        const auto edge = Crossings(alt, day - 600.0, day + 87000.0);
        bool nearEdge = false;
        for (const auto& c : edge) nearEdge = nearEdge || c.t < day + 600.0 || c.t > day + 85800.0;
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
          double best = 1e9;
          for (const auto& c : want) {
            if (c.rising == (kind == 0)) best = std::min(best, std::fabs(c.t - got));
          }
          // The iteration stops within ten minutes of its target.
          EXPECT_LE(best, 600.0) << where_;
          worst = std::max(worst, best);
        }
      }
    }
  }
  RecordProperty("worst_seconds", std::to_string(worst));
  RecordProperty("events", std::to_string(events));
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
  double worst = 0;
  int days = 0;
  for (double lat : kLatitudes) {
    for (double lon : kLongitudes) {
      const auto where = Place(lat, lon);
      const auto alt = AltitudeAt(utl_sun_az_el, where, 51.0 / 60.0 / uuttest::kRadToDeg);
      for (utl_time_type day = TimeOf(2027, 1, 1); day < TimeOf(2028, 1, 1); day += 86400) {
        // The day's events lie about its local noon.
        const double noon = day + 43200.0 - lon * 240.0;
        const auto want = Crossings(alt, noon - 43200, noon + 43200);
        std::int32_t rise = 0, set = 0;
        utl_sun_rise_set(where, day, &rise, &set);
        const std::string at = std::to_string(lat) + " " + std::to_string(lon) + " day " +
                               std::to_string((day - TimeOf(2027, 1, 1)) / 86400);
        bool hasRise = false, hasSet = false;
        for (const auto& c : want) (c.rising ? hasRise : hasSet) = true;
        if (!hasRise || !hasSet) {
          // Polar day or night all day long (a lone crossing belongs to the
          // turn at the window's edge).
          if (want.empty()) { EXPECT_EQ(rise, utl_sun_no_event) << at; }
          continue;
        }
        ASSERT_NE(rise, utl_sun_no_event) << at;
        ++days;
        for (int kind = 0; kind < 2; ++kind) {
          const double got = kind == 0 ? rise : set;
          double best = 1e9;
          for (const auto& c : want) {
            if (c.rising != (kind == 0)) continue;
            double d = std::fmod(std::fabs(c.t - day - got), 86400.0);
            best = std::min(best, std::min(d, 86400.0 - d));
          }
          EXPECT_LE(best, 900.0) << at << (kind ? " set" : " rise");
          worst = std::max(worst, best);
        }
      }
    }
  }
  RecordProperty("worst_seconds", std::to_string(worst));
  RecordProperty("days", std::to_string(days));
}

}  // namespace
