/*
 * Draws text, callouts and shapes through GdiPlusRenderer_t into small in-memory bitmaps and
 * checks the result from the pixels or from the measured sizes. Most drawing tests start from a
 * grey picture, draw in black and scan for what changed, so they rest on bounds, counts and
 * comparisons of two pictures instead of stored images. Pixels are read only after the renderer
 * has gone out of scope or has been flushed. One test starts a child process with its own font
 * configuration, and the last one repeats a drawing on several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <cstring>
#include <thread>
#include <vector>

#include "GDI_TestPixels.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_GdiRenderer.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"

namespace {

using namespace gdi;
using gditest::Filled;

// Black ink on mid-grey paper leaves room on both sides: a halo shows as lighter than the paper
// and a glyph as darker.
constexpr std::uint32_t kTextInk = 0xFF000000u;
constexpr std::uint32_t kTextPaper = 0xFF808080u;

// Starts inside out, so the first pixel found sets all four sides through min and max. A right
// side still at -1 means that no pixel was found.
struct Box_t {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < 0; }
};

// The bounds of every pixel that is not the paper.
Box_t Inked(const DibSection_t& d, std::uint32_t paper = kTextPaper) {
  Box_t b;
  for (int y = 0; y < d.GetHeight(); ++y)
    for (int x = 0; x < d.GetWidth(); ++x)
      if (d.GetPixel(x, y) != paper) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

TEST(GdiPlusText, TextLandsInTheMeasuredBoxBelowAndRightOfItsOrigin) {
  DibSection_t image = Filled(120, 40, kTextPaper);
  Size_t size;
  {
    // The block ends the renderer before the image is examined. Measuring and drawing use the same
    // default font, which is what makes the box comparable with the ink.
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kTextInk));
    size = r.MeasureText(L"Hxg");
    r.DrawText(Point_t(10, 8), L"Hxg", false);
  }
  // Verdana 10.5 points (DejaVu Sans on this system) at 96 dpi: a 14-pixel em.
  EXPECT_NEAR(size.height, 16.3, 0.5);
  EXPECT_GT(size.width, 25);
  const Box_t ink = Inked(image);
  ASSERT_FALSE(ink.Empty());
  // The origin is the top left corner of the measured box, not a point on the baseline: ink may
  // start at (10, 8) but not before it.
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 8);
  EXPECT_LE(ink.right, 10 + int(size.width));
  EXPECT_LE(ink.bottom, 8 + int(size.height));
  EXPECT_LE(ink.top, 8 + 5);  // the capital reaches near the top of the box
  EXPECT_EQ(image.GetPixel(5, 5), kTextPaper);
}

TEST(GdiPlusText, MeasuresGrowWithTheTextAndTheFont) {
  DibSection_t image(4, 4);
  GdiPlusRenderer_t r(image);
  // Empty text has no height either, not the height of an empty line.
  EXPECT_EQ(r.MeasureText(L""), Size_t(0, 0));
  EXPECT_GT(r.MeasureText(L"WWWW").width, r.MeasureText(L"iiii").width);
  const float small = r.GetFontSize();
  EXPECT_NEAR(small, 16.3f, 0.5f);
  // 21 points is twice the default 10.5, so the size should go from about 16.3 to about 32.6.
  // GetFontSize of this renderer follows the line height in pixels, not the points asked for.
  r.SetFont(FontSpec_t{L"DejaVu Sans", 21.0f});
  EXPECT_NEAR(r.GetFontSize(), 2 * small, 0.6f);
  EXPECT_GT(r.MeasureText(L"x").height, 30);
}

TEST(GdiPlusText, AnUnknownFaceFallsBackToVerdana) {
  DibSection_t a = Filled(80, 24, kTextPaper), b = Filled(80, 24, kTextPaper);
  // Both pictures get the same calls, and only the face name differs, so a differing pixel can
  // only come from the choice of font.
  for (auto* pair : {&a, &b}) {
    GdiPlusRenderer_t r(*pair);
    r.SetFont(FontSpec_t{pair == &a ? L"Verdana" : L"No Such Face At All", 12});
    r.SetSolidBrush(Color_t(kTextInk));
    r.DrawText(Point_t(2, 2), L"Same", false);
  }
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
}

// The fallback seen through a font configuration of the test's own, in a
// process of its own (fontconfig reads its configuration once): "Verdana"
// is a name for DejaVu Serif, a face no font has gets DejaVu Sans Mono, and
// DejaVu Sans is installed under its own name. So a face that is not there
// draws as Verdana only through the fallback, and a face that is there draws
// as itself.
VD_CHILD_TEST(FontFallbackPeer, Draw) {
  // The parent test below supplies this variable. Under the system's own font configuration the
  // comparisons further down would not prove the fallback.
  ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr);
  // Takes the common interface, so both renderers go through exactly the same calls.
  const auto draw = [](RenderIntf_t& r, const wchar_t* face) {
    r.SetFont(FontSpec_t{face, 12});
    r.SetSolidBrush(Color_t(kTextInk));
    r.DrawText(Point_t(2, 2), L"Same", false);
  };
  // Copies the picture into a vector, so that whole pictures can be compared with one EXPECT_EQ
  // after the bitmap is gone.
  const auto pixels = [](const DibSection_t& d) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < d.GetHeight(); ++y)
      for (int x = 0; x < d.GetWidth(); ++x) out.push_back(d.GetPixel(x, y));
    return out;
  };
  for (bool plus : {true, false}) {
    SCOPED_TRACE(plus ? "anti-aliased text" : "plain text");
    // Filled in the order of the face list: 0 is Verdana, 1 the unknown face, 2 DejaVu Sans. The
    // expectations below rely on these positions.
    std::vector<std::vector<std::uint32_t>> drawn;
    for (const wchar_t* face : {L"Verdana", L"No Such Face At All", L"DejaVu Sans"}) {
      DibSection_t image = Filled(80, 24, kTextPaper);
      {
        std::unique_ptr<RenderIntf_t> r;
        if (plus)
          r = std::make_unique<GdiPlusRenderer_t>(image);
        else
          r = std::make_unique<GdiRenderer_t>(image);
        draw(*r, face);
      }
      drawn.push_back(pixels(image));
    }
    EXPECT_EQ(drawn[1], drawn[0]);  // the unknown face fell back to Verdana
    EXPECT_NE(drawn[2], drawn[0]);  // the known face stayed itself
  }
}

TEST(GdiPlusText, AnUnknownFaceFallsBackToVerdanaUnderItsOwnFontConfiguration) {
  // The font cache goes into this folder too, so the child builds it from the fonts named here and
  // leaves the user's cache alone.
  const std::filesystem::path folder = vdtest::MakeTempDir("fonts");
  const std::filesystem::path config = folder / "fonts.conf";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the child starts reading it.
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                        << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n"
                        << "  <alias binding=\"same\"><family>Verdana</family>"
                        << "<prefer><family>DejaVu Serif</family></prefer></alias>\n"
                        << "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\">"
                        << "<string>DejaVu Sans Mono</string></edit></match>\n"
                        << "</fontconfig>\n";
  vdtest::ChildEnvironment env("FontFallbackPeer.Draw", {"FONTCONFIG_FILE=" + config.string()},
                               {"FONTCONFIG_FILE=", "FONTCONFIG_PATH="});
  // The child's expectations count here through the result of RunChild, which has to be 0.
  EXPECT_EQ(vdtest::RunChild(env), 0);
}

TEST(GdiPlusText, HaloLightensTheGroundAroundTheGlyphs) {
  for (bool halo : {false, true}) {
    DibSection_t image = Filled(60, 40, kTextPaper);
    {
      GdiPlusRenderer_t r(image);
      r.SetFont(FontSpec_t{L"Verdana", 20});
      r.SetSolidBrush(Color_t(kTextInk));
      r.DrawText(Point_t(5, 5), L"IH", halo);
    }
    int light = 0, dark = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        // One channel is enough to sort the pixels. The paper's red is 0x80, neither light nor
        // dark, and blends of black ink with it stay at or below 0x80. Without a halo the count of
        // light pixels must therefore be exactly 0.
        const auto red = (image.GetPixel(x, y) >> 16) & 0xFF;
        light += red > 0xC0;
        dark += red < 0x40;
      }
    // Checked with and without the halo: the halo must not cover the glyphs themselves.
    EXPECT_GT(dark, 20) << halo;
    if (halo) {
      EXPECT_GT(light, 10);
    } else {
      EXPECT_EQ(light, 0);
    }
  }
}

TEST(GdiPlusText, RotatedTextTurnsCounterClockwiseAboutItsOrigin) {
  DibSection_t image = Filled(60, 100, kTextPaper);
  float width = 0;
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kTextInk));
    width = r.MeasureText(L"Text").width;
    r.DrawRotatedText(Point_t(20, 80), L"Text", 90, false);
  }
  // Turned a quarter counter-clockwise, the line runs upwards from the origin
  // and its top is to the left.
  const Box_t ink = Inked(image);
  ASSERT_FALSE(ink.Empty());
  // y grows downwards, so a clockwise turn would run below 80 and fail here.
  EXPECT_LE(ink.bottom, 80);
  EXPECT_GE(ink.top, 80 - int(width) - 1);
  EXPECT_GE(ink.left, 20);
  // 17 is the line height of about 16.3 rounded up: after the turn, the height of the line lies
  // along x.
  EXPECT_LE(ink.right, 20 + 17);
  EXPECT_LT(ink.top, 80 - int(width) / 2);
}

TEST(GdiPlusText, FontsFromDescriptionsHonourHeightAndWeight) {
  DibSection_t image(4, 4);
  GdiPlusRenderer_t r(image);
  LOGFONTW font = GetDefaultFont();
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfPitchAndFamily, 34);
  EXPECT_FALSE(GetFaceName(font).empty());
  // A negative lfHeight asks for the em height, a positive one for the height of the whole cell,
  // which also includes the internal leading. That is why 28 gives narrower text than -28 further
  // down.
  font.lfHeight = -28;
  r.SetFont(font);
  const float big = r.MeasureText(L"abc").width;
  font.lfWeight = 700;
  r.SetFont(font);
  EXPECT_GT(r.MeasureText(L"abc").width, big);
  font.lfWeight = 400;
  font.lfHeight = 28;  // a cell height: a smaller em than -28
  r.SetFont(font);
  EXPECT_LT(r.MeasureText(L"abc").width, big);
  EXPECT_NEAR(r.GetFontSize(), 28, 1.0);
}

// The same size as the picture in the next test, so a callout kept within these bounds is wholly
// visible.
const Rect_t kBounds(0, 0, 200, 150);

// Fixes text, colours and font, so the tests vary only the anchor, the bounds and the occupied
// areas. A callout that is drawn adds its rectangle to occupied; one that finds no room returns
// false and leaves the list as it was.
bool CalloutAt(GdiPlusRenderer_t& r, const Point_t& anchor, const Rect_t& bounds,
               std::vector<Rect_t>& occupied) {
  return r.DrawCallout(anchor, L"Summit", bounds, occupied, 2, Color_t(0xFFFFFFE0u),
                       Color_t(0xFFE0E0A0u), Color_t(0xFF404040u), Color_t(kTextInk),
                       FontSpec_t{L"Verdana", 9}, 8, true);
}

TEST(GdiPlusText, CalloutGoesAboveLeftOfTheAnchorFirstThenClearOfIt) {
  DibSection_t image = Filled(200, 150, kTextPaper);
  GdiPlusRenderer_t r(image);
  std::vector<Rect_t> occupied;
  // The middle of the bounds has room on every side, so the place taken first shows the preference
  // and not a lack of space.
  const Point_t anchor(100, 75);
  ASSERT_TRUE(CalloutAt(r, anchor, kBounds, occupied));
  ASSERT_EQ(occupied.size(), 1u);
  const Rect_t first = occupied[0];
  EXPECT_LT(first.Right(), anchor.x);
  EXPECT_LT(first.Bottom(), anchor.y);
  // Same anchor again: the preferred place is now in the list, so the second balloon has to go
  // elsewhere.
  ASSERT_TRUE(CalloutAt(r, anchor, kBounds, occupied));
  ASSERT_EQ(occupied.size(), 2u);
  Rect_t overlap;
  EXPECT_FALSE(Rect_t::Intersect(first, occupied[1], overlap));
  r.Flush();
  const Point_t inside(first.x + 3, first.y + first.height / 2);
  EXPECT_NE(image.GetPixel(int(inside.x), int(inside.y)), kTextPaper);
  // The pointer reaches from the balloon towards the anchor, stopping 2 short.
  EXPECT_NE(image.GetPixel(int(anchor.x) - 3, int(anchor.y) - 3), kTextPaper);
  // Just past the anchor on the far side from the first balloon: neither of the two pointers may
  // touch it.
  EXPECT_EQ(image.GetPixel(int(anchor.x) + 1, int(anchor.y) + 1), kTextPaper);
}

TEST(GdiPlusText, CalloutWithoutRoomDrawsNothing) {
  DibSection_t image = Filled(40, 30, kTextPaper);
  {
    GdiPlusRenderer_t r(image);
    // One entry to begin with, so that a rectangle wrongly added by a refused callout would show
    // in the count.
    std::vector<Rect_t> occupied{Rect_t(1, 1, 2, 2)};
    EXPECT_FALSE(CalloutAt(r, Point_t(20, 15), Rect_t(0, 0, 40, 30), occupied));
    EXPECT_EQ(occupied.size(), 1u);
    // Drawing only the frame reports a refusal through an empty rectangle instead of false.
    EXPECT_EQ(r.DrawCalloutFrame(Point_t(20, 15), Size_t(10, 10), Rect_t(0, 0, 400, 300), occupied, 0,
                                 Color_t(kTextInk), Color_t(kTextInk), Color_t(kTextInk), 4, false),
              Rect_t());
  }
  EXPECT_TRUE(Inked(image).Empty());
}

}  // namespace

namespace {

// Text, shapes and a cached font, as a tile worker draws them.
gdi::DibSection_t DrawTile() {
  using namespace gdi;
  DibSection_t image = Filled(96, 48, kTextPaper);
  GdiPlusRenderer_t r(image);
  LOGFONTW font = GetDefaultFont();
  font.lfHeight = -15;
  r.SetFont(font);
  r.SetSolidBrush(Color_t(kTextInk));
  r.DrawText(Point_t(4, 4), L"Tile 42", true);
  r.SetSolidPen(Color_t(0xFF0060C0u), 2);
  r.DrawCircleArc(Point_t(70, 30), 12, 30, 300, true);
  // The return value is formed while r still exists, so the drawing has to be finished before the
  // return and not by the renderer's destructor.
  r.Flush();
  return image;
}

TEST(GdiPlusText, RenderersOnSeveralThreadsDrawTheSamePicture) {
  const gdi::DibSection_t expected = DrawTile();
  // Sized before the threads start: each thread holds a reference to its own element, which a
  // growing vector would invalidate.
  std::vector<gdi::DibSection_t> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&result] { result = DrawTile(); });
  for (auto& t : threads) t.join();
  for (const auto& result : results) {
    // Must stop the test on a mismatch, because the memcmp below would otherwise read past the end
    // of the smaller picture.
    ASSERT_EQ(result.GetPixelCount(), expected.GetPixelCount());
    EXPECT_EQ(std::memcmp(result.GetPixels(), expected.GetPixels(), std::size_t(expected.GetPixelCount()) * 4), 0);
  }
}

}  // namespace
