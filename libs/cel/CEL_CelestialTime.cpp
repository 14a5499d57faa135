/*
 * Adapts the calendar functions for callers that hold an instant: it clamps the instant to the
 * calendar's limits, gathers the four rise and set results into one struct, and formats the time
 * of day either in the computer's zone or at the user's own UTC offset. No function here keeps
 * state; the formatting reads the user's settings at each call.
 */
#include "cel/CEL_CelestialTime.h"

#include <charconv>
#include <cmath>

#include "cel/CEL_Calendar.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegSettings.h"

namespace cel {

namespace {

std::wstring SignedHoursText(double hours) {
  if (hours == 0) return {};
  char text[32];
  // Three digits below ten hours and four from there leave room for two decimals either way: 5.75
  // gives "5.75" and -12.75 gives "-12.75", the minus coming from to_chars.
  const auto result =
      std::to_chars(text, text + sizeof text, hours, std::chars_format::general, std::fabs(hours) < 10 ? 3 : 4);
  return (hours > 0 ? L"+" : L"") + std::wstring(text, result.ptr);
}

}  // namespace

glo::Time_t ClampToCalendarRange(const glo::Time_t& time) {
  if (time < GetEarliestCalendarTime()) return GetEarliestCalendarTime();
  if (time > GetLatestCalendarTime()) return GetLatestCalendarTime();
  return time;
}

void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, RiseAndSet_t& result) {
  ComputeRiseAndSet(position, time, result.sunrise, result.sunset, result.moonrise, result.moonset);
}

std::wstring FormatUserTimeOfDay(const glo::Time_t& time) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  glo::Optional_t<glo::TimeSpan_t> offset;
  // An offset left unset selects the computer's zone and also suppresses the suffix below.
  if (!settings.UseLocalTime().Get()) offset = settings.UserUtcOffset().Get();
  const win::DateTimeFormat_t format(time, offset, win::GetDateTimeLocale());
  std::wstring text = win::FormatTime(format.GetLocale(), format.GetSystemTime(), win::kTimeStyleNoSeconds) + L" ";
  if (offset.IsSet()) text += L"(UTC" + SignedHoursText(offset.Get().GetSeconds() / 3600.0) + L")";
  return text;
}

}  // namespace cel
