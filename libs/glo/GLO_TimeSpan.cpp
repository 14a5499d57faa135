/*
 * Splits a length of time in seconds into days, hours, minutes and seconds, and writes it as text
 * in two styles. Format and FormatNarrow share one template, which takes its fields from Split and
 * differs between them only in character type and in where the day word comes from. FormatDuration
 * works from the raw seconds instead and fills in a resource string for the largest unit present.
 * Values too large to split or convert raise OutOfRange_t before any text is returned.
 */
#include "glo/GLO_TimeSpan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

// As "%lld", or "%02lld" with two digits at least.
template <class Char_t>
void AppendInteger(std::basic_string<Char_t>& out, long long value, bool twoDigits = false) {
  // A 64-bit integer needs at most 20 characters with its sign, so the conversion can't run out of
  // room. to_chars writes no terminating NUL, hence the append by pointer range.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  if (twoDigits && result.ptr - text < 2) out += Char_t('0');
  out.append(text, result.ptr);
}

// The text of Format; dayWord gives the word after the day count. Exports
// write a span for every track point, in narrow text made directly.
template <class Char_t>
std::basic_string<Char_t> FormatSpan(const TimeSpan_t& span, TimeSpan_t::DaysMode_t daysMode,
                                     TimeSpan_t::SecondsMode_t secondsMode, bool omitZeroHours,
                                     std::basic_string<Char_t> (*dayWord)(bool single)) {
  std::basic_string<Char_t> out;
  // Split gives a negative span negative parts, so the minus is written once here and the positive
  // span is formatted. NaN passes this test and is stopped by Split.
  if (span.GetSeconds() < 0) {
    out = Char_t('-');
    out += FormatSpan(-span, daysMode, secondsMode, omitZeroHours, dayWord);
    return out;
  }
  const SplitTimeSpan_t split = span.Split();
  long long days = split.days;
  long long hours = split.hours;
  // For 93784 seconds, kDaysAsWords gives "1 day 2:03:04" in narrow text and kDaysInHours
  // "26:03:04"; the remaining mode drops the day and gives "2:03:04".
  if (daysMode == TimeSpan_t::kDaysAsWords) {
    if (days > 0) {
      AppendInteger(out, days);
      out += Char_t(' ');
      out += dayWord(days == 1);
      out += Char_t(' ');
    }
  } else {
    if (daysMode == TimeSpan_t::kDaysInHours) hours += days * 24;
    days = 0;
  }
  // Days written as words keep the zero hours after them, as in "1 day 0:05:00". Without hours the
  // minutes lead and lose their padding: 65 seconds become "1:05".
  const bool withHours = !(omitZeroHours && days + hours == 0);
  if (withHours) {
    AppendInteger(out, hours);
    out += Char_t(':');
  }
  if (secondsMode == TimeSpan_t::kRoundToMinutes) {
    AppendInteger(out, static_cast<long long>(split.minutes + split.seconds / 60 + 0.5), withHours);
    return out;
  }
  AppendInteger(out, split.minutes, withHours);
  out += Char_t(':');
  if (secondsMode == TimeSpan_t::kWholeSeconds) {
    AppendInteger(out, SpanRoundHalfAway(split.seconds), true);
  } else {
    // 5.25 gives "05.25" and 5.999 gives "05.99", while 5.004 has no hundredths left and gives
    // just "05".
    const double whole = std::floor(split.seconds);
    // Hundredths that round up to a whole second are written as 99, so the
    // field keeps its two digits.
    const long long hundredths = std::min(99LL, SpanRoundHalfAway((split.seconds - whole) * 100));
    AppendInteger(out, static_cast<long long>(whole), true);
    if (hundredths != 0) {
      out += Char_t('.');
      AppendInteger(out, hundredths, true);
    }
  }
  return out;
}

}  // namespace

TimeSpan_t::TimeSpan_t(const Time_t& t1, const Time_t& t0)
    : m_seconds(static_cast<double>(t1.GetSeconds()) - static_cast<double>(t0.GetSeconds())) {}

SplitTimeSpan_t TimeSpan_t::Split() const {
  // The limit keeps the day count within 32 bits. Written as a negated "less than", the test also
  // catches NaN.
  if (!(std::fabs(m_seconds) < 2147483648.0 * 86400)) throw OutOfRange_t(__FILE__, __LINE__);
  SplitTimeSpan_t split;
  // Truncation toward zero gives the parts the sign of the span: -90 seconds split into -1 minute
  // and -30 seconds.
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
  // The lambda must capture nothing, because it is passed as a plain function pointer.
  return FormatSpan<wchar_t>(*this, daysMode, secondsMode, omitZeroHours, [](bool single) {
    return win::ResourceString_t(single ? kIdsDay : kIdsDays, __FILE__, __LINE__).Get();
  });
}

std::string TimeSpan_t::FormatNarrow(DaysMode_t daysMode, SecondsMode_t secondsMode, bool omitZeroHours) const {
  // ASCII throughout.
  return FormatSpan<char>(*this, daysMode, secondsMode, omitZeroHours,
                          [](bool single) { return std::string(single ? "day" : "days"); });
}

std::wstring TimeSpan_t::FormatDuration(bool longForm) const {
  // Keeps the cast below in range and rejects NaN. Negative spans pass and count as 0 seconds.
  if (!(m_seconds < 9.0e15)) throw OutOfRange_t(__FILE__, __LINE__);
  const long long total = m_seconds > 0 ? static_cast<long long>(m_seconds) : 0;
  long long hours = total / 3600;
  long long minutes = total % 3600 / 60;
  const long long seconds = total % 60;
  // The carry keeps 60 out of the minutes field: 3590 seconds are 59 full minutes, which become 1
  // hour 0 minutes.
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
