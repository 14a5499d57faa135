/*
 * Draws small scenes through the anti-aliased renderer and through layers, then reads the canvas
 * back pixel by pixel. The table-driven cases compare a whole canvas with a picture of letters;
 * the other tests probe chosen pixels, or compute the expected value or a second drawing to
 * compare with. Expectations lean on pixel geometry: a pixel covers x to x + 1, so a one-pixel
 * stroke centred on 2.5 fills row 2 exactly. Canvases are declared before the renderer that draws
 * into them, because the renderer works on the canvas's own pixels. Caller errors are expected as
 * glo::Assert_t, with the number it carries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_GdiRenderer.h"
#include "gdi/GDI_Layer.h"
#include "gdi/GDI_PenDescriptor.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Polygon.h"
#include "../../gdi/tests/GDI_TestPixels.h"

using gdi::Color_t;
using gdi::DibSection_t;
using gdi::Point_t;
using gdi::PointBuffer_t;
using gdi::PointBufferList_t;
using gdi::Rect_t;
using gditest::MatchesPicture;

namespace {

// Pixels are packed as 0xAARRGGBB, so shifting right by 24 gives the alpha. The '.' entry of the
// colour table stands for the whole value 0, so a pixel with alpha 0 but leftover colour bits is
// not the same as an untouched one.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
const std::map<char, std::uint32_t> kColours{{'.', 0u}, {'R', kRed}, {'B', kBlue}, {'K', kBlack},
                                             {'W', kWhite}};

// The image as text for failure messages: '#' opaque, '+' / '-' partial
// alpha above / below half, '.' transparent.
std::string Alphas(const DibSection_t& d) {
  // The leading newline puts the first row on a line of its own, so the columns stay aligned
  // beneath whatever text the failure message starts with.
  std::string s = "\n";
  for (int y = 0; y < d.GetHeight(); ++y) {
    for (int x = 0; x < d.GetWidth(); ++x) {
      const unsigned a = d.GetPixel(x, y) >> 24;
      // Only the exact ends count as clear or opaque: alpha 1 to 127 gives '-', 128 to 254 gives
      // '+'.
      s += a == 0 ? '.' : a == 255 ? '#' : a < 128 ? '-' : '+';
    }
    s += '\n';
  }
  return s;
}

// One scene and its expected result. The picture holds one string per canvas row and one character
// per pixel, so its shape has to agree with width and height; the name also becomes part of the
// test's name.
struct PictureCase_t {
  const char* name;
  int width, height;
  std::function<void(agg::Renderer_t&)> draw;
  std::vector<std::string> picture;
};

class PictureTest : public ::testing::TestWithParam<PictureCase_t> {};

// Runs one table entry: draw on a fresh canvas, let the renderer go out of scope, then compare.
// Only the comparison touches the canvas after the inner block.
TEST_P(PictureTest, MatchesItsReference) {
  const PictureCase_t& c = GetParam();
  DibSection_t canvas(c.width, c.height);
  {
    agg::Renderer_t r(canvas);
    c.draw(r);
  }
  EXPECT_TRUE(MatchesPicture(canvas, c.picture, kColours)) << Alphas(canvas);
}

// '?' marks anti-aliased edge pixels.
const PictureCase_t kPictures[] = {
    {"OnePixelLine", 24, 5,
     [](agg::Renderer_t& r) {
       // The line from x = 2 to 20 fills columns 2 to 19. The round caps reach half a pixel
       // further, which gives the partial pixels in columns 1 and 20.
       r.SetSolidPen(kRed, 1);
       r.DrawLine(Point_t(2, 2.5f), Point_t(20, 2.5f));
     },
     {"........................",
      "........................",
      ".?RRRRRRRRRRRRRRRRRR?...",
      "........................",
      "........................"}},
    {"FivePixelLine", 16, 9,
     [](agg::Renderer_t& r) {
       // Half the width is 2.5, so the caps end at 4 - 2.5 = 1.5 and 11 + 2.5 = 13.5. Columns 1
       // and 13 are therefore partly covered, while 2 to 12 are solid in the middle rows.
       r.SetSolidPen(kRed, 5);
       r.DrawLine(Point_t(4, 4.5f), Point_t(11, 4.5f));
     },
     {"................",
      "................",
      "..????????????..",
      ".?RRRRRRRRRRR?..",
      ".?RRRRRRRRRRR?..",
      ".?RRRRRRRRRRR?..",
      "..????????????..",
      "................",
      "................"}},
    // The inner ring runs against the outer one: the non-zero rule leaves a hole.
    {"PolygonWithHole", 12, 12,
     [](agg::Renderer_t& r) {
       // Inside the inner ring the windings cancel, +1 - 1 = 0, so pixels 4 to 7 in both
       // directions stay clear.
       r.SetSolidBrush(kBlue);
       r.FillPolygons({{Point_t(1, 1), Point_t(11, 1), Point_t(11, 11), Point_t(1, 11)},
                       {Point_t(4, 4), Point_t(4, 8), Point_t(8, 8), Point_t(8, 4)}});
     },
     {"............",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBB....BBB.",
      ".BBB....BBB.",
      ".BBB....BBB.",
      ".BBB....BBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      "............"}},
    // Wound the same way, the inner ring adds to the outer one.
    {"SameWindingHasNoHole", 12, 12,
     [](agg::Renderer_t& r) {
       // Here the windings add up to 2 inside the inner ring, which is still non-zero and so still
       // filled.
       r.SetSolidBrush(kBlue);
       r.FillPolygons({{Point_t(1, 1), Point_t(11, 1), Point_t(11, 11), Point_t(1, 11)},
                       {Point_t(4, 4), Point_t(8, 4), Point_t(8, 8), Point_t(4, 8)}});
     },
     {"............",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      ".BBBBBBBBBB.",
      "............"}},
    // Dashes of 6 pixels with gaps of 6, whatever the pen width; a polyline
    // through a middle point dashes on without restarting.
    {"DashedPolyline", 40, 3,
     [](agg::Renderer_t& r) {
       // Dashes cover 0 to 6, 12 to 18, 24 to 30 and 36 to 39. The middle point at 20 lies in the
       // gap from 18 to 24; a pattern restarted there would paint 20 to 26 instead.
       r.SetSolidPen(kRed, 1);
       r.DrawDashedPolyline({Point_t(0, 1.5f), Point_t(20, 1.5f), Point_t(39, 1.5f)});
     },
     {"........................................",
      "RRRRRR?....?RRRRRR?....?RRRRRR?....?RRR?",
      "........................................"}},
    // A clip region limits strokes.
    {"StrokeClippedByRegion", 20, 3,
     [](agg::Renderer_t& r) {
       // The region's edges lie on whole pixels, so the mask is all or nothing: a mask byte of 255
       // keeps full coverage, (255 * 255 + 255) >> 8 = 255, and a byte of 0 gives 255 >> 8 = 0.
       // That is why the stroke ends sharply at columns 5 and 14.
       r.SetClipRegion(PointBufferList_t{{Point_t(5, 0), Point_t(15, 0), Point_t(15, 3), Point_t(5, 3)}});
       r.SetSolidPen(kRed, 1);
       r.DrawLine(Point_t(0, 1.5f), Point_t(20, 1.5f));
     },
     {"....................",
      ".....RRRRRRRRRR.....",
      "...................."}},
    // A clip rectangle alone limits fills but not strokes.
    {"ClipRectangleLimitsFillsOnly", 20, 6,
     [](agg::Renderer_t& r) {
       // Rect_t takes x, y, width and height, so this clip spans columns 5 to 14. The stroke on
       // row 1 runs past both sides of it, while the fill on rows 3 to 5 is cut.
       r.SetClipRect(Rect_t(5, 0, 10, 6));
       r.SetSolidPen(kRed, 1);
       r.DrawLine(Point_t(1, 1.5f), Point_t(19, 1.5f));
       r.SetSolidBrush(kBlue);
       r.FillRectangle(Rect_t(0, 3, 20, 3));
     },
     {"....................",
      "?RRRRRRRRRRRRRRRRRR?",
      "....................",
      ".....BBBBBBBBBB.....",
      ".....BBBBBBBBBB.....",
      ".....BBBBBBBBBB....."}},
    // This renderer's own hatch 5: (i, i) and (j, 8 - j), j = 1..7, from the
    // image origin; transparent pixels take the tile's colours as they are.
    {"HatchFive", 16, 9,
     [](agg::Renderer_t& r) {
       // The canvas is two tiles wide and one row taller than a tile, so column 8 and row 8 show
       // the pattern starting again. The second diagonal starts at j = 1 because j = 0 would give
       // (0, 8), outside the 8 x 8 tile.
       r.SetHatchBrush(5, kBlack, kWhite);
       r.FillRectangle(Rect_t(0, 0, 16, 9));
     },
     {"KWWWWWWWKWWWWWWW",
      "WKWWWWWKWKWWWWWK",
      "WWKWWWKWWWKWWWKW",
      "WWWKWKWWWWWKWKWW",
      "WWWWKWWWWWWWKWWW",
      "WWWKWKWWWWWKWKWW",
      "WWKWWWKWWWKWWWKW",
      "WKWWWWWKWKWWWWWK",
      "KWWWWWWWKWWWWWWW"}},
};

// The name function makes a failure read as, say,
// Renderer/PictureTest.MatchesItsReference/HatchFive instead of an index. Googletest wants these
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Renderer, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// A slanted line leaves many edge pixels with part coverage, and these show how a solid colour
// mixes with an empty canvas.
TEST(Renderer, PartialCoverageBlendsWithTransparentBlackAndScalesAlpha) {
  DibSection_t canvas(20, 20);
  agg::Renderer_t r(canvas);
  r.SetSolidPen(kRed, 1);
  r.DrawLine(Point_t(2, 3), Point_t(17, 15));
  int partial = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const std::uint32_t p = canvas.GetPixel(x, y);
      const unsigned a = p >> 24, red = (p >> 16) & 0xFF;
      if (a == 0) {
        EXPECT_EQ(p, 0u);
        continue;
      }
      EXPECT_EQ(p & 0xFFFF, 0u) << x << "," << y;  // no green, no blue
      // With an old pixel of 0 the blend gives red = (a * 255) >> 8 and alpha = a. For a = 128
      // that is 32640 >> 8 = 127, one below the alpha, hence the tolerance of 1.
      if (a < 255) {
        ++partial;
        // The red mixed with the old black by the same alpha.
        EXPECT_NEAR(int(red), int(a), 1) << x << "," << y;
      }
    }
  }
  // Guards against a line drawn without any edge pixels, which would let the loop above pass
  // without testing the mix.
  EXPECT_GT(partial, 0);
}

// Saved states form a stack. The test pushes two, checks after each pop through what gets painted
// where, and pops once too often at both ends.
TEST(Renderer, SaveAndRestoreNestAndRestoreWithoutSaveDoesNothing) {
  DibSection_t canvas(30, 30);
  agg::Renderer_t r(canvas);
  r.RestoreState();  // nothing saved: no change, no failure
  EXPECT_FALSE(r.HasTransform());

  r.Translate(10, 10);
  r.SaveState();
  r.Scale(2, 2);
  r.SaveState();
  // An empty list of contours still installs a mask, one that lets nothing through; it is not the
  // same as having no clip region.
  r.SetClipRegion(PointBufferList_t{});
  EXPECT_TRUE(r.HasClipMask());
  r.RestoreState();  // back to translate + scale, no mask
  EXPECT_FALSE(r.HasClipMask());
  r.SetSolidBrush(kBlue);
  r.FillRectangle(Rect_t(0, 0, 2, 2));  // (10, 10) .. (14, 14)
  EXPECT_EQ(canvas.GetPixel(13, 13), kBlue);
  EXPECT_EQ(canvas.GetPixel(15, 15), 0u);
  r.RestoreState();  // back to translate only
  // Only the translation puts this at x = 20. With the scale still in force it would start at 10 *
  // 2 + 10 = 30, just past the 30-pixel canvas.
  r.FillRectangle(Rect_t(10, 0, 2, 2));  // (20, 10) .. (22, 12)
  EXPECT_EQ(canvas.GetPixel(21, 11), kBlue);
  EXPECT_EQ(canvas.GetPixel(23, 13), 0u);
  r.RestoreState();  // one more than saved: nothing changes
  EXPECT_TRUE(r.HasTransform());

  // Saving still works after the surplus restore, and undoing the rotation must bring back the
  // translation rather than the identity.
  r.SaveState();
  r.Rotate(90);
  r.RestoreState();
  EXPECT_TRUE(r.HasTransform());  // the translation is still there
}

// The state is saved before anything was set, so restoring has to return to no transform and no
// clip. Pixel (9, 3) proves both: it lies outside the 1 x 1 clip, and a rotated rectangle would be
// only 4 pixels wide.
TEST(Renderer, RestoreTakesBackTheIdentityAndTheClipRectangle) {
  DibSection_t canvas(10, 4);
  agg::Renderer_t r(canvas);
  r.SaveState();
  r.Rotate(90);
  r.SetClipRect(Rect_t(0, 0, 1, 1));
  r.RestoreState();
  EXPECT_FALSE(r.HasTransform());
  EXPECT_FALSE(r.HasClipMask());
  r.SetSolidBrush(kRed);
  r.FillRectangle(Rect_t(0, 0, 10, 4));
  EXPECT_EQ(canvas.GetPixel(9, 3), kRed);
}

// The empty region has to stop fills and strokes alike. The canvas is checked before the clip is
// replaced, since the same fill is then expected to show.
TEST(Renderer, EmptyClipRegionHidesEverythingUntilReplaced) {
  DibSection_t canvas(10, 10);
  agg::Renderer_t r(canvas);
  r.SetClipRegion(PointBufferList_t{});
  r.SetSolidBrush(kRed);
  r.FillRectangle(Rect_t(0, 0, 10, 10));
  r.SetSolidPen(kRed, 3);
  r.DrawLine(Point_t(0, 5), Point_t(10, 5));
  EXPECT_EQ(canvas.GetPixel(5, 5), 0u);
  // Setting a clip rectangle also ends the region: this fill reaches pixel (5, 5), which the empty
  // mask would have hidden.
  r.SetClipRect(Rect_t(0, 0, 10, 10));
  r.FillRectangle(Rect_t(0, 0, 10, 10));
  EXPECT_EQ(canvas.GetPixel(5, 5), kRed);
}

// Both calls must throw, and the number carried by the exception tells which check fired. FAIL
// ends the test body at once, so if the first call does not throw, the dash check is not reached.
TEST(Renderer, BadHatchStyleAndOddDashCountAreCallerErrors) {
  DibSection_t canvas(4, 4);
  agg::Renderer_t r(canvas);
  try {
    r.SetHatchBrush(7, kBlack, kWhite);
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "AGG_Renderer");
    EXPECT_EQ(e.GetLine(), 376);
  }
  // Three lengths cannot be paired into dashes and gaps. Building the descriptor and setting the
  // pen both happen inside the try block, so the error may come from either.
  const float odd[] = {4, 2, 4};
  try {
    r.SetPen(gdi::PenDescriptor_t(Color_t(kRed), gdi::GdiPlusDashPattern_t{odd, 3}, 1));
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 150);
  }
}

// Each setting is legal alone and both are made outside the try blocks, so an exception from them
// would fail the test. The error is due at drawing time, with a different number for strokes than
// for fills.
TEST(Renderer, LineClippingWithATransformIsACallerError) {
  DibSection_t canvas(4, 4);
  agg::Renderer_t r(canvas);
  r.SetLineClipping(true);
  r.Rotate(10);
  try {
    r.DrawLine(Point_t(0, 0), Point_t(3, 3));
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 1929);
  }
  try {
    r.FillRectangle(Rect_t(0, 0, 3, 3));
    FAIL();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 1961);
  }
}

// The pattern 3 on, 3 off puts dashes at 0 to 3 and 6 to 9, so pixels 1 and 7 are red and pixel 4
// is clear. Translating by (0, 0) moves nothing, so the same three pixels serve both rounds.
TEST(Renderer, DescriptorDashesAreDrawnWithAndWithoutTransform) {
  const float dashes[] = {3, 3};
  for (bool transform : {false, true}) {
    DibSection_t canvas(20, 3);
    agg::Renderer_t r(canvas);
    r.SetPen(gdi::PenDescriptor_t(Color_t(kRed), gdi::GdiPlusDashPattern_t{dashes, 2}, 1));
    if (transform) r.Translate(0, 0);
    r.DrawLine(Point_t(0, 1.5f), Point_t(20, 1.5f));
    EXPECT_EQ(canvas.GetPixel(1, 1), kRed) << transform;
    EXPECT_EQ(canvas.GetPixel(4, 1), 0u) << transform;
    EXPECT_EQ(canvas.GetPixel(7, 1), kRed) << transform;
  }
}

TEST(Renderer, SmoothCurveIsDrawnAndItsPointsComeBack) {
  DibSection_t canvas(40, 30);
  agg::Renderer_t r(canvas);
  r.SetSolidPen(kRed, 1);
  PointBuffer_t points{Point_t(2, 25), Point_t(12, 5), Point_t(25, 20), Point_t(37, 4)};
  // DrawSmoothCurve replaces the contents of its argument with the points of the curve, so the
  // input has to be copied first for the comparisons below.
  const PointBuffer_t given = points;
  ASSERT_NO_THROW(r.DrawSmoothCurve(points));
  ASSERT_GT(points.size(), given.size());
  EXPECT_EQ(points.front(), given.front());
  EXPECT_EQ(points.back(), given.back());
  // The curve passes through every given point, and each returned point is drawn.
  for (const auto& g : given) {
    // The returned points are rounded floats, so a given point counts as passed when a curve point
    // lies within 0.01 of it.
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Point_t& p) {
      return std::hypot(p.x - g.x, p.y - g.y) < 0.01;
    })) << g.x << "," << g.y;
  }
  for (const auto& p : points) {
    // Truncating a coordinate gives the pixel holding the point; the minimum keeps a point on or
    // past the right or bottom edge at the last column or row.
    const int x = std::min(39, int(p.x)), y = std::min(29, int(p.y));
    EXPECT_NE(canvas.GetPixel(x, y) >> 24, 0u) << p.x << "," << p.y << Alphas(canvas);
  }
}

// The pen is one pixel wide and centred on 3.5, so row 3 is the narrow pass alone at full
// strength. Row 2 can only get its partial alpha from the wider pass, and row 0 bounds how far
// that one reaches.
TEST(Renderer, GradientGlowLineDrawsBothPasses) {
  DibSection_t canvas(20, 7);
  agg::Renderer_t r(canvas);
  r.SetGradientPen(Rect_t(0, 0, 20, 7), Color_t(kRed), Color_t(kBlue), 1);
  r.DrawGradientGlowLine(Point_t(2, 3.5f), Point_t(17, 3.5f));
  // The narrow opaque pass on the centre row, the wide faint one beside it.
  EXPECT_EQ(canvas.GetPixel(10, 3), kRed) << Alphas(canvas);
  const unsigned beside = canvas.GetPixel(10, 2) >> 24;
  EXPECT_GT(beside, 0u) << Alphas(canvas);
  EXPECT_LT(beside, 255u);
  EXPECT_EQ(canvas.GetPixel(10, 0), 0u);
}

// Covers the two ways an image reaches the canvas, exact copy and filtered scaling. The two
// destinations do not overlap, so each is drawn onto clear pixels.
TEST(Renderer, ImagesOnTransparentPixelsKeepTheirColoursAndScaledOnesFade) {
  DibSection_t image(4, 4);
  image.Fill(0x80336699u);
  DibSection_t canvas(12, 12);
  agg::Renderer_t r(canvas);
  r.DrawImage(Rect_t(1, 1, 4, 4), image);  // the exact size: copied
  // On a clear pixel an image colour is stored as it is. Blending it with the transparent black
  // would have darkened it, for example red 0x33 = 51 to (128 * 51) >> 8 = 25.
  EXPECT_EQ(canvas.GetPixel(2, 2), 0x80336699u);
  r.DrawImage(Rect_t(6, 6, 5, 5), image);  // one larger: filtered
  // The alpha is masked off because the filter may change it; the colour must survive. The last
  // pixel of the 5 x 5 area, (10, 10), has to be fainter than the source's 0x80.
  EXPECT_EQ(canvas.GetPixel(8, 8) & 0x00FFFFFFu, 0x336699u);
  EXPECT_LT(canvas.GetPixel(10, 10) >> 24, 0x80u);
}

// An image drawn at its own size: opaque pixels replace the canvas, clear
// ones leave it, others blend, also in runs cut by the canvas's edge.
TEST(Renderer, ImagesAtTheirOwnSizeReplaceBlendOrLeaveEachPixel) {
  constexpr std::uint32_t kGrey = 0xFF808080u, kOpaqueRed = 0xFFFF0000u, kHalfBlue = 0x800000FFu;
  DibSection_t image(6, 1);
  const std::uint32_t row[6] = {kOpaqueRed, kOpaqueRed, 0u, kHalfBlue, kOpaqueRed, kOpaqueRed};
  for (int x = 0; x < 6; ++x) image.SetPixel(x, 0, row[x]);
  struct Case_t {
    const char* what;
    std::uint32_t background;
    std::uint32_t halfBlueBecomes;
  };
  // Half blue over grey, with alpha 128: red and green become (128 * (0 - 128) + 128 * 256) >> 8 =
  // 64 = 0x40, blue (128 * (255 - 128) + 128 * 256) >> 8 = 191 = 0xBF, and the alpha 128 + 255 -
  // 128 = 255. Over a clear pixel the source is stored unchanged.
  for (const Case_t& c : {Case_t{"on grey", kGrey, 0xFF4040BFu}, Case_t{"on nothing", 0u, kHalfBlue}}) {
    SCOPED_TRACE(c.what);
    DibSection_t canvas(5, 1);
    canvas.Fill(c.background);
    agg::Renderer_t r(canvas);
    // Canvas column x shows image column x + 1, so the five visible pixels are red, clear, half
    // blue, red, red.
    r.DrawImage(Point_t(-1, 0), image);  // the first pixel lies off the canvas
    EXPECT_EQ(canvas.GetPixel(0, 0), kOpaqueRed);
    EXPECT_EQ(canvas.GetPixel(1, 0), c.background);
    EXPECT_EQ(canvas.GetPixel(2, 0), c.halfBlueBecomes);
    EXPECT_EQ(canvas.GetPixel(3, 0), kOpaqueRed);
    EXPECT_EQ(canvas.GetPixel(4, 0), kOpaqueRed);
  }
}

// Images of random runs (opaque, clear, partly clear) placed at random
// offsets, partly off the canvas, over a canvas of random colours, each
// opaque or clear: every pixel is the source over the canvas as compositing
// defines it (alpha a + b*(1 - a); colour s*a + d*(1 - a) over an opaque
// pixel, s over a clear one), exactly where the source is opaque or clear
// and within one step of 255 where it blends.
TEST(Renderer, ImagesAtTheirOwnSizeAreTheSourceOverTheCanvasInEveryRun) {
  // The fixed seed makes a failing round repeatable with the same standard library; the
  // distribution's results may differ between library implementations.
  std::mt19937 random(243);
  // Draws a whole number with both ends included. Besides colour channels it supplies sizes, run
  // lengths and offsets, so adding or moving a call changes all the cases after it.
  const auto channel = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 60; ++round) {
    const int w = channel(1, 40), h = channel(1, 6), cw = channel(1, 40), ch = channel(1, 6);
    DibSection_t image(w, h), canvas(cw, ch);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w;) {
        // Pixels come in runs of one kind, up to 9 long, so that copying, skipping and blending
        // alternate within a row and are cut at different places. Clear pixels still get random
        // colour bits, which must not leak onto the canvas.
        const int kind = channel(0, 2), length = channel(1, 9);
        for (int n = 0; n < length && x < w; ++n, ++x) {
          const unsigned a = kind == 0 ? 255u : kind == 1 ? 0u : unsigned(channel(1, 254));
          image.SetPixel(x, y, a << 24 | unsigned(channel(0, 0xFFFFFF)));
        }
      }
    }
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) canvas.SetPixel(x, y, (channel(0, 1) ? 0xFF000000u : 0u) | unsigned(channel(0, 0xFFFFFF)));
    // Taken before drawing, this copy supplies the old pixel for each expected value below.
    const DibSection_t before = canvas;
    // The extremes -w and cw put the image just off the left and right sides, so some rounds may
    // draw nothing; the height works the same way.
    const int ox = channel(-w, cw), oy = channel(-h, ch);
    agg::Renderer_t r(canvas);
    r.DrawImage(Point_t(float(ox), float(oy)), image);
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        SCOPED_TRACE(::testing::Message() << "round " << round << " at " << x << "," << y);
        const std::uint32_t d = before.GetPixel(x, y), got = canvas.GetPixel(x, y);
        const bool inside = x >= ox && x < ox + w && y >= oy && y < oy + h;
        // A canvas pixel outside the image is treated as lying under a clear source, so it takes
        // the branch that demands no change.
        const std::uint32_t s = inside ? image.GetPixel(x - ox, y - oy) : 0u;
        const unsigned a = s >> 24;
        if (a == 0) {
          EXPECT_EQ(got, d);
          continue;
        }
        if (a == 255) {
          EXPECT_EQ(got, s);
          continue;
        }
        // This is the source-over rule for straight alpha. Over an opaque pixel the divisor is f +
        // (1 - f) = 1, leaving s * f + d * (1 - f); over a clear one under is 0 and the result is
        // s. The divisor cannot be 0, because a is at least 1 here.
        const double f = a / 255.0, under = (d >> 24) / 255.0;
        for (int shift : {0, 8, 16}) {
          const double want =
              (((s >> shift) & 0xFF) * f + ((d >> shift) & 0xFF) * under * (1 - f)) / (f + under * (1 - f));
          // The renderer works in whole numbers, dividing by 256 with a shift that drops the
          // fraction, so blended values may miss the exact one slightly.
          EXPECT_NEAR(double((got >> shift) & 0xFF), want, 1.5) << "channel at bit " << shift;
        }
        EXPECT_NEAR(double(got >> 24), a + (d >> 24) * (1 - f), 1.5) << "alpha";
      }
    }
  }
}

// The first pixel that is opaque black, scanning the whole image: the box
// of all such pixels.
Rect_t InkBox(const DibSection_t& d, std::uint32_t ink) {
  // The box starts inside out, with the minimum past the far edge and the maximum at -1, so the
  // first match sets all four sides and x1 < 0 means no match, which returns an empty rectangle.
  // Matching is exact: softened glyph edges do not count.
  int x0 = d.GetWidth(), y0 = d.GetHeight(), x1 = -1, y1 = -1;
  for (int y = 0; y < d.GetHeight(); ++y) {
    for (int x = 0; x < d.GetWidth(); ++x) {
      if (d.GetPixel(x, y) == ink) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  }
  // Both ends of the range are inked pixels, hence the + 1: ink in columns 10 to 14 is 5 wide.
  return x1 < 0 ? Rect_t() : Rect_t(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
}

TEST(Renderer, TextAtZeroAndNinetyDegreesLandsInItsBox) {
  DibSection_t canvas(120, 120);
  agg::Renderer_t r(canvas);
  r.SetTextAntiAlias();
  r.SetSolidBrush(kBlack);
  const std::wstring text = L"Hamburg";
  // Measured with the same renderer and font that draw the text, so the limits below follow
  // whatever font is in use.
  const gdi::Size_t size = r.MeasureText(text);
  ASSERT_GT(size.width, 20);
  ASSERT_GT(size.height, 8);

  r.DrawText(Point_t(10.7f, 5.2f), text, false);  // truncated to (10, 5)
  const Rect_t flat = InkBox(canvas, kBlack);
  EXPECT_GE(flat.x, 10);
  EXPECT_GE(flat.y, 5);
  EXPECT_LE(flat.Right(), 10 + size.width + 1);
  EXPECT_LE(flat.Bottom(), 5 + size.height + 1);
  // A lower limit as well: a stray inked pixel or a single letter would satisfy the box limits
  // above.
  EXPECT_GT(flat.width, size.width / 2);

  // Wipes out the horizontal text, so that the next ink box sees the rotated one alone.
  canvas.Fill(gdi::kTextKeyColour);
  // At 90 degrees the measured width runs up from y = 110 and the measured height runs right from
  // x = 40, so width and height swap roles in the limits below.
  r.DrawRotatedText(Point_t(40, 110), text, 90, false);  // reads upwards
  const Rect_t up = InkBox(canvas, kBlack);
  EXPECT_GE(up.x, 40);
  EXPECT_LE(up.Right(), 40 + size.height + 1);
  EXPECT_GE(up.y, 110 - size.width - 1);
  EXPECT_LE(up.Bottom(), 110);
  EXPECT_GT(up.height, size.width / 2);
  EXPECT_LT(up.width, size.height + 1);
}

// Outside key mode the text is part of the layer it is drawn on: over a
// transparent layer and over a translucent box, its pixels turn as opaque
// as the coverage, so the layer laid over a picture shows dark letters, not
// the picture (or a brightened box) through them.
TEST(Renderer, TextOnALayerIsDarkWhereverTheLayerIsDrawn) {
  constexpr std::uint32_t kSea = 0xFF97AED6u;
  DibSection_t canvas(160, 40);
  canvas.Fill(kSea);
  agg::Renderer_t target(canvas);
  const std::unique_ptr<gdi::LayerIntf_t> layer = target.CreateLayer(gdi::Size_t(160, 40));
  // This reference belongs to the layer, so it may be used only while the layer lives.
  gdi::RenderIntf_t& r = layer->GetRenderer();
  r.Clear(gdi::Color_t(0u));
  r.SetFont(gdi::FontSpec_t{L"DejaVu Sans", 10.0f});
  // The box ends at column 80, which gives two backgrounds in one drawing: translucent white on
  // the left, a clear layer on the right. The two halves are judged separately below.
  r.SetSolidBrush(gdi::Color_t(0x80FFFFFFu));  // a translucent white box under the first word
  r.FillRectangle(Rect_t(0, 0, 80, 40));
  r.SetSolidBrush(kBlack);
  r.DrawText(Point_t(4, 10), L"MMMM MMMM", false);
  target.DrawLayer(*layer, Point_t(0, 0));
  // Weighted brightness from 0 to 255, with weights adding up to 1000. The plain background comes
  // to 171, so a value below 40 can only come from the letters.
  auto luminance = [](std::uint32_t p) { return (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000; };
  for (const auto& [left, right] : {std::pair<int, int>{0, 80}, std::pair<int, int>{80, 160}}) {
    SCOPED_TRACE(left);
    std::uint32_t darkest = 255;
    for (int y = 0; y < 40; ++y)
      for (int x = left; x < right; ++x) darkest = std::min<std::uint32_t>(darkest, luminance(canvas.GetPixel(x, y)));
    EXPECT_LT(darkest, 40u);
  }
}

// Draws the same word with and without a halo. The plain canvas tells where the solid parts of the
// glyphs are, and the haloed one must still be dark there.
TEST(Renderer, HaloStaysUnderTheGlyphs) {
  DibSection_t plain(80, 30), haloed(80, 30);
  {
    agg::Renderer_t r(plain);
    r.SetTextAntiAlias();
    r.SetSolidBrush(kBlack);
    r.DrawText(Point_t(5, 5), L"Elbe", false);
  }
  {
    agg::Renderer_t r(haloed);
    r.SetTextAntiAlias();
    r.SetSolidBrush(kBlack);
    r.DrawText(Point_t(5, 5), L"Elbe", true);
  }
  // Opaque with every colour byte at most / at least the limit.
  auto dark = [](std::uint32_t p) { return (p >> 24) == 255 && ((p >> 16) & 0xFF) <= 16 && ((p >> 8) & 0xFF) <= 16 && (p & 0xFF) <= 16; };
  auto light = [](std::uint32_t p) { return (p >> 24) == 255 && ((p >> 16) & 0xFF) >= 192 && ((p >> 8) & 0xFF) >= 192 && (p & 0xFF) >= 192; };
  int glyph = 0, halo = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      // Only fully black pixels of the plain text are compared, because a softened edge may
      // rightly mix with the halo beneath it.
      if (plain.GetPixel(x, y) == kBlack) {
        ++glyph;
        EXPECT_TRUE(dark(haloed.GetPixel(x, y))) << x << "," << y;  // drawn over the halo
      }
      if (light(haloed.GetPixel(x, y))) ++halo;
    }
  }
  // Both counts must be well above zero, or the check in the loop would pass on a canvas without
  // text or without a halo.
  EXPECT_GT(glyph, 10);
  EXPECT_GT(halo, 10);
  // Untouched pixels keep the key colour.
  EXPECT_EQ(haloed.GetPixel(79, 29), gdi::kTextKeyColour);
}

// Shortest distance from a point to the closed outline, taking the nearest spot on each edge; the
// modulo joins the last point to the first. For the edge (0, 0) to (10, 0) and the point (13, 4),
// t = 1.3 is cut to 1 and the distance is 5. Neighbouring points must differ, since the squared
// edge length is the divisor.
double DistanceToRing(const PointBuffer_t& ring, double x, double y) {
  double best = 1e9;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point_t a = ring[i], b = ring[(i + 1) % ring.size()];
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
  }
  return best;
}

// Layer kinds 0 and 1 draw the same ring. A pixel counts as covered from alpha 128, and the two
// may disagree only where the pixel's centre lies within 1.5 of the outline, where edge smoothing
// may differ.
TEST(Layer, BothBackEndsCoverTheSamePolygonWithinAPixel) {
  const PointBuffer_t ring{Point_t(5.5f, 4), Point_t(50, 12.3f), Point_t(42, 45), Point_t(9, 38.6f)};
  gdi::Layer_t cairo(gdi::Size_t(60, 50), 0), aa(gdi::Size_t(60, 50), 1);
  for (gdi::Layer_t* layer : {&cairo, &aa}) {
    layer->GetRenderer().SetSolidBrush(kBlue);
    layer->GetRenderer().FillPolygon(ring);
  }
  const DibSection_t& a = cairo.GetDibSection();
  const DibSection_t& b = aa.GetDibSection();
  int inside = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool ca = (a.GetPixel(x, y) >> 24) >= 128, cb = (b.GetPixel(x, y) >> 24) >= 128;
      if (cb) ++inside;
      if (ca != cb) {
        EXPECT_LE(DistanceToRing(ring, x + 0.5, y + 0.5), 1.5) << x << "," << y;
      }
    }
  }
  // The ring's area is about 1320 pixels, so this floor rules out two nearly empty layers agreeing
  // with each other.
  EXPECT_GT(inside, 800);
}

// The layer reports the fractional size it was given, while its pixel image is cut down to 100 x
// 50. A kind other than 0 and 1, here 2, is refused by the constructor.
TEST(Layer, KindOneIsTheAntiAliasedRendererAndKeepsItsSize) {
  gdi::Layer_t layer(gdi::Size_t(100.7f, 50.2f), 1);
  EXPECT_NE(dynamic_cast<agg::Renderer_t*>(&layer.GetRenderer()), nullptr);
  EXPECT_EQ(layer.GetDibSection().GetWidth(), 100);
  EXPECT_EQ(layer.GetDibSection().GetHeight(), 50);
  EXPECT_EQ(layer.GetSize(), gdi::Size_t(100.7f, 50.2f));
  EXPECT_THROW(gdi::Layer_t(gdi::Size_t(4, 4), 2), glo::Assert_t);

  DibSection_t canvas(8, 8);
  agg::Renderer_t r(canvas);
  auto made = r.CreateLayer(gdi::Size_t(4, 4));
  made->GetRenderer().Clear(Color_t(kRed));
  // The 4 x 4 layer lands on pixels 2 to 5, so (3, 3) takes its colour and (1, 1) stays clear.
  r.DrawLayer(*made, Point_t(2, 2));
  EXPECT_EQ(canvas.GetPixel(3, 3), kRed);
  EXPECT_EQ(canvas.GetPixel(1, 1), 0u);
}

// The rectangles are x, y, width and height, so the frame spans 1 to 11 with a hole from 4 to 8.
// The subtraction must yield contours whose winding keeps the hole open under the fill rule.
TEST(Renderer, PolygonSetWithAHoleFillsAroundIt) {
  const mat::Polygon_t frame =
      mat::Polygon_t(mat::RectF_t{1, 1, 10, 10}) - mat::Polygon_t(mat::RectF_t{4, 4, 4, 4});
  DibSection_t canvas(12, 12);
  agg::Renderer_t r(canvas);
  r.SetSolidBrush(kBlue);
  r.FillPolygon(frame);
  EXPECT_EQ(canvas.GetPixel(2, 2), kBlue) << Alphas(canvas);
  EXPECT_EQ(canvas.GetPixel(5, 5), 0u) << Alphas(canvas);
  EXPECT_EQ(canvas.GetPixel(11, 11), 0u);
}

// The list of occupied rectangles carries the memory between calls: a placed balloon is added to
// it, and later calls must avoid what it holds.
TEST(Renderer, CalloutFrameTakesAFreePlaceAndRecordsIt) {
  DibSection_t canvas(200, 200);
  agg::Renderer_t r(canvas);
  std::vector<Rect_t> occupied;
  const Rect_t bounds(0, 0, 200, 200);
  const Rect_t first = r.DrawCalloutFrame(Point_t(100, 100), gdi::Size_t(40, 12), bounds, occupied,
                                          5, Color_t(kWhite), Color_t(kWhite), Color_t(kBlack), 4, true);
  ASSERT_EQ(occupied.size(), 1u);
  EXPECT_EQ(occupied[0], first);
  EXPECT_LT(first.Right(), 100);  // above-left of the anchor
  EXPECT_LT(first.Bottom(), 100);
  EXPECT_EQ(canvas.GetPixel(int(first.x + first.width / 2), int(first.y + first.height / 2)), kWhite);
  const Rect_t second = r.DrawCalloutFrame(Point_t(100, 100), gdi::Size_t(40, 12), bounds, occupied,
                                           5, Color_t(kWhite), Color_t(kWhite), Color_t(kBlack), 4, true);
  // Same anchor and same size as before, so only the recorded rectangle can push the second
  // balloon elsewhere.
  EXPECT_NE(second, first);
  EXPECT_EQ(occupied.size(), 2u);
  const Rect_t none = r.DrawCalloutFrame(Point_t(10, 10), gdi::Size_t(40, 12), Rect_t(0, 0, 30, 30),
                                         occupied, 5, Color_t(kWhite), Color_t(kWhite),
                                         Color_t(kBlack), 4, false);
  // Text 40 wide cannot fit into bounds 30 wide. The result is then an empty rectangle, and the
  // list must not grow.
  EXPECT_EQ(none, Rect_t());
  EXPECT_EQ(occupied.size(), 2u);
}

}  // namespace

namespace {

TEST(Renderer, ImagePenPaintsItsTextureAlongTheLine) {
  auto texture = std::make_unique<DibSection_t>(4, 3);
  // The texture has to be filled before the next line, because moving it hands it over to the pen
  // and leaves this pointer empty.
  texture->Fill(kBlue);
  const gdi::PenDescriptor_t pen(std::move(texture));  // width 5: three texture rows
  DibSection_t canvas(30, 12);
  agg::Renderer_t r(canvas);
  r.SetPen(pen);
  r.DrawLine(Point_t(3, 6), Point_t(26, 6));
  EXPECT_EQ(canvas.GetPixel(15, 6) & 0x00FFFFFFu, kBlue & 0x00FFFFFFu) << Alphas(canvas);
  EXPECT_GT(canvas.GetPixel(15, 6) >> 24, 0u);
  // The stroke is 5 wide around y = 6, from 3.5 to 8.5, so rows 0 and 11 lie well outside it.
  EXPECT_EQ(canvas.GetPixel(15, 0), 0u);
  EXPECT_EQ(canvas.GetPixel(15, 11), 0u);
}

// With line clipping on, a stroke and a fill ten million pixels out must still put their visible
// part in the right place: the stroke on row 10, the fill's lower edge at y = 5.
TEST(Renderer, LineClippingKeepsFarAwayCoordinatesDrawable) {
  DibSection_t canvas(20, 20);
  agg::Renderer_t r(canvas);
  r.SetLineClipping(true);
  r.SetSolidPen(kRed, 1);
  r.DrawLine(Point_t(-1e7f, 10.5f), Point_t(1e7f, 10.5f));
  EXPECT_EQ(canvas.GetPixel(10, 10), kRed);
  r.SetSolidBrush(kBlue);
  r.FillPolygon({Point_t(-1e7f, -1e7f), Point_t(1e7f, -1e7f), Point_t(1e7f, 5), Point_t(-1e7f, 5)});
  EXPECT_EQ(canvas.GetPixel(10, 2), kBlue);
  EXPECT_EQ(canvas.GetPixel(10, 7), 0u);
}

// Strokes running far beyond a small canvas: what it shows is exactly that
// part of the same strokes on a canvas holding all of them (drawn there
// moved by a whole number of pixels). Pieces of a stroke just outside the
// small canvas still reach into it with their width, caps and joins.
TEST(Renderer, StrokesLookTheSameWhereverTheCanvasCutsThem) {
  // The points run from -170 to 210, so a shift of 180 puts them between 10 and 390 on the big
  // canvas. The shift must stay a whole number, or the edge smoothing would differ between the two
  // drawings.
  constexpr int kSmall = 40, kBig = 400, kShift = 180;
  const PointBufferList_t lines{
      {Point_t(-150, -60), Point_t(-6, 20), Point_t(-12, 45.5f), Point_t(20.25f, 46.5f), Point_t(47, 30),
       Point_t(70, 80), Point_t(45.5f, 52), Point_t(10, 200), Point_t(-170, 150)},
      {Point_t(-8, -30), Point_t(-8, 70)},
      {Point_t(44.5f, -120), Point_t(43, 10.5f), Point_t(47.75f, 11), Point_t(210, 12)},
      {Point_t(-20, -9), Point_t(60, -9.5f)},
      {Point_t(41.5f, 41), Point_t(41.25f, 42.5f)}};
  const PointBuffer_t ring{Point_t(-30, 5), Point_t(30, -7), Point_t(160, 20), Point_t(35, 43),
                           Point_t(-90, 100)};
  // The lines are translucent, so a pixel painted twice where pieces meet looks different from one
  // painted once. The opaque ring comes second at half the width; both canvases need the same
  // order.
  auto draw = [&](agg::Renderer_t& r, float width) {
    r.SetSolidPen(Color_t(0xC0208040u), width);
    r.DrawPolylines(lines);
    r.SetSolidPen(kBlue, width / 2);
    r.DrawPolygon(ring);
  };
  for (float width : {1.0f, 2.5f, 6.0f, 15.0f, 31.0f}) {
    DibSection_t small(kSmall, kSmall), big(kBig, kBig);
    {
      agg::Renderer_t r(small);
      draw(r, width);
    }
    {
      agg::Renderer_t r(big);
      r.Translate(kShift, kShift);
      draw(r, width);
    }
    int differ = 0, inked = 0;
    for (int y = 0; y < kSmall; ++y) {
      for (int x = 0; x < kSmall; ++x) {
        // Adds 1 for each differing pixel. The comparison is exact, without a tolerance for edge
        // pixels.
        differ += small.GetPixel(x, y) != big.GetPixel(x + kShift, y + kShift);
        inked += small.GetPixel(x, y) != 0;
      }
    }
    EXPECT_EQ(differ, 0) << "width " << width << Alphas(small);
    EXPECT_GT(inked, 0) << "width " << width;
  }
}

// Pixel (5, 5) lies outside the clip rectangle, so only a Clear that ignores the clip can colour
// it.
TEST(Renderer, ClearFillsTheWholeCanvasWhateverTheClip) {
  DibSection_t canvas(6, 6);
  agg::Renderer_t r(canvas);
  r.SetClipRect(Rect_t(1, 1, 2, 2));
  r.Clear(Color_t(kRed));
  EXPECT_EQ(canvas.GetPixel(5, 5), kRed);
}

}  // namespace

namespace {

TEST(Renderer, ArcsStartUpAndTurnClockwise) {
  DibSection_t canvas(21, 21);
  agg::Renderer_t r(canvas);
  r.SetSolidPen(kRed, 1);
  // Angle 0 points up and 90 points right. With radius 8 around 10.5, the arc starts at (10.5,
  // 2.5), passes about (16.2, 4.8) halfway and ends at (18.5, 10.5), which gives the three inked
  // pixels checked below.
  r.DrawCircleArc(Point_t(10.5f, 10.5f), 8, 0, 90, true);
  EXPECT_NE(canvas.GetPixel(10, 2) >> 24, 0u) << Alphas(canvas);   // up
  EXPECT_NE(canvas.GetPixel(18, 10) >> 24, 0u) << Alphas(canvas);  // right
  EXPECT_NE(canvas.GetPixel(16, 4) >> 24, 0u) << Alphas(canvas);   // between them
  EXPECT_EQ(canvas.GetPixel(2, 10), 0u);                           // left
  EXPECT_EQ(canvas.GetPixel(10, 18), 0u);                          // down
}

TEST(Renderer, GradientBrushFillsWithItsFirstColour) {
  DibSection_t canvas(6, 6);
  agg::Renderer_t r(canvas);
  r.SetGradientBrush(Rect_t(0, 0, 6, 6), Color_t(kRed), Color_t(kBlue));
  r.FillRectangle(Rect_t(0, 0, 6, 6));
  EXPECT_EQ(canvas.GetPixel(0, 0), kRed);
  // The far corner also has the first colour: the second one has no effect on this fill.
  EXPECT_EQ(canvas.GetPixel(5, 5), kRed);
}

TEST(Renderer, DashesFollowTheTransform) {
  DibSection_t canvas(3, 40);
  agg::Renderer_t r(canvas);
  r.SetSolidPen(kRed, 1);
  // The calls compose so that a point is rotated first and moved afterwards: (x, 0) lands at (1.5,
  // x), the middle of column 1. With dashes of 6 and gaps of 6, rows 2 and 14 are inked and row 9
  // falls into a gap.
  r.Translate(1.5f, 0);
  r.Rotate(90);  // x along the canvas's y
  r.DrawDashedLine(Point_t(0, 0), Point_t(40, 0));
  EXPECT_EQ(canvas.GetPixel(1, 2), kRed) << Alphas(canvas);
  EXPECT_EQ(canvas.GetPixel(1, 9), 0u) << Alphas(canvas);
  EXPECT_EQ(canvas.GetPixel(1, 14), kRed) << Alphas(canvas);
}

TEST(Renderer, TextureBrushRepeatsFromTheCanvasOrigin) {
  DibSection_t texture(2, 2);
  texture.SetPixel(0, 0, kRed);
  texture.SetPixel(1, 0, kBlue);
  texture.SetPixel(0, 1, kBlue);
  texture.SetPixel(1, 1, kRed);
  DibSection_t canvas(6, 6);
  agg::Renderer_t r(canvas);
  r.SetTextureBrush(texture);
  // The fill covers pixels 1 to 4 only, so (0, 0) stays clear; (2, 1) reads texture pixel (0, 1),
  // which is blue.
  r.FillRectangle(Rect_t(1, 1, 4, 4));
  EXPECT_EQ(canvas.GetPixel(1, 1), kRed);  // (1 mod 2, 1 mod 2)
  EXPECT_EQ(canvas.GetPixel(2, 1), kBlue);
  EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
}

}  // namespace

namespace {

// Creates its own renderer for the canvas it is given, so several threads can run it at once
// without sharing one. It mixes strokes and halo text, which take different paths through the
// renderer.
void DrawScene(DibSection_t& canvas) {
  agg::Renderer_t r(canvas);
  r.SetTextAntiAlias();
  r.SetSolidPen(kRed, 2);
  r.DrawPolyline({Point_t(2, 2), Point_t(60, 30), Point_t(10, 38)});
  r.SetSolidBrush(kBlack);
  r.DrawText(Point_t(4, 10), L"Lübeck", true);
}

TEST(Renderer, RenderersOnSeveralThreadsDrawTheSamePicture) {
  DibSection_t here(64, 40);
  DrawScene(here);
  // Each element needs pixels of its own, as three threads write to them at the same time. The
  // vector must not grow while they run, because the threads hold references to its elements.
  std::vector<DibSection_t> images(3, DibSection_t(64, 40));
  std::vector<std::thread> threads;
  for (auto& image : images) threads.emplace_back([&image] { DrawScene(image); });
  // All threads are joined before any image is read, so the comparison cannot see a half-finished
  // drawing.
  for (auto& t : threads) t.join();
  for (const auto& image : images) {
    EXPECT_TRUE(std::equal(image.GetPixels(), image.GetPixels() + image.GetPixelCount(), here.GetPixels()));
  }
}

}  // namespace

namespace {

// Coordinates from map data at deep zoom, or junk: the visible part is drawn,
// the rest neither overflows the rasterisers nor keeps them busy for ever.
TEST(Renderer, FarAwayAndNonFiniteCoordinatesAreSafeWithoutLineClipping) {
  DibSection_t canvas(20, 20);
  agg::Renderer_t r(canvas);
  r.SetSolidPen(kRed, 1);
  r.DrawLine(Point_t(-1e12f, 10.5f), Point_t(1e12f, 10.5f));
  EXPECT_EQ(canvas.GetPixel(10, 10), kRed);
  // With the NaN point dropped, its neighbours join directly into a level line on row 2, so (10,
  // 2) is red.
  r.DrawPolyline({Point_t(2, 2.5f), Point_t(NAN, 5), Point_t(18, 2.5f)});  // the bad point is left out
  EXPECT_EQ(canvas.GetPixel(10, 2), kRed);
  r.SetSolidBrush(kBlue);
  r.FillPolygon({Point_t(-1e30f, -1e30f), Point_t(1e30f, -1e30f), Point_t(1e30f, 5), Point_t(-1e30f, 5)});
  EXPECT_EQ(canvas.GetPixel(10, 2), kBlue);
  EXPECT_EQ(canvas.GetPixel(10, 7), 0u);
  // The next three shapes have no pixel check of their own; they need only return without failing
  // or running on.
  r.FillPolygon({Point_t(INFINITY, 0), Point_t(NAN, NAN), Point_t(-INFINITY, 3)});
  r.DrawCircleArc(Point_t(10, 10), 1e30f, 0, 90, true);
  r.FillEllipse(Rect_t(0, 0, 1e30f, 1e30f));
  r.DrawDashedLine(Point_t(-1e6f, 15.5f), Point_t(1e6f, 15.5f));
  EXPECT_NE(canvas.GetPixel(10, 15) >> 24, 0u);
  // The scale pushes even the unit coordinates out to 1e30, so the limits have to hold after the
  // transform, not just for the points as given.
  r.Scale(1e30f, 1e30f);
  r.DrawLine(Point_t(0, 0), Point_t(1, 1));
  r.FillRectangle(Rect_t(0, 0, 1, 1));

  // A wide canvas: strokes longer than the outline renderer's reach.
  DibSection_t wide(5000, 4);
  agg::Renderer_t w(wide);
  w.SetSolidPen(kRed, 1);
  w.DrawLine(Point_t(-3000, 1.5f), Point_t(8000, 1.5f));
  // Samples at both ends and in between would show a gap or a lost piece if the 11000-pixel stroke
  // is drawn in parts.
  for (int x : {0, 1000, 2500, 4999}) EXPECT_EQ(wide.GetPixel(x, 1), kRed) << x;
  EXPECT_EQ(wide.GetPixel(2500, 3), 0u);
}

}  // namespace

namespace {

TEST(Renderer, ImagesThroughAClipRegionAndImageParts) {
  DibSection_t image(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) image.SetPixel(x, y, 0xFF000000u | std::uint32_t(y * 6 + x));
  DibSection_t canvas(12, 12);
  agg::Renderer_t r(canvas);
  r.SetClipRegion(PointBufferList_t{{Point_t(0, 0), Point_t(5, 0), Point_t(5, 12), Point_t(0, 12)}});
  // Canvas (4, 5) shows image pixel (2, 2). Image pixel (4, 2) would land on (6, 5), beyond the
  // region's edge at x = 5, and must stay hidden.
  r.DrawImage(Point_t(2, 3), image);  // seen left of x = 5 only
  EXPECT_EQ(canvas.GetPixel(2, 3), image.GetPixel(0, 0));
  EXPECT_EQ(canvas.GetPixel(4, 5), image.GetPixel(2, 2));
  EXPECT_EQ(canvas.GetPixel(6, 5), 0u);

  DibSection_t other(12, 12);
  agg::Renderer_t o(other);
  // The part asked for reaches beyond the 6 x 6 image. Only the pixels that exist are drawn, at
  // their usual offset, and the rest of the destination stays as it was.
  o.DrawBitmapPart(Point_t(7, 7), Rect_t(4, 4, 4, 4), image);  // only (4, 4) .. (5, 5) exist
  EXPECT_EQ(other.GetPixel(7, 7), image.GetPixel(4, 4));
  EXPECT_EQ(other.GetPixel(8, 8), image.GetPixel(5, 5));
  EXPECT_EQ(other.GetPixel(9, 9), 0u);
}

TEST(Renderer, CalloutWritesItsTextInsideTheBalloon) {
  DibSection_t canvas(200, 120);
  agg::Renderer_t r(canvas);
  r.SetTextAntiAlias();
  std::vector<Rect_t> occupied;
  ASSERT_TRUE(r.DrawCallout(Point_t(150, 90), L"Cuxhaven", Rect_t(0, 0, 200, 120), occupied, 4,
                            Color_t(kWhite), Color_t(kWhite), Color_t(kBlack), Color_t(kBlack),
                            gdi::FontSpec_t{L"Verdana", 9}, 3, false));
  ASSERT_EQ(occupied.size(), 1u);
  const Rect_t box = occupied[0];
  const Rect_t ink = InkBox(canvas, kBlack);  // frame and text
  EXPECT_GE(ink.x, box.x - 1);
  EXPECT_LE(ink.Right(), box.Right() + 1);
  int textPixels = 0;
  // The inset of 3 pixels keeps the black frame out of the count, so what is counted comes from
  // the text.
  for (int y = int(box.y) + 3; y < int(box.Bottom()) - 3; ++y)
    for (int x = int(box.x) + 3; x < int(box.Right()) - 3; ++x) textPixels += (canvas.GetPixel(x, y) & 0xFF800000u) == 0xFF000000u;  // opaque, dark
  EXPECT_GT(textPixels, 10);
  // Bounds of 20 x 20 leave no room for this text, so the call reports false instead of drawing
  // outside them.
  EXPECT_FALSE(r.DrawCallout(Point_t(5, 5), L"Cuxhaven", Rect_t(0, 0, 20, 20), occupied, 4,
                             Color_t(kWhite), Color_t(kWhite), Color_t(kBlack), Color_t(kBlack),
                             gdi::FontSpec_t{L"Verdana", 9}, 3, false));
}

}  // namespace
