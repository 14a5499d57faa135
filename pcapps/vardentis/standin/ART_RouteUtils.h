#pragma once
// Stand-in: the route operations of the list pages and the map window over
// the stand-in router, until the auto-router lands with these names.

#include "art/ART_ProjectSpecific.h"
#include "standin/ART_AutoRouter.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/VDB_Database.h"
#include "vdb/VDB_Route.h"
#include "vdb/VDB_RouteId.h"
#include "vdb/VDB_RoutePreferences.h"

namespace mpl {
class MapFactory_t;
}

namespace art {

// The route operations of the list pages and the map window. Each needs
// the route in the database (glo::Assert_t otherwise) and ends the
// database's transaction, so that it is one undo step.
//
// A copy under an automatic name ("A to B", "A to B 1", ...).
void DuplicateRoute(const vdb::RouteId_t& key, vdb::Database_t& database);
// The route in reverse order with its legs worked out again as a task of
// the threading (maps may be null: the stand-in's legs are direct); a
// cancelled task throws RouteAborted_t with the database untouched. With
// checkOneWay the user would be asked before inverting a route with a
// one-way leg; the direct legs never are. Returns the stored route; its key
// (an automatic name may change) goes to resultKey when given.
vdb::Route_t InvertRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& project,
                         const mpl::MapFactory_t* maps, const vdb::RouteId_t& key, vdb::Database_t& database,
                         bool checkOneWay, bool useRoutePreferences, vdb::RouteId_t* resultKey = nullptr);
// The route's legs worked out again, as InvertRoute without reversing.
vdb::Route_t RecalculateRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& project,
                              const mpl::MapFactory_t* maps, const vdb::RouteId_t& key, vdb::Database_t& database,
                              bool useRoutePreferences, vdb::RouteId_t* resultKey = nullptr);

// Every leg of the route worked out again in place, as a task of the
// threading, with the preferences given (the stand-in's legs are direct
// whatever they say); the database is only read. A cancelled task throws
// RouteAborted_t with the route as it was.
void RecalculateRouteLegs(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
                          const ProjectSpecificIntf_t& project, vdb::Route_t& route, const mpl::MapFactory_t* maps,
                          const vdb::Database_t& database);

}  // namespace art
