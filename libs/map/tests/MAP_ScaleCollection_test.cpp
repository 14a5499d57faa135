#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_Scale.h"
#include "map/geometry/MAP_ScaleCollection.h"
#include "map/tests/MAP_ScaleTestSupport.h"
#include "mat/MAT_Units.h"

namespace {

const gdi::Rect_t kCollectionScreen(0, 0, 800, 600);

class ScaleCollection : public ::testing::Test {
 protected:
  // The steps a scale can take come from the table of the current distance units, a setting of the
  // whole process, so it is fixed before any scale is made.
  void SetUp() override { mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance); }

  // Turnable scales with a screen, at level 10.
  std::unique_ptr<map::Scale_t> NewScale() {
    // Level 10 leaves room in both directions, so a single zoom in or out has an effect.
    auto scale = std::make_unique<map::Scale_t>(map::Scale_t::kTurnable, 10);
    scale->SetScreenRect(kCollectionScreen);
    return scale;
  }
};

TEST_F(ScaleCollection, WithoutScalesGettersAreNeutralAndChangesFail) {
  map::ScaleCollection_t collection;
  maptest::ScaleRecorder_t recorder;
  collection.AddListener(&recorder);
  EXPECT_EQ(collection.GetZoomLevel(), 0u);
  EXPECT_FALSE(collection.CanZoomIn());
  EXPECT_FALSE(collection.CanZoomOut());
  EXPECT_EQ(collection.GetScale(), 0.0);
  EXPECT_EQ(collection.GetRotation(), 0.0);
  EXPECT_EQ(collection.GetReferenceLatitude(), 0.0);
  EXPECT_EQ(collection.GetCenter(), geo::Position_t(0, 0));
  EXPECT_TRUE(collection.GetVisibleBox().IsEmpty());
  const auto region = collection.GetVisibleRegion();
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->IsEmpty());
  // Two calls give two region objects, so a caller that changes its region does not change
  // another's.
  EXPECT_NE(region.Get(), collection.GetVisibleRegion().Get());
  EXPECT_FALSE(collection.IsVisible(geo::Position_t(0, 0)));
  const geo::Box_t box(10, 0, 10, 0);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"SetView", [&] { collection.SetView({1.0, geo::Position_t(), 0.0}); }},
      {"ZoomIn", [&] { collection.ZoomIn(); }},
      {"ZoomInAt", [&] { collection.ZoomInAt(geo::Position_t()); }},
      {"ZoomOut", [&] { collection.ZoomOut(); }},
      {"ZoomOutAt", [&] { collection.ZoomOutAt(geo::Position_t()); }},
      {"ZoomToBox", [&] { collection.ZoomToBox(box); }},
      {"ZoomToMapBox", [&] { collection.ZoomToMapBox(map::GenericMapBox_t(box)); }},
      {"SetZoomLevel", [&] { collection.SetZoomLevel(0); }},
      {"ZoomInFully", [&] { collection.ZoomInFully(); }},
      {"ZoomOutFully", [&] { collection.ZoomOutFully(); }},
      {"SetRotation", [&] { collection.SetRotation(10.0); }},
      {"SetCenter", [&] { collection.SetCenter(geo::Position_t()); }},
      {"SetScale", [&] { collection.SetScale(5.0); }},
  };
  // With no scale to act on, a change is refused instead of being dropped silently.
  for (const auto& [what, change] : changes) EXPECT_THROW(change(), glo::Assert_t) << what;
  // These three are the exceptions: without scales they neither throw nor notify.
  collection.SetReferenceLatitude(40.0);
  collection.BeginUpdate();
  collection.EndUpdate();
  EXPECT_EQ(recorder.calls, "");
  EXPECT_THROW(collection.AddListener(nullptr), glo::Assert_t);
}

TEST_F(ScaleCollection, ANewScaleTakesTheMastersView) {
  map::ScaleCollection_t collection;
  auto master = NewScale();
  master->SetRotation(25.0);
  master->SetCenter(geo::Position_t(5000000, -7000000));
  master->SetReferenceLatitude(48.0);
  collection.AddScale(master.get());
  // The first scale keeps its own view.
  EXPECT_EQ(collection.GetMaster(), master.get());
  EXPECT_EQ(master->GetZoomLevel(), 10u);
  EXPECT_EQ(collection.GetRotation(), 25.0);
  auto second = NewScale();
  maptest::ScaleRecorder_t recorder;
  // Attached only after NewScale has set the screen, so the recorder hears nothing but what
  // joining the collection causes.
  second->AddListener(&recorder);
  collection.AddScale(second.get());
  EXPECT_EQ(second->GetScale(), master->GetScale());
  EXPECT_EQ(second->GetCenter(), master->GetCenter());
  EXPECT_EQ(second->GetRotation(), 25.0);
  EXPECT_NEAR(second->GetReferenceLatitude(), 48.0, 1e-12);
  // The new scale's listeners hear of it once.
  EXPECT_EQ(recorder.calls, "scale;");
  second->RemoveListener(&recorder);
  // The scales were declared after the collection and are destroyed before it; taking them out
  // keeps it from holding pointers to scales that are gone. The master goes last, so nobody is
  // promoted on the way.
  collection.RemoveScale(second.get());
  collection.RemoveScale(master.get());
  EXPECT_EQ(collection.GetMaster(), nullptr);
}

TEST_F(ScaleCollection, OperationsReachEveryScaleAndTellListenersOnce) {
  map::ScaleCollection_t collection;
  std::vector<std::unique_ptr<map::Scale_t>> scales;
  for (int i = 0; i < 3; ++i) {
    scales.push_back(NewScale());
    collection.AddScale(scales.back().get());
  }
  maptest::ScaleRecorder_t recorder;
  collection.AddListener(&recorder);
  // Each entry starts from the view the one before it left: level 10 goes to 11, back to 10, to
  // 20, to the finest and to the coarsest. Reordering them can leave an entry with nothing to
  // change, and the loop expects a notification from each.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"ZoomIn", [&] { collection.ZoomIn(); }},
      {"ZoomOut", [&] { collection.ZoomOut(); }},
      {"SetZoomLevel", [&] { collection.SetZoomLevel(20); }},
      {"ZoomInFully", [&] { collection.ZoomInFully(); }},
      {"ZoomOutFully", [&] { collection.ZoomOutFully(); }},
      {"SetScale", [&] { collection.SetScale(1000.0); }},
      {"SetCenter", [&] { collection.SetCenter(geo::Position_t(100000, 200000)); }},
      {"SetRotation", [&] { collection.SetRotation(60.0); }},
      {"SetView", [&] { collection.SetView({2000.0, geo::Position_t(300000, 100000), 15.0}); }},
      {"ZoomInAt", [&] { collection.ZoomInAt(collection.GetMaster()->GetCenter()); }},
      {"ZoomOutAt", [&] { collection.ZoomOutAt(collection.GetCenter()); }},
      {"ZoomToBox", [&] { collection.ZoomToBox(geo::Box_t(50000000, 40000000, 30000000, 20000000)); }},
  };
  for (const auto& [what, operation] : operations) {
    recorder.Clear();
    operation();
    // Has to be an ASSERT: without a notification, views[0] below would read past the end of an
    // empty vector.
    ASSERT_EQ(recorder.calls, "scale;") << what;
    EXPECT_EQ(recorder.views[0].scale, collection.GetScale()) << what;
    EXPECT_EQ(recorder.views[0].centre, collection.GetCenter()) << what;
    EXPECT_EQ(recorder.views[0].rotation, collection.GetRotation()) << what;
    for (const auto& s : scales) {
      // Compared exactly, since the members must share one step and one centre, not merely be
      // close.
      EXPECT_EQ(s->GetScale(), collection.GetScale()) << what;
      EXPECT_EQ(s->GetCenter(), collection.GetCenter()) << what;
      EXPECT_EQ(s->GetRotation(), collection.GetRotation()) << what;
    }
  }
  // The reference latitude reaches every scale and nobody hears of it.
  recorder.Clear();
  collection.SetReferenceLatitude(12.0);
  for (const auto& s : scales) EXPECT_NEAR(s->GetReferenceLatitude(), 12.0, 1e-12);
  EXPECT_EQ(recorder.calls, "");
  // A failure passes through and nobody hears of it.
  EXPECT_THROW(collection.SetZoomLevel(99), glo::OutOfRange_t);
  // Level 99 lies beyond the last level, 31, of the metric table.
  EXPECT_EQ(recorder.calls, "");
  for (const auto& s : scales) collection.RemoveScale(s.get());
}

TEST_F(ScaleCollection, ABatchSendsOneScreenThenOneViewNotification) {
  map::ScaleCollection_t collection;
  auto first = NewScale();
  auto second = NewScale();
  collection.AddScale(first.get());
  collection.AddScale(second.get());
  maptest::ScaleRecorder_t recorder;
  collection.AddListener(&recorder);
  collection.BeginUpdate();
  collection.ZoomIn();
  collection.SetCenter(geo::Position_t(1000, 1000));
  first->SetScreenRect(gdi::Rect_t(0, 0, 640, 480));
  second->SetScreenRect(gdi::Rect_t(0, 0, 320, 240));
  // A scale added during the batch stays in it.
  auto third = NewScale();
  maptest::ScaleRecorder_t thirdRecorder;
  third->AddListener(&thirdRecorder);
  collection.AddScale(third.get());
  // Undoes the ZoomIn above, so the level is back where the batch began; the moved centre is still
  // a change to report.
  collection.ZoomOut();
  EXPECT_EQ(recorder.calls, "");
  EXPECT_EQ(thirdRecorder.calls, "");
  collection.EndUpdate();
  // Two members changed their screens and several view changes were made, yet one notification of
  // each kind comes out, the screen first.
  EXPECT_EQ(recorder.calls, "screen;scale;");
  // No "screen;" here: the third scale got its rectangle before this recorder was attached.
  EXPECT_EQ(thirdRecorder.calls, "scale;");
  EXPECT_EQ(third->GetCenter(), geo::Position_t(1000, 1000));
  // A scale's own change of screen outside a batch is passed on at once; its
  // scale changes are not.
  recorder.Clear();
  third->SetScreenRect(gdi::Rect_t(0, 0, 100, 100));
  third->ZoomIn();
  EXPECT_EQ(recorder.calls, "screen;");
  third->RemoveListener(&thirdRecorder);
  for (map::Scale_t* s : {first.get(), second.get(), third.get()}) collection.RemoveScale(s);
}

TEST_F(ScaleCollection, RemovingTheMasterPromotesTheFirstScaleAsItIs) {
  map::ScaleCollection_t collection;
  std::vector<std::unique_ptr<map::Scale_t>> scales;
  for (int i = 0; i < 3; ++i) {
    scales.push_back(NewScale());
    collection.AddScale(scales.back().get());
  }
  map::Scale_t* master = scales[0].get();
  // Changed directly, not through the collection: it keeps this view.
  map::Scale_t* first = scales[1].get() < scales[2].get() ? scales[1].get() : scales[2].get();
  first->SetCenter(geo::Position_t(777, 888));
  // The successor is the remaining scale with the lower address, not the one added earlier, which
  // is why `first` was picked by comparing pointers. The collection then shows that scale's own
  // centre and does not push the old master's view onto it.
  collection.RemoveScale(master);
  EXPECT_EQ(collection.GetMaster(), first);
  EXPECT_EQ(collection.GetCenter(), geo::Position_t(777, 888));
  // The collection no longer listens to the removed scale.
  maptest::ScaleRecorder_t recorder;
  collection.AddListener(&recorder);
  master->SetScreenRect(gdi::Rect_t(1, 2, 3, 4));
  EXPECT_EQ(recorder.calls, "");
  // Already removed: taking it out again, here and once more in the loop below, has to do nothing.
  collection.RemoveScale(master);
  for (const auto& s : scales) collection.RemoveScale(s.get());
}

// A scale that answers ZoomToBox with a centre of its own choosing and logs
// what is done to it.
class LoggingScale_t : public map::ScaleIntf_t {
 public:
  void AddListener(map::ScaleListener_t*) override { log += "add;"; }
  void RemoveListener(map::ScaleListener_t*) override { log += "remove;"; }
  // Leaves no entry in the log, so a view handed over whole can be told from separate centre and
  // scale calls.
  void SetView(const map::ProjectorView_t& view) override { scale = view.scale, centre = view.centre; }
  void ZoomIn() override {}
  void ZoomInAt(const geo::Position_t&) override {}
  void ZoomOut() override {}
  void ZoomOutAt(const geo::Position_t&) override {}
  // Ignores the box. Neither 42 nor (-5, -5) follows from it, so a test can tell a value copied
  // from this scale from one worked out from the box.
  void ZoomToBox(const geo::Box_t&) override {
    scale = 42.0;
    centre = geo::Position_t(-5, -5);
  }
  void ZoomToMapBox(const map::GenericMapBox_t&) override { ZoomToBox(geo::Box_t()); }
  void SetZoomLevel(unsigned) override {}
  unsigned GetZoomLevel() const override { return 0; }
  void ZoomInFully() override {}
  void ZoomOutFully() override {}
  bool CanZoomIn() const override { return false; }
  bool CanZoomOut() const override { return false; }
  void SetRotation(const double& degrees) override { rotation = degrees; }
  double GetRotation() const override { return rotation; }
  void SetCenter(const geo::Position_t& c) override {
    log += "centre;";
    centre = c;
  }
  geo::Position_t GetCenter() const override { return centre; }
  geo::Box_t GetVisibleBox() const override { return {}; }
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const override { return nullptr; }
  double GetScale() const override { return scale; }
  void SetScale(const double& s) override {
    log += "scale;";
    scale = s;
  }
  void SetReferenceLatitude(const double&) override {}
  double GetReferenceLatitude() const override { return 0; }
  bool IsVisible(const geo::Position_t&) const override { return false; }
  void BeginUpdate() override {}
  // Logged although BeginUpdate is not, so the log shows when a batch is closed on this scale.
  void EndUpdate() override { log += "end;"; }

  std::string log;
  double scale = 1.0;
  geo::Position_t centre;
  double rotation = 0.0;
};

// The master chooses the scale for the box; the others take that scale but centre on the box
// itself, not on wherever the master ended up.
TEST_F(ScaleCollection, ZoomToBoxCentresTheOthersOnTheBox) {
  map::ScaleCollection_t collection;
  LoggingScale_t master, other;
  collection.AddScale(&master);
  collection.AddScale(&other);
  // Drops what joining the collection logged, so that only the zoom is compared.
  other.log.clear();
  const geo::Box_t box(1000, 0, 3000, 1000);
  collection.ZoomToBox(box);
  EXPECT_EQ(master.centre, geo::Position_t(-5, -5));
  // The middle of the box: (1000 + 0) / 2 = 500 and (3000 + 1000) / 2 = 2000.
  EXPECT_EQ(other.centre, geo::Position_t(500, 2000));
  EXPECT_EQ(other.scale, 42.0);
  // The centre first, then the scale.
  EXPECT_EQ(other.log, "centre;scale;");
  other.log.clear();
  collection.ZoomToMapBox(map::GenericMapBox_t(box));
  EXPECT_EQ(other.centre, geo::Position_t(500, 2000));
  collection.RemoveScale(&other);
  // The log was last cleared before ZoomToMapBox, so its centre and scale calls come first. On
  // removal the collection stops listening before it ends the update, so nothing that EndUpdate
  // sends can reach it any more.
  EXPECT_EQ(other.log, "centre;scale;remove;end;");
  collection.RemoveScale(&master);
}

}  // namespace
