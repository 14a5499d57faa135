// Type overviews, feature filters, the type caches and category masks.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "MapFixture.h"

namespace {

using mpltest::OpenMap;
using TypeList = std::vector<std::pair<int, std::uint32_t>>;  // type, subtype mask

mapkit::Map Overviews() {
  mapkit::Map m = mapkit::SmallMap();  // levels 0-3
  m.tre.points.records = {{0x04, 3, 0}, {0x2C, 1, 2}, {0x2C, 1, 5}, {0x2C, 0, 7}, {0x64, 0, 1}};
  m.tre.lines.records = {{0x01, 3}, {0x46, 1}, {0x1F, 0}};  // 0x46 is type 6
  m.tre.areas.records = {{0x3C, 2}, {0xD0, 0}};             // 0xD0 is type 0x50
  m.tre.extPoints = {{0x05, 2, 3}, {0x05, 2, 4}, {0x39, 0, 0}, {0x3A, 0, 0}};
  m.tre.extLines = {{0x10, 1, 1}};
  m.tre.extAreas = {{0x02, 0, 6}};
  return m;
}

TypeList List(MDB_work_area_tag_type* ctx, MDB_kind_type kind, int* status = nullptr,
              std::uint32_t capacity = 32) {
  std::vector<std::uint16_t> types(capacity);
  std::vector<std::uint32_t> masks(capacity);
  std::uint32_t n = 0, items = 0;
  const auto list = kind == MDB_KIND_POINT  ? MDB_list_point_types
                    : kind == MDB_KIND_LINE ? MDB_list_line_types
                                            : MDB_list_area_types;
  const int st = list(ctx, types.data(), capacity, &n, masks.data(), nullptr, 0, &items);
  if (status) *status = st;
  TypeList out;
  for (std::uint32_t i = 0; i < n; ++i) out.emplace_back(types[i], masks[i]);
  return out;
}

TEST(MDB_TypeOverview, TypesOfTheCurrentLevelWithTheirSubtypes) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(Overviews()));
  EXPECT_EQ((TypeList{{0x04, 1u << 0}, {0x2C, (1u << 2) | (1u << 5) | (1u << 7)}, {0x64, 1u << 1},
                      {0x105, (1u << 3) | (1u << 4)}}),
            List(map.get(), MDB_KIND_POINT))
      << "0x139 and 0x13A need their permission bits";
  EXPECT_EQ((TypeList{{0x01, ~0u}, {0x06, ~0u}, {0x1F, ~0u}, {0x50, 1u << 1}}),
            List(map.get(), MDB_KIND_LINE));
  EXPECT_EQ((TypeList{{0x3C, ~0u}, {0x50, ~0u}, {0x82, 1u << 6}}), List(map.get(), MDB_KIND_AREA));

  MDB_select_level(map.get(), 22, 0);
  ASSERT_EQ(1, map->search.current_level);
  EXPECT_EQ((TypeList{{0x04, 1u << 0}, {0x2C, (1u << 2) | (1u << 5)}, {0x105, (1u << 3) | (1u << 4)}}),
            List(map.get(), MDB_KIND_POINT));
  MDB_select_level(map.get(), 0, 1);
  ASSERT_EQ(3, map->search.current_level);
  EXPECT_EQ((TypeList{{0x04, 1u}}), List(map.get(), MDB_KIND_POINT));
  EXPECT_EQ((TypeList{}), List(map.get(), MDB_KIND_AREA));
}

TEST(MDB_TypeOverview, ExtendedPointPermissions) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(Overviews()));
  const auto has = [&](int type) {
    for (const auto& [t, mask] : List(map.get(), MDB_KIND_POINT))
      if (t == type) return true;
    return false;
  };
  map->ext_point_permissions = 1;
  EXPECT_TRUE(has(0x139));
  EXPECT_FALSE(has(0x13A));
  map->ext_point_permissions = 2;
  EXPECT_FALSE(has(0x139));
  EXPECT_TRUE(has(0x13A));
}

TEST(MDB_TypeOverview, KindFilterFullArrayAndEmptySection) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(Overviews()));
  map->search.point_filter.Add(0x2C, 1u << 2);  // exclude subtype 2 only
  map->search.point_filter.AddType(0x64);
  EXPECT_EQ((TypeList{{0x04, 1u}, {0x2C, (1u << 5) | (1u << 7)}, {0x105, (1u << 3) | (1u << 4)}}),
            List(map.get(), MDB_KIND_POINT));
  int status = -1;
  EXPECT_EQ(2u, List(map.get(), MDB_KIND_POINT, &status, 2).size());
  EXPECT_EQ(MDB_NO_ROOM, status);

  const MDB_overview_type empty{0, 0, 3};
  std::uint16_t types[4];
  std::uint32_t n = 0, items = 0;
  EXPECT_EQ(MDB_ABSENT, MDB_read_type_overview(map->tre.file, 0, types, 4, &n, nullptr, nullptr, 0,
                                               &items, &empty, nullptr, 0x7F, 0, true, false,
                                               map.get(), MDB_OVERVIEW_POINTS));
  // A section that runs past the end of the file fails with the read.
  const MDB_overview_type beyond{map->tre.point_overview.offset, 60000, 3};
  std::vector<std::uint16_t> many(60000);
  n = 0;
  EXPECT_EQ(MDB_FAIL, MDB_read_type_overview(map->tre.file, 0, many.data(), 60000, &n, nullptr,
                                             nullptr, 0, &items, &beyond, nullptr, 0x7F, 0, true,
                                             false, map.get(), MDB_OVERVIEW_POINTS));
}

TEST(MDB_TypeOverview, FindCachedType) {
  const std::uint16_t types[] = {1, 5, 9};
  const std::uint32_t masks[] = {1, 2, 4};
  std::uint32_t at = 99;
  EXPECT_EQ(MDB_OK, MDB_find_cached_type(5, 2, types, masks, 3, &at));
  EXPECT_EQ(1u, at);
  EXPECT_EQ(MDB_ABSENT, MDB_find_cached_type(5, 1, types, masks, 3, &at)) << "no common subtype";
  EXPECT_EQ(MDB_ABSENT, MDB_find_cached_type(6, ~0u, types, masks, 3, &at));
  EXPECT_EQ(MDB_OK, MDB_find_cached_type(9, 0, types, nullptr, 3, &at));
  EXPECT_EQ(2u, at);
  EXPECT_EQ(MDB_FAIL, MDB_find_cached_type(9, ~0u, nullptr, nullptr, 0, &at));
  EXPECT_EQ(MDB_ABSENT, MDB_find_cached_type(9, ~0u, types, masks, 0, &at));
}

TEST(MDB_FilterCanMatch, ByModeLevelAndSubtype) {
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(Overviews()));
  const auto canMatch = [&](MDB_kind_type kind, const mpl::FeatureTypeFilter_t& f) {
    return MDB_filter_can_match(map.get(), kind, &f, 0);
  };
  mpl::FeatureTypeFilter_t empty;
  EXPECT_TRUE(canMatch(MDB_KIND_POINT, empty));
  EXPECT_TRUE(MDB_filter_can_match(map.get(), MDB_KIND_POINT, nullptr, 0));
  EXPECT_EQ(0u, MDB_category_mask(map.get(), MDB_KIND_POINT, &empty));

  mpl::FeatureTypeFilter_t include;
  include.SetInclude();
  include.AddType(0x64);
  EXPECT_TRUE(canMatch(MDB_KIND_POINT, include));
  MDB_select_level(map.get(), 22, 0);  // level 1: no 0x64 there
  EXPECT_FALSE(canMatch(MDB_KIND_POINT, include));
  include.Add(0x2C, 1u << 7);  // subtype 7 only on level 0
  EXPECT_FALSE(canMatch(MDB_KIND_POINT, include));
  include.Add(0x2C, 1u << 5);
  EXPECT_TRUE(canMatch(MDB_KIND_POINT, include));

  mpl::FeatureTypeFilter_t exclude;  // exclude mode
  exclude.AddType(0x04);
  exclude.Add(0x2C, (1u << 2) | (1u << 5));
  exclude.Add(0x105, (1u << 3) | (1u << 4));
  EXPECT_FALSE(canMatch(MDB_KIND_POINT, exclude)) << "everything on level 1 is excluded";
  exclude.Add(0x2C, 0);
  mpl::FeatureTypeFilter_t leaveOne = exclude;
  leaveOne.Clear();
  leaveOne.AddType(0x04);
  leaveOne.Add(0x2C, 1u << 2);
  leaveOne.AddType(0x105);
  EXPECT_TRUE(canMatch(MDB_KIND_POINT, leaveOne)) << "0x2C subtype 5 passes";

  mpl::FeatureTypeFilter_t lines;
  lines.AddType(0x01);
  lines.AddType(0x06);
  lines.AddType(0x50);
  EXPECT_FALSE(canMatch(MDB_KIND_LINE, lines));
  lines.Clear();
  lines.AddType(0x01);
  lines.Add(0x06, 1u << 3);  // classic lines are tested with subtype 0, which passes
  lines.AddType(0x50);
  EXPECT_TRUE(canMatch(MDB_KIND_LINE, lines));

  MDB_close_map(map.get());
  EXPECT_FALSE(canMatch(MDB_KIND_POINT, include)) << "a closed map matches nothing";
}

TEST(MDB_CategoryMask, FromTheCategoryItemsOfTheCachedTypes) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.extFlags = (1u << 8) | (1u << 10);
  m.tre.points.withCategory = true;
  m.tre.points.records = {{0x04, 0, 0, 2}, {0x10, 0, 0, 0}, {0x2C, 0, 2, 2}, {0x2C, 0, 5, 4},
                          {0x2D, 0, 1, 34}};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const auto mask = [&](const std::vector<std::pair<int, std::uint32_t>>& entries) {
    mpl::FeatureTypeFilter_t f;
    f.SetInclude();
    for (const auto& [type, sub] : entries) f.Add(static_cast<std::uint16_t>(type), sub);
    MDB_filter_can_match(map.get(), MDB_KIND_POINT, &f, 16);  // builds the cache
    return MDB_category_mask(map.get(), MDB_KIND_POINT, &f);
  };
  EXPECT_EQ((1u << 1) | (1u << 3), mask({{0x2C, ~0u}}));
  // An entry without subtypes is never kept: the filter stays empty and
  // restricts nothing.
  EXPECT_EQ(0u, mask({{0x2C, 0}}));
  mpl::FeatureTypeFilter_t none;
  none.SetInclude();
  none.Add(0x2C, 0);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(MDB_filter_can_match(map.get(), MDB_KIND_POINT, &none, 16));
  EXPECT_EQ(1u << 1, mask({{0x2C, 1u << 2}}));
  EXPECT_EQ(1u << 1, mask({{0x04, ~0u}, {0x2C, 1u << 2}}));
  EXPECT_EQ((1u << 1) | (1u << 3), mask({{0x2C, ~0u}, {0x77, ~0u}})) << "a type not on the level";
  EXPECT_EQ(0u, mask({{0x2C, ~0u}, {0x10, ~0u}})) << "0x10 has no category: no restriction";
  EXPECT_EQ(0u, mask({{0x2D, ~0u}})) << "category 33 does not fit the mask";

  mpl::FeatureTypeFilter_t exclude;
  exclude.AddType(0x2C);
  EXPECT_TRUE(MDB_filter_can_match(map.get(), MDB_KIND_POINT, &exclude, 16));
  EXPECT_EQ(0u, MDB_category_mask(map.get(), MDB_KIND_POINT, &exclude));

  map->tre.ext_flags &= ~(1u << 10);
  EXPECT_EQ(0u, mask({{0x2C, ~0u}})) << "no category masks in the extension records";
}

TEST(MDB_CategoryMask, FullItemArrayGivesNoRestriction) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.extFlags = (1u << 8) | (1u << 10);
  m.tre.points.withCategory = true;
  m.tre.points.records = {{0x04, 0, 0, 2}, {0x05, 0, 0, 3}, {0x06, 0, 0, 4}};
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  mpl::FeatureTypeFilter_t f;
  f.SetInclude();
  f.AddType(0x04);
  ASSERT_TRUE(MDB_filter_can_match(map.get(), MDB_KIND_POINT, &f, 2));
  EXPECT_EQ(0u, MDB_category_mask(map.get(), MDB_KIND_POINT, &f));
  ASSERT_TRUE(MDB_filter_can_match(map.get(), MDB_KIND_POINT, &f, 3));
  EXPECT_EQ(1u << 1, MDB_category_mask(map.get(), MDB_KIND_POINT, &f));
}

}  // namespace
