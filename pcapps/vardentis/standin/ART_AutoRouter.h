#pragma once
// Auto-routing as far as merging a database needs it.
//
// Stand-in until the auto-routing subsystem (20) lands, which keeps these
// names: no installed product can route yet, so every leg a router works out
// is direct, with or without the option that forbids calculation. The route
// preferences are the defaults until the routing settings are kept.

#include "glo/GLO_Exception.h"
#include "vdb/VDB_Database.h"
#include "vdb/VDB_Route.h"
#include "vdb/VDB_RoutePreferences.h"

namespace art {

// The user cancelled a route calculation.
class RouteAborted_t : public glo::Exception_t {
 public:
  RouteAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The application's route preferences.
class RouteSettings_t {
 public:
  static RouteSettings_t& Instance();
  const vdb::RoutePreferencesIntf_t& GetRoutePreferences() const { return m_preferences; }

 private:
  vdb::RoutePreferences_t m_preferences;
};

// Works on one route over the database whose waypoints it uses.
class AutoRouter_t {
 public:
  AutoRouter_t(vdb::Route_t& route, const vdb::Database_t& database, bool noCalculation);
  // Every leg from the first via point to the end: the points an earlier
  // calculation put between the via points go, and each leg is direct.
  void RouteAllLegs();

 private:
  vdb::Route_t& m_route;
  const vdb::Database_t& m_database;
  bool m_noCalculation;
};

}  // namespace art
