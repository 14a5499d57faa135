// The UTC-offset policies and the calendar functions, under a time zone and
// time settings each test sets.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "cel/CEL_Calendar.h"
#include "cel/CEL_UserUtcOffset.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_TideStations.h"
#include "support/TimeZoneScope.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"
#include "win/WIN_RegSettings.h"

namespace {

// The user's time settings for one test, put back after it.
class SettingsScope_t {
 public:
  // The offset is in seconds. The initialisers read the old values before the body overwrites
  // them; the settings are shared by the whole process, so without that they would leak into later
  // tests.
  SettingsScope_t(bool useLocalTime, double offset)
      : m_local(win::GetTimeSettings().UseLocalTime().Get()), m_offset(win::GetTimeSettings().UserUtcOffset().Get()) {
    win::GetTimeSettings().UseLocalTime().Set(useLocalTime);
    win::GetTimeSettings().UserUtcOffset().Set(glo::TimeSpan_t(offset));
  }
  // Runs also when a failed ASSERT returns early from the test body.
  ~SettingsScope_t() {
    win::GetTimeSettings().UseLocalTime().Set(m_local);
    win::GetTimeSettings().UserUtcOffset().Set(m_offset);
  }

 private:
  bool m_local;
  glo::TimeSpan_t m_offset;
};

// A station that only has a standard-time offset.
class ZoneStation_t : public mpl::TideCurrentStationIntf_t {
 public:
  // Offset in seconds east of Greenwich, so 5 hours west is -18000.
  explicit ZoneStation_t(double offset) : m_offset(offset) {}
  // Both predictions leave their outputs as they were; the tests here need only the offset.
  void PredictTides(const glo::Time_t&, int, int, mpl::TideEvents_t&, mpl::TideSamples_t&) const override {}
  void PredictCurrents(const glo::Time_t&, int, int, mpl::CurrentSamples_t&, mpl::CurrentEvents_t&) const override {}
  double GetStandardTimeOffset() const override { return m_offset; }
  std::wstring GetName() const override { return L"Zone"; }
  const geo::Position_t& GetPosition() const override { return m_position; }
  const glo::Optional_t<std::uint32_t>& GetNotesLabel() const override { return m_notes; }
  bool IsTideStation() const override { return true; }
  bool IsCurrentStation() const override { return false; }
  mpl::Map_t& GetMap() const override { return m_map; }
  bool Differs(const mpl::TideCurrentStationIntf_t&) const override { return false; }

 private:
  double m_offset;
  geo::Position_t m_position;
  glo::Optional_t<std::uint32_t> m_notes;
  // Mutable because GetMap is const but hands out a non-const reference.
  mutable mpl::Map_t m_map;
};

// std::tm counts years from 1900 and months from 0, so July 2024 is stored as 124 and 6. Fields
// not set here stay 0.
std::tm LocalFields(int year, int month, int day, int hour) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  return t;
}

// 180 degrees are 2^31 semicircles: 80 degrees give 954437177. +180 itself would not fit the
// 32-bit result.
std::int32_t Semicircles(double degrees) { return static_cast<std::int32_t>(std::lround(degrees / 180.0 * 2147483648.0)); }

const glo::Time_t kSummer(2024, 7, 1, 12, 0, 0);
const glo::Time_t kWinter(2024, 1, 15, 12, 0, 0);

// Berlin's own offsets would be 7200 in July and 3600 in January, so 19800 (5.5 h) in both seasons
// shows that the zone plays no part, whether the time is given as UTC or as local fields.
TEST(CelestialOffset, AFixedUserOffsetHoldsSummerAndWinter) {
  vdtest::TimeZoneScope_t berlin("Europe/Berlin");
  SettingsScope_t settings(false, 5.5 * 3600);
  const cel::CelestialUserUtcOffset_t policy;
  EXPECT_EQ(policy.GetUtcOffset(kSummer).GetSeconds(), 19800);
  EXPECT_EQ(policy.GetUtcOffset(kWinter).GetSeconds(), 19800);
  EXPECT_EQ(policy.GetUtcOffsetAtLocal(LocalFields(2024, 7, 1, 14)).GetSeconds(), 19800);
  EXPECT_EQ(policy.GetUtcOffsetAtLocal(LocalFields(2024, 1, 15, 13)).GetSeconds(), 19800);
}

// With the flag on, the station's -18000 holds in both seasons. With it off, the answers are
// Berlin's 7200 and 3600; the stored user offset of 0 matches neither, so it can't be mistaken for
// the zone's.
TEST(TideOffset, StationTimeOrTheUsersSetting) {
  vdtest::TimeZoneScope_t berlin("Europe/Berlin");
  SettingsScope_t settings(true, 0);
  const ZoneStation_t station(-5 * 3600.0);
  const cel::TideUserUtcOffset_t standard(station, true);
  for (const glo::Time_t& t : {kSummer, kWinter}) EXPECT_EQ(standard.GetUtcOffset(t).GetSeconds(), -18000);
  EXPECT_EQ(standard.GetUtcOffsetAtLocal(LocalFields(2024, 7, 1, 14)).GetSeconds(), -18000);
  const cel::TideUserUtcOffset_t user(station, false);
  EXPECT_EQ(user.GetUtcOffset(kSummer).GetSeconds(), 7200);
  EXPECT_EQ(user.GetUtcOffset(kWinter).GetSeconds(), 3600);
  EXPECT_EQ(user.GetUtcOffsetAtLocal(LocalFields(2024, 1, 15, 13)).GetSeconds(), 3600);
}

TEST(Calendar, RangeLimitsAndStationRanges) {
  EXPECT_EQ(cel::GetEarliestCalendarTime(), glo::Time_t(1990, 1, 2, 0, 0, 0));
  EXPECT_EQ(cel::GetLatestCalendarTime(), glo::Time_t(2038, 1, 1, 0, 0, 0));
  EXPECT_EQ(&cel::GetEarliestCalendarTime(), &cel::GetEarliestCalendarTime()) << "one function-static value";
  const ZoneStation_t west(-5 * 3600.0);
  // Midnight on a clock 5 hours behind UTC is 05:00 UTC, so the station's limits move by that
  // much.
  EXPECT_EQ(cel::GetEarliestStationTime(west), glo::Time_t(1990, 1, 2, 5, 0, 0));
  // Seven days before 1 January 2038 is 25 December 2037: a week begun then ends at the calendar's
  // limit on the station's clock.
  EXPECT_EQ(cel::GetLatestStationStartTime(7, west), glo::Time_t(2037, 12, 25, 5, 0, 0));
  EXPECT_FALSE(cel::TimesDiffer(kSummer, glo::Time_t(2024, 7, 1, 12, 0, 0)));
  EXPECT_TRUE(cel::TimesDiffer(kSummer, kWinter));
  // The same pair in reverse order: the answer must not depend on which time is the earlier.
  EXPECT_TRUE(cel::TimesDiffer(kWinter, kSummer));
}

TEST(Calendar, EpochSecondsBothWays) {
  const std::tm day = glo::Time_t(1990, 1, 1, 10, 20, 30).GetFields(glo::TimeSpan_t(0.0));
  // Day 0 of this scale is 31 December 1989, so 1 January 1990 starts at 86400. The day start
  // drops the 10:20:30 that the next check adds back as 37230 seconds.
  EXPECT_EQ(cel::GetEpochDayStart(day), 86400);
  EXPECT_EQ(cel::GetEpochSeconds(day), 86400 + 10 * 3600 + 20 * 60 + 30);
  EXPECT_EQ(cel::MakeTimeFromEpochSeconds(86400, glo::TimeSpan_t(0.0)), glo::Time_t(1990, 1, 1, 0, 0, 0));
  // The seconds read on a clock 5 h west of Greenwich.
  EXPECT_EQ(cel::MakeTimeFromEpochSeconds(86400, glo::TimeSpan_t(-18000.0)), glo::Time_t(1990, 1, 1, 5, 0, 0));
}

TEST(Calendar, LocalDayStartFollowsTheSettings) {
  vdtest::TimeZoneScope_t newYork("America/New_York");
  {
    SettingsScope_t settings(true, 0);
    // 03:00 UTC is still 23:00 on 1 July in New York (UTC-4), and that day began at 04:00 UTC.
    EXPECT_EQ(cel::GetLocalDayStart(glo::Time_t(2024, 7, 2, 3, 0, 0)), glo::Time_t(2024, 7, 1, 4, 0, 0));
  }
  SettingsScope_t settings(false, 3 * 3600.0);
  // At UTC+3 the same instant is 06:00 on 2 July, whose midnight is 21:00 UTC on 1 July. New
  // York's zone no longer counts.
  EXPECT_EQ(cel::GetLocalDayStart(glo::Time_t(2024, 7, 2, 3, 0, 0)), glo::Time_t(2024, 7, 1, 21, 0, 0));
}

// The offset of 0 makes the local day the UTC day, so the moon routine can be asked directly for
// the same day and its answer compared. The days lie around the June solstice, when the sun stays
// up at 80 degrees north.
TEST(RiseAndSet, PolarMidsummerHasNoSunButTheMoonsEvents) {
  SettingsScope_t settings(false, 0);
  const geo::Position_t north(Semicircles(80), 0);
  glo::Optional_t<glo::Time_t> sunrise, sunset, moonrise, moonset;
  int moonDays = 0;
  for (int day = 10; day <= 30; ++day) {
    const glo::Time_t noon(2024, 6, day, 12, 0, 0);
    cel::ComputeRiseAndSet(north, noon, sunrise, sunset, moonrise, moonset);
    EXPECT_FALSE(sunrise.IsSet()) << day;
    EXPECT_FALSE(sunset.IsSet()) << day;
    utl_time_type rise = 0, set = 0;
    const std::int32_t start = cel::GetEpochSeconds(glo::Time_t(2024, 6, day, 0, 0, 0).GetFields(glo::TimeSpan_t(0.0)));
    utl_moon_rise_set({north.GetLatitude(), 0}, static_cast<utl_time_type>(start), &rise, &set);
    EXPECT_EQ(moonrise.IsSet(), rise != utl_moon_no_event) << day;
    EXPECT_EQ(moonset.IsSet(), set != utl_moon_no_event) << day;
    if (moonrise.IsSet()) {
      EXPECT_EQ(moonrise.Get(), cel::MakeTimeFromEpochSeconds(static_cast<std::int32_t>(rise), glo::TimeSpan_t(0.0)));
    }
    moonDays += moonrise.IsSet() || moonset.IsSet();
  }
  // Without this the test would also pass if neither side found a moon event on these days.
  EXPECT_GT(moonDays, 0) << "the moon rises or sets on some of these days";
}

// The moon rises roughly 50 minutes later from day to day, so about once a month a calendar day
// has no moonrise; two months are enough to meet one.
TEST(RiseAndSet, ADayWithoutMoonriseLeavesItEmpty) {
  SettingsScope_t settings(false, 0);
  const geo::Position_t equator(0, 0);
  glo::Optional_t<glo::Time_t> sunrise, sunset, moonrise, moonset;
  bool found = false;
  for (int day = 1; day < 60 && !found; ++day) {
    const glo::Time_t t = glo::Time_t(2024, 1, 1, 12, 0, 0) + glo::TimeSpan_t(day * 86400.0);
    cel::ComputeRiseAndSet(equator, t, sunrise, sunset, moonrise, moonset);
    const bool hadRise = moonrise.IsSet();
    // Uses the same result objects as the call before, so a moonrise left over from the first day
    // would show up as a value here.
    cel::ComputeRiseAndSet(equator, t + glo::TimeSpan_t(86400.0), sunrise, sunset, moonrise, moonset);
    if (hadRise && !moonrise.IsSet()) found = true;
  }
  EXPECT_TRUE(found) << "no day in two months went from a moonrise to none";
}

TEST(RiseAndSet, ASunsetBelowTheSunriseIsTheNextUtcDays) {
  SettingsScope_t settings(false, 0);
  // Far west of Greenwich the sun rises in the UTC afternoon and sets after
  // the UTC midnight.
  const geo::Position_t west(0, Semicircles(-150));
  const glo::Time_t day(2024, 3, 20, 0, 0, 0);
  std::int32_t rise = 0, set = 0;
  utl_sun_rise_set({0, west.GetLongitude()},
                   static_cast<utl_time_type>(cel::GetEpochSeconds(day.GetFields(glo::TimeSpan_t(0.0)))), &rise, &set);
  // Makes sure the case is the intended one. At 150 degrees west noon falls near 22:00 UTC, so
  // near the equinox the sun rises at about 16:00 and sets at about 04:00, and the routine's
  // seconds of the day put the set below the rise.
  ASSERT_LT(set, rise);
  glo::Optional_t<glo::Time_t> sunrise, sunset, moonrise, moonset;
  cel::ComputeRiseAndSet(west, day, sunrise, sunset, moonrise, moonset);
  ASSERT_TRUE(sunrise.IsSet() && sunset.IsSet());
  EXPECT_EQ(sunrise.Get().GetSeconds() - day.GetSeconds(), rise);
  // One day is added to the sunset only; the sunrise above stays on the day asked for.
  EXPECT_EQ(sunset.Get().GetSeconds() - day.GetSeconds(), set + 86400);
}

// Near the polar circles some days have a sunrise without a sunset or the reverse. The loops look
// for such days over a year at several latitudes and longitudes and check which UTC day the single
// event is placed on.
TEST(RiseAndSet, ALoneSunriseOrSunsetLiesWithinHalfADayOfTheLocalNoon) {
  SettingsScope_t settings(false, 0);
  int lone = 0;
  for (double lat : {66.5, 68.0, 69.5, -67.0, -69.0}) {
    for (double lon : {-150.0, -20.0, 25.0, 160.0}) {
      const geo::Position_t where(Semicircles(lat), Semicircles(lon));
      for (int day = 0; day < 365; ++day) {
        const glo::Time_t start = glo::Time_t(2027, 1, 1, 0, 0, 0) + glo::TimeSpan_t(day * 86400.0);
        std::int32_t rise = 0, set = 0;
        utl_sun_rise_set({where.GetLatitude(), where.GetLongitude()},
                         static_cast<utl_time_type>(cel::GetEpochSeconds(start.GetFields(glo::TimeSpan_t(0.0)))),
                         &rise, &set);
        // Equal answers mean both events or neither; only days with exactly one go on.
        if ((rise == utl_sun_no_event) == (set == utl_sun_no_event)) continue;
        ++lone;
        glo::Optional_t<glo::Time_t> sunrise, sunset, moonrise, moonset;
        cel::ComputeRiseAndSet(where, start, sunrise, sunset, moonrise, moonset);
        const std::string at = std::to_string(lat) + " " + std::to_string(lon) + " day " + std::to_string(day);
        EXPECT_EQ(sunrise.IsSet(), rise != utl_sun_no_event) << at;
        EXPECT_EQ(sunset.IsSet(), set != utl_sun_no_event) << at;
        const glo::Optional_t<glo::Time_t>& shown = sunrise.IsSet() ? sunrise : sunset;
        // A missing event has already failed the checks above; this only avoids reading an empty
        // value.
        if (!shown.IsSet()) continue;
        // The same time of day, and the day of the local noon's half-day
        // (the equation of time moves that noon by a quarter of an hour).
        const double noon = start.GetSeconds() + 43200.0 - lon * 240.0;
        const double t = shown.Get().GetSeconds();
        // A degree of longitude is 240 seconds, so at -150 the local noon is 79200 seconds (22:00
        // UTC) after the day's start, and at 160 it is 4800 (01:20). The event may therefore lie
        // on a neighbouring UTC day. The 1200 seconds leave room for the equation of time.
        EXPECT_LE(std::fabs(t - noon), 43200.0 + 1200.0) << at;
        // fmod keeps the sign of its dividend, so four days are added first: an event 3600 seconds
        // before the day's start gives 342000, and that leaves 82800, the routine's second of the
        // day.
        EXPECT_EQ(std::fmod(t - start.GetSeconds() + 86400.0 * 4, 86400.0), rise != utl_sun_no_event ? rise : set) << at;
      }
    }
  }
  // Guards against a search that finds too few such days to prove anything.
  EXPECT_GE(lone, 10);
}

TEST(FormatDateTime, ZoneSuffixes) {
  vdtest::TimeZoneScope_t newYork("America/New_York");
  SettingsScope_t settings(true, 0);
  const glo::Time_t t(2024, 5, 17, 15, 34, 56);
  const struct {
    double offset;
    const wchar_t* suffix;
  } cases[] = {{0, L" (UTC)"}, {-5 * 3600.0, L" (UTC-5)"}, {5.5 * 3600, L" (UTC+5.5)"}};
  for (const auto& c : cases) {
    const std::wstring text = cel::FormatDateTime(true, t, glo::TimeSpan_t(c.offset), true);
    const std::wstring suffix = c.suffix;
    // Must hold before the subtraction below, which is unsigned and would wrap round for a shorter
    // text.
    ASSERT_GE(text.size(), suffix.size());
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << c.offset;
    // The offsets are whole or half hours, so they move the hour and minute but leave the seconds
    // at 56.
    EXPECT_NE(text.find(L":56"), std::wstring::npos) << "seconds included: " << glo::ToNarrowString(text, glo::kCodePageUtf8);
  }
  // The user's local time holds no offset: the text ends with the time and
  // one blank.
  const std::wstring local = cel::FormatDateTime(false, t, glo::TimeSpan_t(3600.0), true);
  // Two characters are needed for the look at the one before last.
  ASSERT_GE(local.size(), 2u);
  EXPECT_EQ(local.back(), L' ');
  EXPECT_NE(local[local.size() - 2], L' ');
  // With the last flag off just the closing blank goes. The offsets of the two calls differ, yet
  // the rest of the text is the same, so the offset is ignored for local time.
  EXPECT_EQ(cel::FormatDateTime(false, t, glo::TimeSpan_t(), false), local.substr(0, local.size() - 1));
}

}  // namespace
