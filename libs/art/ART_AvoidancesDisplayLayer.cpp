/*
 * Draws road and area avoidances through a renderer, fetching routes and boxes from the database
 * by key at each drawing. Draw runs DrawAvoidances first and then labels the two ends of the
 * selected road, so the labels come after the lines and boxes. For roads and for areas alike, the
 * selected item is taken out of the set found in view and drawn after the others, with true as the
 * last argument. A key held by the selection must exist in the database, since a failed lookup
 * ends in an assertion.
 */
#include "art/ART_AvoidancesDisplayLayer.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Filter.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kLayerSource = "libs/art/ART_AvoidancesDisplayLayer";

const vdb::Route_t& RouteOf(const AvoidancesDatabase_t& database, const vdb::RouteId_t& key) {
  const vdb::Route_t* route = database.FindRoute(key);
  glo::Assert(route != nullptr, kLayerSource, __LINE__);
  return *route;
}

const geo::Box_t& AreaOf(const AvoidancesDatabase_t& database, const std::wstring& name) {
  const AvoidancesDatabase_t::AreaAvoidances_t::const_iterator it = database.FindAreaAvoidance(name);
  glo::Assert(it != database.GetAreaAvoidances().end(), kLayerSource, __LINE__);
  return it->second;
}

}  // namespace

AvoidancesDisplayLayer_t::AvoidancesDisplayLayer_t(const AvoidancesDatabase_t& database,
                                                   const RoadProductMap_t& roadProducts,
                                                   const AvoidancesSelection_t& selection,
                                                   const tdb::ProductSelection_t& productSelection,
                                                   const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas,
                                                   std::unique_ptr<Renderer_t> renderer)
    : m_database(database),
      m_roadProducts(roadProducts),
      m_selection(selection),
      m_productSelection(productSelection),
      m_projector(projector),
      m_renderer(renderer != nullptr ? std::move(renderer) : std::make_unique<Renderer_t>(projector, canvas)) {}

AvoidancesDisplayLayer_t::~AvoidancesDisplayLayer_t() = default;

void AvoidancesDisplayLayer_t::DrawAvoidances() {
  const geo::Box_t view = m_projector.GetVisibleBox();
  vdb::Database_t::RouteKeySet_t roads = m_database.FindRoutesInBox(view, vdb::Filter_t());
  const glo::Optional_t<vdb::RouteId_t>& selectedRoad = m_selection.GetRoad();
  // Taken out here so that the selected road is not drawn twice, once plain and once as selected.
  if (selectedRoad.IsSet()) roads.erase(selectedRoad.Get());
  const bool hasProduct = m_productSelection.HasProduct();
  // The 0 is only a filler: without a product the loop skips each road before this value is
  // compared.
  const std::uint32_t shown = hasProduct ? m_productSelection.GetProduct().GetId() : 0;
  for (const vdb::RouteId_t& key : roads) {
    const RoadProductMap_t::const_iterator product = m_roadProducts.find(key);
    // A road with no entry in the product map is skipped too. With product 7 on show, a road
    // mapped to 7 is drawn and one mapped to 9 is not.
    if (!hasProduct || product == m_roadProducts.end() || product->second != shown) continue;
    m_renderer->DrawRoute(RouteOf(m_database, key), false);
  }
  if (selectedRoad.IsSet()) m_renderer->DrawRoute(RouteOf(m_database, selectedRoad.Get()), true);

  AvoidancesDatabase_t::AreaAvoidances_t areas = m_database.FindAreaAvoidancesInBox(m_projector.GetVisibleBox());
  const glo::Optional_t<std::wstring>& selectedArea = m_selection.GetArea();
  // Areas get no product test. The selected one is looked up in the whole database below, so it is
  // drawn even when it lies outside the view.
  if (selectedArea.IsSet()) areas.erase(selectedArea.Get());
  for (const auto& area : areas) m_renderer->DrawArea(AreaOf(m_database, area.first), false);
  if (selectedArea.IsSet()) m_renderer->DrawArea(AreaOf(m_database, selectedArea.Get()), true);
}

void AvoidancesDisplayLayer_t::Draw() {
  DrawAvoidances();
  const glo::Optional_t<vdb::RouteId_t>& selectedRoad = m_selection.GetRoad();
  if (!selectedRoad.IsSet()) return;
  const vdb::Route_t& route = RouteOf(m_database, selectedRoad.Get());
  if (route.points.empty()) return;
  // Both strings are made by the first drawing that gets this far and then kept for later ones.
  static const win::ResourceString_t start(kStartText, kLayerSource, __LINE__);
  static const win::ResourceString_t stop(kStopText, kLayerSource, __LINE__);
  const vdb::Route_t::const_via_iterator first = route.BeginVias();
  // The last via point: back from the end over the calculated points.
  auto last = route.points.end();
  // The step back comes before the test, so the route must have at least one point, which the
  // check above ensures. With points A, m, m, B, where m is an auto route point, the first step
  // lands on B and the loop stops there. With A, B, m it passes m and stops on B.
  do --last;
  while (last != route.points.begin() && last->key.IsAutoRoutePoint());
  const vdb::Waypoint_t* firstWaypoint = m_database.FindWaypoint(first->key);
  const vdb::Waypoint_t* lastWaypoint = m_database.FindWaypoint(last->key);
  glo::Assert(firstWaypoint != nullptr && lastWaypoint != nullptr, kLayerSource, __LINE__);
  m_renderer->DrawLabel(firstWaypoint->position, start.Get());
  m_renderer->DrawLabel(lastWaypoint->position, stop.Get());
}

}  // namespace art
