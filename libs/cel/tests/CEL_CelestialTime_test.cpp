// The calendar functions between the program's times and the sun and moon
// routines' scale, the local day's rise and set times and their text, as
// the Celestial Information dialog uses them.

#include <gtest/gtest.h>

#include <cmath>

#include "CEL_TestSupport.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_CelestialTime.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"

namespace {

std::tm Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(CelCalendar, EpochSecondsAndTheRangeOfThePickers) {
  EXPECT_EQ(cel::GetEpochDayStart(Fields(1989, 12, 31, 13)), 0);
  EXPECT_EQ(cel::GetEpochDayStart(Fields(1990, 1, 1, 23, 59, 59)), 86400);
  EXPECT_EQ(cel::GetEpochSeconds(Fields(1990, 1, 1, 1, 1, 1)), 86400 + 3661);
  EXPECT_EQ(cel::GetEpochDayStart(Fields(2000, 3, 1)), (3653 + 60) * 86400);
  EXPECT_THROW(cel::GetEpochDayStart(Fields(1989, 12, 30)), glo::OutOfRange_t);
  EXPECT_THROW(cel::GetEpochDayStart(Fields(2001, 2, 29)), glo::OutOfRange_t);

  EXPECT_EQ(cel::MakeTimeFromEpochSeconds(86400 + 3661, glo::TimeSpan_t(0)), glo::Time_t(1990, 1, 1, 1, 1, 1));
  // At an offset the clock reading is the epoch's date and time.
  EXPECT_EQ(cel::MakeTimeFromEpochSeconds(86400, glo::TimeSpan_t(-5 * 3600)), glo::Time_t(1990, 1, 1, 5, 0, 0));

  EXPECT_EQ(cel::GetEarliestCalendarTime(), glo::Time_t(1990, 1, 2, 0, 0, 0));
  EXPECT_EQ(cel::GetLatestCalendarTime(), glo::Time_t(2038, 1, 1, 0, 0, 0));
  EXPECT_EQ(&cel::GetEarliestCalendarTime(), &cel::GetEarliestCalendarTime());
  EXPECT_EQ(cel::ClampToCalendarRange(glo::Time_t(1990, 1, 1, 23, 0, 0)), cel::GetEarliestCalendarTime());
  EXPECT_EQ(cel::ClampToCalendarRange(glo::Time_t(2038, 1, 1, 0, 0, 1)), cel::GetLatestCalendarTime());
  EXPECT_EQ(cel::ClampToCalendarRange(glo::Time_t(2010, 5, 5, 5, 5, 5)), glo::Time_t(2010, 5, 5, 5, 5, 5));

  EXPECT_FALSE(cel::TimesDiffer(glo::Time_t(2010, 1, 1, 0, 0, 0), glo::Time_t(2010, 1, 1, 0, 0, 0)));
  EXPECT_TRUE(cel::TimesDiffer(glo::Time_t(2010, 1, 1, 0, 0, 0), glo::Time_t(2010, 1, 1, 0, 0, 1)));
}

TEST(CelCalendar, TheLocalDayStartsAtMidnightOfTheUsersTimeSetting) {
  {
    celtest::TimeSetting_t setting("Europe/Berlin", true);
    EXPECT_EQ(cel::GetLocalDayStart(glo::Time_t(2010, 7, 1, 23, 30, 0)), glo::Time_t(2010, 7, 1, 22, 0, 0));
    EXPECT_EQ(cel::GetLocalDayStart(glo::Time_t(2010, 1, 15, 12, 0, 0)), glo::Time_t(2010, 1, 14, 23, 0, 0));
  }
  {
    // A fixed offset holds summer and winter alike, whatever the zone.
    celtest::TimeSetting_t setting("Europe/Berlin", false, 5.5);
    EXPECT_EQ(cel::GetLocalDayStart(glo::Time_t(2010, 1, 1, 20, 0, 0)), glo::Time_t(2010, 1, 1, 18, 30, 0));
    EXPECT_EQ(cel::GetLocalDayStart(glo::Time_t(2010, 7, 1, 20, 0, 0)), glo::Time_t(2010, 7, 1, 18, 30, 0));
  }
}

TEST(CelCalendar, RiseAndSetOfTheLocalDay) {
  celtest::TimeSetting_t setting("UTC", true);
  cel::RiseAndSet_t r;
  // Midsummer inside the polar circle: no sunrise, no sunset, while the
  // moon still rises or sets that day.
  cel::ComputeRiseAndSet(celtest::At(80, 15), glo::Time_t(2010, 6, 21, 12, 0, 0), r);
  EXPECT_FALSE(r.sunrise.IsSet());
  EXPECT_FALSE(r.sunset.IsSet());
  int moonEvents = 0;
  for (int day = 1; day <= 30; ++day) {
    cel::ComputeRiseAndSet(celtest::At(70, 15), glo::Time_t(2010, 6, day, 12, 0, 0), r);
    EXPECT_FALSE(r.sunrise.IsSet()) << day;
    moonEvents += r.moonrise.IsSet() + r.moonset.IsSet();
  }
  EXPECT_GT(moonEvents, 20);

  // An ordinary day: both events on the day, sunrise before sunset.
  cel::ComputeRiseAndSet(celtest::At(50, 8.7), glo::Time_t(2010, 3, 20, 9, 0, 0), r);
  ASSERT_TRUE(r.sunrise.IsSet() && r.sunset.IsSet());
  EXPECT_GT(r.sunset.Get(), r.sunrise.Get());
  EXPECT_EQ(r.sunrise.Get().GetFields(glo::TimeSpan_t(0)).tm_mday, 20);

  // Far west the sunset comes after 24:00 UTC: it lands on the next UTC day.
  cel::ComputeRiseAndSet(celtest::At(20, -150), glo::Time_t(2010, 3, 20, 12, 0, 0), r);
  ASSERT_TRUE(r.sunrise.IsSet() && r.sunset.IsSet());
  EXPECT_GT(r.sunset.Get(), r.sunrise.Get());
  EXPECT_EQ(r.sunset.Get().GetFields(glo::TimeSpan_t(0)).tm_mday, 21);

  // From a day with a moonrise to one without: the result is emptied.
  bool sawMissing = false;
  for (int day = 1; day <= 31 && !sawMissing; ++day) {
    cel::ComputeRiseAndSet(celtest::At(35, 139.7), glo::Time_t(2010, 1, day, 12, 0, 0), r);
    ASSERT_TRUE(r.moonrise.IsSet() || r.moonset.IsSet());
    sawMissing = !r.moonrise.IsSet();
  }
  EXPECT_TRUE(sawMissing);
}

TEST(CelCalendar, TimesOfDayFollowTheUsersTimeSetting) {
  const glo::Time_t t(2010, 7, 1, 13, 5, 42);
  struct Case_t {
    bool useLocalTime;
    double offsetHours;
    const wchar_t* suffix;
  };
  const Case_t cases[] = {
      {false, 0, L" (UTC)"},
      {false, -5, L" (UTC-5)"},
      {false, 5.5, L" (UTC+5.5)"},
      {false, 10, L" (UTC+10)"},
      {true, 3, L" "},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.offsetHours);
    celtest::TimeSetting_t setting("UTC", c.useLocalTime, c.offsetHours);
    const std::wstring text = cel::FormatUserTimeOfDay(t);
    const std::wstring suffix = c.suffix;
    ASSERT_GE(text.size(), suffix.size());
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
    // The minutes without the seconds.
    const int shownMinute = (5 + static_cast<int>(std::lround(c.useLocalTime ? 0 : c.offsetHours * 60))) % 60;
    wchar_t minutes[8];
    std::swprintf(minutes, 8, L":%02d", (shownMinute + 60) % 60);
    EXPECT_NE(text.find(minutes), std::wstring::npos);
    EXPECT_EQ(text.find(L":42"), std::wstring::npos);
  }
}

}  // namespace
