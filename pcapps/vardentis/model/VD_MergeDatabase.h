#pragma once
// Bringing a temporary database (a paste, a receive from a device) into the
// document's database: records the document lacks are added; for each record
// whose key the document holds with other contents the user is asked whether
// to replace it; routes through a clashing waypoint are built again. All
// changes are journaled; the caller ends the transaction, so the whole merge
// is one undoable step.

#include <functional>
#include <string>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace vd {

// The answers of the replace question: the button that closed it.
enum MergeAnswer_t : int { kMergeYes = 6, kMergeNo = 7, kMergeYesToAll = 4115, kMergeNoToAll = 4116 };

// Shows the question (message, caption) and gives the id of the button
// pressed; any other id (the dialog was closed) keeps the record.
using MergeQuestion_t = std::function<int(const std::wstring& message, const std::wstring& caption)>;
// Works out every leg of the route over the document's database: direct
// only, or calculated, which the user may cancel (art::RouteAborted_t).
using RouteLegs_t = std::function<void(vdb::Route_t& route, bool calculate)>;

// The legs as the program works them out: what the program installed at
// start-up (the auto-router over the document's database), else direct legs.
RouteLegs_t GetAutoRouterLegs();
void SetAutoRouterLegs(RouteLegs_t legs);

// Merges the source (only read) into the document's database: waypoints,
// routes, the routes through clashing waypoints worked out again, tracks,
// then maps (never asked about). A "to All" answer holds for the rest of
// the merge across kinds. Failures of the database pass on; the caller rolls
// the open transaction back.
void MergeDatabase(const vdb::Database_t& source, const MergeQuestion_t& ask, const RouteLegs_t& routeLegs);

// Adds the source's KML overlays (a device's custom maps and imagery as
// received) to the document's database; one whose name the document holds
// already comes in under that name followed by " (2)", " (3)" ..., and the
// document's own stays.
void MergeKmlOverlays(const vdb::Database_t& source);

}  // namespace vd
