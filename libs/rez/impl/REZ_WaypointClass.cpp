/*
 * Translates class codes and display options between the files and the database through two-way
 * tables. Bytes from a file enter through FromCode, which raises, or FromFlags, which falls back
 * to the symbol alone; later conversions rely on that and treat a miss as a program fault.
 */
#include "rez/impl/REZ_WaypointClass.h"

#include "glo/GLO_TwoWayLookupTable.h"
#include "vdb/records/VDB_WaypointType.h"

namespace rez {

namespace {

using ClassTable_t = glo::TwoWayLookupTable_t<std::uint8_t, std::int32_t>;
// Pairs of file code and database type. Both columns must stay free of duplicates, because lookups
// run in both directions.
const ClassTable_t::Pair_t kClassPairs[] = {{0, 0}, {1, 8}, {2, 9},  {3, 10}, {4, 11}, {5, 12}, {6, 1},
                                            {7, 2}, {8, 3}, {9, 4}, {10, 5}, {11, 6}, {12, 7}};
const ClassTable_t g_rezClassTable(kClassPairs);

using DisplayTable_t = glo::TwoWayLookupTable_t<DisplayOption_t::Dspl_t, std::int32_t>;
const DisplayTable_t::Pair_t kDisplayPairs[] = {{DisplayOption_t::kSymbol, 0},
                                                {DisplayOption_t::kSymbolAndName, 1},
                                                {DisplayOption_t::kSymbolAndComment, 2}};
const DisplayTable_t g_rezDisplayTable(kDisplayPairs);

constexpr std::uint8_t kMapPointClass = 1;
constexpr std::uint8_t kUserWaypointClass = 0;

}  // namespace

WaypointClass_t WaypointClass_t::FromCode(std::uint8_t code) {
  if (g_rezClassTable.FindByFirst(code) == g_rezClassTable.End()) throw glo::OutOfRange_t("REZ_WaypointClass", 45);
  return WaypointClass_t(code);
}

WaypointClass_t WaypointClass_t::FromType(std::int32_t type) {
  // Types 13 and 14 have no pair and must be caught before the lookup. They do not survive a round
  // trip: 13 is written as code 1 and comes back as 8, 14 as code 0 and comes back as 0.
  if (type == vdb::WaypointType_t::kPoi) return WaypointClass_t(kMapPointClass);
  if (type == vdb::WaypointType_t::kPhoto) return WaypointClass_t(kUserWaypointClass);
  auto it = g_rezClassTable.FindBySecond(type);
  glo::Assert(it != g_rezClassTable.End(), "REZ_WaypointClass", 70);
  return WaypointClass_t(it->first);
}

// Needs no test for a miss: the constructor is private, and both factories let through just codes
// that are in the table.
std::int32_t WaypointClass_t::ToType() const { return g_rezClassTable.FindByFirst(m_code)->second; }

DisplayOption_t::Dspl_t DisplayOption_t::FromFlags(std::uint8_t flags) {
  // The name is tested before the comment, so it wins when both bits are set. Without the symbol
  // bit neither test can match: 6 gives kSymbol.
  if ((flags & 3) == 3) return kSymbolAndName;
  if ((flags & 5) == 5) return kSymbolAndComment;
  return kSymbol;
}

DisplayOption_t::Dspl_t DisplayOption_t::FromDisplayMode(std::int32_t mode) {
  auto it = g_rezDisplayTable.FindBySecond(mode);
  return it == g_rezDisplayTable.End() ? kSymbolAndName : it->first;
}

std::int32_t DisplayOption_t::ToDisplayMode(Dspl_t code) {
  auto it = g_rezDisplayTable.FindByFirst(code);
  // A raw file byte has to pass through FromFlags first; a value such as 7 would fail here.
  glo::Assert(it != g_rezDisplayTable.End(), "REZ_DisplayOption", 76);
  return it->second;
}

}  // namespace rez
