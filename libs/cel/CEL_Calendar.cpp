#include "cel/CEL_Calendar.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_StationTime.h"
#include "mpl/MPL_TideStations.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"
#include "uut/UUT_Time.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_UserTimeFormat.h"

namespace cel {

bool TimesDiffer(const glo::Time_t& a, const glo::Time_t& b) { return a < b || b < a; }

std::int32_t GetEpochDayStart(const std::tm& fields) {
  const utl_date_type date{static_cast<std::uint8_t>(fields.tm_mon + 1), static_cast<std::uint8_t>(fields.tm_mday),
                           static_cast<std::uint16_t>(fields.tm_year + 1900)};
  utl_time_type seconds = 0;
  if (!utl_cnv_date(&seconds, &date, utl_cnv_kind_date, 0)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return static_cast<std::int32_t>(seconds);
}

std::int32_t GetEpochSeconds(const std::tm& fields) {
  return GetEpochDayStart(fields) + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

glo::Time_t MakeTimeFromEpochSeconds(std::int32_t seconds, const glo::TimeSpan_t& offset) {
  return mpl::FromStationEpochSeconds(seconds, offset.GetSeconds());
}

const glo::Time_t& GetEarliestCalendarTime() {
  static const glo::Time_t earliest(1990, 1, 2, 0, 0, 0);
  return earliest;
}

const glo::Time_t& GetLatestCalendarTime() {
  static const glo::Time_t latest(2038, 1, 1, 0, 0, 0);
  return latest;
}

glo::Time_t GetEarliestStationTime(const mpl::TideCurrentStationIntf_t& station) {
  glo::Time_t t = GetEarliestCalendarTime();
  t -= station.GetStandardTimeOffset();
  return t;
}

glo::Time_t GetLatestStationStartTime(int days, const mpl::TideCurrentStationIntf_t& station) {
  glo::Time_t t = GetLatestCalendarTime();
  t -= station.GetStandardTimeOffset();
  t -= days * 86400.0;
  return t;
}

namespace {

bool SameDate(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

// The first instant the computer's clock shows the date of the fields: its
// 00:00 at the offset in force then, which on the day the clock changes is
// not the offset of the day's later hours; where the clock skips 00:00, the
// instant it jumps into the date. The offset is first tried at the one
// given, then at each the clock has at the instant found (a change near
// midnight gives two).
glo::Time_t ComputerDateStart(const std::tm& date, glo::TimeSpan_t offset) {
  glo::Optional_t<glo::Time_t> first;
  for (int tries = 0; tries < 3; ++tries) {
    const glo::Time_t midnight(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, 0, 0, 0, offset);
    const glo::TimeSpan_t there = glo::GetUtcOffsetAt(midnight);
    if (SameDate(midnight.GetFields(there), date) && (!first.IsSet() || midnight < first.Get())) first = midnight;
    if (there.GetSeconds() == offset.GetSeconds()) break;
    offset = there;
  }
  return first.IsSet() ? first.Get()
                       : glo::Time_t(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, 0, 0, 0, offset);
}

}  // namespace

glo::Time_t GetLocalDayStart(const glo::Time_t& time) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  if (!settings.UseLocalTime().Get()) {
    const glo::TimeSpan_t offset = settings.UserUtcOffset().Get();
    const std::tm f = time.GetFields(offset);
    return glo::Time_t(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, 0, 0, 0, offset);
  }
  const glo::TimeSpan_t offset = glo::GetUtcOffsetAt(time);
  return ComputerDateStart(time.GetFields(offset), offset);
}

void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, glo::Optional_t<glo::Time_t>& sunrise,
                       glo::Optional_t<glo::Time_t>& sunset, glo::Optional_t<glo::Time_t>& moonrise,
                       glo::Optional_t<glo::Time_t>& moonset) {
  sunrise = glo::Optional_t<glo::Time_t>();
  sunset = glo::Optional_t<glo::Time_t>();
  moonrise = glo::Optional_t<glo::Time_t>();
  moonset = glo::Optional_t<glo::Time_t>();
  const glo::Time_t start = GetLocalDayStart(time);
  const auto startEpoch = static_cast<utl_time_type>(GetEpochSeconds(start.GetFields(glo::TimeSpan_t(0.0))));
  const utl_position_type at{position.GetLatitude(), position.GetLongitude()};
  const glo::TimeSpan_t utcClock(0.0);

  // The sun's day is the daylight about the place's local noon: the first
  // noon from the start of the user's day. East of Greenwich that day
  // starts on the UTC date before, whose sun is the day before's.
  const std::int64_t noonOfDay = 43200 - std::lround(position.GetLongitudeDegrees() * 240.0);
  const std::int64_t sunDay = (std::int64_t{startEpoch} - noonOfDay + utl_day_seconds - 1) / utl_day_seconds;
  const std::int64_t noon = sunDay * utl_day_seconds + noonOfDay;
  std::int32_t rise = utl_sun_no_event, set = utl_sun_no_event;
  utl_sun_rise_set(at, static_cast<utl_time_type>(sunDay * utl_day_seconds), &rise, &set);
  // Each at its instant: the library's time of the UTC day lies within half
  // a day of the apparent noon, a quarter of an hour from the mean one; a
  // rise comes before that noon and a set after it, even on the days the
  // sun only just rises or sets.
  const auto instant = [&](std::int32_t ofDay, std::int64_t from) {
    std::int64_t t = sunDay * utl_day_seconds + ofDay;
    while (t < from) t += utl_day_seconds;
    while (t >= from + utl_day_seconds) t -= utl_day_seconds;
    return static_cast<std::int32_t>(t);
  };
  if (rise != utl_sun_no_event) sunrise = MakeTimeFromEpochSeconds(instant(rise, noon - 45000), utcClock);
  if (set != utl_sun_no_event) sunset = MakeTimeFromEpochSeconds(instant(set, noon - 41400), utcClock);

  utl_time_type moonRise = utl_moon_no_event, moonSet = utl_moon_no_event;
  utl_moon_rise_set(at, startEpoch, &moonRise, &moonSet);
  // The library's window is 24 hours; the day the clock changes has 23 or
  // 25. The window that ends with the day gives the events of its last
  // hour; one after the day's end is the next day's.
  const glo::Time_t next = GetLocalDayStart(start + glo::TimeSpan_t(36 * 3600.0));
  const std::int64_t length = std::int64_t{next.GetSeconds()} - start.GetSeconds();
  if (length != utl_day_seconds) {
    const std::int64_t end = std::int64_t{startEpoch} + length;
    utl_time_type lateRise = utl_moon_no_event, lateSet = utl_moon_no_event;
    utl_moon_rise_set(at, static_cast<utl_time_type>(end - utl_day_seconds), &lateRise, &lateSet);
    for (auto [event, late] : {std::pair{&moonRise, lateRise}, std::pair{&moonSet, lateSet}}) {
      if (*event != utl_moon_no_event && *event < end) continue;
      *event = late != utl_moon_no_event && late >= startEpoch && late < end ? late : utl_moon_no_event;
    }
  }
  if (moonRise != utl_moon_no_event)
    moonrise = MakeTimeFromEpochSeconds(static_cast<std::int32_t>(moonRise), utcClock);
  if (moonSet != utl_moon_no_event) moonset = MakeTimeFromEpochSeconds(static_cast<std::int32_t>(moonSet), utcClock);
}

std::wstring FormatDateTime(bool useGivenOffset, const glo::Time_t& time, const glo::TimeSpan_t& offset,
                            bool appendZone) {
  const unsigned locale = win::GetDateTimeLocale();
  const std::unique_ptr<win::DateTimeFormat_t> format =
      useGivenOffset ? std::make_unique<win::DateTimeFormat_t>(time, offset, locale)
                     : win::MakeUserDateTimeFormat(time, locale);
  std::wstring text = format->GetDate() + L" " +
                      win::FormatTime(format->GetLocale(), format->GetSystemTime(), win::kTimeStyleUser);
  if (appendZone) text += L" " + glo::ToWideString(win::GetZoneSuffix(*format), glo::kCodePageUtf8);
  return text;
}

}  // namespace cel
