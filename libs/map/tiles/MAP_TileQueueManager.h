#pragma once
// The process-wide scheduler of map-tile work. It lives on the user
// interface thread: it keeps the render requests ordered by priority, hands
// each idle worker (one thread per processor, at most 16) one job at a time,
// keeps the estimated cost of detailed jobs in flight within a budget,
// cancels jobs no longer wanted and hands every finished tile on.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileEngineIntf.h"
#include "thr/THR_Object.h"
#include "win/WIN_Handle.h"

namespace tdb {
class Product_t;
}

namespace map {

// Where finished map jobs go: the tile factory.
class TileDeliveryIntf_t {
 public:
  virtual ~TileDeliveryIntf_t() = default;
  virtual void DeliverTile(const TilePtr_t& tile) = 0;
  // The job for the tile ended without a tile (failed or interrupted).
  virtual void OnTileJobFailed(const TileDescriptor_t& descriptor) = 0;
};

// What the tile factory asks of the tile queue.
class TileJobQueueIntf_t {
 public:
  virtual ~TileJobQueueIntf_t() = default;
  virtual void AddRenderJob(const TileRenderJob_t& job, std::int32_t priority) = 0;
  virtual void RequestElevation(const TileDescriptor_t& descriptor) = 0;
  virtual void CancelJob(const TileDescriptor_t& descriptor) = 0;
  virtual void ClearJobs() = 0;
};

// Placeholders of the 3-D scene's jobs: nothing produces them until the
// 3-D scene exists; the queue keeps their dispatch rules.
struct LabelsJob_t {
  SceneObject_t* scale = nullptr;
  SceneObject_t* mesh = nullptr;
  SceneObject_t* fontCache = nullptr;
  std::shared_ptr<LabelSpecs_t> labels;  // required
};
struct VdbJob_t {
  SceneObject_t* info = nullptr;
  SceneObject_t* scale = nullptr;
  SceneObject_t* mesh = nullptr;
  geo::Box_t box;
  bool selected = false;
};
// Receivers of finished 3-D jobs, which own what they are handed; results
// with no receiver go back to the scene job runner to be destroyed.
class SceneJobReceiverIntf_t {
 public:
  virtual ~SceneJobReceiverIntf_t() = default;
  virtual void OnLabels(SceneObject_t* labelSet) = 0;
  virtual void OnVdbRenderInfo(bool selected, SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                               SceneObject_t* fourth) = 0;
};

class TileQueueManagerImpl_t : public TileQueueManagerImplIntf_t, public thr::Object_t {
 public:
  // In-flight cost of detailed jobs that the budget allows.
  static constexpr std::uint32_t kCostBudget = 3000;

  enum JobKind_t : std::int32_t { kMapTile = 0, kLabels = 1, kVdb = 2, kSelectedVdb = 3 };

  struct WorkerEntry_t {
    TileWorkerPtr_t worker;
    bool busy = false;
    bool cancelRequested = false;
    std::uint32_t cost = 0;
    TileDescriptor_t job;
    std::int32_t kind = kMapTile;
  };

  // Registers its reference with the calling thread's port; starts no
  // thread (the front end does).
  TileQueueManagerImpl_t();
  ~TileQueueManagerImpl_t() override;

  // The price of a detailed job over a box (8 per map tile it meets); 0
  // when none is set.
  void SetJobCost(std::function<std::uint32_t(const geo::Box_t&)> cost) { m_jobCost = std::move(cost); }
  void SetDelivery(TileDeliveryIntf_t* delivery) { m_delivery = delivery; }
  void SetSceneReceiver(SceneJobReceiverIntf_t* receiver) { m_sceneReceiver = receiver; }

  void AddRenderJob(const TileRenderJob_t& job, std::int32_t priority);
  void AddElevationJob(const TilePtr_t& tile);
  void RequestElevation(const TileDescriptor_t& descriptor);
  void AddLabelsJob(const LabelsJob_t& job);
  void AddVdbJob(const VdbJob_t& job);
  void ClearJobs();
  void CancelJob(const TileDescriptor_t& descriptor);
  // Budget on for a product of type code 1; the costs in flight are
  // forgotten, those of busy entries too, so no later answer charges them
  // back against the new product's jobs.
  void SetProduct(std::uint32_t productId, std::uint32_t typeCode);
  // From now on every answer is ignored (tiles are released) and late
  // registrations are refused.
  void BeginShutdown();
  // Releases every worker entry, which ends the worker threads.
  void ReleaseWorkers();

  bool IsLabelsJobRunning() const;
  bool IsVdbJobRunning() const;
  const std::vector<WorkerEntry_t>& GetEntries() const { return m_workers; }
  std::uint32_t GetInFlightCost() const { return m_inFlight; }
  bool IsBudgetOn() const { return m_budgetOn; }
  std::size_t GetQueuedRenderJobs() const { return m_renderJobs.size(); }
  bool IsShuttingDown() const { return m_shuttingDown; }

  // Answers of the workers.
  void RegisterWorker(const TileWorkerPtr_t& worker) override;
  void OnTileRendered(Tile_t* tile) override;
  void OnTileFailed(const TileDescriptor_t& descriptor) override;
  void OnElevationDone(Tile_t* tile) override;
  void OnLabelsDone(SceneObject_t* labelSet) override;
  void OnLabelsFailed() override;
  void OnVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                           SceneObject_t* fourth) override;
  void OnSelectedVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                                   SceneObject_t* fourth) override;
  void OnVdbRenderInfoFailed() override;

 private:
  void Dispatch();
  // False when dispatching has to stop.
  bool Charge(WorkerEntry_t& entry, const TileDescriptor_t& descriptor);
  bool IsBeingRendered(const TileDescriptor_t& descriptor) const;
  void FinishJob(const TileDescriptor_t& descriptor);
  void ReleaseMemoryWhenIdle() const;
  void Interrupt(WorkerEntry_t& entry);
  void FinishSceneJobs(bool vdb);
  static void DiscardVdbSets(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                             SceneObject_t* fourth);
  static void ResetEntry(WorkerEntry_t& entry);

  std::vector<WorkerEntry_t> m_workers;
  std::multimap<std::int32_t, TileRenderJob_t> m_renderJobs;
  std::list<TilePtr_t> m_elevationJobs;
  std::list<LabelsJob_t> m_labelsJobs;
  std::list<VdbJob_t> m_vdbJobs;
  std::function<std::uint32_t(const geo::Box_t&)> m_jobCost;
  TileDeliveryIntf_t* m_delivery = nullptr;
  SceneJobReceiverIntf_t* m_sceneReceiver = nullptr;
  bool m_budgetOn = false;
  std::uint32_t m_inFlight = 0;
  bool m_shuttingDown = false;
};

// The front end the program sees. Every operation does nothing once the
// queue has been shut down (until the next Instance starts a new one).
class TileQueueManager_t : public TileJobQueueIntf_t {
 public:
  // The process-wide front end; the first call (and the first after a
  // Shutdown) creates the queue and starts the workers.
  static TileQueueManager_t& Instance();
  // Whether a queue runs, without starting one.
  static bool IsStarted();

  // Workers that a new queue starts: the processor count, at most 16 (each
  // keeps its own maps and caches). Tests set their own; 0 restores it.
  static void SetWorkerCountForNewQueues(unsigned count);

  void AddRenderJob(const TileRenderJob_t& job, std::int32_t priority) override;
  void AddElevationJob(const TilePtr_t& tile);
  void RequestElevation(const TileDescriptor_t& descriptor) override;
  void ClearJobs() override;
  void CancelJob(const TileDescriptor_t& descriptor) override;
  void SetProduct(const tdb::Product_t& product);
  // Kept for every queue started from now on.
  void SetDelivery(TileDeliveryIntf_t* delivery);
  TileDeliveryIntf_t* GetDelivery() const { return m_delivery; }
  // In place of the pricing by the map factory of the thread that started
  // the queue, for the running queue.
  void SetJobCost(std::function<std::uint32_t(const geo::Box_t&)> cost);

  // Waits (serving calls) at most 20 seconds for the started workers to
  // register, empties the queues, releases the workers and waits within the
  // same bound for their threads to end; a queue whose workers do not all
  // end is left to them, refusing all work, instead of being destroyed
  // under them. The program calls it before exit; the front end's own
  // destruction at exit only leaves the queue to the ending process.
  void Shutdown();

  bool IsRunning() const { return m_impl != nullptr; }
  std::size_t GetWorkerCount() const { return m_threads.size(); }
  // The implementation, for the tests of its rules.
  TileQueueManagerImpl_t* GetImpl() const { return m_impl.get(); }

 private:
  TileQueueManager_t() = default;
  ~TileQueueManager_t() override;
  static TileQueueManager_t& Manager();
  void Start();

  std::unique_ptr<TileQueueManagerImpl_t> m_impl;
  std::vector<win::Handle_t> m_threads;
  TileDeliveryIntf_t* m_delivery = nullptr;
};

// The worker thread's entry function; the stack holds the queue's reference.
void StartTileWorker(thr::Stack_t& arguments);

}  // namespace map
