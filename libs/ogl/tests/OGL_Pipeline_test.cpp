// The scene's jobs through the real tile queue and its worker threads,
// without a display: queued label and document jobs reach the label store
// and the display data; cancelled ones leave both as they were.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "map/render/MAP_FontCache.h"
#include "map/render/MAP_Label.h"
#include "map/tests/MAP_DrawingTestSupport.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileWorker.h"
#include "ogl/OGL_MapLabel.h"
#include "ogl/OGL_SceneJobs.h"
#include "ogl/OGL_VdbRenderInfo.h"
#include "ogl/impl/OGL_VdbDisplayData.h"
#include "thr/THR_Thread.h"
#include "win/WIN_TickTimer.h"
#include "OGL_DocumentTestSupport.h"
#include "OGL_SceneTestSupport.h"

namespace {

using ogltest::At;
using ogltest::Trk;

// A camera whose projector, once armed, holds the first worker that asks
// for its longitude scale until the test lets it go.
class HoldingProjector_t : public ogl::PerspectiveProjector_t {
 public:
  using ogl::PerspectiveProjector_t::PerspectiveProjector_t;
  // Const because the projector is only read while drawing, yet it must signal the test, hence the
  // mutable flag below. The wait ends after 1000 sleeps of 10 ms, about 10 s, so a test that stops
  // early cannot block a worker for good.
  double GetLongitudeScale() const override {
    if (armed.load() && !released.load()) {
      held = true;
      for (int i = 0; i < 1000 && !released.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ogl::PerspectiveProjector_t::GetLongitudeScale();
  }
  std::atomic<bool> armed{false};
  // Set on the worker's thread and polled on the test's, so all three flags are atomic.
  mutable std::atomic<bool> held{false};
  std::atomic<bool> released{false};
};

// Serves the queue's thread messages until the condition holds (10 s at most).
bool ServeUntil(const std::function<bool()>& done) {
  // The tick count is unsigned and may wrap before the deadline, so the loop tests the signed
  // difference instead of comparing the two. With the deadline at 5 and the count at 0xFFFFFFFB
  // the difference is still 10.
  const std::uint32_t deadline = win::GetTickCount() + 10000;
  while (!done()) {
    if (std::int32_t(deadline - win::GetTickCount()) <= 0) return false;
    // Waits in slices of 10 ms, so a condition that no message announces, such as a flag set by a
    // worker, is seen soon after it changes.
    thr::WaitUntil(win::GetTickCount() + 10);
  }
  return true;
}

// Members are built in the order they stand: the fonts need the products, and the display data
// needs the document, the camera and the terrain, so those come first.
struct Pipeline : ::testing::Test, maptest::MapFontStore_t {
  maptest::Products_t products;
  map::FontCache_t fonts{products.selection, *mapFont};
  ogltest::Document_t document;
  ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  ogl::MapMeshPtr_t terrain = ogltest::FlatTerrain(-200, -200, 200, 200);
  // Not an owner: the projector belongs to holdingCamera, and this pointer is there to reach its
  // flags.
  HoldingProjector_t* holding = nullptr;
  ogl::ScalePtr_t holdingCamera;
  ogl::LabelStore_t store;
  ogl::VdbDisplayData_t data{document, camera, terrain};
  ogl::SceneJobReceiver_t receiver;

  void SetUp() override {
    ogl::PerspectiveProjector_t::Setup_t setup;
    setup.latitudeScale = setup.longitudeScale = ogltest::kUnitsPerSemicircle;
    setup.camera = {0, 0, ogltest::kCameraHeight};
    setup.zoom = 65536.0;
    setup.width = setup.height = ogltest::kViewSize;
    auto projector = std::make_unique<HoldingProjector_t>(setup);
    // Taken before the move below, which leaves the unique pointer empty.
    holding = projector.get();
    holdingCamera = ogl::ScalePtr_t(new ogl::Scale_t(ogltest::kScaleBase, std::move(projector)));
    ogl::RegisterSceneJobRunner();
    // The maker and the worker count are set before the test first asks for the queue's instance,
    // so that its workers start with them.
    map::SetTileRenderServicesMaker([] { return std::make_unique<ogltest::NoTileServices_t>(); });
    map::TileQueueManager_t::SetWorkerCountForNewQueues(2);
    receiver.SetLabelStore(&store);
    receiver.SetDisplayData(&data);
  }
  // The order matters: a worker still held is let go first, or it would sit in its wait while the
  // queue shuts down. The receiver is detached next, since it, the store and the display data die
  // with the fixture.
  void TearDown() override {
    if (holding) holding->released = true;
    if (map::TileQueueManager_t::IsStarted()) {
      map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
      if (queue.GetImpl()) queue.GetImpl()->SetSceneReceiver(nullptr);
      queue.Shutdown();
    }
    // Both settings are global, so they are put back for the tests that follow.
    map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
    map::SetTileRenderServicesMaker({});
  }
  static map::LabelSpecs_t Labels(const std::vector<std::pair<double, double>>& at) {
    map::LabelSpecs_t labels;
    for (const auto& [x, y] : at) {
      map::Label_t label;
      label.kind = 1;
      label.labelClass = map::Label_t::kPointLabel;
      // The size before the push numbers the texts: P0, P1, P2.
      label.text = L"P" + std::to_wstring(labels.size());
      label.position = At(x, y);
      labels.push_back(label);
    }
    return labels;
  }
  static void AddSceneTrack(ogl::VdbRenderInfo_t& info, const std::wstring& name) {
    // 100 pixels long, enough for generation to add vertices between the two ends, which the test
    // uses as the sign that a worker generated the track.
    geo::Polyline_t line;
    line.Append(At(-50, 0));
    line.Append(At(50, 0));
    info.GetTracks().Insert(new ogl::Track_t(ogl::PolylineSource_t::ForTrack(Trk(name), false, 3, line), 65536.0));
  }
};

TEST_F(Pipeline, QueuedLabelAndDocumentJobsReachTheStoreAndTheDisplayDataAndCancelledOnesChangeNothing) {
  map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
  ASSERT_EQ(queue.GetWorkerCount(), 2u);
  map::TileQueueManagerImpl_t& impl = *queue.GetImpl();
  impl.SetSceneReceiver(&receiver);

  const map::LabelSpecs_t labels = Labels({{-60, -60}, {60, 60}, {0, 0}});
  ogl::VdbRenderInfo_t info;
  AddSceneTrack(info, L"A");
  impl.AddLabelsJob(ogl::MakeLabelsJob(*camera, terrain.Get(), fonts, labels));
  impl.AddVdbJob(ogl::MakeVdbJob(info, *camera, terrain.Get(), {}));
  ASSERT_TRUE(ServeUntil([&] { return store.GetLabels().Size() == 3 && data.GetTracks(false).Size() == 1; }));
  // With both jobs over, the running checks further down can only be about the cancelled jobs.
  ASSERT_TRUE(ServeUntil([&] { return !impl.IsLabelsJobRunning() && !impl.IsVdbJobRunning(); }));
  // The addresses are kept because a count alone would not show that an object had been replaced
  // by another.
  const ogl::MapLabel_t* firstLabel = *store.GetLabels().begin();
  const ogl::Track_t* track = *data.GetTracks(false).begin();
  EXPECT_GT(track->GetMainLine().GetLine().GetVertexCount(), 2u);  // generated on the worker
  // Making the job moved the sets out of the render info.
  EXPECT_FALSE(info.HasSets());

  // Held on the worker, cancelled by ClearJobs, then let go.
  holding->armed = true;
  // Two labels where the store has three, so a result that slipped through would also change the
  // count.
  impl.AddLabelsJob(ogl::MakeLabelsJob(*holdingCamera, terrain.Get(), fonts, Labels({{-60, 0}, {60, 0}})));
  // Waits until a worker is inside the job. Clearing earlier could just drop a job still in the
  // queue, and the cancelling of a running one would go untested.
  ASSERT_TRUE(ServeUntil([&] { return holding->held.load(); }));
  impl.ClearJobs();
  holding->released = true;
  ASSERT_TRUE(ServeUntil([&] { return !impl.IsLabelsJobRunning(); }));
  EXPECT_EQ(store.GetLabels().Size(), 3u);
  EXPECT_EQ(*store.GetLabels().begin(), firstLabel);

  // The held flag must be cleared, or the wait below would pass at once on the value left by the
  // labels job. The projector stays armed.
  holding->held = false;
  holding->released = false;
  ogl::VdbRenderInfo_t second;
  AddSceneTrack(second, L"B");
  impl.AddVdbJob(ogl::MakeVdbJob(second, *holdingCamera, terrain.Get(), {}));
  ASSERT_TRUE(ServeUntil([&] { return holding->held.load(); }));
  impl.ClearJobs();
  holding->released = true;
  ASSERT_TRUE(ServeUntil([&] { return !impl.IsVdbJobRunning(); }));
  ASSERT_EQ(data.GetTracks(false).Size(), 1u);
  EXPECT_EQ(*data.GetTracks(false).begin(), track);
  EXPECT_FALSE(second.HasSets());  // taken by the worker and destroyed with the job
}

}  // namespace
