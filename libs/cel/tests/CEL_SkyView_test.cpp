// The sky diagram: its projection and labels, the sun and moon picture and
// the plain grid.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CEL_TestSupport.h"
#include "agg/AGG_Renderer.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_Images.h"
#include "cel/CEL_SkyView.h"
#include "gdi/GDI_DibSection.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"

namespace {

// Checks the sky diagram by its geometry and by the pixels of pictures drawn into memory.
// Projected points are held against coordinates worked out by hand, and the same projection then
// tells the pixel tests where to look for a label. Drawings are compared with each other instead
// of with stored images: a body below the horizon with a grey one drawn above it, a wide control
// with a square one. Angles are in radians, azimuth clockwise from north, and a pixel's top byte
// is its alpha, so 0 there marks a place nothing was drawn on.
constexpr double kHalfPi = std::numbers::pi / 2;

bool Dark(std::uint32_t pixel) {
  // The alpha must pass half first: an untouched pixel is 0 in all four bytes and would otherwise
  // count as black.
  return (pixel >> 24) > 0x80 && ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 &&
         (pixel & 0xFF) < 0x60;
}

// A dark pixel within the radius of the point.
bool DarkNear(const gdi::DibSection_t& picture, const gdi::Point_t& p, int radius) {
  // The point is cut to whole pixels, so 50.5 with radius 3 scans 47 to 53. The bounds are tested
  // before the pixel is read, as a point near the border has neighbours outside the picture.
  for (int y = int(p.y) - radius; y <= int(p.y) + radius; ++y) {
    for (int x = int(p.x) - radius; x <= int(p.x) + radius; ++x) {
      if (x >= 0 && y >= 0 && x < picture.GetWidth() && y < picture.GetHeight() && Dark(picture.GetPixel(x, y))) {
        return true;
      }
    }
  }
  return false;
}

TEST(CelSkyView, TheZenithIsTheCentreAndTheHorizonTheOuterCircle) {
  // A radius of 45 about (50, 50). The distance from the centre grows evenly with the angle from
  // the zenith: 45 degrees up is half the radius, 22.5, hence x = 72.5 in the last case. A cosine
  // projection would put it near 81.8.
  const cel::SkyCircle_t circle{50, 50, 90};
  struct Case_t {
    double azimuth, elevation, x, y;
  };
  const Case_t cases[] = {
      {0, kHalfPi, 50, 50},            // zenith
      {kHalfPi, 0, 95, 50},            // due east on the horizon: right
      {0, 0, 50, 5},                   // north: top
      {std::numbers::pi, 0, 50, 95},   // south: bottom
      {3 * kHalfPi, 0, 5, 50},         // west: left
      {kHalfPi, kHalfPi / 2, 72.5, 50},  // 45 degrees up in the east
  };
  for (const Case_t& c : cases) {
    const gdi::Point_t p = cel::ProjectSky(circle, c.azimuth, c.elevation);
    EXPECT_NEAR(p.x, c.x, 1e-4) << c.azimuth << " " << c.elevation;
    EXPECT_NEAR(p.y, c.y, 1e-4) << c.azimuth << " " << c.elevation;
  }
  // The picture's own projection keeps fractions and adds a half pixel.
  const cel::SunMoonPicture_t picture(celtest::At(50, 8.7), glo::Time_t(2010, 6, 1, 12, 0, 0), 100, 100);
  EXPECT_EQ(picture.GetCircle().centreX, 50);
  // The same circle as above, so the points below differ from the table by the half pixel alone:
  // 50 becomes 50.5 and 95 becomes 95.5.
  EXPECT_EQ(picture.GetCircle().diameter, 90);
  const gdi::Point_t zenith = picture.Project(0, kHalfPi);
  EXPECT_FLOAT_EQ(zenith.x, 50.5f);
  EXPECT_FLOAT_EQ(zenith.y, 50.5f);
  const gdi::Point_t east = picture.Project(kHalfPi, 0);
  EXPECT_FLOAT_EQ(east.x, 95.5f);
  EXPECT_NEAR(east.y, 50.5f, 1e-4);
}

TEST(CelSkyView, TheLabelsReadNorthEastSouthWestClockwiseFromTheTop) {
  EXPECT_EQ(cel::SkyDirectionLabel(0), L"N");
  EXPECT_EQ(cel::SkyDirectionLabel(1), L"E");
  EXPECT_EQ(cel::SkyDirectionLabel(2), L"S");
  EXPECT_EQ(cel::SkyDirectionLabel(3), L"W");
  // Each label is drawn at its place on the horizon, and only there: the
  // middle of the horizon's quarter arcs carries no text.
  const cel::SunMoonPicture_t picture(celtest::At(0, 0), glo::Time_t(2010, 6, 1, 0, 0, 0), 120, 120);
  // The label's index counts quarter turns from north, so i * kHalfPi is its azimuth: 1 is east, 3
  // is west.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(DarkNear(picture.GetPicture(), picture.Project(i * kHalfPi, 0), 3)) << i;
  }
}

TEST(CelSkyView, ASunBelowTheHorizonIsGreyAtItsMirroredPlace) {
  // The horizon itself belongs to the bright icon; the change comes with the first negative
  // elevation.
  EXPECT_EQ(cel::ChooseSkyIcon(0, cel::kSunImage, cel::kSunBelowHorizonImage), cel::kSunImage);
  EXPECT_EQ(cel::ChooseSkyIcon(-1e-6, cel::kSunImage, cel::kSunBelowHorizonImage), cel::kSunBelowHorizonImage);
  EXPECT_EQ(cel::ChooseSkyIcon(0.3, cel::kMoonImage, cel::kMoonBelowHorizonImage), cel::kMoonImage);
  EXPECT_EQ(cel::ChooseSkyIcon(-0.3, cel::kMoonImage, cel::kMoonBelowHorizonImage), cel::kMoonBelowHorizonImage);

  const cel::SunMoonPicture_t sky(celtest::At(50, 8.7), glo::Time_t(2010, 6, 1, 12, 0, 0), 200, 200);
  // Each call draws one body at azimuth 1.0 on an empty bitmap, without circles or labels, so two
  // results differ by the icon or its place and nothing else.
  auto draw = [&](double elevation, int bright, int grey) {
    gdi::DibSection_t out(200, 200);
    agg::Renderer_t renderer(out);
    sky.DrawBody(renderer, 1.0, elevation, bright, grey);
    return out;
  };
  const gdi::DibSection_t below = draw(-0.4, cel::kSunImage, cel::kSunBelowHorizonImage);
  // Grey is passed for both icons, which takes the choice away: equality with the picture at -0.4
  // then proves both the grey icon and the mirrored place.
  const gdi::DibSection_t greyAbove = draw(0.4, cel::kSunBelowHorizonImage, cel::kSunBelowHorizonImage);
  const gdi::DibSection_t brightAbove = draw(0.4, cel::kSunImage, cel::kSunImage);
  int differ = 0, drawn = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      EXPECT_EQ(below.GetPixel(x, y), greyAbove.GetPixel(x, y)) << x << "," << y;
      differ += below.GetPixel(x, y) != brightAbove.GetPixel(x, y);
      drawn += (below.GetPixel(x, y) >> 24) != 0;
    }
  }
  // Two empty pictures would also be equal, so the icon must have left pixels, and the grey one
  // must differ from the bright one at the same place.
  EXPECT_GT(drawn, 200);
  EXPECT_GT(differ, 200);
  // At exactly 0 the bright icon, on the horizon.
  const gdi::DibSection_t horizon = draw(0, cel::kSunImage, cel::kSunBelowHorizonImage);
  const gdi::DibSection_t brightHorizon = draw(0, cel::kSunImage, cel::kSunImage);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(horizon.GetPixel(x, y), brightHorizon.GetPixel(x, y));
  }
}

TEST(CelSkyView, AWideControlKeepsItsSkyInTheLeftSquare) {
  // A moment when neither body stands near the east horizon, whose icon
  // would reach past the circle.
  const geo::Position_t place = celtest::At(35, 139.7);
  glo::Time_t time(2011, 4, 1, 0, 0, 0);
  // Steps by half an hour until both azimuths have a negative sine, which puts both bodies in the
  // western half. The loop has no other end.
  for (;; time += 1800.0) {
    const auto t = static_cast<utl_time_type>(cel::GetEpochSeconds(time.GetFields(glo::TimeSpan_t(0))));
    const utl_position_type p{place.GetLatitude(), place.GetLongitude()};
    float sunAz, sunEl, moonAz, moonEl;
    utl_sun_az_el(p, t, &sunAz, &sunEl);
    utl_moon_az_el(p, t, &moonAz, &moonEl);
    if (std::sin(sunAz) < 0 && std::sin(moonAz) < 0) break;
  }
  const cel::SunMoonPicture_t wide(place, time, 160, 100);
  const cel::SunMoonPicture_t square(place, time, 100, 100);
  // The circle follows the shorter side: the centre is at 50, not at 80, the middle of the 160
  // columns.
  EXPECT_EQ(wide.GetCircle().centreX, 50);
  EXPECT_EQ(wide.GetCircle().centreY, 50);
  EXPECT_EQ(wide.GetCircle().diameter, 90);
  int drawnLeft = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      const std::uint32_t pixel = wide.GetPicture().GetPixel(x, y);
      if (x >= 100) {
        // Untouched: transparent (the text's key colour, alpha 0).
        ASSERT_EQ(pixel >> 24, 0u) << x << "," << y;
      } else {
        ASSERT_EQ(pixel, square.GetPicture().GetPixel(x, y)) << x << "," << y;
        drawnLeft += (pixel >> 24) != 0;
      }
    }
  }
  // Keeps the comparison from passing on two blank pictures.
  EXPECT_GT(drawnLeft, 500);
}

TEST(CelSkyView, ThePlainGridIsWhiteCirclesOutlinedInBlack) {
  gdi::DibSection_t target(150, 100);
  cel::DrawPlainSkyGrid(target, 0, 0, 150, 100);
  const cel::SkyCircle_t circle = cel::PlainSkyCircle(0, 0, 150, 100);
  EXPECT_EQ(circle.centreX, 50);
  EXPECT_EQ(circle.diameter, 90);
  // 20 pixels left of the centre, well within the horizon's radius of 45.
  EXPECT_EQ(target.GetPixel(30, 50), 0xFFFFFFFFu);  // inside the horizon
  EXPECT_EQ(target.GetPixel(50, 50), 0xFFFFFFFFu);  // inside the centre circle
  EXPECT_TRUE(Dark(target.GetPixel(50, 46)));       // the centre circle's outline
  for (int y = 0; y < 100; ++y) {
    // The whole pixel must still be 0 here, colour included, as the grid may not paint right of
    // its square.
    for (int x = 100; x < 150; ++x) ASSERT_EQ(target.GetPixel(x, y), 0u) << x << "," << y;
  }
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(DarkNear(target, cel::ProjectSky(circle, i * kHalfPi, 0), 3)) << i;
}

}  // namespace
