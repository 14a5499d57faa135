#pragma once
// Auto-routing as far as merging a database needs it.
//
// Stand-in until the auto-router lands, which keeps these names: no
// installed product can route yet, so every leg a router works out is
// direct, with or without the option that forbids calculation. The
// avoidances render cache holds no avoidances: nothing routes, so there are
// none to draw, and its listeners hear nothing.

#include <algorithm>
#include <vector>

#include "glo/GLO_Exception.h"
#include "vdb/VDB_Database.h"
#include "vdb/VDB_Route.h"

namespace art {

// The user cancelled a route calculation.
class RouteAborted_t : public glo::Exception_t {
 public:
  RouteAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// Hears that the avoidances to draw changed.
class AvoidancesRenderCacheListener_t {
 public:
  virtual ~AvoidancesRenderCacheListener_t() = default;
  virtual void OnAvoidancesChanged() = 0;
};

// The avoidances prepared for drawing, process-wide.
class AvoidancesRenderCache_t {
 public:
  static AvoidancesRenderCache_t& Instance();
  // A null listener is glo::Assert_t; one added twice is kept once.
  void AddListener(AvoidancesRenderCacheListener_t* listener);
  void RemoveListener(AvoidancesRenderCacheListener_t* listener);
  bool HasListener(const AvoidancesRenderCacheListener_t* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
  }

 private:
  std::vector<AvoidancesRenderCacheListener_t*> m_listeners;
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
