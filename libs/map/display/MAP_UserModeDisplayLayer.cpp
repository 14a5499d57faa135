/*
 * Renders the map cache's maps straight to the canvas at each paint and then places their labels.
 * The constructor builds a chain: the label renderer draws for the placer, and the map renderer is
 * given the placer together with the feature filters chosen from the settings. Draw runs that
 * chain in a fixed order, clearing the placer, rendering the maps, then drawing the labels, and
 * reports the resulting resolution to the display.
 */
#include "map/display/MAP_UserModeDisplayLayer.h"

#include "glo/GLO_Exception.h"
#include "map/display/MAP_Display.h"
#include "map/geometry/MAP_Scale.h"
#include "map/maps/MAP_MapCache.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_Dymo.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/render/MAP_MapRendererMaker.h"
#include "map/style/MAP_DisplaySettings.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

namespace {
constexpr const char* kUserModeLayerSource = "MAP_UserModeDisplayLayer";
}  // namespace

UserModeDisplayLayer_t::UserModeDisplayLayer_t(MapCache_t& mapCache, tdb::ProductSelection_t& productSelection,
                                               Scale_t& scale, Display_t& display, CanvasIntf_t& canvas,
                                               DisplaySettings_t* settings)
    : m_mapCache(mapCache),
      m_productSelection(productSelection),
      m_scale(scale),
      m_display(display),
      m_canvas(canvas),
      m_settings(settings != nullptr ? *settings : DisplaySettings_t::Instance()),
      m_screenMapCache(&mapCache, &scale.Projector(), 0) {
  const ProjectorIntf_t& projector = m_scale.Projector();
  m_labelRenderer = std::make_unique<LabelRenderer_t>(m_productSelection, projector, m_canvas);
  m_placer = std::make_unique<Dymo_t>(m_scale, projector, *m_labelRenderer);
  // Fills the area, line and point filters that the setup below passes on, so it has to come
  // before the renderer is made. The display's map layer option is read here and for the setup,
  // not again in Draw.
  m_settings.SelectFeatureFilters(m_productSelection, m_areaGroups, m_lineGroups, m_pointFilter,
                                  m_display.GetMapLayerOption());
  const MapRendererSetup_t setup{m_canvas,     m_canvas,      *m_placer,  m_mapCache,
                                 m_productSelection, m_scale,  m_areaGroups, m_lineGroups,
                                 m_pointFilter, m_settings,   m_display.GetMapLayerOption(), m_cancel};
  m_renderer = MakeMapRenderer(setup);
}

// Left to themselves the members would go in reverse order of declaration, the map renderer first
// and the label renderer last; the explicit resets turn that round.
UserModeDisplayLayer_t::~UserModeDisplayLayer_t() {
  try {
    m_labelRenderer.reset();
  } catch (...) {
  }
  try {
    m_placer.reset();
  } catch (...) {
  }
  try {
    m_renderer.reset();
  } catch (...) {
  }
}

void UserModeDisplayLayer_t::Draw() {
  glo::Assert(m_renderer != nullptr && m_placer != nullptr, kUserModeLayerSource, __LINE__);
  // The placer outlives a paint, so it is emptied before the maps are rendered; labels are drawn
  // after Render has returned, over the finished maps.
  m_placer->Clear();
  const std::uint8_t resolution = m_renderer->Render(true, m_settings.GetDemShading());
  m_placer->DrawLabels(0);
  // A paint that drew no map leaves the display's summary alone.
  if (resolution != 0) m_display.ReportDrawnDetail(1, resolution);
}

}  // namespace map
