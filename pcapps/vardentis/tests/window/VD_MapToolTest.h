#pragma once
// The fixture of the map tools' window tests: the tile product shown, the
// dialog seam recording, a task threading that counts the leg
// calculations, and small documents placed at window points.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_CountingThreading.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "mapview/VD_MapWindow.h"
#include "VD_RecordedDialogs.h"
#include "VD_Selection.h"
#include "VD_TestKeys.h"
#include "VD_TileTopoProduct.h"
#include "VD_UserDataDialogs.h"
#include "VD_WaypointCategoryFilter.h"
#include "glo/GLO_Exception.h"
#include "jnl/JNL_Action.h"
#include "jnl/JNL_Journal.h"
#include "mapw/MAP_ToolIntf.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_Waypoint.h"
#include "VD_LegsAsTasks.h"

namespace vdapptest {

// The real pointer moved to the window point, once it is there.
inline void MoveOnScreen(wxUIActionSimulator& input, wxWindow& window, const gdi::Point_t& at) {
  const wxPoint screen = window.ClientToScreen(wxPoint(int(std::lround(at.x)), int(std::lround(at.y))));
  input.MouseMove(screen);
  for (int i = 0; i < 50 && wxGetMousePosition() != screen; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

// A real click of the pointer at the window point, over once the window has
// had the button's release. A click near the one before waits until the
// toolkit's double-click time has passed since it, so two are not one double
// click; one farther away than the double-click distance needs no wait.
inline void ClickOnScreen(wxUIActionSimulator& input, wxWindow& window, const gdi::Point_t& at) {
  struct Click_t {
    std::chrono::steady_clock::time_point when;
    wxPoint where;
  };
  static std::optional<Click_t> last;
  MoveOnScreen(input, window, at);
  const wxPoint here = wxGetMousePosition();
  if (last) {
    const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, &window);
    const int distance = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X, &window), 5);
    const bool near = std::abs(here.x - last->where.x) <= distance && std::abs(here.y - last->where.y) <= distance;
    const auto apart = last->when + std::chrono::milliseconds((time > 0 ? time : 500) + 50);
    while (near && std::chrono::steady_clock::now() < apart) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  }
  int releases = 0;
  const auto released = [&releases](wxMouseEvent& e) {
    ++releases;
    e.Skip();
  };
  window.Bind(wxEVT_LEFT_UP, released);
  input.MouseClick();
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (releases == 0 && std::chrono::steady_clock::now() < bound) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  window.Unbind(wxEVT_LEFT_UP, released);
  last = Click_t{std::chrono::steady_clock::now(), here};
  SettleFrame();
}

// The frame raised over the tile product, and the tool of the command
// chosen as from the Tools menu.
inline vd::MapWindow_t& ChooseFromToolsMenu(vd::MainFrame_t& frame, unsigned command) {
  vd::MapWindow_t& window = ShowTileTopoView(frame);
  frame.Raise();
  SettleFrame();
  SendCommandFrom(frame, vd::ToWindowId(command));
  return window;
}

// Back to the zoom tool, and the pointer off the frame: the next tests'
// maps draw without it.
inline void LeaveTheFrame(wxFrame& frame, wxUIActionSimulator& input) {
  SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kZoomToolCommand));
  const wxRect outside = frame.GetScreenRect();
  input.MouseMove(wxPoint(outside.GetRight() + 20, outside.GetBottom() + 20));
  SettleFrame();
}

// Records the forms asked for; a new-waypoint form may throw as a
// waypoint that cannot stand there does.
class PointerDialogs_t : public vdapptest::RecordedDialogs_t {
 public:
  using RecordedDialogs_t::RecordedDialogs_t;
  void OpenNewWaypointAt(vd::MapWindow_t& window, const gdi::Point_t& point) override {
    if (throwOutOfRange) throw glo::OutOfRange_t(__FILE__, __LINE__);
    RecordedDialogs_t::OpenNewWaypointAt(window, point);
  }
  bool throwOutOfRange = false;
};

class MapToolTest_t : public FrameTest_t {
 protected:
  // The Tile Topo product does not route: its legs are calculated as tasks all the same.
  LegsAsTasks_t m_legsAsTasks;
  void SetUp() override {
    FrameTest_t::SetUp();
    InstallTileTopoProduct("pointer");
    vd::SetWaypointCategoryFilter(16);
    auto dialogs = std::make_unique<PointerDialogs_t>(m_calls);
    m_dialogs = dialogs.get();
    m_previousDialogs = vd::SetUserDataDialogs(std::move(dialogs));
  }
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_previousDialogs));
    FrameTest_t::TearDown();
  }
  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }
  static vd::Selection_t& Selected() { return vd::Selection_t::Instance(); }
  static std::size_t UndoSteps() {
    const jnl::Journal_t& journal = vd::Document_t::GetDocument().GetUndoJournal();
    std::size_t steps = 0;
    for (std::size_t i = 0; i < journal.GetSize(); ++i) steps += journal.GetAt(i).IsStartTransaction() ? 1 : 0;
    return steps;
  }
  static geo::Position_t Where(vd::MapWindow_t& window, float x, float y) {
    return window.GetProjector().ScreenToMap(gdi::Point_t(x, y));
  }
  static gdi::Point_t OnScreen(vd::MapWindow_t& window, const std::wstring& waypoint) {
    return window.GetProjector().MapToScreen(Db().GetWaypoints().find(Wpt(waypoint))->second.position);
  }
  static void Put(vd::MapWindow_t& window, const std::wstring& name, float x, float y) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(Where(window, x, y)));
    Db().EndTransaction();
  }
  // A route through the named waypoints, direct legs.
  static void Link(const std::wstring& name, const std::vector<std::wstring>& waypoints) {
    vdb::Route_t route;
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
      route.points.emplace_back(Wpt(waypoints[i]), i + 1 < waypoints.size()
                                                       ? vdb::Path_t(Wpt(waypoints[i]), Wpt(waypoints[i + 1]), Db())
                                                       : vdb::Path_t());
    }
    route.RecalculateBounds();
    vdb::RouteId_t key = Rte(name);
    Db().InsertRoute(key, route);
    Db().EndTransaction();
  }
  static void Trail(vd::MapWindow_t& window, const std::wstring& name, float y, float x0, float x1) {
    vdb::Track_t track;
    for (int i = 0; i < 10; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(Where(window, x0 + (x1 - x0) * i / 9, y)));
    Db().InsertTrack(Trk(name), track);
    Db().EndTransaction();
  }
  static std::vector<std::wstring> Vias(const std::wstring& route) {
    std::vector<std::wstring> names;
    const vdb::Route_t& r = Db().GetRoutes().find(Rte(route))->second;
    for (auto v = r.BeginVias(); v != r.EndVias(); ++v) names.push_back(v->key.GetName().GetText());
    return names;
  }
  static void Click(map::ToolIntf_t& tool, const gdi::Point_t& at, std::uint32_t flags = 0) {
    tool.OnLButtonDown(map::kMouseKeyLeft | flags, at);
    tool.OnLButtonUp(flags, at);
  }
  static void Drag(map::ToolIntf_t& tool, const gdi::Point_t& from, const gdi::Point_t& to,
                   std::uint32_t flags = 0) {
    tool.OnLButtonDown(map::kMouseKeyLeft | flags, from);
    tool.OnMouseMove(map::kMouseKeyLeft | flags, to);
    tool.OnLButtonUp(flags, to);
  }
  std::vector<std::wstring> m_calls;
  // Owned by the seam while the test runs.
  PointerDialogs_t* m_dialogs = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_previousDialogs;
  std::shared_ptr<CountingThreading_t> m_threading = std::make_shared<CountingThreading_t>();
};


}  // namespace vdapptest
