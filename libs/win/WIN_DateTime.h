#pragma once
// Dates and times in the user's conventions, and the conversions between C
// time structures and SystemTime_t (the layout of Win32 SYSTEMTIME).
//
// Formatting follows the Windows picture language of the locale information
// ("M/d/yyyy", "h:mm:ss tt"; WIN_Locale.h gives each locale's pictures);
// day, month, era and AM/PM names come from ICU for the locale.

#include <cstdint>
#include <ctime>
#include <string>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"

namespace win {

// The calendar fields of a moment, 16 bits each, in SYSTEMTIME's order.
struct SystemTime_t {
  std::uint16_t year = 0;
  std::uint16_t month = 0;      // 1..12
  std::uint16_t dayOfWeek = 0;  // 0 = Sunday
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;
  friend bool operator==(const SystemTime_t&, const SystemTime_t&) = default;
};

// Time styles of GetFormattedTime.
enum : int {
  kTimeStyleUser = 0,       // the locale's time format
  kTimeStyleNoSeconds = 1,  // without seconds
  kTimeStyle24Hour = 2,     // 24-hour clock whatever the locale's format
};

// Formats the date of st with the picture format, or with the locale's short
// date when format is null. With size 0 it answers the size the text needs
// (with its terminating zero); otherwise it writes the text and its zero and
// answers the characters written. A date that is not valid, a buffer that is
// too small or an unknown locale throws win::Error_t. The narrow form writes
// the locale's ANSI code page.
int GetFormattedDate(unsigned locale, const SystemTime_t& st, wchar_t* buffer, int size, const wchar_t* format);
int GetFormattedDate(unsigned locale, const SystemTime_t& st, char* buffer, int size, const char* format);

// Formats the time of st in a style (kTimeStyle...); another style is a
// failed check (glo::Assert_t). Otherwise as GetFormattedDate.
int GetFormattedTime(unsigned locale, const SystemTime_t& st, wchar_t* buffer, int size, int style);
int GetFormattedTime(unsigned locale, const SystemTime_t& st, char* buffer, int size, int style);

// The two calls (size, then text) in one.
std::wstring FormatDate(unsigned locale, const SystemTime_t& st, const wchar_t* format);
std::string FormatDateNarrow(unsigned locale, const SystemTime_t& st, const char* format);
std::wstring FormatTime(unsigned locale, const SystemTime_t& st, int style);
std::string FormatTimeNarrow(unsigned locale, const SystemTime_t& st, int style);

// Whether the year of the Gregorian calendar has 29 February.
bool IsLeap(unsigned year);
// The days of the month (1-12) in that year.
unsigned DaysInMonth(unsigned year, unsigned month);

// year = tm_year + 1900, month = tm_mon + 1; day of week, day, hour, minute
// and second copied; milliseconds 0.
SystemTime_t TmToSystemTime(const std::tm& tm);
// The inverse of the same seven fields; day of year and daylight flag are 0.
std::tm SystemTimeToTm(const SystemTime_t& st);
// The UTC calendar fields of a 32-bit C time value.
std::tm GmTime(std::int32_t time);

// A moment prepared for formatting in a locale.
class DateTimeFormat_t {
 public:
  // The calendar fields of time as a clock set to utcOffset reads it; without
  // an offset, as the computer's local time (daylight saving included).
  DateTimeFormat_t(const glo::Time_t& time, const glo::Optional_t<glo::TimeSpan_t>& utcOffset, unsigned locale);

  // The date in the locale's short date format.
  std::wstring GetDate() const;
  std::string GetDateNarrow() const;
  // The time in a style (kTimeStyle...).
  std::string GetTimeNarrow(int style) const;

  const SystemTime_t& GetSystemTime() const { return m_fields; }
  unsigned GetLocale() const { return m_locale; }
  const glo::Optional_t<glo::TimeSpan_t>& GetUtcOffset() const { return m_utcOffset; }

 private:
  SystemTime_t m_fields;
  unsigned m_locale;
  glo::Optional_t<glo::TimeSpan_t> m_utcOffset;
};

}  // namespace win
