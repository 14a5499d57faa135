// The read-only questions the map display, the hit tests and the searches
// ask by area, and the bounds of the whole database. Each level tests the
// cheapest box first: record, then leg or chunk, then point pairs. The
// search index only decides which records are looked at; what a record must
// satisfy is the same with or without it.

#include <algorithm>
#include <memory>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/database/impl/VDB_DatabaseIndex.h"
#include "vdb/database/impl/VDB_QueryGeometry.h"

namespace vdb {

namespace {

bool BoxHolds(const geo::Box_t& box, const geo::Position_t& position) {
  return !box.IsEmpty() && box.GetSouth() <= position.GetLatitude() && position.GetLatitude() <= box.GetNorth() &&
         box.ContainsLongitude(position.GetLongitude());
}

// Every entry of the table, in table order.
template <class Table>
std::vector<const typename Table::value_type*> AllOf(const Table& table) {
  std::vector<const typename Table::value_type*> all;
  all.reserve(table.size());
  for (const auto& entry : table) all.push_back(&entry);
  return all;
}

}  // namespace

std::shared_ptr<const impl::DatabaseIndex_t> Database_t::GetIndex() const {
  // Between a change flag and the table change the tables are not yet what
  // the version says: an index built then would be stale.
  if (m_changeFlags != 0) return nullptr;
  std::lock_guard<std::mutex> lock(m_indexLock);
  if (!m_index || m_index->GetVersion() != m_tableVersion || m_index->GetWaypointCount() != m_waypoints.size() ||
      m_index->GetRouteCount() != m_routes.size())
    m_index = std::make_shared<const impl::DatabaseIndex_t>(*this, m_tableVersion);
  return m_index;
}

// The route tests shared by the box and the circle queries: a leg pair whose
// box meets the query box and passes pairTest, or for a route of one point
// (an empty box) its waypoint passing pointTest.
template <class PairTest, class PointTest>
static Database_t::RouteKeySet_t FindRoutes(const Database_t& database, const impl::DatabaseIndex_t* index,
                                            const geo::Box_t& query, const FilterIntf_t& filter,
                                            const PairTest& pairTest, const PointTest& pointTest, unsigned assertLine) {
  Database_t::RouteKeySet_t found;
  if (query.IsEmpty()) return found;
  const auto candidates = index ? index->Routes(impl::Extent_t::Of(query)) : AllOf(database.GetRoutes());
  for (const auto* entry : candidates) {
    const RouteId_t& key = entry->first;
    const Route_t& route = entry->second;
    if (!filter.AcceptRoute(key)) continue;
    if (route.bounds.Meets(query)) {
      bool hit = false;
      for (const RoutePoint_t& point : route.points) {
        const auto& positions = point.path.polyline.GetPoints();
        if (!point.path.bounds.Meets(query) || positions.size() == 1) continue;
        for (std::size_t i = 0; i + 1 < positions.size() && !hit; ++i)
          hit = geo::Box_t::FromCorners(positions[i], positions[i + 1]).Meets(query) &&
                pairTest(positions[i], positions[i + 1]);
        if (hit) break;
      }
      if (hit) found.insert(key);
    } else if (route.bounds.IsEmpty()) {
      const Waypoint_t* waypoint = route.points.empty() ? nullptr : database.FindWaypoint(route.points.front().key);
      if (!waypoint) throw glo::Assert_t("VDB_Database", assertLine);
      if (BoxHolds(query, waypoint->position) && pointTest(waypoint->position)) found.insert(key);
    }
  }
  return found;
}

Database_t::RouteKeySet_t Database_t::FindRoutesInBox(const geo::Box_t& box, const FilterIntf_t& filter) const {
  const auto always = [](const auto&...) { return true; };
  return FindRoutes(*this, GetIndex().get(), box, filter, always, always, 848);
}

Database_t::RouteKeySet_t Database_t::FindRoutesNear(const geo::Circle_t& circle, const FilterIntf_t& filter) const {
  const double radius = impl::RadiusMetres(circle.radius);
  const geo::Position_t& centre = circle.centre;
  // A corner within the radius counts as well as a leg that passes within
  // it: a route that ends near the centre, or turns there, is near it.
  const auto pairTest = [&](const geo::Position_t& a, const geo::Position_t& b) {
    return geo::GreatCircleDistance(centre, a) < radius || geo::GreatCircleDistance(centre, b) < radius ||
           impl::LegPassesWithin(a, b, centre, radius);
  };
  const auto pointTest = [&](const geo::Position_t& position) {
    return impl::WholeUnits(geo::GreatCircleDistance(centre, position)) < static_cast<double>(circle.radius);
  };
  return FindRoutes(*this, GetIndex().get(), geo::Box_t(circle), filter, pairTest, pointTest, 924);
}

Database_t::TrackKeySet_t Database_t::FindTracksInBox(const geo::Box_t& box, const FilterIntf_t& filter) const {
  TrackKeySet_t found;
  for (const auto& [key, track] : m_tracks) {
    if (!filter.AcceptTrack(key) || !track.GetSummary().bounds.Meets(box)) continue;
    bool hit = false;
    for (const Track_t::Chunk_t& chunk : track.GetChunks()) {
      const auto& points = chunk.GetPoints();
      if (points.empty() || !chunk.GetSummary().bounds.Meets(box)) continue;
      // The first point is tested on its own, so a track of one point is
      // found too.
      const Trackpoint_t* previous = &points.front();
      for (const Trackpoint_t& point : points) {
        if ((hit = geo::Box_t::FromCorners(previous->position, point.position).Meets(box))) break;
        previous = &point;
      }
      if (hit) break;
    }
    if (hit) found.insert(key);
  }
  return found;
}

Database_t::TrackKeySet_t Database_t::FindTracksNear(const geo::Circle_t& circle, const FilterIntf_t& filter) const {
  TrackKeySet_t found;
  const geo::Box_t box(circle);
  const double radius = impl::RadiusMetres(circle.radius);
  for (const auto& [key, track] : m_tracks) {
    if (!filter.AcceptTrack(key) || !track.GetSummary().bounds.Meets(box)) continue;
    bool hit = false;
    for (const Track_t::Chunk_t& chunk : track.GetChunks()) {
      if (!chunk.GetSummary().bounds.Meets(box)) continue;
      const auto& points = chunk.GetPoints();
      for (std::size_t i = 0; i < points.size() && !hit; ++i)
        hit = geo::GreatCircleDistance(points[i].position, circle.centre) < radius ||
              (i + 1 < points.size() && impl::LegPassesWithin(points[i].position, points[i + 1].position, circle.centre,
                                                        radius));
      if (hit) break;
    }
    if (hit) found.insert(key);
  }
  return found;
}

namespace {

// A broken ground overlay (no complete box) must not stop the drawing of a
// tile or a save: it has no place, and is passed over.
template <class Record, class GetBox>
geo::Box_t BoxOrEmpty(const Record& record, const GetBox& getBox) {
  try {
    return getBox(record);
  } catch (const glo::OutOfRange_t&) {
    return geo::Box_t();
  }
}

}  // namespace

Database_t::KmlOverlayKeySet_t Database_t::FindKmlOverlaysInBox(const geo::Box_t& box) const {
  KmlOverlayKeySet_t found;
  for (const auto& [key, overlay] : m_kmlOverlays)
    for (const auto& [index, ground] : overlay.groundOverlays)
      if (BoxOrEmpty(ground, [](const KmlGroundOverlay_t& g) { return g.GetMapBox(); }).Meets(box)) {
        found.insert(key);
        break;
      }
  return found;
}

Database_t::WaypointKeySet_t Database_t::FindWaypointsInBox(const geo::Box_t& box, const FilterIntf_t& filter) const {
  WaypointKeySet_t found;
  if (box.IsEmpty()) return found;
  const std::shared_ptr<const impl::DatabaseIndex_t> index = GetIndex();
  for (const auto* entry : index ? index->Waypoints(impl::Extent_t::Of(box)) : AllOf(m_waypoints))
    if (filter.AcceptWaypoint(entry->first) && BoxHolds(box, entry->second.position)) found.insert(entry->first);
  return found;
}

Database_t::WaypointKeySet_t Database_t::FindProximityWaypointsInBox(const geo::Box_t& box,
                                                                    const FilterIntf_t& filter) const {
  WaypointKeySet_t found;
  for (const auto& [key, waypoint] : m_waypoints) {
    if (!filter.AcceptWaypoint(key) || !waypoint.proximity.IsSet()) continue;
    const double distance = waypoint.proximity.Get();
    const geo::Position_t& position = waypoint.position;
    const geo::Position_t east = geo::Vector_t(position, distance, 90.0).GetEndPoint();
    const geo::Position_t north = geo::Vector_t(position, distance, 0.0).GetEndPoint();
    const geo::Position_t south = geo::Vector_t(position, distance, 180.0).GetEndPoint();
    // As far west as the east point is east, in wrapping 32-bit arithmetic.
    const auto west = static_cast<std::int32_t>(2u * static_cast<std::uint32_t>(position.GetLongitude()) -
                                                static_cast<std::uint32_t>(east.GetLongitude()));
    const geo::Box_t circleBox(north.GetLatitude(), south.GetLatitude(), east.GetLongitude(), west);
    if (circleBox.Meets(box)) found.insert(key);
  }
  return found;
}

Database_t::WaypointKeySet_t Database_t::FindWaypointsNear(const geo::Circle_t& outer,
                                                          const glo::Optional_t<geo::Circle_t>& inner,
                                                          const FilterIntf_t& filter) const {
  if (inner.IsSet() && inner.Get().radius > outer.radius) throw glo::OutOfRange_t("VDB_Database", 2697);
  WaypointKeySet_t found;
  const double outerRadius = impl::RadiusMetres(outer.radius);
  const double innerRadius = inner.IsSet() ? impl::RadiusMetres(inner.Get().radius) : 0.0;
  const std::shared_ptr<const impl::DatabaseIndex_t> index = GetIndex();
  for (const auto* entry : index ? index->Waypoints(impl::NearExtent(outer)) : AllOf(m_waypoints)) {
    if (!filter.AcceptWaypoint(entry->first)) continue;
    const geo::Position_t& position = entry->second.position;
    if (geo::GreatCircleDistance(outer.centre, position) < outerRadius &&
        (!inner.IsSet() || !(geo::GreatCircleDistance(inner.Get().centre, position) < innerRadius)))
      found.insert(entry->first);
  }
  return found;
}

geo::Box_t Database_t::GetBounds() const {
  geo::Box_t bounds;
  for (const auto& [key, route] : m_routes) bounds.Extend(route.bounds);
  for (const auto& [key, track] : m_tracks) bounds = bounds.Union(track.GetSummary().bounds);
  for (const auto& [key, waypoint] : m_waypoints)
    bounds = bounds.Union(geo::Box_t(waypoint.position, waypoint.position));
  for (const auto& [key, overlay] : m_kmlOverlays)
    bounds = bounds.Union(BoxOrEmpty(overlay, [](const KmlOverlayData_t& o) { return o.GetBounds(); }));
  return bounds;
}

bool Database_t::HasNoUserWaypoints() const {
  return std::none_of(m_waypoints.begin(), m_waypoints.end(),
                      [](const auto& entry) { return entry.first.IsUserWaypoint(); });
}

}  // namespace vdb
