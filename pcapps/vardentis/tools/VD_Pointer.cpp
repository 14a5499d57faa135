/*
 * Runs the map's selection tool as a small state machine driven by mouse events. In kIdle a press
 * starts a marquee, and its release selects either what lies in the rectangle or what lies at the
 * point. Clicking an item that is already selected can enter an editing state, where rubber bands
 * follow the pointer and the next release carries out the edit. Edits are written to the database
 * as one transaction and rolled back if routing is aborted. Route notifications keep the edited
 * key current or end the state. The handlers compare states by their order, so the enumerators'
 * sequence matters.
 */
#include "tools/VD_Pointer.h"

#include <wx/window.h>

#include <algorithm>
#include <cmath>

#include "VD_Document.h"
#include "tools/VD_MapToolSupport.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Selection.h"
#include "VD_UserDataDialogs.h"
#include "VD_WaypointCategoryFilter.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Time.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mapw/MAP_ToolCursors.h"
#include "mapw/MAP_Zoomer.h"
#include "artw/ART_AutoRouter.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kSource = "Pointer";
constexpr int kFrameThickness = 2;
// A drag up to this size both ways is a click.
constexpr float kClickPixels = 10.0f;

const std::wstring& PointerText(unsigned id) {
  // The two status formats, loaded once.
  static const std::wstring distance = win::ResourceString_t(8986, __FILE__, __LINE__).Get();
  static const std::wstring leg = win::ResourceString_t(8987, __FILE__, __LINE__).Get();
  // An id other than 8986 yields the leg format.
  return id == 8986 ? distance : leg;
}

// Asked for afresh at each use, so the tool does not hold on to the database of a document that
// has been closed.
vdb::Database_t& Db() { return Document_t::GetDocument().GetDatabase(); }

// The marquee's free corner at the point, kept inside the client area.
void SetCorner(afx::Marquee_t& marquee, const gdi::Point_t& point) {
  const wxRealPoint corner = marquee.ClampPoint(wxRealPoint(point.x, point.y));
  marquee.cornerX = float(corner.x);
  marquee.cornerY = float(corner.y);
}

// The selection's test and changes for each kind of item, so that the
// clicks treat the kinds alike.
bool IsSelected(const Selection_t& s, const vdb::WaypointId_t& key) { return s.IsWaypointSelected(key); }
bool IsSelected(const Selection_t& s, const vdb::RouteId_t& key) { return s.IsRouteSelected(key); }
bool IsSelected(const Selection_t& s, const vdb::TrackId_t& key) { return s.IsTrackSelected(key); }
void SetSelected(Selection_t& s, const vdb::WaypointId_t& key, bool on) {
  if (on) s.SelectWaypoint(key); else s.DeselectWaypoint(key);
}
void SetSelected(Selection_t& s, const vdb::RouteId_t& key, bool on) {
  if (on) s.SelectRoute(key); else s.DeselectRoute(key);
}
void SetSelected(Selection_t& s, const vdb::TrackId_t& key, bool on) {
  if (on) s.SelectTrack(key); else s.DeselectTrack(key);
}
template <class Key>
void Toggle(Selection_t& s, const Key& key) {
  // The key's type picks the overloads, so a new kind of item needs its own IsSelected and
  // SetSelected.
  SetSelected(s, key, !IsSelected(s, key));
}
// The selected keys come back in the order of the hits. Clicks look for exactly one: with three
// waypoints under the pointer and one of them selected, that one is meant, even if it is not the
// first hit.
template <class Keys>
std::vector<typename Keys::value_type> SelectedAmong(const Selection_t& s, const Keys& hits) {
  std::vector<typename Keys::value_type> selected;
  for (const auto& key : hits) {
    if (IsSelected(s, key)) selected.push_back(key);
  }
  return selected;
}

// All four values have to be near zero. A rectangle of no size at (50, 40) does not count, so a
// click without any movement is still handled as a click.
bool IsZeroRect(const gdi::Rect_t& r) {
  return std::fabs(r.x) < 1e-6f && std::fabs(r.y) < 1e-6f && std::fabs(r.width) < 1e-6f &&
         std::fabs(r.height) < 1e-6f;
}

}  // namespace

Pointer_t::Pointer_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kSelectionCursor), false, &window),
      m_window(window),
      m_moveCursor(map::LoadToolCursor(map::kMoveWaypointCursor)),
      m_extendCursor(map::LoadToolCursor(map::kExtendRouteCursor)) {}

Pointer_t::~Pointer_t() = default;

void Pointer_t::SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading) {
  m_legs.SetTaskThreading(std::move(threading));
}

// Going idle does not detach the observer, so route news can arrive in any state; the handlers
// below therefore test the state first.
void Pointer_t::Attach() { m_attachment.Attach(); }

void Pointer_t::Detach() { m_attachment.Detach(); }

// ---- Input ----

bool Pointer_t::InMapArea(const gdi::Point_t& point) const { return IsInMapArea(m_window, point, kSource, __LINE__); }

void Pointer_t::Activate() {
  map::Tool_t::Activate();
  // An editing state survives Deactivate, which only removes its lines, so they are made again
  // here and the edit goes on.
  EnsureLines();
}

void Pointer_t::Deactivate() {
  map::Tool_t::Deactivate();
  DeleteLines();
}

void Pointer_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  map::Tool_t::OnLButtonDown(flags, point);
  // In an editing state the press does nothing more; the release does the work.
  if (m_state != kIdle) return;
  // Dropped first because a plain assignment would build the new marquee while the old one still
  // exists.
  m_marquee.reset();
  m_marquee = std::make_unique<afx::Marquee_t>(wxRealPoint(point.x, point.y), m_window, kFrameThickness, true);
}

void Pointer_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  // The state is read once. A state entered by EndMarquee is therefore acted on at the next
  // release and not at this one.
  switch (m_state) {
    case kIdle: EndMarquee(flags, point); break;
    case kMoveWaypoint: DropWaypoint(flags, point); break;
    case kExtendBefore:
    case kExtendAfter: ExtendRoute(flags, point); break;
    case kInsertPoint: InsertRoutePoint(flags, point); break;
    case kReplacePoint: ReplaceRoutePoint(flags, point); break;
  }
  map::Tool_t::OnLButtonUp(flags, point);
}

void Pointer_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnRButtonUp(flags, point);
  Cancel();
}

void Pointer_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  // Entering outside the map area ends the editing state.
  if (!Follow(point)) Cancel();
}

void Pointer_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  // Moving off the map area removes the lines but keeps the state, so they come back when the
  // pointer returns. OnMouseEnter is stricter and cancels.
  if (!Follow(point)) OnMouseLeave();
}

bool Pointer_t::Follow(const gdi::Point_t& point) {
  // Tested before the map area, so a drag that runs outside it goes on and the callers neither
  // cancel nor treat it as leaving.
  if (m_marquee != nullptr) {
    MoveMarquee(point);
    return true;
  }
  if (!InMapArea(point)) return false;
  // FollowPointer asserts that the lines exist, so they have to be made first. If EnsureLines
  // cancels because the waypoint is gone, the state is idle and FollowPointer has nothing left to
  // move.
  EnsureLines();
  FollowPointer(point);
  return true;
}

void Pointer_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  DeleteLines();
}

void Pointer_t::OnMouseCaptureLost() {
  // The drag ends without selecting; a release that still arrives finds no marquee and is ignored.
  m_marquee.reset();
  map::Tool_t::OnMouseCaptureLost();
}

const wxCursor& Pointer_t::GetCursor() const {
  switch (m_state) {
    case kMoveWaypoint:
    case kReplacePoint: return m_moveCursor;
    case kExtendBefore:
    case kExtendAfter:
    case kInsertPoint: return m_extendCursor;
    default: return map::Tool_t::GetCursor();
  }
}

// The lines are destroyed and not just hidden. DrawOverlay makes them again from the stored keys,
// which gives them the right window points after the map has moved or changed scale.
void Pointer_t::EraseOverlay() { DeleteLines(); }

void Pointer_t::DrawOverlay(const gdi::Point_t& point) {
  // The overlay keeps the marquee across repaints: it only follows the
  // pointer here.
  MoveMarquee(point);
  if (InMapArea(point)) {
    EnsureLines();
    FollowPointer(point);
  }
}

void Pointer_t::Cancel() {
  if (m_state != kIdle) {
    // Only the state, the lines and the text are reset. The keys, the press point, the route copy
    // and the position in it stay, and the edits below rely on that: they cancel first and then
    // use them.
    SetState(kIdle);
    m_window.Refresh(true);
  }
  m_statusText.clear();
}

// ---- Selecting ----

void Pointer_t::MoveMarquee(const gdi::Point_t& point) {
  if (!IsLButtonDown() || m_marquee == nullptr) return;
  // The two Draw calls belong together and have to bracket the change of the corner.
  m_marquee->Draw();
  SetCorner(*m_marquee, point);
  m_marquee->Draw();
}

void Pointer_t::EndMarquee(std::uint32_t flags, const gdi::Point_t& point) {
  // There is none after a lost capture, or at the release of a double click, which starts no
  // marquee.
  if (m_marquee == nullptr) return;
  // The marquee goes however the selection ends.
  std::unique_ptr<afx::Marquee_t> marquee = std::move(m_marquee);
  const gdi::Rect_t s = map::ClipBandToMapArea(marquee->GetRect(), m_window.GetProjector());
  // Nothing of the band lies in the map area: the selection, the highlight and the views stay as
  // they are.
  if (IsZeroRect(s)) return;
  const wxSize client = m_window.GetClientSize();
  if (point.x >= 0 && point.y >= 0 && point.x < client.GetWidth() && point.y < client.GetHeight()) {
    marquee->Draw();
    SetCorner(*marquee, point);
    marquee->Draw();
  }
  m_window.SetHighlightFeature(map::NrstFeature_t());
  // The size is that of the clipped band. One of 10 by 10 is still a click, one of 11 by 2 selects
  // by rectangle.
  if (s.width > kClickPixels || s.height > kClickPixels) {
    SelectInRectangle(s, flags);
  } else {
    SelectAtPoint(point, flags);
  }
  Document_t::GetDocument().GetHost().UpdateAllViews(0);
}

void Pointer_t::SelectInRectangle(const gdi::Rect_t& s, std::uint32_t flags) {
  Selection_t& selection = Selection_t::Instance();
  // Shift adds to the selection. Items already selected stay so; a rectangle does not toggle them.
  if ((flags & map::kMouseKeyShift) == 0) selection.Clear();
  const map::ProjectorIntf_t& projector = m_window.GetProjector();
  // The corners are converted one by one, since a window rectangle need not be a rectangle on the
  // map, and the first is repeated to close the ring. A band at (10, 20) of 30 by 40 gives (10,
  // 20), (40, 20), (40, 60), (10, 60) and (10, 20).
  geo::Polyline_t outline;
  outline.Append(projector.ScreenToMap(gdi::Point_t(s.x, s.y)));
  outline.Append(projector.ScreenToMap(gdi::Point_t(s.x + s.width, s.y)));
  outline.Append(projector.ScreenToMap(gdi::Point_t(s.x + s.width, s.y + s.height)));
  outline.Append(projector.ScreenToMap(gdi::Point_t(s.x, s.y + s.height)));
  outline.Append(projector.ScreenToMap(gdi::Point_t(s.x, s.y)));
  const geo::Region_t region(outline);
  const vdb::Database_t& database = Db();
  const vdb::Filter_t everything;
  const WaypointCategoryFilter_t categories = WaypointCategoryFilter_t::GetCurrent();
  for (const vdb::WaypointId_t& key : map::FindWaypointsInRegion(projector, region, database, everything)) {
    // The category filter applies to waypoints alone; routes and tracks in the region are all
    // taken.
    if (categories.Accepts(key, database)) selection.SelectWaypoint(key);
  }
  for (const vdb::RouteId_t& key : map::FindRoutesInRegion(region, database, everything)) selection.SelectRoute(key);
  for (const vdb::TrackId_t& key : map::FindTracksInRegion(region, database, everything)) selection.SelectTrack(key);
  // Comes last so that it works from the finished set of selected tracks.
  selection.SyncActiveTrack();
}

void Pointer_t::SelectAtPoint(const gdi::Point_t& point, std::uint32_t flags) {
  Selection_t& selection = Selection_t::Instance();
  // The first kind with a hit takes the click: waypoints, then routes, then tracks. A waypoint on
  // a route therefore hides the route.
  const MapWindow_t::WaypointKeys_t waypoints = m_window.FindWaypointsAt(point);
  if (!waypoints.empty()) {
    ClickWaypoint(waypoints, point, flags);
    return;
  }
  const MapWindow_t::RouteKeys_t routes = m_window.FindRoutesAt(point);
  if (!routes.empty()) {
    ClickRoute(routes, point, flags);
    return;
  }
  const MapWindow_t::TrackKeys_t tracks = m_window.FindTracksAt(point);
  if (!tracks.empty()) {
    m_trackKey = *tracks.begin();
    // Tracks have no editing state in this tool. A plain click makes the track active, shift only
    // toggles its selection.
    if ((flags & map::kMouseKeyShift) != 0) {
      Toggle(selection, m_trackKey);
    } else {
      selection.Clear();
      selection.SetActiveTrack(m_trackKey);
    }
    return;
  }
  // A click on an empty place clears the selection, with or without shift.
  selection.Clear();
}

void Pointer_t::ClickWaypoint(const vdb::Database_t::WaypointKeySet_t& hits, const gdi::Point_t& point,
                              std::uint32_t flags) {
  Selection_t& selection = Selection_t::Instance();
  // The hits must not be empty; SelectAtPoint makes sure of that.
  m_waypointKey = *hits.begin();
  if ((flags & map::kMouseKeyShift) != 0) {
    Toggle(selection, m_waypointKey);
    return;
  }
  const std::vector<vdb::WaypointId_t> selected = SelectedAmong(selection, hits);
  // The click fell on a waypoint already selected, so it starts a move. A waypoint that is not the
  // user's stays selected but cannot be moved.
  if (selected.size() == 1) {
    m_waypointKey = selected.front();
    if (m_waypointKey.IsUserWaypoint()) {
      // DropWaypoint measures the travel from here, to tell a real move from a second click on the
      // spot.
      m_pressPoint = point;
      SetState(kMoveWaypoint);
    }
    return;
  }
  const vdb::Database_t& database = Db();
  const std::vector<vdb::RouteId_t> routes = SelectedAmong(selection, database.GetRoutesUsingWaypoint(m_waypointKey));
  // Only a single selected route through the waypoint makes clear which one is to be edited. With
  // none or several the click just selects the waypoint.
  if (routes.size() == 1) {
    m_routeKey = routes.front();
    const auto found = database.GetRoutes().find(m_routeKey);
    glo::Assert(found != database.GetRoutes().end(), kSource, __LINE__);
    const vdb::Route_t& route = found->second;
    // Stays at EndVias when the route has no vias; otherwise the loop leaves it on the last one.
    vdb::Route_t::const_via_iterator last = route.EndVias();
    for (auto v = route.BeginVias(); v != route.EndVias(); ++v) last = v;
    // The start is tested before the end, so a round trip A-B-A clicked at A is extended at its
    // front.
    if (route.BeginVias() != route.EndVias() && route.BeginVias()->key == m_waypointKey) {
      SetState(kExtendBefore);
      return;
    }
    if (last != route.EndVias() && last->key == m_waypointKey) {
      SetState(kExtendAfter);
      return;
    }
    m_routeCopy = route;
    int occurrences = 0;
    for (auto v = m_routeCopy.BeginVias(); v != m_routeCopy.EndVias(); ++v) {
      if (v->key == m_waypointKey) {
        ++occurrences;
        // The position counts all the route's points, not only its vias. With points A, x, B, y, C
        // and vias A, B, C, via B gets position 2.
        m_routePosition = static_cast<std::size_t>(v.base() - m_routeCopy.points.begin());
      }
    }
    // A waypoint passed twice leaves open which pass is meant, so it is only selected. Both ends
    // were dealt with above, so the via found here has a neighbour on each side, which EnsureLines
    // and ReplaceRoutePoint build on.
    if (occurrences == 1) {
      SetState(kReplacePoint);
      return;
    }
  }
  selection.Clear();
  selection.SelectWaypoint(m_waypointKey);
}

void Pointer_t::ClickRoute(const vdb::Database_t::RouteKeySet_t& hits, const gdi::Point_t& point,
                           std::uint32_t flags) {
  Selection_t& selection = Selection_t::Instance();
  m_routeKey = *hits.begin();
  if ((flags & map::kMouseKeyShift) != 0) {
    Toggle(selection, m_routeKey);
    return;
  }
  const std::vector<vdb::RouteId_t> selected = SelectedAmong(selection, hits);
  if (selected.size() == 1) {
    m_routeKey = selected.front();
    const vdb::Database_t& database = Db();
    const auto found = database.GetRoutes().find(m_routeKey);
    glo::Assert(found != database.GetRoutes().end(), kSource, __LINE__);
    // The position is an index into this copy, so the two have to be set together and from the
    // same route.
    m_routeCopy = found->second;
    const auto leg = m_routeCopy.FindNearestLeg(m_window.GetProjector().ScreenToMap(point), database);
    // The iterator names the via where the nearest leg starts. Without a leg the route stays
    // selected and the tool idle.
    if (leg != m_routeCopy.EndVias()) {
      m_routePosition = static_cast<std::size_t>(leg.base() - m_routeCopy.points.begin());
      SetState(kInsertPoint);
    }
    return;
  }
  selection.Clear();
  selection.SelectRoute(m_routeKey);
}

void Pointer_t::OnLButtonDblClk(std::uint32_t, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  // The first click of the pair may have started an edit, which must not go on behind the dialog.
  if (m_state != kIdle) Cancel();
  UserDataDialogsIntf_t& dialogs = GetUserDataDialogs();
  const MapWindow_t::WaypointKeys_t waypoints = m_window.FindWaypointsAt(point);
  if (!waypoints.empty()) {
    const vdb::WaypointId_t& key = *waypoints.begin();
    if (key.IsUserWaypoint()) {
      dialogs.OpenWaypoint(key, 0);
    } else {
      dialogs.OpenMapPoint(key, 0);
    }
    return;
  }
  const MapWindow_t::RouteKeys_t routes = m_window.FindRoutesAt(point);
  if (!routes.empty()) {
    dialogs.OpenRoute(*routes.begin(), false);
    return;
  }
  const MapWindow_t::TrackKeys_t tracks = m_window.FindTracksAt(point);
  if (!tracks.empty()) {
    Selection_t& selection = Selection_t::Instance();
    // The active track and its trackpoint are set before the dialog opens.
    selection.SetActiveTrack(*tracks.begin());
    selection.SelectNearestTrackpoint(m_window, point);
    dialogs.OpenTrack(*tracks.begin(), false);
  }
}

// ---- Editing states ----

const geo::Position_t& Pointer_t::WaypointPosition(const vdb::WaypointId_t& key, unsigned line) const {
  // The result refers to the database's own record, so callers copy or project it at once. The
  // line passed in is the caller's and marks the place in a failed assertion.
  const auto& waypoints = Db().GetWaypoints();
  const auto found = waypoints.find(key);
  glo::Assert(found != waypoints.end(), kSource, line);
  return found->second.position;
}

void Pointer_t::MakeLine(std::unique_ptr<afx::MarqueeLine_t>& line, const geo::Position_t& from) {
  // An existing line is not replaced; callers have to call DeleteLines first.
  glo::Assert(line == nullptr, kSource, __LINE__);
  line = MakeRubberBand(m_window, from);
}

void Pointer_t::DeleteLines() {
  m_firstLine.reset();
  m_secondLine.reset();
}

void Pointer_t::SetState(State_t state) {
  switch (state) {
    case kIdle:
      m_statusText.clear();
      DeleteLines();
      break;
    case kMoveWaypoint:
    case kExtendBefore:
    case kExtendAfter: {
      // These states are entered without lines. Going idle deletes them, so a change between
      // editing states passes through kIdle.
      glo::Assert(!HasLines(), kSource, __LINE__);
      m_state = state;
      if (state != kMoveWaypoint) {
        const auto found = Db().GetRoutes().find(m_routeKey);
        glo::Assert(found != Db().GetRoutes().end(), kSource, __LINE__);
      }
      m_anchor = WaypointPosition(m_waypointKey, __LINE__);
      MakeLine(m_firstLine, m_anchor);
      // Moving a waypoint follows no single route, so the route news are not needed.
      if (state == kMoveWaypoint) {
        Detach();
      } else {
        Attach();
      }
      break;
    }
    case kInsertPoint:
    case kReplacePoint:
      // EnsureLines chooses by m_state, so the state has to be set before the call; coming from
      // kIdle it would otherwise return without making lines.
      m_state = state;
      EnsureLines();
      Attach();
      break;
  }
  m_state = state;
}

void Pointer_t::EnsureLines() {
  if (HasLines()) return;
  switch (m_state) {
    case kIdle: return;
    case kMoveWaypoint: {
      const auto& waypoints = Db().GetWaypoints();
      const auto found = waypoints.find(m_waypointKey);
      // The waypoint may have been erased since the move began, and no handler here reports that,
      // so the move ends quietly. A missing route is asserted instead, because its erasure cancels
      // the state.
      if (found == waypoints.end()) {
        Cancel();
        return;
      }
      m_anchor = found->second.position;
      MakeLine(m_firstLine, m_anchor);
      return;
    }
    case kExtendBefore:
    case kExtendAfter: {
      const auto found = Db().GetRoutes().find(m_routeKey);
      glo::Assert(found != Db().GetRoutes().end(), kSource, __LINE__);
      const vdb::Route_t& route = found->second;
      glo::Assert(route.BeginVias() != route.EndVias(), kSource, __LINE__);
      // The end is read again from the stored route, so the line starts at the present end even if
      // the route was changed elsewhere meanwhile.
      vdb::WaypointId_t end = route.BeginVias()->key;
      if (m_state == kExtendAfter) {
        for (auto v = route.BeginVias(); v != route.EndVias(); ++v) end = v->key;
      }
      m_anchor = WaypointPosition(end, __LINE__);
      MakeLine(m_firstLine, m_anchor);
      return;
    }
    case kInsertPoint:
    case kReplacePoint: {
      const auto& points = m_routeCopy.points;
      glo::Assert(m_routePosition < points.size(), kSource, __LINE__);
      auto at = vdb::Route_t::via_iterator(m_routeCopy.points.begin() + std::ptrdiff_t(m_routePosition),
                                           m_routeCopy.points.end());
      vdb::WaypointId_t from, to;
      if (m_state == kInsertPoint) {
        // The lines run from the two ends of the leg to the pointer.
        from = at->key;
        ++at;
        glo::Assert(at != m_routeCopy.EndVias(), kSource, __LINE__);
        to = at->key;
      } else {
        // This iterator trails one via behind the loop: with vias A, B, C and the position at B,
        // the loop runs once and leaves it on A.
        auto before = m_routeCopy.BeginVias();
        for (auto v = m_routeCopy.BeginVias(); v != at; ++v) before = v;
        from = before->key;
        ++at;
        glo::Assert(at != m_routeCopy.EndVias(), kSource, __LINE__);
        to = at->key;
      }
      MakeLine(m_firstLine, WaypointPosition(from, __LINE__));
      MakeLine(m_secondLine, WaypointPosition(to, __LINE__));
      return;
    }
  }
}

void Pointer_t::FollowPointer(const gdi::Point_t& point) {
  switch (m_state) {
    case kIdle: MoveMarquee(point); return;
    case kMoveWaypoint:
    case kExtendBefore:
    case kExtendAfter: {
      glo::Assert(m_firstLine != nullptr, kSource, __LINE__);
      m_firstLine->MoveEnd(wxRealPoint(point.x, point.y));
      // The text measures from the anchor to the pointer. The states with two lines have no anchor
      // and set no text.
      m_statusText = FormatLegStatus(PointerText(m_state == kMoveWaypoint ? 8986 : 8987), m_anchor,
                                     m_window.GetProjector().ScreenToMap(point));
      return;
    }
    case kInsertPoint:
    case kReplacePoint:
      glo::Assert(m_firstLine != nullptr && m_secondLine != nullptr, kSource, __LINE__);
      m_firstLine->MoveEnd(wxRealPoint(point.x, point.y));
      m_secondLine->MoveEnd(wxRealPoint(point.x, point.y));
      return;
  }
}

void Pointer_t::DropWaypoint(std::uint32_t, const gdi::Point_t& point) {
  DeleteLines();
  // Idle before the database changes; the key and the press point used below survive this.
  Cancel();
  const float dx = point.x - m_pressPoint.x, dy = point.y - m_pressPoint.y;
  // Compares squares, so the limit is 2 pixels: (1, 1) gives 2 and leaves the waypoint in place,
  // (2, 0) gives 4 and moves it.
  if (dx * dx + dy * dy < 4.0f) return;
  vdb::Database_t& database = Db();
  const auto found = database.GetWaypoints().find(m_waypointKey);
  if (found == database.GetWaypoints().end()) return;
  vdb::Waypoint_t moved = found->second;
  moved.position = m_window.GetProjector().ScreenToMap(point);
  moved.modifiedTime = glo::Time_t();
  try {
    // Stored before the routes are recalculated, so that the router, which works on this database,
    // finds the new position.
    database.UpdateWaypoint(m_waypointKey, moved);
    for (vdb::RouteId_t key : database.GetRoutesUsingWaypoint(m_waypointKey)) {
      vdb::Route_t route = database.GetRoutes().find(key)->second;
      // A route of one point has no leg to calculate.
      if (route.points.size() == 1) continue;
      art::AutoRouter_t router = MakeRouter(route);
      for (auto v = route.BeginVias(); v != route.EndVias();) {
        // Putting the waypoint in its own place makes the router calculate its legs anew. That
        // changes the points, so the loop goes on from the iterator returned. A route A-B-A is
        // treated at both its A vias.
        v = v->key == m_waypointKey ? ++router.ReplaceWaypoint(v, m_waypointKey) : std::next(v);
      }
      database.UpdateRoute(key, route);
    }
    // The move and all the routes it changed close as one transaction, so an abort in a later
    // route also takes back the waypoint and the routes already stored.
    database.EndTransaction();
  } catch (const art::RouteAborted_t&) {
    Document_t::GetDocument().RollBackOpenTransaction();
  }
}

void Pointer_t::ExtendRoute(std::uint32_t, const gdi::Point_t& point) {
  glo::Assert(m_firstLine != nullptr, kSource, __LINE__);
  vdb::WaypointId_t added;
  // This may insert a new waypoint into the database, which then belongs to the same open
  // transaction as the route change.
  if (!GetWaypointForPoint(point, added)) return;
  vdb::Database_t& database = Db();
  const auto found = database.GetRoutes().find(m_routeKey);
  glo::Assert(found != database.GetRoutes().end(), kSource, __LINE__);
  vdb::Route_t route = found->second;
  // Chosen as in EnsureLines: the first via when extending before, the last when extending after.
  vdb::WaypointId_t end = route.BeginVias() != route.EndVias() ? route.BeginVias()->key : vdb::WaypointId_t();
  if (m_state == kExtendAfter) {
    for (auto v = route.BeginVias(); v != route.EndVias(); ++v) end = v->key;
  }
  // An existing waypoint: the click made none.
  if (end == added) return;
  try {
    art::AutoRouter_t router = MakeRouter(route);
    if (m_state == kExtendBefore) {
      router.PrependWaypoint(added);
    } else {
      router.AppendWaypoint(added);
    }
    database.UpdateRoute(m_routeKey, route);
    // The new waypoint becomes the end from which the next click extends; the state stays until it
    // is cancelled.
    m_waypointKey = added;
    database.EndTransaction();
  } catch (const art::RouteAborted_t&) {
    Cancel();
    // Also takes back a waypoint that the click inserted.
    Document_t::GetDocument().RollBackOpenTransaction();
    return;
  }
  // MakeLine asserts that there is no line, so the old one goes before the next starts at the new
  // end.
  DeleteLines();
  m_anchor = WaypointPosition(m_waypointKey, __LINE__);
  MakeLine(m_firstLine, m_anchor);
}

art::AutoRouter_t Pointer_t::MakeRouter(vdb::Route_t& route) { return m_legs.MakeRouter(route); }

bool Pointer_t::GetWaypointForPoint(const gdi::Point_t& point, vdb::WaypointId_t& key) {
  return GetClickWaypoint(m_window, point, key);
}

void Pointer_t::StoreRouteCopy() {
  vdb::Database_t& database = Db();
  try {
    database.UpdateRoute(m_routeKey, m_routeCopy);
    // Closes the transaction together with a waypoint the click may have inserted, so both are
    // undone in one step.
    database.EndTransaction();
  } catch (const vdb::KeyNotFound_t&) {
    // The route is gone: what the click inserted must not join the next
    // undo step.
    Document_t::GetDocument().RollBackOpenTransaction();
  }
}

void Pointer_t::InsertRoutePoint(std::uint32_t, const gdi::Point_t& point) {
  vdb::WaypointId_t added;
  if (!GetWaypointForPoint(point, added)) return;
  auto at = vdb::Route_t::via_iterator(m_routeCopy.points.begin() + std::ptrdiff_t(m_routePosition),
                                       m_routeCopy.points.end());
  const vdb::WaypointId_t first = at->key;
  // Now the far end of the leg, and the place handed to the router.
  ++at;
  // Adding either end of the leg again would double a via. The state stays, so another click can
  // follow.
  if (added == first || (at != m_routeCopy.EndVias() && added == at->key)) return;
  // Once idle, OnRteUpdated ignores the tool's own write. An aborted edit may leave the copy half
  // changed, but ClickRoute and ClickWaypoint fill it anew before it is used again.
  Cancel();
  try {
    art::AutoRouter_t router = MakeRouter(m_routeCopy);
    router.InsertWaypoint(at, added);
  } catch (const art::RouteAborted_t&) {
    Document_t::GetDocument().RollBackOpenTransaction();
    return;
  }
  StoreRouteCopy();
}

void Pointer_t::ReplaceRoutePoint(std::uint32_t, const gdi::Point_t& point) {
  vdb::WaypointId_t added;
  if (!GetWaypointForPoint(point, added)) return;
  auto at = vdb::Route_t::via_iterator(m_routeCopy.points.begin() + std::ptrdiff_t(m_routePosition),
                                       m_routeCopy.points.end());
  // Stays at EndVias if there is no via before the position, and the test below then skips that
  // neighbour.
  auto before = m_routeCopy.EndVias();
  for (auto v = m_routeCopy.BeginVias(); v != at; ++v) before = v;
  auto after = std::next(at);
  // With A-B-C and B being replaced, a click on A, B or C changes nothing and the state stays.
  if (added == at->key || (before != m_routeCopy.EndVias() && added == before->key) ||
      (after != m_routeCopy.EndVias() && added == after->key))
    return;
  Cancel();
  try {
    art::AutoRouter_t router = MakeRouter(m_routeCopy);
    router.ReplaceWaypoint(at, added);
  } catch (const art::RouteAborted_t&) {
    Document_t::GetDocument().RollBackOpenTransaction();
    return;
  }
  StoreRouteCopy();
}

bool Pointer_t::CanAddPointAt(const gdi::Point_t& point) {
  // Relies on the order of the states: kIdle and kMoveWaypoint come before kExtendBefore and add
  // no points.
  if (!IsActive() || m_state < kExtendBefore) return false;
  vdb::WaypointId_t key;
  // The click would make a new waypoint, which cannot equal one of the vias. The lookup itself
  // inserts nothing, so this can be asked at any time.
  if (!FindClickWaypoint(m_window, point, key)) return true;
  const auto found = Db().GetRoutes().find(m_routeKey);
  glo::Assert(found != Db().GetRoutes().end(), kSource, __LINE__);
  // Inserting and replacing work on the copy, extending on the stored route, and the answer has to
  // come from the same one.
  const vdb::Route_t& route = m_state >= kInsertPoint ? m_routeCopy : found->second;
  std::vector<vdb::WaypointId_t> vias;
  for (auto v = route.BeginVias(); v != route.EndVias(); ++v) vias.push_back(v->key);
  if (vias.empty()) return true;
  std::size_t index = 0;
  if (m_state >= kInsertPoint) {
    // Turns the position among the points into one among the vias by counting the vias before it.
    // With points A, x, B, y, C, position 2 gives index 1.
    for (auto v = route.BeginVias(); v != route.EndVias() && std::size_t(v.base() - route.points.begin()) < m_routePosition;
         ++v)
      ++index;
  }
  // An index past the end is simply no match, so index + 1 needs no check of its own.
  const auto is = [&](std::size_t i) { return i < vias.size() && vias[i] == key; };
  // These cases mirror the early returns of ExtendRoute, InsertRoutePoint and ReplaceRoutePoint
  // and have to change together with them.
  switch (m_state) {
    case kExtendBefore: return !is(0);
    case kExtendAfter: return !is(vias.size() - 1);
    case kInsertPoint: return !is(index) && !is(index + 1);
    case kReplacePoint: return !is(index) && !(index > 0 && is(index - 1)) && !is(index + 1);
    default: return false;
  }
}

// ---- Route notifications ----

void Pointer_t::OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) {
  if (m_state < kExtendBefore) return;
  // The edit goes on under the new key; with the old one the next lookup of the route would fail
  // its assertion.
  if (oldKey == m_routeKey) m_routeKey = newKey;
}

void Pointer_t::OnRtesCleared() {
  if (m_state >= kExtendBefore) Cancel();
}

void Pointer_t::OnRteErased(const vdb::RouteId_t& key) {
  if (m_state >= kExtendBefore && key == m_routeKey) Cancel();
}

void Pointer_t::OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) {
  if (m_state < kExtendBefore || !(key == m_routeKey)) return;
  // Extending reads the route anew, so it bears changes, its own writes included, as long as a
  // point is left. Inserting and replacing hold a position in the copy, which no longer fits once
  // the stored route differs.
  if (m_state <= kExtendAfter) {
    if (route.points.empty()) Cancel();
  } else if (!(route == m_routeCopy)) {
    Cancel();
  }
}

}  // namespace vd
