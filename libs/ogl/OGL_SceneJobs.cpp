/*
 * Carries scene objects through the tile queue as opaque pointers and gives them their types back
 * on the other side. The Make functions cast live objects into job records; the runner casts them
 * back, fills the sets and releases them as raw pointers. Ownership travels with those pointers
 * until the receiver or a Discard method adopts them, so each result must end in exactly one of
 * the two. The casts are unchecked: both ends must name the same type.
 */
#include "ogl/OGL_SceneJobs.h"

#include "glo/GLO_Exception.h"
#include "ogl/OGL_MapLabel.h"
#include "ogl/OGL_Scale.h"
#include "ogl/OGL_VdbRenderInfo.h"
#include "ogl/impl/OGL_LabelRenderTask.h"
#include "ogl/impl/OGL_VdbDisplayData.h"
#include "ogl/impl/OGL_VdbRenderTask.h"

namespace ogl {

namespace {

// Owns the four sets of a document result.
VdbSets_t AdoptSets(map::SceneObject_t* first, map::SceneObject_t* tracks, map::SceneObject_t* routes,
                    map::SceneObject_t* fourth) {
  // The parameter order must match the one RunVdb returns, since a swapped pointer would be cast
  // to the wrong set type unnoticed. A null pointer gives an absent set.
  VdbSets_t sets;
  sets.first.reset(FromSceneObject<DocumentObjectSet_t>(first));
  sets.tracks.reset(FromSceneObject<TrackSet_t>(tracks));
  sets.routes.reset(FromSceneObject<RouteSet_t>(routes));
  sets.fourth.reset(FromSceneObject<DocumentObjectSet_t>(fourth));
  return sets;
}

// For objects a job cannot do without; the mesh bypasses this check because the terrain may be
// absent.
template <class T>
T& Required(map::SceneObject_t* object) {
  if (!object) throw glo::Assert_t("OGL_SceneJobs", __LINE__);
  return *FromSceneObject<T>(object);
}

}  // namespace

map::SceneObject_t* SceneJobRunner_t::RunLabels(map::SceneObject_t* fontCache, map::SceneObject_t* mesh,
                                                const map::LabelSpecs_t& labels, map::SceneObject_t* scale,
                                                thr::CancelRequested_t& cancel) {
  // Owned here until the task has run, so an exception destroys the half-filled set and hands
  // nothing out.
  auto set = std::make_unique<LabelSet_t>();
  LabelRenderTask_t task(*set, Required<Scale_t>(scale), FromSceneObject<MapMesh_t>(mesh),
                         Required<map::FontCache_t>(fontCache), labels, cancel);
  task.Run();
  // From here the raw pointer is the only owner; it must reach OnLabels or DiscardLabels.
  return ToSceneObject(set.release());
}

map::SceneVdbSets_t SceneJobRunner_t::RunVdb(map::SceneObject_t* info, map::SceneObject_t* mesh,
                                             const geo::Box_t& box, map::SceneObject_t* scale,
                                             thr::CancelRequested_t& cancel) {
  // This empties the render information, so running a second job over the same one raises. If a
  // later step throws, the sets die with this local.
  VdbSets_t sets = Required<VdbRenderInfo_t>(info).TakeSets();
  VdbRenderTask_t task(*sets.first, *sets.tracks, *sets.routes, *sets.fourth, Required<Scale_t>(scale),
                       FromSceneObject<MapMesh_t>(mesh), box, cancel);
  task.Run();
  return {ToSceneObject(sets.first.release()), ToSceneObject(sets.tracks.release()),
          ToSceneObject(sets.routes.release()), ToSceneObject(sets.fourth.release())};
}

void SceneJobRunner_t::DiscardLabels(map::SceneObject_t* labelSet) noexcept {
  delete FromSceneObject<LabelSet_t>(labelSet);
}

void SceneJobRunner_t::DiscardVdbSets(const map::SceneVdbSets_t& sets) noexcept {
  // The returned temporary owns the sets and deletes them at the end of this statement.
  AdoptSets(sets.first, sets.tracks, sets.routes, sets.fourth);
}

void RegisterSceneJobRunner() {
  // Static, because the tile workers keep using the pointer after this function returns; a second
  // call hands over the same object.
  static SceneJobRunner_t runner;
  map::SetSceneJobRunner(&runner);
}

void SceneJobReceiver_t::OnLabels(map::SceneObject_t* labelSet) {
  std::unique_ptr<LabelSet_t> set(FromSceneObject<LabelSet_t>(labelSet));
  // Replace gets a reference, so the set itself stays owned here and is deleted on return, with or
  // without a store.
  if (m_labelStore && set) m_labelStore->Replace(*set);
}

void SceneJobReceiver_t::OnVdbRenderInfo(bool selected, map::SceneObject_t* first, map::SceneObject_t* tracks,
                                         map::SceneObject_t* routes, map::SceneObject_t* fourth) {
  // Adopted before the display data is tested, so the early return still deletes the sets.
  VdbSets_t sets = AdoptSets(first, tracks, routes, fourth);
  if (!m_displayData) return;
  if (selected) {
    m_displayData->SetSelectedResults(sets);
  } else {
    m_displayData->SetUnselectedResults(sets);
  }
}

map::LabelsJob_t MakeLabelsJob(Scale_t& camera, MapMesh_t* terrain, map::FontCache_t& fonts,
                               const map::LabelSpecs_t& labels) {
  map::LabelsJob_t job;
  job.scale = ToSceneObject(&camera);
  job.mesh = ToSceneObject(terrain);
  job.fontCache = ToSceneObject(&fonts);
  // The specs are copied, so the caller's list may change or go afterwards; the pointers above
  // only borrow their objects.
  job.labels = std::make_shared<map::LabelSpecs_t>(labels);
  return job;
}

map::VdbJob_t MakeVdbJob(VdbRenderInfo_t& info, Scale_t& camera, MapMesh_t* terrain, const geo::Box_t& area) {
  map::VdbJob_t job;
  job.info = ToSceneObject(&info);
  job.scale = ToSceneObject(&camera);
  job.mesh = ToSceneObject(terrain);
  job.box = area;
  // The type of the information alone marks selected data, and it has to be read here, before only
  // the opaque pointer is left.
  job.selected = dynamic_cast<SelectedVdbRenderInfo_t*>(&info) != nullptr;
  return job;
}

}  // namespace ogl
