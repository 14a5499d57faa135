#pragma once
// The document objects of a scene tile on their way to a tile worker: the
// render information holds four owning sets until the worker takes them.

#include <memory>
#include <string>

#include "glo/GLO_PointerPredicates.h"
#include "glo/GLO_PointerSet.h"
#include "glo/GLO_SmartPtr.h"
#include "ogl/OGL_SceneIntf.h"
#include "ogl/impl/OGL_Route.h"
#include "ogl/impl/OGL_Track.h"

namespace ogl {

// A document object of the first or the fourth set: drawn, generated on a
// worker, ordered by the name of the document key it shows.
class DocumentObject_t : public SceneIntf_t, public ThreadGenIntf_t {
 public:
  virtual std::wstring GetKeyName() const = 0;
  bool operator<(const DocumentObject_t& other) const { return GetKeyName() < other.GetKeyName(); }
};

using DocumentObjectSet_t = glo::PointerSet_t<DocumentObject_t>;
using TrackSet_t = glo::PointerSet_t<Track_t>;
using RouteSet_t = glo::PointerSet_t<Route_t>;

// The four sets of a document job; an absent set is none.
struct VdbSets_t {
  std::unique_ptr<DocumentObjectSet_t> first;
  std::unique_ptr<TrackSet_t> tracks;
  std::unique_ptr<RouteSet_t> routes;
  std::unique_ptr<DocumentObjectSet_t> fourth;
};

// Plain render information: unselected data.
class VdbRenderInfo_t : public glo::RefCounter_t {
 public:
  VdbRenderInfo_t();
  ~VdbRenderInfo_t() override;

  DocumentObjectSet_t& GetFirst() { return *m_sets.first; }
  TrackSet_t& GetTracks() { return *m_sets.tracks; }
  RouteSet_t& GetRoutes() { return *m_sets.routes; }
  DocumentObjectSet_t& GetFourth() { return *m_sets.fourth; }
  bool HasSets() const { return m_sets.tracks != nullptr; }
  // Hands the four sets over and keeps none (glo::Assert_t when taken).
  VdbSets_t TakeSets();

 private:
  VdbSets_t m_sets;
};

// Render information of the selected data.
class SelectedVdbRenderInfo_t : public VdbRenderInfo_t {};

}  // namespace ogl
