#pragma once
// The two sides of the tile engine's calls between threads: the tile worker
// (on a thread of its own) and the tile queue manager (on the user
// interface thread), as each sees the other.

#include <cstdint>
#include <vector>

#include "geo/GEO_Box.h"
#include "glo/GLO_SmartPtr.h"
#include "map/render/MAP_Label.h"
#include "map/tiles/MAP_TileRenderIntf.h"

namespace thr {
class Stack_t;
}

namespace map {

class Tile_t;

// An object of the 3-D scene (label set, mesh, scale, font cache, render
// information or one of its results). The queue and the workers only pass
// its pointer along; the 3-D scene gives it a type.
class SceneObject_t;

// The label specifications of a 3-D label job.
using LabelSpecs_t = std::vector<Label_t>;

class TileWorkerIntf_t : public glo::RefCounter_t {
 public:
  // Stops the job now running.
  virtual void Interrupt() = 0;
  // The worker's reference, for another thread's proxy.
  virtual void GetReference(thr::Stack_t& stack) = 0;
  // Binds to the reference on the stack.
  virtual void Attach(thr::Stack_t& stack) = 0;
  virtual void RenderTile(const TileRenderJob_t& job) = 0;
  // The tile arrives with one counted reference, which the worker keeps
  // until it answers.
  virtual void AddElevation(Tile_t* tile) = 0;
  virtual void RenderLabels(SceneObject_t* fontCache, SceneObject_t* mesh, const LabelSpecs_t& labels,
                            SceneObject_t* scale) = 0;
  virtual void BuildVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                  SceneObject_t* scale) = 0;
  virtual void BuildSelectedVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                          SceneObject_t* scale) = 0;
  virtual void SetProduct(std::uint32_t product) = 0;
};
using TileWorkerPtr_t = glo::SmartPtr_t<TileWorkerIntf_t>;

class TileQueueManagerImplIntf_t {
 public:
  virtual ~TileQueueManagerImplIntf_t() = default;
  // A worker (or none) that takes jobs from now on.
  virtual void RegisterWorker(const TileWorkerPtr_t& worker) = 0;
  // A rendered tile, handed over without a counted reference.
  virtual void OnTileRendered(Tile_t* tile) = 0;
  virtual void OnTileFailed(const TileDescriptor_t& descriptor) = 0;
  virtual void OnElevationDone(Tile_t* tile) = 0;
  virtual void OnLabelsDone(SceneObject_t* labelSet) = 0;
  virtual void OnLabelsFailed() = 0;
  virtual void OnVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                                   SceneObject_t* fourth) = 0;
  virtual void OnSelectedVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                                           SceneObject_t* fourth) = 0;
  virtual void OnVdbRenderInfoFailed() = 0;
};

}  // namespace map
