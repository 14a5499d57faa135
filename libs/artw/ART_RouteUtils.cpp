/*
 * Runs the commands on stored routes by working on a copy: the route is looked up by key, copied,
 * changed, and only then written back. Inverting and recalculating share one path, from the choice
 * of preferences through the auto-router to a common store step that also ends the transaction. An
 * exception from the router therefore skips the store step. Recalculating a caller's own route
 * bypasses lookup and storing.
 */
#include "artw/ART_RouteUtils.h"

#include <utility>

#include "art/ART_RouteSettings.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "tui/TUI_MessageBox.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kUtilsSource = "ART_RouteUtils";

// The result refers to the database's own record, so callers copy it before they change anything.
// The line argument only labels the assertion.
const vdb::Route_t& StoredRoute(const vdb::RouteId_t& key, const vdb::Database_t& database, unsigned line) {
  const vdb::Route_t* stored = database.FindRoute(key);
  if (stored == nullptr) throw glo::Assert_t(kUtilsSource, line);
  return *stored;
}

// One forward road leg is enough; a forward leg of another path type does not count.
bool HasOneWayLeg(const vdb::Route_t& route) {
  for (const vdb::RoutePoint_t& point : route.points)
    if (point.path.direction == vdb::Path_t::kForward && point.path.type == vdb::Path_t::kRoad) return true;
  return false;
}

// The route's own preferences when asked for and present, else the user's.
const vdb::RoutePreferencesIntf_t& ChoosePreferences(const vdb::Route_t& route, bool useRoutePreferences) {
  if (useRoutePreferences && route.preferences.IsSet()) return route.preferences.Get();
  return RouteSettings_t::Instance().GetRoutePreferences();
}

vdb::Route_t StoreRoute(const vdb::RouteId_t& key, vdb::Database_t& database, vdb::Route_t route,
                        vdb::RouteId_t* resultKey) {
  // The update gets a modifiable key because an automatic name may change with the route; the
  // caller's key stays as it was.
  vdb::RouteId_t stays = key;
  database.UpdateRoute(stays, route);
  database.EndTransaction();
  if (resultKey != nullptr) *resultKey = stays;
  return route;
}

}  // namespace

void DuplicateRoute(const vdb::RouteId_t& key, vdb::Database_t& database) {
  vdb::Route_t copy = StoredRoute(key, database, 61);
  vdb::RouteId_t copyKey = key;
  // Set before the insert, so that even a copy of a route without an automatic name gets one.
  copyKey.SetAutomaticName(true);
  database.InsertRoute(copyKey, copy);
  database.EndTransaction();
}

vdb::Route_t InvertRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& project,
                         const mpl::MapFactory_t* maps, const vdb::RouteId_t& key, vdb::Database_t& database,
                         bool checkOneWay, bool useRoutePreferences, vdb::RouteId_t* resultKey) {
  vdb::Route_t copy = StoredRoute(key, database, 76);
  // The null test must come first, since the later conditions use the factory. Without a factory
  // nothing is asked and the inversion goes ahead.
  if (checkOneWay && maps != nullptr && maps->GetBaseMap().IsOpen() && !ProductSupportsRouting(maps->GetProduct()) && HasOneWayLeg(copy)) {
    const std::wstring question = win::ResourceString_t(11163, kUtilsSource, __LINE__).Get();
    if (tui::MessageBox_t().Show(question, win::kMbYesNo | win::kMbIconQuestion) != win::kIdYes) {
      if (resultKey != nullptr) *resultKey = key;
      return copy;
    }
  }
  // A copy of the preferences: the route takes them as its own.
  const vdb::RoutePreferences_t preferences(ChoosePreferences(copy, useRoutePreferences));
  AutoRouter_t(threading, preferences, &project, copy, maps, database).InvertRoute();
  return StoreRoute(key, database, std::move(copy), resultKey);
}

vdb::Route_t RecalculateRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& project,
                              const mpl::MapFactory_t* maps, const vdb::RouteId_t& key, vdb::Database_t& database,
                              bool useRoutePreferences, vdb::RouteId_t* resultKey) {
  vdb::Route_t copy = StoredRoute(key, database, 96);
  // The chosen preferences may lie inside the copy that the router changes, so they are taken by
  // value first.
  const vdb::RoutePreferences_t preferences(ChoosePreferences(copy, useRoutePreferences));
  AutoRouter_t(threading, preferences, &project, copy, maps, database).RouteAllLegs();
  return StoreRoute(key, database, std::move(copy), resultKey);
}

void RecalculateRouteLegs(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
                          const ProjectSpecificIntf_t& project, vdb::Route_t& route, const mpl::MapFactory_t* maps,
                          vdb::Database_t& database) {
  AutoRouter_t(threading, preferences, &project, route, maps, database).RouteAllLegs();
}

}  // namespace art
