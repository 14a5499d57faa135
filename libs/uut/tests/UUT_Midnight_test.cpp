// Rises and sets at a day's ends against PyEphem's, from a table in the
// test (UUT_MidnightEvents.h): every event is given by its own day, at its
// own minute, never by the day next to it as that day's 00:00 and never by
// neither.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "UUT_MidnightEvents.h"
#include "UUT_Reference.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"

namespace {

using uuttest::Place;

std::string At(double lat, double lon, int day, char kind, double seconds) {
  return std::to_string(lat) + " " + std::to_string(lon) + " day " + std::to_string(day) + " " + kind + " at " +
         std::to_string(seconds);
}

// The minute a day shows an event at: the nearest whole minute, the day's
// last one for an event in its last half minute.
std::int64_t ShownMinute(double secondsOfDay) {
  return std::min<std::int64_t>(std::llround(secondsOfDay / 60.0) * 60, 86340);
}

// The Moon's crossing, as its own theory puts it, lies a few seconds from
// PyEphem's; closer to midnight than this it may fall on the other side of
// it, and either day may give it.
double EitherSideWithin(double lat) { return std::fabs(lat) <= 60 ? 15 : 30; }

// A rise or set a day gives is that event when it is this close; the one
// of the day before or after is a day away.
constexpr double kSameEvent = 900;

TEST(MidnightRiseSet, TheMoonsEventsInADaysFirstAndLastMinuteAreGivenByTheirOwnDay) {
  std::map<std::string, int> tally;
  double worst = 0;
  for (const auto& e : uuttest::kMoonMidnightEvents) {
    const int kind = e.kind == 'R' ? 0 : 1;
    const std::int64_t start = std::int64_t{e.day} * 86400;
    const double t = start + e.seconds;
    const bool last = e.seconds >= 43200;
    const std::int64_t nextStart = last ? start + 86400 : start - 86400;
    utl_time_type own[2] = {}, next[2] = {};
    utl_moon_rise_set(Place(e.lat, e.lon), static_cast<utl_time_type>(start), &own[0], &own[1]);
    utl_moon_rise_set(Place(e.lat, e.lon), static_cast<utl_time_type>(nextStart), &next[0], &next[1]);
    const auto gives = [&](utl_time_type g) { return g != utl_moon_no_event && std::fabs(double(g) - t) < kSameEvent; };
    const bool byOwn = gives(own[kind]), byNext = gives(next[kind]);
    const std::string at = At(e.lat, e.lon, e.day, e.kind, e.seconds);
    EXPECT_FALSE(byOwn && byNext) << at << ": given by two days";
    // A day with two events of a kind gives one of them.
    const bool byOwnOther = !byOwn && e.other >= 0 && own[kind] != utl_moon_no_event &&
                            std::fabs(double(own[kind]) - (start + e.other)) < kSameEvent;
    const double fromMidnight = std::min(e.seconds, 86400 - e.seconds);
    if (byOwn) {
      // To the minute, within the day.
      EXPECT_LE(std::fabs(double(own[kind]) - t), 75) << at << ", given at " << double(own[kind]) - start;
      worst = std::max(worst, std::fabs(double(own[kind]) - t));
      ++tally["own day"];
    } else if (byOwnOther) {
      ++tally["the day's other"];
    } else if (byNext && fromMidnight < EitherSideWithin(e.lat)) {
      EXPECT_LE(std::fabs(double(next[kind]) - t), 75) << at;
      ++tally["the day next to it, within seconds of midnight"];
    } else {
      ADD_FAILURE() << at << (byNext ? ": given by the day next to it, at " : ": given by neither day")
                    << (byNext ? std::to_string(double(next[kind]) - nextStart) : std::string());
    }
  }
  EXPECT_GE(tally["own day"], 900);
  for (const auto& [how, n] : tally) RecordProperty(how, std::to_string(n));
  RecordProperty("worst_s", std::to_string(worst));
}

// The three days where the Moon's event in the last half minute of the day
// before, rounded to the next day's 00:00, stood in place of the day's own:
// each day shows its own rise and set at the reference's nearest minute
// (the day's last minute for one in its last half minute), the days before
// and after as well.
TEST(MidnightRiseSet, ADaysOwnMoonriseIsNotHiddenByTheDayBeforesLastSeconds) {
  const struct {
    double lat, lon;
    int day;           // days since 1989-12-31
    double rise, set;  // PyEphem's, seconds of the day; -1 for none
  } days[] = {
      // N67 W68.3, 17 to 19 August 2030: 17 August's second rise at
      // 23:59:53.5 had been 18 August's 00:00.
      {67, -68.3, 14839, 143.9, 55634.5},
      {67, -68.3, 14840, 86269.1, 61442.2},
      {67, -68.3, 14841, 86199.8, 67281.9},
      // S65 W100, 20 to 22 April 2025.
      {-65, -100, 12894, -1, 86389.2},
      {-65, -100, 12895, 7854.3, 83766.4},
      {-65, -100, 12896, 16963.8, 82547.2},
      // S70 E18.96, 26 to 28 November 2029 (26 November's second rise at
      // 23:59:56.0).
      {-70, 18.96, 14575, 1671.0, 16757.6},
      {-70, 18.96, 14576, 85305.4, 24460.0},
      {-70, 18.96, 14577, 84408.9, 31500.7},
  };
  for (const auto& d : days) {
    const std::int64_t start = std::int64_t{d.day} * 86400;
    utl_time_type rise = 0, set = 0;
    utl_moon_rise_set(Place(d.lat, d.lon), static_cast<utl_time_type>(start), &rise, &set);
    const std::string at = std::to_string(d.lat) + " " + std::to_string(d.lon) + " day " + std::to_string(d.day);
    if (d.rise < 0) {
      EXPECT_EQ(rise, utl_moon_no_event) << at;
    } else {
      ASSERT_NE(rise, utl_moon_no_event) << at;
      EXPECT_EQ(std::int64_t{rise} - start, ShownMinute(d.rise)) << at << " rise";
    }
    ASSERT_NE(set, utl_moon_no_event) << at;
    EXPECT_EQ(std::int64_t{set} - start, ShownMinute(d.set)) << at << " set";
  }
}

// The stated accuracy of sunrise and sunset, minutes, by latitude.
double SunWithinMinutes(double lat) {
  const double a = std::fabs(lat);
  if (a < 30) return 0.9;
  if (a < 50) return 1.5;
  if (a < 60) return 2.0;
  if (a <= 65) return 5.9;
  return 15.2;
}

// The Sun's day is the half day either side of its transit at the place,
// the events of which the library gives as times of the UTC day; its
// events near a UTC midnight (far east or west of Greenwich, or near the
// poles) are that day's like any other, at their own time of day.
TEST(MidnightRiseSet, TheSunsEventsNearAUtcMidnightAreThoseOfTheirDay) {
  double worst = 0;
  int compared = 0;
  for (const auto& e : uuttest::kSunMidnightEvents) {
    std::int32_t rise = 0, set = 0;
    utl_sun_rise_set(Place(e.lat, e.lon), static_cast<utl_time_type>(e.day) * 86400, &rise, &set);
    const std::int32_t got = e.kind == 'R' ? rise : set;
    const std::string at = At(e.lat, e.lon, e.day, e.kind, e.seconds);
    ASSERT_NE(got, utl_sun_no_event) << at;
    ASSERT_TRUE(got >= 0 && got <= 86399) << at << ": " << got;
    double error = std::fmod(got - e.seconds + 2 * 86400.0, 86400.0);
    error = std::min(error, 86400 - error);
    EXPECT_LE(error, SunWithinMinutes(e.lat) * 60) << at << ", given at " << got;
    worst = std::max(worst, error);
    ++compared;
  }
  EXPECT_GE(compared, 1000);
  RecordProperty("worst_s", std::to_string(worst));
}

}  // namespace
