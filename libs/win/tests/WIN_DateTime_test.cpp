/*
 * Tests date and time formatting by locale, the calendar helpers and the conversions between C
 * time structures and SystemTime_t. Most tests run a table of cases through one function and
 * compare whole texts, so a changed separator or leading zero shows up. The last test covers many
 * locales at once by comparing digests. One test changes the process's TZ variable and puts it
 * back before its checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_DateTime.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"

namespace {

// Windows locale identifiers, in decimal: 0x0409 and 0x0407.
constexpr unsigned kEnglishUs = 1033;
constexpr unsigned kGerman = 1031;

// Does no range checks, so tests can also build impossible moments. It leaves dayOfWeek unset, so
// tests that compare whole structures must fill it in.
win::SystemTime_t At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  win::SystemTime_t st;
  st.year = static_cast<std::uint16_t>(year);
  st.month = static_cast<std::uint16_t>(month);
  st.day = static_cast<std::uint16_t>(day);
  st.hour = static_cast<std::uint16_t>(hour);
  st.minute = static_cast<std::uint16_t>(minute);
  st.second = static_cast<std::uint16_t>(second);
  return st;
}

TEST(DateTime, DatesInTheLocalesShortFormatOrAGivenPicture) {
  struct Case_t {
    unsigned locale;
    win::SystemTime_t st;
    const wchar_t* format;
    const wchar_t* text;
  };
  // A null format selects the locale's short date. The weekday names have to be worked out from
  // the date, because At sets none. In a picture, quotes enclose literal text and a doubled quote
  // stands for one quote, inside such text or alone.
  const Case_t cases[] = {
      {kEnglishUs, At(2010, 1, 1), nullptr, L"1/1/2010"},
      {kEnglishUs, At(2010, 12, 31), nullptr, L"12/31/2010"},
      {kGerman, At(2010, 1, 1), nullptr, L"01.01.2010"},
      {kEnglishUs, At(2010, 1, 1), L"dddd, MMMM dd yyyy", L"Friday, January 01 2010"},
      {kEnglishUs, At(2010, 3, 7), L"ddd d MMM yy", L"Sun 7 Mar 10"},
      {kEnglishUs, At(2009, 3, 7), L"y/M/d", L"9/3/7"},
      {kEnglishUs, At(2010, 3, 7), L"'Day' d 'o''clock' ''", L"Day 7 o'clock '"},
      {kEnglishUs, At(2010, 3, 7), L"MMMM", L"March"},
      {kEnglishUs, At(2010, 3, 7), L"gg yyyy", L"AD 2010"},
      {kGerman, At(2010, 3, 7), L"dddd, d. MMMM yyyy", L"Sonntag, 7. M\u00e4rz 2010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(glo::ToUtf8(c.text));
    EXPECT_EQ(win::FormatDate(c.locale, c.st, c.format), c.text);
  }
}

TEST(DateTime, TimesInTheThreeStyles) {
  struct Case_t {
    unsigned locale;
    win::SystemTime_t st;
    int style;
    const wchar_t* text;
  };
  // On the 12-hour clock hour 0 shows as 12 AM. The 24-hour style writes no leading zero before 9,
  // and the German user style carries no AM or PM mark.
  const Case_t cases[] = {
      {kEnglishUs, At(2010, 1, 1, 13, 5, 7), win::kTimeStyleUser, L"1:05:07 PM"},
      {kEnglishUs, At(2010, 1, 1, 13, 5, 7), win::kTimeStyleNoSeconds, L"1:05 PM"},
      {kEnglishUs, At(2010, 1, 1, 13, 5, 7), win::kTimeStyle24Hour, L"13:05:07"},
      {kEnglishUs, At(2010, 1, 1, 0, 5, 7), win::kTimeStyleUser, L"12:05:07 AM"},
      {kEnglishUs, At(2010, 1, 1, 9, 5, 7), win::kTimeStyle24Hour, L"9:05:07"},
      {kGerman, At(2010, 1, 1, 13, 5, 7), win::kTimeStyleUser, L"13:05:07"},
      {kGerman, At(2010, 1, 1, 13, 5, 7), win::kTimeStyleNoSeconds, L"13:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(glo::ToUtf8(c.text));
    EXPECT_EQ(win::FormatTime(c.locale, c.st, c.style), c.text);
  }
  // An unknown style is reported as an assertion, not as the win::Error_t that a bad moment gives.
  EXPECT_THROW(win::FormatTime(kEnglishUs, At(2010, 1, 1, 13, 5, 7), 3), glo::Assert_t);
}

TEST(DateTime, NarrowFormsUseTheLocalesAnsiCodePage) {
  // In the German ANSI code page the umlaut is the single byte E4, where UTF-8 would take two. The
  // escape ends there because "r" is not a hexadecimal digit.
  EXPECT_EQ(win::FormatDateNarrow(kGerman, At(2010, 3, 7), "MMMM"), "M\xe4rz");
  EXPECT_EQ(win::FormatTimeNarrow(kEnglishUs, At(2010, 1, 1, 13, 5, 7), win::kTimeStyle24Hour), "13:05:07");
}

TEST(DateTime, BufferSizesFollowTheTwoCallProtocol) {
  const auto st = At(2010, 1, 1, 13, 5, 7);
  // A null buffer of size 0 asks for the size needed, terminator included: "1/1/2010" has 8
  // characters, so 9.
  EXPECT_EQ(win::GetFormattedDate(kEnglishUs, st, static_cast<wchar_t*>(nullptr), 0, nullptr), 9);
  wchar_t wide[9];
  EXPECT_EQ(win::GetFormattedDate(kEnglishUs, st, wide, 9, nullptr), 9);
  EXPECT_STREQ(wide, L"1/1/2010");
  char narrow[9];
  EXPECT_EQ(win::GetFormattedTime(kEnglishUs, st, narrow, 9, win::kTimeStyle24Hour), 9);
  EXPECT_STREQ(narrow, "13:05:07");
  try {
    // Eight would hold the characters but not the terminator, and that must raise an error rather
    // than cut the text.
    win::GetFormattedDate(kEnglishUs, st, wide, 8, nullptr);
    FAIL() << "no exception";
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetErrorCode(), win::kErrorInsufficientBuffer);
  }
}

// Every month of four whole 400-year cycles of the Gregorian calendar
// against the standard library's calendar.
TEST(DateTime, TheDaysOfEveryMonthAsTheCalendarHasThem) {
  // Counts mismatches over 19200 months so that a broken rule gives one failure here, not
  // thousands.
  int wrong = 0;
  for (unsigned year = 1601; year <= 3200; ++year) {
    const std::chrono::year y{static_cast<int>(year)};
    EXPECT_EQ(win::IsLeap(year), y.is_leap()) << year;
    for (unsigned month = 1; month <= 12; ++month) {
      const auto last = std::chrono::year_month_day_last(y, std::chrono::month_day_last(std::chrono::month(month)));
      if (win::DaysInMonth(year, month) != static_cast<unsigned>(last.day())) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DateTime, InvalidMomentsAndLocalesRaise) {
  // In order: no month 13, no 29 February in 2009, no 31 April, a year before 1601, where Windows
  // system times begin, and day 0.
  const win::SystemTime_t invalid[] = {At(2010, 13, 1), At(2009, 2, 29), At(2010, 4, 31), At(1600, 12, 31),
                                       At(2010, 1, 0)};
  for (const auto& st : invalid) {
    try {
      win::FormatDate(kEnglishUs, st, nullptr);
      // Records the failure and goes on, so the remaining moments are still tried; FAIL would
      // leave the test.
      ADD_FAILURE() << st.year << "-" << st.month << "-" << st.day;
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidParameter);
    }
  }
  // The counterpart to 2009 above: 2008 is a leap year, so the same day is accepted.
  EXPECT_EQ(win::FormatDate(kEnglishUs, At(2008, 2, 29), nullptr), L"2/29/2008");
  EXPECT_THROW(win::FormatTime(kEnglishUs, At(2010, 1, 1, 24, 0, 0), 0), win::Error_t);
  EXPECT_THROW(win::FormatDate(0x7FFF0, At(2010, 1, 1), nullptr), win::Error_t);
}

TEST(DateTime, CTimeStructuresAndSystemTimes) {
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 110 and 0 mean January 2010.
  tm.tm_year = 110;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_wday = 5;
  tm.tm_hour = 13;
  tm.tm_min = 5;
  tm.tm_sec = 7;
  // Neither this nor the daylight flag has a place in SystemTime_t. The 99 does not fit 1 January,
  // and both must come back as 0 below.
  tm.tm_yday = 99;
  tm.tm_isdst = 1;
  win::SystemTime_t st = win::TmToSystemTime(tm);
  win::SystemTime_t expected = At(2010, 1, 1, 13, 5, 7);
  expected.dayOfWeek = 5;
  EXPECT_EQ(st, expected);
  std::tm back = win::SystemTimeToTm(st);
  EXPECT_EQ(back.tm_year, 110);
  EXPECT_EQ(back.tm_mon, 0);
  EXPECT_EQ(back.tm_mday, 1);
  EXPECT_EQ(back.tm_wday, 5);
  EXPECT_EQ(back.tm_hour, 13);
  EXPECT_EQ(back.tm_min, 5);
  EXPECT_EQ(back.tm_sec, 7);
  EXPECT_EQ(back.tm_yday, 0);
  EXPECT_EQ(back.tm_isdst, 0);

  struct Case_t {
    // Seconds since 1970 in UTC. The cases are the start, a date in between and the largest 32-bit
    // value, which falls on 19 January 2038. Weekdays count from Sunday as 0.
    std::int32_t time;
    win::SystemTime_t st;
    int dayOfWeek;
  };
  const Case_t cases[] = {{0, At(1970, 1, 1), 4},
                          {1262304000, At(2010, 1, 1), 5},
                          {2147483647, At(2038, 1, 19, 3, 14, 7), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    win::SystemTime_t utc = win::TmToSystemTime(win::GmTime(c.time));
    win::SystemTime_t want = c.st;
    want.dayOfWeek = static_cast<std::uint16_t>(c.dayOfWeek);
    EXPECT_EQ(utc, want);
  }
}

TEST(DateTime, MomentsPreparedForFormatting) {
  // 2010-01-01 23:30:00 UTC.
  const glo::Time_t time(2010, 1, 1, 23, 30, 0);
  struct Case_t {
    glo::Optional_t<glo::TimeSpan_t> offset;
    unsigned locale;
    const wchar_t* date;
    const char* time24;
  };
  // The moment is 23:30 UTC, so one hour east is already 0:30 on the next day, while five hours
  // west is 18:30 on the same day.
  const Case_t cases[] = {
      {glo::TimeSpan_t(0), kEnglishUs, L"1/1/2010", "23:30:00"},
      {glo::TimeSpan_t(3600), kEnglishUs, L"1/2/2010", "0:30:00"},
      {glo::TimeSpan_t(-5 * 3600), kGerman, L"01.01.2010", "18:30:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time24);
    win::DateTimeFormat_t format(time, c.offset, c.locale);
    EXPECT_EQ(format.GetDate(), c.date);
    // Comparing with UTF-8 works because these dates are plain ASCII, which is the same in the
    // ANSI code page.
    EXPECT_EQ(format.GetDateNarrow(), glo::ToUtf8(c.date));
    EXPECT_EQ(format.GetTimeNarrow(win::kTimeStyle24Hour), c.time24);
    EXPECT_EQ(format.GetUtcOffset(), c.offset);
    EXPECT_EQ(format.GetLocale(), c.locale);
  }
  EXPECT_EQ(win::DateTimeFormat_t(time, glo::TimeSpan_t(0), kEnglishUs).GetTimeNarrow(win::kTimeStyleUser),
            "11:30:00 PM");

  // Without an offset: the computer's local time (a zone three hours east).
  const char* oldZone = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = oldZone ? oldZone : "";
  // POSIX writes the sign the other way round: XST-3 is three hours ahead of UTC, so 23:30 becomes
  // 2:30 on 2 January.
  setenv("TZ", "XST-3", 1);
  tzset();
  win::DateTimeFormat_t local(time, glo::Optional_t<glo::TimeSpan_t>(), kEnglishUs);
  // The old zone is back before the texts are requested, so the object must have fixed its local
  // time when it was constructed.
  if (oldZone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(local.GetDate(), L"1/2/2010");
  EXPECT_EQ(local.GetTimeNarrow(win::kTimeStyle24Hour), "2:30:00");
  EXPECT_FALSE(local.GetUtcOffset().IsSet());
}


// The texts of every style, picture and narrow form over a year of dates and
// a day of times are those the formatting made when it read each locale's
// pictures and names anew for every text (their digests were taken then).
TEST(DateTime, TextsOfEveryLocaleKeepTheirBytes) {
  // Each digest covers one locale's complete text, so changing the dates, the pictures, the
  // separators or the order of the pieces below invalidates all of them.
  const struct Case_t {
    unsigned locale;
    const char* digest;
  } cases[] = {
      {1033, "ac9eaf65c7f069a9"}, {2057, "4fb56c84a30a54dd"}, {1031, "8dab453f9e99a58b"}, {1036, "66df81285d1dbfd5"}, {3082, "e5df07ea07cbc22c"}, {1041, "70ae08215a25ceb3"},
      {1049, "0bb0da01abaf0eb1"}, {1025, "f38788944eb2c7a3"}, {2052, "2fa7a7ff92c15609"}, {1054, "62ba203fdc71ead2"}, {1043, "a5e7b0bae38b83fd"}, {1029, "392fe0981574ddf5"},
  };
  for (const auto& c : cases) {
    std::string texts;
    // Gives 58 moments, starting at 1 January 2010.
    for (int day = 0; day < 400; day += 7) {
      // The extra 3671 seconds per day move the clock on by 7:08:17 at each step, so the hours,
      // minutes and seconds vary along with the date. The largest sum, 1298242329, still fits 32
      // bits.
      const std::tm fields = win::GmTime(1262304000 + day * 86400 + day * 3671);
      const win::SystemTime_t st = win::TmToSystemTime(fields);
      texts += win::FormatDateNarrow(c.locale, st, nullptr) + "|" + glo::ToUtf8(win::FormatDate(c.locale, st, nullptr)) +
               "|" + win::FormatDateNarrow(c.locale, st, "dddd, MMMM d, yyyy gg") + "|" +
               glo::ToUtf8(win::FormatDate(c.locale, st, L"ddd dd MMM yy 'x''y'")) + "\n";
      for (int style : {win::kTimeStyleUser, win::kTimeStyleNoSeconds, win::kTimeStyle24Hour})
        texts += win::FormatTimeNarrow(c.locale, st, style) + "|" + glo::ToUtf8(win::FormatTime(c.locale, st, style)) + "\n";
    }
    // A digest alone does not tell what changed, so a failure also prints the locale and the first
    // 400 bytes of its text.
    EXPECT_EQ(vdtest::Digest(texts), c.digest) << c.locale << "\n" << texts.substr(0, 400);
  }
}

}  // namespace
