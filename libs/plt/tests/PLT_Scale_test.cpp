/*
 * Checks how the scales choose a tick step, place their ticks and move their view when zoomed,
 * scrolled or given fixed limits. The usual sequence is to construct a scale over a series, Resize
 * it so that the interval count is known, and call BuildTicks; ticks, GetMin and GetMax are read
 * after that. Zooming, scrolling and editing limits change the view and leave the ticks dirty, so
 * BuildTicks has to run again before they are read. The horizontal scale ends its ticks exactly at
 * the view, while the vertical one rounds outwards to whole steps unless its limits are fixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PLT_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "plt/PLT_LinearXScale.h"
#include "plt/PLT_LinearYScale.h"
#include "plt/PLT_VerticalProfileScale.h"

namespace {

using plttest::DataSeries_t;
using plttest::Elements;
using plttest::Metres;

std::vector<double> TickValues(const plt::ScaleDataIntf_t& scale) {
  std::vector<double> out;
  for (auto t = scale.TicksBegin(); t != scale.TicksEnd(); ++t) out.push_back(t->value);
  return out;
}

// Interval counts come from the graph's size: (density + 6) x length / 350.
float LengthFor(unsigned intervals) { return float(intervals) * 350.0f / 6.0f + 1.0f; }

class PltScale : public ::testing::Test {
 protected:
  std::unique_ptr<mat::UnitConverter_t> m_metric = plttest::MakeMetricConverter();
};

TEST_F(PltScale, TheStepIsTwoTwoAndAHalfFiveOrTenTimesAPowerOfTen) {
  struct Case_t {
    double max;
    unsigned intervals;
    double step;
  };
  // The raw step is the range over the interval count, raised to the next allowed value: 95 / 5 is
  // 19 and becomes 20, 35 / 10 is 3.5 and becomes 5. A raw step that is a power of ten, such as
  // 1000 / 10, stays as it is.
  const Case_t cases[] = {
      {1000, 10, 100}, {95, 5, 20}, {35, 10, 5},
      // On a boundary the larger step: 5e gives 10e, 2.5e gives 5e, 2e gives 2.5e.
      {50, 1, 100}, {25, 1, 50}, {20, 1, 25},
      {10, 1, 10}, {1.5, 1, 2},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.max);
    const DataSeries_t series = Metres(*m_metric, {0, c.max});
    plt::LinearXScale_t scale({}, &series);
    // The extra pixel in LengthFor keeps float rounding from losing an interval: five intervals
    // ask for 292.7 pixels, and 6 x 292.7 / 350 is 5.02, which still counts as 5.
    scale.Resize({LengthFor(c.intervals), 100});
    ASSERT_EQ(scale.GetIntervalCount(), c.intervals);
    ASSERT_TRUE(scale.BuildTicks());
    EXPECT_DOUBLE_EQ(scale.GetTickStep(), c.step);
  }
}

TEST_F(PltScale, TheStepIsAtLeastTheLeastShownUnit) {
  // Kilometres with one decimal: steps below 0.1 km are raised to it; metres
  // without decimals: below 1 m to 1.
  const DataSeries_t km(Elements({0, 300}), m_metric.get(), plt::kLargeUnit);
  ASSERT_EQ(km.GetDecimals(), 1);
  plt::LinearXScale_t scale({}, &km);
  scale.Resize({LengthFor(10), 100});
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_DOUBLE_EQ(scale.GetTickStep(), 0.1);
  // 3 m over ten intervals is a raw step of 0.3 m, which without decimals would repeat labels.
  const DataSeries_t metres = Metres(*m_metric, {0, 3});
  plt::LinearXScale_t fine({}, &metres);
  fine.Resize({LengthFor(10), 100});
  ASSERT_TRUE(fine.BuildTicks());
  EXPECT_DOUBLE_EQ(fine.GetTickStep(), 1);
}

TEST_F(PltScale, VerticalTicksAreStepMultiplesWithHeadroomAboveTheMaximum) {
  struct Case_t {
    double max;
    unsigned intervals;
    double step;
    double last;
  };
  // The last tick lies above the maximum even when the maximum is itself a multiple: 100 with a
  // step of 20 ends at 120, while 95 ends at 100.
  for (const Case_t& c : {Case_t{100, 6, 20, 120}, Case_t{95, 5, 20, 100}}) {
    SCOPED_TRACE(c.max);
    const DataSeries_t series = Metres(*m_metric, {0, 50, c.max});
    plt::LinearYScale_t scale({}, &series);
    scale.Resize({100, LengthFor(c.intervals)});
    ASSERT_TRUE(scale.BuildTicks());
    EXPECT_DOUBLE_EQ(scale.GetTick(1).value - scale.GetTick(0).value, c.step);
    EXPECT_DOUBLE_EQ(scale.GetTick(0).value, 0);
    EXPECT_DOUBLE_EQ(scale.GetTick(scale.GetTickCount() - 1).value, c.last);
    EXPECT_DOUBLE_EQ(scale.GetMax(), c.last);
  }
  // The lowest tick is the multiple at or below the minimum.
  const DataSeries_t raised = Metres(*m_metric, {13, 95});
  plt::LinearYScale_t scale({}, &raised);
  scale.Resize({100, LengthFor(4)});
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_DOUBLE_EQ(scale.GetTick(0).value, 0);
  EXPECT_DOUBLE_EQ(scale.GetMin(), 0);
}

TEST_F(PltScale, HorizontalTicksStartAndEndExactlyAtTheView) {
  const DataSeries_t series = Metres(*m_metric, {0, 13.7});
  plt::LinearXScale_t scale({}, &series);
  scale.Resize({LengthFor(8), 100});
  ASSERT_TRUE(scale.BuildTicks());
  // 13.7 / 8 is 1.71, raised to 2. The last gap, from 12 to 13.7, is therefore shorter than a
  // step.
  ASSERT_DOUBLE_EQ(scale.GetTickStep(), 2);
  const std::vector<double> expected{0, 2, 4, 6, 8, 10, 12, 13.7};
  const std::vector<double> got = TickValues(scale);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << i;

  // A start within step x 1e-7 of a multiple gets no tick of its own there.
  const DataSeries_t nearly = Metres(*m_metric, {1.9999999, 20});
  plt::LinearXScale_t near({}, &nearly);
  near.Resize({LengthFor(10), 100});
  ASSERT_TRUE(near.BuildTicks());
  ASSERT_DOUBLE_EQ(near.GetTickStep(), 2);
  EXPECT_DOUBLE_EQ(near.GetTick(0).value, 1.9999999);
  EXPECT_DOUBLE_EQ(near.GetTick(1).value, 4);
  EXPECT_DOUBLE_EQ(near.GetTick(near.GetTickCount() - 1).value, 20);
}

TEST_F(PltScale, AFirstMultipleBeyondTheEndGetsNoTickOfItsOwn) {
  // 0.5 .. 0.9 m: the step is raised to 1 m, whose first multiple lies past
  // the end; the ticks stay in order.
  const DataSeries_t series = Metres(*m_metric, {0.5, 0.9});
  plt::LinearXScale_t scale({}, &series);
  // Without a Resize the ticks can still be built. The first multiple, 1, is past 0.9, so just the
  // two ends of the view remain.
  ASSERT_TRUE(scale.BuildTicks());
  ASSERT_DOUBLE_EQ(scale.GetTickStep(), 1);
  const std::vector<double> got = TickValues(scale);
  EXPECT_EQ(got, (std::vector<double>{0.5, 0.9}));
}

TEST_F(PltScale, ASingleValuedSeriesShowsOneLeastUnitAboveItsValue) {
  const DataSeries_t flat = Metres(*m_metric, {250, 250, 250});
  plt::LinearXScale_t scale({}, &flat);
  scale.Resize({LengthFor(6), 100});
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_DOUBLE_EQ(scale.GetMin(), 250);
  // The one metre added to the view gives the projection a width to divide by: 250.5 is then half
  // of 100 pixels.
  EXPECT_DOUBLE_EQ(scale.GetMax(), 251);
  EXPECT_FLOAT_EQ(scale.ValueToPixel(100, 250.5), 50);
  // The full range is empty: the scroll bar shows all of it, and scrolling
  // goes nowhere.
  plt::ScrollInfo_t info;
  scale.GetScrollInfo(info);
  EXPECT_EQ(info.page, 65535u);
  EXPECT_EQ(info.position, 0);
  // With no range to scroll over, neither a thumb position nor a page may move the view away from
  // 250.
  scale.Scroll(plt::kScrollThumbTrack, 30000);
  scale.Scroll(plt::kScrollPageDown, 0);
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_DOUBLE_EQ(scale.GetMin(), 250);
  plt::LinearYScale_t vertical({}, &flat);
  ASSERT_TRUE(vertical.BuildTicks());
  EXPECT_DOUBLE_EQ(vertical.GetViewMin(), 250);
  EXPECT_DOUBLE_EQ(vertical.GetViewMax(), 251);
}

TEST_F(PltScale, ATickDensityOfMinusSixOrLessFailsItsCheck) {
  const DataSeries_t series = Metres(*m_metric, {0, 10});
  // The interval count is proportional to density + 6, which is 0 for -6 and negative for -7. The
  // scale can be constructed with such a density; the check comes when Resize works out the count.
  for (int density : {-6, -7}) {
    plt::ScaleSettings_t settings;
    settings.tickDensity = density;
    plt::LinearXScale_t horizontal(settings, &series);
    plt::LinearYScale_t vertical(settings, &series);
    EXPECT_THROW(horizontal.Resize({400, 400}), glo::Assert_t);
    EXPECT_THROW(vertical.Resize({400, 400}), glo::Assert_t);
  }
  plt::ScaleSettings_t settings;
  // The smallest density that passes leaves a factor of 1: 1 x 700 / 350 is 2 intervals.
  settings.tickDensity = -5;
  plt::LinearXScale_t scale(settings, &series);
  scale.Resize({700, 400});
  EXPECT_EQ(scale.GetIntervalCount(), 2u);
}

TEST_F(PltScale, WithoutDataNoTicksAndNoThickness) {
  const DataSeries_t empty = Metres(*m_metric, {});
  plt::LinearXScale_t horizontal({}, &empty);
  plt::LinearYScale_t vertical({}, &empty);
  // A false result means there is nothing to draw. GetThickness copes with that state and returns
  // 0, but Draw fails its check, so a caller has to look at the result or at HasNoTicks before
  // drawing.
  EXPECT_FALSE(horizontal.BuildTicks());
  EXPECT_FALSE(vertical.BuildTicks());
  EXPECT_TRUE(horizontal.HasNoTicks());
  gdi::DibSection_t image(10, 10);
  gdi::GdiPlusRenderer_t renderer(image);
  EXPECT_EQ(horizontal.GetThickness(renderer), 0.0f);
  EXPECT_EQ(vertical.GetThickness(renderer), 0.0f);
  EXPECT_THROW(horizontal.Draw(renderer, {0, 0, 10, 10}, 0, {}), glo::Assert_t);
  EXPECT_FALSE(horizontal.CanZoomIn());
  EXPECT_FALSE(horizontal.CanZoomOut());
}

TEST_F(PltScale, RangesWithoutAnEndOrBeyondTheStepsPrecisionEndTheirTickLoops) {
  // Non-finite data gives no ticks; a range far wider than what a double
  // can step through is cut at the tick limit instead of looping forever.
  const double inf = std::numeric_limits<double>::infinity();
  const DataSeries_t unbounded = Metres(*m_metric, {0, inf});
  plt::LinearXScale_t endless({}, &unbounded);
  EXPECT_FALSE(endless.BuildTicks());
  plt::LinearYScale_t endlessUp({}, &unbounded);
  EXPECT_FALSE(endlessUp.BuildTicks());

  // Neighbouring doubles near 1e300 are more than 1e284 apart, while a million intervals ask for a
  // step of about 1e279. Adding that step leaves the value unchanged, so a loop that waits to
  // reach the end would never finish.
  const DataSeries_t huge = Metres(*m_metric, {1e300, 1e300 + 1e285});
  plt::LinearXScale_t wide({}, &huge);
  wide.Resize({LengthFor(1000000), 100});
  EXPECT_TRUE(wide.BuildTicks());
  // The horizontal scale may hold one tick more than the limit, the vertical one may not.
  EXPECT_LE(wide.GetTickCount(), plt::kMaxTicks + 1);
  plt::LinearYScale_t tall({}, &huge);
  tall.Resize({100, LengthFor(1000000)});
  EXPECT_TRUE(tall.BuildTicks());
  EXPECT_LE(tall.GetTickCount(), plt::kMaxTicks);
}

TEST_F(PltScale, ZoomingShrinksToTwoThirdsAndZoomingOutStopsAtTheData) {
  const DataSeries_t series = Metres(*m_metric, {0, 600});
  plt::LinearXScale_t scale({}, &series);
  scale.Resize({LengthFor(10), 100});
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_FALSE(scale.CanZoomOut());
  ASSERT_TRUE(scale.CanZoomIn());
  // Zooming keeps the centre: 600 wide around 300 becomes 400 wide, from 100 to 500. Zooming out
  // multiplies by 3/2 and so returns exactly to 0 .. 600.
  scale.ZoomIn();
  EXPECT_TRUE(scale.AreTicksDirty());
  EXPECT_DOUBLE_EQ(scale.GetViewMin(), 100);
  EXPECT_DOUBLE_EQ(scale.GetViewMax(), 500);
  EXPECT_TRUE(scale.CanZoomOut());
  scale.ZoomOut();
  EXPECT_DOUBLE_EQ(scale.GetViewMin(), 0);
  EXPECT_DOUBLE_EQ(scale.GetViewMax(), 600);
  // The vertical scale may go a tenth of the data range beyond the data.
  plt::LinearYScale_t vertical({}, &series);
  ASSERT_TRUE(vertical.BuildTicks());
  EXPECT_TRUE(vertical.CanZoomOut());
  // Growing 0 .. 600 by half would give -150 .. 750, which is cut to 60 beyond either end. The
  // repeated calls show that the view then stays put.
  for (int i = 0; i < 5; ++i) vertical.ZoomOut();
  EXPECT_DOUBLE_EQ(vertical.GetViewMin(), -60);
  EXPECT_DOUBLE_EQ(vertical.GetViewMax(), 660);
  EXPECT_FALSE(vertical.CanZoomOut());
  // Not below one least unit.
  const DataSeries_t tiny = Metres(*m_metric, {0, 1.4});
  plt::LinearXScale_t small({}, &tiny);
  ASSERT_TRUE(small.BuildTicks());
  EXPECT_FALSE(small.CanZoomIn());
}

TEST_F(PltScale, ScrollingMovesByWholeStepsAndNeverPastTheFullRange) {
  const DataSeries_t series = Metres(*m_metric, {0, 100});
  plt::LinearXScale_t scale({}, &series);
  scale.Resize({LengthFor(10), 100});
  ASSERT_TRUE(scale.BuildTicks());
  // Twice zoomed in, the view is 27.8 .. 72.2: no whole number of steps
  // from either end of the data.
  scale.ZoomIn();
  ASSERT_TRUE(scale.BuildTicks());
  scale.ZoomIn();
  ASSERT_TRUE(scale.BuildTicks());
  const double width = scale.GetViewMax() - scale.GetViewMin();
  // A scroll step is the mean distance between ticks, not GetTickStep: the end ticks sit on the
  // view's ends and make shorter gaps. It has to be taken before Scroll, since the ticks are
  // rebuilt afterwards and their number can change.
  auto step = [&scale] { return (scale.GetMax() - scale.GetMin()) / double(scale.GetTickCount() - 1); };
  for (int code : {plt::kScrollLineDown, plt::kScrollPageDown}) {
    for (int i = 0; i < 30; ++i) {
      const double before = scale.GetViewMin();
      const double size = step();
      scale.Scroll(code, 0);
      ASSERT_TRUE(scale.BuildTicks());
      // Dividing by the step gives the number of steps moved, which must be whole for a line and
      // for a page, including 0 once no further step fits.
      const double moved = (scale.GetViewMin() - before) / size;
      EXPECT_NEAR(moved, std::round(moved), 1e-9);
      EXPECT_LE(scale.GetViewMax(), 100 + 1e-9);
      EXPECT_NEAR(scale.GetViewMax() - scale.GetViewMin(), width, 1e-9);
    }
    // What is left is less than one step: it is not scrolled.
    EXPECT_GT(100 - scale.GetViewMax(), 1e-6);
    EXPECT_LT(100 - scale.GetViewMax(), step());
    // Dragging the thumb to its far end must keep the view within the data as well. It is also the
    // starting point for the way back up.
    scale.Scroll(plt::kScrollThumbTrack, 65535);
    ASSERT_TRUE(scale.BuildTicks());
    EXPECT_LE(scale.GetViewMax(), 100 + 1e-9);
    for (int i = 0; i < 30; ++i) {
      scale.Scroll(plt::kScrollLineUp, 0);
      ASSERT_TRUE(scale.BuildTicks());
      EXPECT_GE(scale.GetViewMin(), -1e-9);
    }
    EXPECT_LT(scale.GetViewMin(), step());
  }
  plt::ScrollInfo_t info;
  scale.GetScrollInfo(info);
  EXPECT_EQ(info.size, 28u);
  EXPECT_EQ(info.mask, 15u);
  EXPECT_EQ(info.minimum, 0);
  EXPECT_EQ(info.maximum, 65534);
  // Page and position are fractions of the full range scaled to 65535 and truncated, so a view
  // 44.4 wide over data 100 wide has a page of about 44% of that.
  EXPECT_EQ(info.page, std::uint32_t((scale.GetMax() - scale.GetMin()) / 100 * 65535));
  EXPECT_EQ(info.position, std::int32_t(scale.GetMin() / 100 * 65535));
}

TEST_F(PltScale, TheVerticalScrollBarCountsFromTheTopAndStopsATenthBeyondTheData) {
  const DataSeries_t series = Metres(*m_metric, {0, 100});
  plt::LinearYScale_t scale({}, &series);
  scale.Resize({100, LengthFor(10)});
  ASSERT_TRUE(scale.BuildTicks());
  // The raw step is 10 and the maximum lies on a multiple, so headroom puts the top tick at 110.
  // The scroll range reaches a tenth of the data beyond both ends, -10 .. 110.
  ASSERT_DOUBLE_EQ(scale.GetMax(), 110);
  EXPECT_DOUBLE_EQ(scale.GetScrollMin(), -10);
  EXPECT_DOUBLE_EQ(scale.GetScrollMax(), 110);
  plt::ScrollInfo_t info;
  scale.GetScrollInfo(info);
  // Position 0 is the top of the range, because the bar grows downwards while the values grow
  // upwards. The page is the visible 110 out of 120.
  EXPECT_EQ(info.position, 0);
  EXPECT_EQ(info.page, std::uint32_t(110.0 / 120.0 * 65535));
  // Line up would pass the top: nothing; line down goes one step, to the
  // bottom of the scroll range, and no further.
  scale.Scroll(plt::kScrollLineUp, 0);
  EXPECT_FALSE(scale.AreTicksDirty());
  EXPECT_DOUBLE_EQ(scale.GetViewMin(), 0);
  // The first pass moves the view down by 10; the other two would go below -10 and must leave it
  // there.
  for (int i = 0; i < 3; ++i) {
    scale.Scroll(plt::kScrollLineDown, 0);
    ASSERT_TRUE(scale.BuildTicks());
    EXPECT_DOUBLE_EQ(scale.GetViewMin(), -10);
    EXPECT_DOUBLE_EQ(scale.GetMin(), -10);
  }
  scale.GetScrollInfo(info);
  EXPECT_EQ(info.position, std::int32_t((110.0 - scale.GetMax()) / 120.0 * 65535));
}

TEST_F(PltScale, FixedElevationLimitsGiveEndExactTicksAndTheirOwnView) {
  const DataSeries_t series = Metres(*m_metric, {100, 300});
  plt::VerticalProfileScale_t scale({}, &series);
  scale.Resize({100, LengthFor(6)});
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_GT(scale.GetMax(), 300);  // headroom
  scale.SetFixedLimits(90, 310);
  // Reset makes the view take up the new limits, and only then can BuildTicks place ticks on them.
  // Neither 90 nor 310 is rounded to a multiple of the step, and no headroom is added.
  scale.Reset();
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_DOUBLE_EQ(scale.GetMin(), 90);
  EXPECT_DOUBLE_EQ(scale.GetMax(), 310);
  EXPECT_DOUBLE_EQ(scale.GetDataMin(), 90);
  EXPECT_DOUBLE_EQ(scale.GetTick(scale.GetTickCount() - 1).value, 310);
}

// The dialog's stand-in: answers with the limits it was given.
class LimitsAnswer_t : public plt::ScaleLimitsEditorIntf_t {
 public:
  // Keeps the incoming limits in seen before overwriting them, so a test can check what the scale
  // offered. When ok is false, limits stays untouched and false is returned, as for a cancelled
  // dialog.
  bool EditLimits(const mat::UnitConverterIntf_t* converter, plt::ConverterType_t type, plt::ScaleLimits_t& limits) override {
    ++calls;
    seenConverter = converter;
    seenType = type;
    seen = limits;
    if (!ok) return false;
    limits = answer;
    return true;
  }
  int calls = 0;
  bool ok = true;
  plt::ScaleLimits_t answer;
  plt::ScaleLimits_t seen;
  const mat::UnitConverterIntf_t* seenConverter = nullptr;
  plt::ConverterType_t seenType = plt::kNoConverterType;
};

TEST_F(PltScale, ARightClickOnTheElevationScaleEditsItsLimits) {
  const DataSeries_t series = Metres(*m_metric, {100, 300});
  plt::VerticalProfileScale_t scale({}, &series);
  const gdi::Rect_t area(0, 10, 40, 200);
  // The scale is given a pointer to the area and tests clicks against it. The area spans x 0 to
  // 40, so the click at x 50 misses and the editor is not called.
  scale.SetArea(&area);
  LimitsAnswer_t editor;
  scale.SetLimitsEditor(&editor);
  scale.EditLimitsAt(50, 50);  // beside the scale
  EXPECT_EQ(editor.calls, 0);

  // The order is autoscale, minimum, maximum.
  editor.answer = {false, 50, 400};
  scale.EditLimitsAt(20, 50);
  ASSERT_EQ(editor.calls, 1);
  // With no fixed limits yet, the editor is offered autoscale together with the range of the data.
  EXPECT_TRUE(editor.seen.autoscale);
  EXPECT_DOUBLE_EQ(editor.seen.minimum, 100);
  EXPECT_DOUBLE_EQ(editor.seen.maximum, 300);
  EXPECT_EQ(editor.seenConverter, m_metric.get());
  EXPECT_EQ(editor.seenType, plt::kSmallUnit);
  EXPECT_TRUE(scale.HasFixedLimits());
  EXPECT_TRUE(scale.AreTicksDirty());
  // No Reset is needed here, unlike after SetFixedLimits: EditLimitsAt has already moved the view
  // to the accepted limits.
  ASSERT_TRUE(scale.BuildTicks());
  EXPECT_DOUBLE_EQ(scale.GetMin(), 50);
  EXPECT_DOUBLE_EQ(scale.GetMax(), 400);

  // Cancel changes nothing; autoscale clears the limits.
  editor.ok = false;
  scale.EditLimitsAt(20, 50);
  // The editor now starts from the limits accepted before, 50 and 400, and no longer from the
  // data.
  EXPECT_FALSE(editor.seen.autoscale);
  EXPECT_DOUBLE_EQ(editor.seen.minimum, 50);
  EXPECT_TRUE(scale.HasFixedLimits());
  editor.ok = true;
  // Autoscale outweighs the numbers beside it: 1 and 2 are dropped and the fixed minimum ends up
  // unset.
  editor.answer = {true, 1, 2};
  scale.EditLimitsAt(20, 50);
  EXPECT_FALSE(scale.HasFixedLimits());
  EXPECT_FALSE(scale.GetFixedMin().IsSet());
}

TEST(PltFontSize, LabelSizesFollowTheSmallerSideOfTheGraph) {
  // Only the smaller side matters: 800 x 250 gets 9 points for its height of 250. From there every
  // further 100 pixels in these cases add half a point, up to 10.5 at 550.
  const struct {
    float w, h, points;
  } cases[] = {{199, 800, 8.5f}, {800, 250, 9}, {350, 900, 9.5f}, {450, 450, 10}, {550, 999, 10.5f}, {600, 600, 11}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(plt::FontSizeForWindow(c.w, c.h), c.points) << c.w << "x" << c.h;
}

}  // namespace
