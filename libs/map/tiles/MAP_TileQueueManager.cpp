#include "map/tiles/MAP_TileQueueManager.h"

#include <algorithm>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "map/tiles/MAP_SceneJobRunner.h"
#include "map/tiles/MAP_TileCaches.h"
#include "map/tiles/MAP_TileEngineProxies.h"
#include "map/tiles/MAP_TileWorker.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Product.h"
#include "thr/THR_LocalPort.h"
#include "thr/THR_Thread.h"
#include "win/WIN_System.h"
#include "win/WIN_ThreadQueue.h"
#include "win/WIN_TickTimer.h"

namespace map {

namespace {

constexpr const char* kQueueImplSource = "libs/MAP/impl/MAP_TileQueueManagerImpl";
// How long Shutdown waits for workers to register and then to end.
constexpr std::uint32_t kShutdownWaitMs = 20000;
constexpr unsigned kMaxTileWorkers = 16;
unsigned g_workerCountForNewQueues = 0;

unsigned TileWorkerCount() {
  if (g_workerCountForNewQueues != 0) return g_workerCountForNewQueues;
  return std::clamp(win::GetUsableProcessorCount(), 1u, kMaxTileWorkers);
}

}  // namespace

// ---- implementation

TileQueueManagerImpl_t::TileQueueManagerImpl_t() {
  thr::GetLocalPort().Register(new TileQueueManagerImplRef_t(this, this));
}

TileQueueManagerImpl_t::~TileQueueManagerImpl_t() {
  m_shuttingDown = true;
  m_renderJobs.clear();
  m_elevationJobs.clear();
  m_labelsJobs.clear();
  m_vdbJobs.clear();
  m_workers.clear();
}

void TileQueueManagerImpl_t::ResetEntry(WorkerEntry_t& entry) {
  entry.busy = false;
  entry.cancelRequested = false;
  entry.job = TileDescriptor_t();
  entry.kind = kMapTile;
}

void TileQueueManagerImpl_t::AddRenderJob(const TileRenderJob_t& job, std::int32_t priority) {
  if (m_shuttingDown) return;
  for (const auto& [key, queued] : m_renderJobs) {
    if (queued.descriptor == job.descriptor) return;
  }
  // Equal keys keep their order of arrival: multimap inserts after them.
  m_renderJobs.emplace(-priority, job);
  Dispatch();
}

void TileQueueManagerImpl_t::AddElevationJob(const TilePtr_t& tile) {
  if (m_shuttingDown || !tile) return;
  for (const TilePtr_t& queued : m_elevationJobs) {
    if (queued->GetDescriptor() == tile->GetDescriptor() && queued->GetResolution() == tile->GetResolution()) return;
  }
  m_elevationJobs.push_back(tile);
  Dispatch();
}

void TileQueueManagerImpl_t::RequestElevation(const TileDescriptor_t& descriptor) {
  for (auto& [key, queued] : m_renderJobs) {
    if (queued.descriptor == descriptor) {
      queued.elevation = true;
      return;
    }
  }
}

void TileQueueManagerImpl_t::AddLabelsJob(const LabelsJob_t& job) {
  if (m_shuttingDown) return;
  m_labelsJobs.push_back(job);
  Dispatch();
}

void TileQueueManagerImpl_t::AddVdbJob(const VdbJob_t& job) {
  if (m_shuttingDown) return;
  m_vdbJobs.push_back(job);
  Dispatch();
}

bool TileQueueManagerImpl_t::IsBeingRendered(const TileDescriptor_t& descriptor) const {
  return std::any_of(m_workers.begin(), m_workers.end(), [&](const WorkerEntry_t& e) {
    return e.busy && e.kind == kMapTile && e.job == descriptor;
  });
}

bool TileQueueManagerImpl_t::IsLabelsJobRunning() const {
  return std::any_of(m_workers.begin(), m_workers.end(),
                     [](const WorkerEntry_t& e) { return e.busy && e.kind == kLabels; });
}

bool TileQueueManagerImpl_t::IsVdbJobRunning() const {
  return std::any_of(m_workers.begin(), m_workers.end(), [](const WorkerEntry_t& e) {
    return e.busy && (e.kind == kVdb || e.kind == kSelectedVdb);
  });
}

bool TileQueueManagerImpl_t::Charge(WorkerEntry_t& entry, const TileDescriptor_t& descriptor) {
  std::uint32_t cost = 0;
  if (m_budgetOn && descriptor.IsDetailed() && m_jobCost) cost = m_jobCost(descriptor.GetBox());
  // A job of the whole budget or more goes whatever is in flight; one that
  // costs nothing (a basic tile) is never held back, not even while a
  // costly job has taken the sum beyond the budget.
  if (cost != 0 && cost < kCostBudget && m_inFlight + cost > kCostBudget) return false;
  m_inFlight += cost;
  entry.cost = cost;
  return true;
}

void TileQueueManagerImpl_t::Dispatch() {
  if (m_shuttingDown) return;
  for (WorkerEntry_t& entry : m_workers) {
    if (entry.busy) continue;
    if (!m_renderJobs.empty()) {
      auto first = m_renderJobs.begin();
      // The best job is being drawn already: wait for it.
      if (IsBeingRendered(first->second.descriptor)) return;
      if (!Charge(entry, first->second.descriptor)) return;
      TileRenderJob_t job = std::move(first->second);
      m_renderJobs.erase(first);
      entry.job = job.descriptor;
      entry.kind = kMapTile;
      entry.busy = true;
      entry.worker->RenderTile(job);
    } else if (!m_elevationJobs.empty()) {
      TilePtr_t tile = m_elevationJobs.front();
      if (IsBeingRendered(tile->GetDescriptor())) return;
      if (!Charge(entry, tile->GetDescriptor())) return;
      m_elevationJobs.pop_front();
      entry.job = tile->GetDescriptor();
      entry.kind = kMapTile;
      entry.busy = true;
      // The reference travels with the call and comes back with its answer.
      tile->AddRef();
      try {
        entry.worker->AddElevation(tile.Get());
      } catch (...) {
        tile->Release();
        throw;
      }
    } else if (!m_labelsJobs.empty()) {
      if (IsLabelsJobRunning()) return;
      LabelsJob_t job = m_labelsJobs.front();
      if (!job.labels) throw glo::Assert_t("libs/MAP/MAP_TileQueueManager", 268);
      m_labelsJobs.pop_front();
      entry.job = TileDescriptor_t();
      entry.kind = kLabels;
      entry.busy = true;
      entry.worker->RenderLabels(job.fontCache, job.mesh, *job.labels, job.scale);
    } else if (!m_vdbJobs.empty()) {
      if (IsVdbJobRunning()) return;
      VdbJob_t job = m_vdbJobs.front();
      m_vdbJobs.pop_front();
      entry.job = TileDescriptor_t();
      entry.kind = job.selected ? kSelectedVdb : kVdb;
      entry.busy = true;
      if (job.selected) {
        entry.worker->BuildSelectedVdbRenderInfo(job.info, job.mesh, job.box, job.scale);
      } else {
        entry.worker->BuildVdbRenderInfo(job.info, job.mesh, job.box, job.scale);
      }
    }
  }
}

void TileQueueManagerImpl_t::FinishJob(const TileDescriptor_t& descriptor) {
  for (WorkerEntry_t& entry : m_workers) {
    if (entry.kind != kMapTile || !entry.busy || !(entry.job == descriptor)) continue;
    if (m_budgetOn) m_inFlight = entry.cost > m_inFlight ? 0 : m_inFlight - entry.cost;
    entry.cost = 0;
    ResetEntry(entry);
    return;
  }
}

void TileQueueManagerImpl_t::Interrupt(WorkerEntry_t& entry) {
  entry.worker->Interrupt();
  entry.cancelRequested = true;
}

void TileQueueManagerImpl_t::ClearJobs() {
  m_renderJobs.clear();
  m_elevationJobs.clear();
  m_labelsJobs.clear();
  m_vdbJobs.clear();
  for (WorkerEntry_t& entry : m_workers) {
    if (entry.busy && !entry.cancelRequested) Interrupt(entry);
  }
}

void TileQueueManagerImpl_t::CancelJob(const TileDescriptor_t& descriptor) {
  for (auto it = m_renderJobs.begin(); it != m_renderJobs.end(); ++it) {
    if (it->second.descriptor == descriptor) {
      m_renderJobs.erase(it);
      return;
    }
  }
  for (auto it = m_elevationJobs.begin(); it != m_elevationJobs.end(); ++it) {
    if ((*it)->GetDescriptor() == descriptor) {
      m_elevationJobs.erase(it);
      return;
    }
  }
  for (WorkerEntry_t& entry : m_workers) {
    if (entry.busy && entry.kind == kMapTile && entry.job == descriptor && !entry.cancelRequested) Interrupt(entry);
  }
}

void TileQueueManagerImpl_t::SetProduct(std::uint32_t productId, std::uint32_t typeCode) {
  m_budgetOn = typeCode == 1;
  m_inFlight = 0;
  // The entries' charges belong to the sum just forgotten.
  for (WorkerEntry_t& entry : m_workers) entry.cost = 0;
  for (WorkerEntry_t& entry : m_workers) entry.worker->SetProduct(productId);
}

void TileQueueManagerImpl_t::BeginShutdown() { m_shuttingDown = true; }

void TileQueueManagerImpl_t::ReleaseWorkers() { m_workers.clear(); }

void TileQueueManagerImpl_t::RegisterWorker(const TileWorkerPtr_t& worker) {
  // A worker arriving once the queue is going away is refused: dropping
  // its proxy ends its thread.
  if (m_shuttingDown) return;
  WorkerEntry_t entry;
  entry.worker = worker;
  m_workers.push_back(entry);
  Dispatch();
}

void TileQueueManagerImpl_t::OnTileRendered(Tile_t* tile) {
  // The first counted reference: a tile arriving during shutdown goes with it.
  TilePtr_t hold(tile);
  if (m_shuttingDown || !tile) return;
  FinishJob(tile->GetDescriptor());
  Dispatch();
  if (m_delivery) m_delivery->DeliverTile(hold);
  ReleaseMemoryWhenIdle();
}

void TileQueueManagerImpl_t::OnElevationDone(Tile_t* tile) {
  if (m_shuttingDown || !tile) {
    // The reference that travelled with the job.
    if (tile) tile->Release();
    return;
  }
  TilePtr_t hold(tile);
  tile->Release();
  FinishJob(tile->GetDescriptor());
  Dispatch();
  if (m_delivery) m_delivery->DeliverTile(hold);
  ReleaseMemoryWhenIdle();
}

void TileQueueManagerImpl_t::OnTileFailed(const TileDescriptor_t& failed) {
  if (m_shuttingDown) return;
  // A copy: the caller's descriptor may live in what dispatching changes.
  const TileDescriptor_t descriptor = failed;
  FinishJob(descriptor);
  Dispatch();
  if (m_delivery) m_delivery->OnTileJobFailed(descriptor);
  ReleaseMemoryWhenIdle();
}

void TileQueueManagerImpl_t::ReleaseMemoryWhenIdle() const {
  // The tiles in flight are held on top of the caches' capacity, so after a
  // burst the pixel buffers they used wait spare; once the last job is done
  // nothing more is drawn for a while and they go back to the system.
  if (!m_renderJobs.empty() || !m_elevationJobs.empty() || !m_labelsJobs.empty() || !m_vdbJobs.empty()) return;
  for (const WorkerEntry_t& entry : m_workers) {
    if (entry.busy) return;
  }
  gdi::ReleaseSparePixelBuffers();
}

void TileQueueManagerImpl_t::FinishSceneJobs(bool vdb) {
  for (WorkerEntry_t& entry : m_workers) {
    const bool match = vdb ? (entry.kind == kVdb || entry.kind == kSelectedVdb) : entry.kind == kLabels;
    if (match) ResetEntry(entry);
  }
}

void TileQueueManagerImpl_t::DiscardVdbSets(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                                            SceneObject_t* fourth) {
  if (SceneJobRunnerIntf_t* runner = GetSceneJobRunner()) runner->DiscardVdbSets({first, second, third, fourth});
}

void TileQueueManagerImpl_t::OnLabelsDone(SceneObject_t* labelSet) {
  SceneJobRunnerIntf_t* runner = GetSceneJobRunner();
  // A result nobody takes goes back to the scene library that made it.
  if (m_shuttingDown || !m_sceneReceiver) {
    if (runner && labelSet) runner->DiscardLabels(labelSet);
    if (m_shuttingDown) return;
  } else {
    m_sceneReceiver->OnLabels(labelSet);
  }
  FinishSceneJobs(false);
  Dispatch();
}

void TileQueueManagerImpl_t::OnLabelsFailed() {
  if (m_shuttingDown) return;
  FinishSceneJobs(false);
  Dispatch();
}

void TileQueueManagerImpl_t::OnVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                                                 SceneObject_t* fourth) {
  if (m_shuttingDown || !m_sceneReceiver) {
    DiscardVdbSets(first, second, third, fourth);
    if (m_shuttingDown) return;
  } else {
    if (!first || !second || !third || !fourth) throw glo::Assert_t(kQueueImplSource, __LINE__);
    m_sceneReceiver->OnVdbRenderInfo(false, first, second, third, fourth);
  }
  FinishSceneJobs(true);
  Dispatch();
}

void TileQueueManagerImpl_t::OnSelectedVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second,
                                                         SceneObject_t* third, SceneObject_t* fourth) {
  if (m_shuttingDown || !m_sceneReceiver) {
    DiscardVdbSets(first, second, third, fourth);
    if (m_shuttingDown) return;
  } else {
    if (!first || !second || !third || !fourth) throw glo::Assert_t(kQueueImplSource, __LINE__);
    m_sceneReceiver->OnVdbRenderInfo(true, first, second, third, fourth);
  }
  FinishSceneJobs(true);
  Dispatch();
}

void TileQueueManagerImpl_t::OnVdbRenderInfoFailed() {
  if (m_shuttingDown) return;
  FinishSceneJobs(true);
  Dispatch();
}

// ---- front end

TileQueueManager_t& TileQueueManager_t::Manager() {
  static TileQueueManager_t manager;
  return manager;
}

TileQueueManager_t& TileQueueManager_t::Instance() {
  TileQueueManager_t& manager = Manager();
  if (!manager.m_impl) manager.Start();
  return manager;
}

bool TileQueueManager_t::IsStarted() { return Manager().IsRunning(); }

void TileQueueManager_t::SetWorkerCountForNewQueues(unsigned count) { g_workerCountForNewQueues = count; }

TileQueueManager_t::~TileQueueManager_t() {
  // At process exit, when nobody called Shutdown: the thread ports may be
  // gone already, so no worker can be waited for. The queue refuses all
  // work and is left to the workers, which end with the process.
  if (m_impl) {
    m_impl->BeginShutdown();
    (void)m_impl.release();
  }
}

void TileQueueManager_t::Start() {
  m_impl = std::make_unique<TileQueueManagerImpl_t>();
  m_impl->SetDelivery(m_delivery);
  // Detailed jobs are priced by the detail maps they meet, as the map
  // factory of this (the user interface) thread knows them for the product
  // on view.
  m_impl->SetJobCost([factory = mpl::MapFactory_t()](const geo::Box_t& box) { return factory.GetTileJobCost(box); });
  const unsigned count = TileWorkerCount();
  for (unsigned i = 0; i < count; ++i) {
    thr::Stack_t arguments;
    m_impl->PushReference(arguments);
    m_threads.push_back(thr::StartThread(&StartTileWorker, arguments));
  }
}

void TileQueueManager_t::Shutdown() {
  if (!m_impl) return;
  TileQueueManagerImpl_t& impl = *m_impl;
  auto allEnded = [this] {
    return std::all_of(m_threads.begin(), m_threads.end(),
                       [](const win::Handle_t& h) { return win::WaitForSingleObject(h.Get(), 0) == win::WAIT_OBJECT_0; });
  };
  // Workers still starting register first (a worker that failed to start
  // has ended and is not waited for).
  const std::uint32_t deadline = win::GetTickCount() + kShutdownWaitMs;
  while (impl.GetEntries().size() < m_threads.size() && !allEnded() &&
         static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
    thr::WaitUntil(win::GetTickCount() + 50);
  }
  impl.ClearJobs();
  impl.BeginShutdown();
  impl.ReleaseWorkers();
  // The workers end once their proxies are gone; their last calls (the
  // queue proxy's detach) are served meanwhile.
  const std::uint32_t endDeadline = win::GetTickCount() + kShutdownWaitMs;
  bool ended = false;
  while (!(ended = allEnded() && impl.GetAttachCount() == 0) &&
         static_cast<std::int32_t>(endDeadline - win::GetTickCount()) > 0) {
    thr::WaitUntil(win::GetTickCount() + 10);
  }
  if (ended) {
    m_impl.reset();
  } else {
    // A worker still holds the queue: leave the queue to it, refusing all
    // work, rather than destroy it under it.
    (void)m_impl.release();
  }
  m_threads.clear();
}

void TileQueueManager_t::AddRenderJob(const TileRenderJob_t& job, std::int32_t priority) {
  if (m_impl) m_impl->AddRenderJob(job, priority);
}
void TileQueueManager_t::AddElevationJob(const TilePtr_t& tile) {
  if (m_impl) m_impl->AddElevationJob(tile);
}
void TileQueueManager_t::RequestElevation(const TileDescriptor_t& descriptor) {
  if (m_impl) m_impl->RequestElevation(descriptor);
}
void TileQueueManager_t::ClearJobs() {
  if (m_impl) m_impl->ClearJobs();
}
void TileQueueManager_t::CancelJob(const TileDescriptor_t& descriptor) {
  if (m_impl) m_impl->CancelJob(descriptor);
}
void TileQueueManager_t::SetProduct(const tdb::Product_t& product) {
  if (m_impl) m_impl->SetProduct(product.GetId(), product.GetRecord().productType);
}
void TileQueueManager_t::SetDelivery(TileDeliveryIntf_t* delivery) {
  m_delivery = delivery;
  if (m_impl) m_impl->SetDelivery(delivery);
}
void TileQueueManager_t::SetJobCost(std::function<std::uint32_t(const geo::Box_t&)> cost) {
  if (m_impl) m_impl->SetJobCost(std::move(cost));
}

// ---- worker thread

void StartTileWorker(thr::Stack_t& arguments) {
  TileQueueManagerImplProxy_t queue;
  queue.Attach(arguments);
  {
    glo::SmartPtr_t<TileWorker_t> worker(new TileWorker_t(&queue, MakeTileRenderServices(), GetSharedCacheMode()));
    queue.RegisterWorker(TileWorkerPtr_t(worker));
    // Jobs run here, one at a time, until the queue lets the worker go (at
    // once when it refused the worker).
    while (worker->GetAttachCount() != 0) {
      win::MSG message;
      if (win::GetMessage(message, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_CALL) <= 0) break;
    }
  }
}

}  // namespace map
