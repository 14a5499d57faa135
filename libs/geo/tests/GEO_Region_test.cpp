/*
 * Checks regions built from boxes, polylines and map points: which positions they contain, how
 * they are cut at the antimeridian, and how clipping combines them. A region holds contours plus
 * bounds that can go stale after clipping; UpdateBounds() recomputes them from the contours. The
 * last tests cover conversion back to polylines and reference counts.
 */
#include <gtest/gtest.h>

#include "geo/GEO_Region.h"

namespace {

using geo::Box_t;
using geo::Position_t;
using geo::Region_t;

std::int32_t RegionLon(double degrees) { return geo::LongitudeFromDegrees(degrees); }
std::int32_t RegionLat(double degrees) { return geo::LatitudeFromDegrees(degrees); }
// Takes latitude before longitude, in degrees, while Box_t takes north, south, east, west in
// semicircles.
Position_t RegionAt(double latitude, double longitude) { return Position_t(RegionLat(latitude), RegionLon(longitude)); }

// North and east edges are inside, south and west edges outside, so boxes laid side by side do not
// both claim a point on their common edge. A corner needs both of its edges to be inside, which
// leaves only the north-east one.
TEST(Region, BoxRegionOwnsItsNorthAndEastEdges) {
  const Region_t region(Box_t(RegionLat(10), RegionLat(0), RegionLon(10), RegionLon(0)));
  struct Case {
    const char* name;
    Position_t p;
    bool inside;
  } cases[] = {
      {"middle", RegionAt(5, 5), true},      {"north edge", RegionAt(10, 5), true}, {"east edge", RegionAt(5, 10), true},
      {"north-east", RegionAt(10, 10), true}, {"south edge", RegionAt(0, 5), false}, {"west edge", RegionAt(5, 0), false},
      {"north-west", RegionAt(10, 0), false}, {"south-east", RegionAt(0, 10), false}, {"outside", RegionAt(20, 20), false},
  };
  for (const Case& c : cases) EXPECT_EQ(region.Contains(c.p), c.inside) << c.name;
}

TEST(Region, EmptyBoxGivesEmptyRegion) {
  Region_t region{Box_t()};
  EXPECT_TRUE(region.IsEmpty());
  EXPECT_FALSE(region.Contains(RegionAt(0, 0)));
  EXPECT_FALSE(region.IsBoundsStale());
  EXPECT_TRUE(region.GetBounds().IsEmpty());
}

TEST(Region, BoxAcrossTheAntimeridianIsTwoContours) {
  // East is -170 and west is 170: a west edge greater than the east edge means that the box runs
  // across 180 degrees.
  Region_t region(Box_t(RegionLat(10), RegionLat(-10), RegionLon(-170), RegionLon(170)));
  EXPECT_EQ(region.GetContours().size(), 2u);
  EXPECT_TRUE(region.Contains(RegionAt(0, 175)));
  EXPECT_TRUE(region.Contains(RegionAt(0, -175)));
  EXPECT_FALSE(region.Contains(RegionAt(0, 0)));
  region.UpdateBounds();
  // The bounds have to join the two pieces into 170 to -170. A plain minimum and maximum of the
  // longitudes would span the whole globe.
  EXPECT_EQ(region.GetBounds().GetWest(), RegionLon(170));
  EXPECT_EQ(region.GetBounds().GetEast(), RegionLon(-170));
}

TEST(Region, ClosedPolylineAroundTheAntimeridianIsCutThere) {
  geo::Polyline_t outline;
  for (const Position_t& p : {RegionAt(-5, 175), RegionAt(-5, -175), RegionAt(5, -175), RegionAt(5, 175)}) outline.Append(p);
  Region_t region(outline);
  EXPECT_EQ(region.GetContours().size(), 2u);
  EXPECT_TRUE(region.Contains(RegionAt(0, 178)));
  EXPECT_TRUE(region.Contains(RegionAt(0, -178)));
  // 170 lies just west of the outline and 0 on the far side of the globe; the second would be
  // inside if the edge from 175 to -175 were taken the long way round.
  EXPECT_FALSE(region.Contains(RegionAt(0, 170)));
  EXPECT_FALSE(region.Contains(RegionAt(0, 0)));
  EXPECT_FALSE(region.IsBoundsStale());
  EXPECT_EQ(region.GetBounds().GetWest(), RegionLon(175));
  EXPECT_EQ(region.GetBounds().GetEast(), RegionLon(-175));

  // Recomputed from the two pieces, the bounds join across 180 degrees.
  region.UpdateBounds();
  const Box_t& b = region.GetBounds();
  EXPECT_EQ(b.GetWest(), RegionLon(175));
  EXPECT_EQ(b.GetEast(), RegionLon(-175));
  EXPECT_EQ(b.GetNorth(), RegionLat(5));
  EXPECT_EQ(b.GetSouth(), RegionLat(-5));
}

TEST(Region, ClipsOnWholeSemicircles) {
  const Region_t a(Box_t(RegionLat(10), RegionLat(0), RegionLon(10), RegionLon(0)));
  const Region_t b(Box_t(RegionLat(15), RegionLat(5), RegionLon(15), RegionLon(5)));
  Region_t both = a.Intersection(b);
  // Clipping leaves the bounds stale. This is checked before GetBounds(), which gives the overlap,
  // 5 to 10 degrees both ways, with no call to UpdateBounds() here.
  EXPECT_TRUE(both.IsBoundsStale());
  EXPECT_EQ(both.GetBounds(), Box_t(RegionLat(10), RegionLat(5), RegionLon(10), RegionLon(5)));
  EXPECT_TRUE(both.Contains(RegionAt(7, 7)));
  EXPECT_FALSE(both.Contains(RegionAt(2, 2)));

  Region_t either = a;
  // Union() changes the region it is called on, so it works on a copy of a; Intersection() returns
  // a new region.
  either.Union(b);
  EXPECT_TRUE(either.IsBoundsStale());
  EXPECT_TRUE(either.Contains(RegionAt(2, 2)));
  EXPECT_TRUE(either.Contains(RegionAt(12, 12)));

  // Difference depends on the order of its operands: a without b keeps (2, 2) and loses (7, 7),
  // which lies in both.
  const Region_t only(a, b, mat::ClipOp_t::kDifference);
  EXPECT_TRUE(only.Contains(RegionAt(2, 2)));
  EXPECT_FALSE(only.Contains(RegionAt(7, 7)));
}

TEST(Region, FromMapPoints) {
  struct MapPoint {
    std::int32_t lat, lon;
  };
  const std::vector<MapPoint> points = {{0, 0}, {0, RegionLon(10)}, {RegionLat(10), RegionLon(10)}, {RegionLat(10), 0}};
  const Region_t region(points);
  ASSERT_EQ(region.GetContours().size(), 1u);
  EXPECT_EQ(region.GetContours()[0].vertices.size(), 5u);  // closed by repeating the first point
  EXPECT_TRUE(region.Contains(RegionAt(5, 5)));
  // A region needs at least one point, so an empty list asserts instead of giving an empty region
  // as an empty box does.
  EXPECT_THROW(Region_t(std::vector<MapPoint>{}), glo::Assert_t);
  // The cast to void makes this an expression; without it the statement would be parsed as a
  // declaration.
  EXPECT_THROW((void)Region_t(geo::Polyline_t()), glo::Assert_t);
}

TEST(Region, ToPolylinesClosesEachContour) {
  const Region_t region(Box_t(RegionLat(10), RegionLat(-10), RegionLon(-170), RegionLon(170)));
  const auto lines = region.ToPolylines();
  ASSERT_EQ(lines->Size(), 2u);
  for (const geo::Polyline_t* line : *lines) {
    // Four corners plus the first one repeated.
    ASSERT_EQ(line->Size(), 5u);
    EXPECT_EQ(line->GetPoints().front(), line->GetPoints().back());
  }
  // Each piece starts at its north-east corner. For the piece ending at +180 degrees that corner
  // is at INT32_MAX, the largest longitude that fits, because 2^31 itself would wrap to the
  // western end.
  EXPECT_EQ((*lines)[0]->GetPoints()[0], Position_t(RegionLat(10), RegionLon(-170)));
  EXPECT_EQ((*lines)[1]->GetPoints()[0], Position_t(RegionLat(10), INT32_MAX));
}

TEST(Region, SharedThroughSmartPointers) {
  glo::SmartPtr_t<Region_t> shared(new Region_t(Box_t(RegionLat(1), RegionLat(0), RegionLon(1), RegionLon(0))));
  glo::SmartPtr_t<Region_t> other = shared;
  EXPECT_EQ(shared->GetRefCount(), 2);
  const Region_t copy(*shared);
  // The count belongs to the object and not to its value: no smart pointer holds the copy, so it
  // starts at 0 although the original is at 2.
  EXPECT_EQ(copy.GetRefCount(), 0);
  EXPECT_FALSE(copy.IsBoundsStale());
  EXPECT_EQ(copy, *shared);
}

}  // namespace
