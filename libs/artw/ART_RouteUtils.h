#pragma once
// The route commands on a whole stored route: Duplicate, Invert and
// Recalculate Route. Each needs the route in the database (glo::Assert_t
// otherwise), stores its result with one change and ends the database's
// transaction, so that the command is one undo step.

#include "art/ART_ProjectSpecific.h"
#include "artw/ART_AutoRouter.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace mpl {
class MapFactory_t;
}

namespace art {

// A copy under a new key ("A to B", "A to B 1", ... for automatic names).
void DuplicateRoute(const vdb::RouteId_t& key, vdb::Database_t& database);
// The route in reverse order with every leg calculated again over the
// factory's product (null: direct legs). With checkOneWay, on a product
// that cannot route, a route with a one-way leg asks first (11163); No
// returns the route unchanged and stores nothing. A cancel throws
// RouteAborted_t before the database changes. Returns the stored route; its
// key (an automatic name may change) goes to resultKey when given.
vdb::Route_t InvertRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& project,
                         const mpl::MapFactory_t* maps, const vdb::RouteId_t& key, vdb::Database_t& database,
                         bool checkOneWay, bool useRoutePreferences, vdb::RouteId_t* resultKey = nullptr);
// Every leg calculated again, as InvertRoute without reversing.
vdb::Route_t RecalculateRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& project,
                              const mpl::MapFactory_t* maps, const vdb::RouteId_t& key, vdb::Database_t& database,
                              bool useRoutePreferences, vdb::RouteId_t* resultKey = nullptr);

// Every leg of the route calculated again in place with the preferences
// given; the generated points go into the database, the route is the
// caller's to store. A cancel throws RouteAborted_t with direct legs.
void RecalculateRouteLegs(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
                          const ProjectSpecificIntf_t& project, vdb::Route_t& route, const mpl::MapFactory_t* maps,
                          vdb::Database_t& database);

}  // namespace art
