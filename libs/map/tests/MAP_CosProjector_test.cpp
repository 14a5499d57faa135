#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "geo/tests/GEO_ProjOracle.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/geometry/impl/MAP_PolygonBridge.h"

namespace {

constexpr std::int32_t kCosQuarter = 1 << 30;  // 90 degrees

std::int32_t WestOf(std::int32_t longitude) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(longitude) - 1u);
}
const gdi::Rect_t kSquare(0, 0, 100, 100);

// One semicircle per pixel, reference latitude 0: x = longitude + 50 and
// y = 50 - latitude around the centre (0, 0).
map::CosProjector_t UnitProjector(std::int32_t centreLongitude = 0) {
  return map::CosProjector_t(1.0, geo::Position_t(0, centreLongitude), kSquare, 0.0);
}

TEST(CosProjector, UnitMapsAndRounding) {
  const map::CosProjector_t p = UnitProjector();
  EXPECT_EQ(p.MapToScreen(geo::Position_t(10, 20)), gdi::Point_t(70, 40));
  EXPECT_EQ(p.GetCenterPoint(), gdi::Point_t(50, 50));
  EXPECT_EQ(p.GetScale(), 1.0);
  EXPECT_EQ(p.GetLongitudeScale(), 1.0);
  // Halves round away from zero: -0.5 to -1, 0.5 to 1, on both axes.
  EXPECT_EQ(p.ScreenToMap({49.5f, 50.5f}), geo::Position_t(-1, -1));
  EXPECT_EQ(p.ScreenToMap({50.5f, 49.5f}), geo::Position_t(1, 1));
  EXPECT_EQ(p.ScreenToMap({70, 40}), geo::Position_t(10, 20));
  EXPECT_FALSE(p.ScreenToMap({70, 40}).GetAltitude().IsSet());
  // The visible box and its tests.
  const geo::Box_t box = p.GetVisibleBox();
  EXPECT_EQ(box, geo::Box_t(50, -50, 50, -50));
  EXPECT_TRUE(p.IsVisible(geo::Position_t(50, -50)));
  EXPECT_FALSE(p.IsVisible(geo::Position_t(51, 0)));
  EXPECT_FALSE(p.IsVisible(geo::Position_t(0, 51)));
  EXPECT_TRUE(p.GetVisibleRegion()->Contains(geo::Position_t(10, 10)));
  EXPECT_FALSE(p.IsWrapped());
}

TEST(CosProjector, TheWorldIsOneBandFromTheSeam) {
  // Centre 0: the band runs from -2^31 (at the left end) to 2^31 - 1.
  const map::CosProjector_t p = UnitProjector();
  EXPECT_EQ(p.GetSeamLongitude(), INT32_MIN);
  EXPECT_EQ(p.MapToScreen(geo::Position_t(0, INT32_MIN)).x, static_cast<float>(50.0 - 2147483648.0));
  EXPECT_EQ(p.MapToScreen(geo::Position_t(0, INT32_MAX)).x, static_cast<float>(50.0 + 2147483647.0));
  // Centre 90 degrees east: -2^31 is drawn one band width east, as 2^31.
  const map::CosProjector_t east = UnitProjector(kCosQuarter);
  EXPECT_EQ(east.GetSeamLongitude(), -kCosQuarter);
  EXPECT_EQ(east.MapToScreen(geo::Position_t(0, INT32_MIN)).x, static_cast<float>(2147483648.0 - kCosQuarter + 50));
  // Beyond the band's ends the screen gives the seam and the seam minus 1;
  // above the world, the pole.
  for (const map::CosProjector_t* q : {&p, &east}) {
    EXPECT_EQ(q->ScreenToMap({-1e11f, 50}).GetLongitude(), q->GetSeamLongitude());
    EXPECT_EQ(q->ScreenToMap({1e11f, 50}).GetLongitude(), WestOf(q->GetSeamLongitude()));
    EXPECT_EQ(q->ScreenToMap({50, -1e11f}).GetLatitude(), kCosQuarter);
    EXPECT_EQ(q->ScreenToMap({50, 1e11f}).GetLatitude(), -kCosQuarter);
  }
}

TEST(CosProjector, ACentreIsAlwaysOnTheEarth) {
  // A position cannot hold a latitude beyond the poles (0x50000000 is
  // refused where it is made), so the centre never needs the clamp.
  EXPECT_THROW(geo::Position_t(0x50000000, 0), glo::OutOfRange_t);
  map::CosProjector_t p = UnitProjector();
  p.SetCenter(geo::Position_t(kCosQuarter, 7, 12.5));
  EXPECT_EQ(p.GetCenter(), geo::Position_t(kCosQuarter, 7, 12.5));
  EXPECT_EQ(p.GetCenter().GetAltitude().Get(), 12.5);
}

TEST(CosProjector, AZeroScreenCollapsesEverything) {
  const map::CosProjector_t p(1000.0, geo::Position_t(123456, -654321), gdi::Rect_t(), 35.0);
  for (const geo::Position_t& q : {geo::Position_t(0, 0), geo::Position_t(kCosQuarter, INT32_MAX),
                                   geo::Position_t(-kCosQuarter, INT32_MIN)}) {
    EXPECT_EQ(p.MapToScreen(q), gdi::Point_t(0, 0));
  }
  EXPECT_EQ(p.GetScale(), 0.0);
  EXPECT_EQ(p.GetLongitudeScale(), 0.0);
  EXPECT_EQ(p.ScreenToMap({17, 33}), geo::Position_t(0, 0));
  EXPECT_EQ(p.PixelsToSemicircles(100), 0);
  // No part of the world shows, yet there is a polygon.
  const auto world = p.GetWorldRegion();
  ASSERT_TRUE(world);
  EXPECT_EQ(world->GetContours().size(), 1u);
  // The stored scale is kept for the view.
  EXPECT_EQ(p.GetView().scale, 1000.0);
}

TEST(CosProjector, AgreesWithEquidistantCylindrical) {
  for (double reference : {0.0, 35.0, 60.0}) {
    const double scale = 1500.0;
    const map::CosProjector_t p(scale, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 800, 600), reference);
    // eqc with lat_ts on the unit sphere: x = lambda cos(lat_ts), y = phi.
    const geotest::ProjOracle_t eqc("+proj=eqc +R=1 +lat_ts=" + std::to_string(reference));
    // One pixel is scale semicircles of latitude: scale x pi / 2^31 radians
    // of the unit sphere.
    const double metresPerPixel = scale * M_PI / 2147483648.0;
    for (double lat : {-0.4, -0.1, 0.0, 0.05, 0.3}) {
      for (double lon : {-0.5, -0.2, 0.0, 0.15, 0.45}) {
        geo::Position_t position;
        position.SetLatitude(lat);
        position.SetLongitude(lon);
        const gdi::Point_t s = p.MapToScreen(position);
        const PJ_XY expected = eqc.Forward(position.GetLongitudeDegrees(), position.GetLatitudeDegrees()).xy;
        EXPECT_NEAR(s.x - 400.0, expected.x / metresPerPixel, 1e-3) << reference << " " << lat << " " << lon;
        EXPECT_NEAR(300.0 - s.y, expected.y / metresPerPixel, 1e-3) << reference << " " << lat << " " << lon;
      }
    }
  }
}

TEST(CosProjector, PixelCountsAndSizesUseTheLatitudeScale) {
  // Scale 4 at 60 degrees: a pixel is 4 semicircles of latitude and 8 of
  // longitude.
  const map::CosProjector_t p(4.0, geo::Position_t(0, 0), kSquare, 60.0);
  EXPECT_EQ(p.GetScale(), 4.0);
  EXPECT_NEAR(p.GetLongitudeScale(), 8.0, 1e-12);
  EXPECT_EQ(p.PixelSizeToExtent({10, 20}), (map::Extent_t{80, 40}));
  EXPECT_EQ(p.PixelsToSemicircles(0), 0);
  EXPECT_EQ(p.PixelsToSemicircles(3), 12);
  // The whole unsigned count: 0xFFFFFFFF is 4294967295 pixels, not -1.
  const map::CosProjector_t quarter(0.25, geo::Position_t(0, 0), kSquare, 0.0);
  EXPECT_EQ(quarter.GetScale(), 0.25);
  EXPECT_EQ(quarter.PixelsToSemicircles(0xFFFFFFFFu), 1073741823);
  // Too many semicircles for 32 bits stop at the largest.
  EXPECT_EQ(UnitProjector().PixelsToSemicircles(0xFFFFFFFFu), INT32_MAX);
  const map::MapCircle_t circle = p.ScreenCircleToMap({50, 50}, 5);
  EXPECT_EQ(circle.centre, geo::Position_t(0, 0));
  EXPECT_EQ(circle.radius, 20);
  // Extents to pixels: longitude by the longitude scale.
  EXPECT_EQ(p.ExtentToPixelSize({80, 80}), gdi::Size_t(10, 20));
  EXPECT_EQ(p.ExtentToPixelOffset({0, 80}), gdi::Point_t(10, 0));
}

// A world of 256 pixels (2^24 semicircles a pixel) in a wider screen.
map::CosProjector_t WorldView(std::int32_t centreLongitude = 0) {
  return map::CosProjector_t(16777216.0, geo::Position_t(0, centreLongitude), gdi::Rect_t(0, 0, 512, 256), 0.0);
}

TEST(CosProjector, AViewWiderThanTheWorldIsWrapped) {
  for (std::int32_t centre : {0, kCosQuarter, -12345678}) {
    const map::CosProjector_t p = WorldView(centre);
    EXPECT_TRUE(p.IsWrapped()) << centre;
    EXPECT_EQ(p.GetSeamLongitude(), static_cast<std::int32_t>(static_cast<std::uint32_t>(centre) + 0x80000000u));
    EXPECT_EQ(p.GetVisibleBox().GetWest(), p.GetSeamLongitude());
    EXPECT_EQ(p.GetVisibleBox().GetEast(), WestOf(p.GetSeamLongitude()));
  }
  // The band on the screen: 256 pixels from x = 128.
  const auto world = WorldView().GetWorldRegion();
  const mat::RectF_t bounds = world->GetBounds();
  EXPECT_EQ(bounds.x, 128);
  EXPECT_EQ(bounds.width, 256);
  EXPECT_EQ(bounds.y, 64);
  EXPECT_EQ(bounds.height, 128);
}

TEST(CosProjector, BoxesAcrossTheSeamAreDrawnTwice) {
  const map::CosProjector_t p = WorldView();
  // From 168.75 degrees east over 180 to 168.75 degrees west: 16 pixels.
  const geo::Box_t across(1 << 28, -(1 << 28), INT32_MIN + (1 << 27), INT32_MAX - (1 << 27) + 1);
  const auto twice = p.ProjectBox(across);
  ASSERT_EQ(twice->GetContours().size(), 2u);
  mat::Vertex_t high, low;
  // The two copies: one ending 8 pixels into the west end of the band, one
  // starting 8 pixels before its east end, one world (256 pixels) apart.
  std::vector<double> lefts;
  for (const mat::Contour_t& c : twice->GetContours()) {
    ASSERT_TRUE(mat::GetExtent(c.vertices, high, low));
    EXPECT_NEAR(high.x - low.x, 16, 1e-4);
    EXPECT_NEAR(high.y - low.y, 32, 1e-4);
    lefts.push_back(low.x);
  }
  std::sort(lefts.begin(), lefts.end());
  EXPECT_NEAR(lefts[0], 120, 1e-4);
  EXPECT_NEAR(lefts[1], 376, 1e-4);
  // A box that keeps off the seam is drawn once.
  const auto once = p.ProjectBox(geo::Box_t(1 << 28, -(1 << 28), 1 << 28, -(1 << 28)));
  ASSERT_EQ(once->GetContours().size(), 1u);
  ASSERT_TRUE(once->GetExtent(high, low));
  EXPECT_NEAR(low.x, 240, 1e-4);
  EXPECT_NEAR(high.x, 272, 1e-4);
  // Outside the screen: empty, never null.
  const map::CosProjector_t narrow = UnitProjector();
  const auto none = narrow.ProjectBox(geo::Box_t(500, 400, 500, 400));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
  EXPECT_THROW(narrow.ProjectBox(geo::Box_t()), glo::OutOfRange_t);
}

// Both sides of a polygon differ by nothing: neither holds area outside the other.
bool SameArea(const mat::Polygon_t& a, const mat::Polygon_t& b) { return (a - b).IsEmpty() && (b - a).IsEmpty(); }

TEST(CosProjector, AWholeWorldBoxCoversTheWholeView) {
  // The world, and the world one 24-bit unit (256 semicircles) short at its
  // east edge; both hold the seam of every view.
  const geo::Box_t world(kCosQuarter, -kCosQuarter, INT32_MAX, INT32_MIN);
  const geo::Box_t short24(kCosQuarter, -kCosQuarter, INT32_MAX - 255, INT32_MIN);
  struct View {
    const char* name;
    map::CosProjector_t projector;
  };
  const View views[] = {
      {"tile at Toulon", map::CosProjector_t(4096.0, geo::Position_t(514000000, 70800000), gdi::Rect_t(0, 0, 512, 512),
                                             43.0)},
      {"tile near the seam", map::CosProjector_t(4096.0, geo::Position_t(-20000000, INT32_MAX - 1000),
                                                 gdi::Rect_t(0, 0, 512, 512), 0.0)},
      {"unit view", UnitProjector(-12345678)},
  };
  for (const View& v : views) {
    const mat::Polygon_t screen(map::impl::ToPolygonRect(v.projector.GetScreenRect()));
    EXPECT_TRUE(SameArea(*v.projector.ProjectBox(world), screen)) << v.name;
    EXPECT_TRUE(SameArea(*v.projector.ProjectBox(short24), screen)) << v.name;
  }
  // Wider than the world: the box fills the world band and nothing else.
  for (std::int32_t centre : {0, kCosQuarter, -12345678}) {
    const map::CosProjector_t p = WorldView(centre);
    EXPECT_TRUE(SameArea(*p.ProjectBox(world), *p.GetWorldRegion())) << centre;
  }
}

TEST(CosProjector, RegionsAcrossTheSeamAreDrawnTwice) {
  const map::CosProjector_t p = WorldView();
  geo::Region_t across(geo::Box_t(1 << 28, -(1 << 28), INT32_MIN + (1 << 27), INT32_MAX - (1 << 27) + 1));
  const auto area = p.ProjectRegion(across);
  mat::Vertex_t high, low;
  ASSERT_TRUE(area->GetExtent(high, low));
  EXPECT_NEAR(low.x, 120, 1e-3);
  EXPECT_NEAR(high.x, 392, 1e-3);
  EXPECT_TRUE(area->Contains({128.5f, 128}));
  EXPECT_TRUE(area->Contains({383.5f, 128}));
  EXPECT_FALSE(area->Contains({256, 128}));
  geo::Region_t empty(geo::Box_t{});
  EXPECT_TRUE(p.ProjectRegion(empty)->IsEmpty());
}

TEST(CosProjector, RotationIsIgnored) {
  map::CosProjector_t p = UnitProjector();
  p.SetRotation(30);
  EXPECT_EQ(p.GetRotation(), 0.0);
  p.SetView({2.0, geo::Position_t(10, 10), 45.0});
  const map::ProjectorView_t view = p.GetView();
  EXPECT_EQ(view.scale, 2.0);
  EXPECT_EQ(view.centre, geo::Position_t(10, 10));
  EXPECT_EQ(view.rotation, 0.0);
  EXPECT_EQ(p.MapToScreen(geo::Position_t(10, 10)), gdi::Point_t(50, 50));
  EXPECT_EQ(p.MapToScreen(geo::Position_t(10, 12)), gdi::Point_t(51, 50));
}

}  // namespace
