// Daily tide prediction of xtide-data stations against the tests' own
// harmonic sum over the same constants, and the rules of the event output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "UUT_TideTestTables.h"
#include "uut/tide/UUT_TidePredict.h"

namespace {

using uuttest::TimeOf;


// Runs tide_predict_day over stations read from the harmonics file and checks its events and curve
// against the harmonic sum that RealStation_t forms from the same constants. The library is asked
// in the station's standard time while the sum runs on UTC, so the zone offset is applied before
// the two are compared. Other tests cover the layout of the twelve event records, corrections for
// a subordinate station, rejected input and the curve drawn from the events. Three of them also
// call the search steps directly, on a built work area or on tables of one constituent.
struct StationCase_t {
  const char* prefix;
  double zone;
  unsigned year, month, day;
};

// Semidiurnal, mixed, diurnal, large range, and days across a year end.
const StationCase_t kStations[] = {
    {"Boston, Boston Harbor", -5, 2012, 3, 14},
    {"Seattle, Puget Sound", -8, 2015, 6, 21},
    {"Pensacola, Florida", -6, 2008, 9, 2},
    {"Anchorage, Knik Arm", -9, 2020, 10, 5},
    {"San Francisco, San Francisco Bay", -8, 2019, 12, 31},
    {"Honolulu, Honolulu Harbor", -10, 2020, 1, 1},
    {"Honolulu, Honolulu Harbor", -10, 2020, 1, 2},
    {"Boston, Boston Harbor", -5, 1999, 12, 31},
    {"Boston, Boston Harbor", -5, 2000, 1, 1},
};

TEST(TidePredict, RealStationsMatchTheOracleSum) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  for (const auto& c : kStations) {
    uuttest::RealStation_t s;
    ASSERT_TRUE(s.Load(c.prefix, c.zone)) << c.prefix;
    const utl_time_type start = TimeOf(c.year, c.month, c.day);
    tide_event_record ev[12];
    // 97 samples put one on each quarter hour and one on both midnights, so sample i lies i * 900
    // seconds after the start.
    const std::uint32_t n = 4 * 24 + 1;
    std::vector<float> series(n);
    ASSERT_EQ(tide_predict_day(s.data, start, 0, ev, 12, series.data(), n), 1) << s.name;

    // Local standard time on the station's scale, UTC in the oracle.
    const double shift = -c.zone * 3600.0;
    // The window has a spare day on each side, so an event close to midnight still finds its
    // partner when the two times fall on different sides of it. For zone -5 the shift is 18000 s:
    // the station's midnight is 05:00 UTC.
    const auto want = s.Events(start + shift - 86400, start + shift + 2 * 86400);
    double hi = -1e9;
    double lo = 1e9;
    int inside = 0;
    for (const auto& w : want) {
      // An event exactly at the starting midnight belongs to the day before, one at the closing
      // midnight to this day.
      if (w.time <= start + shift || w.time > start + shift + 86400) continue;
      ++inside;
      hi = std::max(hi, w.feet);
      lo = std::min(lo, w.feet);
    }
    const double range = (hi - lo) * tide_feet_to_metres;
    int reported = 0;
    for (const auto& e : ev) {
      if (e.kind == tide_event_empty) continue;
      ++reported;
      const double t = e.time + shift;
      const uuttest::OracleEvent_t* best = nullptr;
      for (const auto& w : want) {
        // Only events of the same kind compete, so a high is never measured against a nearer low.
        if (w.kind == e.kind && (!best || std::fabs(w.time - t) < std::fabs(best->time - t))) best = &w;
      }
      ASSERT_NE(best, nullptr);
      EXPECT_LE(std::fabs(best->time - t), 240.0) << s.name << " " << c.month << "-" << c.day;
      // The 1 % term takes over once the day's range passes 2 m; a range of 8 m allows 0.08 m.
      EXPECT_LE(std::fabs(best->feet * tide_feet_to_metres - e.height), std::max(0.02, 0.01 * range))
          << s.name << " " << c.month << "-" << c.day;
    }
    // Matching to the nearest event would not notice one left out or listed twice; the count does.
    EXPECT_EQ(reported, inside) << s.name;
    for (std::uint32_t i = 0; i < n; ++i) {
      const double t = start + shift + i * 86400.0 / (n - 1);
      EXPECT_NEAR(series[i], s.Height(t) * tide_feet_to_metres, 0.02) << s.name << " sample " << i;
    }
  }
}

TEST(TidePredict, FourTidesWriteFourRecordsAndEightEmpty) {
  uuttest::RealStation_t s;
  ASSERT_TRUE(s.Load("Boston, Boston Harbor", -5));
  tide_event_record ev[12];
  ASSERT_EQ(tide_predict_day(s.data, TimeOf(2012, 3, 14), 0, ev, 12, nullptr, 0), 1);
  int highs = 0;
  int lows = 0;
  int empty = 0;
  for (const auto& e : ev) {
    if (e.kind == tide_event_high) ++highs;
    if (e.kind == tide_event_low) ++lows;
    if (e.kind == tide_event_empty) ++empty;
  }
  EXPECT_EQ(highs + lows, 4);
  EXPECT_EQ(empty, 8);
  // Written alternately, beginning with the highest high water.
  EXPECT_EQ(ev[0].kind, tide_event_high);
  EXPECT_EQ(ev[1].kind, tide_event_low);
  // Records 0 and 2 are both highs, as the kinds alternate.
  EXPECT_GE(ev[0].height, ev[2].height);
}

TEST(TidePredict, AnEventBeforeMidnightOnlyStartsTheSearch) {
  uuttest::RealStation_t s;
  ASSERT_TRUE(s.Load("Seattle, Puget Sound", -8));
  const utl_time_type start = TimeOf(2015, 6, 21);
  tide_work_area work{};
  ASSERT_TRUE(tide_day_setup(start, 0, false, &work));
  ASSERT_TRUE(tide_build_tables(s.data, &work, {1, 1, work.year}));
  tide_work_event list[tide_max_events];
  int n = 0;
  ASSERT_TRUE(tide_find_extrema(work, nullptr, list, &n));
  // Released ahead of the next ASSERT, which leaves the test when it fails.
  tide_free_tables(&work);
  ASSERT_GE(n, 2);
  // The search has to begin with an event before the day's first hour, otherwise the checks below
  // would prove nothing.
  EXPECT_LT(list[0].hour, work.h0);
  tide_event_record ev[12];
  ASSERT_EQ(tide_predict_day(s.data, start, 0, ev, 12, nullptr, 0), 1);
  const double before = tide_hours_to_time(work, list[0].hour);
  for (const auto& e : ev) {
    if (e.kind == tide_event_empty) continue;
    EXPECT_GT(e.time, static_cast<std::int32_t>(start));
    EXPECT_NE(e.time, static_cast<std::int32_t>(before));
  }
}

TEST(TidePredict, SubordinateTimeAndHeightCorrections) {
  uuttest::RealStation_t s;
  ASSERT_TRUE(s.Load("Boston, Boston Harbor", -5));
  const utl_time_type start = TimeOf(2012, 3, 14);
  tide_event_record ref[12];
  ASSERT_EQ(tide_predict_day(s.data, start, 0, ref, 12, nullptr, 0), 1);
  tide_subordinate_record corr{};
  // Times are in minutes and ratios in percent: 60 becomes the 3600 s, and 90 the factor 0.9,
  // expected below.
  corr.high_time = 60;
  corr.low_time = -25;
  corr.high_ratio = 90;
  corr.low_ratio = 110;
  corr.high_diff = 5;   // +0.5 ft
  corr.low_diff = -3;   // -0.3 ft
  tide_station_data sub = s.data;
  // Only this copy carries the corrections, so s.data still gives the uncorrected reference tides.
  sub.method = &corr;
  // The previous day's last events move into this day or out of it: compare
  // with the reference curve's extrema of the neighbouring days as well.
  tide_event_record wide[3][12];
  for (int d = 0; d < 3; ++d) {
    // d = 0, 1, 2 stand for the day before, the day itself and the day after. A reference high at
    // 23:30 the day before becomes this day's 00:30.
    ASSERT_EQ(tide_predict_day(s.data, start + (d - 1) * 86400u, 0, wide[d], 12, nullptr, 0), 1);
  }
  tide_event_record ev[12];
  ASSERT_EQ(tide_predict_day(sub, start, 0, ev, 12, nullptr, 0), 1);
  int checked = 0;
  for (const auto& e : ev) {
    if (e.kind == tide_event_empty) continue;
    const int dt = e.kind == tide_event_high ? 3600 : -1500;
    bool found = false;
    for (const auto& day : wide) {
      for (const auto& r : day) {
        if (r.kind != e.kind || std::abs(r.time + dt - e.time) > 1) continue;
        const double feet = r.height / tide_feet_to_metres;
        // The ratio applies first, then the difference in feet: a high of 10 ft becomes 9.5 ft, a
        // low of 1 ft becomes 0.8 ft.
        const double want = e.kind == tide_event_high ? feet * 0.9 + 0.5 : feet * 1.1 - 0.3;
        EXPECT_NEAR(e.height, want * tide_feet_to_metres, 1e-4);
        found = true;
      }
    }
    EXPECT_TRUE(found) << e.kind << " " << e.time;
    ++checked;
  }
  // Three rather than four, since the shifts can carry an event over midnight; the bound also
  // stops an empty list from passing.
  EXPECT_GE(checked, 3);
}

TEST(TidePredict, BadTablesFailTheDay) {
  uuttest::RealStation_t s;
  ASSERT_TRUE(s.Load("Boston, Boston Harbor", -5));
  tide_event_record ev[12];
  float series[25];
  const utl_time_type start = TimeOf(2012, 3, 14);
  // The faults go into copies, so s.data stays valid for the later cases.
  auto bad = s.records;
  bad[1].index = 203;
  tide_station_data d = s.data;
  d.constituents = bad.data();
  EXPECT_EQ(tide_predict_day(d, start, 0, ev, 12, series, 25), 0);
  // Every amplitude zero, no list, a count beyond any table.
  auto zero = s.records;
  for (auto& r : zero) r.amplitude = 0;
  d.constituents = zero.data();
  EXPECT_EQ(tide_predict_day(d, start, 0, ev, 12, series, 25), 0);
  d.constituents = nullptr;
  EXPECT_EQ(tide_predict_day(d, start, 0, ev, 12, series, 25), 0);
  // Starting again from the good station leaves one fault in each case.
  d = s.data;
  d.count = 256;
  EXPECT_EQ(tide_predict_day(d, start, 0, ev, 12, series, 25), 0);
  d = s.data;
  d.datum = nullptr;
  EXPECT_EQ(tide_predict_day(d, start, 0, ev, 12, series, 25), 0);
}

TEST(TidePredict, TheSeriesFlagDrawsHalfCosinesBetweenTheEvents) {
  uuttest::RealStation_t s;
  ASSERT_TRUE(s.Load("Boston, Boston Harbor", -5));
  s.data.series_flag = 1;
  const utl_time_type start = TimeOf(2012, 3, 14);
  tide_event_record ev[12];
  // One sample a minute, so a sample's index is its minute of the day: an event at 06:12 belongs
  // to sample 372.
  const std::uint32_t n = 24 * 60 + 1;
  std::vector<float> series(n);
  ASSERT_EQ(tide_predict_day(s.data, start, 0, ev, 12, series.data(), n), 1);
  float hi = -1e9f;
  float lo = 1e9f;
  for (const auto& e : ev) {
    if (e.kind == tide_event_empty) continue;
    hi = std::fmax(hi, e.height);
    lo = std::fmin(lo, e.height);
    // At an event's minute the curve has the event's height.
    const std::uint32_t i = static_cast<std::uint32_t>((e.time - static_cast<std::int32_t>(start)) / 60);
    // The index is unsigned, so the bound keeps out times past the last sample and also negative
    // minutes, which wrap to huge values. The tolerance covers the seconds dropped by the
    // division.
    if (i < n) { EXPECT_NEAR(series[i], e.height, 0.01); }
  }
  for (float v : series) {
    // A half cosine stays between the heights of the two events it joins; the margin is for
    // rounding.
    EXPECT_LE(v, hi + 1e-4);
    EXPECT_GE(v, lo - 0.5f);  // the event before the day may lie lower
  }
}

TEST(TidePredict, AFlatCurveEndsTheSearchWithFailure) {
  // Speed 0: the derivative is 0 everywhere; the minute steps stop after a day.
  uuttest::OneConstituentTables_t flat(0.0f);
  tide_work_event e{};
  EXPECT_FALSE(tide_find_extremum(flat.work, 0.0f, 0.5f, &e));
  // The opposite sign sends the search backwards, which has to give up as well.
  EXPECT_FALSE(tide_find_extremum(flat.work, 0.0f, -0.5f, &e));
  // A curve without a turn for days (a year-long term) fails the walk too.
  uuttest::OneConstituentTables_t slow(0.0410686f);
  slow.phase0[0] = -90.0f;  // a quarter turn: rising through the mean
  // The next turn is 90 / 0.0410686, about 2191 hours or 91 days, away.
  EXPECT_FALSE(tide_find_extremum(slow.work, 0.0f, 0.5f, &e));
}

TEST(TidePredict, AZeroDerivativeAtTheStartMovesItByAMinute) {
  // cos(15 t): a high water exactly at hour 0, where the derivative is 0.
  uuttest::OneConstituentTables_t c(15.0f);
  tide_work_event e{};
  ASSERT_TRUE(tide_find_extremum(c.work, 0.0f, 0.5f, &e));
  // The high at the starting point must not be returned; the next turn is the low at 180 / 15 = 12
  // hours.
  EXPECT_EQ(e.kind, tide_event_low);
  EXPECT_NEAR(e.hour, 12.0f, 1.0f / 60.0f);
}

}  // namespace
