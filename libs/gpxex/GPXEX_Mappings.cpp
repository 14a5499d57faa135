/*
 * Converts between the values that records and time points hold and their forms in GPX extensions.
 * Colours and display modes have one function for each direction; an unknown text or colour gives
 * an empty result, while writing a display mode gives a text for any number. ApplySubclass and
 * WriteSubclass share one byte layout, so a change to one needs the same change in the other.
 * DateTimeToTime stands apart and turns calendar fields into UTC seconds since 1970.
 */
#include "gpxex/GPXEX_Mappings.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "glo/GLO_NoCase.h"
#include "glo/GLO_TimeSpan.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"

namespace gpxex {

const ColorTable_t& GetColorTable() {
  static const ColorTable_t::Pair_t kPairs[] = {
      {1, L"Black"},      {2, L"DarkRed"},      {3, L"DarkGreen"}, {4, L"DarkYellow"}, {5, L"DarkBlue"},
      {6, L"DarkMagenta"}, {7, L"DarkCyan"},    {8, L"LightGray"}, {9, L"DarkGray"},   {10, L"Red"},
      {11, L"Green"},     {12, L"Yellow"},      {13, L"Blue"},     {14, L"Magenta"},   {15, L"Cyan"},
      {16, L"White"},     {17, L"Transparent"},
  };
  static const ColorTable_t table(kPairs);
  return table;
}

glo::Optional_t<std::int32_t> ColorFromName(const std::wstring& name) {
  const ColorTable_t& table = GetColorTable();
  const auto it = table.FindBySecond(name);
  if (it == table.End()) return {};
  return it->first;
}

glo::Optional_t<std::wstring> ColorToName(std::int32_t color) {
  const ColorTable_t& table = GetColorTable();
  const auto it = table.FindByFirst(color);
  if (it == table.End()) return {};
  return it->second;
}

namespace {
// The index is the mode number, so the order is fixed; both conversions below rely on it and on
// there being three texts.
const wchar_t* const kGpxDisplayModeTexts[] = {L"SymbolOnly", L"SymbolAndName", L"SymbolAndDescription"};
}  // namespace

glo::Optional_t<std::int32_t> DisplayModeFromText(const std::wstring& text) {
  for (std::int32_t mode = 0; mode < 3; ++mode)
    if (text == kGpxDisplayModeTexts[mode]) return mode;
  return {};
}

std::wstring DisplayModeToText(std::int32_t mode) {
  // Also keeps the index inside the array: 7 or -1 becomes 1.
  return kGpxDisplayModeTexts[mode == 0 || mode == 2 ? mode : 1];
}

void AddCategories(const std::vector<std::wstring>& texts, const std::vector<std::wstring>& names,
                   std::uint16_t& categories) {
  const glo::NoCaseEqual_t equal;
  // The mask has 16 bits, so names from index 16 on have no bit and are not compared.
  const std::size_t count = std::min<std::size_t>(names.size(), 16);
  for (const std::wstring& text : texts) {
    for (std::size_t i = 0; i < count; ++i) {
      if (equal(text, names[i])) {
        categories = static_cast<std::uint16_t>(categories | (1u << i));
        break;
      }
    }
  }
}

void AddCategories(const std::vector<std::wstring>& texts, std::uint16_t& categories) {
  if (texts.empty()) return;
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  AddCategories(texts, names, categories);
}

namespace {
std::uint32_t ReadSubclassNumber(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Each byte is widened to unsigned before its shift: as int, a top byte of 0x80 or more would be
  // shifted into the sign bit. Bytes 01 02 00 00 give 0x201.
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
void PutSubclassNumber(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}
}  // namespace

void ApplySubclass(const std::vector<std::uint8_t>& value, WaypointEntry_t& entry) {
  if (value.size() != kSubclassSize) return;
  // Bytes 34 12 give the word 0x1234: class 0x234 from the low 11 bits, map value 2 from the high
  // 5.
  const std::uint16_t word = static_cast<std::uint16_t>(value[0] | value[1] << 8);
  entry.key.number3 = static_cast<std::uint16_t>(word & 0x7FF);
  entry.record.subclassCode = static_cast<std::uint8_t>(word >> 11);
  entry.key.number1 = ReadSubclassNumber(value, 2);
  entry.key.number2 = ReadSubclassNumber(value, 6);
  entry.key.subclass.assign(value.begin() + 10, value.end());
}

std::vector<std::uint8_t> WriteSubclass(const WaypointEntry_t& entry) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kSubclassSize);
  const std::uint16_t word =
      static_cast<std::uint16_t>((entry.record.subclassCode & 0x1F) << 11 | (entry.key.number3 & 0x7FF));
  bytes.push_back(static_cast<std::uint8_t>(word));
  bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  PutSubclassNumber(bytes, entry.key.number1);
  PutSubclassNumber(bytes, entry.key.number2 == vdb::WaypointId_t::kUnset ? entry.key.number4 : entry.key.number2);
  for (std::size_t i = 0; i < 8; ++i) bytes.push_back(i < entry.key.subclass.size() ? entry.key.subclass[i] : 0xFF);
  return bytes;
}

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March, which puts a leap day at the end of the year; January and
  // February belong to the year before.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1 is
  // in era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // March is month 0 here, and (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61
  // for March, April, May.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 the era is 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

glo::Time_t DateTimeToTime(const DateTimeFields_t& value) {
  const int seconds = static_cast<int>(std::trunc(value.seconds));
  glo::TimeSpan_t offset;
  if (value.hasZone) {
    // Both parts are added with their sign, so a zone of -03:30 must arrive as -3 and -30 to give
    // -12600 seconds.
    offset = glo::TimeSpan_t((value.zoneHours * 60.0 + value.zoneMinutes) * 60.0);
  } else {
    // The offset in force on that date (summer or winter time). Dates
    // outside the range of the time type take the offset of its nearest
    // end: they fail below unless the offset brings them inside.
    std::tm local{};
    local.tm_year = value.year - 1900;
    local.tm_mon = value.month - 1;
    local.tm_mday = value.day;
    local.tm_hour = value.hours;
    local.tm_min = value.minutes;
    local.tm_sec = seconds;
    if (value.year < 1970) {
      local = std::tm{};
      local.tm_year = 70, local.tm_mday = 2;
    } else if (value.year > 2037) {
      local = std::tm{};
      local.tm_year = 138, local.tm_mday = 18;
    }
    offset = glo::GetUtcOffsetAt(local);
  }
  // Plain calendar arithmetic: the C library's local-time calls would look
  // at the time zone files once per value, and a track has many values.
  const std::int64_t utc = DaysFromCivil(value.year, value.month, value.day) * 86400 +
                           value.hours * 3600 + value.minutes * 60 + seconds -
                           static_cast<std::int64_t>(std::llround(offset.GetSeconds()));
  // The offset is already subtracted: 12:00 in a zone of +02:00 is 10:00 UTC here.
  return glo::Time_t::FromSeconds(utc);
}

}  // namespace gpxex
