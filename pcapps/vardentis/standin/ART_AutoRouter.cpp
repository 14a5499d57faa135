/*
 * Keeps the process-wide list of avoidance listeners, draws avoidances as projected lines and
 * polygons, and lays all legs of a route afresh. The cache hands out roads and areas, and the
 * renderer draws one of them per call; the caller joins the two. RouteAllLegs works directly on
 * the route and database that the constructor took by reference, so both must outlive the router.
 */
#include "standin/ART_AutoRouter.h"

#include <algorithm>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace art {

AvoidancesRenderCache_t& AvoidancesRenderCache_t::Instance() {
  static AvoidancesRenderCache_t cache;
  return cache;
}

void AvoidancesRenderCache_t::AddListener(AvoidancesRenderCacheListener_t* listener) {
  glo::Assert(listener != nullptr, "ART_AvoidancesRenderCache", __LINE__);
  if (!HasListener(listener)) m_listeners.push_back(listener);
}

void AvoidancesRenderCache_t::RemoveListener(AvoidancesRenderCacheListener_t* listener) {
  // A listener that was not added leaves the list unchanged. The list holds bare pointers, so a
  // listener must be removed before it is destroyed.
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

std::vector<const RoadAvoidance_t*> AvoidancesRenderCache_t::GetRoadAvoidances(std::uint32_t productId) const {
  std::vector<const RoadAvoidance_t*> roads;
  for (const RoadAvoidance_t& road : m_roads) {
    if (road.productId == productId) roads.push_back(&road);
  }
  return roads;
}

void Renderer_t::DrawRoad(const RoadAvoidance_t& road) {
  if (road.line.Size() < 2) return;
  gdi::PointBuffer_t points;
  for (const geo::Position_t& p : road.line.GetPoints()) points.push_back(m_projector.MapToScreen(p));
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetPen(gdi::PenDescriptor_t(gdi::Color_t(kColour), kRoadWidth));
  renderer.DrawPolyline(points);
}

void Renderer_t::DrawArea(const AreaAvoidance_t& area) {
  if (area.ring.size() < 3) return;
  gdi::PointBuffer_t points;
  for (const geo::Position_t& p : area.ring) points.push_back(m_projector.MapToScreen(p));
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetBrush(gdi::BrushDescriptor_t(gdi::Color_t(kColour)));
  renderer.FillPolygon(points);
}

AutoRouter_t::AutoRouter_t(vdb::Route_t& route, const vdb::Database_t& database, bool noCalculation)
    : m_route(route), m_database(database), m_noCalculation(noCalculation) {}

void AutoRouter_t::RouteAllLegs() {
  // Without a product that routes, a calculation gives the direct legs too.
  (void)m_noCalculation;
  auto& points = m_route.points;
  // Generated points go first, as the loop below takes the very next point as the end of each leg:
  // A, g, B, C becomes A, B, C with the legs A-B and B-C.
  points.erase(std::remove_if(points.begin(), points.end(),
                              [](const vdb::RoutePoint_t& p) { return p.key.IsAutoRoutePoint(); }),
               points.end());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The last point starts no leg, so its path is emptied.
    points[i].path = i + 1 < points.size() ? vdb::Path_t(points[i].key, points[i + 1].key, m_database) : vdb::Path_t();
  }
}

}  // namespace art
