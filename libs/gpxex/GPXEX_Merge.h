#pragma once
// What both GPX readers and writers share about waypoints and links:
// storing a read waypoint beside one of the same name, and turning a link
// text into a URI value.

#include <string>

#include "glo/GLO_Optional.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "vdb/database/VDB_Database.h"

namespace gpxex {

// Stores the entry, merging it with a stored waypoint of the same name (letter
// case ignored): an equal record is not stored twice; a user waypoint (type
// 0 or 14) takes the name of a differing map waypoint (types 8 to 12), which
// moves to a new name; any other clash stores the entry under a new name.
// On return the entry's key names the waypoint that stands for it.
void InsertOrMergeWaypoint(vdb::Database_t& database, WaypointEntry_t& entry);
// The same for an entry the caller has no more use for: its record is moved
// into the database when stored, not copied.
void InsertOrMergeWaypoint(vdb::Database_t& database, WaypointEntry_t&& entry);

// The link text as an anyURI value: unchanged when it is a valid URI
// (relative references allowed, blanks not), else with backslashes made
// slashes and percent-encoded; empty when the text is empty or still no
// valid URI.
glo::Optional_t<std::wstring> MakeLinkUri(const std::wstring& text);

}  // namespace gpxex
