/*
 * Pins the fixed tables that turn codes from map data into colours and icon indexes. Each test
 * lists inputs beside the expected number and runs them through a single lookup, with unknown
 * codes among the cases. The last fixture covers GetPointImageIndex, which weighs several facts of
 * a point: its tests start from a type and subtype, set further fields and read from the index
 * which fact decided.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/features/MAP_PointIconFacts.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_ColorReplacementTable.h"

namespace {

using Colours_t = std::vector<std::uint32_t>;

// A template, so that sets of different length share it: a colour code has three entries and a
// pattern code four. Comparing whole vectors also checks the length.
template <class Array>
Colours_t Values(const Array& colours) {
  Colours_t values;
  for (const gdi::Color_t& c : colours) values.push_back(c.GetValue());
  return values;
}

TEST(ColorReplacementTable, ColourAndPatternCodes) {
  const auto& table = map::ColorReplacementTable_t::Instance();
  // Code 0 is a known code whose entries are all zero, alpha included, so it must not throw as the
  // unknown codes do.
  EXPECT_EQ(Values(table.GetColors(0)), (Colours_t{0, 0, 0}));
  EXPECT_EQ(Values(table.GetColors(1)), (Colours_t{0xFFFF0000u, 0xFF000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(Values(table.GetColors(8)), (Colours_t{0xFFFF8000u, 0xFF000000u, 0xFFFFFFFFu}));
  const struct {
    std::uint8_t code;
    Colours_t colours;
  } patterns[] = {
      {26, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
      {46, {0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u}},
      {45, {0xFFFF0000u, 0xFF00C800u, 0xFF00C800u, 0xFFFFFF00u}},
      {13, {0xFF000000u, 0xFFFFFF00u, 0xFFFFFF00u, 0xFF000000u}},
      {47, {0xFFFF8000u, 0xFFFF8000u, 0xFFFFFF00u, 0xFFFFFF00u}},
  };
  // The cast makes a failure print the code as a number, as a std::uint8_t would be streamed as a
  // character.
  for (const auto& p : patterns) EXPECT_EQ(Values(table.GetPatternColors(p.code)), p.colours) << int(p.code);
  // The references stay put.
  EXPECT_EQ(&table.GetColors(1), &map::ColorReplacementTable_t::Instance().GetColors(1));
}

// The two lookups end at different codes: 8 still has colours and 9 throws, 47 still has a pattern
// and 48 throws.
TEST(ColorReplacementTable, UnknownCodesFail) {
  const auto& table = map::ColorReplacementTable_t::Instance();
  for (const int code : {9, 10, 255}) EXPECT_THROW(table.GetColors(std::uint8_t(code)), glo::Exception_t);
  for (const int code : {48, 200}) EXPECT_THROW(table.GetPatternColors(std::uint8_t(code)), glo::Exception_t);
}

// Unlike the replacement table, this lookup throws for no code: 20 is known, and 21 and 255 come
// back as opaque black.
TEST(MapColour, KnownCodesAndUnknownOnesBlack) {
  const struct {
    int code;
    std::uint32_t colour;
  } cases[] = {{0, 0xFFC8C8C8u}, {1, 0xFF0090FCu}, {8, 0xFF000000u}, {9, 0xFF78E4FCu}, {14, 0xFFDCD494u},
               {16, 0xFF000000u}, {17, 0xFF0000FFu}, {20, 0xFFFFFFFFu},
               // Codes from map data outside the table draw as 8 and 16 do.
               {21, 0xFF000000u}, {255, 0xFF000000u}};
  for (const auto& c : cases) EXPECT_EQ(map::GetMapColour(std::uint8_t(c.code)).GetValue(), c.colour) << c.code;
  // The new alpha replaces the top byte and leaves the other three: 0x40 over 0xFF123456 gives
  // 0x40123456.
  EXPECT_EQ(map::ColourWithAlpha(0x40, 0xFF123456u).GetValue(), 0x40123456u);
}

// A subtype may have an icon of its own or get the one that subtype 0 gets: 22/1 gives 41, while
// 22/23 gives 47 like 22/0. The unlisted type 999 gives 1, whatever the subtype here.
TEST(PointIcons, TypesSubtypesAndDefaults) {
  const struct {
    int type, subtype, icon;
  } cases[] = {{22, 0, 47},  {22, 1, 41},   {22, 22, 62},  {22, 23, 47},  {27, 5, 45},   {315, 0, 0},
               {315, 1, 0},  {315, 2, 1},   {315, 255, 1}, {999, 0, 1},   {999, 4, 1},   {28, 4, 72},
               {44, 10, 151}, {269, 10, 151}, {89, 4, 81}, {89, 5, 8},    {258, 3, 88},  {258, 16, 83},
               {258, 24, 97}, {259, 1, 0},  {260, 10, 130}, {263, 9, 82}, {20, 0, 0},    {264, 7, 113}};
  for (const auto& c : cases)
    EXPECT_EQ(map::LookupPointStyle(std::uint16_t(c.type), std::uint8_t(c.subtype)), c.icon)
        << c.type << "/" << c.subtype;
}

// The two lookups part only at subtypes 0, 19, 20 and 22 of type 258; 19 and 20 have icons 272 and
// 273 in one and share 270 in the other.
TEST(PointIcons, NavaidTablesDifferInTheLightSubtypes) {
  const struct {
    int type, subtype, plain, alternate;
  } cases[] = {{257, 0, 269, 269}, {257, 11, 269, 269}, {258, 0, 274, 152}, {258, 9, 288, 288},
               {258, 19, 272, 270}, {258, 20, 273, 270}, {258, 22, 276, 160}, {258, 23, 92, 92},
               {258, 25, 274, 274}, {100, 0, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(map::LookupNavaidIcon(std::uint16_t(c.type), std::uint8_t(c.subtype)), c.plain);
    EXPECT_EQ(map::LookupNavaidIconAlternate(std::uint16_t(c.type), std::uint8_t(c.subtype)), c.alternate);
  }
}

// A result of 0 stands for no icon, as for 7 and 96, while code 0 itself is a real code with icon
// 165.
TEST(PointIcons, SymbolCodes) {
  const struct {
    std::uint32_t code;
    int icon;
  } cases[] = {{0, 165}, {7, 0}, {49, 133}, {95, 244}, {96, 0}, {97, 0}, {98, 215}, {128, 275}, {129, 0}};
  for (const auto& c : cases) EXPECT_EQ(map::LookupSymbolIcon(c.code), c.icon) << c.code;
}

class PointImageIndex : public ::testing::Test {
 protected:
  map::ImageList_t list;
  // Sets type and subtype alone; the other facts keep their defaults until a test fills them in.
  static map::PointIconFacts_t Point(int type, int subtype) {
    map::PointIconFacts_t point;
    point.type = std::uint16_t(type);
    point.subtype = std::uint8_t(subtype);
    return point;
  }
};

// The same point, 29/6, gives 256 for product codes 29 and 31 but 80 for 30, so the product code
// alone makes the difference.
TEST_F(PointImageIndex, ProductCodesThatDrawSomePointsTheirOwnWay) {
  map::PointIconFacts_t point = Point(29, 6);
  point.productCode = 31;
  EXPECT_EQ(map::GetPointImageIndex(point, list), 256);
  point.productCode = 29;
  EXPECT_EQ(map::GetPointImageIndex(point, list), 256);
  point.productCode = 30;
  EXPECT_EQ(map::GetPointImageIndex(point, list), 80);
  point = Point(263, 13);
  point.productCode = 29;
  EXPECT_EQ(map::GetPointImageIndex(point, list), 230);
}

// By type, 22/1 would give 41. Symbol code 0 has to win with 165, so a zero here counts as a code
// that is present.
TEST_F(PointImageIndex, SymbolCodesBeforeTheTypeTables) {
  map::PointIconFacts_t point = Point(22, 1);
  point.symbolCode = 0;
  EXPECT_EQ(map::GetPointImageIndex(point, list), 165);
  // Codes without a symbol icon fall through to the later steps.
  for (const std::uint32_t code : {96u, 7u}) {
    // LookupSymbolIcon gives 0 for both codes, and that 0 must not be returned as an image index.
    point.symbolCode = code;
    EXPECT_EQ(map::GetPointImageIndex(point, list), 41);
  }
}

// For details of kind 7 the shape picks the icon, and shapes 0 and 9 end at 1. The flags count
// too: shape 1 gives 115 with flags 0 and 117 with flags 4.
TEST_F(PointImageIndex, NavaidShapesOfKind7Details) {
  map::PointIconFacts_t point = Point(257, 0);
  point.detailKind = 7;
  const struct {
    int shape, flags, icon;
  } cases[] = {{1, 0, 115}, {5, 0, 119}, {6, 0, 138}, {8, 0, 140}, {0, 0, 1}, {9, 0, 1}, {1, 4, 117}};
  for (const auto& c : cases) {
    point.detailShape = std::uint8_t(c.shape);
    point.detailFlags = std::uint16_t(c.flags);
    EXPECT_EQ(map::GetPointImageIndex(point, list), c.icon) << c.shape;
  }
  // None of these lookups may add an image, so the list still holds just its fixed icons.
  EXPECT_EQ(list.GetCount(), std::size_t(map::ImageList_t::kFixedIconCount));
}

}  // namespace
