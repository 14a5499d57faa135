#pragma once
// The scene's side of the tile engine's label and document jobs: the
// runner the tile workers call, the receiver that hands finished results
// to the label store and the document display data, and the job records a
// host queues.
//
// The tile queue passes the scene's objects as opaque pointers. Whoever
// queues a job keeps its camera, terrain, font cache and render
// information alive until the job has answered; the queue runs one label
// job and one document job at a time, so a font cache handed to label jobs
// is used by one worker at a time (and by nobody else meanwhile).

#include <memory>

#include "map/tiles/MAP_SceneJobRunner.h"
#include "map/tiles/MAP_TileQueueManager.h"

namespace map {
class FontCache_t;
}

namespace ogl {

class LabelStore_t;
class MapMesh_t;
class Scale_t;
class VdbDisplayData_t;
class VdbRenderInfo_t;

template <class T>
map::SceneObject_t* ToSceneObject(T* object) {
  return reinterpret_cast<map::SceneObject_t*>(object);
}
template <class T>
T* FromSceneObject(map::SceneObject_t* object) {
  return reinterpret_cast<T*>(object);
}

class SceneJobRunner_t : public map::SceneJobRunnerIntf_t {
 public:
  map::SceneObject_t* RunLabels(map::SceneObject_t* fontCache, map::SceneObject_t* mesh,
                                const map::LabelSpecs_t& labels, map::SceneObject_t* scale,
                                thr::CancelRequested_t& cancel) override;
  map::SceneVdbSets_t RunVdb(map::SceneObject_t* info, map::SceneObject_t* mesh, const geo::Box_t& box,
                             map::SceneObject_t* scale, thr::CancelRequested_t& cancel) override;
  void DiscardLabels(map::SceneObject_t* labelSet) noexcept override;
  void DiscardVdbSets(const map::SceneVdbSets_t& sets) noexcept override;
};

// Installs the scene's runner with the tile workers (once per process is
// enough; again does no harm).
void RegisterSceneJobRunner();

// The queue's hooks: both empty until the host sets them.
class SceneJobReceiver_t : public map::SceneJobReceiverIntf_t {
 public:
  void SetLabelStore(LabelStore_t* store) { m_labelStore = store; }
  void SetDisplayData(VdbDisplayData_t* displayData) { m_displayData = displayData; }

  // Both destroy the sets they are handed once their objects are taken.
  void OnLabels(map::SceneObject_t* labelSet) override;
  void OnVdbRenderInfo(bool selected, map::SceneObject_t* first, map::SceneObject_t* tracks,
                       map::SceneObject_t* routes, map::SceneObject_t* fourth) override;

 private:
  LabelStore_t* m_labelStore = nullptr;
  VdbDisplayData_t* m_displayData = nullptr;
};

map::LabelsJob_t MakeLabelsJob(Scale_t& camera, MapMesh_t* terrain, map::FontCache_t& fonts,
                               const map::LabelSpecs_t& labels);
// A job of the selected data for selected render information.
map::VdbJob_t MakeVdbJob(VdbRenderInfo_t& info, Scale_t& camera, MapMesh_t* terrain, const geo::Box_t& area);

}  // namespace ogl
