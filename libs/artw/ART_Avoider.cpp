/*
 * Draws a road avoidance with two clicks, or moves one end of an existing one. The editing state
 * chooses what a click does, and the end state says whether it adds a road or replaces a start or
 * stop. The first click stores a route of one point; the second completes a copy of the stored
 * route, which CalculateAvoidance routes, fits to the road and writes back, or AbandonCalculation
 * discards. The rubber band is dropped when the mouse leaves or the map repaints and is rebuilt
 * from the anchor. While editing, the tool listens to the database to follow its route's key.
 */
#include "artw/ART_Avoider.h"

#include <cmath>
#include <string>
#include <vector>

#include "art/ART_ProjectSpecific.h"
#include "art/ART_RouteExceptions.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AutoRouter.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kAvoiderSource = "libs/artw/ART_Avoider";
constexpr int kRubberBandMargin = 2;
// Only the low five bits of a maneuver are compared: 0x45 counts as 0x05.
constexpr std::uint8_t kManeuverKindMask = 0x1F;

// Same latitude and longitude, and altitudes both absent or within 1 m.
bool IsSamePlace(const geo::Position_t& a, const geo::Position_t& b) {
  if (a.GetLatitude() != b.GetLatitude() || a.GetLongitude() != b.GetLongitude()) return false;
  const geo::OptionalDouble_t& x = a.GetAltitude();
  const geo::OptionalDouble_t& y = b.GetAltitude();
  if (!x.IsSet() && !y.IsSet()) return true;
  // An altitude on one side only makes the places differ; 100.0 and 100.8 match, 100.0 and 101.5
  // do not.
  return x.IsSet() && y.IsSet() && std::fabs(x.Get() - y.Get()) <= 1.0;
}

const vdb::Waypoint_t& WaypointOf(const vdb::Database_t& database, const vdb::WaypointId_t& key) {
  const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
  glo::Assert(waypoint != nullptr, kAvoiderSource, __LINE__);
  return *waypoint;
}

}  // namespace

Avoider_t::Avoider_t(AvoidancesMapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(kCursor), true, &window),
      m_window(window),
      m_database(window.GetDatabase()),
      m_selection(window.GetSelection()),
      m_startCursor(map::LoadToolCursor(kStartCursor)),
      m_stopCursor(map::LoadToolCursor(kStopCursor)) {}

Avoider_t::~Avoider_t() {
  try {
    m_database.DetachListener(this);
  } catch (...) {
    // The tool goes in any case.
  }
  m_rubberBand.reset();
}

// ---- Editing state and the rubber band ----

void Avoider_t::SetEditing(std::uint32_t editing) {
  if (editing == kEditing) {
    // m_attached keeps the calls paired: setting the same state twice neither attaches nor
    // detaches a second time.
    if (!m_attached) m_database.AttachListener(this);
    m_attached = true;
    m_editing = kEditing;
  } else if (editing == kIdle) {
    // Idle means no rubber band, which MoveRubberBand and OnFirstClick assert.
    m_rubberBand.reset();
    if (m_attached) m_database.DetachListener(this);
    m_attached = false;
    m_editing = kIdle;
  } else {
    throw glo::Assert_t(kAvoiderSource, __LINE__);
  }
}

void Avoider_t::StartRubberBand(const geo::Position_t& position) {
  glo::Assert(m_rubberBand == nullptr, kAvoiderSource, __LINE__);
  // The anchor is kept as a map position, not a screen point, so that the band starts at the right
  // place again after the view has changed.
  m_anchor = position;
  const gdi::Point_t at = m_window.GetProjector().MapToScreen(position);
  m_rubberBand = std::make_unique<afx::MarqueeLine_t>(wxRealPoint(at.x, at.y), m_window, kRubberBandMargin, true);
  m_rubberBand->Draw();
}

void Avoider_t::MoveRubberBand(const gdi::Point_t& point) {
  if (m_editing == kIdle) {
    glo::Assert(m_rubberBand == nullptr, kAvoiderSource, __LINE__);
  } else if (m_editing == kEditing) {
    // While editing a band has to exist, so callers run RestoreRubberBand first.
    glo::Assert(m_rubberBand != nullptr, kAvoiderSource, __LINE__);
    m_rubberBand->MoveEnd(wxRealPoint(point.x, point.y));
  } else {
    throw glo::Assert_t(kAvoiderSource, __LINE__);
  }
}

void Avoider_t::RestoreRubberBand() {
  if (m_rubberBand != nullptr || m_editing == kIdle) return;
  // The route may have been deleted while the band was away; editing then ends instead of drawing
  // a band for a road that is gone.
  if (!m_database.HasRoute(m_routeKey)) {
    SetEditing(kIdle);
    return;
  }
  StartRubberBand(m_anchor);
}

// ---- The tool's input ----

void Avoider_t::Activate() {
  map::Tool_t::Activate();
  RestoreRubberBand();
}

void Avoider_t::Deactivate() {
  map::Tool_t::Deactivate();
  // The editing state and the anchor stay, so Activate can bring the band back.
  m_end = kNewAvoidance;
  m_rubberBand.reset();
}

void Avoider_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !m_window.IsInsideMap(point)) return;
  map::Tool_t::OnLButtonDown(flags, point);
  if (m_editing == kIdle) {
    OnFirstClick(flags, point);
  } else if (m_editing == kEditing) {
    OnSecondClick(flags, point);
  } else {
    throw glo::Assert_t(kAvoiderSource, __LINE__);
  }
}

void Avoider_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (IsActive()) Cancel();
  map::Tool_t::OnRButtonUp(flags, point);
}

void Avoider_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  if (!m_window.IsInsideMap(point)) return;
  RestoreRubberBand();
  MoveRubberBand(point);
}

void Avoider_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!m_window.IsInsideMap(point)) {
    OnMouseLeave();
    return;
  }
  RestoreRubberBand();
  MoveRubberBand(point);
}

void Avoider_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  m_rubberBand.reset();
}

const wxCursor& Avoider_t::GetCursor() const {
  if (m_end == kMovingStart && m_startCursor.IsOk()) return m_startCursor;
  if (m_end == kMovingStop && m_stopCursor.IsOk()) return m_stopCursor;
  return map::Tool_t::GetCursor();
}

void Avoider_t::EraseOverlay() { m_rubberBand.reset(); }

void Avoider_t::DrawOverlay(const gdi::Point_t& point) {
  if (!m_window.IsInsideMap(point)) return;
  RestoreRubberBand();
  MoveRubberBand(point);
}

void Avoider_t::Cancel() {
  if (m_editing == kIdle) return;
  const vdb::Route_t* route = m_database.FindRoute(m_routeKey);
  // One point means a new road still waiting for its second click. A road whose end is being moved
  // has at least two and stays.
  if (route != nullptr && route->points.size() == 1) {
    const vdb::WaypointId_t first = route->points.front().key;
    m_database.EraseRoute(m_routeKey);
    // Its one point was made for it alone.
    m_database.EraseWaypoint(first);
    m_database.EndTransaction();
  }
  SetEditing(kIdle);
  m_window.Refresh(true);
}

void Avoider_t::OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) {
  // Neither name below the other means equal names. Without this update the next lookup by
  // m_routeKey would miss the renamed route.
  if (!(oldKey.GetName() < m_routeKey.GetName()) && !(m_routeKey.GetName() < oldKey.GetName())) m_routeKey = newKey;
}

// ---- The clicks ----

void Avoider_t::OnFirstClick(std::uint32_t /*flags*/, const gdi::Point_t& point) {
  glo::Assert(m_rubberBand == nullptr, kAvoiderSource, __LINE__);
  vdb::WaypointId_t start;
  try {
    start = m_window.CreateWaypointAtPoint(point);
  } catch (const glo::OutOfRange_t&) {
    return;
  }
  m_routeKey = vdb::RouteId_t();
  vdb::Route_t route;
  route.points.emplace_back(start);
  route.RecalculateBounds();
  route.RebuildPolyline();
  m_database.InsertRoute(m_routeKey, route);
  // The band is made before the state changes, so that editing does not begin without one.
  StartRubberBand(m_window.GetProjector().ScreenToMap(point));
  SetEditing(kEditing);
}

void Avoider_t::BeginChangeStart() { BeginChange(kMovingStart); }
void Avoider_t::BeginChangeStop() { BeginChange(kMovingStop); }

void Avoider_t::BeginChange(End_t end) {
  const glo::Optional_t<vdb::RouteId_t> selected = m_selection.GetRoad();
  glo::Assert(selected.IsSet(), kAvoiderSource, __LINE__);
  // StartRubberBand asserts that there is no band, so one left from an earlier edit has to go.
  m_rubberBand.reset();
  m_routeKey = selected.Get();
  m_end = end;
  const vdb::Route_t* route = m_database.FindRoute(m_routeKey);
  glo::Assert(route != nullptr && !route->points.empty(), kAvoiderSource, __LINE__);
  const vdb::RoutePoint_t& point = end == kMovingStart ? route->points.front() : route->points.back();
  StartRubberBand(WaypointOf(m_database, point.key).position);
  SetEditing(kEditing);
}

void Avoider_t::OnSecondClick(std::uint32_t /*flags*/, const gdi::Point_t& point) {
  glo::Assert(m_editing == kEditing, kAvoiderSource, __LINE__);
  if (m_rubberBand == nullptr) StartRubberBand(m_anchor);
  vdb::WaypointId_t key;
  try {
    key = m_window.CreateWaypointAtPoint(point);
  } catch (const glo::OutOfRange_t&) {
    return;
  }
  const vdb::Route_t* stored = m_database.FindRoute(m_routeKey);
  glo::Assert(stored != nullptr, kAvoiderSource, __LINE__);
  // Changes are made to a copy, so the stored road stays as it was if the calculation fails.
  vdb::Route_t copy = *stored;
  // Saved because m_end is reset before the calculation, and AbandonCalculation still has to know
  // which case it was.
  const End_t end = m_end;
  switch (end) {
    case kMovingStart: {
      glo::Assert(copy.points.size() >= 2, kAvoiderSource, __LINE__);
      // The first via point goes with the calculated points of its leg.
      auto next = copy.points.begin() + 1;
      while (next != copy.points.end() && next->key.IsAutoRoutePoint()) ++next;
      // With via points V0 and V3 and calculated points a1 and a2 between them, V0, a1 and a2 go
      // and the new point is put before V3.
      copy.points.erase(copy.points.begin(), next);
      copy.points.insert(copy.points.begin(), vdb::RoutePoint_t(key));
      copy.RecalculateBounds();
      copy.RebuildPolyline();
      m_end = kNewAvoidance;
      break;
    }
    case kMovingStop:
      glo::Assert(copy.points.size() >= 2, kAvoiderSource, __LINE__);
      copy.points.pop_back();
      copy.points.back().path = vdb::Path_t();
      copy.points.emplace_back(key);
      m_end = kNewAvoidance;
      break;
    case kNewAvoidance:
      copy.points.back().path = vdb::Path_t();
      copy.points.emplace_back(key);
      break;
    default:
      throw glo::Assert_t(kAvoiderSource, __LINE__);
  }
  try {
    CalculateAvoidance(copy);
  } catch (const RouteAborted_t&) {
    AbandonCalculation(copy, end);
  } catch (const RouteFailed_t&) {
    // A calculation that failed gave no road either: the user hears the
    // same, and the tool is ready again.
    AbandonCalculation(copy, end);
  }
}

void Avoider_t::CalculateAvoidance(vdb::Route_t& copy) {
  const vdb::RoutePreferencesIntf_t& preferences =
      copy.preferences.IsSet() ? static_cast<const vdb::RoutePreferencesIntf_t&>(copy.preferences.Get())
                               : RouteSettings_t::Instance().GetRoutePreferences();
  // The router keeps a copy of the preferences in the route it edits: a
  // copy of them here outlives that.
  const vdb::RoutePreferences_t kept(preferences);
  // The router gets the address of this object, so it is declared before the router and outlives
  // it.
  const AvoidanceSpecific_t hooks;
  AutoRouter_t router(m_window.GetTaskThreading(), kept, &hooks, copy, &m_window.GetMapFactory(), m_database, false,
                      glo::Optional_t<double>(), 0, true);
  router.RouteAllLegs();

  glo::Optional_t<geo::Position_t> roadStart, roadEnd;
  for (const vdb::RoutePoint_t& point : copy.points) {
    const vdb::Waypoint_t& waypoint = WaypointOf(m_database, point.key);
    if (!waypoint.maneuver.IsSet()) continue;
    const std::uint8_t kind = waypoint.maneuver.Get() & kManeuverKindMask;
    // A later point of the same kind replaces an earlier one, so the last start and the last end
    // found count.
    if (kind == kRoadStartKind) roadStart = waypoint.position;
    if (kind == kRoadEndKind) roadEnd = waypoint.position;
  }
  // A route without both marks, or with both at one place, has no stretch of road to avoid.
  // Throwing RouteAborted_t sends it through the same clean-up in OnSecondClick as a calculation
  // that was broken off.
  if (!roadStart.IsSet() || !roadEnd.IsSet()) throw RouteAborted_t(kAvoiderSource, __LINE__);
  if (IsSamePlace(roadStart.Get(), roadEnd.Get())) throw RouteAborted_t(kAvoiderSource, __LINE__);

  // The ends the user clicked move onto the road: the first and the last
  // calculated point.
  glo::Assert(copy.points.size() >= 3, kAvoiderSource, __LINE__);
  {
    const vdb::RoutePoint_t& first = copy.points[0];
    const vdb::RoutePoint_t& second = copy.points[1];
    // The clicked end must be a point of the user's and its neighbour a calculated one, as the end
    // is about to take the neighbour's position.
    glo::Assert(!first.key.IsAutoRoutePoint() && second.key.IsAutoRoutePoint(), kAvoiderSource, __LINE__);
    vdb::Waypoint_t moved = WaypointOf(m_database, first.key);
    moved.position = WaypointOf(m_database, second.key).position;
    // Both points now lie at the same place, so the line between them is dropped.
    copy.points[0].path = vdb::Path_t();
    m_database.UpdateWaypoint(first.key, moved);
  }
  {
    const std::size_t n = copy.points.size();
    const vdb::RoutePoint_t& last = copy.points[n - 1];
    const vdb::RoutePoint_t& before = copy.points[n - 2];
    glo::Assert(!last.key.IsAutoRoutePoint() && before.key.IsAutoRoutePoint(), kAvoiderSource, __LINE__);
    vdb::Waypoint_t moved = WaypointOf(m_database, last.key);
    moved.position = WaypointOf(m_database, before.key).position;
    // A path belongs to the point it starts from: with five points, the one between 3 and 4 is
    // kept in points[3].
    copy.points[n - 2].path = vdb::Path_t();
    m_database.UpdateWaypoint(last.key, moved);
  }
  copy.RecalculateBounds();
  m_database.UpdateRoute(m_routeKey, copy);
  const vdb::WaypointId_t firstKey = copy.points.front().key;
  const vdb::WaypointId_t lastKey = copy.points.back().key;
  NameAfterRoad(firstKey);
  NameAfterRoad(lastKey);
  // From here on the name stays when the waypoints change.
  vdb::RouteId_t fixed(m_routeKey.GetName(), false);
  // A copy, because this tool listens to the database: OnRteKeyChanged may assign m_routeKey while
  // the change is running.
  const vdb::RouteId_t current = m_routeKey;
  m_database.ChangeRouteKey(current, fixed, false);
  m_routeKey = fixed;
  m_database.EndTransaction();
  // Selection waits until the key is final and the transaction has ended, so that its listeners
  // find the finished road.
  m_selection.SelectRoadAvoidance(m_routeKey, kSelectionFromMap);
  m_rubberBand.reset();
  SetEditing(kIdle);
}

void Avoider_t::AbandonCalculation(const vdb::Route_t& copy, End_t end) {
  try {
    // A new avoidance goes; one whose end was being moved stays as it was.
    if (end == kNewAvoidance) m_database.EraseRoute(m_routeKey);
    // The points made for the calculation that no route keeps.
    for (const vdb::RoutePoint_t& point : copy.points) m_database.EraseWaypoint(point.key);
    m_database.EndTransaction();
    // The message comes after the transaction has ended, so no edit is left open while the user
    // reads it.
    ShowNoRoad();
    m_rubberBand.reset();
    SetEditing(kIdle);
  } catch (...) {
    // Nothing more can be done about it here.
  }
}

void Avoider_t::ShowNoRoad() {
  static const win::ResourceString_t text(kNoRoadText, kAvoiderSource, __LINE__);
  win::ShowMessageBox(text.Get(), win::kMbOk);
}

void Avoider_t::NameAfterRoad(const vdb::WaypointId_t& key) {
  const vdb::Waypoint_t& waypoint = WaypointOf(m_database, key);
  const glo::Optional_t<std::wstring> road = m_window.GetRoadName(waypoint.position);
  // Without a road nearby, or with a name that comes out empty, the waypoint keeps the name it
  // has.
  if (!road.IsSet() || vdb::Name_t(road.Get()).IsEmpty()) return;
  vdb::WaypointId_t named = key;
  named.SetName(vdb::Name_t(road.Get()));
  // Two ends on one road get the same name, so the second has to be made distinct before the key
  // changes.
  m_database.MakeDistinctWaypointId(named);
  m_database.ChangeWaypointKey(key, named);
}

}  // namespace art
