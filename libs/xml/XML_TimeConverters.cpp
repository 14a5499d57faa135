#include "xml/XML_TimeConverters.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "glo/GLO_StringConv.h"
#include "xml/XML_Exception.h"
#include "xml/impl/XML_Numbers.h"

namespace xml {
namespace {

[[noreturn]] void ThrowBadText(const wchar_t* what, const std::wstring& text, unsigned line) {
  throw ParseException_t(__FILE__, line, L"Invalid " + std::wstring(what) + L": '" + text + L"'");
}

// One field, read as a 16-bit signed number is by formatted extraction
// (reading stops at the first character that does not belong to the
// number).
int ReadPart(std::wstring_view part, const wchar_t* what, const std::wstring& text) {
  const impl::LeadingInteger_t number = impl::ReadLeadingInteger(part);
  if (!number.digits || number.value < std::numeric_limits<std::int16_t>::min() ||
      number.value > std::numeric_limits<std::int16_t>::max())
    ThrowBadText(what, text, __LINE__);
  return static_cast<int>(number.value);
}

// The text from `start` up to the first `separator` after it; `start` moves
// past the separator. No separator leaves nothing for the following parts.
std::wstring_view NextPart(std::wstring_view text, std::size_t& start, wchar_t separator) {
  if (start >= text.size()) return {};
  const std::size_t end = text.find(separator, start);
  const std::wstring_view part = text.substr(start, end == std::wstring_view::npos ? end : end - start);
  start = end == std::wstring_view::npos ? text.size() : end + 1;
  return part;
}

// The text from `start` up to `end` (or its end), nothing when `start` is
// past it.
std::wstring_view PartTo(std::wstring_view text, std::size_t start, std::size_t end) {
  if (start >= text.size()) return {};
  return text.substr(start, end == std::wstring_view::npos ? end : end - start);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void CheckDate(int year, int month, int day, const wchar_t* what, const std::wstring& text) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) ThrowBadText(what, text, __LINE__);
  const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days) ThrowBadText(what, text, __LINE__);
}

std::wstring TwoDigits(int value) {
  std::wstring text = std::to_wstring(value);
  return text.size() < 2 ? L"0" + text : text;
}

}  // namespace

std::tm dateConverter_t::FromString(const std::wstring& text) {
  const wchar_t* const what = L"date";
  std::size_t start = 0;
  const int year = ReadPart(NextPart(text, start, L'-'), what, text);
  const int month = ReadPart(NextPart(text, start, L'-'), what, text);
  const std::size_t zone = text.find_first_of(L"Z+-", start);
  const int day = ReadPart(PartTo(text, start, zone), what, text);
  CheckDate(year, month, day, what, text);
  return glo::MakeDate(year, month, day);
}

std::wstring dateConverter_t::ToString(const std::tm& value) {
  std::wstring year = std::to_wstring(value.tm_year + 1900);
  if (year.size() < 4 && year[0] != L'-') year.insert(0, 4 - year.size(), L'0');
  return year + L"-" + TwoDigits(value.tm_mon + 1) + L"-" + TwoDigits(value.tm_mday);
}

glo::Time_t dateTimeConverter_t::FromString(const std::wstring& text) {
  const wchar_t* const what = L"date and time";
  std::size_t start = 0;
  const int year = ReadPart(NextPart(text, start, L'-'), what, text);
  const int month = ReadPart(NextPart(text, start, L'-'), what, text);
  const int day = ReadPart(NextPart(text, start, L'T'), what, text);
  const int hour = ReadPart(NextPart(text, start, L':'), what, text);
  const int minute = ReadPart(NextPart(text, start, L':'), what, text);
  const std::size_t zone = start >= text.size() ? std::wstring::npos : text.find_first_of(L"Z+-", start);
  const int second = ReadPart(PartTo(text, start, zone), what, text);

  CheckDate(year, month, day, what, text);
  // 24:00:00 is the end of the day, as XML Schema allows.
  const bool endOfDay = hour == 24 && minute == 0 && second == 0;
  if (hour < 0 || (hour > 23 && !endOfDay) || minute < 0 || minute > 59 || second < 0 || second > 59)
    ThrowBadText(what, text, __LINE__);

  double offset = 0;
  if (zone == std::wstring::npos) {
    offset = glo::GetLocalUtcOffset().GetSeconds();
  } else if (text[zone] != L'Z') {
    std::size_t zoneStart = zone + 1;
    const int hours = ReadPart(NextPart(text, zoneStart, L':'), what, text);
    const int minutes = ReadPart(PartTo(text, zoneStart, std::wstring::npos), what, text);
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) ThrowBadText(what, text, __LINE__);
    offset = ((0 * 24 + hours) * 60 + minutes) * 60.0;
    if (text[zone] == L'-') offset = -offset;
  }
  try {
    return glo::Time_t(year, month, day, hour, minute, second, glo::TimeSpan_t(offset));
  } catch (const glo::OutOfRange_t&) {
    // The program's times run from 1970 to 2038; a document's time outside
    // them is refused, not replaced by another.
    throw ParseException_t(__FILE__, __LINE__, L"Date and time out of range: '" + text + L"'");
  }
}

std::wstring dateTimeConverter_t::ToString(const glo::Time_t& value) {
  return glo::FromUtf8(value.ToIsoString());
}

}  // namespace xml
