/*
 * Checks the path from data values to pixels and back, then the painting that relies on it. The
 * projector tests compare interpolation and projection with positions worked out by hand, and the
 * block projection of a whole series with the projection of single points. The drawing tests send
 * their calls through a recording renderer over a small bitmap, so they can check both the
 * arguments of each call and, for the stripes, the resulting pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PLT_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "plt/PLT_Background.h"
#include "plt/PLT_LinearXScale.h"
#include "plt/PLT_Projector.h"
#include "plt/PLT_Utilities.h"

namespace {

using plttest::DataSeries_t;
using plttest::Metres;

class PltProjector : public ::testing::Test {
 protected:
  std::unique_ptr<mat::UnitConverter_t> m_metric = plttest::MakeMetricConverter();
};

TEST_F(PltProjector, InterpolationIsLinearBetweenSamplesAndFlatBeyondThem) {
  const DataSeries_t x = Metres(*m_metric, {0, 100, 200});
  const DataSeries_t y = Metres(*m_metric, {10, 30, 20});
  const plt::LinearInterpFunctor_t functor(&x, &y);
  // 150 lies halfway between the samples at 100 and 200, so y is halfway from 30 to 20, which is
  // 25. Outside the samples the end values hold: -5 gives 10 and 250 gives 20.
  const struct {
    double x, y;
  } cases[] = {{150, 25}, {100, 30}, {-5, 10}, {250, 20}, {0, 10}, {50, 20}, {200, 20}};
  for (const auto& c : cases) {
    const plt::DataPair_t got = functor.Interpolate(c.x);
    EXPECT_DOUBLE_EQ(got.first, c.x);
    EXPECT_DOUBLE_EQ(got.second, c.y) << c.x;
  }
  // With no samples there is no end value to hold, so y is 0 instead.
  const DataSeries_t none = Metres(*m_metric, {});
  EXPECT_DOUBLE_EQ(plt::LinearInterpFunctor_t(&none, &none).Interpolate(5).second, 0);
}

TEST_F(PltProjector, ASeriesProjectedAtOnceGivesThePointsProjectedOneByOne) {
  // Over a thousand samples (more than one block), uneven values, an area
  // off the pixel grid, and a stretch from inside the series to its end.
  std::vector<double> xs, ys;
  for (int i = 0; i < 1500; ++i) {
    xs.push_back(i * 0.37 + 1e-7 * (i % 13));
    ys.push_back(50 + 45 * std::sin(i / 3.1) + 1e-9 * i);
  }
  plttest::Frame_t frame({50.5f, 20.25f, 401.75f, 199.5f}, 600, 100, xs, ys);
  // A count of 0 must be accepted, and 333 + 1167 as well as 1499 + 1 end exactly on the last of
  // the 1500 samples.
  const struct {
    std::size_t from, count;
  } cases[] = {{0, 1500}, {0, 0}, {7, 1}, {333, 1167}, {1499, 1}};
  for (const auto& c : cases) {
    std::vector<gdi::Point_t> got(c.count);
    frame.projector.ProjectSeries(frame.x, frame.y, c.from, c.count, got.data());
    for (std::size_t i = 0; i < c.count; ++i) {
      const gdi::Point_t one =
          frame.projector.Project({frame.x.At(c.from + i).GetValue(), frame.y.At(c.from + i).GetValue()});
      ASSERT_EQ(got[i], one) << c.from << " + " << i;
    }
  }
  // 1499 + 2 is one sample more than the series has, which must fail the check and not be cut
  // short.
  std::vector<gdi::Point_t> beyond(2);
  EXPECT_THROW(frame.projector.ProjectSeries(frame.x, frame.y, 1499, 2, beyond.data()), glo::Assert_t);
}

TEST_F(PltProjector, ProjectsIntoThePlotAreaAndBackWithOnlyXLimited) {
  plttest::Frame_t frame({50, 20, 400, 200}, 10, 100, {0, 10}, {40, 60});
  const plt::BasicProjector_t& projector = frame.projector;
  // 5 of 10 across is 50 + 0.5 x 400 = 250. Pixel rows count downwards, so 50 of 100 up is 220 -
  // 0.5 x 200 = 120.
  EXPECT_EQ(projector.Project({5, 50}), gdi::Point_t(250, 120));
  EXPECT_EQ(projector.Project({-1, 150}), gdi::Point_t(10, -80));  // not clamped
  // Pixel 30 lies 20 left of the area and would be -0.5, so x is limited to 0. Pixel row 240 below
  // lies 20 under the area's bottom at 220, and y is allowed to become -10.
  const plt::DataPair_t back = projector.Unproject({30, 120});
  EXPECT_DOUBLE_EQ(back.first, 0);
  EXPECT_DOUBLE_EQ(back.second, 50);
  EXPECT_DOUBLE_EQ(projector.Unproject({500, 240}).first, 10);
  EXPECT_DOUBLE_EQ(projector.Unproject({500, 240}).second, -10);
  // The curve under a pixel column.
  const plt::DataPair_t under = projector.InterpolateAtPoint({250, 0});
  // Only the column counts here: row 0 is ignored and y comes from the curve, halfway from 40 to
  // 60. Column 0 is limited to the first sample and so gives 40.
  EXPECT_DOUBLE_EQ(under.first, 5);
  EXPECT_DOUBLE_EQ(under.second, 50);
  EXPECT_DOUBLE_EQ(projector.InterpolateAtPoint({0, 0}).second, 40);
}

TEST_F(PltProjector, StripesRunBetweenTickRowsEachTheMirrorOfTheNext) {
  const DataSeries_t ys = Metres(*m_metric, {0, 300});
  plt::LinearXScale_t vertical({}, &ys);
  vertical.Resize({175, 100});  // three intervals: ticks 0, 100, 200, 300
  ASSERT_TRUE(vertical.BuildTicks());
  ASSERT_EQ(vertical.GetTickCount(), 4u);
  const gdi::Color_t first(0xFF2040C0u), second(0xFFE0E0E0u);
  plt::StripedBackground_t background({first, second}, &vertical);
  gdi::DibSection_t image(120, 320);
  image.Fill(0xFF000000u);
  plttest::RecordingRenderer_t renderer(image);
  const gdi::Rect_t area(10, 10, 100, 300);
  background.Draw(renderer, area);
  const auto brushes = renderer.Of("SetGradientBrush");
  ASSERT_EQ(brushes.size(), 3u);
  // Each 100 pixel stripe is drawn one pixel larger both ways, so neighbours share a row: the
  // lowest covers rows 210 to 310 and the middle one 110 to 210. The list runs from the lowest
  // ticks upwards, and colour1 is the colour at a stripe's top.
  EXPECT_EQ(brushes[0].rect, gdi::Rect_t(10, 210, 101, 101));
  EXPECT_EQ(brushes[0].colour1, first.GetValue());
  EXPECT_EQ(brushes[0].colour2, second.GetValue());
  EXPECT_EQ(brushes[1].rect, gdi::Rect_t(10, 110, 101, 101));
  EXPECT_EQ(brushes[1].colour1, second.GetValue());
  EXPECT_EQ(brushes[1].colour2, first.GetValue());
  EXPECT_EQ(brushes[2].colour1, first.GetValue());
  EXPECT_EQ(renderer.Of("FillRectangle").size(), 3u);
  // The pixels are read only after the flush, so that pending drawing has reached the bitmap.
  renderer.Flush();
  // The colour runs on across a tick row: first colour on both sides of
  // row 210 (top of the lowest stripe, bottom of the middle one).
  EXPECT_TRUE(plttest::Near(image.GetPixel(50, 212), first.GetValue())) << std::hex << image.GetPixel(50, 212);
  EXPECT_TRUE(plttest::Near(image.GetPixel(50, 208), first.GetValue())) << std::hex << image.GetPixel(50, 208);
  EXPECT_TRUE(plttest::Near(image.GetPixel(50, 308), second.GetValue())) << std::hex << image.GetPixel(50, 308);
  EXPECT_TRUE(plttest::Near(image.GetPixel(50, 112), second.GetValue())) << std::hex << image.GetPixel(50, 112);
  // Outside the ticks' rows the background stays.
  EXPECT_EQ(image.GetPixel(50, 5), 0xFF000000u);
}

TEST(PltUtilities, TrianglesPointTheirTipInTheirDirection) {
  gdi::DibSection_t image(40, 40);
  plttest::RecordingRenderer_t renderer(image);
  gdi::Rect_t bounds;
  // Direction 1 points up: the base lies 6 below the tip and reaches 4 to either side. The bounds
  // go 2 pixels past the tip, hence a top of 8 and a height of 8.
  plt::DrawTriangle(bounds, renderer, {10, 10}, 1, 6, 4);
  ASSERT_EQ(renderer.Of("FillPolygon").size(), 1u);
  EXPECT_EQ(renderer.Of("FillPolygon")[0].points,
            (std::vector<gdi::Point_t>{{10, 10}, {6, 16}, {14, 16}}));
  EXPECT_EQ(bounds, gdi::Rect_t(6, 8, 8, 8));
  // 0 points left, 2 right and 3 down. The 2 extra pixels of the bounds are on the tip's side each
  // time: for 2 the base is at x 4, the tip at 10 and the right edge at 12.
  const struct {
    int direction;
    gdi::Point_t second, third;
    gdi::Rect_t bounds;
  } cases[] = {{0, {16, 6}, {16, 14}, {8, 6, 8, 8}},
               {2, {4, 6}, {4, 14}, {4, 6, 8, 8}},
               {3, {6, 4}, {14, 4}, {6, 4, 8, 8}}};
  for (const auto& c : cases) {
    // Without this, Of(...)[0] would still return the triangle of the previous case.
    renderer.calls.clear();
    plt::DrawTriangle(bounds, renderer, {10, 10}, c.direction, 6, 4);
    EXPECT_EQ(renderer.Of("FillPolygon")[0].points, (std::vector<gdi::Point_t>{{10, 10}, c.second, c.third}));
    EXPECT_EQ(bounds, c.bounds) << c.direction;
  }
  EXPECT_THROW(plt::DrawTriangle(bounds, renderer, {10, 10}, 4, 6, 4), glo::Assert_t);
}

TEST(PltUtilities, MarkerArrowsHaveAStemOfTwiceTheirLengthBehindTheTip) {
  gdi::DibSection_t image(40, 40);
  plttest::RecordingRenderer_t renderer(image);
  gdi::Rect_t bounds;
  // Directions are numbered differently from DrawTriangle, whose 0 points left. The stem is 2 x 8
  // = 16 long and ends at x 4; the bounds run from there to 22, 2 past the tip.
  plt::DrawMarkerArrow(bounds, renderer, {20, 20}, 0, 8, 3);
  // Pointing right: the head opens to the left, the stem runs left.
  EXPECT_EQ(renderer.Of("FillPolygon")[0].points, (std::vector<gdi::Point_t>{{20, 20}, {12, 17}, {12, 23}}));
  EXPECT_EQ(renderer.Of("DrawLine")[0].points, (std::vector<gdi::Point_t>{{20, 20}, {4, 20}}));
  EXPECT_EQ(bounds, gdi::Rect_t(4, 17, 18, 6));
  renderer.calls.clear();
  // Here 3 points up: the stem hangs down from the tip at row 20 to row 36.
  plt::DrawMarkerArrow(bounds, renderer, {20, 20}, 3, 8, 3);
  EXPECT_EQ(renderer.Of("DrawLine")[0].points, (std::vector<gdi::Point_t>{{20, 20}, {20, 36}}));
  EXPECT_EQ(bounds, gdi::Rect_t(17, 18, 6, 18));
  EXPECT_THROW(plt::DrawMarkerArrow(bounds, renderer, {1, 1}, -1, 8, 3), glo::Assert_t);
}

}  // namespace
