/*
 * Draws small scenes into in-memory images and compares the resulting pixels with expected rows,
 * pictures or single colours. Pixels are read after the renderer's block has ended or after Flush,
 * so pending drawing has reached the image by then. Other tests follow the object caches by
 * comparing the addresses of the current pen, brush and font. The last ones run the retry helper
 * with recorded waits and compare drawing split over threads with the same drawing done in
 * sequence.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <new>

#include "GDI_TestPixels.h"
#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_DashPattern.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_Layer.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "gdi/impl/GDI_GdiPlusObjects.h"
#include "gdi/impl/GDI_Retry.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Polygon.h"

namespace {

using namespace gdi;
using gditest::Filled;
using gditest::MatchesPicture;
using gditest::Picture;

constexpr std::uint32_t kInk = 0xFF000000u;
constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
const std::map<char, std::uint32_t> kInkOnPaper = {{'#', kInk}, {'.', kPaper}};

// Any colour other than pure ink or paper becomes '+', so a blended edge pixel makes a row
// comparison fail.
std::string Row(const DibSection_t& d, int y) {
  std::string s;
  for (int x = 0; x < d.GetWidth(); ++x) {
    const auto p = d.GetPixel(x, y);
    s += p == kInk ? '#' : (p == kPaper ? '.' : '+');
  }
  return s;
}

// The unit must not be empty, or the loop would not end. A last unit that runs past the length is
// cut off.
std::string Repeat(const std::string& unit, std::size_t length) {
  std::string s;
  while (s.size() < length) s += unit;
  return s.substr(0, length);
}

// Dashes at the pen widths: every entry of the pattern is that many pen
// widths long, and each dash's painted length includes its round caps.
TEST(GdiPlusRenderer, DashDotAndDashDotPatternsScaleWithThePenWidth) {
  enum Kind { kDash, kDot, kDashDot };
  // The unit is the pattern times the pen width: 6, 2, 2, 2 at width 2 gives 12 ink, 4 paper, 4
  // ink, 4 paper. The periods of 4, 8, 12 and 24 all divide the 96 pixels of the row.
  struct Case {
    Kind kind;
    int width;
    const char* unit;  // one period along the line, '#' ink, '.' paper
  } cases[] = {
      {kDash, 1, "######......"},
      {kDot, 1, "##.."},
      {kDashDot, 1, "######..##.."},
      {kDash, 2, "############............"},
      {kDot, 2, "####...."},
      {kDashDot, 2, "############....####...."},
  };
  for (const auto& c : cases) {
    DibSection_t image = Filled(96, 8, kPaper);
    {
      GdiPlusRenderer_t r(image);
      r.SetAntiAlias(false);  // crisp pixels: the reference has no edge tolerance
      // Centres the stroke on whole pixels: width 1 at 4.5 covers row 4, width 2 at 4.0 covers
      // rows 3 and 4.
      const float y = c.width == 1 ? 4.5f : 4.0f;
      const Point_t from(0, y), to(96, y);
      PenDescriptor_t dashDot(Color_t(kInk), float(c.width));
      switch (c.kind) {
        case kDash:
          r.SetSolidPen(Color_t(kInk), float(c.width));
          r.DrawDashedLine(from, to);
          break;
        case kDot:
          r.SetSolidPen(Color_t(kInk), float(c.width));
          // The middle point at 48 falls on a whole number of periods (4 or 8), so the expected
          // row is the same whether or not the dots start afresh at a vertex.
          r.DrawDottedPolyline({from, Point_t(48, y), to});
          break;
        case kDashDot:
          dashDot.SetDashKind(3);
          r.SetPen(dashDot);
          r.DrawLine(from, to);
          break;
      }
    }
    const std::string want = Repeat(c.unit, 96);
    EXPECT_EQ(Row(image, 4), want) << c.kind << " width " << c.width;
    if (c.width == 2) {
      EXPECT_EQ(Row(image, 3), want) << c.kind << " width 2, upper row";
    }
    // Row 6 lies below both strokes and must stay untouched.
    EXPECT_EQ(Row(image, 6), std::string(96, '.')) << c.kind << " width " << c.width;
  }
}

TEST(GdiPlusRenderer, DashedSlotsDashTheCurrentPenOnlyForTheCall) {
  DibSection_t image = Filled(24, 3, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetAntiAlias(false);
    r.SetPen(PenDescriptor_t(Color_t(kInk), 1.0f));
    r.DrawDashedLine(Point_t(0, 0.5f), Point_t(24, 0.5f));
    // Drawn after the dashed line with the same pen: a dash pattern left behind would break up row
    // 2.
    r.DrawLine(Point_t(0, 2.5f), Point_t(24, 2.5f));
  }
  EXPECT_EQ(Row(image, 0), "######......######......");
  EXPECT_EQ(Row(image, 2), std::string(24, '#'));
}

TEST(GdiPlusRenderer, FilledPolygonHasAOnePixelOutlineInTheFillBrush) {
  DibSection_t image = Filled(14, 14, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kInk));
    // The outline is centred on the edges: around x = 2 it spans 1.5 to 2.5, so column 1, outside
    // the fill, is half covered.
    r.FillPolygon(PointBuffer_t{{2, 2}, {10, 2}, {10, 6}, {6, 6}, {6, 12}, {2, 12}});
  }
  // '?' marks the edge cells, for which kInkOnPaper lists no colour; their exact blend is not
  // fixed here.
  const std::vector<std::string> reference = {
      "..............",
      ".??????????...",
      ".?########?...",
      ".?########?...",
      ".?########?...",
      ".?########?...",
      ".?####?????...",
      ".?####?.......",
      ".?####?.......",
      ".?####?.......",
      ".?####?.......",
      ".?####?.......",
      ".??????.......",
      "..............",
  };
  EXPECT_TRUE(MatchesPicture(image, reference, kInkOnPaper)) << Picture(image, kInk, kPaper);
  // The outline ring is painted, half covered.
  EXPECT_NE(image.GetPixel(1, 5), kPaper);
  // The right edge of the narrow leg is x = 6, so its outline reaches 6.5 and half covers column
  // 6.
  EXPECT_NE(image.GetPixel(6, 9), kPaper);
}

TEST(GdiPlusRenderer, OutlinedRectangle) {
  DibSection_t image = Filled(13, 11, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidPen(Color_t(kInk), 1.0f);
    // The half-pixel corner puts a 1-pixel stroke on whole pixels: the sides at 2.5 and 10.5 fill
    // columns 2 and 10, the top and bottom at 2.5 and 8.5 fill rows 2 and 8.
    r.DrawRectangle(Rect_t(2.5f, 2.5f, 8, 6));
  }
  const std::vector<std::string> reference = {
      ".............", ".............", "..?#######?..", "..#.......#..",
      "..#.......#..", "..#.......#..", "..#.......#..", "..#.......#..",
      "..?#######?..", ".............", ".............",
  };
  EXPECT_TRUE(MatchesPicture(image, reference, kInkOnPaper)) << Picture(image, kInk, kPaper);
}

TEST(GdiPlusRenderer, ArcFromZeroToNinetyRunsClockwiseFromStraightUp) {
  constexpr float kCx = 10, kCy = 10, kRadius = 7, kWidth = 2;
  DibSection_t image = Filled(21, 21, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidPen(Color_t(kInk), kWidth);
    r.DrawCircleArc(Point_t(kCx, kCy), kRadius, 0, 90, true);
  }
  // The reference: the quarter ring from 12 o'clock to 3 o'clock. Pixels
  // whose centre lies on the ring's middle line away from its ends are ink;
  // pixels clear of the ring and its round caps are paper; the rest are edges.
  int inked = 0;
  // Each pixel is judged by its centre, hence the 0.5. Angles from 82 to 110 degrees, and from 340
  // round to 8, are left unchecked near the middle line, because the round caps end there.
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const double dx = x + 0.5 - kCx, dy = y + 0.5 - kCy;
      const double distance = std::hypot(dx, dy);
      double angle = std::atan2(dx, -dy) * 180 / M_PI;  // 0 up, clockwise
      if (angle < 0) angle += 360;
      const auto p = image.GetPixel(x, y);
      // Eight degrees at radius 7 is about one pixel of arc, which keeps the blended ends out of
      // the ink check.
      if (std::fabs(distance - kRadius) < 0.45 && angle > 8 && angle < 82) {
        // The low byte runs from 0xFF on paper to 0 on ink, so below 0x30 means more than about 81
        // percent coverage.
        EXPECT_LT(p & 0xFF, 0x30u) << x << "," << y;  // ink at (nearly) full coverage
        ++inked;
      } else if (std::fabs(distance - kRadius) > kWidth / 2 + 0.75 || (angle > 110 && angle < 340)) {
        EXPECT_EQ(p, kPaper) << x << "," << y;
      }
    }
  }
  // Guards against the ink check passing merely because no pixel met its condition.
  EXPECT_GT(inked, 4);
  EXPECT_NE(image.GetPixel(10, 3), kPaper);  // 12 o'clock, on the ring
  EXPECT_NE(image.GetPixel(16, 10), kPaper);  // 3 o'clock
  EXPECT_EQ(image.GetPixel(3, 10), kPaper);   // 9 o'clock
  EXPECT_EQ(image.GetPixel(10, 16), kPaper);  // 6 o'clock
}

TEST(GdiPlusRenderer, HatchFiveIsAnOutlinedDiamondTiledFromTheImageOrigin) {
  // One 8 x 8 period; the two diagonals of each quarter join into diamonds when the tile repeats.
  const std::vector<std::string> tile = {
      "#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#",
  };
  std::vector<std::string> whole, part;
  for (int y = 0; y < 16; ++y) {
    whole.push_back(tile[y % 8] + tile[y % 8]);
    std::string row;
    for (int x = 0; x < 16; ++x) {
      // The rectangle at (3, 2), moved by (2, 3), covers 5 to 10 in both directions.
      const bool inside = x >= 5 && x < 11 && y >= 5 && y < 11;
      // Indexes the tile by image coordinates and not from the rectangle's corner; a hatch that
      // moved with the transform would differ here.
      row += inside ? tile[y % 8][x % 8] : '.';
    }
    part.push_back(row);
  }
  DibSection_t a = Filled(16, 16, kPaper), b = Filled(16, 16, kPaper);
  {
    GdiPlusRenderer_t r(a);
    r.SetHatchBrush(5, Color_t(kInk), Color_t(kPaper));
    r.FillRectangle(Rect_t(0, 0, 16, 16));
  }
  {
    // Moved by a transform, the hatch still lines up with the image.
    GdiPlusRenderer_t r(b);
    r.Translate(2, 3);
    r.SetHatchBrush(5, Color_t(kInk), Color_t(0xFFFFFFFFu));
    r.FillRectangle(Rect_t(3, 2, 6, 6));
  }
  EXPECT_TRUE(MatchesPicture(a, whole, kInkOnPaper)) << Picture(a, kInk, kPaper);
  EXPECT_TRUE(MatchesPicture(b, part, kInkOnPaper)) << Picture(b, kInk, kPaper);
}

TEST(GdiPlusRenderer, HatchStylesOutsideTheTableAreACheckFailure) {
  DibSection_t image(4, 4);
  GdiPlusRenderer_t r(image);
  // Style 5 is the last one accepted, so 6 and -1 test both ends of the range.
  EXPECT_THROW(r.SetHatchBrush(6, Color_t(kInk), Color_t(kPaper)), glo::Assert_t);
  EXPECT_THROW(r.SetHatchBrush(-1, Color_t(kInk), Color_t(kPaper)), glo::Assert_t);
}

TEST(GdiPlusRenderer, PolygonSetWithANestedContourLeavesTheHoleOpen) {
  DibSection_t image = Filled(20, 20, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kInk));
    // Both contours run in the same direction, so the hole depends on even-odd filling; a non-zero
    // winding rule would fill it.
    r.FillPolygonSet({{{2, 2}, {18, 2}, {18, 18}, {2, 18}}, {{7, 7}, {13, 7}, {13, 13}, {7, 13}}});
  }
  EXPECT_EQ(image.GetPixel(4, 4), kInk);
  EXPECT_EQ(image.GetPixel(10, 10), kPaper);
  // A one-pixel outline around x = 2 would half cover column 1, so plain paper here shows that
  // there is none.
  EXPECT_EQ(image.GetPixel(1, 10), kPaper);  // no outline for sets of several contours
}

// A stand-in for the polygon layer's set: anything with ToPointBufferList.
struct SquareSet_t {
  PointBufferList_t ToPointBufferList() const { return {{{1, 1}, {5, 1}, {5, 5}, {1, 5}}}; }
};
// Returns the list through a unique_ptr where SquareSet_t returns it by value; the renderer has to
// accept both forms.
struct OwnedSquareSet_t {
  std::unique_ptr<PointBufferList_t> ToPointBufferList() const {
    return std::make_unique<PointBufferList_t>(SquareSet_t().ToPointBufferList());
  }
};

TEST(GdiPlusRenderer, PolygonSetsAreReadThroughTheirContourLists) {
  DibSection_t a = Filled(8, 8, kPaper), b = Filled(8, 8, kPaper);
  {
    GdiPlusRenderer_t r(a);
    RenderIntf_t& intf = r;
    // Uses the interface reference, so the call taking a polygon set must be available there and
    // not just on the concrete renderer.
    intf.SetSolidBrush(Color_t(kInk));
    intf.FillPolygon(SquareSet_t());
  }
  {
    GdiPlusRenderer_t r(b);
    r.SetSolidBrush(Color_t(kInk));
    // The clip is the square from 1 to 5, so the 8 x 8 fill reaches (3, 3) but not (6, 6).
    r.SetClipRegion(OwnedSquareSet_t());
    r.FillRectangle(Rect_t(0, 0, 8, 8));
  }
  EXPECT_EQ(a.GetPixel(3, 3), kInk);
  EXPECT_EQ(b.GetPixel(3, 3), kInk);
  EXPECT_EQ(b.GetPixel(6, 6), kPaper);
}

TEST(GdiPlusRenderer, PolygonLayerSetsFillWithTheirHolesAndClip) {
  // The outer square spans 2 to 18 and the removed one 7 to 13, leaving a frame 5 pixels thick.
  const mat::Polygon_t frame =
      mat::Polygon_t(mat::RectF_t{2, 2, 16, 16}) - mat::Polygon_t(mat::RectF_t{7, 7, 6, 6});
  DibSection_t image = Filled(20, 20, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kInk));
    r.FillPolygon(frame);
    r.SetClipRegion(frame);
    r.SetSolidBrush(Color_t(0xFFFF0000u));
    // The strip covers rows 0 to 3, but the frame starts at row 2: (10, 3) turns red while (10, 1)
    // stays paper.
    r.FillRectangle(Rect_t(0, 0, 20, 4));
  }
  EXPECT_EQ(image.GetPixel(4, 10), kInk);
  EXPECT_EQ(image.GetPixel(10, 10), kPaper);
  EXPECT_EQ(image.GetPixel(10, 3), 0xFFFF0000u);
  EXPECT_EQ(image.GetPixel(10, 1), kPaper);  // outside the clip
}

TEST(GdiPlusRenderer, SmoothCurveThroughTwoPointsIsTheirSegment) {
  DibSection_t image = Filled(20, 20, kPaper);
  GdiPlusRenderer_t r(image);
  r.SetSolidPen(Color_t(kInk), 1.0f);
  PointBuffer_t points{{2, 2}, {17, 11}};
  // The buffer is both input and output: afterwards it holds the points of the drawn curve, with
  // the end points unchanged.
  r.DrawSmoothCurve(points);
  ASSERT_GE(points.size(), 2u);
  EXPECT_EQ(points.front(), Point_t(2, 2));
  EXPECT_EQ(points.back(), Point_t(17, 11));
  for (const auto& p : points) {
    // This is the cross product with the chord's direction (15, 9); it is 0 for a point on the
    // chord.
    EXPECT_NEAR((p.x - 2) * 9 - (p.y - 2) * 15, 0, 1e-3);  // on the chord
  }
  PointBuffer_t one{{3, 3}};
  // A single point makes no curve, and the buffer must come back as it was.
  r.DrawSmoothCurve(one);
  EXPECT_EQ(one, PointBuffer_t({{3, 3}}));
}

TEST(GdiPlusRenderer, SmoothCurvePassesThroughEveryVertex) {
  DibSection_t image = Filled(40, 40, kPaper);
  GdiPlusRenderer_t r(image);
  r.SetSolidPen(Color_t(kInk), 1.0f);
  const PointBuffer_t vertices{{2, 30}, {12, 5}, {25, 28}, {37, 8}};
  PointBuffer_t points = vertices;
  r.DrawSmoothCurve(points);
  // Four vertices must become more than eight points, so the curve has really been subdivided.
  EXPECT_GT(points.size(), 8u);
  for (const auto& v : vertices) {
    // Searches for the nearest curve point, since the index at which a vertex ends up is not
    // known.
    double best = 1e9;
    for (const auto& p : points) best = std::min(best, double(std::hypot(p.x - v.x, p.y - v.y)));
    EXPECT_LT(best, 0.01) << v.x << "," << v.y;
  }
}

TEST(GdiPlusRenderer, ANewRendererDrawsNothingUntilPenAndBrushAreSet) {
  DibSection_t image = Filled(10, 10, kPaper);
  {
    GdiPlusRenderer_t r(image);
    EXPECT_TRUE(r.GetAntiAlias());
    EXPECT_TRUE(r.GetBlending());
    EXPECT_TRUE(r.GetLineClipping());
    // No pen or brush has been set, so both calls must be accepted and leave the paper as it is.
    r.DrawLine(Point_t(0, 5), Point_t(10, 5));
    r.FillRectangle(Rect_t(0, 0, 10, 10));
  }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(image.GetPixel(x, y), kPaper);
}

TEST(GdiPlusRenderer, GradientBrushOfEqualColoursIsThatSolidBrush) {
  DibSection_t image = Filled(4, 8, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetGradientBrush(Rect_t(0, 0, 4, 8), Color_t(0xFF102030u), Color_t(0xFF102030u));
    r.FillRectangle(Rect_t(0, 0, 4, 8));
  }
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(image.GetPixel(3, 7), 0xFF102030u);
}

TEST(GdiPlusRenderer, BlendingOffCopiesTheSourceAlpha) {
  DibSection_t image = Filled(4, 4, kPaper);
  {
    GdiPlusRenderer_t r(image);
    // With blending off, the half-transparent red replaces the paper, alpha included; with it on,
    // the same brush over opaque paper leaves alpha at 0xFF.
    r.SetBlending(false);
    EXPECT_FALSE(r.GetBlending());
    r.SetSolidBrush(Color_t(0x80FF0000u));
    r.FillRectangle(Rect_t(0, 0, 2, 4));
    r.SetBlending(true);
    r.FillRectangle(Rect_t(2, 0, 2, 4));
  }
  EXPECT_EQ(image.GetPixel(0, 0) >> 24, 0x80u);
  EXPECT_EQ(image.GetPixel(0, 0) & 0x00FFFFFFu, 0xFF0000u);
  EXPECT_EQ(image.GetPixel(3, 0) >> 24, 0xFFu);
}

TEST(GdiPlusRenderer, UntouchedTranslucentPixelsKeepTheirExactValues) {
  DibSection_t image(4, 1);
  image.Fill(0x03FFFFFFu);  // premultiplying would lose these colours
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kInk));
    // Covers pixel 0 alone; pixel 3 must keep its exact bits although the renderer has worked on
    // the same image.
    r.FillRectangle(Rect_t(0, 0, 1, 1));
  }
  EXPECT_EQ(image.GetPixel(0, 0), kInk);
  EXPECT_EQ(image.GetPixel(3, 0), 0x03FFFFFFu);
}

TEST(GdiPlusRenderer, ClearFillsTheWholeImageDespiteClipAndTransform) {
  DibSection_t image = Filled(6, 6, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetClipRect(Rect_t(0, 0, 2, 2));
    // With this scale and the 2 x 2 clip, a clear that obeyed either could not reach pixel (5, 5).
    r.Scale(0.5f, 0.5f);
    r.Clear(Color_t(0x00000000u));
  }
  EXPECT_EQ(image.GetPixel(5, 5), 0u);
}

TEST(GdiPlusRenderer, ClipRectLimitsDrawingUntilRestored) {
  DibSection_t image = Filled(10, 4, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetSolidBrush(Color_t(kInk));
    // Saves the unclipped state, so the second fill covers all 10 columns where the first stops
    // after 5.
    r.SaveState();
    r.SetClipRect(Rect_t(0, 0, 5, 4));
    r.FillRectangle(Rect_t(0, 0, 10, 2));
    r.RestoreState();
    r.FillRectangle(Rect_t(0, 2, 10, 2));
    // The one saved state is already used up, and a restore without a matching save is a check
    // failure.
    EXPECT_THROW(r.RestoreState(), glo::Assert_t);
  }
  EXPECT_EQ(Row(image, 0), "#####.....");
  EXPECT_EQ(Row(image, 3), "##########");
}

TEST(GdiPlusRenderer, ImagesDrawAtNaturalSizeScaledAndInParts) {
  DibSection_t picture(2, 2);
  picture.SetPixel(0, 0, 0xFFFF0000u);
  picture.SetPixel(1, 0, 0xFF00FF00u);
  picture.SetPixel(0, 1, 0xFF0000FFu);
  picture.SetPixel(1, 1, 0x00000000u);
  DibSection_t image = Filled(8, 8, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.DrawImage(Point_t(1, 1), picture);
    // Takes the right column of the picture, green over transparent: (5, 0) turns green, (5, 1)
    // keeps its paper, and nothing reaches column 6.
    r.DrawBitmapPart(Point_t(5, 0), Rect_t(1, 0, 1, 2), picture);
    r.DrawBitmap(Rect_t(4, 4, 4, 4), picture);
  }
  EXPECT_EQ(image.GetPixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(image.GetPixel(2, 1), 0xFF00FF00u);
  EXPECT_EQ(image.GetPixel(2, 2), kPaper);  // transparent pixel blended over paper
  EXPECT_EQ(image.GetPixel(5, 0), 0xFF00FF00u);
  EXPECT_EQ(image.GetPixel(5, 1), kPaper);
  EXPECT_EQ(image.GetPixel(6, 0), kPaper);
  EXPECT_EQ(image.GetPixel(4, 4), 0xFFFF0000u);  // the scaled corner keeps its colour
}

TEST(GdiPlusRenderer, LayersDrawBackOntoTheirCreator) {
  DibSection_t image = Filled(10, 10, kPaper);
  {
    GdiPlusRenderer_t r(image);
    // The layer reports the fractional size it was asked for, while its pixel image is cut down to
    // whole pixels, 4 wide.
    auto layer = r.CreateLayer(Size_t(4.7f, 3.2f));
    EXPECT_EQ(layer->GetSize(), Size_t(4.7f, 3.2f));
    layer->GetRenderer().SetSolidBrush(Color_t(kInk));
    layer->GetRenderer().FillRectangle(Rect_t(0, 0, 4, 3));
    r.DrawLayer(*layer, Point_t(2.9f, 5.5f));  // truncated to (2, 5)
    EXPECT_EQ(dynamic_cast<const Layer_t&>(*layer).GetDibSection().GetWidth(), 4);

    // A layer of another class, which the renderer must refuse. Its GetRenderer throws an int, so
    // a renderer that called it would fail the test with the wrong exception.
    struct Foreign_t : LayerIntf_t {
      RenderIntf_t& GetRenderer() override { throw 0; }
      Size_t GetSize() const override { return {}; }
    } foreign;
    EXPECT_THROW(r.DrawLayer(foreign, Point_t(0, 0)), glo::Assert_t);
  }
  // From (2, 5), the 4 x 3 fill covers columns 2 to 5 and rows 5 to 7.
  EXPECT_EQ(Row(image, 5), "..####....");
  EXPECT_EQ(Row(image, 7), "..####....");
  EXPECT_EQ(Row(image, 8), "..........");
}

TEST(GdiPlusRenderer, EqualDescriptorsShareOneCachedObject) {
  DibSection_t image(4, 4);
  GdiPlusRenderer_t r(image);
  const PenDescriptor_t a(Color_t(0xFF112233u), 2.0f), b(Color_t(0xFF112233u), 2.0f);
  r.SetPen(a);
  // The cached object's address is its identity here: b equals a by value, so it must yield the
  // same pointer though it is another descriptor.
  const GdiPlusPen_t* first = r.GetCurrentPen();
  r.SetPen(b);
  EXPECT_EQ(r.GetCurrentPen(), first);
  r.SetPen(PenDescriptor_t(Color_t(0xFF112233u), 3.0f));
  EXPECT_NE(r.GetCurrentPen(), first);  // a different width is a different pen

  r.SetBrush(BrushDescriptor_t(Color_t(0xFF445566u)));
  const GdiPlusBrush_t* brush = r.GetCurrentBrush();
  r.SetBrush(BrushDescriptor_t(Color_t(0xFF445566u)));
  EXPECT_EQ(r.GetCurrentBrush(), brush);

  LOGFONTW f1 = GetDefaultFont(), f2 = GetDefaultFont();
  f2.lfFaceName[20] = 0;  // beyond the name's end: not part of the font
  r.SetFont(f1);
  const GdiPlusFont_t* font = r.GetCurrentFont();
  r.SetFont(f2);
  EXPECT_EQ(r.GetCurrentFont(), font);
  f1.lfHeight = -20;  // changed in place: a different font
  r.SetFont(f1);
  EXPECT_NE(r.GetCurrentFont(), font);
}

TEST(GdiPlusRenderer, AFreedDescriptorsAddressNeverFindsItsOldObject) {
  DibSection_t image = Filled(4, 1, kPaper);
  GdiPlusRenderer_t r(image);
  // Raw storage makes the address reuse certain, where two heap allocations would leave it to
  // chance. Objects placed in it need their destructors called by hand.
  alignas(PenDescriptor_t) unsigned char storage[sizeof(PenDescriptor_t)];
  auto* red = new (storage) PenDescriptor_t(Color_t(0xFFFF0000u), 1.0f);
  r.SetPen(*red);
  const GdiPlusPen_t* redPen = r.GetCurrentPen();
  red->~PenDescriptor_t();
  auto* blue = new (storage) PenDescriptor_t(Color_t(0xFF0000FFu), 1.0f);  // same address
  r.SetPen(*blue);
  // A cache keyed by the descriptor's address would hand the red pen back here.
  EXPECT_NE(r.GetCurrentPen(), redPen);
  EXPECT_EQ(r.GetCurrentPen()->GetColour(), Color_t(0xFF0000FFu));
  r.SetAntiAlias(false);
  r.DrawLine(Point_t(0, 0.5f), Point_t(4, 0.5f));
  // The renderer is still alive, so the drawing has to be flushed before the image is read.
  r.Flush();
  EXPECT_EQ(image.GetPixel(1, 0), 0xFF0000FFu);
  blue->~PenDescriptor_t();

  // An image brush freed and another made in its place: the cache held the
  // first image, so the second can never be taken for it.
  const GdiPlusBrush_t* first = nullptr;
  {
    // Same test for images, with a size of 1 x 1 each time so that the dimensions cannot tell the
    // two apart.
    auto picture = std::make_unique<DibSection_t>(1, 1);
    picture->Fill(0xFF00FF00u);
    BrushDescriptor_t brush(std::move(picture));
    r.SetBrush(brush);
    first = r.GetCurrentBrush();
  }
  auto picture = std::make_unique<DibSection_t>(1, 1);
  picture->Fill(0xFFFF00FFu);
  BrushDescriptor_t brush(std::move(picture));
  r.SetBrush(brush);
  EXPECT_NE(r.GetCurrentBrush(), first);
  r.FillRectangle(Rect_t(0, 0, 4, 1));
  r.Flush();
  EXPECT_EQ(image.GetPixel(2, 0), 0xFFFF00FFu);
}

TEST(GdiPlusRenderer, TheSixteenthPenEvictsTheLeastRecentlyUsed) {
  DibSection_t image(4, 4);
  GdiPlusRenderer_t r(image);
  std::vector<PenDescriptor_t> pens;
  // Sixteen pens that differ in the lowest colour byte, one more than the 15 the cache is expected
  // to hold.
  for (int i = 0; i < 16; ++i) pens.emplace_back(Color_t(0xFF000000u + std::uint32_t(i)), 1.0f);
  std::vector<const GdiPlusPen_t*> made;
  for (int i = 0; i < 15; ++i) {
    r.SetPen(pens[std::size_t(i)]);
    made.push_back(r.GetCurrentPen());
  }
  // After the loop the order of age is 0, 1, 2 and so on. Using pen 0 again leaves pen 1 the
  // oldest, so pen 15 pushes that one out.
  r.SetPen(pens[0]);  // now the first is recent, the second the oldest
  r.SetPen(pens[15]);
  r.SetPen(pens[0]);
  EXPECT_EQ(r.GetCurrentPen(), made[0]);
  r.SetPen(pens[2]);
  EXPECT_EQ(r.GetCurrentPen(), made[2]);
  r.SetPen(pens[1]);  // evicted: made again
  // Compares the colour and not the pointer, since a pen made again may land at the address of the
  // one it replaces.
  EXPECT_EQ(r.GetCurrentPen()->GetColour(), Color_t(0xFF000001u));
}

TEST(GdiPlusRenderer, TexturePenPaintsItsImageAlongTheStroke) {
  // An image of 5 rows makes a pen 7 wide, so the line at y = 10 spans 6.5 to 13.5 and stays clear
  // of rows 2 and 17.
  auto stripe = std::make_unique<DibSection_t>(4, 5);
  stripe->Fill(0xFF00AA00u);
  const PenDescriptor_t pen(std::move(stripe));
  DibSection_t image = Filled(30, 20, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetPen(pen);
    r.DrawLine(Point_t(2, 10), Point_t(28, 10));
    r.DrawPolyline({Point_t(5, 2)});  // one point: nothing
  }
  EXPECT_EQ(image.GetPixel(15, 10), 0xFF00AA00u);
  EXPECT_EQ(image.GetPixel(15, 2), kPaper);
  EXPECT_EQ(image.GetPixel(15, 17), kPaper);
}

TEST(GdiPlusRenderer, GlowLineDrawsTwoPassesOfThePenColour) {
  DibSection_t image = Filled(20, 9, kPaper);
  {
    GdiPlusRenderer_t r(image);
    r.SetAntiAlias(false);
    r.SetSolidPen(Color_t(0xFF0000FFu), 7.0f);  // the width is not used
    // The wider pass spans 3.5 to 5.5 around the line and so tints row 3. A stroke of the pen's
    // own width 7 would span 1 to 8 and paint row 1, which is checked to be paper.
    r.DrawGlowLine(Point_t(0, 4.5f), Point_t(20, 4.5f));
  }
  EXPECT_EQ(image.GetPixel(10, 4), 0xFF0000FFu);  // the opaque 1-pixel pass
  EXPECT_NE(image.GetPixel(10, 3), kPaper);       // the translucent 2-pixel pass
  EXPECT_NE(image.GetPixel(10, 3), 0xFF0000FFu);
  EXPECT_EQ(image.GetPixel(10, 1), kPaper);
}

TEST(GdiPlusRenderer, ImageDrawsRetryWithDoublingWaits) {
  std::vector<int> waits;
  int attempts = 0;
  // The count is positive after the increment, so each attempt fails. The waits are recorded
  // instead of slept, which keeps the test fast.
  EXPECT_FALSE(impl::RetryWithBackoff([&] { return ++attempts < 0; }, [&](int ms) { waits.push_back(ms); }));
  EXPECT_EQ(attempts, 10);
  EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));

  waits.clear();
  attempts = 0;
  // Succeeds on the third attempt, so two waits come before it and none after.
  EXPECT_TRUE(impl::RetryWithBackoff([&] { return ++attempts == 3; }, [&](int ms) { waits.push_back(ms); }));
  EXPECT_EQ(waits, (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

// Bands of seven columns over a zigzag, each band filled through the
// zigzag's clip with a gradient and its piece of the zigzag stroked with a
// gradient pen, over a picture drawn before, with a line drawn after.
void DrawZigzagBands(RenderIntf_t& renderer, std::size_t threads, bool apart) {
  renderer.Clear(Color_t(0xFF204060u));
  renderer.SetSolidBrush(Color_t(0x80FF8000u));
  renderer.FillEllipse({10, 5, 60, 50});
  PointBuffer_t zigzag;
  // Even points sit at y = 8.6 and odd ones near the bottom, climbing from 50.9 to 33.5. The x
  // values run from 3.3 to 85.5, inside the plot.
  for (int i = 0; i <= 60; ++i) zigzag.emplace_back(3.3f + 1.37f * float(i), i % 2 == 0 ? 8.6f : 51.2f - 0.3f * float(i));
  const Rect_t plot(3, 2, 84, 54);
  const auto band = [&](std::size_t b, RenderIntf_t& part) {
    // Twelve bands of 7 fill the plot exactly: band 0 covers 3 to 10, band 11 covers 80 to 87.
    const float from = 3 + 7 * float(b), to = from + 7;
    PointBuffer_t piece;
    // Keeps points up to 2 pixels outside the band. They are 1.37 apart, so segments that cross a
    // border stay whole and neighbouring pieces meet without a gap.
    for (const Point_t& p : zigzag)
      if (p.x >= from - 2 && p.x < to + 2) piece.push_back(p);
    // Puts the clip back when the band ends; in the sequential run the bands share one renderer,
    // and a leftover clip would cut the following bands and the closing line.
    RenderStateSaver_t state(part);
    PointBufferList_t clip(1);
    // Drops to y = 56, the plot's lower edge, on both sides, which closes the piece into the area
    // below the zigzag.
    clip.front().push_back({piece.front().x, 56});
    clip.front().insert(clip.front().end(), piece.begin(), piece.end());
    clip.front().push_back({piece.back().x, 56});
    // The gradient spans the whole plot and not the band, so colours run on across the borders
    // whichever part paints them.
    part.SetGradientBrush(plot, Color_t(0xFF0000FFu), Color_t(0xC000C000u));
    part.SetClipRegion(clip);
    part.FillRectangle({from, 2, 7, 54});
    part.SetGradientPen(plot, Color_t(0xFFFFFF00u), Color_t(0xFF800000u), 1.0f);
    // Neighbouring pieces overlap by the margin; clipping to the band's columns keeps their soft
    // edges from being blended twice.
    part.SetClipRect({from, 2, 7, 54});
    part.DrawPolyline(piece);
  };
  constexpr std::size_t kBands = 12;
  if (apart) {
    renderer.DrawApart(kBands, threads, band);
  } else {
    for (std::size_t b = 0; b < kBands; ++b) band(b, renderer);
  }
  // Comes after the bands and crosses them, so a part merged late would cover it and change the
  // picture.
  renderer.SetSolidPen(Color_t(0xFFFFFFFFu), 1.5f);
  renderer.DrawLine({0, 30}, {90, 33});
}

}  // namespace

TEST(GdiPlusRenderer, PartsDrawnApartOnThreadsPaintWhatTheyPaintOneAfterAnother) {
  // The offset shows whether parts take over the caller's transform. Five threads do not divide
  // the 12 bands evenly, and 40 are more than there are bands.
  for (const Point_t offset : {Point_t(0, 0), Point_t(5, 3)})
    for (const std::size_t threads : {1u, 2u, 3u, 5u, 12u, 40u}) {
      DibSection_t expected(96, 64), drawn(96, 64);
      {
        GdiPlusRenderer_t one(expected);
        one.Translate(offset.x, offset.y);
        DrawZigzagBands(one, 1, false);
        GdiPlusRenderer_t parts(drawn);
        parts.Translate(offset.x, offset.y);
        DrawZigzagBands(parts, threads, true);
      }
      // Counts differing pixels instead of checking each one, so a failure gives one message per
      // combination.
      std::size_t differing = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) differing += expected.GetPixel(x, y) != drawn.GetPixel(x, y) ? 1 : 0;
      EXPECT_EQ(differing, 0u) << threads << " threads, offset " << offset.x;
      // Not a blank picture: the bands' fill, both gradients and the line show.
      EXPECT_NE(expected.GetPixel(40, 54), expected.GetPixel(40, 4));
    }
}

TEST(GdiPlusRenderer, APartThatThrowsReachesTheCallerAfterTheOthersEnd) {
  DibSection_t image(40, 10);
  GdiPlusRenderer_t renderer(image);
  // Atomic because parts on several threads may count at the same time.
  std::atomic<int> drawn{0};
  EXPECT_THROW(renderer.DrawApart(8, 4,
                                  [&](std::size_t i, RenderIntf_t& part) {
                                    // Thrown inside part 2, possibly on another thread, yet it
                                    // must arrive at the caller with its own type.
                                    if (i == 2) throw glo::Assert_t(__FILE__, __LINE__);
                                    part.SetSolidBrush(Color_t(0xFF00FF00u));
                                    part.FillRectangle({float(i) * 5, 0, 5, 10});
                                    ++drawn;
                                  }),
               glo::Assert_t);
  // Seven of the eight parts can finish. Just the upper limit is checked, which leaves open
  // whether parts not yet started still run after the failure.
  EXPECT_LE(drawn.load(), 7);
  // The renderer still draws afterwards.
  renderer.SetSolidBrush(Color_t(0xFFFF0000u));
  renderer.FillRectangle({0, 0, 40, 10});
  renderer.Flush();
  // Column 12 belongs to part 2, the one that threw (columns 10 to 14), so the later fill must
  // reach that area too.
  EXPECT_EQ(image.GetPixel(12, 5), 0xFFFF0000u);
}
