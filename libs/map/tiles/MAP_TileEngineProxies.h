#pragma once
// The tile engine's calls between threads. A proxy packs a call's arguments
// and its method number onto a thread stack and posts it to the target's
// thread; there the reference registered with the thread's port unpacks
// them and calls the real object. Pointers cross as their 8 bytes.

#include <cstdint>

#include "map/tiles/MAP_TileEngineIntf.h"
#include "thr/THR_Object.h"
#include "thr/THR_RemotePort.h"

namespace map {

// Method numbers of the worker's calls.
enum TileWorkerMethod_t : std::uint32_t {
  kWorkerBuildVdbRenderInfo = 4,
  kWorkerBuildSelectedVdbRenderInfo = 5,
  kWorkerAddElevation = 6,
  kWorkerRenderLabels = 7,
  kWorkerRenderTile = 8,
  kWorkerSetProduct = 9,
};

// Method numbers of the queue's calls.
enum TileQueueMethod_t : std::uint32_t {
  kQueueOnElevationDone = 4,
  kQueueOnVdbRenderInfoDone = 5,
  kQueueOnSelectedVdbRenderInfoDone = 6,
  kQueueOnVdbRenderInfoFailed = 7,
  kQueueOnLabelsFailed = 8,
  kQueueOnLabelsDone = 9,
  kQueueOnTileFailed = 10,
  kQueueOnTileRendered = 11,
  kQueueRegisterWorker = 12,
};

// The arguments of a render call, as the worker's reference pops them.
void PackRenderTile(thr::Stack_t& stack, const TileRenderJob_t& job);
TileRenderJob_t UnpackRenderTile(thr::Stack_t& stack);

// The queue's representative of one worker.
class TileWorkerProxy_t : public TileWorkerIntf_t, public thr::Proxy_t {
 public:
  void Interrupt() override { Cancel(); }
  void GetReference(thr::Stack_t& stack) override { PushReference(stack); }
  void Attach(thr::Stack_t& stack) override { Bind(stack); }
  void RenderTile(const TileRenderJob_t& job) override;
  void AddElevation(Tile_t* tile) override;
  void RenderLabels(SceneObject_t* fontCache, SceneObject_t* mesh, const LabelSpecs_t& labels,
                    SceneObject_t* scale) override;
  void BuildVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                          SceneObject_t* scale) override;
  void BuildSelectedVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                  SceneObject_t* scale) override;
  void SetProduct(std::uint32_t product) override;
};

// The worker-side unpacker, registered with the worker thread's port.
class TileWorkerRef_t : public thr::LocalReference_t {
 public:
  TileWorkerRef_t(thr::Object_t* object, TileWorkerIntf_t* worker) : thr::LocalReference_t(object), m_worker(worker) {}
  // Another method number, or bytes left over, raise thr::Exception_t.
  void Dispatch(std::uint32_t method, thr::Stack_t& stack) override;

 private:
  TileWorkerIntf_t* m_worker;
};

// A worker thread's representative of the queue.
class TileQueueManagerImplProxy_t : public TileQueueManagerImplIntf_t, public thr::Proxy_t {
 public:
  void Interrupt() { Cancel(); }
  void GetReference(thr::Stack_t& stack) { PushReference(stack); }
  void Attach(thr::Stack_t& stack) { Bind(stack); }
  // Waits until the queue's thread has run it.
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
};

// The queue-side unpacker, registered with the user interface thread's port.
class TileQueueManagerImplRef_t : public thr::LocalReference_t {
 public:
  TileQueueManagerImplRef_t(thr::Object_t* object, TileQueueManagerImplIntf_t* queue)
      : thr::LocalReference_t(object), m_queue(queue) {}
  // Another method number, or bytes left over, raise thr::Exception_t.
  void Dispatch(std::uint32_t method, thr::Stack_t& stack) override;

 private:
  TileQueueManagerImplIntf_t* m_queue;
};

}  // namespace map
