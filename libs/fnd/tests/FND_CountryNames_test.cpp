// The region-name table the exports read: one row per waypoint region
// code, in the codes' own order, with the names the exports have always
// written.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fnd/FND_CountryNames.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

TEST(RegionNames, EveryRegionCodeHasItsNameAndTheNamesAreAsWritten) {
  const std::map<std::wstring, std::string>& table = fnd::GetCountryNameTable();
  ASSERT_EQ(table.size(), 250u);
  std::set<std::string> names;
  for (const auto& [code, name] : table) names.insert(name);
  EXPECT_EQ(names.size(), 214u);
  for (std::size_t i = 0; i < vdb::kRegionCodeCount; ++i)
    EXPECT_EQ(table.count(vdb::GetRegionCode(i)), 1u) << i;
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"ED", "Germany"},
      {L"ET", "Germany"},
      {L"PA", "United States of America"},
      {L"PH", "United States of America"},
      {L"P ", "Oakland Octa"},
      {L"S1", "Antarctica (Argentina/Chile)"},
      {L"AG", "Solomon Island"},
      {L"FG", "Equitorial Guinea"},
      {L"GU", "Guinea Tepublic"},
      {L"MR", "Costa rica"},
      {L"HL", "Libya, Spa Jamahiriya"},
      {L"ZY", "China"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(table.at(code), name);
  for (const wchar_t* code : {L"K1", L"K2", L"K3", L"K4", L"K5", L"K6", L"K7"})
    EXPECT_EQ(table.at(code), "United States of America");
  // "P" without its blank, lower case and unknown codes are not in it.
  for (const wchar_t* code : {L"P", L"ed", L"XY", L"KA"}) EXPECT_EQ(table.count(code), 0u);
  // Every call gives the same table.
  EXPECT_EQ(&fnd::GetCountryNameTable(), &table);
}

}  // namespace
