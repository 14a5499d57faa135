/*
 * Checks how user routes and tracks are drawn as lines, with their colours, widths, vertex markers
 * and direction arrows, and how a circle is drawn round a position. Points are named in screen
 * pixels; where the drawing takes map positions, they are converted with the same projector that
 * later draws them, so they land on the named pixels again. The drawing runs on a renderer that
 * logs its calls with the pen or brush in force, and the expectations read that log in order,
 * because later calls paint over earlier ones. Colours are ARGB values with the alpha in the top
 * byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "MAP_UserDataTestSupport.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_UserDataPolyline.h"
#include "map/render/MAP_VdbImages.h"
#include "vdb/records/VDB_Color.h"

namespace {

using maptest::At;
using maptest::RecordingRenderer_t;
using maptest::ScreenProjector;

// 100 m cover 5 pixels (the most) at this scale, about 0.54 at the other.
constexpr double kNearScale = 1000.0;
constexpr double kFarScale = 20000.0;
// At 2^24 semicircles per pixel the draw resolution is 7: arrows come every
// max(2, 7 - 5) x 16 = 32 pixels.
constexpr double kArrowScale = 16777216.0;

// The line must later be drawn with this same projector p: the drawing projects the positions
// back, and another scale or screen size would move the points off the pixels the expectations
// name.
geo::Polyline_t ScreenLine(const map::ProjectorIntf_t& p, std::initializer_list<gdi::Point_t> points) {
  geo::Polyline_t line;
  for (const auto& q : points) line.Append(At(p, q.x, q.y));
  return line;
}

// The table covers the codes 0 to 17, and a code just outside either end asserts instead of
// yielding a default pair. The line colour is the code's own RGB made opaque; the sum works like a
// bitwise or, since the shifted channels do not overlap.
TEST(UserDataColours, ContrastColoursByCodeAndOpaqueLineColours) {
  struct Case_t {
    std::int32_t code;
    std::uint32_t contrast;
  } const cases[] = {
      {0, 0xFFFFFFFF}, {9, 0xFFFFFFFF}, {17, 0xFFFFFFFF}, {1, 0xFFE0E0E0}, {4, 0xFFE0E0E0}, {7, 0xFFE0E0E0},
      {8, 0xFF000000}, {10, 0xFF000000}, {13, 0xFF000000}, {16, 0xFF000000},
  };
  for (const auto& c : cases) {
    const map::UserDataColorPair_t& pair = map::GetUserDataColorPair(c.code);
    EXPECT_EQ(pair.contrast.GetValue(), c.contrast) << c.code;
    const vdb::Color_t::Rgb_t rgb = vdb::Color_t::GetRgb(c.code);
    EXPECT_EQ(pair.line.GetValue(), 0xFF000000u + rgb.red * 0x10000u + rgb.green * 0x100u + rgb.blue) << c.code;
  }
  EXPECT_EQ(map::GetUserDataColorPairs().size(), 18u);
  EXPECT_EQ(map::GetUserDataColorPair(vdb::Color_t::kRed).line.GetValue(), 0xFFFF0000u);
  EXPECT_THROW(map::GetUserDataColorPair(18), glo::Assert_t);
  EXPECT_THROW(map::GetUserDataColorPair(-1), glo::Assert_t);
}

// Style 0 keeps the pair's RGB with alpha 0x96, style 1 takes the pair's line colour as it is, and
// style 2 replaces it by a fixed orange.
TEST(UserDataColours, StyleColoursAndStylesOutsideTheTable) {
  const map::UserDataColorPair_t& red = map::GetUserDataColorPair(vdb::Color_t::kRed);
  EXPECT_EQ(map::GetUserDataLineColor(0, red).GetValue(), 0x96FF0000u);
  EXPECT_EQ(map::GetUserDataLineColor(1, red).GetValue(), 0xFFFF0000u);
  EXPECT_EQ(map::GetUserDataLineColor(2, red).GetValue(), 0xE1FF9000u);
  EXPECT_EQ(map::GetUserDataContrastColor(1, red).GetValue(), 0xFF000000u);
  // Colour 0 has a white contrast of its own, so black here shows that style 2 ignores the pair
  // for the outline as well.
  EXPECT_EQ(map::GetUserDataContrastColor(2, map::GetUserDataColorPair(0)).GetValue(), 0xFF000000u);
  for (const int style : {-1, 3}) {
    EXPECT_THROW(map::GetUserDataLineColor(style, red), glo::Assert_t);
    EXPECT_THROW(map::GetUserDataContrastColor(style, red), glo::Assert_t);
  }
}

// Angles run from 0 up to, but not including, 2 pi and grow from +x towards +y, which is down on
// the screen. So (0, -5) gives 3 pi / 2 and not -pi / 2, and a segment without length gives 0.
TEST(UserDataSegment, DirectionAnglesLengthsAndPointsAlong) {
  constexpr double pi = std::numbers::pi;
  struct Case_t {
    float dx, dy;
    double angle;
  } const cases[] = {
      {0, 0, 0.0},         {0, 5, pi / 2},         {0, -5, 3 * pi / 2}, {5, 0, 0.0},
      {-5, 0, pi},         {3, 3, pi / 4},         {-3, 3, 3 * pi / 4}, {-3, -3, 5 * pi / 4},
      {3, -3, 7 * pi / 4},
  };
  for (const auto& c : cases) {
    // The start lies away from the origin, so an angle or length taken from the end point alone
    // would not match.
    const map::CLine line({10, 20}, {10 + c.dx, 20 + c.dy});
    EXPECT_NEAR(line.GetAngle(), c.angle, 1e-12) << c.dx << "," << c.dy;
    EXPECT_EQ(line.IsZeroLength(), c.dx == 0 && c.dy == 0);
    EXPECT_NEAR(line.GetLength(), std::hypot(c.dx, c.dy), 1e-6);
  }
  // A 30-40-50 triangle: 25 along it is half way, at (15, 20). A distance past the end, such as
  // 50.5, asserts and is not clamped to the end point.
  const map::CLine line({0, 0}, {30, 40});
  const gdi::Point_t mid = line.PointAt(25);
  EXPECT_NEAR(mid.x, 15, 1e-4);
  EXPECT_NEAR(mid.y, 20, 1e-4);
  EXPECT_THROW(line.PointAt(50.5), glo::Assert_t);
}

// Arrows are asked for too, but one point has no direction and no length, so neither a line nor a
// turn may be logged.
TEST(UserDataPolyline, ALineOfOnePointDrawsOneMarkerOnly) {
  const auto p = ScreenProjector(kNearScale);  // g = 5
  RecordingRenderer_t r;
  map::DrawUserDataPolyline(r, p, ScreenLine(p, {{100, 100}}), geo::Box_t(ScreenLine(p, {{100, 100}})), 1, false,
                            vdb::Color_t::kRed, true, 4.0f, true);
  const auto discs = r.Of("FillEllipse");
  ASSERT_EQ(discs.size(), 2u);
  // Outer disc W + 2 = 11 in the line colour, inner disc g = 5 in the contrast colour.
  EXPECT_EQ(discs[0].colour, 0xFFFF0000u);
  // The rect is the disc's bounding box: its width is the diameter, and x + width / 2 is the
  // centre.
  EXPECT_NEAR(discs[0].rect.width, 11.0f, 1e-4);
  EXPECT_NEAR(discs[0].rect.x + discs[0].rect.width / 2, 100.0f, 0.5f);
  EXPECT_EQ(discs[1].colour, 0xFF000000u);
  EXPECT_NEAR(discs[1].rect.width, 5.0f, 1e-4);
  EXPECT_TRUE(r.Of("DrawPolyline").empty());
  EXPECT_TRUE(r.Of("Rotate").empty());
}

TEST(UserDataPolyline, HaloOutlineAndLineWidthsByStyleAndColour) {
  // g = 5 at the near scale, extra 4: W = 9.
  struct Pen_t {
    std::uint32_t colour;
    float width;
  };
  // The pens are listed from the bottom up: halo, contrast outline, line. With W = 9 the halo is W
  // + 14 = 23 wide and the outline W + 4 = 13; style 0 has no outline. The hairline of
  // "transparent" narrows the line itself, while its outline keeps 13.
  struct Case_t {
    int style;
    std::int32_t code;
    bool halo;
    std::vector<Pen_t> pens;
  } const cases[] = {
      {0, vdb::Color_t::kRed, false, {{0x96FF0000, 9}}},
      {0, vdb::Color_t::kRed, true, {{0x50FF0000, 23}, {0x96FF0000, 9}}},
      {1, vdb::Color_t::kRed, false, {{0xFF000000, 13}, {0xFFFF0000, 9}}},
      {1, vdb::Color_t::kRed, true, {{0x50FF0000, 23}, {0xFF000000, 13}, {0xFFFF0000, 9}}},
      {2, vdb::Color_t::kRed, false, {{0xFF000000, 13}, {0xE1FF9000, 9}}},
      // "Transparent" is a hairline except in a sub-selected stretch.
      {0, vdb::Color_t::kTransparent, false, {{0x96000000, 1}}},
      {1, vdb::Color_t::kTransparent, false, {{0xFFFFFFFF, 13}, {0xFF000000, 1}}},
      {2, vdb::Color_t::kTransparent, false, {{0xFF000000, 13}, {0xE1FF9000, 9}}},
  };
  const auto p = ScreenProjector(kNearScale);
  const geo::Polyline_t line = ScreenLine(p, {{50, 50}, {150, 50}, {150, 150}});
  for (const auto& c : cases) {
    RecordingRenderer_t r;
    map::DrawUserDataPolyline(r, p, line, geo::Box_t(line), c.style, c.halo, c.code, false, 4.0f, false);
    // Single lines and lists of lines are gathered alike, so the test fixes the order and the pens
    // but not which of the two calls the drawing uses.
    std::vector<maptest::DrawCall_t> drawn;
    for (const auto& call : r.calls)
      if (call.op == "DrawPolyline" || call.op == "DrawPolylines") drawn.push_back(call);
    ASSERT_EQ(drawn.size(), c.pens.size()) << c.style << "/" << c.code;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].colour, c.pens[i].colour) << c.style << "/" << c.code << " pen " << i;
      EXPECT_FLOAT_EQ(drawn[i].width, c.pens[i].width) << c.style << "/" << c.code << " pen " << i;
      EXPECT_EQ(drawn[i].points, 3u);
    }
    EXPECT_TRUE(r.Of("FillEllipse").empty());
  }
}

// The style is looked up only once there is something to draw. The empty line at the end therefore
// passes with style 5, where a line in view would assert.
TEST(UserDataPolyline, AStyleOutsideTheTableFailsOnceALineShows) {
  const auto p = ScreenProjector(kNearScale);
  const geo::Polyline_t line = ScreenLine(p, {{50, 50}, {150, 50}});
  for (const int style : {-1, 3, 7}) {
    RecordingRenderer_t r;
    EXPECT_THROW(map::DrawUserDataPolyline(r, p, line, geo::Box_t(line), style, false, 1, false, 0.0f, false),
                 glo::Assert_t)
        << style;
  }
  RecordingRenderer_t r;
  map::DrawUserDataPolyline(r, p, geo::Polyline_t(), geo::Box_t(), 5, false, 1, false, 0.0f, false);
  EXPECT_TRUE(r.calls.empty());
}

TEST(UserDataPolyline, VertexMarkersSkipOverlapsAgainstTheLastMarkerDrawn) {
  // W = g = 5: markers are 7 pixels square and overlap below 7 pixels apart.
  // 5 overlaps 0 and is skipped; 9 is 9 from the last drawn (0), not 4 from
  // the skipped one, so it gets a marker; 13 overlaps 9; 20 does not.
  const auto p = ScreenProjector(kNearScale);
  const geo::Polyline_t line = ScreenLine(p, {{100, 100}, {105, 100}, {109, 100}, {113, 100}, {120, 100}});
  RecordingRenderer_t r;
  map::DrawUserDataPolyline(r, p, line, geo::Box_t(line), 1, false, vdb::Color_t::kRed, true, 0.0f, false);
  // A marker is two discs, the outer in the line colour and the inner in the contrast colour.
  // Keeping the red ones counts each marker once; unfiltered, the three markers would give six
  // discs.
  std::vector<float> centres;
  for (const auto& disc : r.Of("FillEllipse"))
    if (disc.colour == 0xFFFF0000u) centres.push_back(disc.rect.x + disc.rect.width / 2);
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_NEAR(centres[0], 100, 0.5);
  EXPECT_NEAR(centres[1], 109, 0.5);
  EXPECT_NEAR(centres[2], 120, 0.5);
}

TEST(UserDataPolyline, NoVertexMarkersWhereAHundredMetresCoverTwoPixelsOrLess) {
  // The second scale is the limit itself: a semicircle is about 0.00933 m, so 100 / (2 x 0.00933)
  // gives some 5359 semicircles a pixel, at which 100 m cover exactly 2 pixels. The limit still
  // counts as too small for markers.
  for (const double scale : {kFarScale, 100.0 / (2.0 * 40075016.68557844 / 4294967296.0)}) {
    const auto p = ScreenProjector(scale);
    const geo::Polyline_t line = ScreenLine(p, {{50, 100}, {150, 100}, {250, 100}});
    RecordingRenderer_t r;
    map::DrawUserDataPolyline(r, p, line, geo::Box_t(line), 1, false, vdb::Color_t::kRed, true, 4.0f, false);
    EXPECT_TRUE(r.Of("FillEllipse").empty()) << scale;
    // Style 1 without a halo makes two passes, outline and line, so the line is still drawn where
    // its markers are dropped.
    EXPECT_EQ(r.Of("DrawPolyline").size(), 2u);
  }
}

// The tips of the arrows drawn: each arrow translates to its tip, then turns.
std::vector<maptest::DrawCall_t> ArrowTips(const RecordingRenderer_t& r) { return r.Of("Translate"); }

// The first tail lies at 32 / 4 = 8. An arrow is 16 long and the gap of 32 starts at its tip, so
// tails are 48 apart. A fifth would start at 200, with its tip at 216 beyond the end of the line,
// and is left out.
TEST(UserDataArrows, SpacedAlongTheLineFromAQuarterOfTheSpacing) {
  const auto p = ScreenProjector(kArrowScale, 200, 200);
  RecordingRenderer_t r(200, 200);
  map::DrawDirectionArrows(r, {{{0, 100}, {200, 100}}}, p);
  // Tails at 8, 56, 104, 152; tips 16 beyond each.
  const auto tips = ArrowTips(r);
  ASSERT_EQ(tips.size(), 4u);
  const float expected[] = {24, 72, 120, 168};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(tips[i].point.x, expected[i], 1e-3);
    EXPECT_NEAR(tips[i].point.y, 100, 1e-3);
  }
  for (const auto& turn : r.Of("Rotate")) EXPECT_NEAR(turn.degrees, 90.0f, 1e-3);  // pointing along +x
  const auto arrows = r.Of("DrawImagePoint");
  ASSERT_EQ(arrows.size(), 4u);
  // The picture is placed after moving to the tip and turning. Its 16 pixels of width are centred
  // by x = -8, and y = 0 puts its top edge, where the point is, on the tip.
  EXPECT_EQ(arrows[0].point.x, -8.0f);
  EXPECT_EQ(arrows[0].point.y, 0.0f);
}

TEST(UserDataArrows, TheDistanceCarriesAcrossVerticesAndClippedPieces) {
  const auto p = ScreenProjector(kArrowScale, 200, 200);
  {
    // Down 20, then right: the first tail at 8 down, its tip 12 down and 4
    // right; the arrow points along that chord.
    RecordingRenderer_t r(200, 200);
    map::DrawDirectionArrows(r, {{{10, 10}, {10, 30}, {100, 30}}}, p);
    const auto tips = ArrowTips(r);
    ASSERT_GE(tips.size(), 2u);
    EXPECT_NEAR(tips[0].point.x, 14, 1e-3);
    EXPECT_NEAR(tips[0].point.y, 30, 1e-3);
    // The picture points up when unturned, hence the 90 degrees added to the heading. Here
    // atan2(12, 4) is about 71.57 degrees, so the turn is about 161.57.
    const double chord = std::atan2(30.0 - 18.0, 14.0 - 10.0) * 57.29577951308238 + 90.0;
    EXPECT_NEAR(r.Of("Rotate")[0].degrees, chord, 1e-3);
    // The first tip is 24 along the path, so the next tail is at 56 and its tip at 72. Less the 20
    // down, that leaves 52 to the right of x = 10, which is 62.
    EXPECT_NEAR(tips[1].point.x, 14 + 48, 1e-3);
  }
  {
    // Two pieces with a gap: only the drawn lengths count.
    RecordingRenderer_t r(200, 200);
    // The first piece is 20 long. The tail at 8 lies on it, but the tip at 24 falls 4 into the
    // second piece, at x = 104; the next tip, at 72, falls 52 into it.
    map::DrawDirectionArrows(r, {{{0, 50}, {20, 50}}, {{100, 80}, {200, 80}}}, p);
    const auto tips = ArrowTips(r);
    ASSERT_GE(tips.size(), 2u);
    EXPECT_NEAR(tips[0].point.x, 104, 1e-3);
    EXPECT_NEAR(tips[0].point.y, 80, 1e-3);
    EXPECT_NEAR(tips[1].point.x, 152, 1e-3);
  }
  {
    RecordingRenderer_t r(200, 200);
    // Repeated points have no length to carry an arrow, and an empty piece or an empty list must
    // be passed over without reading a first point.
    map::DrawDirectionArrows(r, {{{5, 5}, {5, 5}, {5, 5}}, {}}, p);
    map::DrawDirectionArrows(r, {}, p);
    EXPECT_TRUE(r.calls.empty());
  }
}

TEST(UserDataArrows, ASelectedLineGetsArrowsAnUnselectedOneNone) {
  const auto p = ScreenProjector(kArrowScale, 200, 200);
  // Shorter than half the world (256 pixels here), so it does not go round
  // the other way.
  const geo::Polyline_t line = ScreenLine(p, {{40, 100}, {150, 100}});
  for (const bool arrows : {false, true}) {
    RecordingRenderer_t r(200, 200);
    map::DrawUserDataPolyline(r, p, line, geo::Box_t(line), 1, false, 1, true, 4.0f, arrows);
    // The line is 110 pixels long: the tips at 24 and 72 fit, while a third at 120 would lie past
    // its end.
    EXPECT_EQ(r.Of("DrawImagePoint").size(), arrows ? 2u : 0u);
  }
}

TEST(UserDataArrows, TheArrowPicturePointsUp) {
  const gdi::DibSection_t& arrow = map::VdbImages_t::Instance().GetArrow();
  ASSERT_EQ(arrow.GetWidth(), 16);
  ASSERT_EQ(arrow.GetHeight(), 16);
  // Opaque at the middle near the top, clear in the top corners.
  EXPECT_GT(arrow.GetPixel(8, 2) >> 24, 0u);
  EXPECT_EQ(arrow.GetPixel(1, 1) >> 24, 0u);
  EXPECT_EQ(arrow.GetPixel(14, 1) >> 24, 0u);
}

// 500 m at about 9.33 m a pixel is a radius of 53.6, so the right edge lies near x = 253.6. The
// clear pixel at the centre shows that the circle is not filled.
TEST(ProximityCircle, RedHairlineOfNinetyPointsAndNothingForUselessRadii) {
  const auto p = ScreenProjector(kNearScale);
  const geo::Position_t centre = At(p, 200, 150);
  {
    RecordingRenderer_t r;
    map::DrawProximityCircle(r, centre, 500.0, p);  // about 54 pixels
    const auto drawn = r.Of("DrawPolylines");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].colour, 0xFFFF0000u);
    EXPECT_EQ(drawn[0].width, 1.0f);
    EXPECT_EQ(drawn[0].points, 90u);
    EXPECT_EQ(r.PixelAt(200, 150) >> 24, 0u);
    std::uint32_t reddest = 0;
    // The alpha is the top byte, so the greatest value is the most opaque pixel. Scanning 250 to
    // 257 allows for antialiasing, which may spread the hairline over two pixels.
    for (int x = 250; x <= 257; ++x) reddest = std::max(reddest, r.PixelAt(x, 150));
    EXPECT_GT(reddest >> 24, 0x40u);
    EXPECT_GT((reddest >> 16) & 0xFF, 0xC0u);
    EXPECT_LT((reddest >> 8) & 0xFF, 0x30u);
    EXPECT_LT(reddest & 0xFF, 0x30u);
  }
  // Zero, negative and non-finite radii draw nothing, and neither do those above half the equator,
  // about 2.0e7 m; 2.1e7 is just past that.
  for (const double radius : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 2.1e7, 1e300}) {
    RecordingRenderer_t r;
    map::DrawProximityCircle(r, centre, radius, p);
    EXPECT_TRUE(r.calls.empty()) << radius;
  }
}

}  // namespace
