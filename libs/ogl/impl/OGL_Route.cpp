/*
 * Builds and draws one route from its PolylineSource_t. Generate must run before Draw has a main
 * line to show, while the active legs are built separately and survive a new Generate until they
 * are replaced or cleared.
 */
#include "ogl/impl/OGL_Route.h"

#include "glo/GLO_Exception.h"
#include "ogl/impl/OGL_Color.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace ogl {

Route_t::Route_t(const vdb::RouteId_t& key) : m_source(PolylineSource_t::ForRoute(key, false, 1, {}, {})) {}

Route_t::Route_t(const PolylineSource_t& source, double lineWidthBase)
    : m_source(source), m_lineWidthBase(lineWidthBase) {}

void Route_t::Generate(const Scale_t& scale, const MapMesh_t* terrain) {
  m_markers.Clear();
  if (m_source.second.IsSet()) m_second.Generate(terrain, scale, m_source.second.Get());
  // The main line comes before the markers, which are placed along its finished vertices.
  m_main.Generate(terrain, scale, m_source.polyline);
  if (m_source.selected) PlaceDirectionMarkers(m_main.GetLine(), scale, m_markers);
}

void Route_t::BuildActiveLeg(const MapMesh_t* terrain, const Scale_t& scale) {
  if (!m_source.active.IsSet()) throw glo::Assert_t("OGL_Route", __LINE__);
  m_legs.clear();
  m_legs.emplace_back();
  m_legs.back().Generate(terrain, scale, m_source.active.Get());
}

void Route_t::SetActiveLegs(const MapMesh_t* terrain, const Scale_t& scale, const vdb::Route_t& route,
                            const vdb::Database_t& database, std::size_t first, std::size_t last) {
  m_legs.clear();
  // An end beyond the route is clipped. With first 2 and last 5 the loop makes the legs 2-3 and
  // 3-4; a range of one point makes none.
  if (last > route.points.size()) last = route.points.size();
  for (std::size_t i = first; i + 1 < last; ++i) {
    geo::Polyline_t leg = route.points[i].path.polyline;
    if (leg.IsEmpty()) {
      const auto ends = route.GetLegEnds(route.points.begin() + std::ptrdiff_t(i), database);
      leg.Append(ends.first);
      leg.Append(ends.second);
    }
    m_legs.emplace_back();
    m_legs.back().Generate(terrain, scale, leg);
  }
}

// Painted from back to front: second line, main line, active legs, then markers, so the active
// stretch covers the route's own colour.
void Route_t::Draw() {
  if (m_source.selected) DrawUserDataPolyline(m_lineWidthBase, m_second, RecordLineStyle(1, false, false, 2, 0.5));
  DrawUserDataPolyline(m_lineWidthBase, m_main,
                       RecordLineStyle(m_source.colour, m_source.selected != 0, m_highlight, 1, 3.0));
  const LineStyle_t leg = ActiveLineStyle(1, 3.0);
  for (const UserDataPolyline_t& line : m_legs) DrawUserDataPolyline(m_lineWidthBase, line, leg);
  for (ElevationMarker_t* marker : m_markers) marker->Draw();
}

}  // namespace ogl
