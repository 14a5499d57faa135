/*
 * Plays through how a tile queue manager hands jobs to workers and passes on their answers. The
 * workers here just record what they are sent, so each stays busy until the test answers for it
 * through one of the queue's On calls. An answer frees the worker, forwards the result or failure
 * to the delivery recorder and lets the queue give out waiting work in the same call. The order of
 * calls in a test is therefore the order of events, and reference counts and in-flight costs can
 * be checked between any two steps.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileQueueManager.h"

namespace {

// A worker that records the jobs it is sent and answers only when told.
class JobRecorder : public map::TileWorkerIntf_t {
 public:
  // Merely counted: the interrupted job remains out until the test answers it, which lets tests
  // look at the time between the two.
  void Interrupt() override { ++interrupts; }
  void GetReference(thr::Stack_t&) override {}
  void Attach(thr::Stack_t&) override {}
  void RenderTile(const map::TileRenderJob_t& job) override { jobs.push_back(job.descriptor); elevation.push_back(job.elevation); }
  // Kept as a raw pointer without taking a reference, so the counts seen by the tests are those of
  // the queue and the test itself.
  void AddElevation(map::Tile_t* tile) override { elevationTiles.push_back(tile); }
  void RenderLabels(map::SceneObject_t*, map::SceneObject_t*, const map::LabelSpecs_t&, map::SceneObject_t*) override {
    ++labelJobs;
  }
  void BuildVdbRenderInfo(map::SceneObject_t*, map::SceneObject_t*, const geo::Box_t&, map::SceneObject_t*) override {
    ++vdbJobs;
  }
  void BuildSelectedVdbRenderInfo(map::SceneObject_t*, map::SceneObject_t*, const geo::Box_t&,
                                  map::SceneObject_t*) override {
    ++vdbJobs;
  }
  void SetProduct(std::uint32_t product) override { products.push_back(product); }

  std::vector<map::TileDescriptor_t> jobs;
  std::vector<bool> elevation;
  std::vector<map::Tile_t*> elevationTiles;
  std::vector<std::uint32_t> products;
  int interrupts = 0, labelJobs = 0, vdbJobs = 0;
};

class DeliveryRecorder : public map::TileDeliveryIntf_t, public map::SceneJobReceiverIntf_t {
 public:
  // The list holds one reference for each delivered tile, so tests have to allow for it or clear
  // the list before checking a count.
  void DeliverTile(const map::TilePtr_t& tile) override { delivered.push_back(tile); }
  void OnTileJobFailed(const map::TileDescriptor_t& d) override { failed.push_back(d); }
  void OnLabels(map::SceneObject_t* set) override { labelSets.push_back(set); }
  void OnVdbRenderInfo(bool, map::SceneObject_t*, map::SceneObject_t*, map::SceneObject_t*,
                       map::SceneObject_t*) override {
    ++vdbResults;
  }
  std::vector<map::TilePtr_t> delivered;
  std::vector<map::TileDescriptor_t> failed;
  std::vector<map::SceneObject_t*> labelSets;
  int vdbResults = 0;
};

map::TileRenderJob_t Job(std::int32_t column, bool detailed = true) {
  map::TileRenderJob_t job;
  job.descriptor = maptest::MakeTileDescriptor(column, 0, 512, 512, detailed);
  return job;
}

class TileQueue : public ::testing::Test {
 protected:
  void SetUp() override { queue.SetDelivery(&delivery); }
  // If jobs are waiting, registering sends the worker one at once, so the recorder can already
  // hold a job when this returns.
  glo::SmartPtr_t<JobRecorder> AddWorker() {
    glo::SmartPtr_t<JobRecorder> worker(new JobRecorder);
    queue.RegisterWorker(map::TileWorkerPtr_t(worker));
    return worker;
  }
  // Costs by column.
  void CostByColumn(std::map<std::int32_t, std::uint32_t> costs) {
    m_costs = std::move(costs);
    queue.SetJobCost([this](const geo::Box_t& box) {
      for (const auto& [column, cost] : m_costs) {
        if (maptest::MakeTileDescriptor(column, 0).GetBox() == box) return cost;
      }
      return 0u;
    });
  }
  // Jobs' boxes differ by column for the cost lookup.
  static map::TileRenderJob_t CostedJob(std::int32_t column, bool detailed = true) {
    map::TileRenderJob_t job;
    // North and east are column + 10, south and west are the column itself. The southern edge thus
    // identifies the job in the cost lookup of CostByBox.
    job.descriptor = map::TileDescriptor_t(7, geo::Box_t(column + 10, column, column + 10, column), column, 0, 20,
                                           detailed, 512, 512, 1, 2);
    return job;
  }
  void CostByBox(std::map<std::int32_t, std::uint32_t> costs) {
    m_costs = std::move(costs);
    queue.SetJobCost([this](const geo::Box_t& box) {
      // Boxes without an entry cost nothing, so they never press on the budget.
      auto it = m_costs.find(box.GetSouth());
      return it == m_costs.end() ? 0u : it->second;
    });
  }

  map::TileQueueManagerImpl_t queue;
  DeliveryRecorder delivery;
  std::map<std::int32_t, std::uint32_t> m_costs;
};

TEST_F(TileQueue, OneJobPerTileAndHigherPrioritiesFirst) {
  queue.AddRenderJob(Job(1), 5);
  queue.AddRenderJob(Job(1), 9);  // the same tile: dropped, priority and all
  queue.AddRenderJob(Job(2), 5);
  queue.AddRenderJob(Job(3), 5);
  queue.AddRenderJob(Job(4), 7);
  EXPECT_EQ(queue.GetQueuedRenderJobs(), 4u);
  auto worker = AddWorker();
  // Failing the current job frees the sole worker, which takes the next one within the call; the
  // last entry is therefore the job to answer each time.
  for (int i = 0; i < 4; ++i) queue.OnTileFailed(worker->jobs.back());
  ASSERT_EQ(worker->jobs.size(), 4u);
  // Column 4 leads with 7, and the three jobs of priority 5 follow in the order they were added.
  // Had the dropped request raised column 1 to 9, that would have come first.
  EXPECT_EQ(worker->jobs[0].GetColumn(), 4);
  EXPECT_EQ(worker->jobs[1].GetColumn(), 1);
  EXPECT_EQ(worker->jobs[2].GetColumn(), 2);
  EXPECT_EQ(worker->jobs[3].GetColumn(), 3);
  EXPECT_EQ(delivery.failed.size(), 4u);
}

TEST_F(TileQueue, RequestElevationMarksTheQueuedJob) {
  queue.AddRenderJob(Job(1), 0);
  // Asked for with 100 and 100 where the queued job has 512 and 512: the request still finds the
  // job of that tile.
  queue.RequestElevation(maptest::MakeTileDescriptor(1, 0, 100, 100));
  auto worker = AddWorker();
  ASSERT_EQ(worker->elevation.size(), 1u);
  EXPECT_TRUE(worker->elevation[0]);
}

TEST_F(TileQueue, TheBudgetHoldsCostlyJobsBack) {
  // The second argument switches the budget on; a 0 there switches it off, as a later test shows.
  queue.SetProduct(1, 1);
  CostByBox({{1, 1000}, {2, 500}, {3, 2000}});
  auto a = AddWorker(), b = AddWorker(), c = AddWorker();
  queue.AddRenderJob(CostedJob(1), 3);
  queue.AddRenderJob(CostedJob(2), 2);
  queue.AddRenderJob(CostedJob(3), 1);
  // 1500 in flight: the job of 2000 waits although a worker is free.
  EXPECT_EQ(queue.GetInFlightCost(), 1500u);
  EXPECT_TRUE(c->jobs.empty());
  queue.OnTileFailed(b->jobs[0]);  // 1000 left in flight
  // With the 500 returned, 1000 + 2000 = 3000 may be in flight, whereas 1500 + 2000 = 3500 was
  // held back before. Reaching 3000 exactly is allowed.
  EXPECT_EQ(queue.GetInFlightCost(), 3000u);
  ASSERT_EQ(b->jobs.size(), 2u);
  EXPECT_EQ(b->jobs[1].GetColumn(), 3);
}

TEST_F(TileQueue, AJobOfTheWholeBudgetGoesAloneAndBasicTilesCostNothing) {
  queue.SetProduct(1, 1);
  CostByBox({{1, 2999}, {2, 5000}, {3, 5000}});
  auto a = AddWorker(), b = AddWorker(), c = AddWorker();
  queue.AddRenderJob(CostedJob(1), 3);
  queue.AddRenderJob(CostedJob(2), 2);
  // 5000 exceeds the budget by itself and would never fit by waiting, so it is sent although 2999
  // is in flight, for a sum of 7999.
  EXPECT_EQ(b->jobs.size(), 1u);
  EXPECT_EQ(queue.GetInFlightCost(), 7999u);
  queue.AddRenderJob(CostedJob(3, false), 1);  // basic: priced at nothing
  EXPECT_EQ(c->jobs.size(), 1u);
  // The lookup would give 5000 for column 3, but the price of a basic tile is left at nothing.
  EXPECT_EQ(queue.GetInFlightCost(), 7999u);
}

TEST_F(TileQueue, AnotherProductForgetsTheCostsInFlightForGood) {
  queue.SetProduct(1, 1);
  CostByBox({{1, 1000}, {2, 500}});
  auto a = AddWorker(), b = AddWorker();
  queue.AddRenderJob(CostedJob(1), 0);
  EXPECT_EQ(queue.GetInFlightCost(), 1000u);
  queue.SetProduct(2, 0);
  EXPECT_FALSE(queue.IsBudgetOn());
  EXPECT_EQ(queue.GetInFlightCost(), 0u);
  // Product 1 was set before the workers registered, so they are told of the change to 2 alone.
  EXPECT_EQ(a->products, (std::vector<std::uint32_t>{2}));
  queue.SetProduct(3, 1);
  queue.AddRenderJob(CostedJob(2), 0);
  // The first worker has not answered yet, so the job goes to the second one and the sum starts
  // again from its 500.
  EXPECT_EQ(queue.GetInFlightCost(), 500u);
  // The first job's answer takes nothing off the new product's jobs.
  queue.OnTileFailed(a->jobs[0]);
  EXPECT_EQ(queue.GetInFlightCost(), 500u);
  queue.OnTileFailed(b->jobs[0]);
  EXPECT_EQ(queue.GetInFlightCost(), 0u);
}

// The rule of one job per tile covers waiting jobs only, so a tile being drawn may be queued
// again. A cancel takes the waiting copy first and turns to the running job when there is none.
TEST_F(TileQueue, CancellingATileQueuedAndRunningRemovesOnlyTheQueuedCopy) {
  auto worker = AddWorker();
  auto idle = AddWorker();
  queue.AddRenderJob(Job(1), 0);
  queue.AddRenderJob(Job(1), 0);  // queued again while it is drawn
  EXPECT_EQ(queue.GetQueuedRenderJobs(), 1u);
  EXPECT_TRUE(idle->jobs.empty());  // the best job is being drawn: nobody takes it
  queue.CancelJob(Job(1).descriptor);
  EXPECT_EQ(queue.GetQueuedRenderJobs(), 0u);
  EXPECT_EQ(worker->interrupts, 0);
  // Cancelled again, only the running job is left: it is interrupted, once.
  queue.CancelJob(Job(1).descriptor);
  queue.CancelJob(Job(1).descriptor);
  EXPECT_EQ(worker->interrupts, 1);
}

TEST_F(TileQueue, ClearingInterruptsEveryBusyWorkerWhichWorksAgainOnlyAfterItsAnswer) {
  std::vector<glo::SmartPtr_t<JobRecorder>> workers;
  for (int i = 0; i < 4; ++i) workers.push_back(AddWorker());
  // Four jobs go out and two wait, so clearing has to deal with both kinds.
  for (int i = 0; i < 6; ++i) queue.AddRenderJob(Job(i), 0);
  queue.ClearJobs();
  EXPECT_EQ(queue.GetQueuedRenderJobs(), 0u);
  for (const auto& w : workers) EXPECT_EQ(w->interrupts, 1);
  queue.ClearJobs();  // interrupted once is enough
  for (const auto& w : workers) EXPECT_EQ(w->interrupts, 1);
  queue.AddRenderJob(Job(10), 0);
  // An interrupted worker still counts as busy, so the new job waits until one of the four
  // answers.
  for (const auto& w : workers) EXPECT_EQ(w->jobs.size(), 1u);
  queue.OnTileFailed(workers[2]->jobs[0]);
  EXPECT_EQ(workers[2]->jobs.size(), 2u);
  EXPECT_EQ(workers[2]->jobs[1].GetColumn(), 10);
  // Entries stand in the order of registration. The request to cancel ends with the answer, or the
  // new job would start out as cancelled.
  EXPECT_FALSE(queue.GetEntries()[2].cancelRequested);
}

TEST_F(TileQueue, RenderedTilesAreDeliveredAndTheWorkerFreed) {
  auto worker = AddWorker();
  queue.AddRenderJob(Job(1), 0);
  queue.AddRenderJob(Job(2), 0);
  // Passed on as a raw pointer that the test does not own; afterwards the one reference is that of
  // the delivery recorder.
  map::Tile_t* tile = new map::Tile_t(Job(1).descriptor, nullptr);
  queue.OnTileRendered(tile);
  ASSERT_EQ(delivery.delivered.size(), 1u);
  EXPECT_EQ(delivery.delivered[0].Get(), tile);
  EXPECT_EQ(tile->GetRefCount(), 1);  // the queue kept none
  EXPECT_EQ(worker->jobs.size(), 2u);
}

// The buffers of tiles let go wait for the next tile while work is left, and
// go back to the system once the last job has answered, whatever its kind.
TEST_F(TileQueue, SparePixelBuffersGoBackOnlyWhenTheLastJobHasAnswered) {
  { gdi::DibSection_t gone(512, 512); }
  // The section freed just above should have left a spare buffer. If none is there, the build does
  // not pool and the checks below would have no meaning.
  if (gdi::GetSparePixelBufferBytes() == 0) GTEST_SKIP() << "large buffers are not pooled in this build";
  for (const char* last : {"rendered", "failed", "elevation"}) {
    SCOPED_TRACE(last);
    const std::string kind = last;
    // Workers add up over the rounds: in the first, job 2 waits until job 1 is answered, and later
    // both go out at once. Either way one job is unanswered at the first check.
    AddWorker();
    queue.AddRenderJob(Job(1), 0);
    map::TilePtr_t elevated(new map::Tile_t(Job(2).descriptor, nullptr));
    if (kind == "elevation") {
      queue.AddElevationJob(elevated);
    } else {
      queue.AddRenderJob(Job(2), 0);
    }
    { gdi::DibSection_t gone(512, 512); }
    queue.OnTileRendered(new map::Tile_t(Job(1).descriptor, nullptr));
    EXPECT_GT(gdi::GetSparePixelBufferBytes(), 0u) << "a job is still out";
    if (kind == "rendered") queue.OnTileRendered(new map::Tile_t(Job(2).descriptor, nullptr));
    if (kind == "failed") queue.OnTileFailed(Job(2).descriptor);
    if (kind == "elevation") queue.OnElevationDone(elevated.Get());
    EXPECT_EQ(gdi::GetSparePixelBufferBytes(), 0u);
    delivery.delivered.clear();
  }
}

TEST_F(TileQueue, ElevationJobsCarryAReferenceThatComesBack) {
  map::TilePtr_t tile(new map::Tile_t(Job(1).descriptor, nullptr));
  queue.AddElevationJob(tile);
  queue.AddElevationJob(tile);  // the same job
  auto worker = AddWorker();
  ASSERT_EQ(worker->elevationTiles.size(), 1u);
  // One reference is the test's and one the job's; the second request was dropped and must not
  // have left another.
  EXPECT_EQ(tile->GetRefCount(), 2);
  queue.OnElevationDone(tile.Get());
  EXPECT_EQ(delivery.delivered.size(), 1u);
  // The job's reference has passed to the delivered list, so the list is emptied before the count
  // can fall back to 1.
  delivery.delivered.clear();
  EXPECT_EQ(tile->GetRefCount(), 1);
  EXPECT_FALSE(queue.GetEntries()[0].busy);
}

TEST_F(TileQueue, AnswersAfterShutdownBeganAreIgnoredAndTheirTilesReleased) {
  auto worker = AddWorker();
  queue.AddRenderJob(Job(1), 0);
  queue.BeginShutdown();
  map::TilePtr_t tile(new map::Tile_t(Job(1).descriptor, nullptr));
  tile->AddRef();  // the reference an elevation job would carry
  queue.OnElevationDone(tile.Get());
  EXPECT_EQ(tile->GetRefCount(), 1);
  // No reference is added this time: unlike an elevation answer, a rendered tile arrives without
  // one, and the count must come out unchanged.
  map::TilePtr_t rendered(new map::Tile_t(Job(1).descriptor, nullptr));
  queue.OnTileRendered(rendered.Get());
  EXPECT_EQ(rendered->GetRefCount(), 1);
  queue.OnTileFailed(Job(1).descriptor);
  EXPECT_TRUE(delivery.delivered.empty());
  EXPECT_TRUE(delivery.failed.empty());
  // The ignored answers do not free the worker either, so it is given nothing more.
  EXPECT_TRUE(queue.GetEntries()[0].busy);
  // A worker registering now is refused.
  AddWorker();
  EXPECT_EQ(queue.GetEntries().size(), 1u);
}

TEST_F(TileQueue, SceneJobsRunOneOfEachKindAtATime) {
  queue.SetSceneReceiver(&delivery);
  auto a = AddWorker(), b = AddWorker();
  map::LabelsJob_t labels;
  labels.labels = std::make_shared<map::LabelSpecs_t>();
  queue.AddLabelsJob(labels);
  queue.AddLabelsJob(labels);
  // Two workers are free and two label jobs were added, yet the second waits until the first is
  // answered.
  EXPECT_EQ(a->labelJobs + b->labelJobs, 1);
  EXPECT_TRUE(queue.IsLabelsJobRunning());
  // Made-up addresses are enough, since the recorder compares the pointers and does not follow
  // them.
  auto* set = reinterpret_cast<map::SceneObject_t*>(std::uintptr_t(8));
  queue.OnLabelsDone(set);
  EXPECT_EQ(delivery.labelSets, (std::vector<map::SceneObject_t*>{set}));
  EXPECT_EQ(a->labelJobs + b->labelJobs, 2);
  queue.OnLabelsFailed();
  EXPECT_FALSE(queue.IsLabelsJobRunning());

  map::VdbJob_t vdb;
  queue.AddVdbJob(vdb);
  vdb.selected = true;
  queue.AddVdbJob(vdb);
  // Plain and selected jobs differ in kind but share one turn, so the selected one waits although
  // a worker is free.
  EXPECT_EQ(a->vdbJobs + b->vdbJobs, 1);
  EXPECT_EQ(queue.GetEntries()[0].kind, map::TileQueueManagerImpl_t::kVdb);
  auto* o = reinterpret_cast<map::SceneObject_t*>(std::uintptr_t(16));
  // A null among the results is refused before the job is ended, so the full answer below still
  // belongs to the same job and is the one result delivered.
  EXPECT_THROW(queue.OnVdbRenderInfoDone(o, o, o, nullptr), glo::Assert_t);
  queue.OnVdbRenderInfoDone(o, o, o, o);
  EXPECT_EQ(delivery.vdbResults, 1);
  EXPECT_EQ(queue.GetEntries()[0].kind, map::TileQueueManagerImpl_t::kSelectedVdb);

  // The list of labels was never set, and such a job is refused when it is added instead of
  // reaching a worker.
  map::LabelsJob_t incomplete;
  EXPECT_THROW(queue.AddLabelsJob(incomplete), glo::Assert_t);
}

}  // namespace
