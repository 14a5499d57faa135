#include "glo/GLO_TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "win/WIN_ResourceString.h"

namespace glo {
namespace {

constexpr unsigned kIdsDay = 4000;
constexpr unsigned kIdsDays = 4001;
constexpr unsigned kIdsHoursMinutes = 4002;
constexpr unsigned kIdsMinutes = 4003;
constexpr unsigned kIdsSeconds = 4004;
constexpr unsigned kIdsHoursMinutesShort = 4005;
constexpr unsigned kIdsMinutesShort = 4006;
constexpr unsigned kIdsSecondsShort = 4007;

long long SpanRoundHalfAway(double value) { return std::llround(value); }

std::wstring TwoDigits(long long value) {
  wchar_t text[24];
  std::swprintf(text, 24, L"%02lld", value);
  return text;
}

// The text of Format; dayWord gives the word after the day count.
std::wstring FormatSpan(const TimeSpan_t& span, TimeSpan_t::DaysMode_t daysMode,
                        TimeSpan_t::SecondsMode_t secondsMode, bool omitZeroHours,
                        const std::function<std::wstring(bool single)>& dayWord) {
  std::wstring out;
  if (span.GetSeconds() < 0) {
    out = L"-";
    out += FormatSpan(-span, daysMode, secondsMode, omitZeroHours, dayWord);
    return out;
  }
  const SplitTimeSpan_t split = span.Split();
  long long days = split.days;
  long long hours = split.hours;
  if (daysMode == TimeSpan_t::kDaysAsWords) {
    if (days > 0) out += std::to_wstring(days) + L" " + dayWord(days == 1) + L" ";
  } else {
    if (daysMode == TimeSpan_t::kDaysInHours) hours += days * 24;
    days = 0;
  }
  const bool withHours = !(omitZeroHours && days + hours == 0);
  if (withHours) out += std::to_wstring(hours) + L":";
  auto minutesText = [&](long long minutes) { return withHours ? TwoDigits(minutes) : std::to_wstring(minutes); };
  if (secondsMode == TimeSpan_t::kRoundToMinutes) {
    out += minutesText(static_cast<long long>(split.minutes + split.seconds / 60 + 0.5));
    return out;
  }
  out += minutesText(split.minutes) + L":";
  if (secondsMode == TimeSpan_t::kWholeSeconds) {
    out += TwoDigits(SpanRoundHalfAway(split.seconds));
  } else {
    const double whole = std::floor(split.seconds);
    // Hundredths that round up to a whole second are written as 99, so the
    // field keeps its two digits.
    const long long hundredths = std::min(99LL, SpanRoundHalfAway((split.seconds - whole) * 100));
    out += TwoDigits(static_cast<long long>(whole));
    if (hundredths != 0) out += L"." + TwoDigits(hundredths);
  }
  return out;
}

}  // namespace

TimeSpan_t::TimeSpan_t(const Time_t& t1, const Time_t& t0)
    : m_seconds(static_cast<double>(t1.GetSeconds()) - static_cast<double>(t0.GetSeconds())) {}

SplitTimeSpan_t TimeSpan_t::Split() const {
  if (!(std::fabs(m_seconds) < 2147483648.0 * 86400)) throw OutOfRange_t(__FILE__, __LINE__);
  SplitTimeSpan_t split;
  const double days = std::trunc(m_seconds / 86400);
  double rest = m_seconds - days * 86400;
  const double hours = std::trunc(rest / 3600);
  rest -= hours * 3600;
  const double minutes = std::trunc(rest / 60);
  split.days = static_cast<std::int32_t>(days);
  split.hours = static_cast<std::int16_t>(hours);
  split.minutes = static_cast<std::int16_t>(minutes);
  split.seconds = rest - minutes * 60;
  return split;
}

std::wstring TimeSpan_t::Format(DaysMode_t daysMode, SecondsMode_t secondsMode, bool omitZeroHours) const {
  return FormatSpan(*this, daysMode, secondsMode, omitZeroHours, [](bool single) {
    return win::ResourceString_t(single ? kIdsDay : kIdsDays, __FILE__, __LINE__).Get();
  });
}

std::string TimeSpan_t::FormatNarrow(DaysMode_t daysMode, SecondsMode_t secondsMode, bool omitZeroHours) const {
  return ToNarrowString(FormatSpan(*this, daysMode, secondsMode, omitZeroHours,
                                   [](bool single) { return std::wstring(single ? L"day" : L"days"); }),
                        kCodePageUsAscii);
}

std::wstring TimeSpan_t::FormatDuration(bool longForm) const {
  if (!(m_seconds < 9.0e15)) throw OutOfRange_t(__FILE__, __LINE__);
  const long long total = m_seconds > 0 ? static_cast<long long>(m_seconds) : 0;
  long long hours = total / 3600;
  long long minutes = total % 3600 / 60;
  const long long seconds = total % 60;
  if (minutes != 0 && ++minutes == 60) {
    ++hours;
    minutes = 0;
  }
  if (hours != 0)
    return win::ResourceString_t(longForm ? kIdsHoursMinutes : kIdsHoursMinutesShort, __FILE__, __LINE__)
        .FormatArgs({std::to_wstring(hours), std::to_wstring(minutes)}, __FILE__, __LINE__);
  if (minutes != 0)
    return win::ResourceString_t(longForm ? kIdsMinutes : kIdsMinutesShort, __FILE__, __LINE__)
        .Format(std::to_wstring(minutes), __FILE__, __LINE__);
  return win::ResourceString_t(longForm ? kIdsSeconds : kIdsSecondsShort, __FILE__, __LINE__)
      .Format(std::to_wstring(seconds), __FILE__, __LINE__);
}

}  // namespace glo
