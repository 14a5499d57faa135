#pragma once
// A duration in seconds (may be negative and fractional), and its texts for
// lists and progress dialogs.

#include <cstdint>
#include <string>

namespace glo {

class Time_t;

// A duration split into whole days, hours and minutes and the remaining
// seconds, each truncated toward zero.
struct SplitTimeSpan_t {
  std::int32_t days = 0;
  std::int16_t hours = 0;
  std::int16_t minutes = 0;
  double seconds = 0;
};

class TimeSpan_t {
 public:
  // How Format writes whole days.
  enum DaysMode_t { kDaysAsWords = 0, kDaysInHours = 1, kDaysDropped = 2 };
  // How Format writes the seconds.
  enum SecondsMode_t { kWholeSeconds = 0, kRoundToMinutes = 1, kHundredths = 2 };

  constexpr TimeSpan_t() = default;
  constexpr explicit TimeSpan_t(double seconds) : m_seconds(seconds) {}
  // t1 - t0.
  TimeSpan_t(const Time_t& t1, const Time_t& t0);

  double GetSeconds() const { return m_seconds; }

  // A duration beyond 2^31 days (or not a number) raises glo::OutOfRange_t.
  SplitTimeSpan_t Split() const;

  // "1 day 2:03:04" (days mode 0), "26:03:04" (mode 1), "2:03:04" (mode 2);
  // the hours field is left out when omitZeroHours is set and there are no
  // days or hours. Rounded seconds and minutes are not carried into the next
  // field. A negative duration is written as "-" and its amount.
  std::wstring Format(DaysMode_t daysMode, SecondsMode_t secondsMode, bool omitZeroHours) const;
  // The same with the day words in English.
  std::string FormatNarrow(DaysMode_t daysMode, SecondsMode_t secondsMode, bool omitZeroHours) const;
  // A sentence for progress dialogs: "1 hour(s), 2 minute(s)" ("1 h, 2 min"
  // in the short form); started minutes count as whole ones. A negative
  // duration reads as 0 seconds.
  std::wstring FormatDuration(bool longForm) const;

  TimeSpan_t& operator+=(const TimeSpan_t& other) {
    m_seconds += other.m_seconds;
    return *this;
  }
  friend TimeSpan_t operator-(const TimeSpan_t& a) { return TimeSpan_t(-a.m_seconds); }
  friend bool operator==(const TimeSpan_t& a, const TimeSpan_t& b) { return a.m_seconds == b.m_seconds; }

 private:
  double m_seconds = 0;
};

}  // namespace glo
