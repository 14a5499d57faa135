/*
 * Checks the compass widget by the calls it makes and by the pixels it leaves. Each test builds a
 * projector with a known rotation, gives the widget a fixed variation or its default source, and
 * draws it into a CompassRecorder_t. Text positions and angles come from the recorded calls, while
 * ticks and needle are probed in the image at a bearing and distance from the centre. The probes
 * depend on the ring radius, which is read from the first filled circle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MAP_UserDataTestSupport.h"
#include "geo/GEO_Heading.h"
#include "map/display/MAP_CompassWidget.h"
#include "map/geometry/MAP_AngledProjector.h"

namespace {

// Counts neither as red nor as dark in the tests below: its blue of A0 is above both limits.
constexpr std::uint32_t kCompassBackground = 0xFF3050A0u;
constexpr double kCompassTestPi = 3.14159265358979323846;

// Records every text the compass writes, with the angle it is turned by.
class CompassRecorder_t : public maptest::RecordingRenderer_t {
 public:
  CompassRecorder_t() : maptest::RecordingRenderer_t(300, 200) { image.Fill(kCompassBackground); }
  // Notes the call and then passes it on, so the turned text still appears in the image.
  void DrawRotatedText(const gdi::Point_t& origin, const std::wstring& text, float degrees, bool halo) override {
    maptest::DrawCall_t c;
    c.op = "DrawRotatedText";
    c.point = origin;
    c.text = text;
    c.degrees = degrees;
    calls.push_back(c);
    agg::Renderer_t::DrawRotatedText(origin, text, degrees, halo);
  }
  // The text's call, turned or not.
  const maptest::DrawCall_t* Text(const std::wstring& text) const {
    // The first match is returned, or null if the text was not written.
    for (const auto& c : calls)
      if ((c.op == "DrawText" || c.op == "DrawRotatedText") && c.text == text) return &c;
    return nullptr;
  }
  int RingRadius() const {
    // The first filled circle is the ring, and its call keeps the radius in width. -1 means that
    // no ring was drawn.
    const auto fills = Of("FillCircle");
    return fills.empty() ? -1 : int(fills.front().width);
  }
};

// A text's size in the compass's font, measured on a renderer of its own
// (a renderer's measures may follow the turn of the text it drew last).
gdi::Size_t CompassTextSize(const std::wstring& text, float points) {
  // One pixel is enough, as the text is measured and not drawn.
  gdi::DibSection_t image(1, 1);
  agg::Renderer_t renderer(image);
  renderer.SetFont(gdi::FontSpec_t{L"Verdana", points});
  return renderer.MeasureText(text);
}

bool IsRed(std::uint32_t p) {
  return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
}
bool IsDark(std::uint32_t p) {
  return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}

// The pixel at a distance from the centre in the direction of a bearing
// (degrees clockwise from straight up).
std::uint32_t PixelToward(const CompassRecorder_t& r, const gdi::Point_t& centre, double bearing, double distance) {
  // Sine goes to x and cosine is subtracted from y, because y grows downwards: bearing 0 is
  // straight up and 90 is to the right.
  const double a = bearing * kCompassTestPi / 180.0;
  return r.PixelAt(int(std::lround(centre.x + distance * std::sin(a))),
                   int(std::lround(centre.y - distance * std::cos(a))));
}

// Whether a one-pixel line passes through the pixel or a neighbour of it.
bool DarkNear(const CompassRecorder_t& r, const gdi::Point_t& centre, double bearing, double distance) {
  const double a = bearing * kCompassTestPi / 180.0;
  const int x = int(std::lround(centre.x + distance * std::sin(a)));
  const int y = int(std::lround(centre.y - distance * std::cos(a)));
  // Looks at nine pixels, since rounding may put the probe beside a thin line.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (IsDark(r.PixelAt(x + dx, y + dy))) return true;
  return false;
}

map::AngledProjector_t CompassProjector(double rotation) {
  return map::AngledProjector_t(rotation, 1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 300, 200), 35.0);
}

map::CompassWidget_t::VariationSource_t Fixed(double degrees) {
  // The position is ignored, so the variation does not depend on the map centre.
  return [degrees](const geo::Position_t&) { return degrees; };
}

TEST(CompassWidget, VariationIsWrittenWithOneDecimalAndTheDegreeSign) {
  struct Case_t {
    double degrees;
    const wchar_t* text;
  } const cases[] = {{0.0, L"0.0\u00B0"}, {4.5, L"4.5\u00B0"}, {-12.0, L"-12.0\u00B0"}, {13.26, L"13.3\u00B0"}};
  for (const auto& c : cases) EXPECT_EQ(map::CompassWidget_t::FormatVariation(c.degrees), c.text) << c.degrees;
}

TEST(CompassWidget, LettersTicksAndNeedleTurnWithRotationAndVariation) {
  struct Case_t {
    double rotation;
    double variation;
  } const cases[] = {{0.0, 0.0}, {90.0, 0.0}, {45.0, 0.0}, {0.0, -12.0}, {90.0, 10.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " variation " << c.variation);
    const map::AngledProjector_t projector = CompassProjector(c.rotation);
    CompassRecorder_t r;
    map::CompassWidget_t(projector, Fixed(c.variation)).Draw(r, gdi::Rect_t(50, 0, 200, 200));
    const gdi::Point_t centre(150, 100);
    const int radius = r.RingRadius();
    // The probes below use fractions of the radius and need a ring of some size; this also stops
    // the test if no ring was drawn.
    ASSERT_GT(radius, 40);

    // "N" sits just outside the ring in the map's north, its box centred
    // on that direction.
    const maptest::DrawCall_t* north = r.Text(L"N");
    ASSERT_NE(north, nullptr);
    const gdi::Size_t n = CompassTextSize(L"N", 10.0f);
    const double a = c.rotation * kCompassTestPi / 180.0;
    // The top left corner of the N before turning: centred on the vertical axis, one pixel outside
    // the ring. The two checks below turn it clockwise about the centre. At 90 degrees the offset
    // becomes -ly, lx, which puts the letter to the right of the ring.
    const double lx = -n.width / 2.0, ly = -radius - 1.0 - n.height;
    EXPECT_NEAR(north->point.x, centre.x + lx * std::cos(a) - ly * std::sin(a), 0.6);
    EXPECT_NEAR(north->point.y, centre.y + lx * std::sin(a) + ly * std::cos(a), 0.6);
    if (c.rotation == 0.0) {
      EXPECT_EQ(north->op, "DrawText");
      EXPECT_LT(north->point.y + n.height, centre.y - radius);
    } else {
      EXPECT_EQ(north->op, "DrawRotatedText");
      // Text angles count anticlockwise and the map's rotation clockwise, hence the minus sign.
      EXPECT_FLOAT_EQ(north->degrees, float(-c.rotation));
    }

    // The north tick lies on the map's north; nothing of the ring's outline
    // is dark a quarter of a turn on from it but the east tick.
    const double tick = (2.0 * radius) / 12.0;
    EXPECT_TRUE(DarkNear(r, centre, c.rotation, radius - tick / 2));
    EXPECT_TRUE(DarkNear(r, centre, c.rotation + 90.0, radius - tick / 2));
    // Between the ticks, at 20 and 45 degrees from north, nothing dark may be found.
    EXPECT_FALSE(DarkNear(r, centre, c.rotation + 20.0, radius - tick / 2));
    EXPECT_FALSE(DarkNear(r, centre, c.rotation + 45.0, radius - tick / 2));

    // The red half points along rotation + variation, the white half away.
    const double bearing = c.rotation + c.variation;
    EXPECT_TRUE(IsRed(PixelToward(r, centre, bearing, radius * 0.5)));
    EXPECT_FALSE(IsRed(PixelToward(r, centre, bearing + 180.0, radius * 0.5)));
    EXPECT_FALSE(IsRed(PixelToward(r, centre, bearing + 30.0, radius * 0.5)));
    EXPECT_EQ(PixelToward(r, centre, bearing + 180.0, radius * 0.5), 0xFFFFFFFFu);

    // The variation text turns with the needle.
    const maptest::DrawCall_t* text = r.Text(map::CompassWidget_t::FormatVariation(c.variation));
    ASSERT_NE(text, nullptr);
    // Text that is not turned goes through the plain DrawText call, which carries no angle to
    // compare.
    if (bearing == 0.0) {
      EXPECT_EQ(text->op, "DrawText");
    } else {
      EXPECT_FLOAT_EQ(text->degrees, float(-bearing));
    }
  }
}

TEST(CompassWidget, NegativeVariationTurnsTheNeedleAntiClockwise) {
  const map::AngledProjector_t projector = CompassProjector(0.0);
  CompassRecorder_t r;
  map::CompassWidget_t(projector, Fixed(-12.0)).Draw(r, gdi::Rect_t(50, 0, 200, 200));
  const gdi::Point_t centre(150, 100);
  const double reach = r.RingRadius() * 0.55;
  // Red 12 degrees to the left and not 12 degrees to the right: a wrong sign of the variation
  // would swap the two.
  EXPECT_TRUE(IsRed(PixelToward(r, centre, -12.0, reach)));
  EXPECT_FALSE(IsRed(PixelToward(r, centre, 12.0, reach)));
  const maptest::DrawCall_t* text = r.Text(L"-12.0\u00B0");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->op, "DrawRotatedText");
  EXPECT_FLOAT_EQ(text->degrees, 12.0f);
}

TEST(CompassWidget, TheShorterSideSizesTheRing) {
  const map::AngledProjector_t projector = CompassProjector(0.0);
  struct Case_t {
    gdi::Rect_t rect;
    float side;
  } const cases[] = {{{0, 40, 300, 120}, 120}, {{100, 0, 120, 200}, 120}, {{50, 0, 200, 200}, 200}};
  for (const auto& c : cases) {
    CompassRecorder_t r;
    map::CompassWidget_t(projector, Fixed(0.0)).Draw(r, c.rect);
    // Room kept for the letters on each side: the tallest of N and S or the widest of E and W,
    // plus the one pixel gap to the ring.
    const float band = std::max({CompassTextSize(L"N", 10.0f).height, CompassTextSize(L"S", 10.0f).height,
                                 CompassTextSize(L"E", 10.0f).width, CompassTextSize(L"W", 10.0f).width}) +
                       1.0f;
    // The band is taken off both ends of the shorter side and the half is cut to whole pixels.
    // With a side of 120, a band of 14 would give a radius of 46.
    EXPECT_EQ(r.RingRadius(), int((c.side - 2 * band) / 2)) << c.rect.width << " x " << c.rect.height;
    const auto fills = r.Of("FillCircle");
    ASSERT_FALSE(fills.empty());
    // The ring is centred in the rectangle, also along the longer side.
    EXPECT_EQ(fills.front().point, gdi::Point_t(c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2));
  }
}

TEST(CompassWidget, VariationComesFromTheDeclinationAtTheMapCentre) {
  const geo::Position_t centre(geo::RoundSemicircles(47.0 * geo::kSemicirclesPerDegree),
                              geo::RoundSemicircles(-122.0 * geo::kSemicirclesPerDegree));
  const map::AngledProjector_t projector(0.0, 1000.0, centre, gdi::Rect_t(0, 0, 300, 200), 35.0);
  CompassRecorder_t r;
  // No source is passed, so the widget uses its default one.
  map::CompassWidget_t(projector).Draw(r, gdi::Rect_t(50, 0, 200, 200));
  const std::wstring expected = map::CompassWidget_t::FormatVariation(geo::GetMagneticVariation(centre));
  // Makes sure the place has a variation that can be told from zero; otherwise a widget that
  // ignored the position could pass.
  EXPECT_NE(expected, L"0.0\u00B0");
  EXPECT_NE(r.Text(expected), nullptr);
}

TEST(CompassWidget, ASquareTooSmallForTheLettersDrawsNothing) {
  const map::AngledProjector_t projector = CompassProjector(0.0);
  CompassRecorder_t r;
  // The letters need more than half of the 20 pixels on each side, so no radius is left for a
  // ring.
  map::CompassWidget_t(projector, Fixed(0.0)).Draw(r, gdi::Rect_t(10, 10, 20, 20));
  EXPECT_TRUE(r.Of("FillCircle").empty());
  // 20, 20 is the middle of the square, where ring and needle would have been.
  EXPECT_EQ(r.PixelAt(20, 20), kCompassBackground);
}

}  // namespace
