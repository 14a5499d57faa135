// The time scale, the converters, the calendar and the angle helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "mpl/MDB_pub_calc.h"
#include "uut/UUT_Angle.h"
#include "uut/UUT_Time.h"
#include "uut/tide/UUT_TideAngle.h"

namespace {

// Checks the time scale, converters, calendar helpers and angle normalisers against fixed values,
// the Gregorian calendar and the standard maths functions. The small helpers wrap the untyped
// converter table, where a call passes destination, source, kind and direction, and turn results
// into plain numbers that one table of cases can compare. The later tests call the table directly
// where the success flag matters, and walk or sample whole ranges instead of single points. The
// tests share no state, so they can run in any order.
constexpr double kPi = std::numbers::pi;

// Direction 1 turns seconds into a date, and 0, as in ToSeconds, turns a date into seconds.
bool ToDate(utl_time_type s, utl_date_type* d) { return utl_cnv_table[utl_cnv_kind_date](d, &s, utl_cnv_kind_date, 1); }

bool ToSeconds(unsigned y, unsigned m, unsigned d, utl_time_type* s) {
  // The record's order is month, day, year, and the casts narrow to 8, 8 and 16 bits, so arguments
  // must already fit.
  const utl_date_type date{static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d), static_cast<std::uint16_t>(y)};
  return utl_cnv_table[utl_cnv_kind_date](s, &date, utl_cnv_kind_date, 0);
}

// yyyymmdd of the date a time falls on.
double DateNumber(utl_time_type s) {
  utl_date_type d{};
  // A refused time gives -1, which no packed date can equal.
  if (!ToDate(s, &d)) return -1;
  return d.year * 10000.0 + d.month * 100.0 + d.day;
}

double SecondsOf(unsigned y, unsigned m, unsigned d) {
  utl_time_type s = 0;
  // A double holds each 32-bit time exactly, so -1 stays distinct from every valid time; the
  // 2100-02-29 check relies on that.
  return ToSeconds(y, m, d, &s) ? double(s) : -1;
}

// hhmmss of a clock conversion with kind 1.
double ClockNumber(std::uint32_t s) {
  utl_clock_type c{};
  // Kind 1 drops whole days: 90061 = 86400 + 3661, which leaves 1:01:01 and packs to 10101.
  utl_cnv_table[utl_cnv_kind_clock](&c, &s, 1, 1);
  return c.hours * 10000.0 + c.minutes * 100.0 + c.seconds;
}

// Binary angles count 2^31 steps to a half turn, so 0x40000000 comes out as pi/2.
double FltToRadians(std::int32_t a) {
  float r = 0;
  utl_cnv_table[utl_cnv_kind_angle_flt](&r, &a, utl_cnv_kind_angle_flt, 0);
  return r;
}

double Norm2Pi(double x, bool* ok) {
  *ok = utl_norm_2pi(&x);
  return x;
}

// Dates, seconds, flags and angles are all held as double so that they fit one table; the 32-bit
// integers among them lose nothing.
struct ConverterCase {
  const char* what;
  double got;
  double want;
  double tolerance;
};

TEST(UutConverters, TheScaleTheConvertersAndTheAngleHelpers) {
  bool ok2pi = false, ok1e12 = true;
  // Each call yields two rows, the value and the success flag, so both run before the table is
  // built. The flags start as the opposite of what is expected.
  const double norm2piSmall = Norm2Pi(-0.1, &ok2pi);
  const double norm2piHuge = Norm2Pi(1e12, &ok1e12);
  const ConverterCase cases[] = {
      {"time 0 is 1989-12-31", DateNumber(0), 19891231, 0},
      {"86400 is 1990-01-01", DateNumber(86400), 19900101, 0},
      {"1989-12-31 gives 0", SecondsOf(1989, 12, 31), 0, 0},
      {"1990-01-01 gives 86400", SecondsOf(1990, 1, 1), 86400, 0},
      {"1992-02-29 to seconds", SecondsOf(1992, 2, 29), 790.0 * 86400, 0},
      {"1992-02-29 back", DateNumber(790 * 86400), 19920229, 0},
      {"1992-02-29 late in the day", DateNumber(790 * 86400 + 86399), 19920229, 0},
      {"1992-03-01 to seconds", SecondsOf(1992, 3, 1), 791.0 * 86400, 0},
      {"1992-03-01 back", DateNumber(791 * 86400), 19920301, 0},
      {"2000-03-01 to seconds (2000 leap)", SecondsOf(2000, 3, 1), 3713.0 * 86400, 0},
      {"2000-03-01 back", DateNumber(3713u * 86400), 20000301, 0},
      {"2000-02-29 back", DateNumber(3712u * 86400), 20000229, 0},
      {"90061 s with kind 1 is 1:01:01", ClockNumber(90061), 10101, 0},
      {"angle_flt of -2^31 is +pi", FltToRadians(INT32_MIN), kPi, 1e-6},
      {"norm_pi of -pi is pi", utl_norm_pi(-kPi), kPi, 1e-15},
      {"norm_pi of 3pi/2 is -pi/2", utl_norm_pi(1.5 * kPi), -kPi / 2, 1e-15},
      {"norm_2pi of -0.1", norm2piSmall, 2 * kPi - 0.1, 1e-12},
      {"norm_2pi of -0.1 succeeds", double(ok2pi), 1, 0},
      {"norm_2pi of 1e12 is 0", norm2piHuge, 0, 0},
      {"norm_2pi of 1e12 fails", double(ok1e12), 0, 0},
      {"atan2(1, 0)", utl_atan2(1, 0), kPi / 2, 1e-15},
      {"atan2(0, 0)", utl_atan2(0, 0), 0, 0},
      {"atan2(0, -1)", utl_atan2(0, -1), kPi, 1e-15},
      {"fix_sin of 2^30", double(utl_fix_sin(0x40000000)), 0x7FFFFFFF, 0},
      {"fix_sin of -2^31", double(utl_fix_sin(INT32_MIN)), 0, 2},
      {"tide_norm_180 of 180", tide_norm_180(180.0f), -180, 0},
      {"tide_norm_360_dbl of -360", tide_norm_360_dbl(-360.0), 360, 0},
  };
  // A tolerance of 0 demands exact equality. EXPECT rather than ASSERT lets the remaining rows
  // report after a failure.
  for (const ConverterCase& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}

// The divisible-by-4 count of days that the converters once used, as the
// reference for the years where it is right.
std::int64_t JulianRuleDays(unsigned y, unsigned m, unsigned d) {
  static const unsigned before[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The epoch day lies before 1990, where the unsigned y - 1990 below would wrap, so it is
  // answered first.
  if (y == 1989 && m == 12 && d == 31) return 0;
  // 1461 is four years with one leap day; the loop then adds the at most three years left over.
  // For 1992-02-29: 0 blocks, 365 + 365 for 1990 and 1991, 31 for January and 29 days give 790.
  std::int64_t n = 1461 * std::int64_t((y - 1990) / 4);
  for (unsigned year = 1990 + 4 * ((y - 1990) / 4); year < y; ++year) n += year % 4 == 0 ? 366 : 365;
  return n + before[m] + (y % 4 == 0 && m > 2 ? 1 : 0) + d;
}

TEST(UutConverters, EveryDayOfTheScaleFollowsTheGregorianCalendar) {
  // Day by day the date moves on by one calendar day, agrees with the
  // calendar helpers and converts back; before 2100-03-01 it is the day the
  // divisible-by-4 count gives.
  const std::uint32_t lastDay = UINT32_MAX / 86400;
  utl_date_type prev{};
  ASSERT_TRUE(ToDate(0, &prev));
  for (std::uint32_t n = 1; n <= lastDay; ++n) {
    utl_date_type d{};
    const std::uint32_t start = n * 86400;
    // Noon is probed instead of midnight, so the conversion must round down to the day. The last
    // day, 49710, has only 23295 seconds after its midnight, and the clamp keeps the sum from
    // wrapping to 0.
    ASSERT_TRUE(ToDate(start + std::min<std::uint32_t>(43200, UINT32_MAX - start), &d));
    const bool nextDay = d.year == prev.year && d.month == prev.month && d.day == prev.day + 1;
    // A month may roll over only from its full length, so a skipped or an added day fails here.
    const bool nextMonth = d.day == 1 && prev.day == utl_days_in_month(prev) &&
                           ((d.month == prev.month + 1 && d.year == prev.year) ||
                            (d.month == 1 && prev.month == 12 && d.year == prev.year + 1));
    // ASSERT stops at the first bad day; each later day is judged against the one before it.
    ASSERT_TRUE(nextDay || nextMonth) << "day " << n;
    ASSERT_EQ(utl_day_of_year(d), d.month == 1 && d.day == 1 ? 1 : utl_day_of_year(prev) + 1) << "day " << n;
    utl_time_type back = 0;
    ASSERT_TRUE(ToSeconds(d.year, d.month, d.day, &back));
    // The date came from a time at noon, yet the way back must give midnight, since a date carries
    // no time of day.
    ASSERT_EQ(back, n * 86400) << "day " << n;
    // From 2100-03-01 the reference counts a 29 February that does not exist and is one day too
    // high.
    if (d.year < 2100 || (d.year == 2100 && d.month < 3)) {
      ASSERT_EQ(JulianRuleDays(d.year, d.month, d.day), n);
    }
    prev = d;
  }
  // After the loop prev is the date of the last day, and the very last second must still fall on
  // it.
  EXPECT_EQ(DateNumber(UINT32_MAX), prev.year * 10000.0 + prev.month * 100 + prev.day);
}

TEST(UutConverters, TheYear2100IsNoLeapYear) {
  // Counting every fourth year put 2100-03-01 a day wrong; 2100 has no 29 February.
  EXPECT_EQ(DateNumber(SecondsOf(2100, 2, 28) + 86400), 21000301);
  EXPECT_EQ(SecondsOf(2100, 3, 1) - SecondsOf(2100, 2, 28), 86400);
  EXPECT_EQ(SecondsOf(2100, 2, 29), -1);
  EXPECT_EQ(SecondsOf(2101, 1, 1) - SecondsOf(2100, 1, 1), 365.0 * 86400);
  EXPECT_EQ(SecondsOf(2001, 1, 1) - SecondsOf(2000, 1, 1), 366.0 * 86400);
}

TEST(UutConverters, DatesOutsideTheScaleAreRefused) {
  // A date before the epoch or past February 2126 once wrapped into an
  // unrelated time.
  utl_date_type last{};
  ASSERT_TRUE(ToDate(UINT32_MAX, &last));
  utl_time_type s = 12345;
  EXPECT_TRUE(ToSeconds(last.year, last.month, last.day, &s));
  // The division rounds down to the last midnight, 4294944000. One day more would be 4295030400,
  // beyond 32 bits, which is why the day after last is among the refused dates.
  EXPECT_EQ(s, UINT32_MAX / 86400 * 86400);
  const struct {
    unsigned y, m, d;
  } refused[] = {{1989, 12, 30}, {1900, 1, 1}, {1970, 1, 1}, {2127, 1, 1}, {2200, 6, 1},
                 {2126, last.month, static_cast<unsigned>(last.day + 1)},
                 {2000, 13, 1}, {2000, 0, 1}, {2001, 2, 29}, {2000, 4, 31}, {2000, 1, 0}};
  for (const auto& r : refused) {
    s = 12345;
    EXPECT_FALSE(ToSeconds(r.y, r.m, r.d, &s)) << r.y << "-" << r.m << "-" << r.d;
  }
}

TEST(UutConverters, ClockRecordsAndDurations) {
  // Kind 1 is a time of day, kind 0 a signed duration. Negative durations round the hours down and
  // keep minutes and seconds positive: -61 = -3600 + 58 * 60 + 59. Hours stop at the 16-bit
  // limits, so 32768 * 3600 = 117964800 is the first positive value refused.
  const struct {
    std::uint32_t seconds;
    std::uint8_t kind;
    int hours, minutes, secs;
    bool ok;
  } cases[] = {
      {0, 1, 0, 0, 0, true},
      {86399, 1, 23, 59, 59, true},
      {86400 * 5 + 3661, 1, 1, 1, 1, true},
      {90061, 0, 25, 1, 1, true},
      {static_cast<std::uint32_t>(-61), 0, -1, 58, 59, true},
      {117964799, 0, 32767, 59, 59, true},
      {117964800, 0, 32767, 59, 59, false},
      {static_cast<std::uint32_t>(INT32_MIN), 0, -32768, 0, 0, false},
  };
  for (const auto& c : cases) {
    utl_clock_type clock{};
    // The fields are checked after a refusal too, because the record then holds the clamped limit.
    EXPECT_EQ(utl_cnv_table[utl_cnv_kind_clock](&clock, &c.seconds, c.kind, 1), c.ok) << c.seconds;
    EXPECT_EQ(clock.hours, c.hours) << c.seconds;
    EXPECT_EQ(clock.minutes, c.minutes) << c.seconds;
    EXPECT_EQ(clock.seconds, c.secs) << c.seconds;
    // Only successful durations can be converted back: kind 1 has lost its whole days and a
    // clamped record its true value.
    if (c.ok && c.kind == 0) {
      std::int32_t back = 0;
      EXPECT_TRUE(utl_cnv_table[utl_cnv_kind_clock](&back, &clock, c.kind, 0));
      EXPECT_EQ(static_cast<std::uint32_t>(back), c.seconds);
    }
  }
}

TEST(UutConverters, PositionsAndAnglesWrapAtAHalfTurn) {
  const utl_position_type p{0x20000000, -0x40000000};  // 45 N, 90 W
  utl_position_rad_type r{};
  // For positions direction 1 leads to radians, while for the single angles below it leads to
  // binary.
  ASSERT_TRUE(utl_cnv_table[utl_cnv_kind_position](&r, &p, 0, 1));
  EXPECT_DOUBLE_EQ(r.lat, kPi / 4);
  EXPECT_DOUBLE_EQ(r.lon, -kPi / 2);
  utl_position_type back{};
  ASSERT_TRUE(utl_cnv_table[utl_cnv_kind_position](&back, &r, 0, 0));
  // The trip through radians may cost one binary step.
  EXPECT_NEAR(back.lat, p.lat, 1);
  EXPECT_NEAR(back.lon, p.lon, 1);

  // pi and -pi are the same binary angle; truncation is toward zero.
  const struct {
    double radians;
    std::int32_t semicircles;
  } angles[] = {{kPi, INT32_MIN}, {-kPi, INT32_MIN}, {kPi / 2, 0x40000000}, {-kPi / 2, -0x40000000},
                {1.5 * kPi, -0x40000000}, {1e-9, 0}, {-1e-9, 0}, {3e-9, 2}, {-3e-9, -2}};
  for (const auto& a : angles) {
    // The seed 7 is not within 1 of any expected value, so an output left unwritten fails.
    // INT32_MAX for pi would fail too, although it is only one step away on the circle.
    std::int32_t s = 7;
    EXPECT_TRUE(utl_cnv_table[utl_cnv_kind_angle_dbl](&s, &a.radians, 4, 1)) << a.radians;
    EXPECT_NEAR(s, a.semicircles, 1) << a.radians;
  }
  const double nan = std::nan("");
  std::int32_t s = 7;
  EXPECT_FALSE(utl_cnv_table[utl_cnv_kind_angle_dbl](&s, &nan, 4, 1));

  const float quarter = static_cast<float>(kPi / 2);
  ASSERT_TRUE(utl_cnv_table[utl_cnv_kind_angle_flt](&s, &quarter, 3, 1));
  // Floats near pi/2 lie 2^-23 rad apart, about 81 binary steps, so rounding the input alone can
  // shift the result by some 41.
  EXPECT_NEAR(s, 0x40000000, 64);
  EXPECT_NEAR(FltToRadians(0x40000000), kPi / 2, 1e-6);
  // One step is about 1.5e-9 rad, too little for a float near pi to show, so this angle also comes
  // out as +pi and not -pi.
  EXPECT_NEAR(FltToRadians(INT32_MIN + 1), kPi, 1e-6);
}

TEST(UutConverters, CalendarHelpersAndTheYearLength) {
  // The century years matter most: 1900 and 2100 have 365 days, 2000 and 2400 have 366.
  const struct {
    unsigned y, m, d;
    unsigned dayOfYear, daysInMonth, daysInYear;
  } cases[] = {
      {1991, 2, 1, 32, 28, 365},    {1992, 2, 29, 60, 29, 366},  {1992, 12, 31, 366, 31, 366},
      {1900, 2, 1, 32, 28, 365},    {2000, 2, 1, 32, 29, 366},   {2000, 12, 31, 366, 31, 366},
      {2100, 2, 1, 32, 28, 365},    {2100, 12, 31, 365, 31, 365}, {2400, 3, 1, 61, 31, 366},
      {2023, 4, 30, 120, 30, 365},
  };
  for (const auto& c : cases) {
    const utl_date_type date{static_cast<std::uint8_t>(c.m), static_cast<std::uint8_t>(c.d),
                             static_cast<std::uint16_t>(c.y)};
    EXPECT_EQ(utl_day_of_year(date), c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(utl_days_in_month(date), c.daysInMonth) << c.y << "-" << c.m;
    EXPECT_EQ(utl_days_in_year(date), c.daysInYear) << c.y;
  }
  // A month outside 1 to 12 gives 0 from both helpers.
  EXPECT_EQ(utl_days_in_month(utl_date_type{13, 1, 2000}), 0);
  EXPECT_EQ(utl_day_of_year(utl_date_type{0, 1, 2000}), 0);
  // The zero point is noon on 2000-01-01, which is 3653.5 days after the epoch.
  EXPECT_DOUBLE_EQ(utl_j2000_days(static_cast<utl_time_type>(3653.5 * 86400)), 0.0);
  EXPECT_DOUBLE_EQ(utl_j2000_days(0), -3653.5);
}

TEST(UutAngles, FixedPointSineAndCosineAgreeWithLibm) {
  const double limit = std::ldexp(1.0, -26);
  double worst = 0;
  // An ASSERT inside the lambda leaves only the lambda, so the sweeps go on after a failure. The
  // worst error is updated first and so includes failing angles.
  auto check = [&](std::int32_t a) {
    const double x = a * (kPi / 2147483648.0);
    const double s = utl_fix_sin(a) * std::ldexp(1.0, -31);
    const double c = utl_fix_cos(a) * std::ldexp(1.0, -31);
    worst = std::max({worst, std::fabs(s - std::sin(x)), std::fabs(c - std::cos(x))});
    ASSERT_LE(std::fabs(s - std::sin(x)), limit) << "sin of " << a;
    ASSERT_LE(std::fabs(c - std::cos(x)), limit) << "cos of " << a;
  };
  // The counter is 64 bits wide because a 32-bit one would overflow before the loop could end. The
  // odd step varies the low bits of the samples.
  for (std::int64_t a = INT32_MIN; a <= INT32_MAX; a += 65521) check(static_cast<std::int32_t>(a));
  // Both sides of every octant's seam, where the series change.
  for (std::int64_t seam = INT32_MIN; seam <= INT32_MAX; seam += 0x20000000)
    for (int e = -2; e <= 2; ++e)
      if (seam + e >= INT32_MIN && seam + e <= INT32_MAX) check(static_cast<std::int32_t>(seam + e));
  // Neither sweep lands on the largest angle, so it is checked by itself.
  check(INT32_MAX);
  RecordProperty("worst", std::to_string(worst));
  // The reduced sine on its own, at its ends.
  EXPECT_NEAR(MDB_fix_sin_reduced(0x20000000 - 1) * std::ldexp(1.0, -31), std::sin(kPi / 4), limit);
  EXPECT_NEAR(MDB_fix_sin_reduced(-0x20000000) * std::ldexp(1.0, -31), -std::sin(kPi / 4), limit);
  EXPECT_EQ(MDB_fix_sin_reduced(0), 0);
  // The radian path used by the phase series.
  for (double x : {-1e4, -3.0, -0.5, 0.0, 0.7, 2.9, 123.456, 1e5}) {
    EXPECT_NEAR(utl_fix_sin_rad(x), std::sin(x), 1e-7) << x;
    EXPECT_NEAR(utl_fix_cos_rad(x), std::cos(x), 1e-7) << x;
  }
}

TEST(UutAngles, NormalisationRanges) {
  const double values[] = {-1e6, -7.0, -2 * kPi, -kPi, -kPi / 2, -1e-17, 0, 1e-17, kPi / 2, kPi, 2 * kPi, 7.0, 1e6};
  for (double x : values) {
    const double p = utl_norm_pi(x);
    // The range is open at -pi and closed at pi, so the input -pi must come back as pi.
    EXPECT_TRUE(p > -kPi && p <= kPi) << x;
    const double h = utl_norm_half_pi(x);
    EXPECT_TRUE(h > -kPi / 2 && h <= kPi / 2) << x;
    const float pf = utl_norm_pi_flt(static_cast<float>(x));
    EXPECT_TRUE(pf > -3.1415927f && pf <= 3.1415927f) << x;
    double t = x;
    EXPECT_TRUE(utl_norm_2pi(&t)) << x;
    // The hard input is -1e-17: adding a full turn rounds to exactly 2 pi, which is outside the
    // half-open range.
    EXPECT_TRUE(t >= 0 && t < 2 * kPi) << x << " gives " << t;
  }
  EXPECT_NEAR(utl_atan2(-1, -1), -0.75 * kPi, 1e-15);
  EXPECT_NEAR(utl_atan2(0, 1), 0, 0);
  EXPECT_NEAR(utl_atan2(-1, 0), -kPi / 2, 0);
  EXPECT_NEAR(utl_atan2_flt(1, -1), 0.75f * 3.1415927f, 1e-6);
  EXPECT_NEAR(tide_norm_360(-0.5f), 359.5f, 1e-4);
  EXPECT_NEAR(tide_norm_360(725.0f), 5.0f, 1e-4);
  const float big = tide_norm_360(1e30f);  // ends, in range
  EXPECT_TRUE(big >= 0 && big < 360);
  // The remainder -181 becomes 179 after adding 360, and as that is below 180 it stays.
  EXPECT_NEAR(tide_norm_180(-181.0f), 179.0f, 1e-4);
  EXPECT_NEAR(tide_norm_360_dbl(725.25), 5.25, 1e-12);
  EXPECT_NEAR(tide_norm_360_dbl(-10.5), 349.5, 1e-12);
}

}  // namespace
