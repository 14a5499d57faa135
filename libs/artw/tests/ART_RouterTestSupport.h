#pragma once
// What the auto-router's tests share: a task threading that runs the
// builder here, the project hooks, the nodes of made-up calculated routes
// and the routing preferences they start from.

#include <cstdint>
#include <memory>
#include <string>

#include "art/ART_DirectLegs.h"
#include "art/ART_ProjectSpecific.h"
#include "artw/ART_AutoRouter.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_AbstNode.h"
#include "mpl/MPL_Link.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_Maneuver.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_Event.h"

namespace arttest {

// Runs the task here, under the dummy dialog, with a stop event the
// calculation may set; a set event is the dialog's Cancel.
class TestThreading_t : public tui::TaskThreadingIntf_t {
 public:
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    ++runs;
    stop.Reset();
    task->Execute(tui::GetDummyProgressDlg(), stop);
    if (stop.Wait(0)) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    // The real dialog stops its worker as it goes, after a finished task too.
    if (stopWhenDone) stop.Set();
  }
  int runs = 0;
  bool stopWhenDone = false;
  win::Event_t stop{true, false};
};

class Hooks_t : public art::ProjectSpecificIntf_t {
 public:
  const void* GetCalculationExtension() const override { return reinterpret_cast<const void*>(std::intptr_t{5}); }
  void GetCalculationParameter(std::int32_t, std::int32_t& parameter) const override { parameter = 0; }
};

// A node of a made-up calculated route: a street of map mapId with
// its own road number, the maneuver given.
class FakeNode_t : public mpl::AbstNode_t {
 public:
  FakeNode_t(const geo::Position_t& at, std::uint8_t maneuver, std::uint32_t mapId, std::uint32_t node)
      : m_at(at), m_maneuver(maneuver), m_mapId(mapId), m_node(node) {}
  std::unique_ptr<AbstNode_t> Clone() const override { return std::make_unique<FakeNode_t>(*this); }
  std::wstring GetDescription() const override { return L"Main St"; }
  std::uint32_t GetRoadNumber() const override { return 40 + m_node; }
  std::uint32_t GetRoadWord() const override { return 7; }
  std::uint16_t GetLineType() const override { return 6; }
  std::uint32_t GetNodeId() const override { return m_node; }
  mpl::Link_t::Iterator_t GetLinkPosition(const mpl::Link_t& link) const override { return link.Begin(); }
  geo::Position_t GetPosition() const override { return m_at; }
  std::uint32_t GetMapId() const override { return m_mapId; }
  mpl::Maneuver_t GetManeuver() const override { return mpl::Maneuver_t::FromByte(m_maneuver); }
  std::uint32_t GetLength() const override { return 100; }
  std::uint32_t GetRoadOffset() const override { return 3; }
  double GetTime() const override { return 10.0; }

 private:
  geo::Position_t m_at;
  std::uint8_t m_maneuver;
  std::uint32_t m_mapId;
  std::uint32_t m_node;
};

inline vdb::RoutePreferences_t Preferences(bool useAutoroute = true) {
  return vdb::RoutePreferences_t(false, false, true, true, false, true, useAutoroute,
                                 vdb::RoutePreferencesIntf_t::kFasterTime, 0, 0, {111.0, 156.0, 201.0, 259.0, 299.0},
                                 1, 1609.344, 10);
}

// What calculates single legs over the installed products: the threading,
// hooks, preferences, a private map factory and the database the legs'
// waypoints go into.
struct LegRouter_t {
  // A route from `from` to `to` through two new waypoints, its leg
  // calculated.
  vdb::Route_t Leg(const geo::Position_t& from, const geo::Position_t& to) {
    const vdb::WaypointId_t a{vdb::Name_t(L"A" + std::to_wstring(m_legs))};
    const vdb::WaypointId_t b{vdb::Name_t(L"B" + std::to_wstring(m_legs))};
    ++m_legs;
    m_db.InsertWaypoint(a, vdb::Waypoint_t(from));
    m_db.InsertWaypoint(b, vdb::Waypoint_t(to));
    vdb::Route_t route;
    route.points.emplace_back(a);
    route.points.emplace_back(b);
    art::MakeDirectLegs(route, 0, 2, m_db);
    art::AutoRouter_t(m_threading, m_prefs, &m_hooks, route, &m_factory, m_db).RouteAllLegs();
    return route;
  }

  TestThreading_t m_threading;
  Hooks_t m_hooks;
  vdb::RoutePreferences_t m_prefs = Preferences();
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  vdb::Database_t m_db{vdb::Name_t(L""), 32};
  int m_legs = 0;
};

}  // namespace arttest
