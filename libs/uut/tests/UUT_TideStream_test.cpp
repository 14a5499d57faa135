// Tidal-stream stations: table choice, hourly values around high water,
// extrema of the hourly values and the sampled series.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "uut/tide/UUT_TideStream.h"

namespace {

using uuttest::TimeOf;

// Range A 2.0 (30 - 10 tenths), range B 4.0 (50 - 10); table A rates
// 10 + index tenths, table B 40 + index; directions 10 x index degrees.
stream_block_type StreamBlock() {
  stream_block_type b{};
  for (int i = 0; i < 13; ++i) {
    b.rate[0][i] = static_cast<std::uint16_t>(10 + i);
    b.rate[1][i] = static_cast<std::uint16_t>(40 + i);
    b.direction[0][i] = static_cast<std::uint16_t>(10 * i);
    b.direction[1][i] = static_cast<std::uint16_t>(10 * i + 5);
  }
  b.level[0] = 30;
  b.level[1] = 10;
  b.level[2] = 50;
  b.level[3] = 10;
  return b;
}

TEST(TideStreams, TableChoiceByTheDayRange) {
  const stream_block_type b = StreamBlock();
  const struct {
    float range;
    int table;
  } cases[] = {{3.0f, 1}, {2.0f, 0}, {1.0f, 0}, {4.0f, 1}, {0.5f, 0}, {5.5f, 1}, {3.9f, 1}};
  // Halfway (3.0) goes to B: the differences truncate to the same size.
  for (const auto& c : cases) EXPECT_EQ(stream_pick_table(b, c.range), c.table) << c.range;
  stream_block_type far = StreamBlock();
  far.level[2] = 110;  // range B 10.0
  EXPECT_EQ(stream_pick_table(far, 2.5f), 0);
  EXPECT_EQ(stream_pick_table(far, 9.0f), 1);
}

TEST(TideStreams, ValuesAfterHighWaterComeFromThePlusEntries) {
  const stream_block_type b = StreamBlock();
  const std::int32_t noon = static_cast<std::int32_t>(TimeOf(2010, 7, 1) + 12 * 3600);
  const tide_event_record ev[3] = {{tide_event_high, noon, 2.0f},
                                   {tide_event_low, noon + 6 * 3600 + 600, 0.3f},
                                   {tide_event_high, noon + 12 * 3600 + 1200, 2.1f}};
  stream_value v[stream_max_values];
  const int n = stream_hourly_rates(b, 0, ev, 3, v);
  ASSERT_GE(n, 7);
  for (int k = 0; k <= 6; ++k) {
    EXPECT_EQ(v[k].time, noon + k * 3600) << k;
    EXPECT_FLOAT_EQ(v[k].rate, (10 + 6 + k) / 10.0f) << k;
    EXPECT_NEAR(v[k].direction, (60 + 10 * k) * 3.14159265 / 180, 1e-6);
  }
  // Before the next high water: the hours counted back from it, -6 at most.
  const std::int64_t hw2 = ev[2].time;
  EXPECT_EQ(v[n - 1].time, hw2);
  EXPECT_FLOAT_EQ(v[n - 1].rate, 1.6f);
  EXPECT_EQ(v[n - 2].time, hw2 - 3600);
  EXPECT_FLOAT_EQ(v[n - 2].rate, 1.5f);
}

TEST(TideStreams, HourlyValuesStopAtFortyEight) {
  const stream_block_type b = StreamBlock();
  const std::int32_t t0 = static_cast<std::int32_t>(TimeOf(2010, 7, 1));
  // Far-apart events would lay more than 48 values.
  const tide_event_record ev[4] = {{tide_event_high, t0, 2.0f},
                                   {tide_event_low, t0 + 30 * 3600, 0.3f},
                                   {tide_event_high, t0 + 60 * 3600, 2.0f},
                                   {tide_event_low, t0 + 90 * 3600, 0.3f}};
  stream_value v[stream_max_values];
  EXPECT_EQ(stream_hourly_rates(b, 0, ev, 4, v), stream_max_values);
}

stream_value Value(std::int64_t t, float rate, float deg = 0) { return {t, rate, deg * 3.14159265f / 180}; }

TEST(TideStreams, ARunOfEqualMaximaGivesOneMaximumInTheMiddle) {
  const std::int64_t t0 = TimeOf(2011, 2, 2);
  const float rates[] = {1, 2, 3, 3, 3, 2, 1, 1, 2};
  std::vector<stream_value> v;
  for (int i = 0; i < 9; ++i) v.push_back(Value(t0 + i * 3600, rates[i]));
  current_event_record ev[5];
  stream_find_extrema(v.data(), static_cast<int>(v.size()), t0, ev, 5);
  EXPECT_EQ(ev[0].kind, 1);
  EXPECT_EQ(ev[0].time, t0 + 3 * 3600);
  EXPECT_FLOAT_EQ(ev[0].speed, 3.0f);
  // The even run of two minima lies halfway between them.
  EXPECT_EQ(ev[1].kind, 0);
  EXPECT_EQ(ev[1].time, t0 + 6 * 3600 + 1800);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(ev[i].kind, current_event_empty);
}

TEST(TideStreams, AMaximumAtMidnightIsTheNewDaysAlone) {
  // Hourly values with a maximum at the next day's 00:00.
  const std::int64_t t0 = TimeOf(2011, 2, 2);
  std::vector<stream_value> v;
  for (int i = -3; i <= 3; ++i) v.push_back(Value(t0 + 86400 + i * 3600, 5.0f - static_cast<float>(std::abs(i))));
  current_event_record day[3], next[3];
  stream_find_extrema(v.data(), static_cast<int>(v.size()), t0, day, 3);
  stream_find_extrema(v.data(), static_cast<int>(v.size()), t0 + 86400, next, 3);
  EXPECT_EQ(day[0].kind, current_event_empty) << "listed by the day it ends";
  EXPECT_EQ(next[0].kind, 1);
  EXPECT_EQ(next[0].time, t0 + 86400);
}

TEST(TideStreams, DirectionsInterpolateAsNumbers) {
  const std::int64_t t0 = TimeOf(2011, 2, 2);
  const stream_value v[2] = {Value(t0, 1.0f, 350), Value(t0 + 86400, 2.0f, 10)};
  current_series_pair s[3];
  ASSERT_TRUE(stream_sample_series(v, 2, t0, s, 3));
  EXPECT_NEAR(s[1].direction * 180 / 3.14159265, 180.0, 1e-3);
  EXPECT_NEAR(s[1].speed, 1.5, 1e-6);
  // Samples outside the hourly values take the nearest one.
  const stream_value late[2] = {Value(t0 + 3600, 1.0f, 20), Value(t0 + 7200, 3.0f, 40)};
  ASSERT_TRUE(stream_sample_series(late, 2, t0, s, 3));
  EXPECT_FLOAT_EQ(s[0].speed, 1.0f);
  EXPECT_FLOAT_EQ(s[2].speed, 3.0f);
}

TEST(TideStreams, NextEventTakesEarliestOrLatestOnce) {
  tide_event_record ev[4] = {{1, 300, 1}, {0, 100, 0}, {1, 100, 2}, {2, 50, 0}};
  tide_event_record out{};
  ASSERT_TRUE(stream_next_event(ev, 4, &out, true));
  EXPECT_EQ(out.time, 100);
  EXPECT_EQ(out.kind, 0);  // the first of a tie
  ASSERT_TRUE(stream_next_event(ev, 4, &out, false));
  EXPECT_EQ(out.time, 300);
  ASSERT_TRUE(stream_next_event(ev, 4, &out, true));
  EXPECT_EQ(out.height, 2);
  EXPECT_FALSE(stream_next_event(ev, 4, &out, true));
  EXPECT_EQ(out.kind, tide_event_empty);
}

// A stream over Boston's harmonic constants, its rates rising to high
// water and falling after it, flood and ebb, in both tables.
struct BostonStream_t {
  uuttest::RealStation_t ref;
  stream_block_type b = StreamBlock();
  current_station_data d{};

  BostonStream_t() {
    EXPECT_TRUE(ref.Load("Boston, Boston Harbor", -5));
    const int profile[13] = {5, 8, 12, 15, 18, 20, 22, 20, 18, 14, 10, 6, 4};
    for (int i = 0; i < 13; ++i) b.rate[0][i] = b.rate[1][i] = static_cast<std::uint16_t>(profile[i]);
    b.reference_kind = 0;
    d.kind = current_kind_stream;
    d.method = &b;
    d.datum = &ref.datum;
    d.count = ref.data.count;
    d.constituents = ref.data.constituents;
  }
  BostonStream_t(const BostonStream_t&) = delete;
  BostonStream_t& operator=(const BostonStream_t&) = delete;
};

TEST(TideStreams, ADayOverAHarmonicReferencePort) {
  BostonStream_t stream;
  const uuttest::RealStation_t& ref = stream.ref;
  current_station_data& d = stream.d;
  const utl_time_type start = TimeOf(2012, 3, 14);
  current_event_record ev[18];
  current_series_pair series[97];
  ASSERT_EQ(current_predict_day(d, start, 0, ev, 18, series, 97), 1);
  tide_event_record highs[12];
  ASSERT_EQ(tide_predict_day(ref.data, start, 0, highs, 12, nullptr, 0), 1);
  int maxima = 0;
  for (const auto& e : ev) {
    if (e.kind != 1) continue;
    ++maxima;
    EXPECT_FLOAT_EQ(e.speed, 2.2f);
    // The maximum is the high water's own hour (entry 0 sits at +6).
    bool atHigh = false;
    for (const auto& h : highs) atHigh = atHigh || (h.kind == tide_event_high && std::abs(h.time - e.time) <= 1);
    EXPECT_TRUE(atHigh) << e.time;
  }
  EXPECT_EQ(maxima, 2);
  for (const auto& p : series) {
    EXPECT_GE(p.speed, 0.4f);
    EXPECT_LE(p.speed, 2.2f);
  }
  d.method = nullptr;
  EXPECT_EQ(current_predict_day(d, start, 0, ev, 18, series, 97), 0);
}

// Day after day from 2024 to 2030, a stream whose fastest flow comes at
// the reference port's high water: each high water of the test's own sum
// over Boston's constants is one day's maximum, and only that day's (the
// high waters in the first minutes of a day had been lost by the reference
// days and so by the stream's).
TEST(TideStreams, EachHighWaterOfTheReferenceIsOneDaysMaximum) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  const BostonStream_t stream;
  const utl_time_type first = TimeOf(2024, 1, 1);
  const int days = static_cast<int>((TimeOf(2031, 1, 1) - first) / 86400);
  std::vector<double> maxima;
  for (int day = 0; day < days; ++day) {
    const utl_time_type start = first + static_cast<utl_time_type>(day) * 86400u;
    current_event_record ev[current_day_events];
    ASSERT_EQ(current_predict_day(stream.d, start, 0, ev, current_day_events, nullptr, 0), 1);
    for (const auto& e : ev) {
      if (e.kind != 1) continue;
      EXPECT_GE(e.time, static_cast<std::int32_t>(start));
      EXPECT_LT(e.time, static_cast<std::int32_t>(start + 86400));
      maxima.push_back(e.time);
    }
  }
  // The sum's high waters on the station's clock, with the library's rule
  // for the tables' years (1 January is the old year's).
  const uuttest::StationSum_t sum(stream.ref, -5, uuttest::SumKind_t::kTide);
  int highs = 0, once = 0;
  for (const uuttest::SumTurn_t& w : sum.Turns(first, first + days * 86400.0)) {
    if (w.kind != 1) continue;
    const double t = w.time;
    if (t < first + 300.0 || t > first + days * 86400.0 - 300.0) continue;
    ++highs;
    int listed = 0;
    for (auto it = std::lower_bound(maxima.begin(), maxima.end(), t - 180.0); it != maxima.end() && *it <= t + 180.0;
         ++it) {
      ++listed;
    }
    once += listed == 1;
    EXPECT_EQ(listed, 1) << "the high water " << (t - first) / 86400.0 << " days from 2024";
  }
  EXPECT_EQ(once, highs);
  EXPECT_GT(highs, 4800);
}

TEST(TideStreams, ADayOverASimplifiedMethodReferencePort) {
  stream_block_type b = StreamBlock();
  const int profile[13] = {5, 8, 12, 15, 18, 20, 22, 20, 18, 14, 10, 6, 4};
  for (int i = 0; i < 13; ++i) b.rate[0][i] = b.rate[1][i] = static_cast<std::uint16_t>(profile[i]);
  b.reference_kind = 1;
  b.reference.z0 = 250;
  b.reference.h[0] = 120;  // M2 1.2 m, S2 0.4 m (hundredths)
  b.reference.h[1] = 40;
  b.reference.g[0] = 0x20000000;
  current_station_data d{};
  d.kind = current_kind_stream;
  d.method = &b;
  current_event_record ev[18];
  current_series_pair series[25];
  ASSERT_EQ(current_predict_day(d, TimeOf(2019, 9, 9), 0, ev, 18, series, 25), 1);
  int maxima = 0;
  for (const auto& e : ev) maxima += e.kind == 1 ? 1 : 0;
  EXPECT_GE(maxima, 1);
  EXPECT_LE(maxima, 2);
}

}  // namespace
