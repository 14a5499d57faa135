/*
 * Checks the profile graphs, the area plot with its thinning of long curves, and the symbol
 * overlay without a window, by drawing into images in memory. Where exact coordinates or the
 * number of calls matter, a RecordingRenderer_t keeps the calls it receives; where the look
 * matters, pixels are read from the image after a Flush. The graph tests set a size before they
 * lay out or draw. The plot tests use a Frame_t with round numbers, so that the expected points
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "PLT_ProfileFixture.h"
#include "glo/GLO_Exception.h"
#include "plt/PLT_AreaPlot.h"
#include "plt/PLT_LinearXScale.h"
#include "plt/PLT_SymbolOverlay.h"

namespace {

using plttest::DataSeries_t;
using plttest::Metres;
using plttest::Profile_t;

// The small slack keeps the end value when repeated addition lands just above it. Range(0, 1000,
// 100) and Range(100, 300, 20) both give 11 values, which is why they can be paired as distances
// and elevations.
std::vector<double> Range(double from, double to, double step) {
  std::vector<double> out;
  for (double v = from; v <= to + 1e-9; v += step) out.push_back(v);
  return out;
}

TEST(PltGraph, AnAutomaticTitleFollowsTheSmallerSideOfTheWindow) {
  auto settings = plttest::ProfileSettings();
  settings.graph.autoFontSize = true;
  Profile_t p({0, 1000}, {100, 300}, settings);
  // The smaller sides are 180, 250, 390, 450 and 700 pixels, one for each expected size. The width
  // decides in the first two cases and the height in the last.
  const struct {
    float w, h, points;
  } cases[] = {{180, 400, 9.5f}, {250, 600, 10}, {390, 390, 10.5f}, {450, 450, 11}, {800, 700, 11.5f}};
  for (const auto& c : cases) {
    p.graph->Resize({c.w, c.h});
    EXPECT_FLOAT_EQ(p.graph->GetTitleFont().points, c.points) << c.w << "x" << c.h;
  }
}

TEST(PltGraph, TheLayoutKeepsOnePixelFreeTowardsEachAxisAndAnEmptyTitleTakesNoRoom) {
  for (const bool titled : {true, false}) {
    SCOPED_TRACE(titled);
    auto settings = plttest::ProfileSettings();
    if (!titled) settings.graph.title.clear();
    // The four margins all differ, so a layout that mixes up two sides cannot pass.
    settings.graph.marginLeft = 3;
    settings.graph.marginTop = 5;
    settings.graph.marginRight = 7;
    settings.graph.marginBottom = 2;
    Profile_t p({0, 1000}, {100, 300}, settings);
    p.graph->Resize({400, 300});
    gdi::DibSection_t image(400, 300);
    gdi::GdiPlusRenderer_t renderer(image);
    ASSERT_TRUE(p.graph->Layout({0, 0, 400, 300}, renderer));
    const gdi::Rect_t& v = p.graph->GetVerticalAxisBand();
    const gdi::Rect_t& h = p.graph->GetHorizontalAxisBand();
    const gdi::Rect_t& a = p.graph->GetPlotArea();
    // The title's height has to be measured with the title font, so the font is set before
    // MeasureText is called.
    renderer.SetFont(settings.graph.titleFont);
    const float th = titled ? renderer.MeasureText(settings.graph.title).height : 0.0f;
    // With a title the band starts below the top margin of 5, the text height and 5 pixels more.
    // Without one, those further 5 pixels go together with the text, and the margin alone remains.
    EXPECT_FLOAT_EQ(v.y, titled ? 5 + th + 5 : 5);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(h.x, 3 + v.width);
    EXPECT_FLOAT_EQ(h.Right(), 400 - 7);
    EXPECT_FLOAT_EQ(h.Bottom(), 300 - 2);
    EXPECT_FLOAT_EQ(a.x, v.Right() + 1);
    EXPECT_FLOAT_EQ(a.y, v.y);
    EXPECT_FLOAT_EQ(a.Right(), h.Right() - 1);
    EXPECT_FLOAT_EQ(a.Bottom(), h.y - 1);
  }
}

TEST(PltGraph, WithoutDataTheLayoutFailsAndThePaintsShowTheFramedBackground) {
  Profile_t p({}, {});
  p.graph->Resize({200, 150});
  gdi::DibSection_t image(200, 150);
  gdi::GdiPlusRenderer_t renderer(image);
  EXPECT_FALSE(p.graph->Layout({0, 0, 200, 150}, renderer));
  // The paint that makes the layer copies nothing.
  EXPECT_FALSE(p.graph->Draw({0, 0, 200, 150}, renderer, false));
  renderer.Flush();
  // The value 0 shows that the image is still untouched: Draw returned false and copied nothing,
  // although it left a cache behind for the next paint.
  EXPECT_EQ(image.GetPixel(100, 75), 0u);
  EXPECT_TRUE(p.graph->HasCache());
  // The following ones copy the framed background.
  EXPECT_TRUE(p.graph->Draw({0, 0, 200, 150}, renderer, false));
  renderer.Flush();
  EXPECT_EQ(image.GetPixel(100, 75), 0xFFFFFFFFu);
  // The pixel on the left edge must differ both from the background and from an untouched image,
  // which leaves the frame as the thing drawn there.
  EXPECT_NE(image.GetPixel(0, 75), 0xFFFFFFFFu);
  EXPECT_NE(image.GetPixel(0, 75), 0u);
}

TEST(PltGraph, TheStaticPictureIsCachedUntilSomethingChangesHowItLooks) {
  Profile_t p(Range(0, 1000, 100), Range(100, 300, 20));
  p.graph->Resize({300, 200});
  gdi::DibSection_t image(300, 200);
  plttest::RecordingRenderer_t renderer(image);
  ASSERT_TRUE(p.graph->Draw({0, 0, 300, 200}, renderer, false));
  ASSERT_TRUE(p.graph->HasCache());
  // Mouse feedback does not drop it: the given renderer only copies.
  p.graph->OnMouseMove({100, 100}, 0);
  // The calls of the first paint are forgotten, so the count below covers the second paint alone.
  renderer.calls.clear();
  ASSERT_TRUE(p.graph->Draw({0, 0, 300, 200}, renderer, false));
  EXPECT_EQ(renderer.Drawings(), 0u);
  // The plus sign turns each lambda into a plain function pointer. Without it the list would hold
  // six different types and the loop could not deduce one. Resizing to the same 300 by 200 is
  // included on purpose: it must drop the cache too.
  for (auto drop : {+[](plt::Graph_t& g) { g.Resize({300, 200}); }, +[](plt::Graph_t& g) { g.ZoomIn(); },
                    +[](plt::Graph_t& g) { g.ZoomOut(); }, +[](plt::Graph_t& g) { g.ResetView(); },
                    +[](plt::Graph_t& g) { g.HScroll(plt::kScrollLineDown, 0); },
                    +[](plt::Graph_t& g) { g.VScroll(plt::kScrollLineDown, 0); }}) {
    // Each action needs a cache to drop, so the picture is drawn again before every one of them.
    ASSERT_TRUE(p.graph->Draw({0, 0, 300, 200}, renderer, false));
    ASSERT_TRUE(p.graph->HasCache());
    drop(*p.graph);
    EXPECT_FALSE(p.graph->HasCache());
  }
  ASSERT_TRUE(p.graph->Draw({0, 0, 300, 200}, renderer, false));
  // Refresh stands outside the loop because it is declared in the profile graph's base, not in
  // Graph_t, which the function pointers take.
  p.graph->Refresh();
  EXPECT_FALSE(p.graph->HasCache());
}

TEST(PltGraph, HitsReachFivePixelsBesideAndThreeAboveAndBelowThePlot) {
  Profile_t p(Range(0, 1000, 100), Range(100, 300, 20));
  p.graph->Resize({400, 300});
  gdi::DibSection_t image(400, 300);
  gdi::GdiPlusRenderer_t renderer(image);
  ASSERT_TRUE(p.graph->Layout({0, 0, 400, 300}, renderer));
  const gdi::Rect_t a = p.graph->GetPlotArea();
  const float midX = a.x + a.width / 2, midY = a.y + a.height / 2;
  // The reach is half open: exactly 5 pixels to the left and 3 above still hit, while exactly 5 to
  // the right and 3 below do not. The probes on the right and at the bottom therefore use 4.9 and
  // 2.9 for the hits.
  EXPECT_TRUE(p.graph->HitTest({a.x - 5, midY}));
  EXPECT_FALSE(p.graph->HitTest({a.x - 5.5f, midY}));
  EXPECT_TRUE(p.graph->HitTest({a.Right() + 4.9f, midY}));
  EXPECT_FALSE(p.graph->HitTest({a.Right() + 5, midY}));
  EXPECT_TRUE(p.graph->HitTest({midX, a.y - 3}));
  EXPECT_FALSE(p.graph->HitTest({midX, a.y - 3.5f}));
  EXPECT_TRUE(p.graph->HitTest({midX, a.Bottom() + 2.9f}));
  EXPECT_FALSE(p.graph->HitTest({midX, a.Bottom() + 3}));
}

TEST(PltGraph, ZoomingInNeedsFiveDistanceTicks) {
  Profile_t p(Range(0, 1000, 100), Range(100, 300, 20));
  p.graph->Resize({400, 300});
  gdi::DibSection_t image(400, 300);
  gdi::GdiPlusRenderer_t renderer(image);
  ASSERT_TRUE(p.graph->Layout({0, 0, 400, 300}, renderer));
  // The tick count is asserted before CanZoomIn is asked, so a change in how ticks are chosen
  // shows up here and not as a puzzling zoom result.
  ASSERT_GE(p.graph->GetHorizontalScale().GetTickCount(), 5u);
  EXPECT_TRUE(p.graph->CanZoomIn());
  p.graph->Resize({60, 300});  // one interval: too few ticks
  ASSERT_TRUE(p.graph->Layout({0, 0, 400, 300}, renderer));
  ASSERT_LT(p.graph->GetHorizontalScale().GetTickCount(), 5u);
  EXPECT_FALSE(p.graph->CanZoomIn());
}

TEST(PltGraph, WithAViewportTheVerticalAxisStaysAtItsLeftEdgeOverABackgroundStrip) {
  Profile_t p(Range(0, 1000, 100), Range(100, 300, 20));
  p.graph->Resize({400, 300});
  const gdi::Rect_t viewport(120, 0, 200, 300);
  p.graph->SetViewport(viewport);
  gdi::DibSection_t image(400, 300);
  plttest::RecordingRenderer_t renderer(image);
  ASSERT_TRUE(p.graph->Draw({0, 0, 400, 300}, renderer, false));
  const gdi::Rect_t band = p.graph->GetVerticalAxisBand();
  // The graph still reports the band at its own place; only the drawing is shifted by the
  // viewport's left edge of 120. The strip is therefore band.x + band.width pixels wide.
  const float moved = band.x + 120;
  // The strip from the viewport's left edge to the moved band's right edge.
  bool strip = false;
  for (const auto& c : renderer.Of("FillRectangle"))
    if (c.rect == gdi::Rect_t(120, 0, moved + band.width - 120, 300)) strip = true;
  EXPECT_TRUE(strip);
  // The axis line at the moved band's right edge.
  const float axisX = moved + band.width;
  bool axis = false;
  for (const auto& c : renderer.Of("DrawLine"))
    if (c.points[0].x == axisX && c.points[1].x == axisX) axis = true;
  EXPECT_TRUE(axis);
  renderer.Flush();
  const gdi::Rect_t a = p.graph->GetPlotArea();
  // Under the strip the plot is covered with the background colour.
  EXPECT_EQ(image.GetPixel(121, int(a.y + a.height / 2)), 0xFFFFFFFFu);
}

TEST(PltGraph, TheTrackProfileHasAPlainElevationScaleAndNoSymbols) {
  const auto metric = plttest::MakeMetricConverter();
  const DataSeries_t x(plttest::Elements(Range(0, 1000, 100)), metric.get());
  const DataSeries_t y(plttest::Elements(Range(100, 300, 20)), metric.get(), plt::kSmallUnit);
  const auto profile = plttest::ProfileSettings();
  plt::VerticalTrackProfileGraphSettings_t settings;
  settings.graph = profile.graph;
  settings.area = profile.area;
  settings.stripes = profile.stripes;
  // The track graph is built directly from two series that outlive it, since it keeps their
  // pointers. It is given no listener, which the selector tests for before each call.
  plt::VerticalTrackProfileGraph_t graph(settings, &x, &y, nullptr);
  graph.Update();
  graph.Resize({400, 300});
  // A null result from the cast shows that the scale is not the one with limits the user can fix.
  EXPECT_EQ(dynamic_cast<plt::VerticalProfileScale_t*>(&graph.GetVerticalScale()), nullptr);
  gdi::DibSection_t image(400, 300);
  gdi::GdiPlusRenderer_t renderer(image);
  ASSERT_TRUE(graph.Draw({0, 0, 400, 300}, renderer, false));
  renderer.Flush();
  // Distance 500 with elevation 200 is a sample in the middle of the series, so 10 pixels below
  // its projected point lies the area's green fill.
  const gdi::Point_t at = graph.GetProjector().Project({500, 200});
  EXPECT_TRUE(plttest::Near(image.GetPixel(int(at.x), int(at.y) + 10), 0xFF00C000u));
  EXPECT_TRUE(graph.CanZoomIn());
  // A marker at 2000 lies beyond the last distance of 1000, so the Refresh that follows has to
  // drop it, while the data itself is unchanged.
  graph.GetProfileSelector().SetMarkerA({2000, 0});
  graph.Refresh();
  EXPECT_FALSE(graph.GetProfileSelector().GetMarkerA().IsSet());
}

TEST(PltAreaPlot, TwoSamplesDrawAQuadrilateralFillAndOneSegment) {
  plttest::Frame_t frame({10, 10, 100, 100}, 10, 100, {0, 10}, {20, 80});
  // std::tie holds references, so these names stand for the frame's own members and not for
  // copies. The plot thus points at objects that live as long as the frame.
  const auto& [x, y, vertical, area, projector] = std::tie(frame.x, frame.y, frame.vertical, frame.area, frame.projector);
  for (const bool down : {true, false}) {
    SCOPED_TRACE(down);
    plt::AreaPlotSettings_t settings;
    settings.fillDownwards = down;
    plt::AreaPlot_t plot(settings, &projector, &x, &y, &vertical);
    gdi::DibSection_t image(120, 120);
    plttest::RecordingRenderer_t renderer(image);
    plot.Draw(renderer, area);
    // The plot reaches from row 10 to row 110, and one unit of elevation takes one pixel: 20 falls
    // on row 90 and 80 on row 30. The distances 0 and 10 fall on columns 10 and 110. The fill
    // closes along the bottom edge when it goes down and along the top edge when it goes up.
    const float edge = down ? 110 : 10;
    ASSERT_EQ(renderer.Of("FillPolygon").size(), 1u);
    EXPECT_EQ(renderer.Of("FillPolygon")[0].points,
              (std::vector<gdi::Point_t>{{10, edge}, {10, 90}, {110, 30}, {110, edge}}));
    ASSERT_EQ(renderer.Of("DrawPolyline").size(), 1u);
    EXPECT_EQ(renderer.Of("DrawPolyline")[0].points, (std::vector<gdi::Point_t>{{10, 90}, {110, 30}}));
  }
  // One sample makes no segment, and two distances with a single elevation do not pair up. Both
  // must fail the assertion when drawn; constructing such a plot is allowed.
  const DataSeries_t one = Metres(*frame.metric, {5});
  plt::AreaPlot_t single({}, &projector, &one, &one, &vertical);
  plt::AreaPlot_t uneven({}, &projector, &x, &one, &vertical);
  gdi::DibSection_t image(10, 10);
  gdi::GdiPlusRenderer_t renderer(image);
  EXPECT_THROW(single.Draw(renderer, area), glo::Assert_t);
  EXPECT_THROW(uneven.Draw(renderer, area), glo::Assert_t);
}

TEST(PltAreaPlot, ALongSeriesIsThinnedToTheExtremesOfEachPixelColumn) {
  // In column 0 the heights are 5, 1 and 9, so the 5 goes. Column 1 has only two points, and both
  // stay. The single point in column 2 is lowest and highest at once and is written only once.
  EXPECT_EQ(plt::ThinToPixelColumns({{0.2f, 5}, {0.5f, 1}, {0.7f, 9}, {1.1f, 3}, {1.9f, 4}, {2.5f, 7}}),
            (gdi::PointBuffer_t{{0.5f, 1}, {0.7f, 9}, {1.1f, 3}, {1.9f, 4}, {2.5f, 7}}));
  // The highest before the lowest keeps that order.
  EXPECT_EQ(plt::ThinToPixelColumns({{3.0f, 2}, {3.4f, 8}, {3.6f, 1}}), (gdi::PointBuffer_t{{3.4f, 8}, {3.6f, 1}}));
  // 5000 samples over a plot 100 pixels wide: at most two points a column,
  // and the fill goes through the curve's clip.
  std::vector<double> xs, ys;
  // The distances run from 0 to 99.98 in steps of a fiftieth, which puts about 50 samples into
  // each pixel column. The sine keeps the heights between 10 and 90.
  for (int i = 0; i < 5000; ++i) {
    xs.push_back(i / 50.0);
    ys.push_back(50 + 40 * std::sin(i / 7.0));
  }
  plttest::Frame_t frame({10, 10, 100, 100}, 100, 100, xs, ys);
  plt::AreaPlot_t plot({}, &frame.projector, &frame.x, &frame.y, &frame.vertical);
  gdi::DibSection_t image(120, 120);
  plttest::RecordingRenderer_t renderer(image);
  plot.Draw(renderer, frame.area);
  // Drawn in bands of 32 columns, each with the piece of the thinned curve
  // that reaches into it.
  const auto lines = renderer.Of("DrawPolyline");
  // A width of 100 pixels in bands of 32 gives three full bands and a narrower rest, hence four
  // polylines.
  ASSERT_EQ(lines.size(), 4u);
  std::size_t points = 0;
  for (const auto& line : lines) {
    EXPECT_LE(line.points.size(), 2u * (32 + 4));
    points += line.points.size();
  }
  EXPECT_LE(points, 2u * (101 + 4 * 4));
  // The lower bound guards against thinning too much: about one point for each column has to
  // remain.
  EXPECT_GE(points, 100u);
  EXPECT_LE(lines.front().points.front().x, 10.5f);
  EXPECT_GE(lines.back().points.back().x, 109.5f);
  // No polygon is filled here, unlike in the test with two samples; each of the four bands fills
  // one rectangle through the clip instead.
  EXPECT_TRUE(renderer.Of("FillPolygon").empty());
  EXPECT_EQ(renderer.Of("FillRectangle").size(), 4u);
}

TEST(PltAreaPlot, ThinningOnSeveralThreadsKeepsWhatOneThreadKeeps) {
  // Few columns, so runs of one column cross where the threads' stretches
  // meet; coarse heights, so equal extremes are common and the first of
  // them must win.
  std::uint32_t state = 12345;
  // The unsigned arithmetic wraps around without error, and the fixed start value gives the same
  // sequence at each run, so a failure can be repeated.
  const auto next = [&] { return state = state * 1664525u + 1013904223u; };
  gdi::PointBuffer_t points;
  float x = 0;
  for (int i = 0; i < 5000; ++i) {
    // On average x moves on once in five points, by 1, 1.25 or 1.5. The eighths added below can
    // carry a point over a column border and the next one back: from x = 3.75 come both 3.75 and
    // 4.0. One column can therefore form several runs, and each run is thinned by itself.
    if (next() % 5 == 0) x += 1.0f + float(next() % 3) / 4;
    points.emplace_back(x + float(next() % 4) / 8, float(next() % 7));
  }
  // What each run of one column keeps: its first lowest and first highest,
  // in their order.
  gdi::PointBuffer_t expected;
  for (std::size_t from = 0; from < points.size();) {
    std::size_t to = from, low = from, high = from;
    for (; to < points.size() && std::floor(points[to].x) == std::floor(points[from].x); ++to) {
      // The strict comparisons let the first of several equal heights win. In a run where all
      // heights are equal, low and high both stay on its first point, and only one point is kept.
      if (points[to].y < points[low].y) low = to;
      if (points[to].y > points[high].y) high = to;
    }
    expected.push_back(points[std::min(low, high)]);
    if (low != high) expected.push_back(points[std::max(low, high)]);
    from = to;
  }
  EXPECT_EQ(plt::ThinToPixelColumns(points), expected);
  // One thread is the plain case, and 3 and 7 do not divide 5000 evenly. Shared evenly among 64,
  // the stretches would be only about 78 points long, so many borders fall inside a run.
  for (const std::size_t threads : {1u, 2u, 3u, 7u, 64u}) {
    // The point already in the buffer shows that the result is appended: it must still be in front
    // afterwards, and the size is one more than the expected count.
    gdi::PointBuffer_t out{{-1, -1}};
    plt::ThinToPixelColumns(
        points.size(),
        [&](std::size_t from, std::size_t n, gdi::Point_t* into) {
          // This may be called from several threads at once. It only reads the shared points and
          // writes n of them to the place it was given.
          std::copy_n(points.begin() + std::ptrdiff_t(from), n, into);
        },
        threads, out);
    ASSERT_EQ(out.size(), expected.size() + 1) << threads;
    EXPECT_EQ(out.front(), (gdi::Point_t{-1, -1})) << threads;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 1)) << threads;
  }
}

TEST(PltAreaPlot, TheGridLeavesOutTheLowestAndTheHighestTick) {
  plttest::Frame_t frame({0, 0, 100, 100}, 10, 100, {0, 10}, {0, 100}, 351);  // six intervals
  const auto& [x, y, vertical, area, projector] = std::tie(frame.x, frame.y, frame.vertical, frame.area, frame.projector);
  ASSERT_EQ(vertical.GetTickCount(), 6u);  // 0, 20, ..., 100
  plt::AreaPlotSettings_t settings;
  settings.showGrid = true;
  settings.grid = gdi::Color_t(0xFF123456u);
  plt::AreaPlot_t plot(settings, &projector, &x, &y, &vertical);
  gdi::DibSection_t image(120, 120);
  plttest::RecordingRenderer_t renderer(image);
  plot.Draw(renderer, area);
  const auto lines = renderer.Of("DrawLine");
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // One unit takes one pixel, and the rows count downwards: the ticks 20, 40, 60 and 80 fall on
    // rows 80, 60, 40 and 20. The ticks 0 and 100 on the plot's edges get no line.
    const float row = 100 - 20 * float(i + 1);
    EXPECT_EQ(lines[i].points, (std::vector<gdi::Point_t>{{0, row}, {101, row}}));
  }
  const auto pens = renderer.Of("SetSolidPen");
  ASSERT_FALSE(pens.empty());
  // The grid's pen is the last one set. It keeps the lower three bytes of the colour given in the
  // settings, but its top byte is 0x32 and not 0xFF.
  EXPECT_EQ(pens.back().colour1, 0x32123456u);
}

TEST(PltSymbolOverlay, ASymbolOnThePlotsRightEdgeIsDrawnOnePixelBeyondItIsNot) {
  plttest::Frame_t frame({0, 0, 100, 100}, 10, 100, {0, 10}, {0, 100});
  const auto& [metric, area, projector] = std::tie(frame.metric, frame.area, frame.projector);
  gdi::ImageList_t images(8, 8);
  images.Add(gdi::DibSection_t(8, 8));
  plt::SymbolOverlaySettings_t settings;
  settings.images = &images;
  settings.margin = 2;
  // A distance unit takes 10 pixels, so 10 falls on column 100, the plot's right edge, and 10.1 on
  // column 101, just beyond it. Only the first may be drawn.
  const std::vector<plt::ConverterSymbolType_t> x{{10, 0}, {10.1, 0}};
  const std::vector<plt::ConverterSymbolType_t> y{{50, 0}, {50, 0}};
  const plttest::SymbolSeries_t symbolX(x, metric.get(), plt::kSmallUnit), symbolY(y, metric.get(), plt::kSmallUnit);
  {
    plt::SymbolOverlay_t overlay(settings, &projector, &symbolX, &symbolY);
    gdi::DibSection_t image(120, 120);
    plttest::RecordingRenderer_t renderer(image);
    overlay.Draw(renderer, area);
    const auto drawn = renderer.Of("DrawImage");
    ASSERT_EQ(drawn.size(), 1u);
    // The image is centred on its point: 8 by 8 pixels around (100, 50) start at (96, 46).
    EXPECT_EQ(drawn[0].points[0], gdi::Point_t(96, 46));
    // The circle: half the image's diagonal plus 4, rounded.
    ASSERT_EQ(renderer.Of("FillCircle").size(), 1u);
    // Half the diagonal of an 8 by 8 image is about 5.66; with 4 added that is 9.66, which rounds
    // to 10.
    EXPECT_EQ(renderer.Of("FillCircle")[0].points[1].x, 10);
  }
  // Kept inside, a symbol at the first sample stands half its width plus the
  // margin right of the left edge.
  settings.keepInside = true;
  const std::vector<plt::ConverterSymbolType_t> first{{0, 0}};
  const std::vector<plt::ConverterSymbolType_t> firstY{{50, 0}};
  const plttest::SymbolSeries_t fx(first, metric.get(), plt::kSmallUnit), fy(firstY, metric.get(), plt::kSmallUnit);
  plt::SymbolOverlay_t inside(settings, &projector, &fx, &fy);
  gdi::DibSection_t image(120, 120);
  plttest::RecordingRenderer_t renderer(image);
  inside.Draw(renderer, area);
  ASSERT_EQ(renderer.Of("FillCircle").size(), 1u);
  EXPECT_EQ(renderer.Of("FillCircle")[0].points[0], gdi::Point_t(6, 50));
  EXPECT_EQ(renderer.Of("DrawImage")[0].points[0], gdi::Point_t(2, 46));
}

TEST(PltGraph, PixelProbesOfAProfileFindTheCurveTheFillAndTheStripes) {
  // 0 to 1000 m with elevations rising evenly from 100 to 300 m.
  std::vector<double> elevations;
  // Distance 500 gives 100 + 500 / 5 = 200, so the point probed below is itself a sample and not
  // an interpolated value.
  for (double d : Range(0, 1000, 100)) elevations.push_back(100 + d / 5);
  Profile_t p(Range(0, 1000, 100), elevations);
  p.graph->Resize({500, 400});
  gdi::DibSection_t image(500, 400);
  gdi::GdiPlusRenderer_t renderer(image);
  ASSERT_TRUE(p.graph->Draw({0, 0, 500, 400}, renderer, false));
  renderer.Flush();
  const gdi::Point_t at = p.graph->GetProjector().Project({500, 200});
  const int px = int(std::lround(at.x)), py = int(std::lround(at.y));
  // The curve's red within a pixel of the projected point.
  bool curve = false;
  // The rounded row can miss the line by a pixel, and its edge may be blended with what lies
  // around it. One match in three rows is enough, and the colour test asks only for strong red
  // with little green and blue.
  for (int dy = -1; dy <= 1; ++dy) {
    const std::uint32_t c = image.GetPixel(px, py + dy);
    if (((c >> 16) & 0xFF) > 0xB0 && ((c >> 8) & 0xFF) < 0x80 && (c & 0xFF) < 0x80) curve = true;
  }
  EXPECT_TRUE(curve) << "no curve at " << px << "," << py;
  // The fill below it.
  EXPECT_TRUE(plttest::Near(image.GetPixel(px, py + 10), 0xFF00C000u)) << std::hex << image.GetPixel(px, py + 10);
  // Above the curve, the stripes: the tick rows alternate between the two
  // colours, and between two rows the gradient runs from one to the other.
  const plt::ScaleIntf_t& vertical = p.graph->GetVerticalScale();
  const std::size_t n = vertical.GetTickCount();
  ASSERT_GE(n, 3u);
  const float top = p.graph->GetProjector().Project({500, vertical.GetTick(n - 1).value}).y;
  const float below = p.graph->GetProjector().Project({500, vertical.GetTick(n - 2).value}).y;
  // Rows grow downwards, so this makes sure that the second highest tick lies more than 10 pixels
  // above the curve. Otherwise the stripe probes below could hit the curve or the fill.
  ASSERT_LT(below, py - 10);
  // The stripe between the two highest ticks: odd stripes start with the first
  // colour at their top.
  const bool oddTop = (n - 1) % 2 == 1;
  const std::uint32_t first = 0xFF2040C0u, second = 0xFFC0C0F0u;
  // The probes stay 2 pixels inside the stripe, where the gradient is still close to its end
  // colours. With 6 ticks the top stripe is number 5, an odd one, so the first colour is expected
  // at its top and the second at its bottom.
  EXPECT_TRUE(plttest::Near(image.GetPixel(px, int(top) + 2), oddTop ? first : second))
      << std::hex << image.GetPixel(px, int(top) + 2);
  EXPECT_TRUE(plttest::Near(image.GetPixel(px, int(below) - 2), oddTop ? second : first))
      << std::hex << image.GetPixel(px, int(below) - 2);
}

}  // namespace
