// The tide and current predictions of xtide-data's reference stations
// against the test oracle's own harmonic sum over the same constituents:
// tide stations in feet and metres, reversing currents in knots and the
// knots-squared currents, on days spread over a year and its last and first
// days (the seam of the yearly tables). The errors of each kind, p99 and
// worst, are recorded with the events missed and those without a turn of
// the sum near them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "uut/tide/UUT_TidePredict.h"

namespace {

using uuttest::TimeOf;

struct Tally_t {
  std::vector<double> errors;  // seconds
  int missed = 0, invented = 0;
  double P99() {
    if (errors.empty()) return 0;
    std::sort(errors.begin(), errors.end());
    return errors[std::min(errors.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * errors.size())) - 1)];
  }
  double Worst() const { return errors.empty() ? 0 : *std::max_element(errors.begin(), errors.end()); }
};

struct Turn_t {
  int kind;  // 1 high or maximum, 0 low or minimum, 2 slack
  double time;
};

// The sum on the station's clock: height (or signed current, or its
// square) and rate per hour. About the year's end the library keeps the old
// year's arguments through 1 January and blends into the new year's between
// 23:30 and 00:30; the sum here does the same with the blend's own weight.
void SumAt(const uuttest::RealStation_t& s, double zone, double local, double* v, double* rate) {
  const double utc = local - zone * 3600.0;
  const double seam = TimeOf(2027, 1, 2);
  const double z = std::clamp(2.0 * (local - seam) / 3600.0, -1.0, 1.0);
  if (std::fabs(local - seam) > 86400 * 3) {
    *v = s.Height(utc);
    *rate = s.Height(utc, true);
    return;
  }
  const double old = s.HeightOfYear(utc, 2026), now = s.HeightOfYear(utc, 2027);
  const double e = 0.5 + (15 * z - 10 * z * z * z + 3 * z * z * z * z * z) / 16;
  const double de = 2.0 * 15.0 * (1 - z * z) * (1 - z * z) / 16;
  *v = old + e * (now - old);
  *rate = s.HeightOfYear(utc, 2026, true) + e * (s.HeightOfYear(utc, 2027, true) - s.HeightOfYear(utc, 2026, true)) +
          de * (now - old);
}

// The sum's turns (sign changes of its rate) and, for currents, its zeros
// between two station times, on a three-minute grid halved to a second.
std::vector<Turn_t> OracleTurns(const uuttest::RealStation_t& s, double zone, double from, double to, bool zeros) {
  std::vector<Turn_t> out;
  for (int which = 0; which < (zeros ? 2 : 1); ++which) {
    const auto f = [&](double t) {
      double v = 0, r = 0;
      SumAt(s, zone, t, &v, &r);
      return which == 0 ? r : v;
    };
    double fa = f(from);
    for (double b = from + 180; b <= to; b += 180) {
      const double fb = f(b);
      if ((fa > 0) != (fb > 0)) {
        double lo = b - 180, hi = b;
        while (hi - lo > 1) {
          const double mid = (lo + hi) / 2;
          ((f(mid) > 0) == (fa > 0) ? lo : hi) = mid;
        }
        out.push_back({which == 1 ? 2 : (fa > 0 ? 1 : 0), (lo + hi) / 2});
      }
      fa = fb;
    }
  }
  return out;
}

// The library's events of a day against the sum's turns.
void Compare(const std::vector<Turn_t>& got, const std::vector<Turn_t>& want, double start, Tally_t* turns,
             Tally_t* slacks) {
  for (const Turn_t& g : got) {
    double best = 1e9;
    for (const Turn_t& w : want) {
      if (w.kind == g.kind) best = std::min(best, std::fabs(w.time - g.time));
    }
    Tally_t* t = g.kind == 2 ? slacks : turns;
    if (best > 1800) ++t->invented;
    else t->errors.push_back(best);
  }
  for (const Turn_t& w : want) {
    // Inside the day, clear of its ends and of another turn within the
    // search's half-hour reach.
    if (w.time < start + 1800 || w.time > start + 84600) continue;
    bool crowded = false;
    for (const Turn_t& v : want) crowded = crowded || (&v != &w && v.kind != 2 && w.kind != 2 && std::fabs(v.time - w.time) < 3600);
    if (crowded) continue;
    bool found = false;
    for (const Turn_t& g : got) found = found || (g.kind == w.kind && std::fabs(g.time - w.time) < 600);
    if (!found) ++(w.kind == 2 ? slacks : turns)->missed;
  }
}

std::vector<utl_time_type> Days() {
  std::vector<utl_time_type> days;
  for (int d = 9; d < 365; d += 29) days.push_back(TimeOf(2026, 1, 1) + static_cast<utl_time_type>(d * 86400));
  // The seam of the yearly tables.
  for (utl_time_type t : {TimeOf(2026, 12, 31), TimeOf(2027, 1, 1), TimeOf(2027, 1, 2)}) days.push_back(t);
  return days;
}

TEST(TideAccuracy, EventsAgainstTheHarmonicSumByStationKind) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  Tally_t tides, maxima, slacks, squaredMaxima, squaredSlacks;
  int tideStations = 0, currentStations = 0, squaredStations = 0;
  const auto stations = uuttest::TideReferenceStations();
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const auto& [name, units] = stations[i];
    const bool tide = units == "feet" || units == "meters";
    const bool squared = units == "knots^2";
    if (!tide && !squared && units != "knots") continue;
    // Every 20th tide station and every 16th current keep the run short.
    if (tide && i % 20 != 0) continue;
    if (units == "knots" && i % 16 != 0) continue;
    uuttest::TideStationConstants_t constants;
    if (!uuttest::TideStation(name, &constants)) continue;
    const double zone = constants.meridianHours;
    uuttest::RealStation_t s;
    if (!s.Load(name, zone) || s.records.size() < 4) continue;
    (tide ? tideStations : squared ? squaredStations : currentStations) += 1;
    current_correction_record corr{};
    corr.kind = squared ? 2 : 0;
    corr.flood_ratio = 100;
    corr.ebb_ratio = 100;
    current_station_data current{};
    current.method = &corr;
    current.datum = &s.datum;
    current.count = static_cast<std::uint16_t>(s.records.size());
    current.constituents = s.records.data();
    for (utl_time_type start : Days()) {
      const auto want = OracleTurns(s, zone, start - 7200.0, start + 93600.0, !tide);
      std::vector<Turn_t> got;
      if (tide) {
        tide_event_record ev[12];
        ASSERT_EQ(tide_predict_day(s.data, start, 0, ev, 12, nullptr, 0), 1) << name;
        for (const auto& e : ev) {
          if (e.kind != tide_event_empty) got.push_back({e.kind, static_cast<double>(e.time)});
        }
        Compare(got, want, start, &tides, &tides);
        continue;
      }
      current_event_record ev[18];
      ASSERT_EQ(current_predict_day(current, start, 0, ev, 18, nullptr, 0), 1) << name;
      for (const auto& e : ev) {
        if (e.kind != current_event_empty) got.push_back({e.kind, static_cast<double>(e.time)});
      }
      Compare(got, want, start, squared ? &squaredMaxima : &maxima, squared ? &squaredSlacks : &slacks);
    }
  }
  RecordProperty("stations", std::to_string(tideStations) + " tide, " + std::to_string(currentStations) +
                                " current, " + std::to_string(squaredStations) + " knots squared");
  EXPECT_GE(tideStations, 40);
  EXPECT_GE(currentStations, 10);
  EXPECT_EQ(squaredStations, 2);
  const struct {
    const char* what;
    Tally_t* t;
  } kinds[] = {{"tide", &tides},
               {"current_maximum", &maxima},
               {"current_slack", &slacks},
               {"squared_maximum", &squaredMaxima},
               {"squared_slack", &squaredSlacks}};
  for (const auto& k : kinds) {
    const double p99 = k.t->P99(), worst = k.t->Worst();
    RecordProperty(std::string(k.what) + "_events", std::to_string(k.t->errors.size()));
    RecordProperty(std::string(k.what) + "_p99_min", std::to_string(p99 / 60));
    RecordProperty(std::string(k.what) + "_worst_min", std::to_string(worst / 60));
    RecordProperty(std::string(k.what) + "_missed", std::to_string(k.t->missed));
    RecordProperty(std::string(k.what) + "_invented", std::to_string(k.t->invented));
    // The searches' last step is 1/32 hour: 112.5 s and the hour's float.
    EXPECT_LE(worst, 120.0) << k.what;
    // Slack between two maxima that lie close together (a slack before a
    // weak ebb) can fall between two steps of the search.
    EXPECT_LE(k.t->missed, static_cast<int>(k.t->errors.size() / 500)) << k.what;
    EXPECT_EQ(k.t->invented, 0) << k.what;
  }
}

}  // namespace
