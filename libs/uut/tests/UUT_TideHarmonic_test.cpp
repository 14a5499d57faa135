// Harmonic sums across the seams of yearly and monthly tables, and the
// current components.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "uut/tide/UUT_TideHarmonic.h"
#include "uut/tide/UUT_TidePredict.h"

namespace {

using uuttest::TimeOf;

// Boston's constants, as a Schureman (yearly) or Foreman (monthly) station.
struct SeamStation_t {
  uuttest::RealStation_t s;
  explicit SeamStation_t(bool monthly) {
    EXPECT_TRUE(s.Load("Boston, Boston Harbor", -5, monthly ? tide_kind_foreman : 0));
    s.data.latitude = 505290000;  // about 42.35 degrees
  }
};

struct Tables_t {
  tide_work_area work{};
  Tables_t(const tide_station_data& d, utl_time_type day) {
    EXPECT_TRUE(tide_day_setup(day, 0, d.kind == tide_kind_foreman, &work));
    utl_date_type date{};
    utl_cnv_date(&date, &day, utl_cnv_kind_date, 1);
    if (!work.monthly) date = {1, 1, work.year};
    EXPECT_TRUE(tide_build_tables(d, &work, date));
  }
  ~Tables_t() { tide_free_tables(&work); }
  float Seamed(float x) const {
    bool ok = true;
    const float v = tide_value_seamed(work, x, false, &ok);
    EXPECT_TRUE(ok);
    return v;
  }
  float Set(float x, std::uint8_t set) const {
    bool ok = true;
    return tide_harmonic_sum(work, x, false, set, &ok);
  }
};

struct SeamCase_t {
  bool monthly;
  unsigned y, m, d;
  std::uint8_t kind;
};

const SeamCase_t kSeams[] = {
    {false, 2012, 1, 1, 1}, {false, 2012, 1, 2, 2}, {true, 2012, 1, 31, 1}, {true, 2012, 2, 1, 2},
    {true, 2013, 12, 31, 1}, {true, 2014, 1, 1, 2},
};

TEST(TideSeams, TheSeamHourIsTheMeanAndHalfAnHourAwayTheSideSet) {
  for (const auto& c : kSeams) {
    SeamStation_t st(c.monthly);
    Tables_t t(st.s.data, TimeOf(c.y, c.m, c.d));
    const tide_work_area& w = t.work;
    ASSERT_EQ(w.seam_kind, c.kind) << c.m << "-" << c.d;
    ASSERT_EQ(w.sets, 2);
    const float s = c.kind == 1 ? w.h0 + 24.0f : w.h0;
    // The second set's hour: yearly tables count from their own year.
    auto second = [&](float x) { return c.monthly ? x : (c.kind == 1 ? x - w.h0 : x + w.h2); };
    const float before = c.kind == 1 ? 0 : 1;  // the set on the earlier side
    const float mean = (t.Set(s, 0) + t.Set(second(s), 1)) / 2;
    EXPECT_NEAR(t.Seamed(s), mean, 1e-5) << c.m << "-" << c.d;
    EXPECT_NEAR(t.Seamed(s - 0.5f), before == 0 ? t.Set(s - 0.5f, 0) : t.Set(second(s - 0.5f), 1), 1e-6);
    EXPECT_NEAR(t.Seamed(s + 0.5f), before == 0 ? t.Set(second(s + 0.5f), 1) : t.Set(s + 0.5f, 0), 1e-6);
    // The two sets describe the same water; they differ by the change of the
    // nodal values from one period to the next (a few centimetres).
    EXPECT_NEAR(t.Set(s, 0), t.Set(second(s), 1), 0.15);
  }
}

TEST(TideSeams, AMonthlyStationUsesTheNextMonthsTablesFromHalfPastMidnight) {
  SeamStation_t st(true);
  Tables_t t(st.s.data, TimeOf(2012, 1, 31));
  const float next = t.work.h0 + 24.5f;
  for (float dx : {0.0f, 1.0f, 5.0f}) EXPECT_FLOAT_EQ(t.Seamed(next + dx), t.Set(next + dx, 1));
  for (float dx : {0.0f, 6.0f, 23.5f}) EXPECT_FLOAT_EQ(t.Seamed(t.work.h0 + dx), t.Set(t.work.h0 + dx, 0));
}

TEST(TideSeams, WeightsRunFromZeroToOne) {
  EXPECT_FLOAT_EQ(tide_seam_weight(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(tide_seam_weight(0.0f), 0.5f);
  EXPECT_FLOAT_EQ(tide_seam_weight(1.0f), 1.0f);
  // E is odd about the seam and rises throughout.
  for (float z = -0.9f; z < 0.95f; z += 0.1f) {
    EXPECT_NEAR(tide_seam_weight(z) + tide_seam_weight(-z), 1.0f, 1e-6);
    EXPECT_GT(tide_seam_weight(z), tide_seam_weight(z - 0.1f));
  }
}

// Days of a minute series, joined: no step at any midnight or seam.
void ExpectSmoothDays(const tide_station_data& d, unsigned y, unsigned m, unsigned day, int days) {
  std::vector<float> all;
  for (int k = 0; k < days; ++k) {
    std::vector<float> v(24 * 60 + 1);
    tide_event_record ev[12];
    ASSERT_EQ(tide_predict_day(d, TimeOf(y, m, day) + k * 86400u, 0, ev, 12, v.data(),
                               static_cast<std::uint32_t>(v.size())),
              1);
    if (!all.empty()) {
      EXPECT_NEAR(all.back(), v.front(), 1e-3) << "midnight after day " << k;
      all.pop_back();
    }
    all.insert(all.end(), v.begin(), v.end());
  }
  double worst = 0;
  for (std::size_t i = 1; i + 1 < all.size(); ++i) worst = std::max(worst, std::fabs(all[i + 1] - 2.0 * all[i] + all[i - 1]));
  // The blend bends the curve by at most a millimetre or two a minute where
  // the sets differ by centimetres; a step would show as the whole difference.
  EXPECT_LT(worst, 2e-3) << y << "-" << m << "-" << day;
}

TEST(TideSeams, HeightsStayContinuousAcrossTheSeams) {
  SeamStation_t yearly(false);
  ExpectSmoothDays(yearly.s.data, 2011, 12, 31, 3);  // 31 Dec, 1 and 2 Jan
  SeamStation_t monthly(true);
  ExpectSmoothDays(monthly.s.data, 2012, 1, 30, 3);  // 30, 31 Jan and 1 Feb
  ExpectSmoothDays(monthly.s.data, 2013, 12, 31, 2);
}

// 31 December to 2 January against the oracle's own sums of the two years:
// 1 January belongs to the year before, whose values carry on until the
// blend between 23:30 and 00:30 hands over to the new year's. Station times
// are the zone's standard time; the oracle's years begin at 00:00 UTC.
TEST(TideSeams, TheYearEndFollowsTheOldYearThenBlendsIntoTheNew) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  const struct {
    const char* prefix;
    double zone;
  } stations[] = {{"Boston, Boston Harbor", -5}, {"Seattle, Puget Sound", -8}, {"Anchorage, Knik Arm", -9},
                  {"Honolulu, Honolulu Harbor", -10}};
  for (const auto& st : stations) {
    uuttest::RealStation_t s;
    ASSERT_TRUE(s.Load(st.prefix, st.zone)) << st.prefix;
    double worst = 0;
    double plainWorst = 0;
    for (unsigned year = 1995; year <= 2035; year += 4) {
      const double seam = TimeOf(year, 1, 2);
      for (int day = -1; day <= 1; ++day) {
        const utl_time_type start = TimeOf(year, 1, 1) + static_cast<utl_time_type>(day * 86400);
        std::vector<float> v(24 * 12 + 1);
        tide_event_record ev[12];
        ASSERT_EQ(tide_predict_day(s.data, start, 0, ev, 12, v.data(), static_cast<std::uint32_t>(v.size())), 1);
        for (std::size_t i = 0; i < v.size(); ++i) {
          const double local = start + i * 300.0;
          const double utc = local - st.zone * 3600.0;
          const double old = s.HeightOfYear(utc, static_cast<int>(year) - 1);
          const double now = s.HeightOfYear(utc, static_cast<int>(year));
          // Hours either side of the seam, the weight of the new year.
          const double z = std::clamp(2.0 * (local - seam) / 3600.0, -1.0, 1.0);
          const double r = z * z;
          const double e = z * (r * (3 * r - 10) + 15) / 16 + 0.5;
          const double want = old + e * (now - old);
          const double got = v[i] / tide_feet_to_metres;
          worst = std::max(worst, std::fabs(got - want));
          plainWorst = std::max(plainWorst, std::fabs(got - s.Height(utc)));
          EXPECT_NEAR(got, want, 0.01) << st.prefix << " " << year << " day " << day << " sample " << i;
        }
      }
    }
    RecordProperty(std::string("worst_ft_") + st.prefix, std::to_string(worst));
    RecordProperty(std::string("against_the_new_year_ft_") + st.prefix, std::to_string(plainWorst));
  }
}

// The old year's and the new year's sums blended as the seam defines the
// value, and that curve's derivative, feet and feet per hour; local standard
// time in seconds.
struct YearEndCurve_t {
  const uuttest::RealStation_t& s;
  double zone;
  unsigned year;

  void At(double local, double* height, double* rate) const {
    const double utc = local - zone * 3600.0;
    const double old = s.HeightOfYear(utc, static_cast<int>(year) - 1);
    const double now = s.HeightOfYear(utc, static_cast<int>(year));
    const double oldRate = s.HeightOfYear(utc, static_cast<int>(year) - 1, true);
    const double nowRate = s.HeightOfYear(utc, static_cast<int>(year), true);
    const double z = std::clamp(2.0 * (local - TimeOf(year, 1, 2)) / 3600.0, -1.0, 1.0);
    // E = 1/2 + (15 z - 10 z^3 + 3 z^5) / 16 and dE/dhour = 2 x 15 (1 - z^2)^2 / 16.
    const double e = 0.5 + (15 * z - 10 * z * z * z + 3 * z * z * z * z * z) / 16;
    const double de = 2.0 * 15.0 * (1 - z * z) * (1 - z * z) / 16;
    *height = old + e * (now - old);
    *rate = oldRate + e * (nowRate - oldRate) + de * (now - old);
  }
};

// Highs and lows inside the blend hour of 1 January lie where the blended
// curve turns, found in the test from its own sums on a minute grid.
TEST(TideSeams, TheBlendHoursHighsAndLowsLieAtTheTurnsOfTheBlendedCurve) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  const struct {
    const char* prefix;
    double zone;
  } stations[] = {{"Boston, Boston Harbor", -5}, {"Seattle, Puget Sound", -8}, {"Anchorage, Knik Arm", -9},
                  {"Honolulu, Honolulu Harbor", -10}, {"San Francisco", -8}, {"Galveston", -6},
                  {"Juneau", -9}, {"Pensacola", -6}, {"Key West", -5}, {"Port Townsend", -8}};
  int compared = 0;
  int turnsInside = 0;
  double worst = 0;
  for (const auto& st : stations) {
    uuttest::RealStation_t s;
    if (!s.Load(st.prefix, st.zone)) continue;
    for (unsigned year = 1991; year <= 2037; ++year) {
      const YearEndCurve_t curve{s, st.zone, year};
      const double seam = TimeOf(year, 1, 2);
      // The turns of the blended curve from half an hour before the blend
      // hour to half an hour after it.
      std::vector<std::pair<int, double>> turns;  // kind (1 high), time
      double h = 0, ra = 0, rb = 0;
      curve.At(seam - 3600, &h, &ra);
      for (double b = seam - 3540; b <= seam + 3600; b += 60) {
        curve.At(b, &h, &rb);
        if ((ra > 0) != (rb > 0)) {
          double lo = b - 60, hi = b;
          for (int i = 0; i < 16; ++i) {
            const double mid = (lo + hi) / 2;
            double r = 0;
            curve.At(mid, &h, &r);
            if ((r > 0) == (ra > 0)) lo = mid;
            else hi = mid;
          }
          turns.push_back({ra > 0 ? 1 : 0, (lo + hi) / 2});
        }
        ra = rb;
      }
      // The library's events of 1 and 2 January inside the hour.
      std::vector<tide_event_record> got;
      for (utl_time_type start : {TimeOf(year, 1, 1), TimeOf(year, 1, 2)}) {
        tide_event_record ev[12];
        ASSERT_EQ(tide_predict_day(s.data, start, 0, ev, 12, nullptr, 0), 1);
        for (const auto& e : ev) {
          if (e.kind != tide_event_empty && std::fabs(e.time - seam) < 1800) got.push_back(e);
        }
      }
      const std::string at = std::string(st.prefix) + " " + std::to_string(year);
      // The search halves its step down to a minute and a half.
      constexpr double kTolerance = 180;
      for (const auto& e : got) {
        double best = 1e9;
        for (const auto& t : turns) {
          if (t.first == e.kind) best = std::min(best, std::fabs(t.second - e.time));
        }
        // An event the search placed just outside the hour may turn there.
        if (best == 1e9 && std::fabs(e.time - seam) > 1800 - kTolerance) continue;
        EXPECT_LE(best, kTolerance) << at << (e.kind == 1 ? " high at " : " low at ") << (e.time - seam) / 60.0
                                    << " min from the seam";
        worst = std::max(worst, best);
        ++compared;
      }
      // Every turn is found, but for a high and low closer than the search's
      // half-hour restart (a wiggle of millimetres at a flat low), and for a
      // turn within the search's own reach of midnight or the hour's ends,
      // which either day may leave to the other.
      for (const auto& t : turns) {
        bool alone = true;
        for (const auto& u : turns) alone = alone && (&u == &t || std::fabs(u.second - t.second) > 1800 + 2 * kTolerance);
        const double off = std::fabs(t.second - seam);
        if (!alone || off < 240 || off > 1800 - kTolerance) continue;
        ++turnsInside;
        bool found = false;
        for (const auto& e : got) found = found || (e.kind == t.first && std::fabs(e.time - t.second) <= kTolerance);
        EXPECT_TRUE(found) << at << (t.first == 1 ? " high at " : " low at ") << (t.second - seam) / 60.0
                           << " min from the seam";
      }
    }
  }
  // Enough of the fifty years have a high or low inside the hour.
  EXPECT_GE(compared, 15);
  EXPECT_GE(turnsInside, 15);
  RecordProperty("events", std::to_string(compared));
  RecordProperty("worst_seconds", std::to_string(worst));
}


TEST(TideSeams, TheDerivativeHasTheSignOfTheHeightsChange) {
  for (const auto& c : kSeams) {
    SeamStation_t st(c.monthly);
    Tables_t t(st.s.data, TimeOf(c.y, c.m, c.d));
    int checked = 0;
    for (int i = -60; i < 26 * 60; ++i) {
      const float x = t.work.h0 + i / 60.0f;
      const float h = 0.5f / 60.0f;
      const double change = (t.Seamed(x + h) - t.Seamed(x - h)) * tide_feet_to_metres;
      if (std::fabs(change) <= 0.001) continue;
      bool ok = true;
      const float d = tide_value_seamed(t.work, x, true, &ok);
      EXPECT_EQ(d > 0, change > 0) << c.m << "-" << c.d << " at " << i << " min";
      ++checked;
    }
    EXPECT_GT(checked, 600);
  }
}

TEST(TideCurrents, SquareRootMode) {
  const struct {
    float sum, mean, want;
  } cases[] = {{-4.0f, 0.0f, -2.0f}, {4.0f, 0.0f, 2.0f},      {8.0f, 1.0f, 3.0f},   {-0.25f, 0.25f, 0.0f},
               {2.0f, 0.0f, 1.414f},  {-0.25f, 0.5f, 0.5f},    {0.5f, -4.5f, -2.0f}};
  for (const auto& c : cases) EXPECT_NEAR(current_sqrt_value(c.sum, c.mean), c.want, 1e-6) << c.sum;
}

TEST(TideCurrents, SpeedAndDirectionOfTheComponents) {
  const struct {
    float east, north, speed, direction;
  } cases[] = {{0, 1, 1, 0}, {1, 0, 1, 1.5707964f}, {0, -2, 2, 3.1415927f}, {-1, 0, 1, 4.712389f}, {3, 4, 5, 0.6435011f}};
  for (const auto& c : cases) {
    float s = 0;
    float d = 0;
    current_speed_direction(c.east, c.north, &s, &d);
    EXPECT_NEAR(s, c.speed, 1e-3);
    EXPECT_NEAR(d, c.direction, 1e-5);
  }
}

}  // namespace
