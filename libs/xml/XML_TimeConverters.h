#pragma once
// The date and date-time converters of the simple values (see
// XML_SchemaBuiltIn.h).

#include <ctime>
#include <string>

#include "glo/GLO_Time.h"

namespace xml {

// A calendar date (held at 12:00, glo::MakeDate). Read from "year-month-day"
// with any time-zone suffix ignored; written "2010-03-01". Parts that are not
// numbers, or a day the month does not have, raise xml::ParseException_t.
struct dateConverter_t {
  using Value_t = std::tm;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(const Value_t& value);
  static Value_t Default() { return glo::Today(); }
};

// A point in time. Read from "year-month-dayThour:minute:second" with an
// optional fraction (ignored) and zone ("Z", "+hh:mm", "-hh:mm"; none means
// the machine's local time); written in UTC, "2010-03-01T10:30:00Z". Parts
// that are not numbers, fields out of their range, or a time the program
// cannot hold (before 1970 or after 2038-01-19 03:14:07 UTC) raise
// xml::ParseException_t.
struct dateTimeConverter_t {
  using Value_t = glo::Time_t;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(const Value_t& value);
  static Value_t Default() { return glo::Time_t(); }
};

}  // namespace xml
