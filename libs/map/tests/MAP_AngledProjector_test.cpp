/*
 * Checks the turned projector on a 400 by 300 screen. Unturned, it has to agree with the cosine
 * projector; turned, it is compared with pixels worked out by hand or with polygons clipped
 * separately. The turned projectors come from one helper, which by default uses 100 semicircles a
 * pixel, the centre at the origin and reference latitude 35. Later cases cover boxes clipped to
 * the screen, the longitude seam, the date line and visibility.
 */
#include <gtest/gtest.h>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_AngledProjector.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/geometry/impl/MAP_PolygonBridge.h"

namespace {

const gdi::Rect_t kAngledScreen(0, 0, 400, 300);  // centre (200, 150)

map::AngledProjector_t Turned(double rotation, double scale = 100.0, geo::Position_t centre = {},
                              double reference = 35.0) {
  return map::AngledProjector_t(rotation, scale, centre, kAngledScreen, reference);
}

TEST(AngledProjector, UnturnedItDrawsAsTheCosineProjector) {
  const geo::Position_t centre(123456, -654321);
  const map::AngledProjector_t angled = Turned(0, 250.0, centre, 47.0);
  const map::CosProjector_t cosine(250.0, centre, kAngledScreen, 47.0);
  // The last position lies about 4494 pixels below the centre, so the two have to agree far off
  // the screen as well.
  for (const geo::Position_t& p : {centre, geo::Position_t(100000, -700000), geo::Position_t(150000, -600000),
                                   geo::Position_t(-1000000, 3000000)}) {
    const gdi::Point_t a = angled.MapToScreen(p);
    const gdi::Point_t c = cosine.MapToScreen(p);
    EXPECT_NEAR(a.x, c.x, 1e-3);
    EXPECT_NEAR(a.y, c.y, 1e-3);
  }
  for (const gdi::Point_t& s : {gdi::Point_t(0, 0), gdi::Point_t(399, 299), gdi::Point_t(123.25f, 77.5f)}) {
    const geo::Position_t a = angled.ScreenToMap(s);
    const geo::Position_t c = cosine.ScreenToMap(s);
    // The two may round to neighbouring whole semicircles, so a difference of one is accepted.
    EXPECT_NEAR(a.GetLatitude(), c.GetLatitude(), 1);
    EXPECT_NEAR(a.GetLongitude(), c.GetLongitude(), 1);
  }
  EXPECT_EQ(angled.GetVisibleBox(), cosine.GetVisibleBox());
  EXPECT_NEAR(angled.GetLongitudeScale(), cosine.GetLongitudeScale(), 1e-9);
}

TEST(AngledProjector, AQuarterTurnPutsNorthRightAndEastDown) {
  const map::AngledProjector_t p = Turned(90);
  const gdi::Point_t north = p.MapToScreen(geo::Position_t(1000, 0));
  // 1000 semicircles at 100 a pixel are 10 pixels, to the right of 200.
  EXPECT_NEAR(north.x, 210, 1e-3);
  EXPECT_NEAR(north.y, 150, 1e-3);
  const gdi::Point_t east = p.MapToScreen(geo::Position_t(0, 1000));
  EXPECT_NEAR(east.x, 200, 1e-3);
  // East-west distances shrink by the cosine of the reference latitude: 10 pixels times cos 35
  // degrees is about 8.19, so y is just beyond 158.
  EXPECT_GT(east.y, 150 + 8);
}

TEST(AngledProjector, RotationIsKeptAsSetAndUsedInAFullTurn) {
  map::AngledProjector_t p = Turned(450);
  EXPECT_EQ(p.GetRotation(), 450.0);
  EXPECT_EQ(p.GetView().rotation, 450.0);
  const map::AngledProjector_t quarter = Turned(90);
  for (const geo::Position_t& q : {geo::Position_t(1000, 0), geo::Position_t(-3000, 7000)}) {
    // 450 and 90 degrees are the same turn, so the pixels match exactly although the stored
    // rotations differ.
    EXPECT_EQ(p.MapToScreen(q), quarter.MapToScreen(q));
  }
  p.SetRotation(-90);
  EXPECT_EQ(p.GetRotation(), -90.0);
  EXPECT_EQ(p.MapToScreen(geo::Position_t(1000, 0)), Turned(270).MapToScreen(geo::Position_t(1000, 0)));
  p.SetView({200.0, geo::Position_t(10, 20), 30.0});
  EXPECT_EQ(p.GetRotation(), 30.0);
  EXPECT_EQ(p.GetScale(), 200.0);
  EXPECT_EQ(p.GetCenter(), geo::Position_t(10, 20));
  // A refused rotation has to leave the earlier one in place.
  EXPECT_THROW(p.SetRotation(std::numeric_limits<double>::quiet_NaN()), glo::OutOfRange_t);
  EXPECT_EQ(p.GetRotation(), 30.0);
}

TEST(AngledProjector, BoxesAreTurnedAndClippedToTheScreen) {
  const map::AngledProjector_t p = Turned(30);
  // Much larger than the screen: exactly the screen's polygon.
  const auto all = p.ProjectBox(geo::Box_t(1000000, -1000000, 1000000, -1000000));
  // The box reaches 10,000 pixels north and south of the centre and about 8,190 east and west, so
  // even turned it covers the screen.
  EXPECT_EQ(*all, mat::Polygon_t(map::impl::ToPolygonRect(kAngledScreen)));
  // Far away: empty, never null.
  const auto none = p.ProjectBox(geo::Box_t(2000000, 1900000, 2000000, 1900000));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
  // Inside: the turned box itself.
  const geo::Box_t small(1000, -1000, 1000, -1000);
  auto inside = p.ProjectBox(small);
  ASSERT_EQ(inside->GetContours().size(), 1u);
  for (const geo::Position_t& corner : {geo::Position_t(1000, 1000), geo::Position_t(-1000, 1000),
                                        geo::Position_t(1000, -1000), geo::Position_t(-1000, -1000)}) {
    const gdi::Point_t s = p.MapToScreen(corner);
    // The order of the polygon's vertices is left open, so each corner is searched for among them.
    bool found = false;
    for (const mat::Vertex_t& v : inside->GetContours()[0].vertices) {
      found = found || (std::abs(v.x - s.x) < 1e-3 && std::abs(v.y - s.y) < 1e-3);
    }
    EXPECT_TRUE(found) << s.x << "," << s.y;
  }
  // Partly on screen: the part inside, whatever trimming came first.
  const geo::Box_t half(3000, -3000, 30000, 0);
  // The box's east side is about 246 pixels from the centre. Turned by 30 degrees its middle falls
  // near (413, 273), past the right edge at 400, so clipping has work to do.
  const auto part = p.ProjectBox(half);
  const gdi::PointBuffer_t outline = {p.MapToScreen(geo::Position_t(3000, 0)),
                                      p.MapToScreen(geo::Position_t(3000, 30000)),
                                      p.MapToScreen(geo::Position_t(-3000, 30000)),
                                      p.MapToScreen(geo::Position_t(-3000, 0))};
  std::vector<mat::PointF_t> ring;
  for (const gdi::Point_t& s : outline) ring.push_back({s.x, s.y});
  // The expected area is built without ProjectBox: the four corners are mapped one by one and the
  // ring is intersected with the screen.
  mat::Polygon_t expected = mat::Polygon_t(ring, false) & mat::Polygon_t(map::impl::ToPolygonRect(kAngledScreen));
  mat::Vertex_t highA, lowA, highB, lowB;
  ASSERT_TRUE(part->GetExtent(highA, lowA));
  ASSERT_TRUE(expected.GetExtent(highB, lowB));
  EXPECT_NEAR(highA.x, highB.x, 1e-3);
  EXPECT_NEAR(highA.y, highB.y, 1e-3);
  EXPECT_NEAR(lowA.x, lowB.x, 1e-3);
  EXPECT_NEAR(lowA.y, lowB.y, 1e-3);
  // Equal extents do not prove that the area is filled, so a point inside is tried too: about 82
  // pixels east of the centre, near (271, 191).
  const gdi::Point_t middle = p.MapToScreen(geo::Position_t(0, 10000));
  EXPECT_TRUE(part->Contains({middle.x, middle.y}));
  EXPECT_THROW(p.ProjectBox(geo::Box_t()), glo::OutOfRange_t);
}

TEST(AngledProjector, AWholeWorldBoxCoversTheWholeTurnedView) {
  const mat::Polygon_t screen(map::impl::ToPolygonRect(kAngledScreen));
  // The second box stops 255 semicircles short of the first one's east side. At 4096 a pixel that
  // is less than a sixteenth of a pixel, and it may not leave a gap in the view.
  for (const geo::Box_t& box : {geo::Box_t(1 << 30, -(1 << 30), INT32_MAX, INT32_MIN),
                                geo::Box_t(1 << 30, -(1 << 30), INT32_MAX - 255, INT32_MIN)}) {
    for (double rotation : {0.0, 30.0, 90.0}) {
      const auto area = Turned(rotation, 4096.0, geo::Position_t(514000000, 70800000)).ProjectBox(box);
      // Taking the area away from the screen leaves the uncovered part, which has to be nothing.
      EXPECT_TRUE((screen - *area).IsEmpty()) << rotation << " " << box.GetEast();
    }
  }
}

TEST(AngledProjector, TheSeam) {
  // 2^25 semicircles a pixel: the world band is about 105 pixels wide.
  const map::AngledProjector_t p = Turned(0, 33554432.0);
  EXPECT_TRUE(p.IsWrapped());
  // With the centre on longitude 0 the seam is half a world away, at 180 degrees.
  EXPECT_EQ(p.GetSeamLongitude(), INT32_MIN);
  const geo::Box_t across(1 << 28, -(1 << 28), INT32_MIN + (1 << 27), INT32_MAX - (1 << 27) + 1);
  const auto twice = p.ProjectBox(across);
  // The box's west side, 2^31 - 2^27, is greater than its east side, -2^31 + 2^27, so it runs over
  // the seam. Half of its width of 2^28 lies at either end of the band, which makes two separate
  // contours.
  EXPECT_EQ(twice->GetContours().size(), 2u);
  const map::CosProjector_t cosine(33554432.0, geo::Position_t(), kAngledScreen, 35.0);
  auto reference = cosine.ProjectBox(across);
  mat::Vertex_t highA, lowA, highB, lowB;
  ASSERT_TRUE(twice->GetExtent(highA, lowA));
  ASSERT_TRUE(reference->GetExtent(highB, lowB));
  EXPECT_NEAR(highA.x, highB.x, 1e-3);
  EXPECT_NEAR(lowA.x, lowB.x, 1e-3);
  // A box around longitude 0 does not meet the seam and stays in one piece.
  EXPECT_EQ(p.ProjectBox(geo::Box_t(1 << 28, -(1 << 28), 1 << 28, -(1 << 28)))->GetContours().size(), 1u);
  // The world band, turned, clipped to the screen.
  const auto world = Turned(45, 33554432.0).GetWorldRegion();
  EXPECT_FALSE(world->IsEmpty());
  EXPECT_TRUE(world->Contains({200, 150}));
  // Along the turned east axis (5, 5) is about 240 pixels west of the centre, far beyond the
  // band's half width of about 52.
  EXPECT_FALSE(world->Contains({5, 5}));
}

TEST(AngledProjector, MapBoxesAcrossTheDateLineAreWrapped) {
  const map::AngledProjector_t across = Turned(20, 100.0, geo::Position_t(0, INT32_MIN));
  // The rectangle spans x 100 to 300 and y 100 to 200, so it is centred on the screen's centre,
  // which here lies on the date line. The box therefore holds both the smallest and the largest
  // longitude, which are neighbours on the globe.
  const map::GenericMapBox_t box = across.ScreenRectToMapBox(gdi::Rect_t(100, 100, 200, 100));
  EXPECT_TRUE(box.IsWrapped());
  EXPECT_TRUE(box.ContainsPoint({static_cast<double>(INT32_MIN), 0}));
  EXPECT_TRUE(box.ContainsPoint({static_cast<double>(INT32_MAX), 0}));
  EXPECT_EQ(box.GetAngle(), 20.0);
  const map::GenericMapBox_t away = Turned(20).ScreenRectToMapBox(gdi::Rect_t(100, 100, 200, 100));
  EXPECT_FALSE(away.IsWrapped());
  EXPECT_TRUE(away.ContainsPoint({0, 0}));
  // Its corners are the rectangle's corners mapped back.
  const geo::Position_t topLeft = Turned(20).ScreenToMap({100, 100});
  const map::DoublePoint_t corner(topLeft);
  // Which of the box's four named corners the top left becomes depends on the turn, so a match
  // with one of them is enough.
  EXPECT_TRUE(corner == away.GetTop() || corner == away.GetBottom() || corner == away.GetLeft() ||
              corner == away.GetRight());
}

TEST(AngledProjector, VisibilityFollowsTheTurnedScreen) {
  const map::AngledProjector_t p = Turned(45);
  EXPECT_TRUE(p.IsVisible(geo::Position_t(0, 0)));
  // Near the screen's corners, which a north-up box of the centre's
  // surroundings would not tell apart when the view is turned.
  const geo::Position_t northEast = p.ScreenToMap({390, 10});
  EXPECT_TRUE(p.IsVisible(northEast));
  EXPECT_FALSE(p.IsVisible(p.ScreenToMap({-50, -50})));
  // A corner of the north-up visible box lies outside the turned screen.
  const geo::Box_t box = p.GetVisibleBox();
  // Ten semicircles are at most a tenth of a pixel, so the point is just inside the box's
  // north-west corner; a test against the box alone would call it visible.
  EXPECT_FALSE(p.IsVisible(geo::Position_t(box.GetNorth() - 10, box.GetWest() + 10)));
  EXPECT_TRUE(p.GetVisibleRegion()->Contains(northEast));
}

}  // namespace
