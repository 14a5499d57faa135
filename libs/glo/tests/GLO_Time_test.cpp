/*
 * Checks points in time, time spans, the month table and calendar dates against literal seconds,
 * fields and texts, and against the C library's own offsets. Tests whose outcome could depend on
 * the machine's zone run in a fixture that switches the process to named zones and restores the
 * old one afterwards. The two tests of the offset scope first collect answers without a scope,
 * then ask the same questions inside one and compare, so the order of those two passes matters.
 * Failures are checked by the source name, line and message an exception carries, not only by its
 * type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_MonthTable.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"

namespace {

// In such a rule the sign is reversed: EST5 lies five hours behind UTC. M3.5.0 is the last Sunday
// of March, M3.2.0 the second, and both apply in every year, so tests using them need no installed
// zone data.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";

// Runs a test in a time zone of its own and puts the machine's back after.
class TimeZone : public ::testing::Test {
 protected:
  // The value is copied into a string because the setenv in Use may invalidate the pointer getenv
  // returned.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) m_saved = tz;
    Use("UTC0");
  }
  void TearDown() override {
    // A variable that was not set is removed again instead of set to an empty text, since the C
    // library treats the two differently.
    if (m_saved)
      setenv("TZ", m_saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void Use(const char* tz) {
    // Changes the zone of the whole process. The tzset matters because localtime_r need not look
    // at TZ by itself.
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  // Holds no value when TZ was not set before the test.
  std::optional<std::string> m_saved;
};

glo::Time_t At(std::int64_t seconds) { return glo::Time_t::FromSeconds(seconds); }

TEST_F(TimeZone, FieldsAtAnOffsetGiveTheSamePointInEveryZone) {
  for (const char* tz : {"UTC0", kCentralEurope, kUsEastern}) {
    Use(tz);
    // 2010-07-01 12:00 at UTC+2 is 10:00 UTC.
    EXPECT_EQ(glo::Time_t(2010, 7, 1, 12, 0, 0, glo::TimeSpan_t(7200)).GetSeconds(), 1277978400) << tz;
    // 07:30 at five hours behind UTC is 12:30 UTC.
    EXPECT_EQ(glo::Time_t(2010, 1, 15, 7, 30, 0, glo::TimeSpan_t(-5 * 3600)).GetSeconds(), 1263558600) << tz;
    // Fields without an offset are read as UTC, so the local zone must not move them.
    EXPECT_EQ(glo::Time_t(2010, 7, 1, 10, 0, 0).GetSeconds(), 1277978400) << tz;
    std::tm fields{};
    // A tm counts years from 1900 and months from 0, so 110 and 6 mean July 2010.
    fields.tm_year = 110, fields.tm_mon = 6, fields.tm_mday = 1, fields.tm_hour = 10;
    EXPECT_EQ(glo::Time_t(fields).GetSeconds(), 1277978400) << tz;
  }
}

TEST_F(TimeZone, BeforeTheEpochRaisesWithTheFieldsAndOffsets) {
  Use(kCentralEurope);
  try {
    // Midnight at UTC+1 is 23:00 UTC the day before, 3600 seconds before the first value that can
    // be held.
    glo::Time_t(1970, 1, 1, 0, 0, 0, glo::TimeSpan_t(3600));
    FAIL();
  } catch (const glo::OutOfRange_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "GLO_Time");
    EXPECT_EQ(e.GetLine(), 111);
    // The message shows the fields as a tm stores them (year 70, month 0), not as they were passed
    // in.
    EXPECT_EQ(e.GetMessage(),
              L"Year 70\nMonth 0\nDay 1\nHour 0\nMinute 0\nSecond 0\nTarget Utc Offset 3600\nLocal Utc Offset 3600");
  }
  try {
    // One second past the largest 32-bit value, 2147483647, which is 03:14:07 on that day.
    glo::Time_t(2038, 1, 19, 3, 14, 8);
    FAIL();
  } catch (const glo::OutOfRange_t& e) {
    EXPECT_EQ(e.GetLine(), 127);
    // Searching backwards from position 0 can only match at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(e.GetMessage().rfind(L"Year 138\nMonth 0\nDay 19\n", 0), 0u);
  }
  EXPECT_EQ(glo::Time_t(2038, 1, 19, 3, 14, 7).GetSeconds(), glo::Time_t::kMax);
}

TEST_F(TimeZone, UtcOffsets) {
  struct Case {
    const char* tz;
    int standard, january, july;
  } cases[] = {
      {"UTC0", 0, 0, 0},
      {kCentralEurope, 3600, 3600, 7200},
      {kUsEastern, -18000, -18000, -14400},
  };
  for (const auto& c : cases) {
    Use(c.tz);
    // The standard offset must not depend on the day the test runs: Central Europe gives 3600 in
    // summer too.
    EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), c.standard) << c.tz;
    std::tm january{}, july{};
    // Both readings leave tm_isdst at 0, yet July is expected to give 7200 in Central Europe, so
    // the offset has to come from the zone's rules and not from that flag.
    january.tm_year = july.tm_year = 110;
    january.tm_mday = july.tm_mday = 15;
    january.tm_hour = july.tm_hour = 12;
    july.tm_mon = 6;
    EXPECT_EQ(glo::GetUtcOffsetAt(january).GetSeconds(), c.january) << c.tz;
    EXPECT_EQ(glo::GetUtcOffsetAt(july).GetSeconds(), c.july) << c.tz;
  }
}

TEST_F(TimeZone, AddingSecondsIsExactAcrossDaylightSavingChanges) {
  Use(kCentralEurope);
  glo::Time_t t = At(1269735000);  // 2010-03-28 00:10 UTC, 50 minutes before the change
  // The local clock goes from 01:10 to 03:10 here, but the point in time moves by exactly 3600
  // seconds.
  t += 3600.0;
  EXPECT_EQ(t.GetSeconds(), 1269738600);
  t -= 0.5;  // rounds half away from zero: -1
  EXPECT_EQ(t.GetSeconds(), 1269738599);
  // 1.4 rounds to one whole second, which makes up for the one just taken away.
  t += glo::TimeSpan_t(1.4);
  EXPECT_EQ(t.GetSeconds(), 1269738600);
  EXPECT_EQ((At(10) + glo::TimeSpan_t(5)).GetSeconds(), 15);
}

TEST(Time, OutOfRangeArithmeticAndValues) {
  // Falling below zero reports the same line whether a negative value is added or a positive one
  // subtracted; passing the maximum has a line of its own, and FromSeconds uses one line for both
  // ends.
  struct Case {
    std::function<void()> call;
    unsigned line;
  } cases[] = {
      {[] { glo::Time_t t = glo::Time_t::FromSeconds(0); t += -1.0; }, 196},
      {[] { glo::Time_t t = glo::Time_t::FromSeconds(0); t -= 1.0; }, 196},
      {[] { glo::Time_t t = glo::Time_t::FromSeconds(glo::Time_t::kMax); t += 1.0; }, 207},
      {[] { glo::Time_t::FromSeconds(-1); }, 233},
      {[] { glo::Time_t::FromSeconds(glo::Time_t::kMax + 1); }, 233},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.line;
    } catch (const glo::OutOfRange_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "GLO_Time");
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
  glo::Time_t t = At(5);
  // 5 - 6 would be -1. The sum must be checked before it is stored, as the next line expects the
  // old value to be intact.
  EXPECT_THROW(t += -6.0, glo::OutOfRange_t);
  EXPECT_EQ(t.GetSeconds(), 5);
}

TEST(Time, FieldsAtAnOffsetAndIsoText) {
  // An offset may lead out of the range a point can hold: second 0 at UTC-1 is Wednesday, 31
  // December 1969, 23:00, day 364 counted from 0.
  const std::tm before = At(0).GetFields(glo::TimeSpan_t(-3600));
  EXPECT_EQ(before.tm_year, 69);
  EXPECT_EQ(before.tm_mon, 11);
  EXPECT_EQ(before.tm_mday, 31);
  EXPECT_EQ(before.tm_hour, 23);
  EXPECT_EQ(before.tm_yday, 364);
  EXPECT_EQ(before.tm_wday, 3);
  const std::tm twoDaysBefore = At(0).GetFields(glo::TimeSpan_t(-2 * 86400));
  EXPECT_EQ(twoDaysBefore.tm_mday, 30);
  EXPECT_EQ(twoDaysBefore.tm_yday, 363);
  // The largest value plus a day no longer fits 32 bits, so the shift has to be worked out in a
  // wider type.
  const std::tm after2038 = At(glo::Time_t::kMax).GetFields(glo::TimeSpan_t(86400));
  EXPECT_EQ(after2038.tm_year, 138);
  EXPECT_EQ(after2038.tm_mday, 20);

  EXPECT_EQ(At(0).ToIsoString(), "1970-01-01T00:00:00Z");
  EXPECT_EQ(At(1277978400).ToIsoString(), "2010-07-01T10:00:00Z");
  EXPECT_TRUE(At(100) > At(99));
  EXPECT_FALSE(At(99) > At(100));
  EXPECT_FALSE(At(99) > At(99));
  // The span runs from the second point to the first: 100 - 40 = 60.
  EXPECT_EQ(glo::TimeSpan_t(At(100), At(40)).GetSeconds(), 60);
}

TEST(TimeSpan, SplitTruncatesEachField) {
  // 93784.4 = 86400 + 2 * 3600 + 3 * 60 + 4.4.
  const glo::SplitTimeSpan_t s = glo::TimeSpan_t(93784.4).Split();
  EXPECT_EQ(s.days, 1);
  EXPECT_EQ(s.hours, 2);
  EXPECT_EQ(s.minutes, 3);
  // 93784.4 has no exact binary form, so the remainder is compared with a tolerance.
  EXPECT_NEAR(s.seconds, 4.4, 1e-9);
  EXPECT_THROW(glo::TimeSpan_t(1e300).Split(), glo::OutOfRange_t);
}

TEST(TimeSpan, Format) {
  using T = glo::TimeSpan_t;
  // Days folded into hours turn 1 day 2 hours into 26. Hundredths are cut, not rounded (5.999
  // gives 05.99), and left out when they are zero. Rounding to minutes turns 59 seconds into 1. A
  // negative span carries one sign in front of the whole text.
  struct Case {
    double seconds;
    T::DaysMode_t days;
    T::SecondsMode_t secs;
    bool omitZeroHours;
    const wchar_t* text;
  } cases[] = {
      {93784.4, T::kDaysAsWords, T::kWholeSeconds, false, L"1 day 2:03:04"},
      {93784.4, T::kDaysInHours, T::kWholeSeconds, false, L"26:03:04"},
      {93784.4, T::kDaysDropped, T::kWholeSeconds, false, L"2:03:04"},
      {2 * 86400 + 5, T::kDaysAsWords, T::kWholeSeconds, false, L"2 days 0:00:05"},
      {59, T::kDaysDropped, T::kRoundToMinutes, true, L"1"},
      {5.25, T::kDaysAsWords, T::kHundredths, false, L"0:00:05.25"},
      {5.0, T::kDaysAsWords, T::kHundredths, false, L"0:00:05"},
      {5.999, T::kDaysAsWords, T::kHundredths, false, L"0:00:05.99"},
      {59.6, T::kDaysAsWords, T::kWholeSeconds, false, L"0:00:60"},
      {184.4, T::kDaysAsWords, T::kWholeSeconds, true, L"3:04"},
      {-65, T::kDaysAsWords, T::kWholeSeconds, true, L"-1:05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(T(c.seconds).Format(c.days, c.secs, c.omitZeroHours), c.text) << c.seconds;
    // The narrow text must be the UTF-8 form of the wide one for every combination of modes.
    EXPECT_EQ(glo::FromUtf8(T(c.seconds).FormatNarrow(c.days, c.secs, c.omitZeroHours)), c.text) << c.seconds;
  }
}

TEST(TimeSpan, FormatDurationUsesTheStringTable) {
  // From 60 seconds on, the expected minutes are the full ones plus one: 60 gives 2, 3599 gives
  // 60, shown as 1 hour 0 minutes, and 3660 gives 62, shown as 1 hour 2 minutes. Shorter spans
  // show whole seconds, cut, and negative ones show 0.
  struct Case {
    double seconds;
    const wchar_t* longForm;
    const wchar_t* shortForm;
  } cases[] = {
      {3660, L"1 hour(s), 2 minute(s)", L"1 h, 2 min"},
      {45, L"45 second(s)", L"45 s"},
      {60, L"2 minute(s)", L"2 min"},
      {59.9, L"59 second(s)", L"59 s"},
      {3599, L"1 hour(s), 0 minute(s)", L"1 h, 0 min"},
      {0, L"0 second(s)", L"0 s"},
      {-5, L"0 second(s)", L"0 s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glo::TimeSpan_t(c.seconds).FormatDuration(true), c.longForm) << c.seconds;
    EXPECT_EQ(glo::TimeSpan_t(c.seconds).FormatDuration(false), c.shortForm) << c.seconds;
  }
}

TEST(MonthTable, LooksUpAbbreviationsWithoutCase) {
  const glo::MonthTable_t table;
  EXPECT_EQ(table.Lookup(L"SEP").month, 9);
  EXPECT_EQ(table.Lookup(L"SEP").maxDays, 30);
  // The table knows no year, so February allows the 29 days of a leap year.
  EXPECT_EQ(table.Lookup(L"feb").maxDays, 29);
  EXPECT_EQ(table.Lookup(L"Dec").month, 12);
  // Neither a longer form nor the mere beginning of an abbreviation may match.
  for (const wchar_t* bad : {L"Sept", L"", L"ja"}) {
    try {
      table.Lookup(bad);
      ADD_FAILURE() << bad;
    } catch (const glo::BadMonthAbbreviation_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "GLO_MonthTable");
      EXPECT_EQ(e.GetLine(), 80);
      EXPECT_EQ(e.GetMessage(), L"");
    }
  }
}

TEST(Date, CalendarDatesAreNoonOfTheDay) {
  const std::tm d = glo::MakeDate(2010, 2, 28);
  EXPECT_EQ(d.tm_year, 110);
  EXPECT_EQ(d.tm_mon, 1);
  EXPECT_EQ(d.tm_mday, 28);
  EXPECT_EQ(d.tm_hour, 12);
  // The day of the year stays 0 although 28 February would be day 58: fields that follow from the
  // date are not worked out.
  EXPECT_EQ(d.tm_min + d.tm_sec + d.tm_wday + d.tm_yday + d.tm_isdst, 0);
  EXPECT_THROW(glo::MakeDate(2010, 13, 1), glo::OutOfRange_t);
  EXPECT_THROW(glo::MakeDate(2010, 1, 0), glo::OutOfRange_t);
  const std::tm today = glo::Today();
  EXPECT_EQ(today.tm_hour, 12);
  EXPECT_GE(today.tm_year, 110);
}


// The instants the zone's offset or daylight-saving flag changes at in
// [from, to): found hour by hour, then to the second.
std::vector<std::time_t> ZoneChanges(std::time_t from, std::time_t to) {
  // Offset and flag are compared together, so a change in either one counts.
  auto state = [](std::time_t t) {
    std::tm f{};
    localtime_r(&t, &f);
    return std::pair<long, int>(f.tm_gmtoff, f.tm_isdst);
  };
  std::vector<std::time_t> changes;
  for (std::time_t t = from; t + 3600 <= to; t += 3600) {
    if (state(t) == state(t + 3600)) continue;
    std::time_t low = t, high = t + 3600;
    // The state at low is the one at the start of the hour and the state at high differs from it.
    // Each halving keeps this true, so high ends as the first second of the new state.
    while (high - low > 1) {
      const std::time_t mid = low + (high - low) / 2;
      (state(mid) == state(low) ? low : high) = mid;
    }
    changes.push_back(high);
  }
  return changes;
}

// Kept per hour, the offsets of local times are the C library's own in
// every zone: at random times of the whole range and at the seconds and
// minutes around each change of summer time (the hours a reading repeats
// or skips among them), asked in a random order.
TEST_F(TimeZone, OffsetsKeptPerHourAreTheOnesAskedForEachTime) {
  // The fixed seed repeats the same draws on each run, so a failing reading can be met again.
  std::mt19937 random(20270101);
  for (const char* tz : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC", "", kCentralEurope}) {
    if (*tz)
      Use(tz);
    else {
      // Without TZ, tzset falls back to the system's default, so this round covers whatever zone
      // the machine is in.
      unsetenv("TZ");
      tzset();
    }
    std::vector<std::tm> readings;
    auto add = [&](std::time_t at, int shift) {
      // A reading the zone gives, moved by whole minutes and seconds, so
      // that skipped and repeated readings come up too.
      const std::time_t t = at + shift;
      std::tm f{};
      gmtime_r(&t, &f);
      std::tm local{};
      localtime_r(&at, &local);
      // The offset is taken at the unshifted time. One second before Berlin's change in March 2010
      // this gives 02:59:59, a reading the clocks skipped.
      const std::time_t shifted = at + local.tm_gmtoff + shift;
      gmtime_r(&shifted, &f);
      // Leaves only date and clock time, so nothing in the reading hints at which offset applied.
      f.tm_isdst = 0, f.tm_wday = 0, f.tm_yday = 0;
      f.tm_gmtoff = 0, f.tm_zone = nullptr;
      readings.push_back(f);
    };
    // The two days left free at each end keep the readings inside the range after the zone's
    // offset and the shift are added.
    std::uniform_int_distribution<std::time_t> anywhere(2 * 86400, glo::Time_t::kMax - 2 * 86400);
    // Several times of each hour, so that most are answered from a kept hour.
    std::uniform_int_distribution<int> withinHour(-3600, 3600);
    for (int i = 0; i < 300; ++i) {
      const std::time_t at = anywhere(random);
      for (int k = 0; k < 6; ++k) add(at, withinHour(random));
    }
    std::uniform_int_distribution<int> near(-3 * 3600, 3 * 3600), days(-6 * 86400, 6 * 86400);
    for (const std::time_t change : ZoneChanges(86400, glo::Time_t::kMax - 86400)) {
      for (int s = -3; s <= 3; ++s) add(change, s);
      for (int i = 0; i < 16; ++i) add(change, near(random));
      for (int i = 0; i < 3; ++i) {
        const int shift = days(random);
        // Three readings within an hour of one shifted time, so that days around a change also
        // meet hours already kept.
        for (int k = 0; k < 3; ++k) add(change, shift + withinHour(random));
      }
    }
    std::shuffle(readings.begin(), readings.end(), random);
    // The C library's answer for a reading the zone gives twice depends on
    // the reading it was asked last (it starts its search from there): each
    // is asked after the reading three hours before and after it, and
    // either answer holds for those.
    auto after = [](const std::tm& f, int hours) {
      std::tm before = f;
      before.tm_hour += hours;
      // Called only for the effect described above; its result is not needed.
      glo::GetUtcOffsetAt(before);
      return glo::GetUtcOffsetAt(f).GetSeconds();
    };
    std::vector<std::pair<double, double>> asked;
    // Has to run before the scope below exists, or these answers would come from kept hours
    // themselves.
    for (const std::tm& f : readings) asked.emplace_back(after(f, -3), after(f, 3));
    // Lives for one round of the loop, so offsets kept for one zone are gone before the next is
    // set.
    const glo::LocalOffsetScope_t kept;
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const std::tm& f = readings[i];
      const double offset = glo::GetUtcOffsetAt(f).GetSeconds();
      ASSERT_TRUE(offset == asked[i].first || offset == asked[i].second)
          << (*tz ? tz : "unset") << ' ' << f.tm_year + 1900 << '-' << f.tm_mon + 1 << '-' << f.tm_mday << ' '
          << f.tm_hour << ':' << f.tm_min << ':' << f.tm_sec << ": " << offset << " for " << asked[i].first << ", "
          << asked[i].second;
    }
  }
}

// Inside a scope, times made from fields are those made outside it, in
// zones with and without summer time and with a standard offset that
// changed in their history; the zone's standard offset is the one the scope
// first found, until the scope ends (a nested one asks again).
TEST_F(TimeZone, TimesFromFieldsInAScopeAreTheTimesMadeOutsideIt) {
  std::mt19937 random(241);
  // Days stop at 28 to be valid in every month. Offsets are drawn in quarter hours: 56 * 900
  // seconds are 14 hours.
  std::uniform_int_distribution<int> year(1970, 2037), month(1, 12), day(1, 28), hour(0, 23), sixty(0, 59),
      offset(-14 * 4, 14 * 4);
  for (const char* tz : {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "Pacific/Apia", "UTC", kUsEastern}) {
    Use(tz);
    struct Fields_t {
      int y, mo, d, h, mi, s, offset;
    };
    std::vector<Fields_t> cases;
    for (int i = 0; i < 400; ++i)
      cases.push_back({year(random), month(random), day(random), hour(random), sixty(random), sixty(random),
                       offset(random) * 900});
    // The range's first and last seconds at the widest offsets.
    cases.push_back({1970, 1, 1, 14, 0, 0, 14 * 3600});
    // 17:14:07 at ten hours behind UTC is 03:14:07 UTC on the 19th, the last second that fits.
    cases.push_back({2038, 1, 18, 17, 14, 7, -10 * 3600});
    std::vector<std::optional<std::int32_t>> outside;
    // A time out of range becomes an empty result, so the comparison also covers which fields
    // raise. Early January 1970 at an offset ahead of UTC can do so.
    const auto make = [](const Fields_t& f) -> std::optional<std::int32_t> {
      try {
        return glo::Time_t(f.y, f.mo, f.d, f.h, f.mi, f.s, glo::TimeSpan_t(f.offset)).GetSeconds();
      } catch (const glo::OutOfRange_t&) {
        return std::nullopt;
      }
    };
    for (const Fields_t& f : cases) outside.push_back(make(f));
    const glo::LocalOffsetScope_t scope;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Fields_t& f = cases[i];
      EXPECT_EQ(make(f), outside[i]) << tz << ' ' << f.y << '-' << f.mo << '-' << f.d << ' ' << f.h << ':' << f.mi
                                     << ':' << f.s << " at " << f.offset;
    }
  }
  Use(kCentralEurope);
  {
    const glo::LocalOffsetScope_t scope;
    // Asked before the zone is switched, so that the scope already holds the Central European
    // offset by then.
    EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), 3600);
    Use(kUsEastern);
    EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), 3600) << "the scope's standard offset was asked again";
    {
      // The inner scope starts with nothing taken over from the outer one and therefore sees the
      // new zone; when it ends, the outer one's offset is in force again.
      const glo::LocalOffsetScope_t inner;
      EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), -5 * 3600);
    }
    EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), 3600);
  }
  // With no scope left, the current zone is asked.
  EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), -5 * 3600);
}

}  // namespace
