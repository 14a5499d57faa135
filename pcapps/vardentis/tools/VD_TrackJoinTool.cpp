/*
 * Joins a second track to the active one in two clicks and shows the result beforehand. The first
 * track lives in the selection, while the second is held as a copy in m_second with its key. Two
 * flags fix the geometry: m_joinAtStart names the joining end of the first track,
 * m_fromSecondsStart that of the second. A press on the second track arms the join and the release
 * carries it out, after which the tool is ready to add another track to the result.
 */
#include "tools/VD_TrackJoinTool.h"

#include <wx/event.h>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "VD_TrackToolGeometry.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/database/VDB_Database.h"

namespace vd {

namespace {

constexpr const char* kJoinSource = "TrackJoinTool";
constexpr int kJoinLinePenWidth = 2;
constexpr int kJoinPreviewPenWidth = 5;

std::wstring NameOf(const vdb::TrackId_t& key) { return key.GetName().GetText(); }

}  // namespace

TrackJoinTool_t::TrackJoinTool_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kTrackJoinCursor), true, &window), m_window(window) {
  if (Document_t::Exists()) m_hearing.Get();
}

TrackJoinTool_t::~TrackJoinTool_t() {
  try {
    map::Tool_t::Deactivate();
    SetState(kPickFirst);
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

map::PopupMenu_t TrackJoinTool_t::MakeMenu() {
  map::PopupMenu_t menu;
  menu.Append(kCancelCommand, L"Cancel");
  menu.AppendSeparator();
  menu.AppendCheckItem(kJoinFromStartCommand, L"Join From Start");
  menu.AppendCheckItem(kJoinFromFinishCommand, L"Join From Finish");
  return menu;
}

bool TrackJoinTool_t::InMapArea(const gdi::Point_t& point) { return IsInMapArea(m_window, point, kJoinSource, __LINE__); }

bool TrackJoinTool_t::CanJoin() { return ActiveTrackHasPoints() && CountTracks() > 1; }

// Going back to either pick state clears the overlay, but m_joinAtStart, m_second and m_secondKey
// are left alone. Arming changes nothing except the state, so the end chosen by TakeSecond
// survives it.
void TrackJoinTool_t::SetState(State_t state) {
  switch (state) {
    case kPickFirst:
    case kPickSecond:
      m_line.reset();
      m_preview.reset();
      if (state == kPickSecond) m_fromSecondsStart = false;
      break;
    case kArmed: break;
    default: glo::Assert(false, kJoinSource, __LINE__);
  }
  m_state = state;
}

void TrackJoinTool_t::Activate() {
  map::Tool_t::Activate();
  // Only activation puts the joining end back to the finish. Resume keeps it, so the user's choice
  // outlasts the pointer leaving and entering the window.
  m_joinAtStart = false;
  if (Document_t::Exists() && !m_hearing.Get().IsActiveTrackSet()) m_hearing.Get().DeselectAllTracks();
  Resume();
}

void TrackJoinTool_t::Deactivate() {
  map::Tool_t::Deactivate();
  SetState(kPickFirst);
}

void TrackJoinTool_t::Resume() {
  if (!Document_t::Exists()) return;
  // Also runs after a join and whenever the pointer enters. If there is nothing to join, the
  // active track is deselected and picking starts over.
  if (CanJoin()) {
    SetState(kPickSecond);
  } else {
    m_hearing.Get().DeselectAllTracks();
    SetState(kPickFirst);
  }
}

void TrackJoinTool_t::Suspend() { SetState(kPickFirst); }

// The key must be in the database, since the result of find is used unchecked; both callers ask
// HasTrack first. The track is copied, so the preview and the join do not touch the stored one.
void TrackJoinTool_t::TakeSecond(const vdb::TrackId_t& key, const geo::Position_t& position) {
  m_secondKey = key;
  m_second = Document_t::GetDocument().GetDatabase().GetTracks().find(key)->second;
  m_fromSecondsStart = IsNearerToStart(m_second, position);
}

void TrackJoinTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonDown(flags, point);
  if (m_state == kPickSecond) {
    const MapWindow_t::TrackKeys_t tracks = m_window.FindTracksAt(point);
    if (!tracks.empty()) {
      Selection_t::ActiveTrack_t& active = m_hearing.Get().GetActiveTrackData();
      const geo::Position_t at = m_window.GetProjector().ScreenToMap(point);
      // Where several tracks lie under the pointer, the first in the set is taken, here as in
      // OnMouseMove.
      const vdb::TrackId_t& key = *tracks.begin();
      if (key == active.GetKey()) {
        // A press on the first track chooses its joining end again.
        m_joinAtStart = IsNearerToStart(active.GetTrack(), at);
      } else if (Document_t::GetDocument().GetDatabase().HasTrack(key)) {
        // Taken anew at the press, so the join does not depend on what an earlier hover left in
        // m_second.
        TakeSecond(key, at);
        SetState(kArmed);
      }
    }
  }
  UpdateFeedback(point);
}

void TrackJoinTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonUp(flags, point);
  if (m_state == kPickFirst) {
    Selection_t& selection = m_hearing.Get();
    if (IsLButtonDown() || !ActivateTrackAt(m_window, selection, point)) return;
    // With nothing to join it to, the track is only made active.
    if (!CanJoin()) {
      SetState(kPickFirst);
      return;
    }
    SetState(kPickSecond);
    m_joinAtStart =
        IsNearerToStart(selection.GetActiveTrackData().GetTrack(), m_window.GetProjector().ScreenToMap(point));
  } else if (m_state == kArmed) {
    Join();
  }
}

// Points can only be appended, so a join at the start reverses the first track, appends, and
// reverses the whole back. With A1 A2 A3 and B1 B2 B3, joining at A's start from B's start gives
// A3 A2 A1 B1 B2 B3, then B3 B2 B1 A1 A2 A3. Joining at A's finish from B's finish gives A1 A2 A3
// B3 B2 B1.
void TrackJoinTool_t::Join() {
  Selection_t& selection = m_hearing.Get();
  Selection_t::ActiveTrack_t& active = selection.GetActiveTrackData();
  const vdb::TrackId_t key = active.GetKey();
  vdb::Track_t joined = active.GetTrack();
  vdb::Track_t second = m_second;
  if (m_joinAtStart) joined.Reverse();
  if (!m_fromSecondsStart) second.Reverse();
  for (auto it = second.BeginPoints(); it != second.EndPoints(); ++it) joined.AppendTrackpoint(*it);
  if (m_joinAtStart) joined.Reverse();
  {
    // The inner block ends this guard before Resume, which may change the selection itself. Update
    // and erase share one EndTransaction, so they are undone together.
    const SelectionHearing_t::Deaf_t deaf(m_hearing);
    vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
    database.UpdateTrack(key, joined);
    database.EraseTrack(m_secondKey);
    database.EndTransaction();
  }
  m_second = vdb::Track_t();
  SetState(kPickSecond);
  // Of three tracks two are left, and the tool waits for the next second track. Of two only one is
  // left, so CanJoin fails and the tool goes back to the first pick.
  Resume();
}

void TrackJoinTool_t::CancelRButton() {
  if (!IsActive()) return;
  map::Tool_t::CancelRButton();
  if (m_state == kArmed) SetState(kPickSecond);
}

// Command 0 means that nothing was chosen. Commands the tool does not handle itself are passed on
// to the main window.
void TrackJoinTool_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  glo::Assert(IsActive(), kJoinSource, __LINE__);
  const int command = TrackToolMenu(m_window, MakeMenu(), point);
  switch (command) {
    case 0: break;
    case kCancelCommand: Cancel(); break;
    case kJoinFromStartCommand: m_joinAtStart = true; break;
    case kJoinFromFinishCommand: m_joinAtStart = false; break;
    default: SendToMainWindow(static_cast<unsigned>(command)); break;
  }
  map::Tool_t::OnRButtonUp(flags, point);
}

void TrackJoinTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  Resume();
}

void TrackJoinTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!Document_t::Exists()) return;
  if (!InMapArea(point)) {
    OnMouseLeave();
    return;
  }
  const geo::Position_t at = m_window.GetProjector().ScreenToMap(point);
  if (m_state == kPickSecond) {
    const MapWindow_t::TrackKeys_t tracks = m_window.FindTracksAt(point);
    // With the button held in this state the press did not arm a join, for instance because it was
    // on the first track, so dragging over another track must not take that one as the second.
    const bool other = !tracks.empty() && !IsLButtonDown() &&
                       !(*tracks.begin() == m_hearing.Get().GetActiveTrackData().GetKey()) &&
                       Document_t::GetDocument().GetDatabase().HasTrack(*tracks.begin());
    if (!other) {
      UpdateFeedback(point);
      return;
    }
    TakeSecond(*tracks.begin(), at);
    // ShowJoinPreview does not clear the old overlay itself. UpdateFeedback is skipped here,
    // because in this state it would draw the line to the pointer instead of the preview.
    m_line.reset();
    m_preview.reset();
    ShowJoinPreview();
    return;
  }
  if (m_state == kArmed) {
    const geo::Circle_t area = GetTrackPickArea(m_window, point);
    // While armed, moving along the second track can switch its connecting end. Away from its
    // points the last choice stands.
    if (m_second.FindNearestTrackpoint(area) != m_second.EndPoints()) m_fromSecondsStart = IsNearerToStart(m_second, at);
  }
  UpdateFeedback(point);
}

void TrackJoinTool_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  // This drops an armed join too, but not the active track, so OnMouseEnter can return to the
  // second pick through Resume.
  SetState(kPickFirst);
}

void TrackJoinTool_t::EraseOverlay() {
  m_line.reset();
  m_preview.reset();
}

void TrackJoinTool_t::DrawOverlay(const gdi::Point_t& point) {
  if (Document_t::Exists() && InMapArea(point)) UpdateFeedback(point);
}

// An armed join only falls back to the second pick. From the other states the active track is
// given up as well.
void TrackJoinTool_t::Cancel() {
  if (!Document_t::Exists()) return;
  if (m_state == kArmed) {
    SetState(kPickSecond);
    return;
  }
  SetState(kPickFirst);
  m_hearing.Get().DeselectAllTracks();
}

void TrackJoinTool_t::UpdateFeedback(const gdi::Point_t& point) {
  m_line.reset();
  m_preview.reset();
  switch (m_state) {
    case kPickFirst: m_statusText = GetToolString(CountTracks() >= 2 ? 2600 : 2603); break;
    case kPickSecond:
      m_statusText = glo::FormatString(GetToolString(2601), {NameOf(m_hearing.Get().GetActiveTrackData().GetKey())},
                                       __FILE__, __LINE__);
      ShowJoinLine(point);
      break;
    case kArmed: ShowJoinPreview(); break;
  }
}

void TrackJoinTool_t::ShowJoinLine(const gdi::Point_t& point) {
  const vdb::Track_t& track = m_hearing.Get().GetActiveTrackData().GetTrack();
  // An empty track has no end to draw from, and its first point must not be dereferenced.
  if (track.GetPointCount() == 0) return;
  const geo::Position_t end =
      m_joinAtStart ? track.BeginPoints()->position : track.GetLastTrackpoint().Get().position;
  const gdi::Point_t from = m_window.GetProjector().MapToScreen(end);
  m_line = std::make_unique<afx::MarqueeLine_t>(wxRealPoint(from.x, from.y), m_window, kJoinLinePenWidth, false);
  m_line->MoveEnd(wxRealPoint(point.x, point.y));
}

void TrackJoinTool_t::ShowJoinPreview() {
  const Selection_t::ActiveTrack_t& active = m_hearing.Get().GetActiveTrackData();
  const vdb::Track_t& track = active.GetTrack();
  // Besides the missing end point, an empty second track would make the last index below, count -
  // 1, wrong.
  if (track.GetPointCount() == 0 || m_second.GetPointCount() == 0) return;
  const map::ProjectorIntf_t& projector = m_window.GetProjector();
  const geo::Position_t end =
      m_joinAtStart ? track.BeginPoints()->position : track.GetLastTrackpoint().Get().position;
  // The polyline starts at the first track's joining end, followed by the second track's points in
  // the order they would be attached. Three points taken from the finish give end, B3, B2, B1.
  std::vector<gdi::Point_t> points{projector.MapToScreen(end)};
  const std::vector<gdi::Point_t> second =
      GetTrackWindowPoints(projector, m_second, 0, m_second.GetPointCount() - 1, !m_fromSecondsStart);
  points.insert(points.end(), second.begin(), second.end());
  m_preview = MakePolyline(m_window, points, kJoinPreviewPenWidth, false);
  m_preview->Draw();
  m_statusText = glo::FormatString(GetToolString(2602), {NameOf(active.GetKey()), NameOf(m_secondKey)}, __FILE__,
                                   __LINE__);
}

void TrackJoinTool_t::OnUpdateCmdUI(wxUpdateUIEvent& command) {
  switch (static_cast<unsigned>(command.GetId())) {
    case kCancelCommand: command.Enable(m_state != kPickFirst); break;
    // The two join items test the same flag in opposite senses, so exactly one of them is checked.
    case kJoinFromStartCommand:
      command.Enable(true);
      command.Check(m_joinAtStart);
      break;
    case kJoinFromFinishCommand:
      command.Enable(true);
      command.Check(!m_joinAtStart);
      break;
    default: command.Enable(true); break;
  }
}

void TrackJoinTool_t::OnActiveTrackReset() {
  if (IsActive()) SetState(kPickFirst);
}

void TrackJoinTool_t::OnActiveTrackChanged() {
  // Looks only at the new active track's points, not at whether there is a second track; Resume
  // checks that as well.
  if (IsActive()) SetState(ActiveTrackHasPoints() ? kPickSecond : kPickFirst);
}

}  // namespace vd
