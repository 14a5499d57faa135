/*
 * Maps numeric colour, type, display mode and symbol codes to export text. Three tables are built
 * from literal pairs and the symbol table from the GPX one, each on its first use and then kept
 * until the program ends, so the returned references stay valid. The functions that return a
 * single name throw for a code without a row, so a new code needs a row before a record with it
 * can be exported.
 */
#include "fmt/FMT_Names.h"

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Symbol.h"

namespace fmt {

namespace {

std::string NameOrOutOfRange(const NameTable_t& table, std::int32_t code) {
  const auto it = table.FindByFirst(code);
  if (it == table.End()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return it->second;
}

}  // namespace

const NameTable_t& ColorNames() {
  // Transparent (17) has a row, so no colour of the database ends an export.
  static const NameTable_t::Pair_t kPairs[] = {
      {0, "Unknown"},      {1, "Black"},      {2, "Dark Red"},  {3, "Dark Green"}, {4, "Dark Yellow"},
      {5, "Dark Blue"},    {6, "Dark Magenta"}, {7, "Dark Cyan"}, {8, "Light Gray"}, {9, "Dark Gray"},
      {10, "Red"},         {11, "Green"},     {12, "Yellow"},   {13, "Blue"},      {14, "Magenta"},
      {15, "Cyan"},        {16, "White"},     {17, "Transparent"},
  };
  static const NameTable_t table(kPairs);
  return table;
}

const NameTable_t& WaypointTypeNames() {
  static const NameTable_t::Pair_t kPairs[] = {
      {0, "User Waypoint"},        {1, "Airport"},           {2, "Aviation Intersection"}, {3, "NDB"},
      {4, "VOR"},                  {5, "Runway Threshold"},  {6, "Airport Intersection"},  {7, "Airport NDB"},
      {8, "Map Point"},            {9, "Map Area"},          {10, "Map Intersection"},     {11, "Map Address"},
      {12, "Map Line"},            {13, "POI"},
  };
  static const NameTable_t table(kPairs);
  return table;
}

const NameTable_t& DisplayModeNames() {
  static const NameTable_t::Pair_t kPairs[] = {
      {0, "Symbol"}, {1, "Symbol & Name"}, {2, "Symbol & Description"}, {3, "Image"}, {4, "Image & Name"},
  };
  static const NameTable_t table(kPairs);
  return table;
}

const std::map<std::int32_t, std::string>& SymbolNames() {
  static const std::map<std::int32_t, std::string> table = [] {
    std::map<std::int32_t, std::string> names;
    // emplace keeps the first name if a code is listed twice, while the two assignments below
    // replace or add a name whatever the GPX table held.
    for (const auto& [code, name] : gpxex::GetSymbolTable()) names.emplace(code, glo::ToUtf8(name));
    names[132] = "Contact, Kung Fu";
    names[159] = "Weedbed";
    return names;
  }();
  return table;
}

std::string ColorToName(std::int32_t color) { return NameOrOutOfRange(ColorNames(), color); }

std::string WaypointTypeToName(std::int32_t type) {
  constexpr std::int32_t kPhoto = 14;
  // Type 14 has no row of its own, so the lookup would throw without this mapping: 14 becomes 0
  // and gives "User Waypoint", while 13 passes unchanged and gives "POI".
  return NameOrOutOfRange(WaypointTypeNames(), type == kPhoto ? 0 : type);
}

std::string DisplayModeToName(std::int32_t mode) {
  return NameOrOutOfRange(DisplayModeNames(), mode);
}

std::string SymbolToName(std::int32_t symbol) {
  const auto& names = SymbolNames();
  const auto it = names.find(symbol);
  if (it == names.end()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return it->second;
}

}  // namespace fmt
