#pragma once
// Steps both GPX readers take alike on the values of their bindings.

#include <optional>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_String.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"

namespace gpxex::impl {

// Decimal degrees (validated by the schema) and an optional altitude.
template <class OptionalEle_t>
geo::Position_t ReadPosition(double latitude, double longitude, const OptionalEle_t& ele) {
  geo::Position_t position;
  position.SetLatitude(latitude);
  position.SetLongitude(longitude);
  if (ele.present()) position.SetAltitudeMetres(static_cast<double>(*ele));
  return position;
}

// A time outside the program's range is left out. As a plain value, for a
// track point's time, which is kept inline: the heap cell of the optional
// below was made and freed again for every point.
inline std::optional<glo::Time_t> ReadInlineTime(const DateTimeFields_t& fields) {
  try {
    return DateTimeToTime(fields);
  } catch (const glo::OutOfRange_t&) {
    return std::nullopt;
  }
}
inline glo::Optional_t<glo::Time_t> ReadTime(const DateTimeFields_t& fields) {
  const std::optional<glo::Time_t> time = ReadInlineTime(fields);
  return time ? glo::Optional_t<glo::Time_t>(*time) : glo::Optional_t<glo::Time_t>();
}
template <class OptionalTime_t>
glo::Optional_t<glo::Time_t> ReadTime(const OptionalTime_t& time) {
  if (!time.present()) return {};
  return ReadTime(ToDateTimeFields(*time));
}

// A comment of the file: bare line feeds become CR LF.
inline std::wstring ReadComment(const std::string& text) { return glo::ToWindowsLineEnds(glo::FromUtf8(text)); }

// The link text of an address, decoded in the document's code page.
std::wstring ReadLink(const std::string& href, std::int32_t codePage);

// Stores the entry of a route point as a map point (type 8): a waypoint of
// the same name and record takes its place (InsertOrMergeWaypoint); one
// that stays a map point is shown by its symbol only. The key it stands for.
vdb::WaypointId_t StoreRoutePoint(vdb::Database_t& database, WaypointEntry_t& entry);

// Appends a via point to the route; the leg from the route's last point runs
// through the shape (direct without one, none before the first point).
void AppendRoutePoint(vdb::Database_t& database, vdb::Route_t& route, const vdb::WaypointId_t& key,
                      const geo::Polyline_t& shape = {});

// Stores a route (not one without points); a name some route has already is
// made free first, an automatic key is named by the database.
void StoreRoute(vdb::Database_t& database, vdb::RouteId_t key, vdb::Route_t& route);

// Stores a track under the name, or a new name from "Track" without one;
// a name some track has already is made free first. A track without
// points is not stored; the track is moved into the database.
// polylineBuilt: the track's polyline was built from its points after the
// last of them (RebuildPolyline), and the database keeps it.
void StoreTrack(vdb::Database_t& database, const glo::Optional_t<std::wstring>& name, vdb::Track_t&& track,
                bool polylineBuilt = false);

}  // namespace gpxex::impl
