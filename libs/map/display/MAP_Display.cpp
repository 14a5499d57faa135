#include "map/display/MAP_Display.h"

#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

Display_t::Display_t(tdb::ProductSelection_t* productSelection, mpl::MapFactory_t* mapFactory, MapCache_t* mapCache,
                     gdi::RenderIntf_t* sharedRenderer, int projectorKind, std::int32_t mapLayerOption,
                     std::int32_t kind)
    : m_productSelection(productSelection),
      m_scale(projectorKind, 0),
      m_mapFactory(mapFactory),
      m_mapCache(mapCache),
      m_sharedRenderer(sharedRenderer),
      m_mapLayerOption(mapLayerOption),
      m_kind(kind),
      m_repaint([this] { return GetTimer(); }, [this] { GetCanvas().InvalidateAll(); }) {
  // The scale's projector lives as long as the scale, so the screen map
  // cache may keep it.
  if (m_mapCache != nullptr) m_screenMapCache = std::make_unique<ScreenMapCache_t>(m_mapCache, &m_scale.Projector(), 0);
}

Display_t::~Display_t() {
  try {
    m_displayList.Clear();
  } catch (...) {
    // The display goes all the same.
  }
  // The layers may still read the screen map cache while they go; it goes
  // after them, off the map cache's listeners (its destructor throws
  // nothing).
  m_screenMapCache.reset();
}

void Display_t::FindNearest(const NearestQuery_t& query, NearestResults_t& results) {
  // Until the picture is complete its layers may answer for tiles that are
  // not on the screen yet.
  if (!m_repaint.IsComplete()) return;
  m_displayList.FindNearest(query, results);
}

void Display_t::Initialize(const gdi::Rect_t& viewRect) {
  CreateCanvas();
  m_displayList.SetCanvas(&GetCanvas());
  CreateMapDisplayLayer();
  if (win::CallbackTimerIntf_t* timer = GetTimer()) timer->SetReceiver(this);
  SetViewRect(viewRect);
}

void Display_t::CreateMapDisplayLayer() {
  if (m_productSelection == nullptr || m_mapFactory == nullptr || m_sharedRenderer == nullptr) return;
  CanvasIntf_t& canvas = GetCanvas().GetLayer(0);
  auto mapLayer = std::make_unique<MapDisplayLayer_t>(*m_productSelection, m_scale, *this, *m_mapFactory, m_mapCache,
                                                      m_screenMapCache.get(), canvas, *m_sharedRenderer,
                                                      m_mapLayerOption);
  auto labelLayer = std::make_unique<LabelDisplayLayer_t>(canvas, *mapLayer);
  m_displayList.AddLayer(std::move(mapLayer));
  m_displayList.AddLayer(std::move(labelLayer));
}

void Display_t::SetViewRect(const gdi::Rect_t& viewRect) { m_scale.SetScreenRect(viewRect); }

void Display_t::Draw(gdi::RenderIntf_t& target) {
  if (m_productSelection == nullptr || !m_productSelection->HasProduct()) return;
  Canvas_t& canvas = GetCanvas();
  try {
    m_displayList.Draw(target);
  } catch (const RenderAborted_t&) {
    // The user asked for another view; what was drawn is shown below.
  } catch (...) {
    canvas.GetLayer(0).SetNeedsRedraw(false);
    throw;
  }
  canvas.Blit(target);
}

void Display_t::RedrawFromCache(gdi::RenderIntf_t& target, const gdi::Rect_t& region) {
  GetCanvas().BlitRect(target, region);
}

bool Display_t::IsBaseMapOpen() const { return m_mapFactory != nullptr && m_mapFactory->GetBaseMap().IsOpen(); }

}  // namespace map
