/*
 * Checks a single scale: how levels, steps and scale values map onto each other, how zooming moves
 * the centre, and when listeners are told. The available steps come from the table of the current
 * distance units, so the fixture sets metric units for each test and puts the earlier setting
 * back. Many checks run for both kinds of scale, plain and turnable. Screen results are read back
 * through the scale's own projector, and a recorder keeps the notifications in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_AngledProjector.h"
#include "map/geometry/MAP_Scale.h"
#include "map/tests/MAP_ScaleTestSupport.h"
#include "mat/MAT_Units.h"

namespace {

const gdi::Rect_t kScaleScreen(0, 0, 800, 600);

class Scale : public ::testing::Test {
 protected:
  // The units are the process's: the tests after these find them as they were.
  void SetUp() override {
    m_units = mat::GetUnitSettings().GetDistanceUnitsType();
    mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
  }
  // Runs after the test body has destroyed its scales, so switching the units back reaches none of
  // them.
  void TearDown() override { mat::GetUnitSettings().SetDistanceUnitsType(m_units); }

  // Expected values are read from this table, so the tests pin down which step is chosen and not
  // the figures in the table.
  const map::DistanceZoomScaleTable_t& Metric() const {
    return map::DistanceZoomScaleTable_t::Get(mat::kMetricDistance);
  }

 private:
  mat::DistUnitsTypes_t m_units = mat::kMetricDistance;
};

TEST_F(Scale, StartsAtTheGivenLevelAroundTheOrigin) {
  // 0 and 1 are the kinds the constructor accepts; the checks after the loop show 2 and -1
  // refused.
  for (int kind : {0, 1}) {
    map::Scale_t scale(kind, 0);
    EXPECT_EQ(scale.GetStepCount(), 32u);
    EXPECT_EQ(scale.GetZoomLevel(), 0u);
    // Levels and steps count in opposite directions: step = 31 - level in a table of 32, so level
    // 0 is the coarsest step and level 31 is step 0.
    EXPECT_EQ(scale.GetStep(), 31u);
    EXPECT_EQ(scale.GetScale(), Metric().GetScaleValue(31));
    EXPECT_EQ(scale.GetCenter(), geo::Position_t(0, 0));
    EXPECT_NEAR(scale.GetReferenceLatitude(), 35.0, 1e-12);
    EXPECT_EQ(scale.GetRotation(), 0.0);
    EXPECT_TRUE(scale.CanZoomIn());
    EXPECT_FALSE(scale.CanZoomOut());
    EXPECT_EQ(scale.GetScaleLabel(), L"3000 km");
    EXPECT_EQ(scale.GetScaleLabel(10), L"300 km");
    EXPECT_EQ(map::Scale_t(kind, 31).GetStep(), 0u);
  }
  EXPECT_THROW(map::Scale_t(2, 0), glo::Assert_t);
  EXPECT_THROW(map::Scale_t(-1, 0), glo::Assert_t);
  EXPECT_THROW(map::Scale_t(0, 32), glo::OutOfRange_t);
  // The temporary lives until the end of the full expression, so its projector can still be
  // examined here.
  EXPECT_NE(dynamic_cast<map::AngledProjector_t*>(&map::Scale_t(1, 0).Projector()), nullptr);
}

TEST_F(Scale, StepsAtTheEndsChangeNothing) {
  map::Scale_t scale(0, 0);
  maptest::ScaleRecorder_t recorder;
  scale.AddListener(&recorder);
  scale.ZoomOut();
  scale.ZoomOutFully();
  EXPECT_EQ(scale.GetStep(), 31u);
  scale.ZoomInFully();
  EXPECT_EQ(scale.GetStep(), 0u);
  // ZoomInFully did change the step and was reported; from here on the scale is at its finest and
  // must stay silent.
  recorder.Clear();
  scale.ZoomIn();
  scale.ZoomInFully();
  EXPECT_EQ(scale.GetStep(), 0u);
  EXPECT_EQ(recorder.calls, "");
  scale.ZoomOut();
  EXPECT_EQ(scale.GetStep(), 1u);
  EXPECT_EQ(recorder.calls, "scale;");
  EXPECT_EQ(recorder.views.back().scale, Metric().GetScaleValue(1));
  scale.RemoveListener(&recorder);
  // A second removal of the same listener has to be harmless.
  scale.RemoveListener(&recorder);
}

TEST_F(Scale, LevelsAndScaleValues) {
  map::Scale_t scale(0, 0);
  scale.SetZoomLevel(31);
  EXPECT_EQ(scale.GetStep(), 0u);
  scale.SetZoomLevel(0);
  EXPECT_EQ(scale.GetStep(), 31u);
  EXPECT_THROW(scale.SetZoomLevel(32), glo::OutOfRange_t);
  // The refused level must leave the earlier step in place.
  EXPECT_EQ(scale.GetStep(), 31u);
  // Exactly between two steps: the finer one.
  const double low = Metric().GetScaleValue(10);
  const double high = Metric().GetScaleValue(11);
  const double middle = (low + high) / 2;
  // Makes sure the midpoint is exact in floating point; were it rounded to one side, the checks
  // below would no longer test a tie.
  ASSERT_EQ(middle - low, high - middle);
  scale.SetScale(middle);
  EXPECT_EQ(scale.GetStep(), 10u);
  EXPECT_EQ(scale.GetScale(), low);
  scale.SetScale(middle * 1.001);
  EXPECT_EQ(scale.GetStep(), 11u);
  // NaN is nearer to no step than to any other, so it is refused and step 11 stays.
  EXPECT_THROW(scale.SetScale(std::numeric_limits<double>::quiet_NaN()), glo::OutOfRange_t);
  EXPECT_EQ(scale.GetStep(), 11u);
  // A view is snapped too.
  scale.SetView({high * 1.1, geo::Position_t(1000, 2000), 0.0});
  EXPECT_EQ(scale.GetStep(), 11u);
  EXPECT_EQ(scale.GetScale(), high);
  EXPECT_EQ(scale.GetCenter(), geo::Position_t(1000, 2000));
}

TEST_F(Scale, ZoomAtAPositionKeepsItsScreenPoint) {
  for (int kind : {0, 1}) {
    for (bool in : {true, false}) {
      map::Scale_t scale(kind, 0);
      scale.SetScreenRect(kScaleScreen);
      scale.SetRotation(30);
      scale.SetZoomLevel(20);
      scale.SetCenter(geo::Position_t(400000000, -100000000));
      // A point well away from the middle of the screen at (400, 300); only then does holding it
      // still force the centre to move, as checked below.
      const geo::Position_t spot = scale.Projector().ScreenToMap({650, 120});
      // Projected back from the position instead of taking (650, 120), so that rounding in
      // ScreenToMap is not charged to the zoom.
      const gdi::Point_t before = scale.Projector().MapToScreen(spot);
      in ? scale.ZoomInAt(spot) : scale.ZoomOutAt(spot);
      EXPECT_EQ(scale.GetZoomLevel(), in ? 21u : 19u) << kind << in;
      const gdi::Point_t after = scale.Projector().MapToScreen(spot);
      // The point may drift by at most half a pixel in each direction.
      EXPECT_NEAR(after.x, before.x, 0.5) << kind << in;
      EXPECT_NEAR(after.y, before.y, 0.5) << kind << in;
      EXPECT_NE(scale.GetCenter(), geo::Position_t(400000000, -100000000)) << kind << in;
    }
  }
  // A position out of view: a plain zoom about the centre.
  map::Scale_t scale(0, 0);
  scale.SetScreenRect(kScaleScreen);
  scale.SetZoomLevel(20);
  scale.SetCenter(geo::Position_t(400000000, -100000000));
  scale.ZoomInAt(geo::Position_t(0, 0));
  EXPECT_EQ(scale.GetZoomLevel(), 21u);
  EXPECT_EQ(scale.GetCenter(), geo::Position_t(400000000, -100000000));
  scale.ZoomOutAt(geo::Position_t(0, 0));
  EXPECT_EQ(scale.GetZoomLevel(), 20u);
  EXPECT_EQ(scale.GetCenter(), geo::Position_t(400000000, -100000000));
}

TEST_F(Scale, ZoomToBoxTakesTheFinestStepThatFits) {
  for (int kind : {0, 1}) {
    map::Scale_t scale(kind, 0);
    scale.SetScreenRect(kScaleScreen);
    scale.ZoomToBox(geo::Box_t::AllLongitudes(1 << 30, -(1 << 30)));
    EXPECT_EQ(scale.GetZoomLevel(), 0u) << kind;
    // A box 10 units on a side fits even at the finest step; its centre is (100 + 90) / 2 = 95
    // both ways.
    scale.ZoomToBox(geo::Box_t(100, 90, 100, 90));
    EXPECT_EQ(scale.GetStep(), 0u) << kind;
    EXPECT_EQ(scale.GetCenter(), geo::Position_t(95, 95)) << kind;
    // A box of some kilometres: it fits at the step found and not at the
    // next finer one.
    const geo::Box_t box(300000000, 299000000, -200000000, -202000000);
    scale.ZoomToBox(box);
    EXPECT_EQ(scale.GetCenter(), box.GetCenter()) << kind;
    // 1000000 units high and 2000000 wide.
    const map::Extent_t extent{static_cast<std::uint32_t>(box.Height()), box.Width()};
    const gdi::Size_t fits = scale.Projector().ExtentToPixelSize(extent);
    // Strictly smaller: a box that exactly fills the screen counts as not fitting, which is why
    // the check after ZoomIn uses >=.
    EXPECT_LT(fits.width, 800) << kind;
    EXPECT_LT(fits.height, 600) << kind;
    ASSERT_TRUE(scale.CanZoomIn());
    scale.ZoomIn();
    const gdi::Size_t tooBig = scale.Projector().ExtentToPixelSize(extent);
    EXPECT_TRUE(tooBig.width >= 800 || tooBig.height >= 600) << kind;
    // An empty box has no extent to fit and is refused.
    EXPECT_THROW(scale.ZoomToBox(geo::Box_t()), glo::OutOfRange_t);
  }
}

TEST_F(Scale, ZoomToMapBoxMeasuresTheTurnedBoxOnTheScreen) {
  map::Scale_t scale(1, 0);
  scale.SetScreenRect(kScaleScreen);
  const geo::Box_t box(300000000, 299000000, -200000000, -202000000);
  scale.ZoomToBox(box);
  // The reference for the rest of the test: without rotation, both ways of zooming to the box must
  // settle on this step.
  const std::size_t northUp = scale.GetStep();
  scale.ZoomToMapBox(map::GenericMapBox_t(box));
  EXPECT_EQ(scale.GetStep(), northUp);
  EXPECT_EQ(scale.GetCenter(), map::GenericMapBox_t(box).GetCenter().ToPosition());
  // Turned by 90 degrees the box's long side runs down the screen's short
  // side, which needs a coarser step.
  scale.SetRotation(90);
  scale.ZoomToMapBox(map::GenericMapBox_t(box));
  // A greater step number is a coarser scale.
  EXPECT_GT(scale.GetStep(), northUp);
}

TEST_F(Scale, NotificationsAreHeldBackInABatch) {
  map::Scale_t scale(0, 0);
  maptest::ScaleRecorder_t recorder;
  scale.AddListener(&recorder);
  scale.BeginUpdate();
  scale.SetCenter(geo::Position_t(10, 10));
  scale.ZoomIn();
  scale.SetCenter(geo::Position_t(20, 20));
  scale.SetZoomLevel(5);
  scale.SetScreenRect(kScaleScreen);
  scale.SetScreenRect(gdi::Rect_t(0, 0, 640, 480));
  EXPECT_EQ(recorder.calls, "");
  scale.EndUpdate();
  EXPECT_EQ(recorder.calls, "screen;scale;");
  EXPECT_EQ(recorder.views[0].centre, geo::Position_t(20, 20));
  // Level 5 is step 31 - 5 = 26; the ZoomIn before it was overtaken within the batch and leaves no
  // trace.
  EXPECT_EQ(recorder.views[0].scale, Metric().GetScaleValue(26));
  // An EndUpdate with no batch open must not repeat what was already sent.
  scale.EndUpdate();
  EXPECT_EQ(recorder.calls, "screen;scale;");
  // A rectangle within half a millionth changes nothing.
  recorder.Clear();
  scale.SetScreenRect(gdi::Rect_t(0.0000005f, 0.0000005f, 640.0000005f, 480.0000005f));
  EXPECT_EQ(recorder.calls, "");
  scale.SetScreenRect(gdi::Rect_t(0, 0, 641, 480));
  EXPECT_EQ(recorder.calls, "screen;");
  // A zoom to a box is one batch of its own, and leaves a caller's batch to
  // the caller.
  recorder.Clear();
  scale.ZoomToBox(geo::Box_t(100000, 0, 100000, 0));
  EXPECT_EQ(recorder.calls, "scale;");
  scale.BeginUpdate();
  scale.ZoomToBox(geo::Box_t(900000, 0, 900000, 0));
  EXPECT_EQ(recorder.calls, "scale;");
  scale.EndUpdate();
  EXPECT_EQ(recorder.calls, "scale;scale;");
  EXPECT_THROW(scale.AddListener(nullptr), glo::Assert_t);
}

// Removes another listener when it is told.
class Remover_t : public maptest::ScaleRecorder_t {
 public:
  explicit Remover_t(map::Scale_t& scale) : m_scale(scale) {}
  // Records first and removes afterwards, so its own call is logged. The removal happens while the
  // scale is going through its listeners, so that walk has to withstand a listener disappearing
  // midway.
  void OnScaleChanged(const map::ProjectorView_t& view) override {
    ScaleRecorder_t::OnScaleChanged(view);
    m_scale.RemoveListener(other);
  }
  map::ScaleListener_t* other = nullptr;

 private:
  map::Scale_t& m_scale;
};

TEST_F(Scale, AListenerRemovedDuringANotificationIsNotCalled) {
  map::Scale_t scale(0, 0);
  // Whichever is told first removes the other, which is then not told.
  Remover_t a(scale), b(scale);
  // Linked only once both exist, and before either is attached.
  a.other = &b;
  b.other = &a;
  scale.AddListener(&a);
  scale.AddListener(&b);
  scale.ZoomIn();
  // Adding the two logs together keeps the check independent of which listener is told first.
  EXPECT_EQ(a.calls + b.calls, "scale;");
  scale.ZoomIn();
  EXPECT_EQ(a.calls + b.calls, "scale;scale;");
  // The survivor of the first round also took the second; the removed one heard nothing in either.
  EXPECT_TRUE(a.calls.empty() || b.calls.empty());
}

TEST_F(Scale, FollowsAChangeOfUnits) {
  map::Scale_t scale(0, 0);
  map::Scale_t tileJob(0, 0, false);
  scale.SetZoomLevel(20);
  tileJob.SetZoomLevel(20);
  const double before = scale.GetScale();
  maptest::ScaleRecorder_t recorder;
  scale.AddListener(&recorder);
  // Nothing is called on the scale itself: it learns of the new units on its own, changes its
  // table and tells its listener.
  mat::GetUnitSettings().SetDistanceUnitsType(mat::kStatuteDistance);
  const map::DistanceZoomScaleTable_t& statute = map::DistanceZoomScaleTable_t::Get(mat::kStatuteDistance);
  EXPECT_EQ(scale.GetStepCount(), 30u);
  // What is kept is the scale value as nearly as the new table allows, not the step number; the
  // two tables differ in length, 32 steps against 30.
  EXPECT_EQ(scale.GetStep(), statute.GetNearestStep(before));
  EXPECT_EQ(scale.GetScale(), statute.GetScaleValue(scale.GetStep()));
  EXPECT_EQ(recorder.calls, "scale;");
  EXPECT_EQ(scale.GetScaleLabel().substr(scale.GetScaleLabel().size() - 2), L"mi");
  // The tile job's scale keeps its table and step.
  EXPECT_EQ(tileJob.GetStepCount(), 32u);
  EXPECT_EQ(tileJob.GetScale(), before);
  scale.RemoveListener(&recorder);
}

}  // namespace
