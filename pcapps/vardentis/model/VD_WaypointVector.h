#pragma once
// A list of waypoints by key (the route dialog's stops), its stream form
// and the "Waypoints" clipboard entries that carry it.
//
// Stream form: a u32 count (at least 1), then per entry the waypoint key's
// and the waypoint record's stream forms at the stream's versions. On the
// clipboard each entry is the program's document header of format 109 or
// 108 followed by the list.

#include <vector>

#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

using WaypointKeys_t = std::vector<vdb::WaypointId_t>;

// Every key must be in the database (glo::Assert_t otherwise).
void WriteWaypointVector(vdb::DocContext_t& context, const vdb::Database_t& database, const WaypointKeys_t& keys);
// Reads the whole list first; then inserts, journaled, each waypoint the
// database lacks (a key named twice once; a waypoint the database holds
// stays as it is). Returns the keys in the order read. A count of 0 or one
// the remaining bytes cannot hold raises vdb::BadClipboardData_t, a damaged
// entry vdb::BadStream_t; the database is then unchanged.
WaypointKeys_t ReadWaypointVector(vdb::DocContext_t& context, vdb::Database_t& database);

// The program's own forms over the document's database.
void WriteWaypointVector(vdb::DocContext_t& context, const WaypointKeys_t& keys);
WaypointKeys_t ReadWaypointVector(vdb::DocContext_t& context);

// A whole clipboard stream: the header, then the list. A malformed header
// raises vdb::BadStream_t too.
std::string WriteWaypointVectorStream(const vdb::Database_t& database, const WaypointKeys_t& keys,
                                      std::uint16_t formatVersion);
WaypointKeys_t ReadWaypointVectorStream(const std::string& stream, vdb::Database_t& database);

// Puts the entries of formats 109 and 108 on the clipboard.
void CopyWaypointsToClipboard(vdb::ClipboardIntf_t& clipboard, const WaypointKeys_t& keys);
// Appends the keys of the newest entry offered (109, else 108); nothing
// offered leaves the list unchanged.
void PasteWaypointsFromClipboard(vdb::ClipboardIntf_t& clipboard, WaypointKeys_t& keys);

}  // namespace vd
