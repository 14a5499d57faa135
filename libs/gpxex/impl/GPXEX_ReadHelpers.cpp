/*
 * Turns values read from GPX into database records under keys that do not collide with stored
 * ones. A route point goes through StoreRoutePoint first, because the merge there can settle on
 * another key, and AppendRoutePoint needs the final key to build the leg. StoreRoute and
 * StoreTrack come last, with the assembled record.
 */
#include "gpxex/impl/GPXEX_ReadHelpers.h"

#include <utility>

#include "glo/GLO_Uri.h"
#include "gpxex/GPXEX_Merge.h"
#include "win/WIN_ResourceString.h"

namespace gpxex::impl {

std::wstring ReadLink(const std::string& href, std::int32_t codePage) {
  return glo::DecodeUriReference(glo::FromUtf8(href), static_cast<unsigned>(codePage));
}

vdb::WaypointId_t StoreRoutePoint(vdb::Database_t& database, WaypointEntry_t& entry) {
  entry.key.type = vdb::WaypointType_t::kMapPoint;
  InsertOrMergeWaypoint(database, entry);
  // Tested again because the merge may have put the key of another type of waypoint into the
  // entry; that waypoint keeps its own display mode.
  if (entry.key.type == vdb::WaypointType_t::kMapPoint) {
    entry.record.displayMode = vdb::kDisplaySymbol;
    database.UpdateWaypoint(entry.key, entry.record);
  }
  return entry.key;
}

void AppendRoutePoint(vdb::Database_t& database, vdb::Route_t& route, const vdb::WaypointId_t& key,
                      const geo::Polyline_t& shape) {
  vdb::Path_t leg;
  if (!route.points.empty()) {
    // Refers into the route's own points, so the leg is built before AppendVia adds to them.
    const vdb::WaypointId_t& from = route.points.back().key;
    leg = shape.GetPoints().empty() ? vdb::Path_t(from, key, database) : vdb::Path_t(from, key, database, shape);
  }
  route.AppendVia(vdb::RoutePoint_t(key), leg);
}

void StoreRoute(vdb::Database_t& database, vdb::RouteId_t key, vdb::Route_t& route) {
  if (route.points.empty()) return;
  // The key is a copy, so the caller does not see a name changed here.
  if (!key.IsAutomaticName() && database.HasRoute(key)) database.MakeDistinctRouteId(key);
  database.InsertRoute(key, route);
}

void StoreTrack(vdb::Database_t& database, const glo::Optional_t<std::wstring>& name, vdb::Track_t&& track,
                bool polylineBuilt) {
  if (track.GetPointCount() == 0) return;
  vdb::TrackId_t key;
  if (name.IsSet()) {
    key = vdb::TrackId_t(vdb::Name_t(name.Get()));
    if (database.HasTrack(key)) database.MakeDistinctTrackId(key);
  } else {
    static const win::ResourceString_t kTrackName(7576, __FILE__, __LINE__);
    key = database.NewTrackId(kTrackName.Get());
  }
  // Taken from the key, not from the name passed in, since the key may have been made distinct;
  // set before the track is moved away.
  track.name = key.GetName().GetText();
  if (polylineBuilt)
    database.InsertBuiltTrack(key, std::move(track));
  else
    database.InsertTrack(key, std::move(track));
}

}  // namespace gpxex::impl
