// What the track tools work out for the pointer without a window: the
// point within the pick area, the nearer end, the overlay's window points
// and the filter spacing's second position near the poles.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VD_TrackToolGeometry.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_PickIntf.h"
#include "map/geometry/MAP_CosProjector.h"
#include "vdb/records/VDB_Track.h"

namespace {

// 1,000 semicircles per pixel around (0, 0).
constexpr double kGeometryScale = 1000.0;
const gdi::Rect_t kGeometryScreen(0, 0, 800, 600);

// The points take the order of the list, so a position in the list is also the point's index in
// the track, which the expected results below rely on.
vdb::Track_t TrackAt(const std::vector<std::int32_t>& longitudes, std::int32_t latitude = 0) {
  vdb::Track_t track;
  for (const std::int32_t lon : longitudes) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(latitude, lon)));
  return track;
}

TEST(TrackToolGeometry, OnlyAPointItselfWithinTheAreaIsFoundNotALegPassingNear) {
  // Points 100,000 semicircles apart; the area's radius is 6,000.
  const vdb::Track_t track = TrackAt({0, 100000, 200000});
  struct Case_t {
    const char* what;
    std::int32_t lat, lon;
    // The index of the point that is found, or the track's point count when none is: 3 here, one
    // past the last index.
    std::size_t found;
  };
  // The first case lies 1,000 off in both directions, about 1,414 from point 1 and well inside
  // 6,000. The second lies exactly on the line from point 0 to point 1 but 50,000 from either end,
  // so a search that measured to the leg would wrongly report a hit.
  const Case_t cases[] = {
      {"on the second point", 1000, 101000, 1},
      {"on the leg between", 0, 50000, 3},
      {"away from all", 50000, 100000, 3},
      {"the last point", 0, 199000, 2},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vd::FindTrackpointWithin(track, geo::Circle_t{geo::Position_t(c.lat, c.lon), 6000}), c.found);
  }
  // Without points the count is 0, so this 0 means "not found" and not the first point. Callers
  // have to compare with the count before they use the index.
  EXPECT_EQ(vd::FindTrackpointWithin(vdb::Track_t(), geo::Circle_t{geo::Position_t(0, 0), 6000}), 0u);
}

TEST(TrackToolGeometry, TheNearerEndCountsATieAsTheFinish) {
  const vdb::Track_t track = TrackAt({0, 1000, 2000});
  EXPECT_TRUE(vd::IsNearerToStart(track, geo::Position_t(0, 100)));
  EXPECT_FALSE(vd::IsNearerToStart(track, geo::Position_t(0, 1900)));
  // Longitude 1000 is midway between the ends at 0 and 2000, so both distances are equal and the
  // answer is false. An empty track has no start to be near and gives false too.
  EXPECT_FALSE(vd::IsNearerToStart(track, geo::Position_t(500, 1000)));
  EXPECT_FALSE(vd::IsNearerToStart(vdb::Track_t(), geo::Position_t(0, 0)));
}

TEST(TrackToolGeometry, WindowPointsFollowTheTrackEitherWayOncePerPixel) {
  const map::CosProjector_t projector(kGeometryScale, geo::Position_t(), kGeometryScreen, 0.0);
  // Two points on the same pixel, then one 10 pixels on.
  const vdb::Track_t track = TrackAt({0, 100, 10000, 20000});
  // Both indices are inclusive. Points 0 and 1 are 0.1 pixel apart and become one window point, so
  // four track points give three.
  const std::vector<gdi::Point_t> forward = vd::GetTrackWindowPoints(projector, track, 0, 3);
  ASSERT_EQ(forward.size(), 3u);
  EXPECT_NEAR(forward[1].x - forward[0].x, 10, 0.5);
  EXPECT_NEAR(forward[2].x - forward[1].x, 10, 0.5);
  // Reversed, the result begins with point 3 and ends with point 1, while the arguments still name
  // the lower index first.
  const std::vector<gdi::Point_t> back = vd::GetTrackWindowPoints(projector, track, 1, 3, true);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_GT(back.front().x, back.back().x);
  // Index 4 is one past the last point, and the next call has its first index after its last. Both
  // give an empty list, not a shortened one.
  EXPECT_TRUE(vd::GetTrackWindowPoints(projector, track, 2, 4).empty());
  EXPECT_TRUE(vd::GetTrackWindowPoints(projector, track, 3, 2).empty());
}

TEST(TrackToolGeometry, AStoredTracksPolylineAndAChangedCopysPointsGiveTheSameWindowPoints) {
  const map::CosProjector_t projector(kGeometryScale, geo::Position_t(), kGeometryScreen, 0.0);
  // Several chunks, a later one beginning with the point that ended the
  // one before; the points wind back and forth over 60 pixels.
  std::vector<std::int32_t> longitudes;
  // Each step adds 7,919 and wraps at 60,000: i = 7 gives 25,433 and i = 8 gives -26,648.
  // Neighbouring points are thus several pixels apart, and the line turns back again and again.
  for (int i = 0; i < 350; ++i) longitudes.push_back(((i * 7919) % 60000) - 30000);
  vdb::Track_t stored = TrackAt(longitudes);
  // Only this copy is finalized and has its chunks checked; the other holds the same points
  // without that step, so the two calls below start from different states.
  stored.Finalize();
  vdb::Track_t changed = TrackAt(longitudes);
  ASSERT_GT(stored.GetChunks().size(), 2u);
  struct Case_t {
    std::size_t first, last;
    bool reversed;
  };
  // The whole track, an inner run backwards, a single point with first equal to last, and
  // everything but the two ends backwards.
  for (const Case_t& c : {Case_t{0, 349, false}, Case_t{99, 201, true}, Case_t{150, 150, false}, Case_t{1, 348, true}}) {
    SCOPED_TRACE(c.first);
    const std::vector<gdi::Point_t> fromLine = vd::GetTrackWindowPoints(projector, stored, c.first, c.last, c.reversed);
    const std::vector<gdi::Point_t> fromPoints =
        vd::GetTrackWindowPoints(projector, changed, c.first, c.last, c.reversed);
    EXPECT_EQ(fromLine, fromPoints);
    // The point at the last index has to survive the merging of equal pixels, at the front of the
    // list when reversed and at the back otherwise.
    EXPECT_EQ(c.reversed ? fromLine.front() : fromLine.back(),
              projector.MapToScreen(stored.IteratorAt(c.last)->position));
  }
  // A stored track changed afterwards is read from its points.
  stored.ErasePoint(stored.IteratorAt(10));
  changed.ErasePoint(changed.IteratorAt(10));
  // With one of 350 points erased, 348 is the last index. 349 would give two empty lists, which
  // compare equal and prove nothing.
  EXPECT_EQ(vd::GetTrackWindowPoints(projector, stored, 0, 348), vd::GetTrackWindowPoints(projector, changed, 0, 348));
}

TEST(TrackToolGeometry, TheSpacingsSecondPositionTurnsSouthAtThePole) {
  // In semicircles 2^30 is 90 degrees, the highest latitude.
  constexpr std::int32_t kPole = 1 << 30;
  constexpr std::uint32_t kRadius = 6000;
  struct Case_t {
    const char* what;
    std::int32_t latitude;
    bool northwards;
  };
  const Case_t cases[] = {
      {"the equator", 0, true},
      {"far south", -kPole + 10, true},
      {"just short of the pole", kPole - 5000, false},
      {"the pole", kPole, false},
  };
  // An arc of 6,000 semicircles along a meridian is equally long at every latitude, so the length
  // at the equator serves for all cases.
  const double expected = geo::GreatCircleDistance(geo::Position_t(0, 0), geo::Position_t(kRadius, 0));
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const geo::Position_t centre(c.latitude, 12345);
    // From 5,000 short of the pole the sum is 1,000 beyond it. It still fits 32 bits, so the
    // exception comes from the position's range check and not from an overflow.
    if (!c.northwards) {
      // Adding the radius leaves the globe.
      EXPECT_THROW(geo::Position_t(c.latitude + std::int32_t(kRadius), 12345), glo::OutOfRange_t);
    }
    // Declared outside the macro, whose block would otherwise end the variable's life before the
    // checks below.
    geo::Position_t second;
    ASSERT_NO_THROW(second = vd::OffsetAlongMeridian(centre, kRadius));
    EXPECT_EQ(second.GetLatitude() > centre.GetLatitude(), c.northwards);
    EXPECT_NEAR(geo::GreatCircleDistance(centre, second), expected, expected * 1e-6);
  }
}

}  // namespace
