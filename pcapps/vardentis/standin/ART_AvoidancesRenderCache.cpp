/*
 * Registers listeners in a process-wide cache, picks its road avoidances by product, and draws
 * roads and areas through a projector onto a canvas. Listeners are held as bare, unowned pointers.
 * The renderer keeps no projected points: each draw maps the positions anew, then sets its pen or
 * brush before drawing.
 */
#include "standin/ART_AvoidancesRenderCache.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace art {

AvoidancesRenderCache_t& AvoidancesRenderCache_t::Instance() {
  // Built on the first call and shared by later ones.
  static AvoidancesRenderCache_t cache;
  return cache;
}

void AvoidancesRenderCache_t::AddListener(AvoidancesRenderCacheListener_t* listener) {
  glo::Assert(listener != nullptr, "ART_AvoidancesRenderCache", __LINE__);
  if (!HasListener(listener)) m_listeners.push_back(listener);
}

void AvoidancesRenderCache_t::RemoveListener(AvoidancesRenderCacheListener_t* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

std::vector<const RoadAvoidance_t*> AvoidancesRenderCache_t::GetRoadAvoidances(std::uint32_t productId) const {
  std::vector<const RoadAvoidance_t*> roads;
  for (const RoadAvoidance_t& road : m_roads) {
    // The pointers lead into m_roads, so they hold only until that vector changes.
    if (road.productId == productId) roads.push_back(&road);
  }
  return roads;
}

void Renderer_t::DrawRoad(const RoadAvoidance_t& road) {
  // A line needs two points; with fewer, the canvas is not touched.
  if (road.line.Size() < 2) return;
  gdi::PointBuffer_t points;
  for (const geo::Position_t& p : road.line.GetPoints()) points.push_back(m_projector.MapToScreen(p));
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetPen(gdi::PenDescriptor_t(gdi::Color_t(kColour), kRoadWidth));
  renderer.DrawPolyline(points);
}

void Renderer_t::DrawArea(const AreaAvoidance_t& area) {
  // Fewer than three points enclose no area.
  if (area.ring.size() < 3) return;
  gdi::PointBuffer_t points;
  for (const geo::Position_t& p : area.ring) points.push_back(m_projector.MapToScreen(p));
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetBrush(gdi::BrushDescriptor_t(gdi::Color_t(kColour)));
  renderer.FillPolygon(points);
}

}  // namespace art
