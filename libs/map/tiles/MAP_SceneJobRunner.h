#pragma once
// What the tile workers run for the 3-D scene's jobs. The scene library
// registers its runner at start-up; the map library never links it and
// only passes the scene's objects along by pointer.

#include "geo/GEO_Box.h"
#include "map/tiles/MAP_TileEngineIntf.h"

namespace thr {
class CancelRequested_t;
}

namespace map {

// The four sets of a finished document job: the first set, the tracks,
// the routes and the fourth set, each owned by whoever holds the record.
struct SceneVdbSets_t {
  SceneObject_t* first = nullptr;
  SceneObject_t* tracks = nullptr;
  SceneObject_t* routes = nullptr;
  SceneObject_t* fourth = nullptr;
};

class SceneJobRunnerIntf_t {
 public:
  virtual ~SceneJobRunnerIntf_t() = default;
  // A label job: the new label set, owned by the caller. On failure or
  // cancellation the runner destroys what it made and throws.
  virtual SceneObject_t* RunLabels(SceneObject_t* fontCache, SceneObject_t* mesh, const LabelSpecs_t& labels,
                                   SceneObject_t* scale, thr::CancelRequested_t& cancel) = 0;
  // A document job over the render information, whose sets it takes; the
  // same rule for failures.
  virtual SceneVdbSets_t RunVdb(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                SceneObject_t* scale, thr::CancelRequested_t& cancel) = 0;
  // Destroy results that nobody takes (no receiver, or the queue shuts down).
  virtual void DiscardLabels(SceneObject_t* labelSet) noexcept = 0;
  virtual void DiscardVdbSets(const SceneVdbSets_t& sets) noexcept = 0;
};

// The process-wide runner (not owned; it outlives the workers). Without
// one the scene's jobs answer as failed.
void SetSceneJobRunner(SceneJobRunnerIntf_t* runner);
SceneJobRunnerIntf_t* GetSceneJobRunner();

}  // namespace map
