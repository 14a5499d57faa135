#include "cel/CEL_Calendar.h"

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"
#include "uut/UUT_Time.h"
#include "win/WIN_RegSettings.h"

namespace cel {

namespace {

std::tm UtcFields(const glo::Time_t& time) { return time.GetFields(glo::TimeSpan_t(0)); }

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

glo::Time_t GetLocalDayStart(const glo::Time_t& time) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  const glo::TimeSpan_t offset =
      settings.UseLocalTime().Get() ? glo::GetUtcOffsetAt(time) : settings.UserUtcOffset().Get();
  const std::tm local = time.GetFields(offset);
  return glo::Time_t(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0, offset);
}

void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, glo::Optional_t<glo::Time_t>& sunrise,
                       glo::Optional_t<glo::Time_t>& sunset, glo::Optional_t<glo::Time_t>& moonrise,
                       glo::Optional_t<glo::Time_t>& moonset) {
  sunrise = sunset = moonrise = moonset = glo::Optional_t<glo::Time_t>();
  const glo::Time_t start = GetLocalDayStart(time);
  const std::tm utc = UtcFields(start);
  const std::int32_t dayBase = GetEpochDayStart(utc);
  const std::int32_t startEpoch = GetEpochSeconds(utc);
  const utl_position_type place{position.GetLatitude(), position.GetLongitude()};
  const glo::TimeSpan_t utcOffset(0);

  std::int32_t rise = 0, set = 0;
  utl_sun_rise_set(place, static_cast<utl_time_type>(startEpoch), &rise, &set);
  if (rise != utl_sun_no_event) sunrise = MakeTimeFromEpochSeconds(dayBase + rise, utcOffset);
  if (set != utl_sun_no_event) {
    if (set < rise) set += 86400;
    sunset = MakeTimeFromEpochSeconds(dayBase + set, utcOffset);
  }

  utl_time_type moonRise = 0, moonSet = 0;
  utl_moon_rise_set(place, static_cast<utl_time_type>(startEpoch), &moonRise, &moonSet);
  if (moonRise != utl_moon_no_event) {
    moonrise = MakeTimeFromEpochSeconds(static_cast<std::int32_t>(moonRise), utcOffset);
  }
  if (moonSet != utl_moon_no_event) {
    moonset = MakeTimeFromEpochSeconds(static_cast<std::int32_t>(moonSet), utcOffset);
  }
}

}  // namespace cel
