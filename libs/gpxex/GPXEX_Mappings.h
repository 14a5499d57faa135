#pragma once
// What reading and writing the GPX extensions share: colour names, display
// mode texts, category matching, the Subclass layout and the reading of
// xsd:dateTime values.

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TwoWayLookupTable.h"

namespace gpxex {

struct WaypointEntry_t;

using ColorTable_t = glo::TwoWayLookupTable_t<std::int32_t, std::wstring>;

// Colours 1 to 17 and their names in the extensions ("Black" ...
// "Transparent"); colour 0, the default, has none. Built on first use.
const ColorTable_t& GetColorTable();
// Exact comparison: letter case counts.
glo::Optional_t<std::int32_t> ColorFromName(const std::wstring& name);
glo::Optional_t<std::wstring> ColorToName(std::int32_t color);

// "SymbolOnly" 0, "SymbolAndName" 1, "SymbolAndDescription" 2.
glo::Optional_t<std::int32_t> DisplayModeFromText(const std::wstring& text);
// Any mode but 0 and 2 is written as "SymbolAndName".
std::wstring DisplayModeToText(std::int32_t mode);

// Sets in `categories` the bit of the first of `names` (index order) that
// each text equals, letter case ignored in the user's locale; texts that
// equal no name change nothing, bits already set stay.
void AddCategories(const std::vector<std::wstring>& texts, const std::vector<std::wstring>& names,
                   std::uint16_t& categories);
// The same against the program's category names.
void AddCategories(const std::vector<std::wstring>& texts, std::uint16_t& categories);

// A Subclass value is 18 bytes, little-endian: a word of the 11-bit class
// (low bits) and the waypoint's 5-bit map value (high bits), the first and
// the second 32-bit map numbers, then the 8 class bytes.
inline constexpr std::size_t kSubclassSize = 18;
// Stores the fields of a Subclass value in the entry. A value of another
// length is ignored, so the entry keeps what it had.
void ApplySubclass(const std::vector<std::uint8_t>& value, WaypointEntry_t& entry);
// The Subclass value of an entry. The alternate number stands in for a
// second number of 0xFFFFFFFF; the class bytes are padded with 0xFF or cut
// to 8, so the value always has its 18 bytes.
std::vector<std::uint8_t> WriteSubclass(const WaypointEntry_t& entry);

// The fields of an xsd:dateTime value.
struct DateTimeFields_t {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hours = 0;
  int minutes = 0;
  double seconds = 0.0;
  bool hasZone = false;
  int zoneHours = 0;
  int zoneMinutes = 0;
};
// The point in time; fractions of seconds are dropped. A value without a
// zone is local time, with the UTC offset in force on that date. A time
// before 1970 or after the end of glo::Time_t raises glo::OutOfRange_t.
glo::Time_t DateTimeToTime(const DateTimeFields_t& value);

}  // namespace gpxex
