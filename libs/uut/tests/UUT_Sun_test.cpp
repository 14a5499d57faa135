// The sun against PyEphem (no refraction: pressure 0).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "uut/UUT_Sun.h"

namespace {

using uuttest::kRadToDeg;

// Ours minus the reference, in seconds, wrapped into (-43200, 43200]: our
// events are times of day, the reference's are instants.
double EventError(std::int32_t ours, double reference) {
  double d = std::fmod(ours - reference, 86400.0);
  if (d > 43200) d -= 86400;
  if (d <= -43200) d += 86400;
  return d;
}

TEST(UutSun, AzimuthAndElevationAgreeWithEphem) {
  const auto rows = uuttest::Reference("sun");
  double worstAz = 0, worstEl = 0;
  for (const auto& r : rows) {
    const double lat = r.Number(0), lon = r.Number(1);
    const auto t = static_cast<utl_time_type>(r.Number(2));
    float az = 0, el = 0;
    utl_sun_az_el(uuttest::Place(lat, lon), t, &az, &el);
    ASSERT_TRUE(az > 0 && az <= 2 * std::numbers::pi_v<float> + 1e-6f) << az;
    ASSERT_TRUE(el > -std::numbers::pi_v<float> / 2 && el <= std::numbers::pi_v<float> / 2) << el;
    const double refEl = r.Number(4);
    const double azError = uuttest::AngleDiffDeg(az * kRadToDeg, r.Number(3)) * std::cos(refEl / kRadToDeg);
    const double elError = el * kRadToDeg - refEl;
    worstAz = std::max(worstAz, std::fabs(azError));
    worstEl = std::max(worstEl, std::fabs(elError));
    EXPECT_LE(std::fabs(azError), 0.1) << lat << " " << lon << " at " << t;
    EXPECT_LE(std::fabs(elError), 0.1) << lat << " " << lon << " at " << t;
  }
  RecordProperty("worst_azimuth_deg", std::to_string(worstAz));
  RecordProperty("worst_elevation_deg", std::to_string(worstEl));
}

struct SunDay {
  double lat, lon;
  std::uint32_t day;
  bool polar;  // the reference has neither event
  double rise, set;
};

std::vector<SunDay> SunDays(const std::string& section) {
  std::vector<SunDay> days;
  for (const auto& r : uuttest::Reference(section)) {
    SunDay d{r.Number(0), r.Number(1), static_cast<std::uint32_t>(r.Number(2)), false, 0, 0};
    d.polar = r.Missing(3) || r.Missing(4);
    if (!d.polar) d.rise = r.Number(3), d.set = r.Number(4);
    days.push_back(d);
  }
  return days;
}

TEST(UutSun, SunriseAndSunsetAgreeWithEphem) {
  // Within 2 minutes up to 50 degrees and 5 minutes at 60: the sun is taken
  // once a day, hours from the event, and the climb through the last 51'
  // is linearised. At 80 degrees the polar days and nights agree, away from
  // their onsets (the rows on either side say the same).
  const auto days = SunDays("sunriseset");
  std::map<int, double> worst;
  int polarChecked = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const SunDay& d = days[i];
    std::int32_t rise = 0, set = 0;
    utl_sun_rise_set(uuttest::Place(d.lat, d.lon), d.day * 86400, &rise, &set);
    // Each on its own: the day the sun turns polar or back has one.
    for (std::int32_t e : {rise, set}) {
      if (e != utl_sun_no_event) { ASSERT_TRUE(e >= 0 && e <= 86399) << e; }
    }
    if (std::fabs(d.lat) <= 60) {
      ASSERT_FALSE(d.polar);
      ASSERT_NE(rise, utl_sun_no_event) << d.lat << " day " << d.day;
      const double limit = std::fabs(d.lat) <= 50 ? 120 : 300;
      const double er = EventError(rise, d.rise), es = EventError(set, d.set);
      worst[int(d.lat)] = std::max({worst[int(d.lat)], std::fabs(er), std::fabs(es)});
      EXPECT_LE(std::fabs(er), limit) << "sunrise at " << d.lat << " " << d.lon << " day " << d.day;
      EXPECT_LE(std::fabs(es), limit) << "sunset at " << d.lat << " " << d.lon << " day " << d.day;
      continue;
    }
    const bool sameBefore = i > 0 && days[i - 1].lat == d.lat && days[i - 1].polar == d.polar;
    const bool sameAfter = i + 1 < days.size() && days[i + 1].lat == d.lat && days[i + 1].polar == d.polar;
    if (!sameBefore || !sameAfter) continue;
    EXPECT_EQ(rise == utl_sun_no_event && set == utl_sun_no_event, d.polar) << d.lat << " day " << d.day;
    ++polarChecked;
  }
  EXPECT_GT(polarChecked, 1000);
  for (const auto& [lat, w] : worst) RecordProperty("worst_s_at_" + std::to_string(lat), std::to_string(w));
}

TEST(UutSun, FarWestAroundTheSeptemberEquinoxStaysInTheDay) {
  // Right ascension minus mean longitude passes a turn for about two days
  // around the September equinox; unnormalised it pushed a sunset far west
  // of Greenwich past 86399.
  // The sun is taken at the local noon of the day, west of Greenwich later
  // than 12:00 UTC: these events are held to the 2 minutes of any place up
  // to 50 degrees, when the equinox's declination moves fastest. (Taken as
  // many hours before 12:00 as local noon is after it, a day away at the
  // date line, the sun had put them up to 3.4 minutes off.)
  const auto days = SunDays("sunwest");
  double worst = 0;
  for (const SunDay& d : days) {
    std::int32_t rise = 0, set = 0;
    utl_sun_rise_set(uuttest::Place(d.lat, d.lon), d.day * 86400, &rise, &set);
    ASSERT_FALSE(d.polar);
    EXPECT_TRUE(rise >= 0 && rise <= 86399) << d.lat << " " << d.lon << " day " << d.day << ": " << rise;
    EXPECT_TRUE(set >= 0 && set <= 86399) << d.lat << " " << d.lon << " day " << d.day << ": " << set;
    const double er = EventError(rise, d.rise), es = EventError(set, d.set);
    worst = std::max({worst, std::fabs(er), std::fabs(es)});
    EXPECT_LE(std::fabs(er), 120) << d.lat << " " << d.lon << " day " << d.day;
    EXPECT_LE(std::fabs(es), 120) << d.lat << " " << d.lon << " day " << d.day;
  }
  RecordProperty("worst_s", std::to_string(worst));
}

TEST(UutSun, PolarDayAndNightAtBothSolstices) {
  for (unsigned year : {1990u, 2000u, 2019u, 2037u}) {
    for (unsigned month : {6u, 12u}) {
      for (double lon : {-120.0, 0.0, 15.0, 179.0}) {
        std::int32_t rise = 0, set = 0;
        utl_sun_rise_set(uuttest::Place(80, lon), uuttest::TimeOf(year, month, 21), &rise, &set);
        EXPECT_EQ(rise, 0x7FFFFFFF) << year << "-" << month << " at " << lon;
        EXPECT_EQ(set, 0x7FFFFFFF) << year << "-" << month << " at " << lon;
      }
    }
  }
}

TEST(UutSun, ATimeLateInTheDayGivesThatDaysEvents) {
  const struct {
    double lat, lon;
  } places[] = {{0, 10}, {35, 139.7}, {-50, -20}, {60, 25}, {35, -170}};
  for (const auto& p : places) {
    for (utl_time_type day = 100; day < 17000; day += 997) {
      std::int32_t rise0 = 0, set0 = 0;
      utl_sun_rise_set(uuttest::Place(p.lat, p.lon), day * 86400, &rise0, &set0);
      for (utl_time_type ofDay : {1u, 43210u, 86399u}) {
        std::int32_t rise = 0, set = 0;
        utl_sun_rise_set(uuttest::Place(p.lat, p.lon), day * 86400 + ofDay, &rise, &set);
        EXPECT_EQ(rise, rise0) << p.lat << " day " << day << " +" << ofDay;
        EXPECT_EQ(set, set0) << p.lat << " day " << day << " +" << ofDay;
      }
    }
  }
}

TEST(UutSun, NoonIsSouthAndMidnightBelowTheHorizon) {
  // At the highest elevation of the day the sun stands near south in the
  // northern mid-latitudes, and at the lowest it is down.
  for (double lat : {35.0, 42.0, 50.0}) {
    for (unsigned month : {1u, 3u, 6u, 9u, 11u}) {
      const utl_time_type day = uuttest::TimeOf(2011, month, 5);
      float bestEl = -10, bestAz = 0, lowest = 10;
      for (utl_time_type m = 0; m < 1440; ++m) {
        float az = 0, el = 0;
        utl_sun_az_el(uuttest::Place(lat, 8.7), day + m * 60, &az, &el);
        if (el > bestEl) bestEl = el, bestAz = az;
        lowest = std::min(lowest, el);
      }
      EXPECT_NEAR(bestAz, std::numbers::pi, 0.03) << lat << " month " << month;
      EXPECT_LT(lowest, 0) << lat << " month " << month;
    }
  }
}

TEST(UutSun, TheEquinoxDayAtTheEquator) {
  // About 12 hours and 7 minutes apart (6 hours and 204 seconds each side of
  // noon), centred on 12:00 shifted by the longitude and the equation of time.
  std::int32_t rise = 0, set = 0;
  utl_sun_rise_set(uuttest::Place(0, 0), uuttest::TimeOf(2012, 3, 20), &rise, &set);
  EXPECT_NEAR(set - rise, 12 * 3600 + 408, 60);
  EXPECT_NEAR((set + rise) / 2, 43200 + 7 * 60 + 30, 90);  // the equation of time is -7.5 minutes
  utl_sun_rise_set(uuttest::Place(0, 90), uuttest::TimeOf(2012, 3, 20), &rise, &set);
  EXPECT_NEAR((set + rise) / 2, 43200 - 6 * 3600 + 7 * 60 + 30, 90);
}

}  // namespace
