/*
 * Checks map::BoxContainsBox on one table of outer and inner boxes. A box is read as a walk east
 * from its west edge to its east edge, so comparing corners alone is not enough once a walk
 * crosses 180 degrees. The table covers plain boxes, boxes across 180, boxes round the world and
 * empty ones.
 */
#include <gtest/gtest.h>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "map/geometry/MAP_BoxContainment.h"

namespace {

// An east value below the west one means the box crosses 180: Degrees(40, -40, -100, 100) starts
// at 100 east and walks 160 degrees to 100 west.
geo::Box_t Degrees(double north, double south, double east, double west) {
  return geo::Box_t(geo::LatitudeFromDegrees(north), geo::LatitudeFromDegrees(south), geo::LongitudeFromDegrees(east),
                    geo::LongitudeFromDegrees(west));
}

TEST(BoxContainment, TheInnerWalkEastMustLieWithinTheOuterOne) {
  // The case with its seam elsewhere takes the same latitudes but the raw semicircles 99 and 100
  // as east and west, so its walk starts at 100 and goes round the world to 99.
  const geo::Box_t world = geo::Box_t::AllLongitudes(geo::LatitudeFromDegrees(80), geo::LatitudeFromDegrees(-80));
  const struct {
    const char* what;
    geo::Box_t outer, inner;
    bool contains;
  } cases[] = {
      {"inside, no wrap", Degrees(40, -40, 120, -120), Degrees(10, -10, 50, -50), true},
      {"the same box", Degrees(40, -40, 120, -120), Degrees(40, -40, 120, -120), true},
      {"south of it", Degrees(40, -40, 120, -120), Degrees(10, -41, 50, -50), false},
      {"north of it", Degrees(40, -40, 120, -120), Degrees(41, -10, 50, -50), false},
      {"east of it", Degrees(40, -40, 120, -120), Degrees(10, -10, 121, 50), false},
      // Both corners inside, the middle over 180 degrees outside.
      {"across 180, corners inside", Degrees(40, -40, 180, -135.6), Degrees(10, -10, -95, 95), false},
      {"across 180 in one across 180", Degrees(40, -40, -100, 100), Degrees(10, -10, -120, 150), true},
      {"across 180, reaching beyond", Degrees(40, -40, -100, 100), Degrees(10, -10, -90, 150), false},
      {"one not across 180 in one across", Degrees(40, -40, -100, 100), Degrees(10, -10, 170, 150), true},
      {"the other side of the world", Degrees(40, -40, -100, 100), Degrees(10, -10, 10, -10), false},
      {"round the world holds every walk", world, Degrees(10, -10, -95, 95), true},
      {"a world with its seam elsewhere", world, geo::Box_t(world.GetNorth(), world.GetSouth(), 99, 100), true},
      {"the world in a part of it", Degrees(40, -40, 120, -120), world, false},
      {"an empty inner box", Degrees(40, -40, 120, -120), geo::Box_t(), false},
      {"an empty outer box", geo::Box_t(), Degrees(10, -10, 50, -50), false},
  };
  for (const auto& c : cases) EXPECT_EQ(map::BoxContainsBox(c.outer, c.inner), c.contains) << c.what;
}

}  // namespace
