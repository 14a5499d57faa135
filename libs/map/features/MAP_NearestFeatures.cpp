/*
 * Finds the waypoints, routes, tracks and KML overlays of the database near a map position, and
 * the waypoints, routes and tracks that touch a region. The near searches turn pixel tolerances
 * into map distances through the projector, ask the database for candidate keys and push a new
 * result per accepted key to the caller's queue; for routes and tracks they also work out where
 * the item was met. The region searches use the region's bounding box for a coarse database query,
 * then test the real geometry and return sets in name order. No state is kept between calls.
 */
#include "map/features/MAP_NearestFeatures.h"

#include "map/features/MAP_PickIntf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "geo/GEO_Box.h"
#include "geo/GEO_Vector.h"
#include "map/features/MAP_NearestRecords.h"
#include "map/features/MAP_NearestSearch.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/style/MAP_DrawResolution.h"
#include "mat/MAT_RegionBase.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_Waypoint.h"

namespace map {

// The kind tells a reader which of the key members is filled: here it is waypoint, and the route
// and track makers below follow the same pattern. The label is a copy of the key's name.
NrstFeature_t NrstFeature_t::OfWaypoint(const vdb::WaypointId_t& key, const geo::Position_t& position) {
  NrstFeature_t feature;
  feature.kind = kWaypoint;
  feature.label = key.GetName().GetText();
  feature.position = position;
  feature.waypoint = key;
  return feature;
}

NrstFeature_t NrstFeature_t::OfRoute(const vdb::RouteId_t& key, const geo::Position_t& position) {
  NrstFeature_t feature;
  feature.kind = kRoute;
  feature.label = key.GetName().GetText();
  feature.position = position;
  feature.route = key;
  return feature;
}

NrstFeature_t NrstFeature_t::OfTrack(const vdb::TrackId_t& key, const geo::Position_t& position) {
  NrstFeature_t feature;
  feature.kind = kTrack;
  feature.label = key.GetName().GetText();
  feature.position = position;
  feature.track = key;
  return feature;
}

namespace {

geo::Circle_t CircleOf(const ProjectorIntf_t& projector, const geo::Position_t& position, std::uint32_t pixels) {
  // The conversion gives a signed number, and the sign has to go before the cast to unsigned: -5
  // would otherwise become a radius of 4294967291.
  const std::int32_t radius = std::abs(projector.PixelsToSemicircles(pixels));
  return geo::Circle_t{position, static_cast<std::uint32_t>(radius)};
}

constexpr const char* kNearestFindSource = "libs/map/MAP_NearestFindUtilities";

// A waypoint shown as its photo: a thumbnail picture in an image display
// mode.
bool ShowsPhoto(const vdb::Waypoint_t& waypoint) {
  // A picture alone is not enough: with another display mode the waypoint counts as a symbol and
  // is picked with the small box instead of the large one.
  return waypoint.thumbnail.HasImage() &&
         (waypoint.displayMode == vdb::kDisplayImage || waypoint.displayMode == vdb::kDisplayImageAndName);
}

// One map unit in metres.
constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;

// Takes the foot of the query on the leg when it lies on the leg and no
// farther than the best so far (so of equal distances the later leg wins).
void TakeFootOnLeg(const geo::Position_t& a, const geo::Position_t& b, const geo::Position_t& query, double& best,
                   geo::Position_t& found) {
  double crossTrack = 0.0;
  geo::Position_t foot;
  geo::LegPlace_t where = geo::LegPlace_t::kBeforeStart;
  // The cross-track distance is signed by the side of the leg, hence the absolute value in the
  // test. A foot beyond either end is refused. With a best of 5.0, a leg at -3.0 lowers it to 3.0,
  // and a later leg also at 3.0 then replaces the found position.
  geo::NearestPointOnLeg(geo::Segment_t(a, b), query, crossTrack, foot, where);
  if (where == geo::LegPlace_t::kOnLeg && std::fabs(crossTrack) <= best) {
    best = std::fabs(crossTrack);
    found = foot;
  }
}

// Where the search met a route: the foot on its nearest leg within the pick
// radius; the query itself where a point without legs lies under its symbol
// or no leg is near.
geo::Position_t RouteFoundPosition(const vdb::Database_t& database, const vdb::Route_t& route,
                                   const geo::Position_t& query, std::uint32_t radius, std::uint32_t symbolRadius) {
  // Starting at the pick radius rather than at infinity makes the radius a limit. The radius is in
  // map units and the leg distances in metres: 1000 units are about 9.33 m.
  double best = radius * kMetresPerUnit;
  geo::Position_t found = query;
  for (const vdb::RoutePoint_t& link : route.points) {
    const std::vector<geo::Position_t>& shape = link.path.polyline.GetPoints();
    // A link without a path has no legs to measure, so its waypoint is tested against the symbol
    // radius, with the distance turned back into map units. A hit returns at once, even when an
    // earlier link already gave a foot; a waypoint that can't be found is passed over.
    if (shape.empty()) {
      const vdb::Waypoint_t* waypoint = database.FindWaypoint(link.key);
      if (waypoint != nullptr && geo::GreatCircleDistance(waypoint->position, query) / kMetresPerUnit < symbolRadius)
        return query;
      continue;
    }
    // A path of one point has no leg and so leaves the best distance as it was.
    for (std::size_t i = 0; i + 1 < shape.size(); ++i) TakeFootOnLeg(shape[i], shape[i + 1], query, best, found);
  }
  return found;
}

// Where the search met a track: its point nearest to the query, or the foot
// on a leg that lies nearer; of equal distances the earlier point stays.
geo::Position_t TrackFoundPosition(const vdb::Track_t& track, const geo::Position_t& query, std::uint32_t radius) {
  // As for routes, the pick radius in metres is the distance to beat, and the query position is
  // returned when nothing on the track is nearer.
  double best = radius * kMetresPerUnit;
  geo::Position_t found = query;
  std::vector<geo::Position_t> points;
  for (const vdb::Track_t::Chunk_t& chunk : track.GetChunks())
    for (const vdb::Trackpoint_t& point : chunk.GetPoints()) points.push_back(point.position);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double distance = geo::GreatCircleDistance(points[i], query);
    if (distance < best) {
      best = distance;
      found = points[i];
    } else if (i + 1 < points.size()) {
      TakeFootOnLeg(points[i], points[i + 1], query, best, found);
    }
  }
  return found;
}

}  // namespace

// Centres the circle on the map position under the screen point. It uses the same pixel conversion
// as the route and track searches, so equal pixel counts give equal radii.
geo::Circle_t GetPickArea(const ProjectorIntf_t& projector, const gdi::Point_t& point, std::uint32_t pixels) {
  return CircleOf(projector, projector.ScreenToMap(point), pixels);
}

void FindNearestWaypoints(const vdb::Database_t& database, const vdb::FilterIntf_t& filter,
                          const ProjectorIntf_t& projector, const geo::Position_t& position,
                          glo::PointerQueue_t<WaypointNearestResult_t>& out) {
  // The pick boxes are laid out round a screen point, so the map position is projected back to the
  // screen first.
  const gdi::Point_t at = projector.MapToScreen(position);
  const geo::Box_t large = GetLargePickBox(projector, at.x, at.y);
  const geo::Box_t small = GetSmallPickBox(projector, at.x, at.y);
  // Greatest key first: the queue hands them out in that order.
  const vdb::Database_t::WaypointKeySet_t keys = database.FindWaypointsInBox(large, filter);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    const vdb::Waypoint_t* waypoint = database.FindWaypoint(*key);
    // The keys were just read from this same database, so a failed lookup would mean its index and
    // its records disagree.
    glo::Assert(waypoint != nullptr, kNearestFindSource, 285);
    // The query has already limited the candidates to the large box, which is all a photo needs. A
    // plain symbol must lie in the small box as well.
    if (ShowsPhoto(*waypoint) || small.ContainsPosition(waypoint->position)) out.Push(new WaypointNearestResult_t(*key, *waypoint));
  }
}

void FindNearestRoutes(const vdb::Database_t& database, const vdb::FilterIntf_t& filter,
                       const ProjectorIntf_t& projector, const geo::Position_t& position,
                       glo::PointerQueue_t<RouteNearestResult_t>& out) {
  // Two tolerances are at work, both in map units: this circle selects the routes and limits the
  // distance to their legs, while the symbol radius below applies to route points without a path.
  const geo::Circle_t circle = CircleOf(projector, position, kLinePickPixels);
  const std::uint32_t symbolRadius =
      static_cast<std::uint32_t>(std::abs(projector.PixelsToSemicircles(static_cast<std::uint32_t>(GetRoutePickRadius()))));
  // Greatest key first: the queue hands them out in that order.
  const vdb::Database_t::RouteKeySet_t keys = database.FindRoutesNear(circle, filter);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    const auto it = database.GetRoutes().find(*key);
    glo::Assert(it != database.GetRoutes().end(), kNearestFindSource, 419);
    out.Push(new RouteNearestResult_t(*key, RouteFoundPosition(database, it->second, position, circle.radius, symbolRadius)));
  }
}

void FindNearestTracks(const vdb::Database_t& database, const vdb::FilterIntf_t& filter,
                       const ProjectorIntf_t& projector, const geo::Position_t& position,
                       glo::PointerQueue_t<TrackNearestResult_t>& out) {
  // The radius that selects the tracks is also handed to TrackFoundPosition, so the place reported
  // is held to the same tolerance as the search.
  const geo::Circle_t circle = CircleOf(projector, position, kLinePickPixels);
  const vdb::Database_t::TrackKeySet_t keys = database.FindTracksNear(circle, filter);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    const auto it = database.GetTracks().find(*key);
    glo::Assert(it != database.GetTracks().end(), kNearestFindSource, 567);
    out.Push(new TrackNearestResult_t(*key, TrackFoundPosition(it->second, position, circle.radius)));
  }
}

std::int32_t GetFeatureSymbol(int featureClass, std::int32_t featureSymbol) {
  // A negative class stands for none and is replaced by 39 before the cast, which would otherwise
  // turn -1 into 4294967295. A class of 5 is passed on as 5.
  return GetWaypointSymbolForCategory(featureClass < 0 ? 39u : static_cast<std::uint32_t>(featureClass), featureSymbol);
}

void FindNearestKmlOverlays(const vdb::Database_t& database, const ProjectorIntf_t& projector,
                            const geo::Position_t& position, glo::PointerQueue_t<OverlayNearestResult_t>& out) {
  const gdi::Point_t at = projector.MapToScreen(position);
  const vdb::Database_t::KmlOverlayKeySet_t keys = database.FindKmlOverlaysInBox(GetPickBox(4, projector, at.x, at.y));
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const vdb::KmlOverlayData_t* overlay = database.FindKmlOverlay(*it);
    // An overlay that can't be looked up is skipped here, where the other near searches treat a
    // missing record as a failed check.
    if (overlay == nullptr) continue;
    // JNX metadata selects the more specific result type; both kinds travel in the one queue, so
    // their order follows the keys and not the type. The position stored is the query itself, as
    // no nearest place on the overlay is worked out.
    if (overlay->jnxMetadata.IsSet())
      out.Push(new JnxOverlayNearestResult_t(*it, position));
    else
      out.Push(new OverlayNearestResult_t(*it, position));
  }
}

namespace {

// The box of every contour of the region; empty for a region without one.
geo::Box_t BoundsOf(const geo::Region_t& region) {
  double west = 0, east = 0, south = 0, north = 0;
  bool any = false;
  for (const mat::Contour_t& contour : region.GetContours()) {
    for (const mat::Vertex_t& v : contour.vertices) {
      // The first vertex sets all four sides. Starting from the zeros would pull the origin into
      // the box: a lone vertex at x = 100 would give a west side of 0.
      if (!any) {
        west = east = v.x;
        south = north = v.y;
        any = true;
      }
      west = std::min(west, v.x);
      east = std::max(east, v.x);
      south = std::min(south, v.y);
      north = std::max(north, v.y);
    }
  }
  if (!any) return geo::Box_t();
  const auto semicircles = [](double value) {
    // Converting a double outside the int32 range is undefined, so the value is clamped first:
    // 2147483648.0 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
  };
  return geo::Box_t(geo::Position_t(semicircles(north), semicircles(east)),
                    geo::Position_t(semicircles(south), semicircles(west)));
}

bool CrossesBoundary(const geo::Region_t& region, const geo::Position_t& a, const geo::Position_t& b) {
  const DoublePoint_t p = DoublePoint_t(a), q = DoublePoint_t(b);
  for (const mat::Contour_t& contour : region.GetContours()) {
    const std::vector<mat::Vertex_t>& v = contour.vertices;
    if (v.size() < 2) continue;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const mat::Vertex_t& from = v[i];
      // The modulo closes the contour: with four vertices, the last edge runs from vertex 3 back
      // to vertex 0. The first vertex need not be repeated at the end.
      const mat::Vertex_t& to = v[(i + 1) % v.size()];
      if (SegmentsIntersect(DoublePoint_t(from.x, from.y), DoublePoint_t(to.x, to.y), p, q)) return true;
    }
  }
  return false;
}

// A point of the line inside the region, or a leg of it crossing the
// boundary.
bool LineMeetsRegion(const geo::Region_t& region, const std::vector<geo::Position_t>& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (region.Contains(line[i])) return true;
    // Needed beside the point test because a long leg can pass right through the region with both
    // ends outside it. The last point starts no leg, so a line of one point is judged by Contains
    // alone.
    if (i + 1 < line.size() && CrossesBoundary(region, line[i], line[i + 1])) return true;
  }
  return false;
}

}  // namespace

// Tests the edges of the rings and not their inside: a segment lying wholly within a ring,
// touching no edge, gives false. Rings are closed from the last point to the first, and those with
// fewer than two points are ignored.
bool SegmentCrossesRings(const geo::Position_t& p, const geo::Position_t& q,
                         const std::vector<std::vector<geo::Position_t>>& rings) {
  for (const std::vector<geo::Position_t>& ring : rings) {
    if (ring.size() < 2) continue;
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (SegmentsIntersect(DoublePoint_t(ring[i]), DoublePoint_t(ring[(i + 1) % ring.size()]), DoublePoint_t(p), DoublePoint_t(q)))
        return true;
  }
  return false;
}

std::set<vdb::WaypointId_t, vdb::NameOrder_t> FindWaypointsInRegion(const ProjectorIntf_t& projector,
                                                                    const geo::Region_t& region,
                                                                    const vdb::Database_t& database,
                                                                    const vdb::FilterIntf_t& filter) {
  std::set<vdb::WaypointId_t, vdb::NameOrder_t> found;
  const geo::Box_t bounds = BoundsOf(region);
  // A region without vertices has no centre to project and can contain nothing, so the search ends
  // here.
  if (bounds.IsEmpty()) return found;
  // A click is a region smaller than a symbol: the symbol boxes round its
  // centre pick the waypoint whose symbol (or photo) is under it.
  const gdi::Point_t centre = projector.MapToScreen(bounds.GetCenter());
  const geo::Box_t large = GetLargePickBox(projector, centre.x, centre.y);
  const geo::Box_t small = GetSmallPickBox(projector, centre.x, centre.y);
  // The union covers both ways of being picked in one query. With the region's bounds alone, a
  // click on the edge of a symbol would miss its waypoint, whose position lies outside the tiny
  // region.
  for (const vdb::WaypointId_t& key : database.FindWaypointsInBox(UnionBox(large, bounds), filter)) {
    const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
    glo::Assert(waypoint != nullptr, kNearestFindSource, 366);
    const geo::Position_t& p = waypoint->position;
    // The large box has to be tested again for photos, because the union may reach far beyond it
    // when the region is big.
    if (region.Contains(p) || small.ContainsPosition(p) || (ShowsPhoto(*waypoint) && large.ContainsPosition(p))) found.insert(key);
  }
  return found;
}

std::set<vdb::RouteId_t, vdb::NameOrder_t> FindRoutesInRegion(const geo::Region_t& region,
                                                              const vdb::Database_t& database,
                                                              const vdb::FilterIntf_t& filter) {
  std::set<vdb::RouteId_t, vdb::NameOrder_t> found;
  const geo::Box_t bounds = BoundsOf(region);
  if (bounds.IsEmpty()) return found;
  // The box query only narrows the candidates: a route can cross the bounding box and still miss
  // the region, so its points and paths are tested below.
  for (const vdb::RouteId_t& key : database.FindRoutesInBox(bounds, filter)) {
    const auto it = database.GetRoutes().find(key);
    if (it == database.GetRoutes().end()) continue;
    for (const vdb::RoutePoint_t& point : it->second.points) {
      const vdb::Waypoint_t* waypoint = database.FindWaypoint(point.key);
      // A route point without a waypoint record can still match through its path, so the null
      // check guards just the first half of the test.
      if ((waypoint != nullptr && region.Contains(waypoint->position)) ||
          LineMeetsRegion(region, point.path.polyline.GetPoints())) {
        found.insert(key);
        // One hit settles the route, which saves the geometry tests on its remaining points.
        break;
      }
    }
  }
  return found;
}

std::set<vdb::TrackId_t, vdb::NameOrder_t> FindTracksInRegion(const geo::Region_t& region,
                                                              const vdb::Database_t& database,
                                                              const vdb::FilterIntf_t& filter) {
  std::set<vdb::TrackId_t, vdb::NameOrder_t> found;
  const geo::Box_t bounds = BoundsOf(region);
  if (bounds.IsEmpty()) return found;
  // Declared outside the loops so that its storage is reused from chunk to chunk.
  std::vector<geo::Position_t> line;
  for (const vdb::TrackId_t& key : database.FindTracksInBox(bounds, filter)) {
    const auto it = database.GetTracks().find(key);
    if (it == database.GetTracks().end()) continue;
    for (const vdb::Track_t::Chunk_t& chunk : it->second.GetChunks()) {
      // Each chunk is tested as a line of its own, so the gap between two chunks is not taken for
      // a leg that could cross the region.
      line.clear();
      for (const vdb::Trackpoint_t& point : chunk.GetPoints()) line.push_back(point.position);
      if (LineMeetsRegion(region, line)) {
        found.insert(key);
        // Leaves the chunk loop only; the search goes on with the next track.
        break;
      }
    }
  }
  return found;
}

}  // namespace map
