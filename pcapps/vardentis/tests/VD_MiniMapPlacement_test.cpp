/*
 * Checks the arithmetic that sizes and places a square mini map, using plain numbers and no real
 * window. The window's size gives the side, and the placement applies it to the previous place,
 * whose two flags say whether the right and bottom edges are docked. A place returned by one call
 * can be the starting point of the next, so its flags decide which edges follow the window. A
 * rectangle moved by the user goes through a separate function that yields the same kind of place.
 */
#include <gtest/gtest.h>

#include <optional>

#include "VD_MiniMapPlacement.h"

namespace {

using vd::MiniMapPlace_t;
using vd::MiniMapRect_t;

TEST(MiniMapPlacement, TheSideIsAFifthOrAQuarterOfTheSmallerSideAndNotUnder71Pixels) {
  struct Case_t {
    int width, height;
    bool large;
    int side;
  };
  // The division drops the remainder: 355 / 5 is 71 and just passes, while 354 / 5 gives 70 and so
  // 0, meaning no mini map.
  const Case_t cases[] = {{700, 500, false, 100}, {700, 500, true, 125}, {350, 300, false, 0},
                          {355, 355, false, 71},  {354, 900, false, 0},  {284, 284, true, 71},
                          {0, 500, false, 0},     {500, -1, true, 0}};
  for (const Case_t& c : cases) {
    EXPECT_EQ(vd::ComputeMiniMapSide(c.width, c.height, c.large), c.side) << c.width << "x" << c.height << c.large;
  }
}

TEST(MiniMapPlacement, TheFirstPlacementDocksTopRightAndATooSmallWindowLeavesItAsItWas) {
  const std::optional<MiniMapPlace_t> first = vd::PlaceMiniMap(700, 500, false, {});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, (MiniMapPlace_t{{600, 0, 700, 100}, true, false}));
  EXPECT_EQ(vd::PlaceMiniMap(700, 500, true, {})->rect, (MiniMapRect_t{575, 0, 700, 125}));
  EXPECT_FALSE(vd::PlaceMiniMap(350, 300, false, *first).has_value());
}

TEST(MiniMapPlacement, DockedEdgesFollowTheWindowAndAFreeMiniMapKeepsItsCornerInside) {
  struct Case_t {
    const char* what;
    MiniMapPlace_t before;
    int width, height;
    MiniMapPlace_t after;
  };
  // At 1000 by 800 the side is 800 / 5 = 160, so a docked right edge puts the left at 840. In the
  // last case the side is 90; the corner moves from 600, 380 to 560, 360, and touching both edges
  // docks it.
  const Case_t cases[] = {
      {"docked right and bottom, the window grows", {{600, 400, 700, 500}, true, true}, 1000, 800,
       {{840, 640, 1000, 800}, true, true}},
      {"docked right keeps its top", {{600, 50, 700, 150}, true, false}, 1000, 800, {{840, 50, 1000, 210}, true, false}},
      {"docked bottom keeps its left", {{20, 400, 120, 500}, false, true}, 1000, 800, {{20, 640, 180, 800}, false, true}},
      {"free keeps its top left corner", {{100, 100, 200, 200}, false, false}, 1000, 800,
       {{100, 100, 260, 260}, false, false}},
      {"free and pushed back inside", {{600, 380, 700, 480}, false, false}, 650, 450,
       {{560, 360, 650, 450}, true, true}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<MiniMapPlace_t> after = vd::PlaceMiniMap(c.width, c.height, false, c.before);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, c.after);
  }
}

TEST(MiniMapPlacement, AMiniMapMovedByTheUserStaysInsideAndDocksWhereItsEdgesMeetTheWindows) {
  // The area does not start at zero, so the limits have to come from its own edges. The second
  // case moves 40 left and 60 up; the first touches left and top, which sets no flag.
  const MiniMapRect_t area{10, 20, 710, 520};
  struct Case_t {
    MiniMapRect_t proposed;
    MiniMapPlace_t kept;
  };
  const Case_t cases[] = {
      {{0, 0, 100, 100}, {{10, 20, 110, 120}, false, false}},
      {{650, 480, 750, 580}, {{610, 420, 710, 520}, true, true}},
      {{300, 200, 400, 300}, {{300, 200, 400, 300}, false, false}},
      {{610, 100, 710, 200}, {{610, 100, 710, 200}, true, false}},
  };
  for (const Case_t& c : cases) EXPECT_EQ(vd::KeepMiniMapInside(area, c.proposed), c.kept) << c.proposed.left;
}

}  // namespace
