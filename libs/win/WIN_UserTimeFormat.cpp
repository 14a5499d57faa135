/*
 * Builds a date format from the user's time settings and spells the offset that a format carries
 * as a zone suffix.
 */
#include "win/WIN_UserTimeFormat.h"

#include <charconv>
#include <cmath>

#include "glo/GLO_Optional.h"
#include "glo/GLO_TimeSpan.h"
#include "win/WIN_RegSettings.h"

namespace win {

std::unique_ptr<DateTimeFormat_t> MakeUserDateTimeFormat(const glo::Time_t& time, unsigned locale) {
  TimeSettings_t& settings = GetTimeSettings();
  if (settings.UseLocalTime().Get())
    return std::make_unique<DateTimeFormat_t>(time, glo::Optional_t<glo::TimeSpan_t>(), locale);
  return std::make_unique<DateTimeFormat_t>(time, settings.UserUtcOffset().Get(), locale);
}

std::string UtcOffsetText(double hours) {
  if (hours == 0) return {};
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, hours, std::chars_format::general, std::abs(hours) < 10 ? 3 : 4);
  // to_chars writes the minus sign itself, so only the plus is added.
  return (hours > 0 ? "+" : "") + std::string(text, result.ptr);
}

std::string GetZoneSuffix(const DateTimeFormat_t& format) {
  if (!format.GetUtcOffset().IsSet()) return {};
  // An offset of 19800 seconds gives 5.5 hours and "(UTC+5.5)"; an offset that is set but zero
  // gives "(UTC)".
  return "(UTC" + UtcOffsetText(format.GetUtcOffset().Get().GetSeconds() / 3600.0) + ")";
}

}  // namespace win
