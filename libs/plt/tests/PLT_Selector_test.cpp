/*
 * Drives the selector with mouse events and checks its state, what it reports to its listener and
 * what it draws. The mode decides what the left button does: place marker A, place marker B, or
 * drag out a range to zoom. Positions arrive in pixels, are checked against the plot area and
 * turned into data values, with marker heights taken from the curve. Drawing goes to a recording
 * renderer, so the tests compare the shapes and their coordinates. The selectors share one frame
 * and one listener within a test, and reported events pile up until they are cleared.
 */
#include <gtest/gtest.h>

#include "PLT_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "plt/PLT_LinearXScale.h"
#include "plt/PLT_Selector.h"

namespace {

using plttest::DataSeries_t;
using plttest::Metres;

using Listener_t = plttest::RecordingListener_t;

// A plot area (50, 20, 400, 200) over x 0..100 and y 0..100: 4 pixels a unit
// across, 2 up.
class PltSelector : public ::testing::Test {
 protected:
  // The selector is returned by value but is given pointers into m_frame and to m_listener, so it
  // must not outlive the test object.
  plt::VerticalProfileSelector_t MakeSelector(const plt::SelectorSettings_t& settings = {}) {
    return plt::VerticalProfileSelector_t(settings, &m_frame.projector, &m_frame.x, &m_frame.y, &m_frame.area,
                                          &m_listener);
  }

  // The curve rises from 0 to 100 at x 50 and falls back to 0. A value (x, y) is drawn at pixel
  // (50 + 4x, 220 - 2y). Stands before the two references below, which are bound to parts of it.
  plttest::Frame_t m_frame{{50, 20, 400, 200}, 100, 100, {0, 50, 100}, {0, 100, 0}};
  const gdi::Rect_t& m_area = m_frame.area;
  plt::LinearInterpFunctor_t& m_functor = m_frame.functor;
  Listener_t m_listener;
};

TEST_F(PltSelector, AZoomDragShorterThanTenPixelsIsAClickAtTheRelease) {
  auto selector = MakeSelector();
  selector.SetMode(plt::VerticalProfileSelector_t::kZoomMode);
  selector.OnLButtonDown({100, 100});
  // 9 pixels is still a click, so no drag end is recorded and the release reports a plain zoom in.
  selector.OnMouseMove({109, 100}, plt::kLeftButtonFlag);
  EXPECT_FALSE(selector.GetDragEnd().IsSet());
  selector.OnLButtonUp({109, 100});
  EXPECT_EQ(m_listener.events, std::vector<std::string>{"in"});
  ASSERT_TRUE(selector.GetClickPoint().IsSet());
  EXPECT_EQ(selector.GetClickPoint().Get(), gdi::Point_t(109, 100));
  EXPECT_FALSE(selector.GetDragStart().IsSet());
  // (109 - 50) / 4 = 14.75 units along, in metres as stored.
  EXPECT_DOUBLE_EQ(selector.GetClickValue().first, 14.75);
  // The height is read from the curve, which rises 2 per unit here: 14.75 x 2 = 29.5.
  EXPECT_DOUBLE_EQ(selector.GetClickValue().second, 29.5);

  m_listener.events.clear();
  selector.OnLButtonDown({100, 100});
  // Exactly ten pixels already counts as a drag. The release then sets its end: (300 - 50) / 4 =
  // 62.5, from a start of (100 - 50) / 4 = 12.5.
  selector.OnMouseMove({110, 100}, plt::kLeftButtonFlag);
  ASSERT_TRUE(selector.GetDragEnd().IsSet());
  selector.OnLButtonUp({300, 100});
  EXPECT_EQ(m_listener.events, std::vector<std::string>{"range"});
  EXPECT_DOUBLE_EQ(selector.GetDragStartValue().first, 12.5);
  EXPECT_DOUBLE_EQ(selector.GetDragEndValue().first, 62.5);
  // A right click zooms out.
  m_listener.events.clear();
  selector.OnRButtonUp({200, 100});
  EXPECT_EQ(m_listener.events, std::vector<std::string>{"out"});
  EXPECT_FALSE(selector.GetDragStart().IsSet());
}

TEST_F(PltSelector, APointFourPixelsLeftOfThePlotHitsAndIsClampedToItsEdge) {
  auto selector = MakeSelector();
  selector.SetMode(plt::VerticalProfileSelector_t::kZoomMode);
  // The margin differs by side: 4 pixels to the left of the area still hit and 6 do not, while
  // above it 3 hit and 3.5 do not.
  EXPECT_TRUE(selector.IsInHitArea({46, 100}));
  EXPECT_FALSE(selector.IsInHitArea({44, 100}));
  EXPECT_TRUE(selector.IsInHitArea({100, 17}));
  EXPECT_FALSE(selector.IsInHitArea({100, 16.5f}));
  selector.OnLButtonDown({46, 100});
  ASSERT_TRUE(selector.GetDragStart().IsSet());
  EXPECT_EQ(selector.GetDragStart().Get(), gdi::Point_t(50, 100));
  // Outside: nothing is kept, nothing reported.
  selector.OnLButtonDown({40, 100});
  EXPECT_FALSE(selector.GetDragStart().IsSet());
  selector.OnLButtonUp({40, 100});
  EXPECT_TRUE(m_listener.events.empty());
  // The value getters may only be called while their point is set; otherwise they fail a check and
  // return nothing.
  EXPECT_THROW(selector.GetDragStartValue(), glo::Assert_t);
  EXPECT_THROW(selector.GetClickValue(), glo::Assert_t);
}

TEST_F(PltSelector, MarkersFollowTheMouseAlongTheCurveAndGoOutsideThePlot) {
  auto selector = MakeSelector();
  // A new selector is in the mode for marker A, so no SetMode is needed. Pixel 150 is x = 100 / 4
  // = 25.
  selector.OnLButtonDown({150, 100});
  selector.OnMouseMove({150, 100}, plt::kLeftButtonFlag);
  ASSERT_TRUE(selector.GetMarkerA().IsSet());
  EXPECT_DOUBLE_EQ(selector.GetMarkerA().Get().first, 25);
  EXPECT_DOUBLE_EQ(selector.GetMarkerA().Get().second, 50);  // on the curve, not at the mouse's height
  selector.SetMode(plt::VerticalProfileSelector_t::kMarkerBMode);
  // A release places the marker by itself, without a press before it.
  selector.OnLButtonUp({250, 150});
  ASSERT_TRUE(selector.GetMarkerB().IsSet());
  EXPECT_DOUBLE_EQ(selector.GetMarkerB().Get().first, 50);
  // Leaving the plot removes just the marker of the current mode; marker A keeps its place.
  selector.OnMouseMove({10, 150}, plt::kLeftButtonFlag);
  EXPECT_FALSE(selector.GetMarkerB().IsSet());
  EXPECT_TRUE(selector.GetMarkerA().IsSet());
  // SetMode takes any number, and an unknown one is noticed when a button event has to act on it.
  selector.SetMode(7);
  EXPECT_THROW(selector.OnLButtonDown({100, 100}), glo::Assert_t);
  EXPECT_THROW(selector.OnLButtonUp({100, 100}), glo::Assert_t);
}

TEST_F(PltSelector, NewDataKeepsTheMarkersInsideItsRangeOnTheNewCurve) {
  auto selector = MakeSelector();
  // Both heights are deliberately off the curve. Validation keeps x 25 and recomputes its height
  // as 50, but drops the marker at 120, which is beyond the data's end at 100.
  selector.SetMarkerA({25, 1});
  selector.SetMarkerB({120, 1});
  selector.ValidateMarkers();
  ASSERT_TRUE(selector.GetMarkerA().IsSet());
  EXPECT_DOUBLE_EQ(selector.GetMarkerA().Get().second, 50);
  EXPECT_FALSE(selector.GetMarkerB().IsSet());
  EXPECT_DOUBLE_EQ(selector.GetDataCentre().first, 50);
  EXPECT_DOUBLE_EQ(selector.GetDataCentre().second, 50);
}

// Only the X dimension, so what is drawn is that of the span alone.
plt::SelectorSettings_t XDimensionOnly() {
  plt::SelectorSettings_t s;
  s.showCallouts = false;
  s.showYDifference = false;
  s.showVerticalGuide = false;
  s.showHorizontalGuide = false;
  return s;
}

TEST_F(PltSelector, NearMarkersGetArrowsFromOutsideAndFarOnesABoxedLabel) {
  // 15 pixels apart (3.75 units) at x 25 and 28.75, on the rising curve.
  {
    auto selector = MakeSelector(XDimensionOnly());
    selector.SetMarkerA(m_functor.Interpolate(25));
    // 3.75 units x 4 pixels is 15 pixels, from 150 to 165. The label rounds 3.75 to one decimal.
    selector.SetMarkerB(m_functor.Interpolate(28.75));
    gdi::DibSection_t image(500, 250);
    plttest::RecordingRenderer_t renderer(image);
    selector.Draw(m_area, renderer);
    const auto heads = renderer.Of("FillPolygon");
    ASSERT_EQ(heads.size(), 2u);
    const float y = 20 + 25;
    // Tips at the two ends, the heads opening away from the span.
    EXPECT_EQ(heads[0].points[0], gdi::Point_t(150, y));
    EXPECT_LT(heads[0].points[1].x, 150);
    EXPECT_EQ(heads[1].points[0], gdi::Point_t(165, y));
    EXPECT_GT(heads[1].points[1].x, 165);
    const auto callouts = renderer.Of("DrawCallout");
    ASSERT_EQ(callouts.size(), 1u);
    // The callout sits at the middle of the span, (150 + 165) / 2.
    EXPECT_EQ(callouts[0].points[0], gdi::Point_t(157.5f, y));
    EXPECT_EQ(callouts[0].points[1].x, 0);  // no pointer
    EXPECT_EQ(callouts[0].text, L"3.8 m");
    EXPECT_TRUE(renderer.Of("DrawRoundRect").empty());
  }
  // 200 pixels apart: arrowheads pointing outwards with their tips at the
  // ends, and a boxed label between two line pieces.
  {
    auto selector = MakeSelector(XDimensionOnly());
    // x 10 and x 60 are pixels 90 and 290, so the label box must be centred on 190.
    selector.SetMarkerA(m_functor.Interpolate(10));
    selector.SetMarkerB(m_functor.Interpolate(60));
    gdi::DibSection_t image(500, 250);
    plttest::RecordingRenderer_t renderer(image);
    selector.Draw(m_area, renderer);
    const auto heads = renderer.Of("FillPolygon");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].points[0], gdi::Point_t(90, 45));
    EXPECT_GT(heads[0].points[1].x, 90);
    EXPECT_EQ(heads[1].points[0], gdi::Point_t(290, 45));
    EXPECT_LT(heads[1].points[1].x, 290);
    EXPECT_TRUE(renderer.Of("DrawCallout").empty());
    const auto boxes = renderer.Of("DrawRoundRect");
    ASSERT_EQ(boxes.size(), 1u);
    const gdi::Rect_t box = boxes[0].rect;
    EXPECT_FLOAT_EQ(box.x + box.width / 2, 190);
    bool leftPiece = false, rightPiece = false;
    // The line is interrupted by the box, and its position depends on the text width, so the
    // pieces are looked up by the box's measured edges. The right piece ends at 291, one pixel
    // past the tip.
    for (const auto& line : renderer.Of("DrawLine")) {
      if (line.points[0] == gdi::Point_t(90, 45) && line.points[1] == gdi::Point_t(box.x, 45)) leftPiece = true;
      if (line.points[0] == gdi::Point_t(box.Right(), 45) && line.points[1] == gdi::Point_t(291, 45)) rightPiece = true;
    }
    EXPECT_TRUE(leftPiece);
    EXPECT_TRUE(rightPiece);
    ASSERT_EQ(renderer.Of("DrawText").size(), 1u);
    EXPECT_EQ(renderer.Of("DrawText")[0].text, L"50 m");
  }
  // A span shorter than the text plus 28 pixels: a plain line and a callout.
  {
    auto selector = MakeSelector(XDimensionOnly());
    // x 10 to 16 is 24 pixels, from 90 to 114, so no boxed label can fit between the arrowheads.
    // The line runs unbroken to 115, again one pixel past the end.
    selector.SetMarkerA(m_functor.Interpolate(10));
    selector.SetMarkerB(m_functor.Interpolate(16));
    gdi::DibSection_t image(500, 250);
    plttest::RecordingRenderer_t renderer(image);
    selector.Draw(m_area, renderer);
    EXPECT_EQ(renderer.Of("FillPolygon").size(), 2u);
    EXPECT_TRUE(renderer.Of("DrawRoundRect").empty());
    ASSERT_EQ(renderer.Of("DrawCallout").size(), 1u);
    bool line = false;
    for (const auto& l : renderer.Of("DrawLine"))
      if (l.points[0] == gdi::Point_t(90, 45) && l.points[1] == gdi::Point_t(115, 45)) line = true;
    EXPECT_TRUE(line);
  }
}

TEST_F(PltSelector, ADimensionWhoseLineWouldMeetACalloutMovesToTheOtherSide) {
  plt::SelectorSettings_t settings;
  auto selector = MakeSelector(settings);
  const gdi::Point_t a(150, 100), b(350, 180);
  struct Case_t {
    const char* what;
    std::vector<gdi::Rect_t> occupied;
    float lineY, lineX;
  };
  // The lines run 25 pixels inside the area: 20 + 25 = 45 at the top and 450 - 25 = 425 at the
  // right. The other sides are 220 - 25 = 195 and 50 + 25 = 75. The first callout covers rows 40
  // to 52 and so meets row 45; the second covers columns 410 to 440 and meets column 425. Each
  // dimension moves independently of the other.
  const Case_t cases[] = {
      {"nothing in the way", {}, 45, 425},
      // A callout across the top line and one across the right-hand line.
      {"a callout at the top", {{200, 40, 60, 12}}, 195, 425},
      {"a callout at the right", {{410, 120, 30, 20}}, 45, 75},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    gdi::DibSection_t image(500, 250);
    plttest::RecordingRenderer_t renderer(image);
    std::vector<gdi::Rect_t> occupied = c.occupied;
    selector.DrawDimensions(m_area, renderer, a, b, L"50 m", L"40 m", occupied);
    const auto heads = renderer.Of("FillPolygon");
    ASSERT_EQ(heads.size(), 4u);
    // X arrowheads at (150, y) and (350, y), Y ones at (x, 100) and (x, 180).
    EXPECT_EQ(heads[0].points[0], gdi::Point_t(150, c.lineY));
    EXPECT_EQ(heads[1].points[0], gdi::Point_t(350, c.lineY));
    EXPECT_EQ(heads[2].points[0], gdi::Point_t(c.lineX, 100));
    EXPECT_EQ(heads[3].points[0], gdi::Point_t(c.lineX, 180));
  }
}

TEST_F(PltSelector, MarkersBothOutsideOnOneSideDrawNothing) {
  auto selector = MakeSelector();
  // The view shows x 40 .. 100: both markers left of it.
  const DataSeries_t view = Metres(*m_frame.metric, {40, 100});
  plt::LinearXScale_t narrow({}, &view);
  ASSERT_TRUE(narrow.BuildTicks());
  // Shares the frame's vertical scale, area and curve; only the horizontal scale is narrowed, so
  // the markers are valid data that is out of view.
  const plt::BasicProjector_t projector(&narrow, &m_frame.vertical, &m_area, &m_functor);
  plt::VerticalProfileSelector_t outside({}, &projector, &m_frame.x, &m_frame.y, &m_area, &m_listener);
  outside.SetMarkerA({10, 20});
  outside.SetMarkerB({20, 40});
  gdi::DibSection_t image(500, 250);
  plttest::RecordingRenderer_t renderer(image);
  outside.Draw(m_area, renderer);
  EXPECT_EQ(renderer.Drawings(), 0u);
  EXPECT_FALSE(outside.IsSpanVisible(m_area));
  // On opposite sides the span shows: guides and dimensions, no markers.
  outside.SetMarkerB({120, 0});
  EXPECT_TRUE(outside.IsSpanVisible(m_area));
  outside.Draw(m_area, renderer);
  EXPECT_GT(renderer.Drawings(), 0u);
  EXPECT_TRUE(renderer.Of("FillRectangle").empty());
}

TEST_F(PltSelector, ADragDrawsTheZoomBand) {
  auto selector = MakeSelector();
  selector.SetMode(plt::VerticalProfileSelector_t::kZoomMode);
  selector.OnLButtonDown({300, 100});
  // The drag runs leftwards, yet the band must start at the smaller x, 120, with a positive width
  // of 180. It covers the full height of the plot plus one pixel, whatever row the mouse is on.
  selector.OnMouseMove({120, 100}, plt::kLeftButtonFlag);
  gdi::DibSection_t image(500, 250);
  plttest::RecordingRenderer_t renderer(image);
  selector.Draw(m_area, renderer);
  const auto bands = renderer.Of("FillRectangle");
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].rect, gdi::Rect_t(120, 20, 180, 201));
  // A move without the button forgets the drag.
  selector.OnMouseMove({200, 100}, 0);
  EXPECT_FALSE(selector.GetDragStart().IsSet());
}

}  // namespace
