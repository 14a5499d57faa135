// Simplified-method stations over station records written by mapkit and
// read by the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UUT_Reference.h"
#include "mapkit/MapKitMarine.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/tests/MapFixture.h"
#include "mpl/tests/RecordsFixture.h"
#include "uut/tide/UUT_TidePredict.h"
#include "uut/tide/UUT_TideShm.h"

namespace {

using uuttest::TimeOf;

// M2 1.20 m, S2 0.40, K1 0.15, O1 0.10 (hundredths), phases in 12-bit turns.
mapkit::TideStation PlainStation() {
  // This is the baseline the tests copy and then alter; valueA and k count hundredths here, so
  // k[0] = 120 is 1.20 m.
  mapkit::TideStation s;
  s.valueA = 250;  // Z0 2.50 m
  s.wideA = true;
  // With 0x1000 to the turn, 0x200 is an eighth of it, 45 degrees. The last two phases stay 0
  // until a test sets extended.
  s.p = {0x200, 0x340, 0x120, 0x0A0, 0, 0};
  s.k = {120, 40, 15, 10};
  return s;
}

// The engine's record of a station written into a map's tide section, and
// the block and station data of the prediction over it.
class ShmStation {
 public:
  explicit ShmStation(const mapkit::TideStation& s, const mapkit::Bytes& extra = {}) {
    mapkit::Bytes tide = mapkit::TideStationBytes(s);
    // Taken before extra is appended, so it is the offset within these bytes at which extra will
    // begin.
    m_extraAt = static_cast<std::uint32_t>(tide.size());
    tide += extra;
    m_map = mpltest::RecordsMap();
    mpltest::PutTideSection(m_map, tide);
    m_ok = m_ctx.Open(m_map) == MDB_OK && MDB_tide_read_station(m_ctx.get(), 0, &m_station) == MDB_OK;
    // This runs whether or not the read succeeded, so assert ok() before relying on block() or
    // data().
    shm_block_from_station(m_station, m_ctx.get(), &m_block);
    m_data.kind = tide_kind_simplified;
    // The pointer leads into this very object: data() must not outlive it, and a copy would still
    // point at the source's block.
    m_data.method = &m_block;
  }
  bool ok() const { return m_ok; }
  std::uint32_t extraAt() const { return m_extraAt; }
  const shm_block_type& block() const { return m_block; }
  const tide_station_data& data() const { return m_data; }

 private:
  mapkit::Map m_map;
  // Declared after m_map, so it is destroyed first, while the map it was opened on still exists.
  mpltest::OpenMap m_ctx;
  MDB_tide_station_type m_station{};
  shm_block_type m_block{};
  tide_station_data m_data{};
  std::uint32_t m_extraAt = 0;
  bool m_ok = false;
};

TEST(TideShm, WithoutExtraTermsTheHeightIsZ0PlusTheFourConstituents) {
  // M2 alone: the day's curve swings H f either side of Z0.
  mapkit::TideStation m2 = PlainStation();
  m2.k = {120, 0, 0, 0};
  ShmStation st(m2);
  ASSERT_TRUE(st.ok());
  // The fields run month, day, year, as {12, 31, 2013} further down shows; this is 10 May.
  const utl_date_type date{5, 10, 2011};
  shm_work_area w{};
  ASSERT_TRUE(shm_build(date, st.block(), &w));
  float hi = -1e9f;
  float lo = 1e9f;
  float hiAt = 0;
  float loAt = 0;
  double mean = 0;
  const int n = 24 * 60;
  for (int i = 0; i < n; ++i) {
    const float v = shm_height(w, i / 60.0f);
    if (v > hi) {
      hi = v;
      hiAt = i / 60.0f;
    }
    // A separate if, not an else, because the first sample has to set both hi and lo.
    if (v < lo) {
      lo = v;
      loAt = i / 60.0f;
    }
    mean += v;
  }
  // The factor runs linearly from the day's value to the next day's.
  auto factor = [&](float x) { return w.day[0].f[0] + (w.day[1].f[0] - w.day[0].f[0]) * x / 24.0f; };
  // The amplitude drifts during the day, so each extreme is compared with the factor at its own
  // hour, not with a single daily value.
  EXPECT_NEAR(hi - 2.5f, 1.2f * factor(hiAt), 0.005f);
  EXPECT_NEAR(2.5f - lo, 1.2f * factor(loAt), 0.005f);
  // 24 hours hold nearly two M2 periods: the mean is Z0 within a few cm.
  EXPECT_NEAR(mean / n, 2.5, 0.05);

  // All four: the sum of the four terms at each hour, by their own phases.
  ShmStation four(PlainStation());
  // The same work area is built again, so nothing of the M2-only station may survive in it.
  ASSERT_TRUE(shm_build(date, four.block(), &w));
  shm_work_area alone{};
  double total = 0;
  for (int c = 0; c < 4; ++c) {
    mapkit::TideStation one = PlainStation();
    for (int k = 0; k < 4; ++k) one.k[k] = k == c ? PlainStation().k[k] : 0;
    ShmStation part(one);
    ASSERT_TRUE(shm_build(date, part.block(), &alone));
    // Z0 is taken off each part, or the sum would hold it four times; it is added back once in the
    // comparison.
    total += shm_height(alone, 7.25f) - 2.5;
  }
  EXPECT_NEAR(shm_height(w, 7.25f), 2.5 + total, 1e-4);
}

TEST(TideShm, Z0InThousandthsWithFlagBit6) {
  mapkit::TideStation a = PlainStation();
  mapkit::TideStation b = PlainStation();
  b.flags = 0x40;
  // 2500 thousandths and 250 hundredths are both 2.50 m, so the two curves must coincide.
  b.valueA = 2500;
  ShmStation sa(a);
  ShmStation sb(b);
  ASSERT_TRUE(sa.ok() && sb.ok());
  shm_work_area wa{};
  shm_work_area wb{};
  ASSERT_TRUE(shm_build({3, 3, 2003}, sa.block(), &wa));
  ASSERT_TRUE(shm_build({3, 3, 2003}, sb.block(), &wb));
  for (float x : {0.0f, 5.5f, 23.0f}) EXPECT_NEAR(shm_height(wa, x), shm_height(wb, x), 1e-5);
}

TEST(TideShm, AllAmplitudesZeroFailTheDay) {
  mapkit::TideStation s = PlainStation();
  s.k = {0, 0, 0, 0};
  ShmStation st(s);
  // A record without amplitudes still reads correctly; it is the build that refuses it, and the
  // day prediction then returns 0.
  ASSERT_TRUE(st.ok());
  shm_work_area w{};
  EXPECT_FALSE(shm_build({1, 1, 2010}, st.block(), &w));
  tide_event_record ev[12];
  float series[25];
  EXPECT_EQ(tide_predict_day(st.data(), TimeOf(2010, 1, 1), 0, ev, 12, series, 25), 0);
}

// The last sample of one day against the first of the next.
void ExpectContinuous(const tide_station_data& d, unsigned y, unsigned m, unsigned day) {
  const utl_time_type t = TimeOf(y, m, day);
  // One sample a minute plus one for the closing end: 1441 samples put the last at 24:00, the same
  // instant as b's first.
  std::vector<float> a(24 * 60 + 1);
  std::vector<float> b(24 * 60 + 1);
  tide_event_record ev[12];
  ASSERT_EQ(tide_predict_day(d, t, 0, ev, 12, a.data(), static_cast<std::uint32_t>(a.size())), 1);
  ASSERT_EQ(tide_predict_day(d, t + 86400u, 0, ev, 12, b.data(), static_cast<std::uint32_t>(b.size())), 1);
  EXPECT_NEAR(a.back(), b.front(), 0.002) << y << "-" << m << "-" << day;
  // No step inside the day either: the second difference stays small.
  for (std::size_t i = 1; i + 1 < a.size(); ++i) EXPECT_LT(std::fabs(a[i + 1] - 2 * a[i] + a[i - 1]), 0.002) << i;
}

TEST(TideShm, HeightsContinuousAcrossMidnightAndIntoTheNewYear) {
  ShmStation st(PlainStation());
  ASSERT_TRUE(st.ok());
  ExpectContinuous(st.data(), 2013, 6, 14);
  ExpectContinuous(st.data(), 2013, 12, 31);
  // 2016 is a leap year, so the following day is 29 February.
  ExpectContinuous(st.data(), 2016, 2, 28);
  ExpectContinuous(st.data(), 2016, 12, 31);
}

TEST(TideShm, OnTheLastDayOfTheYearTheDayAfterUsesTheNextYear) {
  // Three consecutive days are filled, starting with the given date, so dec[1] and jan[0] both
  // describe 1 January 2014.
  shm_day_args dec[3];
  shm_day_args jan[3];
  shm_astro_args({12, 31, 2013}, dec);
  shm_astro_args({1, 1, 2014}, jan);
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(dec[1].v[c], jan[0].v[c]);
    EXPECT_FLOAT_EQ(dec[2].v[c], jan[1].v[c]);
    EXPECT_FLOAT_EQ(dec[1].f[c], jan[0].f[c]);
  }
}

TEST(TideShm, HighsAndLowsAlternate) {
  ShmStation st(PlainStation());
  ASSERT_TRUE(st.ok());
  for (unsigned day = 1; day <= 28; day += 3) {
    tide_event_record ev[12];
    // A null series with length 0 asks for the events alone.
    ASSERT_EQ(tide_predict_day(st.data(), TimeOf(2018, 4, day), 0, ev, 12, nullptr, 0), 1);
    std::vector<tide_event_record> got;
    for (const auto& e : ev) {
      if (e.kind != tide_event_empty) got.push_back(e);
    }
    // Unused slots are dropped and the rest put in time order first, since the checks below
    // compare neighbours.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    ASSERT_GE(got.size(), 3u);
    for (std::size_t i = 1; i < got.size(); ++i) {
      EXPECT_NE(got[i].kind, got[i - 1].kind) << day;
      if (got[i].kind == tide_event_high) { EXPECT_GT(got[i].height, got[i - 1].height); }
    }
  }
}

TEST(TideShm, RateMatchesACentralDifferenceOfTheHeight) {
  for (bool shallow : {false, true}) {
    mapkit::TideStation s = PlainStation();
    if (shallow) {
      s.extended = true;
      s.p[4] = 0x300;
      s.p[5] = 0x500;
      // Finer units than k: 30 is 0.030 m, where 30 in k would be 0.30 m.
      s.k5 = 30;  // thousandths
      s.k6 = 10;
    }
    ShmStation st(s);
    ASSERT_TRUE(st.ok());
    shm_work_area w{};
    ASSERT_TRUE(shm_build({8, 19, 2007}, st.block(), &w));
    int checked = 0;
    for (float x = 0.25f; x < 24.0f; x += 0.25f) {
      // Half a minute in hours, so the difference spans one minute; starting at 0.25 and ending at
      // 23.75 keeps both points inside the day.
      const double h = 1.0 / 120.0;
      const double diff = (shm_height(w, static_cast<float>(x + h)) - shm_height(w, static_cast<float>(x - h))) / (2 * h);
      // Near high and low water the slope is almost nil and says little about a relative error, so
      // those points are left out.
      if (std::fabs(diff) < 0.05) continue;
      EXPECT_NEAR(shm_rate(w, x), diff, 0.01 * std::fabs(diff) + 2e-3) << x << " shallow " << shallow;
      ++checked;
    }
    // Guards against a pass by skipping: of the 95 quarter hours, more than 50 must really be
    // compared.
    EXPECT_GT(checked, 50);
  }
}

TEST(TideShm, SeasonalAndSpringsTablesThroughTheEngine) {
  mapkit::TideStation s = PlainStation();
  s.tableA = {{0x00, {0, 2, 2, 2, 2, 2, 2, 2}}};            // springs level: Z0 + steps
  s.tableB = {{0x1 | (0x1 << 4), {{2, 3, 1, -2, -3, -1, 0, 2, 1, -1, 0},      // g(M2) per month
                                  {1, 1, 2, 0, -1, -2, -1, 0, 1, 2, -1}}}};   // H(M2) per month
  s.further = 0;  // set below: the monthly level values follow the record
  // A first pass only measures the record. Its length becomes the offset stored in further, which
  // holds as long as setting that field does not change the length.
  ShmStation probe(s);
  ASSERT_TRUE(probe.ok());
  s.further = probe.extraAt();
  ShmStation st(s, mapkit::MonthlyValues(3, true, 1, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0}));
  ASSERT_TRUE(st.ok());
  shm_work_area w{};
  ASSERT_TRUE(shm_build({6, 30, 2012}, st.block(), &w));
  EXPECT_TRUE(w.has_springs);
  EXPECT_TRUE(w.has_monthly[0]);
  EXPECT_TRUE(w.has_monthly[1]);
  EXPECT_TRUE(w.has_monthly[3]);
  // The next day is 1 July, so the monthly values must pass from one month to the next without a
  // step at midnight; 14 July tests the middle of a month.
  ExpectContinuous(st.data(), 2012, 6, 30);
  ExpectContinuous(st.data(), 2012, 7, 14);
}

}  // namespace
