#pragma once
// A tile worker: a thread that runs the tile queue's jobs one at a time. It
// reads a requested tile from its file or renders it, saves what it drew,
// adds elevation grids, and answers the queue once for every job.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "map/tiles/MAP_TileEngineIntf.h"
#include "map/tiles/MAP_TileRenderIntf.h"
#include "thr/THR_Object.h"

namespace map {

// Makes the map side of one worker, on the worker's thread: the installed
// maker's (tests give their doubles so), else the map renderers' over the
// thread's map cache.
using TileRenderServicesMaker_t = std::function<std::unique_ptr<TileRenderServicesIntf_t>()>;
void SetTileRenderServicesMaker(TileRenderServicesMaker_t maker);
std::unique_ptr<TileRenderServicesIntf_t> MakeTileRenderServices();

class TileWorker_t : public TileWorkerIntf_t, public thr::Object_t {
 public:
  // Registers the worker's reference with this thread's port. Tile files go
  // to the folder (the tile-cache folder unless given).
  TileWorker_t(TileQueueManagerImplIntf_t* queue, std::unique_ptr<TileRenderServicesIntf_t> services,
               bool secondLayer, std::wstring folder = {});
  ~TileWorker_t() noexcept override;

  void Interrupt() override { RequestCancel(); }
  void GetReference(thr::Stack_t& stack) override { PushReference(stack); }
  // Not offered: glo::Assert_t.
  void Attach(thr::Stack_t& stack) override;
  void RenderTile(const TileRenderJob_t& job) override;
  void AddElevation(Tile_t* tile) override;
  // The 3-D scene's jobs run through the registered scene job runner;
  // without one, or when it fails, they answer as failed.
  void RenderLabels(SceneObject_t* fontCache, SceneObject_t* mesh, const LabelSpecs_t& labels,
                    SceneObject_t* scale) override;
  void BuildVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                          SceneObject_t* scale) override;
  void BuildSelectedVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                  SceneObject_t* scale) override;
  // Remembers the product now open as stale when another is chosen; its
  // maps go before the next job.
  void SetProduct(std::uint32_t product) override;

  const std::list<std::uint32_t>& GetStaleProducts() const { return m_staleProducts; }

 private:
  void PurgeStaleProducts();
  void RunVdbJob(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box, SceneObject_t* scale,
                 bool selected);

  TileQueueManagerImplIntf_t* m_queue;
  std::unique_ptr<TileRenderServicesIntf_t> m_services;
  std::list<std::uint32_t> m_staleProducts;
  bool m_secondLayer;
  std::wstring m_folder;
};

}  // namespace map
