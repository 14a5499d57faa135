// Daily current prediction: reversing currents with their slacks against the
// tests' own harmonic sum, rotary currents, square-root mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "UUT_TideTestTables.h"
#include "uut/tide/UUT_TideHarmonic.h"
#include "uut/tide/UUT_TidePredict.h"

namespace {

using uuttest::TimeOf;

struct Term_t {
  const char* name;
  int row;
  double amplitude;  // knots
  double epoch;      // degrees
  double minor = 0;
  double inclination = 0;
};

// A current of the given terms, as station data and as the oracle's sum.
struct CurrentStation_t {
  uuttest::RealStation_t s;
  current_correction_record corr{};
  current_station_data data{};

  CurrentStation_t(const std::vector<Term_t>& terms, std::uint8_t kind) {
    for (const auto& t : terms) {
      s.oracle.push_back(uuttest::TideConstituentIndex(t.name));
      s.ampFeet.push_back(t.amplitude);
      s.epoch.push_back(t.epoch);
      tide_constituent_record r{};
      r.phase = static_cast<std::uint32_t>(std::llround(t.epoch / tide_binary_deg));
      r.index = static_cast<std::uint32_t>(t.row);
      r.amplitude = static_cast<std::uint32_t>(std::llround(t.amplitude * 1000));
      r.minor = static_cast<std::uint32_t>(std::llround(t.minor * 1000));
      r.inclination = static_cast<std::uint32_t>(std::llround(t.inclination / tide_binary_deg));
      s.records.push_back(r);
    }
    corr.flood_ratio = 100;
    corr.ebb_ratio = 100;
    corr.flood_direction = 75;
    corr.ebb_direction = 255;
    data.kind = kind;
    data.method = &corr;
    data.datum = &s.datum;
    data.count = static_cast<std::uint16_t>(s.records.size());
    data.constituents = s.records.data();
    data.latitude = 480000000;
  }

  // Zero crossings of the oracle's sum between two times.
  std::vector<double> Crossings(double from, double to) const { return s.Zeros(from, to); }
};

const std::vector<Term_t> kReversing = {{"M2", 0, 2.1, 40}, {"S2", 1, 0.45, 75}, {"N2", 2, 0.38, 20},
                                        {"K1", 3, 0.12, 200}, {"O1", 5, 0.09, 180}};

TEST(TideCurrents, AReversingDayWritesFourMaximaAndFourSlacks) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  CurrentStation_t c(kReversing, 0);
  int days = 0;
  for (unsigned day = 1; day <= 28 && days < 5; ++day) {
    const utl_time_type start = TimeOf(2014, 3, day);
    std::vector<double> cross;
    for (double t : c.Crossings(start - 3600.0, start + 90000.0)) {
      if (t > start && t <= start + 86400.0) cross.push_back(t);
    }
    int maxima = 0;
    for (const auto& e : c.s.Events(start - 3600.0, start + 90000.0)) {
      if (e.time > start && e.time <= start + 86400.0) ++maxima;
    }
    if (cross.size() != 4 || maxima != 4) continue;
    ++days;
    current_event_record ev[18];
    std::vector<current_series_pair> series(24 * 4 + 1);
    ASSERT_EQ(current_predict_day(c.data, start, 0, ev, 18, series.data(), static_cast<std::uint32_t>(series.size())),
              1);
    int written = 0;
    int empty = 0;
    int slacks = 0;
    for (const auto& e : ev) {
      if (e.kind == current_event_empty) {
        ++empty;
        continue;
      }
      ++written;
      if (e.kind != current_event_slack) {
        EXPECT_NEAR(e.direction, (e.kind == current_event_flood ? 75 : 255) * 3.14159265 / 180, 1e-5);
        EXPECT_EQ(e.kind == current_event_flood, e.speed > 0);
        continue;
      }
      ++slacks;
      EXPECT_EQ(e.direction, -1.0f);
      EXPECT_EQ(e.speed, 0.0f);
      double nearest = 1e9;
      for (double t : cross) nearest = std::min(nearest, std::fabs(t - e.time));
      EXPECT_LE(nearest, 120.0) << day;
    }
    EXPECT_EQ(written, 8) << day;
    EXPECT_EQ(empty, 10) << day;
    EXPECT_EQ(slacks, 4) << day;
    for (std::size_t i = 0; i < series.size(); ++i) {
      const double t = start + i * 900.0;
      EXPECT_NEAR(series[i].speed, c.s.Height(t), 0.02) << i;
    }
  }
  EXPECT_GE(days, 3);
}

TEST(TideCurrents, ARotaryCurrentWritesNoSlack) {
  const std::vector<Term_t> terms = {{"M2", 0, 1.6, 30, 0.7, 35}, {"S2", 1, 0.4, 60, 0.2, 40},
                                     {"K1", 3, 0.2, 120, 0.1, 10}};
  CurrentStation_t c(terms, current_kind_rotary);
  current_event_record ev[18];
  current_series_pair series[49];
  ASSERT_EQ(current_predict_day(c.data, TimeOf(2016, 8, 9), 0, ev, 18, series, 49), 1);
  int maxima = 0;
  for (const auto& e : ev) {
    EXPECT_NE(e.kind, current_event_slack);
    if (e.kind == current_event_flood || e.kind == current_event_ebb) ++maxima;
  }
  EXPECT_GE(maxima, 6);
  for (const auto& p : series) {
    EXPECT_GE(p.speed, 0.0f);
    EXPECT_GE(p.direction, 0.0f);
    EXPECT_LT(p.direction, 6.2832f);
  }
}

// A rotary current of S2 and S4 ellipses: both terms have an equilibrium
// argument of 0 at every 00:00 UTC and a node factor of 1, so the flow is
// the plain sum over the two ellipses, u + i v = e^(i theta) (a cos phi +
// i b sin phi) with phi = speed x hours - g (theta counter-clockwise from
// east). The fastest and slowest flow of each day lie where |u + i v| turns,
// each listed once by its day, across two monthly seams of the tables.
TEST(TideCurrents, ARotaryCurrentsFastestAndSlowestFollowTheEllipses) {
  struct Ellipse_t {
    int row;
    double speed, major, minor, inclination, g;  // degrees an hour, knots, degrees
  };
  const Ellipse_t terms[] = {{1, 30.0, 1.4, 0.5, 35.0, 40.0}, {8, 60.0, 0.45, 0.2, -60.0, 110.0}};
  std::vector<tide_constituent_record> records;
  for (const Ellipse_t& t : terms) {
    tide_constituent_record r{};
    r.phase = static_cast<std::uint32_t>(std::llround(t.g / tide_binary_deg));
    r.index = static_cast<std::uint32_t>(t.row);
    r.amplitude = static_cast<std::uint32_t>(std::llround(t.major * 1000));
    r.minor = static_cast<std::uint32_t>(std::llround(t.minor * 1000));
    r.inclination = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(t.inclination / tide_binary_deg)));
    records.push_back(r);
  }
  tide_datum_record datum{};
  current_station_data data{};
  data.kind = current_kind_rotary;
  data.datum = &datum;
  data.count = static_cast<std::uint16_t>(records.size());
  data.constituents = records.data();
  data.latitude = 480000000;
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  // The flow and the rate of its squared speed at a time (library seconds).
  const auto flow = [&](double t, double* east, double* north, double* rate) {
    const double hours = std::fmod(t, 86400.0) / 3600.0 + std::floor(t / 86400.0) * 24.0;
    *east = *north = 0;
    double de = 0, dn = 0;
    for (const Ellipse_t& e : terms) {
      const double phi = (e.speed * hours - e.g) * kDeg, th = e.inclination * kDeg, w = e.speed * kDeg;
      *east += e.major * std::cos(th) * std::cos(phi) - e.minor * std::sin(th) * std::sin(phi);
      *north += e.major * std::sin(th) * std::cos(phi) + e.minor * std::cos(th) * std::sin(phi);
      de += w * (-e.major * std::cos(th) * std::sin(phi) - e.minor * std::sin(th) * std::cos(phi));
      dn += w * (-e.major * std::sin(th) * std::sin(phi) + e.minor * std::cos(th) * std::cos(phi));
    }
    *rate = *east * de + *north * dn;
  };
  const utl_time_type first = TimeOf(2026, 3, 20);
  const int days = 45;
  // The sum's turns on a minute grid, halved to a second.
  std::vector<std::pair<int, double>> turns;  // kind (1 fastest), time
  double e = 0, n = 0, ra = 0, rb = 0;
  flow(first - 3600.0, &e, &n, &ra);
  for (double b = first - 3540.0; b <= first + days * 86400.0 + 3600.0; b += 60.0) {
    flow(b, &e, &n, &rb);
    if ((ra > 0) != (rb > 0)) {
      double lo = b - 60, hi = b;
      while (hi - lo > 1) {
        const double mid = (lo + hi) / 2;
        double r = 0;
        flow(mid, &e, &n, &r);
        ((r > 0) == (ra > 0) ? lo : hi) = mid;
      }
      turns.push_back({ra > 0 ? 1 : 0, (lo + hi) / 2});
    }
    ra = rb;
  }
  std::vector<int> listed(turns.size(), 0);
  int events = 0;
  double worstSpeed = 0, worstDirection = 0;
  for (int d = 0; d < days; ++d) {
    const utl_time_type start = first + static_cast<utl_time_type>(d) * 86400u;
    current_event_record ev[current_day_events];
    std::vector<current_series_pair> series(24 * 4 + 1);
    ASSERT_EQ(current_predict_day(data, start, 0, ev, current_day_events, series.data(),
                                  static_cast<std::uint32_t>(series.size())),
              1);
    for (const auto& x : ev) {
      if (x.kind == current_event_empty) continue;
      ASSERT_NE(x.kind, current_event_slack);
      ++events;
      EXPECT_GE(x.time, static_cast<std::int32_t>(start)) << "the day lists only its own";
      EXPECT_LT(x.time, static_cast<std::int32_t>(start + 86400));
      std::size_t best = turns.size();
      for (std::size_t i = 0; i < turns.size(); ++i) {
        if (turns[i].first == x.kind && (best == turns.size() || std::fabs(turns[i].second - x.time) <
                                                                        std::fabs(turns[best].second - x.time))) {
          best = i;
        }
      }
      ASSERT_LT(best, turns.size());
      // The search halves its step to half a minute at the slowest flow.
      EXPECT_LE(std::fabs(turns[best].second - x.time), 120.0)
          << (x.kind == 1 ? "fastest" : "slowest") << " flow on day " << d << " at "
          << (x.time - static_cast<double>(start)) / 3600.0 << " h";
      ++listed[best];
      double east = 0, north = 0, r = 0;
      flow(x.time, &east, &north, &r);
      EXPECT_NEAR(x.speed, std::hypot(east, north), 0.01);
    }
    for (std::size_t i = 0; i < series.size(); ++i) {
      double east = 0, north = 0, r = 0;
      flow(start + i * 900.0, &east, &north, &r);
      worstSpeed = std::max(worstSpeed, std::fabs(series[i].speed - std::hypot(east, north)));
      if (std::hypot(east, north) > 0.2) {
        // Clockwise from north.
        const double want = std::atan2(east, north);
        worstDirection = std::max(worstDirection, std::fabs(std::remainder(series[i].direction - want, 2 * 3.14159265358979323846)));
      }
    }
  }
  for (std::size_t i = 0; i < turns.size(); ++i) {
    if (turns[i].second < first || turns[i].second >= first + days * 86400.0) continue;
    EXPECT_EQ(listed[i], 1) << (turns[i].first == 1 ? "fastest" : "slowest") << " flow at "
                            << (turns[i].second - first) / 3600.0 << " h";
  }
  EXPECT_GE(events, days * 6);
  EXPECT_LT(worstSpeed, 0.01);
  EXPECT_LT(worstDirection, 0.5 * kDeg);
}

TEST(TideCurrents, SquareRootModeMaxima) {
  CurrentStation_t c({{"M2", 0, 4.0, 0}}, 0);
  c.corr.kind = 2;
  current_event_record ev[18];
  ASSERT_EQ(current_predict_day(c.data, TimeOf(2005, 5, 5), 0, ev, 18, nullptr, 0), 1);
  const double f = 1.0;  // M2's factor stays within a few per cent of 1
  int floods = 0;
  for (const auto& e : ev) {
    if (e.kind == current_event_flood) {
      EXPECT_NEAR(e.speed, 2.0 * std::sqrt(f), 0.05);
      ++floods;
    }
    if (e.kind == current_event_ebb) { EXPECT_NEAR(e.speed, -2.0 * std::sqrt(f), 0.05); }
  }
  EXPECT_GE(floods, 1);
}

// The two knots-squared reference stations of xtide-data: their constants
// (datum included) give the square of the current with its sign, so slack
// water is where datum plus sum changes sign, and the maxima are where the
// sum turns. The oracle is the test's own sum over the same constituents.
TEST(TideCurrents, KnotsSquaredStationsSlackWhereTheSquaredSumChangesSign) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  int slacks = 0;
  double worst = 0;
  for (const char* prefix : {"Hell Gate (off Mill Rock)", "Isanotski Strait"}) {
    // On the record's own meridian: the station's times are its standard
    // time, the oracle's UTC.
    uuttest::TideStationConstants_t constants;
    ASSERT_TRUE(uuttest::TideStation(prefix, &constants)) << prefix;
    const double zone = constants.meridianHours;
    uuttest::RealStation_t s;
    ASSERT_TRUE(s.Load(prefix, zone)) << prefix;
    ASSERT_NE(s.datumFeet, 0.0) << prefix;
    current_correction_record corr{};
    corr.kind = 2;
    corr.flood_ratio = 100;
    corr.ebb_ratio = 100;
    corr.flood_direction = 40;
    corr.ebb_direction = 220;
    current_station_data data{};
    data.method = &corr;
    data.datum = &s.datum;
    data.count = static_cast<std::uint16_t>(s.records.size());
    data.constituents = s.records.data();
    data.latitude = 480000000;
    for (unsigned month = 1; month <= 12; month += 1) {
      for (unsigned day = 3; day <= 27; day += 6) {
        const utl_time_type start = TimeOf(2026, month, day);
        const double utcStart = start - zone * 3600.0;
        // The oracle's slacks: sign changes of datum + sum, on the station's
        // clock.
        std::vector<double> zeros = s.Zeros(utcStart - 7200.0, utcStart + 93600.0);
        for (double& z : zeros) z += zone * 3600.0;
        current_event_record ev[18];
        ASSERT_EQ(current_predict_day(data, start, 0, ev, 18, nullptr, 0), 1);
        const std::string at = std::string(prefix) + " 2026-" + std::to_string(month) + "-" + std::to_string(day);
        for (const auto& e : ev) {
          if (e.kind != current_event_slack) continue;
          double best = 1e9;
          for (double z : zeros) best = std::min(best, std::fabs(z - e.time));
          // The search's last step is 1/32 hour, 112.5 s.
          EXPECT_LE(best, 120.0) << at << " slack at " << (e.time - start) / 3600.0 << " h";
          worst = std::max(worst, best);
          ++slacks;
        }
        // And every slack of the day is found, but where two lie within the
        // search's reach of each other or of the day's ends.
        for (double z : zeros) {
          if (z <= start + 1800 || z > start + 84600) continue;
          bool found = false;
          for (const auto& e : ev) found = found || (e.kind == current_event_slack && std::fabs(z - e.time) <= 120.0);
          bool crowded = false;
          for (double y : zeros) crowded = crowded || (y != z && std::fabs(y - z) < 3600);
          if (!crowded) { EXPECT_TRUE(found) << at << " slack at " << (z - start) / 3600.0 << " h"; }
        }
      }
    }
  }
  EXPECT_GE(slacks, 300);
  RecordProperty("slacks", std::to_string(slacks));
  RecordProperty("worst_seconds", std::to_string(worst));
}

TEST(TideCurrents, AZeroDerivativeAtTheStartMovesItByAMinute) {
  // cos(15 t): a flood maximum exactly at hour 0.
  uuttest::OneConstituentTables_t c(15.0f);
  current_work_event e{};
  ASSERT_TRUE(current_find_max(c.work, nullptr, 0.0f, 0.5f, &e));
  EXPECT_EQ(e.kind, current_event_ebb);
  EXPECT_NEAR(e.hour, 12.0f, 1.0f / 60.0f);
  uuttest::OneConstituentTables_t flat(0.0f);
  EXPECT_FALSE(current_find_max(flat.work, nullptr, 0.0f, 0.5f, &e));
}

TEST(TideCurrents, BadStationDataFailsTheDay) {
  CurrentStation_t c(kReversing, 0);
  current_event_record ev[18];
  auto d = c.data;
  d.count = 300;
  EXPECT_EQ(current_predict_day(d, TimeOf(2014, 3, 3), 0, ev, 18, nullptr, 0), 0);
  d = c.data;
  d.constituents = nullptr;
  EXPECT_EQ(current_predict_day(d, TimeOf(2014, 3, 3), 0, ev, 18, nullptr, 0), 0);
  auto bad = c.s.records;
  bad[0].index = 240;
  d = c.data;
  d.constituents = bad.data();
  EXPECT_EQ(current_predict_day(d, TimeOf(2014, 3, 3), 0, ev, 18, nullptr, 0), 0);
}

}  // namespace
