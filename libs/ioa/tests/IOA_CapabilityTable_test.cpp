#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_CapabilityTable.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_Protocols.h"
#include "ioa/IOA_UnitAVDInfo.h"

namespace {

using Key_t = std::pair<std::uint16_t, int>;

// The fallback rows grouped by their own entries, as the protocol's table
// gives them; every row ends with the common entries.
const char kCommon[] = " P000 A000 A600 D600 A700 D700";
const std::vector<std::pair<const char*, std::vector<Key_t>>> kFallbackGroups = {
    {"L001 A010 A100 D100 A200 D200 D100 A500 D500", {{7, 0}}},
    {"L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
     {{13, 0}, {18, 0}, {23, 0}, {24, 0}, {25, 0}, {35, 0}, {42, 0}}},
    {"L001 A010 A100 D100 A200 D200 D100 A400 D400 A500 D500", {{14, 0}}},
    {"L001 A010 A100 D151 A200 D200 D151 A400 D151 A500 D500", {{15, 0}}},
    {"L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550", {{20, 0}, {33, 0}, {34, 0}, {52, 0}}},
    {"L001 A010 A100 D152 A200 D200 D152 A300 D300 A400 D152 A500 D500 A903", {{22, 0}, {36, 0}}},
    {"L001 A010 A100 D101 A200 D201 D101 A300 D300 A400 D101 A500 D500", {{29, 0}, {44, 0}}},
    {"L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D500", {{29, 400}}},
    {"L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
     {{31, 0}, {41, 0}, {47, 0}, {55, 0}, {56, 0}, {59, 0}, {61, 0}, {62, 0}, {74, 0}}},
    {"L001 A010 A100 D152 A200 D200 D152 A300 D300 A500 D500 A903", {{36, 300}}},
    {"L001 A010 A100 D151 A200 D201 D151 A300 D300 A500 D500 A903", {{39, 0}}},
    {"L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D500 A903", {{45, 0}}},
    {"L001 A010 A100 D154 A200 D201 D154 A300 D300 A500 D501 A903", {{48, 0}}},
    {"L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501", {{49, 0}, {76, 0}, {88, 0}}},
    {"L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501", {{50, 0}}},
    {"L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501 A903", {{53, 0}, {112, 0}}},
    {"L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D551", {{64, 0}, {98, 0}}},
    {"L001 A010 A100 D155 A200 D201 D155 A300 D300 A500 D501 A903", {{71, 0}}},
    {"L001 A010 A100 D104 A200 D201 D104 A300 D300 A500 D501", {{72, 0}}},
    {"L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501", {{73, 0}, {77, 350}, {97, 0}, {103, 0}}},
    {"L001 A010 A100 D100 A200 D201 D100 A300 D300 A400 D400 A500 D501", {{77, 0}}},
    {"L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
     {{77, 301}, {77, 361}, {87, 0}, {95, 0}, {96, 0}, {100, 0}, {105, 0}, {106, 0}}},
};

const std::vector<Key_t> kFallbackKeys = {
    {7, 0},   {13, 0},  {14, 0},  {15, 0},  {18, 0},  {20, 0},  {22, 0},  {23, 0},  {24, 0},  {25, 0},   {29, 0},
    {29, 400}, {31, 0}, {33, 0},  {34, 0},  {35, 0},  {36, 0},  {36, 300}, {39, 0}, {41, 0},  {42, 0},   {44, 0},
    {45, 0},  {47, 0},  {48, 0},  {49, 0},  {50, 0},  {52, 0},  {53, 0},  {55, 0},  {56, 0},  {59, 0},   {61, 0},
    {62, 0},  {64, 0},  {71, 0},  {72, 0},  {73, 0},  {74, 0},  {76, 0},  {77, 0},  {77, 301}, {77, 350}, {77, 361},
    {87, 0},  {88, 0},  {95, 0},  {96, 0},  {97, 0},  {98, 0},  {100, 0}, {103, 0}, {105, 0}, {106, 0},  {112, 0}};

const std::vector<Key_t> kSupplementKeys = {{22, 0},    {36, 0},    {39, 0},    {45, 0},    {48, 0},
                                            {53, 0},    {67, 202},  {67, 205},  {71, 0},    {78, 200},
                                            {78, 206},  {112, 0},   {118, 202}, {118, 204}, {119, 200},
                                            {119, 203}, {128, 0},   {129, 200}, {129, 202}};

std::string FallbackRow(Key_t key) {
  for (const auto& [entries, keys] : kFallbackGroups)
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return std::string(entries) + kCommon;
  ADD_FAILURE() << "no fallback row " << key.first << "/" << key.second;
  return {};
}

std::vector<Key_t> Sorted(std::vector<Key_t> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST(CapabilityTables, LookupsFindTheRowOfTheGreatestVersionNotAboveTheDevices) {
  enum Which_t { kFallback, kSupplement };
  const struct {
    Which_t table;
    std::uint16_t productId;
    int version;
    ioa::CapabilityTable_t::Result_t result;
    std::string entries;
  } cases[] = {
      {kFallback, 29, 399, ioa::CapabilityTable_t::kFound, FallbackRow({29, 0})},
      {kFallback, 29, 400, ioa::CapabilityTable_t::kFound, FallbackRow({29, 400})},
      {kFallback, 29, 500, ioa::CapabilityTable_t::kFound, FallbackRow({29, 400})},
      {kFallback, 36, 299, ioa::CapabilityTable_t::kFound, FallbackRow({36, 0})},
      {kFallback, 36, 300, ioa::CapabilityTable_t::kFound, FallbackRow({36, 300})},
      {kFallback, 77, 300, ioa::CapabilityTable_t::kFound, FallbackRow({77, 0})},
      {kFallback, 77, 301, ioa::CapabilityTable_t::kFound, FallbackRow({77, 301})},
      {kFallback, 77, 349, ioa::CapabilityTable_t::kFound, FallbackRow({77, 301})},
      {kFallback, 77, 350, ioa::CapabilityTable_t::kFound, FallbackRow({77, 350})},
      {kFallback, 77, 355, ioa::CapabilityTable_t::kFound, FallbackRow({77, 350})},
      {kFallback, 77, 360, ioa::CapabilityTable_t::kFound, FallbackRow({77, 350})},
      {kFallback, 77, 361, ioa::CapabilityTable_t::kFound, FallbackRow({77, 361})},
      {kFallback, 77, 32767, ioa::CapabilityTable_t::kFound, FallbackRow({77, 361})},
      {kFallback, 7, 0, ioa::CapabilityTable_t::kFound,
       "L001 A010 A100 D100 A200 D200 D100 A500 D500 P000 A000 A600 D600 A700 D700"},
      {kFallback, 7, 250, ioa::CapabilityTable_t::kFound,
       "L001 A010 A100 D100 A200 D200 D100 A500 D500 P000 A000 A600 D600 A700 D700"},
      {kFallback, 7, 32767, ioa::CapabilityTable_t::kFound,
       "L001 A010 A100 D100 A200 D200 D100 A500 D500 P000 A000 A600 D600 A700 D700"},
      // The version is signed: a negative one is below every row.
      {kFallback, 7, -1, ioa::CapabilityTable_t::kNoVersion, ""},
      {kSupplement, 67, 201, ioa::CapabilityTable_t::kNoVersion, ""},
      {kSupplement, 67, 202, ioa::CapabilityTable_t::kFound, "A900"},
      {kSupplement, 67, 204, ioa::CapabilityTable_t::kFound, "A900"},
      {kSupplement, 67, 205, ioa::CapabilityTable_t::kFound, ""},
      {kSupplement, 67, 900, ioa::CapabilityTable_t::kFound, ""},
      {kSupplement, 78, 205, ioa::CapabilityTable_t::kFound, "A900"},
      {kSupplement, 78, 206, ioa::CapabilityTable_t::kFound, ""},
      {kSupplement, 22, 0, ioa::CapabilityTable_t::kFound, "A903"},
      {kFallback, 8, 0, ioa::CapabilityTable_t::kNoProduct, ""},
      {kSupplement, 8, 0, ioa::CapabilityTable_t::kNoProduct, ""},
      {kFallback, 8, 500, ioa::CapabilityTable_t::kNoProduct, ""},
      {kSupplement, 8, 500, ioa::CapabilityTable_t::kNoProduct, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + " " + std::to_string(c.productId) + "/" + std::to_string(c.version));
    const auto& table = c.table == kFallback ? ioa::GetFallbackCapabilityTable() : ioa::GetSupplementCapabilityTable();
    // A list the lookup does not fill keeps what it held.
    ioa::Protocols_t list = ioa::Protocols_t::FromText("Z999");
    EXPECT_EQ(table.Find(c.productId, c.version, list), c.result);
    EXPECT_EQ(list.GetText(), c.result == ioa::CapabilityTable_t::kFound ? c.entries : "Z999");
  }
}

TEST(CapabilityTables, EveryKeyIsPresentAndTheLegacyProductsAreKnown) {
  EXPECT_EQ(ioa::GetFallbackCapabilityTable().GetKeys(), Sorted(kFallbackKeys));
  EXPECT_EQ(kFallbackKeys.size(), 55u);
  EXPECT_EQ(ioa::GetSupplementCapabilityTable().GetKeys(), Sorted(kSupplementKeys));
  EXPECT_EQ(kSupplementKeys.size(), 19u);
  // Each row holds its own entries and the common ones, in that order.
  for (Key_t key : kFallbackKeys) {
    SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
    ioa::Protocols_t list;
    ASSERT_EQ(ioa::GetFallbackCapabilityTable().Find(key.first, key.second, list), ioa::CapabilityTable_t::kFound);
    EXPECT_EQ(list.GetText(), FallbackRow(key));
  }
  const auto& legacy = ioa::GetLegacyAvdProducts();
  EXPECT_EQ(legacy.size(), 8u);
  for (std::uint16_t productId : {22, 36, 39, 45, 48, 53, 71, 112}) EXPECT_EQ(legacy.count(productId), 1u) << productId;
  EXPECT_EQ(legacy.count(23), 0u);
  EXPECT_EQ(&legacy, &ioa::GetLegacyAvdProducts());
}

TEST(Protocols, HasProtocolMatchesTheDataTypesAfterTheEntry) {
  const ioa::Protocols_t list = ioa::Protocols_t::FromText("P000 L001 A010 A100 D108 A201 D201 D108 D210 A300 A650");
  const ioa::Protocols_t::Entry_t a100{'A', 100}, a201{'A', 201}, a650{'A', 650}, a999{'A', 999};
  const struct {
    ioa::Protocols_t::Entry_t entry;
    std::vector<ioa::Protocols_t::DataTypes_t> sets;
    bool expected;
  } cases[] = {
      {a100, {}, true},
      {a100, {{108, 109}}, true},
      {a100, {{120}}, false},
      {a201, {{201, 202}, {108}, {210}}, true},
      {a201, {{201}, {110}}, false},
      {a999, {{100}}, false},
      {{'D', 210}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.GetName());
    EXPECT_EQ(list.HasProtocol(c.entry, c.sets), c.expected);
  }
  // Too few data types after the entry: the list is malformed.
  EXPECT_THROW(list.HasProtocol(a100, {{108}, {201}}), ioa::Exception_t);
  EXPECT_THROW(list.HasProtocol(a650, {{650}}), ioa::Exception_t);
  EXPECT_THROW(list.HasProtocol({'A', 300}, {{300}}), ioa::Exception_t);
}

}  // namespace
