#pragma once
// Numbered names and the uniquifiers that make a key's name free in a list
// of databases (the document and, for pastes and transfers, others).

#include <cstdint>
#include <string>
#include <vector>

#include "vdb/database/VDB_Database.h"

namespace vdb {

using DatabaseList_t = std::vector<Database_t*>;

// The name: the first (maxLength - number of digits) characters of the
// key's name (none when that is below 0), then n. Summit, 12, 6: Summ12.
WaypointId_t MakeNumberedWaypointId(const WaypointId_t& key, std::uint32_t n, unsigned maxLength);
// The name, a blank, n. The automatic-name flag stays as it was.
RouteId_t MakeNumberedRouteId(const RouteId_t& key, std::uint32_t n);
// The name, a blank, n with at least three digits: Track 007.
TrackId_t MakeNumberedTrackId(const TrackId_t& key, std::uint32_t n);

// An empty name first gets the first database's next new name. The name is
// cut to the smallest maximum waypoint name length of the databases; while a
// database has it, the numbered forms 1, 2, 3 ... are tried. A name never
// exceeds the maximum: when no number fits any more, glo::OutOfRange_t.
void MakeUniqueWaypointId(WaypointId_t& key, const DatabaseList_t& databases);
// The name, else the name and " 1", " 2" ..., until no database has a route
// of that name; the flag stays as it was. The name of ownKey (the route's
// current key, when it is being renamed) counts as free.
void MakeUniqueRouteId(RouteId_t& key, const DatabaseList_t& databases, const RouteId_t* ownKey = nullptr);
// The name, else the name and " 001", " 002" ...
void MakeUniqueTrackId(TrackId_t& key, const DatabaseList_t& databases);

// "<first point> to <last point>", or "Empty" for a route without points.
std::wstring MakeAutoRouteName(const Route_t& route);
// A key with the route's automatic name, made unique over the databases
// (the name of current, the route's present key, counts as free), flag set.
RouteId_t MakeAutoRouteId(const Route_t& route, const DatabaseList_t& databases, const RouteId_t* current = nullptr);

// True when some entry gives a key a name whose text differs from the old
// one's, character for character.
bool HasChangedNames(const WaypointRenameMap_t& renames);

}  // namespace vdb
