// Every high and low, current maximum and slack of xtide-data's reference
// stations, day by day from 2024 to 2030 as the tide dialog asks for them:
// each is listed exactly once, by the day it falls in, whatever clock the
// days start on (the station's standard time, UTC, any other offset), across
// each 1 January's blend from the old year's tables into the new. The
// oracle is the test's own harmonic sum over the harmonics file's speeds,
// equilibrium arguments and node factors, with the blend's own weight.
//
// The normal run takes a few stations of each kind on random clocks; the
// soak's parts take every reference station of the file on the station's
// clock and on UTC.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "uut/tide/UUT_TidePredict.h"

// Named apart: the unity batch shares one anonymous namespace.
namespace tidedaysweep {
namespace {

using uuttest::TimeOf;

using uuttest::StationSum_t;
using uuttest::SumKind_t;
using uuttest::SumTurn_t;

struct Listed_t {
  int kind;
  double time;
  utl_time_type day;  // the start of the day that lists it
};

// A reference station of the harmonics file as the library's station data.
struct SweepStation_t {
  uuttest::RealStation_t s;
  SumKind_t kind = SumKind_t::kTide;
  double zone = 0;
  current_correction_record corr{};
  current_station_data current{};

  bool Load(const std::string& name, const std::string& units) {
    if (units == "knots^2") kind = SumKind_t::kSquared;
    else if (units == "knots") kind = SumKind_t::kKnots;
    else if (units != "feet" && units != "meters") return false;
    uuttest::TideStationConstants_t constants;
    if (!uuttest::TideStation(name, &constants)) return false;
    zone = constants.meridianHours;
    if (!s.Load(name, zone) || s.records.size() < 2) return false;
    corr.kind = kind == SumKind_t::kSquared ? 2 : 0;
    corr.flood_ratio = 100;
    corr.ebb_ratio = 100;
    current.method = &corr;
    current.datum = &s.datum;
    current.count = static_cast<std::uint16_t>(s.records.size());
    current.constituents = s.records.data();
    return true;
  }

  // The events of consecutive days from `first`, each with its day; with
  // heights, a tide station's heights (time, feet) as well: hourly, and
  // every six minutes from 16 December to 1 January, where the hours of
  // the tables' year are most and their floats coarsest.
  std::vector<Listed_t> Days(utl_time_type first, int days,
                             std::vector<std::pair<double, float>>* heights = nullptr) const {
    std::vector<Listed_t> out;
    std::vector<float> series;
    for (int d = 0; d < days; ++d) {
      const utl_time_type start = first + static_cast<utl_time_type>(d) * 86400u;
      if (kind == SumKind_t::kTide) {
        utl_date_type date{};
        utl_cnv_date(&date, &start, utl_cnv_kind_date, 1);
        const bool dense = (date.month == 12 && date.day >= 16) || (date.month == 1 && date.day == 1);
        series.assign(heights ? (dense ? 241 : 25) : 0, 0.0f);
        tide_event_record ev[tide_day_events];
        EXPECT_EQ(tide_predict_day(s.data, start, 0, ev, tide_day_events, series.data(),
                                   static_cast<std::uint32_t>(series.size())),
                  1)
            << s.name;
        // The last of a day is the next day's first.
        for (std::size_t i = 0; i + 1 < series.size(); ++i) {
          heights->push_back({start + 86400.0 * static_cast<double>(i) / static_cast<double>(series.size() - 1),
                              series[i] / tide_feet_to_metres});
        }
        for (const auto& e : ev) {
          if (e.kind != tide_event_empty) out.push_back({e.kind, static_cast<double>(e.time), start});
        }
        continue;
      }
      current_event_record ev[current_day_events];
      EXPECT_EQ(current_predict_day(current, start, 0, ev, current_day_events, nullptr, 0), 1) << s.name;
      for (const auto& e : ev) {
        if (e.kind != current_event_empty) out.push_back({e.kind, static_cast<double>(e.time), start});
      }
    }
    return out;
  }
};

constexpr int kWithinSeconds = 300;
constexpr int kLevelSeconds = 1800;

struct SweepTally_t {
  int sweeps = 0;
  long turns = 0;         // oracle turns that must be listed once
  long lost = 0, twice = 0;
  long nearMidnight = 0;  // of them within ten minutes of a day's start
  long lostNearMidnight = 0;
  long crowded = 0, crowdedTwice = 0;
  long invented = 0;      // listed with no turn of its kind near it
  long grazing = 0;       // of them at a stand, or where the current grazes slack
  long outside = 0;       // listed by a day it does not fall in
  // Seconds between a listed event and its turn, in whole-second bins: highs
  // and lows; maxima and slacks of currents in knots; the same of currents
  // in knots squared.
  static constexpr int kClasses = 5;
  std::vector<long> seconds[kClasses];
  // Heights of tide stations against the sum, feet.
  long heights = 0;
  double worstHeight = 0;
  std::string worstHeightAt;
  std::vector<std::string> examples;

  std::string worstAt[kClasses];
  // Of those more than two minutes from their turn, the most the sum there
  // differs from the sum at the turn (feet, knots).
  double levelBeyond[kClasses] = {};
  std::string levelBeyondAt[kClasses];

  void Time(int which, double apart, const std::string& where) {
    std::vector<long>& bins = seconds[which];
    if (bins.empty()) bins.assign(static_cast<std::size_t>(kLevelSeconds) + 1, 0);
    const auto bin = static_cast<std::size_t>(std::min(apart, static_cast<double>(kLevelSeconds)));
    bool worst = true;
    for (std::size_t i = bin + 1; i < bins.size() && worst; ++i) worst = bins[i] == 0;
    if (worst && bins[bin] == 0) worstAt[which] = where;
    ++bins[bin];
  }
  // How many lie further than this many seconds from their turn.
  static long Beyond(const std::vector<long>& bins, int seconds) {
    long n = 0;
    for (std::size_t i = static_cast<std::size_t>(seconds); i < bins.size(); ++i) n += bins[i];
    return n;
  }
  // The smallest whole second that this share of the events lies within.
  static int Within(const std::vector<long>& bins, double share) {
    long all = 0;
    for (long b : bins) all += b;
    long seen = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
      seen += bins[i];
      if (seen >= share * static_cast<double>(all)) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  void Note(const std::string& what) {
    if (examples.size() < 12) examples.push_back(what);
  }
};

// A listed event and a turn of the sum are the same when they are of one
// kind and this close (the searches halve their step to a minute), or,
// at the top of a flat turn, when the sum stands level between them.
constexpr double kWithin = kWithinSeconds;
constexpr double kLevelWithin = kLevelSeconds;

std::string Clock(double t) {
  utl_date_type d{};
  const auto whole = static_cast<utl_time_type>(std::floor(t));
  utl_cnv_date(&d, &whole, utl_cnv_kind_date, 1);
  const long s = static_cast<long>(std::fmod(std::floor(t), 86400.0));
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld:%02ld", d.year, d.month, d.day, s / 3600,
                (s / 60) % 60, s % 60);
  return text;
}

// The sum's turns from a day before `first` to a day after the last day.
std::vector<SumTurn_t> SumTurns(const StationSum_t& oracle, utl_time_type first, int days) {
  return oracle.Turns(first - 86400.0, first + (days + 1) * 86400.0);
}

// Days from `first` against the sum's turns; with heights, a tide
// station's heights against the sum as well.
void Sweep(const SweepStation_t& st, const StationSum_t& oracle, const std::vector<SumTurn_t>& turns,
           utl_time_type first, int days, SweepTally_t* t, bool heights = false) {
  const double from = first, to = first + days * 86400.0;
  std::vector<std::pair<double, float>> samples;
  std::vector<Listed_t> listed = st.Days(first, days, heights ? &samples : nullptr);
  for (const auto& [time, feet] : samples) {
    double v = 0, r = 0;
    oracle.At(time, &v, &r);
    ++t->heights;
    if (std::fabs(feet - v) <= t->worstHeight) continue;
    t->worstHeight = std::fabs(feet - v);
    t->worstHeightAt = st.s.name + " " + Clock(time);
  }
  std::sort(listed.begin(), listed.end(), [](const Listed_t& a, const Listed_t& b) { return a.time < b.time; });
  ++t->sweeps;
  const auto same = [&](double turn, double time) {
    const double apart = std::fabs(turn - time);
    return apart <= kWithin || (apart <= kLevelWithin && oracle.Level(turn, time));
  };
  const auto byTime = [](const auto& e, double v) { return e.time < v; };
  for (const Listed_t& l : listed) {
    if (l.time < l.day || l.time >= l.day + 86400.0) {
      ++t->outside;
      t->Note(st.s.name + ": listed " + Clock(l.time) + " by the day of " + Clock(l.day));
    }
    bool known = false;
    for (auto it = std::lower_bound(turns.begin(), turns.end(), l.time - kLevelWithin, byTime);
         it != turns.end() && it->time <= l.time + kLevelWithin; ++it) {
      known = known || (it->kind == l.kind && same(it->time, l.time));
    }
    if (known) continue;
    if (oracle.Grazes(l.time, kWithin, l.kind == 2)) {
      ++t->grazing;
      continue;
    }
    ++t->invented;
    t->Note(st.s.name + ": kind " + std::to_string(l.kind) + " listed at " + Clock(l.time) + " at no turn");
  }
  for (std::size_t i = 0; i < turns.size(); ++i) {
    const SumTurn_t& u = turns[i];
    // Clear of the span's ends, where the days before and after are not
    // asked for.
    if (u.time < from + kWithin || u.time >= to - kWithin) continue;
    // A high and a low (or two slacks) closer than the searches' half-hour
    // step are a wiggle that they may step over; each is listed at most once.
    bool crowded = false;
    for (std::size_t j = i + 1; j < turns.size() && turns[j].time < u.time + 3600; ++j) {
      crowded = crowded || (turns[j].kind == 2) == (u.kind == 2);
    }
    for (std::size_t j = i; j-- > 0 && turns[j].time > u.time - 3600;) {
      crowded = crowded || (turns[j].kind == 2) == (u.kind == 2);
    }
    // (Among crowded turns a level stretch may reach the next of a kind.)
    int count = 0;
    double apart = 0, listedAt = 0;
    for (auto it = std::lower_bound(listed.begin(), listed.end(), u.time - kLevelWithin, byTime);
         it != listed.end() && it->time <= u.time + kLevelWithin; ++it) {
      if (it->kind != u.kind || !(crowded ? std::fabs(u.time - it->time) <= kWithin : same(u.time, it->time))) continue;
      ++count;
      apart = std::fabs(u.time - it->time);
      listedAt = it->time;
    }
    const double sinceMidnight = u.time - (from + std::floor((u.time - from) / 86400.0) * 86400.0);
    const bool atMidnight = sinceMidnight < 600 || sinceMidnight > 86400 - 600;
    if (crowded) {
      ++t->crowded;
      // Two slacks minutes apart are each within reach of both listed:
      // listed twice is more listed near one than there are turns of its
      // kind that they may stand for.
      int near = 0;
      for (auto it = std::lower_bound(turns.begin(), turns.end(), u.time - 2 * kWithin, byTime);
           it != turns.end() && it->time <= u.time + 2 * kWithin; ++it) {
        near += it->kind == u.kind;
      }
      if (count > near) {
        ++t->crowdedTwice;
        t->Note(st.s.name + ": kind " + std::to_string(u.kind) + " among others at " + Clock(u.time) + " listed " +
                std::to_string(count) + " times");
      }
      continue;
    }
    ++t->turns;
    if (atMidnight) ++t->nearMidnight;
    if (count == 1) {
      const int which = st.kind == SumKind_t::kTide ? 0 : (st.kind == SumKind_t::kKnots ? 1 : 3) + (u.kind == 2);
      t->Time(which, apart, st.s.name + " " + Clock(u.time));
      if (apart > 120) {
        double vu = 0, vl = 0, r = 0;
        oracle.At(u.time, &vu, &r);
        oracle.At(listedAt, &vl, &r);
        if (std::fabs(vu - vl) > t->levelBeyond[which]) {
          t->levelBeyond[which] = std::fabs(vu - vl);
          t->levelBeyondAt[which] = st.s.name + " " + Clock(u.time) + " listed " + Clock(listedAt);
        }
      }
      continue;
    }
    if (count == 0) {
      ++t->lost;
      if (atMidnight) ++t->lostNearMidnight;
    } else {
      ++t->twice;
    }
    t->Note(st.s.name + ": kind " + std::to_string(u.kind) + " at " + Clock(u.time) + " listed " +
            std::to_string(count) + " times (days from " + Clock(first) + ")");
  }
}

void Report(const char* what, const SweepTally_t& t) {
  const auto record = [&](const std::string& name, const std::string& value) {
    ::testing::Test::RecordProperty(std::string(what) + "_" + name, value);
  };
  const struct {
    const char* name;
    long value;
  } counts[] = {{"sweeps", t.sweeps},   {"turns", t.turns},       {"near_midnight", t.nearMidnight},
                {"lost", t.lost},       {"lost_near_midnight", t.lostNearMidnight},
                {"twice", t.twice},     {"crowded", t.crowded},   {"invented", t.invented},
                {"grazing", t.grazing}, {"outside", t.outside}};
  for (const auto& c : counts) record(c.name, std::to_string(c.value));
  const char* classes[SweepTally_t::kClasses] = {"highs_lows", "maxima", "slacks", "squared_maxima", "squared_slacks"};
  for (int c = 0; c < SweepTally_t::kClasses; ++c) {
    if (t.seconds[c].empty()) continue;
    const std::string name = std::string(classes[c]) + "_";
    record(name + "p99_seconds", std::to_string(SweepTally_t::Within(t.seconds[c], 0.99)));
    record(name + "worst_seconds", std::to_string(SweepTally_t::Within(t.seconds[c], 1.0)));
    record(name + "worst_at", t.worstAt[c]);
    record(name + "beyond_120_seconds", std::to_string(SweepTally_t::Beyond(t.seconds[c], 120)));
    record(name + "beyond_120_level", std::to_string(t.levelBeyond[c]));
    record(name + "beyond_120_level_at", t.levelBeyondAt[c]);
  }
  if (t.heights > 0) {
    record("heights", std::to_string(t.heights));
    record("worst_height_ft", std::to_string(t.worstHeight));
    record("worst_height_at", t.worstHeightAt);
  }
  std::string examples;
  for (const auto& e : t.examples) examples += "\n  " + e;
  EXPECT_EQ(t.lost, 0) << what << examples;
  EXPECT_EQ(t.twice, 0) << what << examples;
  EXPECT_EQ(t.crowdedTwice, 0) << what << examples;
  EXPECT_EQ(t.invented, 0) << what << examples;
  EXPECT_EQ(t.outside, 0) << what << examples;
}

// 2024-01-01 to 2030-12-31, with a day either side.
const utl_time_type kFirst = TimeOf(2024, 1, 1);
const int kDays = static_cast<int>((TimeOf(2031, 1, 1) - kFirst) / 86400);

// The days of a user's clock `user` hours east of UTC, on the station's:
// its 00:00 is UTC 00:00 - user, the station's clock zone hours on.
utl_time_type FirstOnClock(const SweepStation_t& st, double user) {
  return static_cast<utl_time_type>(static_cast<double>(kFirst) + std::llround((st.zone - user) * 3600.0));
}

struct Named_t {
  const char* prefix;
  const char* units;
};

// Semidiurnal, mixed, diurnal, the largest range, shallow-water terms,
// east of Greenwich and south of the equator; reversing currents and both
// knots-squared stations.
const Named_t kFew[] = {{"Anchorage, Knik Arm", "feet"},       {"Boston, Boston Harbor", "feet"},
                        {"Seattle, Puget Sound", "feet"},      {"Pensacola, Florida", "feet"},
                        {"Honolulu, Honolulu Harbor", "feet"}, {"Apra Harbor", "feet"},
                        {"Pago Pago", "feet"},                 {"Race Rocks, 4.5 mi. S of (Depth 59.7ft)", "knots"},
                        {"Deception Pass (Narrows) (Depth 47.1ft)", "knots"},       {"Hell Gate (off Mill Rock)", "knots^2"},
                        {"Isanotski Strait", "knots^2"}};

TEST(TideDaySweep, AFewStationsOnRandomClocksListEveryTurnOnce) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  std::mt19937 random(239);
  std::uniform_int_distribution<int> quarter(-48, 56);  // UTC-12 to UTC+14
  SweepTally_t tides, currents;
  for (const Named_t& n : kFew) {
    SweepStation_t st;
    ASSERT_TRUE(st.Load(n.prefix, n.units)) << n.prefix;
    SweepTally_t& t = st.kind == SumKind_t::kTide ? tides : currents;
    // The station's own clock, UTC and a random one, each over a stretch
    // of the seven years; the stretches hold a 1 January each.
    const double clocks[3] = {st.zone, 0.0, quarter(random) / 4.0};
    for (int c = 0; c < 3; ++c) {
      const utl_time_type first = FirstOnClock(st, clocks[c]) + static_cast<utl_time_type>((c * 730 + 300) * 86400);
      const StationSum_t oracle(st.s, st.zone, st.kind);
      Sweep(st, oracle, SumTurns(oracle, first, 240), first, 240, &t, c == 0);
    }
  }
  Report("tides", tides);
  Report("currents", currents);
  EXPECT_GT(tides.nearMidnight, 20);
  EXPECT_GT(currents.nearMidnight, 20);
}

// Days the whole sweep met that each need their own care, on the station's
// clock and on UTC, a day either side.
TEST(TideDaySweep, TheDaysThatNeedTheirOwnCare) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  const struct {
    const char* prefix;
    const char* units;
    unsigned year, month, day;
  } days[] = {
      // A slack within the half-hour step before a weak maximum.
      {"Edmonds, 2.5 miles west of (Depth 146ft)", "knots", 2025, 8, 30},
      {"West Point, west of (Depth 101ft)", "knots", 2030, 6, 20},
      // A slack after two maxima of one kind (the search stepped over a
      // weak pair): the current itself tells which way it turns.
      {"Hood Canal Bridge (Depth 21.9ft)", "knots", 2029, 10, 29},
      // Fourteen highs and lows in a day.
      {"I-10 Bonnet Carre Floodway", "feet", 2024, 1, 31},
      // A flat top, level to a hundred-thousandth of a knot for minutes.
      {"Charleston Harbor (off Fort Sumter)", "knots", 2026, 12, 4},
      // Slack, a weak ebb and slack again within three minutes.
      {"Dalco Passage (Depth 55.9ft)", "knots", 2027, 5, 13},
      // A range of inches, where the station data's thousandths of a foot
      // make turns of their own.
      {"Barter Island", "feet", 2026, 8, 21},
  };
  SweepTally_t tides, currents;
  for (const auto& d : days) {
    SweepStation_t st;
    ASSERT_TRUE(st.Load(d.prefix, d.units)) << d.prefix;
    const StationSum_t oracle(st.s, st.zone, st.kind);
    for (double clock : {st.zone, 0.0}) {
      const double shift = (st.zone - clock) * 3600.0;
      const auto first = static_cast<utl_time_type>(TimeOf(d.year, d.month, d.day) - 86400.0 + shift);
      Sweep(st, oracle, SumTurns(oracle, first, 3), first, 3, st.kind == SumKind_t::kTide ? &tides : &currents);
    }
  }
  Report("tides", tides);
  Report("currents", currents);
}

// The two knots-squared stations at every 1 January's blend from 1991 to
// 2037: the maxima and slacks of 1 and 2 January within an hour of the
// blend lie at the turns and zeros of the blended signed roots, each
// listed once. (Where the rate of the root gave way to the rate of the
// squares, the blend weighed quantities of two units and its turns moved.)
TEST(TideDaySweep, KnotsSquaredMaximaAndSlacksAtTheBlendOfTheYears) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  SweepTally_t tally;
  int inTheHour = 0;
  double worst = 0;
  for (const char* prefix : {"Hell Gate (off Mill Rock)", "Isanotski Strait"}) {
    SweepStation_t st;
    ASSERT_TRUE(st.Load(prefix, "knots^2")) << prefix;
    const StationSum_t oracle(st.s, st.zone, st.kind);
    for (unsigned year = 1991; year <= 2037; ++year) {
      const utl_time_type first = TimeOf(year, 1, 1);
      const double seam = TimeOf(year, 1, 2);
      const std::vector<SumTurn_t> turns = SumTurns(oracle, first, 2);
      for (const SumTurn_t& u : turns) inTheHour += std::fabs(u.time - seam) < 1800;
      Sweep(st, oracle, turns, first, 2, &tally);
      // Each one listed in the hour at its turn or zero: the searches' last
      // step is 1/32 hour.
      for (const Listed_t& l : st.Days(first, 2)) {
        if (std::fabs(l.time - seam) >= 1800) continue;
        double best = 1e9;
        for (const SumTurn_t& u : turns) {
          if (u.kind == l.kind) best = std::min(best, std::fabs(u.time - l.time));
        }
        EXPECT_LE(best, 120.0) << prefix << " " << year << ": kind " << l.kind << " at "
                               << (l.time - seam) / 60.0 << " min from the blend's middle";
        worst = std::max(worst, best);
      }
    }
  }
  Report("blend", tally);
  RecordProperty("turns_in_the_blend_hour", inTheHour);
  RecordProperty("worst_seconds", std::to_string(worst));
  EXPECT_GE(inTheHour, 20);
}

// Every reference station of the file, in parts: the station's clock and
// UTC, 2024 to 2030.
void SoakPart(int part, int parts) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  SweepTally_t tides, currents;
  const auto stations = uuttest::TideReferenceStations();
  for (std::size_t i = static_cast<std::size_t>(part); i < stations.size(); i += static_cast<std::size_t>(parts)) {
    SweepStation_t st;
    if (!st.Load(stations[i].first, stations[i].second)) continue;
    SweepTally_t& t = st.kind == SumKind_t::kTide ? tides : currents;
    // One sum for both clocks: UTC's days begin within a day of the
    // station's.
    const utl_time_type station = FirstOnClock(st, st.zone), utc = FirstOnClock(st, 0.0);
    const StationSum_t oracle(st.s, st.zone, st.kind);
    const std::vector<SumTurn_t> turns = SumTurns(oracle, std::min(station, utc), kDays + 1);
    Sweep(st, oracle, turns, station, kDays, &t, true);
    Sweep(st, oracle, turns, utc, kDays, &t);
  }
  Report("tides", tides);
  Report("currents", currents);
  EXPECT_GT(tides.sweeps + currents.sweeps, 0);
}

// Seventy-two parts, so that the part a pass draws costs some 16 s of one
// core in the normal build and some 40 s under the address checker, as the
// other soak parts do: with thirty-six a part was 32 s and 80 s of an idle
// core, and a pass that drew one took a minute longer on two cores than
// one that drew another soak part. (A twelfth of the stations had taken
// 140 s and 390 to 475 s.)
constexpr int kSoakParts = 72;
#define UUT_TIDE_SOAK_PART(n) \
  TEST(TideDaySweep, Soak##n##Of72) { SoakPart(n - 1, kSoakParts); }
UUT_TIDE_SOAK_PART(1)
UUT_TIDE_SOAK_PART(2)
UUT_TIDE_SOAK_PART(3)
UUT_TIDE_SOAK_PART(4)
UUT_TIDE_SOAK_PART(5)
UUT_TIDE_SOAK_PART(6)
UUT_TIDE_SOAK_PART(7)
UUT_TIDE_SOAK_PART(8)
UUT_TIDE_SOAK_PART(9)
UUT_TIDE_SOAK_PART(10)
UUT_TIDE_SOAK_PART(11)
UUT_TIDE_SOAK_PART(12)
UUT_TIDE_SOAK_PART(13)
UUT_TIDE_SOAK_PART(14)
UUT_TIDE_SOAK_PART(15)
UUT_TIDE_SOAK_PART(16)
UUT_TIDE_SOAK_PART(17)
UUT_TIDE_SOAK_PART(18)
UUT_TIDE_SOAK_PART(19)
UUT_TIDE_SOAK_PART(20)
UUT_TIDE_SOAK_PART(21)
UUT_TIDE_SOAK_PART(22)
UUT_TIDE_SOAK_PART(23)
UUT_TIDE_SOAK_PART(24)
UUT_TIDE_SOAK_PART(25)
UUT_TIDE_SOAK_PART(26)
UUT_TIDE_SOAK_PART(27)
UUT_TIDE_SOAK_PART(28)
UUT_TIDE_SOAK_PART(29)
UUT_TIDE_SOAK_PART(30)
UUT_TIDE_SOAK_PART(31)
UUT_TIDE_SOAK_PART(32)
UUT_TIDE_SOAK_PART(33)
UUT_TIDE_SOAK_PART(34)
UUT_TIDE_SOAK_PART(35)
UUT_TIDE_SOAK_PART(36)
UUT_TIDE_SOAK_PART(37)
UUT_TIDE_SOAK_PART(38)
UUT_TIDE_SOAK_PART(39)
UUT_TIDE_SOAK_PART(40)
UUT_TIDE_SOAK_PART(41)
UUT_TIDE_SOAK_PART(42)
UUT_TIDE_SOAK_PART(43)
UUT_TIDE_SOAK_PART(44)
UUT_TIDE_SOAK_PART(45)
UUT_TIDE_SOAK_PART(46)
UUT_TIDE_SOAK_PART(47)
UUT_TIDE_SOAK_PART(48)
UUT_TIDE_SOAK_PART(49)
UUT_TIDE_SOAK_PART(50)
UUT_TIDE_SOAK_PART(51)
UUT_TIDE_SOAK_PART(52)
UUT_TIDE_SOAK_PART(53)
UUT_TIDE_SOAK_PART(54)
UUT_TIDE_SOAK_PART(55)
UUT_TIDE_SOAK_PART(56)
UUT_TIDE_SOAK_PART(57)
UUT_TIDE_SOAK_PART(58)
UUT_TIDE_SOAK_PART(59)
UUT_TIDE_SOAK_PART(60)
UUT_TIDE_SOAK_PART(61)
UUT_TIDE_SOAK_PART(62)
UUT_TIDE_SOAK_PART(63)
UUT_TIDE_SOAK_PART(64)
UUT_TIDE_SOAK_PART(65)
UUT_TIDE_SOAK_PART(66)
UUT_TIDE_SOAK_PART(67)
UUT_TIDE_SOAK_PART(68)
UUT_TIDE_SOAK_PART(69)
UUT_TIDE_SOAK_PART(70)
UUT_TIDE_SOAK_PART(71)
UUT_TIDE_SOAK_PART(72)
#undef UUT_TIDE_SOAK_PART

}  // namespace
}  // namespace tidedaysweep
