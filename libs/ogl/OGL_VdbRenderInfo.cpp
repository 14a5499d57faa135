/*
 * Starts the render information with four empty sets and gives them away once; after that the Get
 * methods must not be called, as they dereference the emptied pointers.
 */
#include "ogl/OGL_VdbRenderInfo.h"

#include "glo/GLO_Exception.h"

namespace ogl {

VdbRenderInfo_t::VdbRenderInfo_t() {
  m_sets.first = std::make_unique<DocumentObjectSet_t>();
  m_sets.tracks = std::make_unique<TrackSet_t>();
  m_sets.routes = std::make_unique<RouteSet_t>();
  m_sets.fourth = std::make_unique<DocumentObjectSet_t>();
}

VdbRenderInfo_t::~VdbRenderInfo_t() = default;

VdbSets_t VdbRenderInfo_t::TakeSets() {
  if (!HasSets()) throw glo::Assert_t("OGL_VdbRenderInfo", __LINE__);
  // The move leaves the pointers null, which HasSets relies on.
  return std::move(m_sets);
}

}  // namespace ogl
