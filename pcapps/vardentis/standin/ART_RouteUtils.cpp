#include "standin/ART_RouteUtils.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"

namespace art {

namespace {

// The legs of a copy worked out on the task's thread; the database is only
// read there.
class LegsTask_t : public tui::ProgressTask_t {
 public:
  LegsTask_t(vdb::Route_t& route, const vdb::Database_t& database) : m_route(route), m_database(database) {}
  void Run() override {
    if (IsStopRequested()) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    AutoRouter_t(m_route, m_database, false).RouteAllLegs();
  }

 private:
  vdb::Route_t& m_route;
  const vdb::Database_t& m_database;
};

void RunLegsTask(tui::TaskThreadingIntf_t& threading, vdb::Route_t& route, const vdb::Database_t& database) {
  // The task works on a copy, so that a cancel leaves the route as it was.
  vdb::Route_t worked = route;
  try {
    threading.RunTask(glo::SmartPtr_t<tui::ProgressTask_t>(new LegsTask_t(worked, database)));
  } catch (const thr::Task_t::TaskAborted_t&) {
    throw RouteAborted_t(__FILE__, __LINE__);
  }
  route = std::move(worked);
}

vdb::Route_t RouteAgain(tui::TaskThreadingIntf_t& threading, const vdb::RouteId_t& key, vdb::Database_t& database,
                        bool reverse, unsigned line, vdb::RouteId_t* resultKey) {
  const vdb::Route_t* stored = database.FindRoute(key);
  glo::Assert(stored != nullptr, "ART_RouteUtils", line);
  vdb::Route_t route = *stored;
  if (reverse) route.Reverse();
  RunLegsTask(threading, route, database);
  vdb::RouteId_t stays = key;
  database.UpdateRoute(stays, route);
  database.EndTransaction();
  if (resultKey != nullptr) *resultKey = stays;
  return route;
}

}  // namespace

void DuplicateRoute(const vdb::RouteId_t& key, vdb::Database_t& database) {
  const vdb::Route_t* stored = database.FindRoute(key);
  glo::Assert(stored != nullptr, "ART_RouteUtils", 39);
  vdb::Route_t copy = *stored;
  vdb::RouteId_t copyKey = key;
  copyKey.SetAutomaticName(true);
  database.InsertRoute(copyKey, copy);
  database.EndTransaction();
}

vdb::Route_t InvertRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& /*project*/,
                         const mpl::MapFactory_t* /*maps*/, const vdb::RouteId_t& key, vdb::Database_t& database,
                         bool /*checkOneWay*/, bool /*useRoutePreferences*/, vdb::RouteId_t* resultKey) {
  // Direct legs have no direction: there is nothing one-way to ask about.
  return RouteAgain(threading, key, database, true, 67, resultKey);
}

vdb::Route_t RecalculateRoute(tui::TaskThreadingIntf_t& threading, const ProjectSpecificIntf_t& /*project*/,
                              const mpl::MapFactory_t* /*maps*/, const vdb::RouteId_t& key, vdb::Database_t& database,
                              bool /*useRoutePreferences*/, vdb::RouteId_t* resultKey) {
  return RouteAgain(threading, key, database, false, 129, resultKey);
}

void RecalculateRouteLegs(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& /*preferences*/,
                          const ProjectSpecificIntf_t& /*project*/, vdb::Route_t& route,
                          const mpl::MapFactory_t* /*maps*/, const vdb::Database_t& database) {
  RunLegsTask(threading, route, database);
}

}  // namespace art
