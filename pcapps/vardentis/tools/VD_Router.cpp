/*
 * Builds a route click by click: the first click stores a route with one via point, and later ones
 * append a leg through the auto-router. The route lives in the database and the tool holds just
 * its key, so each step looks the route up again. While building, the tool observes the database,
 * and it goes idle when its route is erased or emptied. The rubber band is disposable: it goes
 * when the pointer leaves the map area or the overlay is erased, and is rebuilt from the route's
 * last point.
 */
#include "tools/VD_Router.h"

#include <wx/utils.h>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kRouterSource = "Router";

vdb::Database_t& RouterDb() { return Document_t::GetDocument().GetDatabase(); }

// Loaded on the first call and kept, so that pointer moves don't load the string again.
const std::wstring& DistanceFormat() {
  static const std::wstring format = win::ResourceString_t(8986, __FILE__, __LINE__).Get();
  return format;
}

}  // namespace

Router_t::Router_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kRouteToolCursor), false, &window), m_window(window) {}

// Detaching comes first, so no database notification can reach a tool that is half torn down. An
// exception must not leave a destructor, hence the catch-all.
Router_t::~Router_t() {
  try {
    m_attachment.Detach();
    map::Tool_t::Deactivate();
    m_rubberBand.reset();
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

void Router_t::SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading) {
  m_legs.SetTaskThreading(std::move(threading));
}

bool Router_t::InMapArea(const gdi::Point_t& point) { return IsInMapArea(m_window, point, kRouterSource, __LINE__); }

void Router_t::Activate() {
  map::Tool_t::Activate();
  EnsureRubberBand();
}

void Router_t::Deactivate() {
  map::Tool_t::Deactivate();
  m_rubberBand.reset();
}

void Router_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonDown(flags, point);
  switch (m_state) {
    case kIdle: StartRoute(point); break;
    case kBuilding: AddViaPoint(point); break;
    default: glo::Assert(false, kRouterSource, __LINE__);
  }
  // The leg calculation's progress dialog may have taken the release.
  if (!wxGetMouseState().LeftIsDown()) SetLButtonDown(false);
}

// Cancel runs before the base handler, which therefore already finds the tool idle.
void Router_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  Cancel();
  map::Tool_t::OnRButtonUp(flags, point);
}

// EnsureRubberBand may itself set the tool idle when the route is gone, so the state is tested
// after it.
void Router_t::Follow(const gdi::Point_t& point) {
  EnsureRubberBand();
  // Without the document (the program closing) there is no band to move.
  if (m_state == kIdle || m_rubberBand != nullptr) UpdateRubberBand(point);
}

void Router_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  if (InMapArea(point)) Follow(point);
}

// A point inside the window but outside the map area counts as leaving: the band goes, and the
// next move inside brings it back.
void Router_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (InMapArea(point)) {
    Follow(point);
  } else {
    OnMouseLeave();
  }
}

void Router_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  m_rubberBand.reset();
}

void Router_t::EraseOverlay() { m_rubberBand.reset(); }

void Router_t::DrawOverlay(const gdi::Point_t& point) {
  if (InMapArea(point)) Follow(point);
}

// Ends building and keeps what is already stored. After three clicks on different waypoints the
// route stays; after one click it is erased. When the route is no longer in the database, just the
// tool's own state is reset.
void Router_t::Cancel() {
  if (m_state == kIdle) return;
  if (!Document_t::Exists()) {
    SetState(kIdle);
    return;
  }
  // The tool's own erase is no news to it.
  m_attachment.Detach();
  vdb::Database_t& database = RouterDb();
  const auto found = database.GetRoutes().find(m_routeKey);
  if (found != database.GetRoutes().end() && found->second.points.size() == 1) {
    // A route is never left with a single via point.
    database.EraseRoute(m_routeKey);
    database.EndTransaction();
  }
  SetState(kIdle);
  m_window.Refresh(true);
}

// Going idle leaves m_routeKey and m_anchor at their old values, so they mean something only in
// kBuilding.
void Router_t::SetState(State_t state) {
  switch (state) {
    case kIdle:
      m_rubberBand.reset();
      m_statusText.clear();
      m_attachment.Detach();
      break;
    case kBuilding: m_attachment.Attach(); break;
    default: glo::Assert(false, kRouterSource, __LINE__);
  }
  m_state = state;
}

// Without a waypoint for the click nothing is stored and the tool stays idle. The observer is
// attached by SetState after the insert, so the tool doesn't hear of its own new route.
void Router_t::StartRoute(const gdi::Point_t& point) {
  glo::Assert(m_rubberBand == nullptr, kRouterSource, __LINE__);
  vdb::WaypointId_t waypoint;
  if (!GetClickWaypoint(m_window, point, waypoint)) return;
  // A fresh key: the database gives the route its generated name.
  m_routeKey = vdb::RouteId_t(vdb::Name_t(L""), true);
  vdb::Route_t route;
  route.points.emplace_back(waypoint, vdb::Path_t());
  route.RecalculateBounds();
  route.RebuildPolyline();
  vdb::Database_t& database = RouterDb();
  database.InsertRoute(m_routeKey, route);
  StartRubberBand(m_window.GetProjector().ScreenToMap(point));
  SetState(kBuilding);
  // The waypoint the click made and the route are one undo step.
  database.EndTransaction();
}

void Router_t::AddViaPoint(const gdi::Point_t& point) {
  glo::Assert(m_state == kBuilding, kRouterSource, __LINE__);
  // The band may have been dropped since the last click; m_anchor outlives it and still marks
  // where the leg starts.
  if (m_rubberBand == nullptr) StartRubberBand(m_anchor);
  vdb::WaypointId_t waypoint;
  if (!GetClickWaypoint(m_window, point, waypoint)) return;
  vdb::Database_t& database = RouterDb();
  const auto found = database.GetRoutes().find(m_routeKey);
  glo::Assert(found != database.GetRoutes().end(), kRouterSource, __LINE__);
  // The router edits this copy. The stored route changes only in UpdateRoute, so an aborted
  // calculation leaves it untouched.
  vdb::Route_t route = found->second;
  // The same waypoint is never added twice in a row.
  if (waypoint == LastViaKey()) return;
  try {
    m_legs.MakeRouter(route).AppendWaypoint(waypoint);
    vdb::RouteId_t key = m_routeKey;
    database.UpdateRoute(key, route);
    m_routeKey = key;
    database.EndTransaction();
  } catch (const art::RouteAborted_t&) {
    // The waypoint this click made goes again; the route stays as it was.
    Document_t::GetDocument().RollBackOpenTransaction();
    return;
  }
  // StartRubberBand asserts that there is no band, so the old one must go before the new leg's
  // band starts at this click.
  m_rubberBand.reset();
  StartRubberBand(m_window.GetProjector().ScreenToMap(point));
}

// Walks the via points to the end and keeps the last key: for A, B, C it returns C. A missing
// route gives a default key.
vdb::WaypointId_t Router_t::LastViaKey() const {
  const auto found = RouterDb().GetRoutes().find(m_routeKey);
  if (found == RouterDb().GetRoutes().end()) return {};
  const vdb::Route_t& route = found->second;
  vdb::WaypointId_t last;
  for (auto v = route.BeginVias(); v != route.EndVias(); ++v) last = v->key;
  return last;
}

void Router_t::StartRubberBand(const geo::Position_t& at) {
  glo::Assert(m_rubberBand == nullptr, kRouterSource, __LINE__);
  m_anchor = at;
  m_rubberBand = MakeRubberBand(m_window, at);
  m_rubberBand->Draw();
}

// Does nothing while idle, with a band present or without a document. Otherwise the band starts at
// the stored position of the route's last point, and a route that is gone or empty sends the tool
// idle.
void Router_t::EnsureRubberBand() {
  if (m_rubberBand != nullptr || m_state == kIdle || !Document_t::Exists()) return;
  glo::Assert(m_state == kBuilding, kRouterSource, __LINE__);
  const auto found = RouterDb().GetRoutes().find(m_routeKey);
  if (found == RouterDb().GetRoutes().end() || found->second.points.empty()) {
    SetState(kIdle);
    return;
  }
  const auto waypoint = RouterDb().GetWaypoints().find(found->second.points.back().key);
  glo::Assert(waypoint != RouterDb().GetWaypoints().end(), kRouterSource, __LINE__);
  StartRubberBand(waypoint->second.position);
}

void Router_t::UpdateRubberBand(const gdi::Point_t& point) {
  if (m_state == kIdle) {
    glo::Assert(m_rubberBand == nullptr, kRouterSource, __LINE__);
    return;
  }
  glo::Assert(m_state == kBuilding && m_rubberBand != nullptr, kRouterSource, __LINE__);
  // The band's end is in screen coordinates, while the status text needs the map position of the
  // same point.
  m_rubberBand->MoveEnd(wxRealPoint(point.x, point.y));
  m_statusText = FormatLegStatus(DistanceFormat(), m_anchor, m_window.GetProjector().ScreenToMap(point));
}

// Only looks a waypoint up, where a real click may create one. With B as the last via point,
// pointing at B gives false, and pointing at A or at empty map gives true.
bool Router_t::CanAddPointAt(const gdi::Point_t& point) {
  if (!IsActive() || m_state != kBuilding) return false;
  vdb::WaypointId_t key;
  // A click there would make a new waypoint.
  if (!FindClickWaypoint(m_window, point, key)) return true;
  glo::Assert(RouterDb().GetRoutes().count(m_routeKey) != 0, kRouterSource, __LINE__);
  return !(key == LastViaKey());
}

// Without following the rename, the next click would look up the old key and fail the assertion in
// AddViaPoint.
void Router_t::OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) {
  if (m_state == kBuilding && oldKey == m_routeKey) m_routeKey = newKey;
}

void Router_t::OnRtesCleared() { Cancel(); }

void Router_t::OnRteErased(const vdb::RouteId_t& key) {
  if (m_state == kBuilding && key == m_routeKey) Cancel();
}

// The tool's own updates in AddViaPoint arrive here too; they carry points and so don't cancel.
// The assertion relies on SetState detaching the observer when the tool goes idle.
void Router_t::OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) {
  glo::Assert(m_state == kBuilding, kRouterSource, __LINE__);
  if (key == m_routeKey && route.points.empty()) Cancel();
}

}  // namespace vd
