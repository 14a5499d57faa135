// The date and date-time converters: their forms and their failures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "xml/XML_Exception.h"
#include "xml/XML_TimeConverters.h"

namespace {

// Sends texts through FromString and back through ToString and compares the result with the normal
// form, so one table covers both directions. Date-times are moved to UTC on the way, while dates
// keep their calendar day whatever zone follows them. Texts that cannot be converted must raise
// ParseException_t. One test changes the process's TZ variable and puts it back before checking
// its result.
std::wstring DateTimeRoundTrip(const std::wstring& text) {
  return xml::dateTimeConverter_t::ToString(xml::dateTimeConverter_t::FromString(text));
}

std::wstring DateRoundTrip(const std::wstring& text) {
  return xml::dateConverter_t::ToString(xml::dateConverter_t::FromString(text));
}

TEST(TimeConverters, DateTimeIsWrittenInUtc) {
  // Offsets are subtracted: 10:30 at -05:30 becomes 16:00, and 00:30 at +01:00 falls back across
  // the month's end to 28 February. Fractions are cut, not rounded, and 24:00:00 is midnight of
  // the next day. The last case is second 2^31-1 since 1970.
  const struct {
    const wchar_t* text;
    const wchar_t* written;
  } cases[] = {
      {L"2010-03-01T12:30:00+02:00", L"2010-03-01T10:30:00Z"},
      {L"2010-03-01T10:30:00Z", L"2010-03-01T10:30:00Z"},
      {L"2010-03-01T10:30:00.75Z", L"2010-03-01T10:30:00Z"},
      {L"2010-03-01T10:30:00-05:30", L"2010-03-01T16:00:00Z"},
      {L"2010-03-01T00:30:00+01:00", L"2010-02-28T23:30:00Z"},
      {L"2012-02-29T23:59:59Z", L"2012-02-29T23:59:59Z"},
      {L"2010-03-01T24:00:00Z", L"2010-03-02T00:00:00Z"},
      {L"1970-01-01T00:00:00Z", L"1970-01-01T00:00:00Z"},
      {L"2038-01-19T03:14:07Z", L"2038-01-19T03:14:07Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeRoundTrip(c.text), c.written) << c.text;
}

TEST(TimeConverters, DateTimeWithoutZoneIsLocalTime) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate what getenv returned. Afterwards the old pointer only
  // tells whether TZ was set at all.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "VDT+5", 1);  // five hours behind UTC, no daylight saving
  ::tzset();
  const std::wstring written = DateTimeRoundTrip(L"2010-03-01T10:30:00");
  if (old)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  // 10:30 local time plus the five hours.
  EXPECT_EQ(written, L"2010-03-01T15:30:00Z");
}

TEST(TimeConverters, DateTimeFailures) {
  // The first two lie one second outside the accepted range. The third shows that the range
  // applies after conversion: it is 23:30 on 31 December 1969 in UTC.
  for (const wchar_t* text : {
           L"1969-12-31T23:59:59Z",       // before the program's times
           L"2038-01-19T03:14:08Z",       // after them
           L"1970-01-01T00:30:00+01:00",  // before 1970 in UTC
           L"abcd-03-01T10:30:00Z",       // not a number
           L"2010-xx-01T10:30:00Z",
           L"2010-03-01T10:mm:00Z",
           L"2010-03-01",                 // no time
           L"2010-03-01T10:30",           // no seconds
           L"",
           L"2010-13-01T10:30:00Z",       // fields out of their range
           L"2010-02-29T10:30:00Z",
           L"2010-03-01T25:00:00Z",
           L"2010-03-01T10:60:00Z",
           L"2010-03-01T10:30:60Z",
           L"2010-03-01T10:30:00+15:00",
           L"99999-03-01T10:30:00Z",
       }) {
    EXPECT_THROW(xml::dateTimeConverter_t::FromString(text), xml::ParseException_t) << text;
  }
}

TEST(TimeConverters, DateIgnoresItsZone) {
  // Single digits are accepted but written padded, and a year below 1000 keeps its leading zero.
  const struct {
    const wchar_t* text;
    const wchar_t* written;
  } cases[] = {
      {L"2010-03-01", L"2010-03-01"},  {L"2010-03-01+05:00", L"2010-03-01"},
      {L"2010-03-01Z", L"2010-03-01"}, {L"2010-03-01-11:00", L"2010-03-01"},
      {L"2010-3-1", L"2010-03-01"},    {L"2012-02-29", L"2012-02-29"},
      {L"0999-12-31", L"0999-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateRoundTrip(c.text), c.written) << c.text;
  const std::tm date = xml::dateConverter_t::FromString(L"2010-03-01");
  // std::tm counts years from 1900 and months from 0, so 110 and 2 mean March 2010.
  EXPECT_EQ(date.tm_year, 110);
  EXPECT_EQ(date.tm_mon, 2);
  EXPECT_EQ(date.tm_mday, 1);
  // The hour is set to noon although the text carries no time.
  EXPECT_EQ(date.tm_hour, 12);
}

TEST(TimeConverters, DateFailures) {
  // Missing or non-numeric fields first, then days the calendar lacks: 2010 is no leap year and
  // April has 30 days.
  for (const wchar_t* text : {L"x-03-01", L"2010-xx-01", L"2010-03-", L"2010-03", L"2010", L"",
                              L"2010-13-01", L"2010-00-10", L"2010-02-29", L"2010-04-31"}) {
    EXPECT_THROW(xml::dateConverter_t::FromString(text), xml::ParseException_t) << text;
  }
}

}  // namespace
