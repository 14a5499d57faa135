// New and full moons, days to and since them, and the phase angle, against
// PyEphem's instants and ecliptic longitudes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "uut/UUT_MoonPhase.h"

namespace {

constexpr double kEpochJd = 2447891.5;  // 1989-12-31 00:00 UTC

struct PhaseInstants {
  std::vector<double> newMoons, fullMoons;  // seconds, ascending
};

PhaseInstants Phases() {
  PhaseInstants p;
  for (const auto& r : uuttest::Reference("phases")) (r.tag == "new" ? p.newMoons : p.fullMoons).push_back(r.Number(0));
  return p;
}

// The year of an instant on the unsigned time scale; the reference reaches
// back before the scale begins, and such instants have no year here (0).
int YearOf(double seconds) {
  if (!(seconds >= 0 && seconds <= double{UINT32_MAX})) return 0;
  utl_date_type d{};
  const auto t = static_cast<utl_time_type>(seconds);
  utl_cnv_table[utl_cnv_kind_date](&d, &t, utl_cnv_kind_date, 1);
  return d.year;
}

TEST(UutMoonPhase, TheNewMoonOfJanuary2000) {
  EXPECT_NEAR(utl_moon_phase_jd(0, 2000), 2451550.26, 0.01);
  double dt = 0;
  EXPECT_TRUE(utl_delta_t(2000, &dt));
  EXPECT_NEAR(dt, 65, 0.5);
  EXPECT_TRUE(utl_delta_t(2100, &dt));
  EXPECT_NEAR(dt, 229.3, 1e-9);
  // After 2100 no Delta T is taken off.
  EXPECT_FALSE(utl_delta_t(2101, &dt));
  EXPECT_NEAR((utl_moon_phase_jd(1250, 2101) - utl_moon_phase_jd(1250, 2100)) * 86400, 229.3, 1e-3);
}

TEST(UutMoonPhase, EveryNewAndFullMoonAgreesWithEphem) {
  // Within 2 minutes: the Delta T formulas differ by up to about 40 s.
  const PhaseInstants p = Phases();
  double worst = 0;
  int counted = 0;
  for (int full = 0; full < 2; ++full) {
    for (double s : full ? p.fullMoons : p.newMoons) {
      const int year = YearOf(s);
      if (year < 1990 || year > 2037) continue;
      const double jd = kEpochJd + s / 86400.0;
      // Years before 2000 have negative k; a whole k is still a new moon.
      const double k = std::round((jd - 2451550.26) / 29.530588861 - 0.5 * full) + 0.5 * full;
      const double error = (utl_moon_phase_jd(k, year) - jd) * 86400.0;
      worst = std::max(worst, std::fabs(error));
      EXPECT_LE(std::fabs(error), 120) << (full ? "full" : "new") << " moon k = " << k;
      ++counted;
    }
  }
  EXPECT_GT(counted, 1180);
  RecordProperty("worst_s", std::to_string(worst));
}

// Days from local day n to the first instant whose local day is n or later
// (after: true), or since the last one whose local day is before n.
int DaysFromInstants(const std::vector<double>& instants, std::int64_t n, std::int32_t offsetMinutes, bool after,
                     double shift) {
  std::int64_t best = after ? INT64_MAX : INT64_MIN;
  for (double s : instants) {
    const auto local = static_cast<std::int64_t>(std::floor((s + shift + offsetMinutes * 60.0) / 86400.0));
    if (after && local >= n) best = std::min(best, local);
    if (!after && local < n) best = std::max(best, local);
  }
  return static_cast<int>(after ? best - n : n - best);
}

TEST(UutMoonPhase, DaysToAndSinceEachPhaseFollowTheLocalDate) {
  // The day of 00:00 of a local date with the offset (local = UTC + offset)
  // the caller passes; a phase counts on the local date it falls on. Skipped
  // where a phase lies within 5 minutes of local midnight.
  const PhaseInstants p = Phases();
  int compared = 0;
  for (std::int32_t offset : {-600, -300, 0, 330, 600}) {
    for (std::int64_t n = 20; n < 17500; n += 3) {
      for (std::uint8_t kind = 0; kind < 4; ++kind) {
        const auto& instants = kind == 0 || kind == 2 ? p.newMoons : p.fullMoons;
        const bool after = kind < 2;
        const int early = DaysFromInstants(instants, n, offset, after, -300);
        const int late = DaysFromInstants(instants, n, offset, after, 300);
        if (early != late) continue;
        const std::uint8_t got = utl_moon_phase_days(static_cast<utl_time_type>(n * 86400), kind, offset);
        ASSERT_EQ(got, early) << "kind " << int(kind) << " day " << n << " offset " << offset;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

TEST(UutMoonPhase, APhaseCountsOnTheLocalDateOfAPositiveOffset) {
  // A new moon late in the UTC day falls on the next local date ten hours
  // east: that local date has 0 days to the next new moon. Counting the day
  // of J - offset put it a day early (or late for a negative offset).
  const PhaseInstants p = Phases();
  int checked = 0;
  for (double s : p.newMoons) {
    const double ofDay = std::fmod(s, 86400.0);
    if (ofDay < 14 * 3600 + 600 || ofDay > 86400 - 600) continue;
    const auto utcDay = static_cast<std::int64_t>(s / 86400.0);
    const auto next = static_cast<utl_time_type>((utcDay + 1) * 86400);
    EXPECT_EQ(utl_moon_phase_days(next, utl_phase_next_new, 600), 0) << s;
    // In UTC it was yesterday; ten hours east it is today, so the last one
    // before today is a lunation back.
    EXPECT_EQ(utl_moon_phase_days(next, utl_phase_last_new, 0), 1) << s;
    EXPECT_GE(utl_moon_phase_days(next, utl_phase_last_new, 600), 28) << s;
    EXPECT_EQ(utl_moon_phase_days(next - 86400, utl_phase_next_new, 600), 1) << s;
    EXPECT_EQ(utl_moon_phase_days(next - 86400, utl_phase_next_new, 0), 0) << s;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(utl_moon_phase_days(0, 4, 0), 255);
}

TEST(UutMoonPhase, PhaseCosineAndSignAgreeWithEphem) {
  double worst = 0;
  for (const auto& r : uuttest::Reference("elongation")) {
    const auto t = static_cast<utl_time_type>(r.Number(0));
    const double elongation = (r.Number(1) - r.Number(2)) / uuttest::kRadToDeg;
    utl_moon_phase_angle_type a{};
    utl_moon_phase_angle(t, &a);
    const double error = a.cosine - std::cos(elongation);
    worst = std::max(worst, std::fabs(error));
    EXPECT_LE(std::fabs(error), 0.01) << "at " << t;
    const double psi = uuttest::AngleDiffDeg(r.Number(1), r.Number(2));
    if (std::fabs(psi) > 2 && std::fabs(psi) < 178) {
      EXPECT_EQ(a.sign, psi < 0 ? 1 : -1) << "at " << t;
    }
  }
  RecordProperty("worst", std::to_string(worst));

  const PhaseInstants p = Phases();
  for (std::size_t i = 1; i < p.newMoons.size(); i += 7) {  // the first is before the scale
    utl_moon_phase_angle_type a{};
    utl_moon_phase_angle(static_cast<utl_time_type>(p.newMoons[i]), &a);
    EXPECT_GT(a.cosine, 0.999f);
    utl_moon_phase_angle(static_cast<utl_time_type>(p.newMoons[i] + 7200), &a);
    EXPECT_EQ(a.sign, -1) << "just after the new moon at " << p.newMoons[i];
  }
  for (std::size_t i = 1; i < p.fullMoons.size(); i += 7) {
    utl_moon_phase_angle_type a{};
    utl_moon_phase_angle(static_cast<utl_time_type>(p.fullMoons[i]), &a);
    EXPECT_LT(a.cosine, -0.999f);
    utl_moon_phase_angle(static_cast<utl_time_type>(p.fullMoons[i] + 7200), &a);
    EXPECT_EQ(a.sign, 1) << "just after the full moon at " << p.fullMoons[i];
  }
}

}  // namespace
