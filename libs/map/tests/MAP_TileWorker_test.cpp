/*
 * Tests the tile worker in two ways. The first tests call a worker directly on the test's thread,
 * with a recorder as its queue and fake services behind a forwarding wrapper, and check what is
 * rendered, saved, answered and released. The thread tests start the process-wide queue with real
 * workers and check delivery, pricing, worker counts and shutdown. These share the queue instance,
 * the services maker, the worker count setting and the tile cache folder, so the maker and count
 * are set before a queue starts, and what a test changed is largely put back at its end.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "dio/pc/DIO_UiLoopThread.h"
#include "map/tests/MAP_DenseRenderSupport.h"
#include "map/tests/MAP_QueueLoopSupport.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileFiles.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileRenderServices.h"
#include "map/tiles/MAP_TileWorker.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "support/FirstProcessors.h"
#include "support/TestEnv.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_Thread.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_System.h"
#include "win/WIN_TickTimer.h"

namespace {

// The queue's side of a worker: counts every answer.
class AnswerRecorder : public map::TileQueueManagerImplIntf_t {
 public:
  void RegisterWorker(const map::TileWorkerPtr_t&) override {}
  void OnTileRendered(map::Tile_t* tile) override {
    ++answers;
    // The tile is kept in a smart pointer, so a test can still look at it after the worker's call
    // has returned.
    rendered.push_back(map::TilePtr_t(tile));
  }
  void OnTileFailed(const map::TileDescriptor_t& d) override {
    ++answers;
    failed.push_back(d);
  }
  void OnElevationDone(map::Tile_t* tile) override {
    ++answers;
    rendered.push_back(map::TilePtr_t(tile));
    // An elevation job carries a reference of its own, which the receiver gives back. The pointer
    // stored above holds another, so the tile outlives this call.
    tile->Release();
  }
  void OnLabelsDone(map::SceneObject_t*) override { ++answers; }
  void OnLabelsFailed() override { ++answers; }
  void OnVdbRenderInfoDone(map::SceneObject_t*, map::SceneObject_t*, map::SceneObject_t*,
                           map::SceneObject_t*) override {
    ++answers;
  }
  void OnSelectedVdbRenderInfoDone(map::SceneObject_t*, map::SceneObject_t*, map::SceneObject_t*,
                                   map::SceneObject_t*) override {
    ++answers;
  }
  void OnVdbRenderInfoFailed() override { ++answers; }

  int answers = 0;
  std::vector<map::TilePtr_t> rendered;
  std::vector<map::TileDescriptor_t> failed;
};

// Services that hand every call on to ones the test keeps a view of after
// the worker owns these.
class ForwardingServices : public map::TileRenderServicesIntf_t {
 public:
  explicit ForwardingServices(map::TileRenderServicesIntf_t& inner) : m_inner(inner) {}
  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t& job,
                                                             map::TileRenderTarget_t& target,
                                                             const map::TileDrawSettings_t& settings,
                                                             thr::CancelRequested_t& cancel) override {
    return m_inner.CreateRenderer(job, target, settings, cancel);
  }
  map::ElevationGrid_t BuildElevationGrid(const map::TileDescriptor_t& d, map::Scale_t& scale,
                                          const map::ElevationGridParameters_t& p,
                                          thr::CancelRequested_t& cancel) override {
    return m_inner.BuildElevationGrid(d, scale, p, cancel);
  }
  std::uint32_t GetCurrentProduct() const override { return m_inner.GetCurrentProduct(); }
  void DropProduct(std::uint32_t product) override { m_inner.DropProduct(product); }
  void ResetMapCache() override { m_inner.ResetMapCache(); }
  map::TileDrawSettings_t GetDrawSettings() const override { return m_inner.GetDrawSettings(); }

 private:
  // Only a reference: the services behind it must outlive the worker that owns this wrapper.
  map::TileRenderServicesIntf_t& m_inner;
};

class TileWorker : public ::testing::Test {
 protected:
  TileWorker() : folder(vdtest::MakeTempDir("worker").wstring() + L"/") {}
  // The worker owns its services, so it gets a new wrapper each time. The fake behind it stays in
  // the fixture, where its counters can be read after the worker has gone and carry over from one
  // worker to the next.
  glo::SmartPtr_t<map::TileWorker_t> MakeWorker(const std::wstring& in) {
    return glo::SmartPtr_t<map::TileWorker_t>(
        new map::TileWorker_t(&queue, std::make_unique<ForwardingServices>(services), false, in));
  }
  map::TileRenderJob_t Job() {
    map::TileRenderJob_t job;
    job.descriptor = maptest::MakeTileDescriptor(3, -2, 4.0f, 3.0f);
    return job;
  }
  std::wstring folder;
  AnswerRecorder queue;
  maptest::FakeTileRenderServices services;
};

TEST_F(TileWorker, ATileFileIsReadInsteadOfRendered) {
  // The painted tile is drawn with fake services of its own, so the fixture's renderer count is
  // still zero when the worker starts.
  maptest::MakePaintedTile(Job().descriptor, false)->Save(folder);
  auto worker = MakeWorker(folder);
  worker->RenderTile(Job());
  EXPECT_EQ(services.renderers, 0);
  ASSERT_EQ(queue.rendered.size(), 1u);
  // The one label comes from the saved file. The fake renderer adds none, so a tile rendered anew
  // would have an empty list.
  EXPECT_EQ(queue.rendered[0]->GetLabeler().GetRankedLabels().size(), 1u);
  // The map cache is reset after a job even when the tile came from its file and no renderer was
  // made.
  EXPECT_EQ(services.resets, 1);
}

TEST_F(TileWorker, BadTileFilesAreRenderedAndSavedAgain) {
  const map::TileRenderJob_t job = Job();
  const std::wstring path = map::MakeTileFileName(folder, job.descriptor);
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a file of another tile",
       [&] {
         // Another tile's file copied under this tile's name.
         maptest::MakePaintedTile(maptest::MakeTileDescriptor(4, -2, 4.0f, 3.0f), false)->Save(folder);
         // The default size of MakeTileDescriptor is 4 by 3, the same as in the line above, so
         // this names the file just saved.
         std::filesystem::copy_file(map::MakeTileFileName(folder, maptest::MakeTileDescriptor(4, -2)), path,
                                    std::filesystem::copy_options::overwrite_existing);
       }},
      {"a truncated file",
       [&] {
         maptest::MakePaintedTile(job.descriptor, false)->Save(folder);
         // The file keeps its right name and its first 60 bytes, so the damage only shows when the
         // contents are read.
         std::filesystem::resize_file(path, 60);
       }},
  };
  for (const Case& c : cases) {
    c.plant();
    // The renderer count and the tiles are cleared for each case, but the answers aren't: one
    // answer for each of the two cases makes the 2 at the end.
    services.renderers = 0;
    queue.rendered.clear();
    auto worker = MakeWorker(folder);
    worker->RenderTile(job);
    EXPECT_EQ(services.renderers, 1) << c.what;
    ASSERT_EQ(queue.rendered.size(), 1u) << c.what;
    // The file now holds this tile.
    map::Tile_t back(nullptr);
    // Loading checks the file against the job's descriptor, so this fails if the planted file was
    // left in place.
    EXPECT_TRUE(back.Load(path, job.descriptor)) << c.what;
  }
  EXPECT_EQ(queue.answers, 2);
}

TEST_F(TileWorker, AFailedSaveStillAnswersRendered) {
  // The folder is a file: nothing can be saved below it.
  const std::wstring blocked = folder + L"blocked";
  vdtest::WriteFileBytes(blocked, "x");
  auto worker = MakeWorker(blocked + L"/");
  worker->RenderTile(Job());
  EXPECT_EQ(queue.rendered.size(), 1u);
  EXPECT_EQ(queue.answers, 1);
}

TEST_F(TileWorker, AnInterruptedRenderAnswersFailedAndSavesNothing) {
  // The fake renderer rethrows this from Render, which is how a cancelled map renderer ends too.
  services.failure = std::make_exception_ptr(glo::Exception_t("MAP_Renderer", 1, L"aborted"));
  auto worker = MakeWorker(folder);
  worker->RenderTile(Job());
  EXPECT_EQ(queue.answers, 1);
  ASSERT_EQ(queue.failed.size(), 1u);
  EXPECT_TRUE(queue.failed[0] == Job().descriptor);
  // A file left by a broken-off render would be read as a finished tile by the next job for the
  // same descriptor.
  EXPECT_FALSE(std::filesystem::exists(map::MakeTileFileName(folder, Job().descriptor)));
  EXPECT_EQ(services.resets, 1);
}

TEST_F(TileWorker, StaleProductsArePurgedBeforeTheNextJob) {
  // The fake reports product 7 as open throughout. Setting 8 marks 7 as stale, setting 9 marks it
  // again, and setting 7 adds nothing, which gives the list {7, 7}: repeats aren't removed.
  services.currentProduct = 7;
  auto worker = MakeWorker(folder);
  worker->SetProduct(8);
  worker->SetProduct(9);
  worker->SetProduct(7);  // the open product: nothing stale
  // SetProduct only notes the stale products. The maps are dropped when the worker takes its next
  // job.
  EXPECT_TRUE(services.dropped.empty());
  worker->RenderTile(Job());
  EXPECT_EQ(services.dropped, (std::vector<std::uint32_t>{7, 7}));
  EXPECT_TRUE(worker->GetStaleProducts().empty());
}

TEST_F(TileWorker, ElevationJobsAnswerOnceAndReturnTheirReference) {
  auto worker = MakeWorker(folder);
  services.grid = {1, 1, {5.0f}};
  map::TilePtr_t tile = maptest::MakePaintedTile(Job().descriptor, false);
  // The extra reference belongs to the job. The count goes from 1 to 2 here, to 3 when the
  // recorder stores the tile, back to 2 with its Release, and to 1 when the list is cleared.
  tile->AddRef();
  worker->AddElevation(tile.Get());
  EXPECT_EQ(queue.answers, 1);
  EXPECT_TRUE(tile->HasElevationGrid());
  queue.rendered.clear();
  EXPECT_EQ(tile->GetRefCount(), 1);
  // A failed grid releases the reference itself.
  services.grid = {2, 2, {1.0f}};  // malformed: the grid is refused
  tile->AddRef();
  worker->AddElevation(tile.Get());
  // The failure answer carries only a descriptor, so the queue has no tile to release. The worker
  // must do it, or the count would stay at 2.
  EXPECT_EQ(queue.failed.size(), 1u);
  EXPECT_EQ(tile->GetRefCount(), 1);
  // 3-D jobs answer as failed.
  worker->RenderLabels(nullptr, nullptr, {}, nullptr);
  worker->BuildVdbRenderInfo(nullptr, nullptr, geo::Box_t(), nullptr);
  // One answer each for the good grid, the refused grid, the labels job and the render info job.
  EXPECT_EQ(queue.answers, 4);
}

// Services for worker threads: each render takes a little while and polls
// its cancel functor, as the map renderers do.
std::atomic<int> g_livingServices{0};
class SlowServices : public maptest::FakeTileRenderServices {
 public:
  SlowServices() { ++g_livingServices; }
  ~SlowServices() override { --g_livingServices; }
};
class SlowRenderer : public map::TileMapRendererIntf_t {
 public:
  explicit SlowRenderer(thr::CancelRequested_t& cancel) : m_cancel(cancel) {}
  std::int32_t GetMinLabelPriority(double) const override { return 0; }
  std::uint8_t Render(bool, bool) override {
    // A render takes at least 20 ms in steps of 1 ms, long enough to be caught in the middle, yet
    // a cancel is noticed at the next step.
    for (int i = 0; i < 20; ++i) {
      if (m_cancel.IsRequested()) throw glo::Exception_t("MAP_Renderer", 1, L"aborted");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 20;
  }

 private:
  // The functor belongs to the caller of CreateRenderer and must outlive the renderer.
  thr::CancelRequested_t& m_cancel;
};
class SlowRenderServices : public SlowServices {
 public:
  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t&, map::TileRenderTarget_t&,
                                                             const map::TileDrawSettings_t&,
                                                             thr::CancelRequested_t& cancel) override {
    return std::make_unique<SlowRenderer>(cancel);
  }
};

class CountingDelivery : public map::TileDeliveryIntf_t {
 public:
  void DeliverTile(const map::TilePtr_t& tile) override {
    ++delivered;
    resolutions.push_back(tile->GetResolution());
  }
  void OnTileJobFailed(const map::TileDescriptor_t&) override { ++failed; }
  // Plain counters without a lock: they must be read on the thread that the answers are delivered
  // on.
  int delivered = 0, failed = 0;
  std::vector<std::uint8_t> resolutions;
};

TEST(TileWorkerThreads, ShutdownEndsEveryWorkerAlsoInTheMiddleOfJobs) {
  // The maker and the worker count have to be in place before Instance() below starts a queue, as
  // the count applies to new queues only.
  map::SetTileRenderServicesMaker([] { return std::make_unique<SlowRenderServices>(); });
  map::TileQueueManager_t::SetWorkerCountForNewQueues(4);
  // The process's factory, when an earlier test made it, gets the tiles
  // back at the end.
  map::TileDeliveryIntf_t* const previous = map::TileQueueManager_t::Instance().GetDelivery();
  for (int round = 0; round < 2; ++round) {
    map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
    CountingDelivery delivery;
    queue.SetDelivery(&delivery);
    EXPECT_EQ(queue.GetWorkerCount(), 4u);
    for (int i = 0; i < 40; ++i) {
      map::TileRenderJob_t job;
      job.descriptor = maptest::MakeTileDescriptor(i, round, 8.0f, 8.0f);
      // The helper's descriptor only lends its box. Column i and row round make the 40 descriptors
      // differ from one another and from those of the other round.
      job.descriptor = map::TileDescriptor_t(999, job.descriptor.GetBox(), i, round, 20, false, 8, 8, 0, round);
      queue.AddRenderJob(job, i);
    }
    // Round 0 waits for some tiles; round 1 stops the workers mid-job.
    const std::uint32_t deadline = win::GetTickCount() + 10000;
    // The signed difference keeps the deadline right when the 32-bit tick count wraps. Started at
    // 0xFFFFFFF0, the deadline is 9984, and the difference is still 10000.
    while (round == 0 && delivery.delivered < 8 && static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
      thr::WaitUntil(win::GetTickCount() + 20);
    }
    if (round == 0) {
      // With four workers at 20 ms or more a tile, 8 tiles need at least 40 ms and all 40 at least
      // 200 ms. Round 1 doesn't wait, so its shutdown comes while jobs are left.
      EXPECT_GE(delivery.delivered, 8);
    }
    queue.Shutdown();
    EXPECT_FALSE(map::TileQueueManager_t::IsStarted());
    // Every worker has ended: its services went with it.
    EXPECT_EQ(g_livingServices.load(), 0);
  }
  // The queue was shut down in the loop, so this starts one more, only to hand the delivery back,
  // and ends it again.
  map::TileQueueManager_t::Instance().SetDelivery(previous);
  map::TileQueueManager_t::Instance().Shutdown();
  map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
  map::SetTileRenderServicesMaker({});
  // Finished tiles were saved here. Left behind, they would be read instead of rendered by a later
  // test with the same descriptors.
  for (const auto& entry : std::filesystem::directory_iterator(map::GetTileCacheFolder())) {
    std::filesystem::remove(entry.path());
  }
}

// The map renderers' services of a worker, counted while they live.
class CountedMapServices : public ForwardingServices {
 public:
  // The member is only bound here, used once constructed.
  CountedMapServices() : ForwardingServices(m_own) { ++g_livingServices; }
  ~CountedMapServices() override { --g_livingServices; }

 private:
  map::MapTileRenderServices_t m_own;  // over the worker thread's map cache
};

// The cells of the generated product's detail maps at 128 units a pixel,
// with the filters the display settings choose for it.
std::vector<map::TileRenderJob_t> GeneratedProductJobs() {
  maptest::UseDenseProducts();
  tdb::ProductSelection_t selection;
  selection.Select(mapkit::kDenseProductKey);
  map::TileRenderJob_t job;
  std::int32_t displayMode = 0;
  // The filters depend on the selected product, so the selection comes first. They are chosen once
  // and shared by the 16 jobs, which differ only in their descriptors.
  map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, job.areaGroups, job.lineGroups, job.pointFilter,
                                                           displayMode);
  map::Scale_t step(0, 0, false);
  step.SetScale(maptest::kDenseScale);
  std::vector<map::TileRenderJob_t> jobs;
  for (std::int32_t row = 0; row < 4; ++row) {
    for (std::int32_t column = 0; column < 4; ++column) {
      // Rows run from north to south: row 2 starts two cells below kDenseNorth. The descriptor's
      // row number grows northward instead, hence -row.
      const std::int32_t north = mapkit::kDenseNorth - row * mapkit::kDenseCell;
      const std::int32_t west = mapkit::kDenseWest + column * mapkit::kDenseCell;
      job.descriptor = map::TileDescriptor_t(mapkit::kDenseProductKey,
                                             geo::Box_t(north, north - mapkit::kDenseCell, west + mapkit::kDenseCell, west),
                                             column, -row, step.GetZoomLevel(), true, 512, 512, 0, 0);
      jobs.push_back(job);
    }
  }
  return jobs;
}

std::vector<map::TileRenderJob_t> SlowJobs() {
  std::vector<map::TileRenderJob_t> jobs(200);
  for (std::int32_t i = 0; i < 200; ++i) {
    // The boxes lie side by side without overlap: job 3 spans 3000 to 4000 from west to east.
    jobs[i].descriptor = map::TileDescriptor_t(997, geo::Box_t(1000, 0, (i + 1) * 1000, i * 1000), i, 0, 20, false, 8,
                                               8, 0, 0);
  }
  return jobs;
}

// The program's way: the queue lives on the interface loop's thread, whose
// loop brings the workers' answers; it is shut down there while four
// workers are in the middle of their jobs, drawing the generated product
// with the map renderers or a test load.
TEST(TileWorkerThreads, ShutdownOnTheInterfaceLoopJoinsWorkersInTheMiddleOfJobs) {
  // Each case waits for far fewer tiles than it queues, 2 of 16 and 4 of 200, so that work is left
  // at the shutdown. The 200 test jobs alone take four workers at least a second.
  const struct {
    const char* what;
    map::TileRenderServicesMaker_t maker;
    std::function<std::vector<map::TileRenderJob_t>()> jobs;
    int waitFor;
  } cases[] = {
      {"the generated product", [] { return std::make_unique<CountedMapServices>(); }, GeneratedProductJobs, 2},
      {"a test load", [] { return std::make_unique<SlowRenderServices>(); }, SlowJobs, 4},
  };
  for (const auto& c : cases) {
    map::SetTileRenderServicesMaker(c.maker);
    map::TileQueueManager_t::SetWorkerCountForNewQueues(4);
    const std::vector<map::TileRenderJob_t> jobs = c.jobs();
    // Declared outside the block, so that the delivery outlives the loop thread that calls it.
    CountingDelivery delivery;
    map::TileQueueManager_t* queue = nullptr;
    map::TileDeliveryIntf_t* previous = nullptr;
    {
      dio::UiLoopThread_t ui;
      // The first Instance() call has to run on the loop's thread, because the queue belongs to
      // the thread that starts it and its answers arrive there. Run must have finished before the
      // references captured here are used again.
      ui.Run([&] {
        queue = &map::TileQueueManager_t::Instance();
        previous = queue->GetDelivery();
        queue->SetDelivery(&delivery);
        std::int32_t priority = std::int32_t(jobs.size());
        // Priorities count down from the number of jobs to 1, so no two jobs share one.
        for (const map::TileRenderJob_t& job : jobs) queue->AddRenderJob(job, priority--);
      });
      int delivered = 0;
      // Waits at most 3000 times 10 ms, about 30 seconds, as real map drawing can be slow on a
      // loaded machine.
      for (int i = 0; i < 3000 && delivered < c.waitFor; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The count is copied on the loop's thread, where deliveries change it, so it needs no
        // lock.
        ui.Run([&] { delivered = delivery.delivered; });
      }
      EXPECT_GE(delivered, c.waitFor) << c.what;
      ui.Run([&] {
        // Checked in the same call as the shutdown: no answer can be delivered in between, so
        // unfinished jobs are certain to be left when the workers are stopped.
        EXPECT_LT(delivery.delivered + delivery.failed, int(jobs.size())) << c.what;  // work is left
        for (std::uint8_t resolution : delivery.resolutions) EXPECT_NE(resolution, 0) << c.what;  // drawn
        queue->Shutdown();
        EXPECT_FALSE(map::TileQueueManager_t::IsStarted()) << c.what;
        EXPECT_EQ(queue->GetWorkerCount(), 0u) << c.what;
        queue->SetDelivery(previous);
      });
    }
    // Every worker has ended: its services went with it.
    EXPECT_EQ(g_livingServices.load(), 0) << c.what;
  }
  map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
  map::SetTileRenderServicesMaker({});
  // The dense products were put into the process-wide directory by GeneratedProductJobs, outside
  // any fixture, so they are taken out here.
  tdb::ProductDir_t::ResetInstance();
  for (const auto& entry : std::filesystem::directory_iterator(map::GetTileCacheFolder())) {
    std::filesystem::remove(entry.path());
  }
}

// One worker for each core the program may use, at most sixteen: a process
// held to one or two cores (a small machine, a CI runner, taskset) starts
// one or two, not one per core of the machine.
TEST(TileWorkerThreads, AQueueStartsOneWorkerPerUsableProcessorAtMostSixteen) {
  map::SetTileRenderServicesMaker([] { return std::make_unique<SlowRenderServices>(); });
  map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
  // The number of workers is settled when a queue starts, so each measurement starts a new queue
  // and shuts it down for the next.
  auto startedWorkers = [] {
    map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
    const unsigned count = queue.GetWorkerCount();
    queue.Shutdown();
    EXPECT_EQ(queue.GetWorkerCount(), 0u);
    return count;
  };
  // Keeps the full processor mask, to choose the smaller sets from and to restore at the end.
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(startedWorkers(), std::min(win::GetUsableProcessorCount(), 16u));
  const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&all));
  for (unsigned want : {1u, 2u}) {
    // A machine or container that allows one processor can't try two, so the loop stops there.
    if (want > allowed) break;
    const cpu_set_t some = vdtest::FirstProcessors(all, want);
    // Process id 0 means the calling thread. Threads started from it later inherit the mask, so
    // the queue's workers are held to the same processors.
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    const unsigned started = startedWorkers();
    if (want == 1) {
      EXPECT_EQ(started, 1u);
    }
    // The usable count may be lower than the mask allows, so the smaller of the two is expected.
    EXPECT_EQ(started, std::min(want, win::GetUsableProcessorCount())) << want;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  map::SetTileRenderServicesMaker({});
}

// The program's queue prices a detailed job by the detail maps its box
// meets, as the map factory of the thread that started the queue knows them.
TEST(TileWorkerThreads, TheQueuePricesDetailedJobsByTheDetailMapsTheyMeet) {
  const std::filesystem::path dir = vdtest::MakeTempDir("pricing");
  const mapkit::DenseProduct dense = mapkit::GenerateDense({1, 0.02, 2, 1});
  mapkit::InstallDense(dense, dir / "maps", dir / "machine.sqlite");
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open((dir / "machine.sqlite").wstring(), true, store), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  // The directory now reads the products from this test's own registry store, not from the
  // machine's. It must be reset before the map factory looks up the product.
  tdb::ProductDir_t::ResetInstance(&root);
  mpl::MapFactory_t maps;
  maps.SetProduct(mapkit::kDenseProductKey);
  const mapkit::DenseBox& first = dense.details.front().box;
  // The base map is opened on the test's thread, the one that starts the queue, since the prices
  // come from that thread's maps.
  maps.OpenBaseMap(geo::Position_t(first.south, first.east), 20, L"");
  ASSERT_TRUE(maps.GetBaseMap().IsOpen());

  // The workers draw a test load: only the prices matter here.
  map::SetTileRenderServicesMaker([] { return std::make_unique<SlowRenderServices>(); });
  const maptest::QueueHere_t ends(3);
  map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
  const std::uint32_t deadline = win::GetTickCount() + 10000;
  // Waits until the three workers have registered with the queue, so that the jobs below are
  // priced with all of them present.
  while (queue.GetImpl()->GetEntries().size() < 3 && static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
    thr::WaitUntil(win::GetTickCount() + 20);
  }
  ASSERT_EQ(queue.GetImpl()->GetEntries().size(), 3u);
  tdb::ProductRecord_t record;
  record.key = mapkit::kDenseProductKey;
  record.productType = 1;
  queue.SetProduct(tdb::Product_t(record));
  // Well inside the first detail map, and across all four; the answers are
  // not served before the sums are read.
  const std::int32_t margin = 0x6000;
  const geo::Box_t inside(first.north - margin, first.south + margin, first.east - margin, first.west + margin);
  const geo::Box_t across(dense.details.front().box.north - margin, dense.details.back().box.south + margin,
                          dense.details.back().box.east - margin, dense.details.front().box.west + margin);
  // A running sum, as earlier jobs stay in flight: 8 for one map, 40 after the box over four maps
  // at 8 each, and still 40 after the job without detail maps.
  std::uint32_t expected = 0;
  const struct {
    geo::Box_t box;
    bool detailed;
    std::uint32_t cost;
  } cases[] = {{inside, true, 8}, {across, true, 32}, {across, false, 0}};
  std::int32_t column = 0;
  for (const auto& c : cases) {
    map::TileRenderJob_t job;
    // The growing column gives each job its own descriptor, also where the box is the same.
    job.descriptor = map::TileDescriptor_t(mapkit::kDenseProductKey, c.box, column++, 0, 20, c.detailed, 8, 8, 0, 0);
    queue.AddRenderJob(job, 1);
    expected += c.cost;
    EXPECT_EQ(queue.GetImpl()->GetInFlightCost(), expected) << c.cost;
  }
  queue.Shutdown();
  // The factory lets go of the product before the directory it came from is reset.
  maps.SetProduct(0);
  tdb::ProductDir_t::ResetInstance();
  for (const auto& entry : std::filesystem::directory_iterator(map::GetTileCacheFolder())) {
    std::filesystem::remove(entry.path());
  }
}

class ReadyCounter : public map::TileRequester_t {
 public:
  void OnTileReady(const map::ConstTilePtr_t& tile) override { ready.push_back(tile); }
  void OnTileFailed(const map::TileDescriptor_t&) override { ++failed; }
  // Holding the pointers keeps the tiles alive for the checks, whatever the factory does with its
  // cache.
  std::vector<map::ConstTilePtr_t> ready;
  int failed = 0;
};

TEST(TileWorkerThreads, RequestedTilesComeBackThroughTheFactoryAndLandInItsFolder) {
  map::SetTileRenderServicesMaker([] { return std::make_unique<SlowRenderServices>(); });
  const maptest::QueueHere_t ends(3);
  map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
  const std::wstring folder = map::GetTileCacheFolder();
  {
    // The inner block ends the factory before the queue is shut down, so the factory never refers
    // to a queue that has stopped.
    map::TileFactory_t factory(folder, queue, 16, 16);
    ReadyCounter requester;
    for (std::int32_t i = 0; i < 5; ++i) {
      const map::TileDescriptor_t d(998, geo::Box_t(1000, 0, (i + 1) * 1000, i * 1000), i, 0, 20, true, 8, 8, 0, 0);
      factory.RequestTile(d, {}, {}, mpl::FeatureTypeFilter_t(), &requester, nullptr, i);
    }
    const std::uint32_t deadline = win::GetTickCount() + 10000;
    while (requester.ready.size() < 5 && static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
      thr::WaitUntil(win::GetTickCount() + 20);
    }
    // Ends the test at once if tiles are missing. The ready list is cut short by the deadline, not
    // by a failure, as failures aren't counted in the wait.
    ASSERT_EQ(requester.ready.size(), 5u);
    for (const auto& tile : requester.ready) {
      EXPECT_EQ(tile->GetResolution(), 20);
      // The file must be there by the time the requester has its tile: saving comes before the
      // answer.
      EXPECT_TRUE(std::filesystem::exists(map::MakeTileFileName(folder, tile->GetDescriptor())));
      EXPECT_TRUE(factory.GetCachedTile(tile->GetDescriptor()));
    }
    factory.Flush();
  }
  queue.Shutdown();
  EXPECT_EQ(g_livingServices.load(), 0);
}

// Another factory over the program's queue (a tool's, a test's) takes the
// queue's tiles while it lives. Once it has gone, they go to the process's
// factory again, which has listened all along: also from a queue started
// after that one was shut down, as for a second map window.
TEST(TileWorkerThreads, OnceAnotherFactoryOverTheQueueHasGoneTheProcessFactoryGetsTheTilesAgain) {
  map::SetTileRenderServicesMaker([] { return std::make_unique<SlowRenderServices>(); });
  map::TileQueueManager_t::SetWorkerCountForNewQueues(2);
  // The first round keeps the queue that the other factory used. The second replaces it, so the
  // process's factory must also be known to a queue started later.
  for (const bool newQueue : {false, true}) {
    map::TileFactory_t& process = map::TileFactory_t::Instance();
    {
      // Making the other factory takes over the delivery, and leaving the block gives it back. It
      // asks for no tiles itself.
      map::TileFactory_t other(vdtest::MakeTempDir("otherfactory").wstring() + L"/",
                               map::TileQueueManager_t::Instance(), 16, 16);
    }
    if (newQueue) {
      map::TileQueueManager_t::Instance().Shutdown();
      // Called only to start a new queue, before the process's factory sends it a request.
      map::TileQueueManager_t::Instance();
    }
    ReadyCounter requester;
    for (std::int32_t i = 0; i < 3; ++i) {
      const map::TileDescriptor_t d(996, geo::Box_t(1000, 0, (i + 1) * 1000, i * 1000), i, 0, 20, true, 8, 8, 0, 0);
      process.RequestTile(d, {}, {}, mpl::FeatureTypeFilter_t(), &requester, nullptr, i);
    }
    const std::uint32_t deadline = win::GetTickCount() + 10000;
    // Failures count towards the three answers, so a failing round ends at once instead of waiting
    // ten seconds.
    while (requester.ready.size() + requester.failed < 3 &&
           static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
      thr::WaitUntil(win::GetTickCount() + 20);
    }
    EXPECT_EQ(requester.ready.size(), 3u) << newQueue;
    EXPECT_EQ(requester.failed, 0) << newQueue;
    // The process's factory outlives this round's requester, so it must forget the pointer before
    // the requester goes out of scope.
    process.CancelRequests(&requester);
    process.Flush();
    map::TileQueueManager_t::Instance().Shutdown();
  }
  map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
  map::SetTileRenderServicesMaker({});
  EXPECT_EQ(g_livingServices.load(), 0);
}

}  // namespace
