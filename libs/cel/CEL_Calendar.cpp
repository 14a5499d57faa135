#include "cel/CEL_Calendar.h"

#include <charconv>
#include <cmath>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"
#include "uut/UUT_Time.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegSettings.h"

namespace cel {

namespace {

std::tm UtcFields(const glo::Time_t& time) { return time.GetFields(glo::TimeSpan_t(0)); }

std::wstring SignedHoursText(double hours) {
  if (hours == 0) return {};
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, hours, std::chars_format::general, std::fabs(hours) < 10 ? 3 : 4);
  return (hours > 0 ? L"+" : L"") + std::wstring(text, result.ptr);
}

}  // namespace

bool TimesDiffer(const glo::Time_t& a, const glo::Time_t& b) { return a.GetSeconds() != b.GetSeconds(); }

std::int32_t GetEpochDayStart(const std::tm& fields) {
  const int year = fields.tm_year + 1900;
  if (year < 1989 || year > 2126 || fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday < 1 ||
      fields.tm_mday > 31) {
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  const utl_date_type date{static_cast<std::uint8_t>(fields.tm_mon + 1), static_cast<std::uint8_t>(fields.tm_mday),
                           static_cast<std::uint16_t>(year)};
  utl_time_type seconds = 0;
  // The picker's range ends in 2038, long before the signed count runs out.
  if (!utl_cnv_table[utl_cnv_kind_date](&seconds, &date, utl_cnv_kind_date, 0) || seconds > 0x7FFFFFFFu) {
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  return static_cast<std::int32_t>(seconds);
}

std::int32_t GetEpochSeconds(const std::tm& fields) {
  return GetEpochDayStart(fields) + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

glo::Time_t MakeTimeFromEpochSeconds(std::int32_t seconds, const glo::TimeSpan_t& offset) {
  glo::Assert(seconds >= 0, __FILE__, __LINE__);
  const auto s = static_cast<utl_time_type>(seconds);
  utl_date_type date{};
  utl_clock_type clock{};
  glo::Assert(utl_cnv_table[utl_cnv_kind_date](&date, &s, utl_cnv_kind_date, 1), __FILE__, __LINE__);
  glo::Assert(utl_cnv_table[utl_cnv_kind_clock](&clock, &s, utl_cnv_kind_clock, 1), __FILE__, __LINE__);
  return glo::Time_t(date.year, date.month, date.day, clock.hours, clock.minutes, clock.seconds, offset);
}

const glo::Time_t& GetEarliestCalendarTime() {
  static const glo::Time_t earliest(1990, 1, 2, 0, 0, 0);
  return earliest;
}

const glo::Time_t& GetLatestCalendarTime() {
  static const glo::Time_t latest(2038, 1, 1, 0, 0, 0);
  return latest;
}

glo::Time_t ClampToCalendarRange(const glo::Time_t& time) {
  if (time < GetEarliestCalendarTime()) return GetEarliestCalendarTime();
  if (time > GetLatestCalendarTime()) return GetLatestCalendarTime();
  return time;
}

glo::TimeSpan_t GetUserUtcOffset(const glo::Time_t& time) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  if (!settings.UseLocalTime().Get()) return settings.UserUtcOffset().Get();
  return glo::GetUtcOffsetAt(time);
}

glo::Time_t GetLocalDayStart(const glo::Time_t& time) {
  const glo::TimeSpan_t offset = GetUserUtcOffset(time);
  const std::tm local = time.GetFields(offset);
  return glo::Time_t(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0, offset);
}

void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, RiseAndSet_t& result) {
  result = RiseAndSet_t();
  const glo::Time_t start = GetLocalDayStart(time);
  const std::tm utc = UtcFields(start);
  const std::int32_t dayBase = GetEpochDayStart(utc);
  const std::int32_t startEpoch = GetEpochSeconds(utc);
  const utl_position_type place{position.GetLatitude(), position.GetLongitude()};
  const glo::TimeSpan_t utcOffset(0);

  std::int32_t rise = 0, set = 0;
  utl_sun_rise_set(place, static_cast<utl_time_type>(startEpoch), &rise, &set);
  if (rise != utl_sun_no_event) result.sunrise = MakeTimeFromEpochSeconds(dayBase + rise, utcOffset);
  if (set != utl_sun_no_event) {
    if (set < rise) set += 86400;
    result.sunset = MakeTimeFromEpochSeconds(dayBase + set, utcOffset);
  }

  utl_time_type moonrise = 0, moonset = 0;
  utl_moon_rise_set(place, static_cast<utl_time_type>(startEpoch), &moonrise, &moonset);
  if (moonrise != utl_moon_no_event) {
    result.moonrise = MakeTimeFromEpochSeconds(static_cast<std::int32_t>(moonrise), utcOffset);
  }
  if (moonset != utl_moon_no_event) {
    result.moonset = MakeTimeFromEpochSeconds(static_cast<std::int32_t>(moonset), utcOffset);
  }
}

std::wstring FormatUserTimeOfDay(const glo::Time_t& time) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  glo::Optional_t<glo::TimeSpan_t> offset;
  if (!settings.UseLocalTime().Get()) offset = settings.UserUtcOffset().Get();
  const win::DateTimeFormat_t format(time, offset, win::GetDateTimeLocale());
  std::wstring text = win::FormatTime(format.GetLocale(), format.GetSystemTime(), win::kTimeStyleNoSeconds) + L" ";
  if (offset.IsSet()) text += L"(UTC" + SignedHoursText(offset.Get().GetSeconds() / 3600.0) + L")";
  return text;
}

}  // namespace cel
