// The renderers' shared rules: which renderer a product gets, the label
// priority by scale and the search margins.

#include "map/render/MAP_MapRenderer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MapRenderer, MarineChartsGetTheMarineRenderer) {
  EXPECT_EQ(map::SelectMapRendererKind(0), map::MapRendererKind_t::kMarine);
  EXPECT_EQ(map::SelectMapRendererKind(1), map::MapRendererKind_t::kMarine);
  // 2 is the first value past the marine kinds and 0xFFFFFFFF the largest the type holds, so a
  // value no product is known by still gets the unified renderer.
  for (std::uint32_t kind : {2u, 3u, 0xFFFFFFFFu}) EXPECT_EQ(map::SelectMapRendererKind(kind), map::MapRendererKind_t::kUnified);
}

TEST(MapRenderer, TheLeastLabelPriorityFallsAsTheViewZoomsIn) {
  // Each limit is tested on both sides, because the limit itself belongs to the step below it:
  // 50000.5 gives 30, while 50000 already gives 22.
  const std::pair<double, std::int32_t> cases[] = {
      {1e9, 30}, {50000.5, 30}, {50000, 22}, {30000.5, 22}, {30000, 15}, {15000.5, 15},
      {15000, 10}, {5000.5, 10},  {5000, 1},  {26, 1},      {0, 1},
  };
  for (const auto& [scale, priority] : cases) EXPECT_EQ(map::GetUnifiedMinLabelPriority(scale), priority) << scale;
  EXPECT_EQ(map::kMarineMinLabelPriority, 1);
}

TEST(MapRenderer, TheLineMarginGrowsWhenZoomedIn) {
  const std::pair<double, int> cases[] = {
      {26, 11}, {826, 4}, {1e12, 1}, {std::numeric_limits<double>::max(), 1}, {100, 8}, {10000, 2},
      // Below the table: the factor stays within its bounds.
      {1, 11}, {0.5, 11}, {0, 1},
  };
  for (const auto& [scale, margin] : cases) EXPECT_EQ(map::GetLineMargin(scale), margin) << scale;
  // The sweep multiplies the scale, so about forty steps reach from 2 to 1e9 and land between the
  // table's entries.
  for (double s = 2; s < 1e9; s *= 1.7) {
    EXPECT_GE(map::GetLineMargin(s), 1) << s;
    EXPECT_LE(map::GetLineMargin(s), 11) << s;
  }
}

TEST(MapRenderer, ThePointMarginFollowsTheIconSize) {
  EXPECT_EQ(map::GetPointMargin(0), 11);
  EXPECT_EQ(map::GetPointMargin(1), 14);
  EXPECT_EQ(map::GetPointMargin(2), 17);
  // A size of -1 gives the margin of size 1, not the 8 that continuing the steps of 3 downwards
  // would give.
  EXPECT_EQ(map::GetPointMargin(-1), 14);
  EXPECT_EQ(map::kMarineLineMargin, 10);
  EXPECT_EQ(map::kMarinePointMargin, 100);
}

}  // namespace
