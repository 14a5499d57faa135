/*
 * Draws tracks freehand. A press begins a stroke, each move passes through a distance filter into
 * the active track's working copy, and the release or leaving the map commits it; between strokes
 * a rubber band runs from the track's last point to the pointer. Holding Shift switches to picking
 * a track, with m_returnState keeping the state to go back to. The tool sleeps after Suspend and
 * is woken by Resume from entries, moves, presses and paints; while m_awake is false, state
 * changes are only recorded and the selection's notices are ignored.
 */
#include "tools/VD_TrackDrawTool.h"

#include <wx/event.h>
#include <wx/utils.h>

#include <cmath>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "VD_TrackToolGeometry.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"

namespace vd {

namespace {

constexpr const char* kDrawSource = "TrackDrawTool";
constexpr std::uint32_t kDrawShiftKey = 16;
// The key was down before this message: an auto-repeat.
constexpr std::uint32_t kDrawRepeatFlag = 0x4000;
constexpr int kDrawStrokePenWidth = 2;

bool SamePoint(const gdi::Point_t& a, const gdi::Point_t& b) {
  return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f;
}

}  // namespace

TrackDrawTool_t::TrackDrawTool_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kTrackDrawCursor), true, &window),
      m_window(window),
      m_arrow(map::LoadToolCursor(map::kSelectionCursor)) {
  if (Document_t::Exists()) m_hearing.Get();
}

TrackDrawTool_t::~TrackDrawTool_t() = default;

map::PopupMenu_t TrackDrawTool_t::MakeMenu() {
  map::PopupMenu_t menu;
  menu.Append(kCancelCommand, L"Cancel");
  menu.AppendSeparator();
  menu.AppendCheckItem(kCreateNewTrackCommand, L"Create New Track");
  menu.AppendCheckItem(kEditCurrentTrackCommand, L"Edit Current Track");
  return menu;
}

bool TrackDrawTool_t::InMapArea(const gdi::Point_t& point) { return IsInMapArea(m_window, point, kDrawSource, __LINE__); }

bool TrackDrawTool_t::HasTrackWithPoints() { return ActiveTrackHasPoints(); }

bool TrackDrawTool_t::HasSelectableTrack() {
  const std::size_t tracks = CountTracks();
  return (tracks == 1 && HasTrackWithPoints()) || tracks > 1;
}

// Needs an active track with at least one point; the callers check this first.
geo::Position_t TrackDrawTool_t::LastPosition() {
  return m_hearing.Get().GetActiveTrackData().GetTrack().GetLastTrackpoint().Get().position;
}

void TrackDrawTool_t::SetState(State_t state) {
  glo::Assert(state >= kPickTrack && state <= kStroke, kDrawSource, __LINE__);
  m_state = state;
  // Asleep, the new state is only recorded: the selection, the rubber band and the cursor are left
  // alone.
  if (!m_awake) return;
  if (state == kNewTrack && Document_t::Exists()) {
    // So that the next click starts a new track; an empty track made by
    // the last click stays to take it.
    Selection_t& selection = m_hearing.Get();
    if (!selection.IsActiveTrackSet() || HasTrackWithPoints()) selection.DeselectAllTracks();
  }
  if (state == kPickTrack || state == kNewTrack) {
    m_rubberBand.reset();
    m_statusText.clear();
  }
  if (IsMouseInside()) ShowCursor(GetCursor());
}

void TrackDrawTool_t::Activate() {
  map::Tool_t::Activate();
  // After Deactivate the tool is asleep, so this only records the state, and Resume then acts on
  // it.
  if (Document_t::Exists()) SetState(HasTrackWithPoints() ? kContinue : kNewTrack);
  Resume();
}

void TrackDrawTool_t::Deactivate() {
  map::Tool_t::Deactivate();
  DiscardEmptyActiveTrack();
  Suspend();
}

void TrackDrawTool_t::Resume() {
  if (m_awake || !Document_t::Exists()) return;
  // The key is read directly, because a press or release of Shift may have gone elsewhere while
  // the tool slept.
  const bool shift = wxGetKeyState(WXK_SHIFT);
  switch (m_state) {
    case kPickTrack: SetState(shift ? kPickTrack : m_returnState); break;
    case kNewTrack:
      if (shift) {
        m_returnState = kNewTrack;
        SetState(kPickTrack);
      } else {
        SetState(kNewTrack);
      }
      break;
    case kContinue:
    case kStroke:
      if (shift) {
        SetState(kPickTrack);
      } else if (HasTrackWithPoints()) {
        StartRubberBandAt(LastPosition());
      } else {
        SetState(kNewTrack);
      }
      break;
  }
  // SetState returned before its own cursor update, as the tool is still asleep here.
  ShowCursor(GetCursor());
  // Set last, so that the SetState calls above only record a state. Waking up therefore never
  // deselects the active track.
  m_awake = true;
}

// The state is kept, so Resume can go on from it.
void TrackDrawTool_t::Suspend() {
  m_awake = false;
  m_rubberBand.reset();
  m_statusText.clear();
}

void TrackDrawTool_t::OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t keyFlags) {
  if (key != kDrawShiftKey || (keyFlags & kDrawRepeatFlag) != 0) return;
  // During a stroke Shift has no effect, so a stroke is not broken off by the key.
  if (m_state != kNewTrack && m_state != kContinue) return;
  m_returnState = m_state;
  SetState(kPickTrack);
  if (IsMouseInside()) {
    ShowCursor(GetCursor());
    UpdateFeedback(m_lastPoint);
  }
}

void TrackDrawTool_t::OnKeyUp(std::uint32_t key, std::uint32_t, std::uint32_t) {
  if (key != kDrawShiftKey || m_state != kPickTrack) return;
  // The state before may be gone: its track was erased meanwhile.
  SetState(m_returnState == kContinue && !HasTrackWithPoints() ? kNewTrack : m_returnState);
  if (IsMouseInside()) {
    ShowCursor(GetCursor());
    UpdateFeedback(m_lastPoint);
  }
}

void TrackDrawTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  // A press can come with no move or entry before it (the pointer back from
  // a page of the frame): the tool wakes here too, so that a track ended
  // while it slept (a click on the Maps page deselects every track) is not
  // continued.
  Resume();
  map::Tool_t::OnLButtonDown(flags, point);
  m_lastPoint = point;
  const bool shift = (flags & map::kMouseKeyShift) != 0;
  switch (m_state) {
    case kNewTrack:
    case kContinue:
      // The mouse message carries the Shift state itself, which covers a key press that did not
      // reach OnKeyDown.
      if (shift) {
        m_returnState = m_state;
        SetState(kPickTrack);
        UpdateFeedback(point);
      } else if (m_state == kNewTrack) {
        BeginNewTrack(point);
      } else {
        ContinueTrack(point);
      }
      break;
    case kPickTrack: UpdateFeedback(point); break;
    case kStroke: break;
  }
}

void TrackDrawTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonUp(flags, point);
  m_lastPoint = point;
  if (m_state == kPickTrack) {
    // The track is picked on the release, and a release that hits none leaves the tool picking.
    if (IsLButtonDown() || !ActivateTrackAt(m_window, m_hearing.Get(), point)) return;
    SetState(HasTrackWithPoints() ? kContinue : kNewTrack);
  } else if (m_state == kStroke) {
    EndStroke();
  }
}

void TrackDrawTool_t::CancelRButton() {
  if (!IsActive()) return;
  map::Tool_t::CancelRButton();
  Cancel();
}

void TrackDrawTool_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  glo::Assert(IsActive(), kDrawSource, __LINE__);
  const int command = TrackToolMenu(m_window, MakeMenu(), point);
  switch (command) {
    // 0 means that nothing was chosen. Commands other than the tool's own three go on to the main
    // window.
    case 0: break;
    case kCancelCommand: Cancel(); break;
    case kCreateNewTrackCommand: SetState(kNewTrack); break;
    case kEditCurrentTrackCommand: SetState(HasTrackWithPoints() ? kContinue : kNewTrack); break;
    default: SendToMainWindow(static_cast<unsigned>(command)); break;
  }
  map::Tool_t::OnRButtonUp(flags, point);
}

void TrackDrawTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  m_lastPoint = point;
  if (!Document_t::Exists() || !InMapArea(point)) return;
  Resume();
  UpdateFeedback(point);
}

void TrackDrawTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!Document_t::Exists()) return;
  // A repeated move to the same place is dropped only while awake; asleep, it must still get to
  // Resume.
  if (m_awake && SamePoint(point, m_lastPoint)) return;
  m_lastPoint = point;
  if (!InMapArea(point)) {
    OnMouseLeave();
    return;
  }
  Resume();
  if (m_state == kStroke && m_filter != nullptr) {
    Selection_t& selection = m_hearing.Get();
    m_filter->Apply(selection.GetActiveTrackData().GetTrack(), PointAt(point));
    // The working copy may just have changed, so a selection of its points is not kept.
    selection.ClearSelectedTrackpoints();
    // The drawn stroke follows each move, while the filter decides which points the track takes.
    if (m_stroke != nullptr) m_stroke->Extend(wxRealPoint(point.x, point.y));
  }
  UpdateFeedback(point);
}

void TrackDrawTool_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  // A release outside the map area is not acted on, so the stroke has to be committed here.
  // EndStroke starts a rubber band at the track's end, which is why the band is removed only
  // afterwards.
  if (m_state == kStroke && Document_t::Exists()) EndStroke();
  m_rubberBand.reset();
}

// Returns a reference, so the arrow has to be a member that outlives the call.
const wxCursor& TrackDrawTool_t::GetCursor() const {
  return m_state == kPickTrack ? m_arrow : map::Tool_t::GetCursor();
}

void TrackDrawTool_t::EraseOverlay() { m_rubberBand.reset(); }

void TrackDrawTool_t::DrawOverlay(const gdi::Point_t& point) {
  // The program's last paints come after the document has gone.
  if (!Document_t::Exists() || !InMapArea(point)) return;
  Resume();
  UpdateFeedback(point);
}

void TrackDrawTool_t::Cancel() {
  if (!Document_t::Exists()) return;
  switch (m_state) {
    case kPickTrack: SetState(kNewTrack); break;
    case kNewTrack: break;
    case kContinue:
      DiscardEmptyActiveTrack();
      SetState(kNewTrack);
      m_window.Refresh(false);
      break;
    case kStroke: {
      SetState(kContinue);
      // The stored track, without the stroke's points; its reset and change
      // notices decide the state from here.
      Selection_t& selection = m_hearing.Get();
      // Copied, because setting the active track again replaces the data the key is read from.
      const vdb::TrackId_t key = selection.GetActiveTrackData().GetKey();
      selection.SetActiveTrack(key);
      m_stroke.reset();
      break;
    }
  }
}

void TrackDrawTool_t::OnUpdateCmdUI(wxUpdateUIEvent& command) {
  const unsigned id = static_cast<unsigned>(command.GetId());
  if (id == kCreateNewTrackCommand) {
    command.Enable(true);
    command.Check(m_state == kNewTrack);
  } else if (id == kEditCurrentTrackCommand) {
    command.Enable(HasTrackWithPoints());
    command.Check(m_state == kContinue);
  } else {
    command.Enable(true);
  }
}

void TrackDrawTool_t::OnActiveTrackReset() {
  // Without an active track there is nothing to continue. In the two other states the loss does
  // not matter.
  if (m_awake && (m_state == kContinue || m_state == kStroke)) SetState(kNewTrack);
}

void TrackDrawTool_t::OnActiveTrackChanged() {
  // While a new track is wanted, a change of the active track does not turn the tool to continuing
  // that one.
  if (!m_awake || m_state == kNewTrack) return;
  SetState(HasTrackWithPoints() ? kContinue : kNewTrack);
}

vdb::Trackpoint_t TrackDrawTool_t::PointAt(const gdi::Point_t& point) {
  geo::Position_t position = m_window.GetProjector().ScreenToMap(point);
  // Cleared first, so that a place without map elevation gives a point without altitude.
  position.ResetAltitude();
  const glo::Optional_t<double> elevation = m_window.GetMapElevationAt(position);
  if (elevation.IsSet()) position.SetAltitudeMetres(elevation.Get());
  return vdb::Trackpoint_t(position);
}

void TrackDrawTool_t::BeginNewTrack(const gdi::Point_t& point) {
  {
    // The notices of the tool's own new track are not heard. The inner block ends the deafness
    // before the stroke begins.
    const SelectionHearing_t::Deaf_t deaf(m_hearing);
    Selection_t& selection = m_hearing.Get();
    // An active track that is still empty is used instead of making a second one.
    if (!selection.IsActiveTrackSet() || HasTrackWithPoints()) Document_t::GetDocument().CreateActiveTrack();
  }
  BeginStroke(point);
}

void TrackDrawTool_t::ContinueTrack(const gdi::Point_t& point) {
  glo::Assert(m_state == kContinue, kDrawSource, __LINE__);
  BeginStroke(point);
  // The stroke starts at the track's last point, so this adds the leg to the click: with the last
  // point at (10, 10) and a click at (50, 10), it draws the 40 pixels between them.
  m_stroke->Extend(wxRealPoint(point.x, point.y));
}

void TrackDrawTool_t::BeginStroke(const gdi::Point_t& point) {
  m_rubberBand.reset();
  Selection_t& selection = m_hearing.Get();
  vdb::Track_t& track = selection.GetActiveTrackData().GetTrack();
  gdi::Point_t start = point;
  // Read before the filter gets the first point, since LastPosition could then already be the
  // click itself.
  if (track.GetPointCount() > 0) start = m_window.GetProjector().MapToScreen(LastPosition());
  m_stroke = std::make_unique<afx::MarqueePolyline_t>(wxRealPoint(start.x, start.y), m_window, kDrawStrokePenWidth, true);
  const vdb::Trackpoint_t first = PointAt(point);
  // The spacing of 6 pixels on the ground where the stroke begins, kept
  // for the whole stroke; measured along the meridian, southwards near the
  // north pole.
  const geo::Circle_t area = GetTrackPickArea(m_window, point);
  m_spacing = geo::GreatCircleDistance(area.centre, OffsetAlongMeridian(area.centre, area.radius));
  m_filter = std::make_unique<vdb::DistanceFilter_t>(m_spacing);
  m_filter->Apply(track, first);
  selection.ClearSelectedTrackpoints();
  // Set when the stroke and the filter both exist, as moves in this state use them.
  SetState(kStroke);
}

void TrackDrawTool_t::EndStroke() {
  {
    // Unheard, the commit cannot change the state halfway; the lines below decide it.
    const SelectionHearing_t::Deaf_t deaf(m_hearing);
    m_hearing.Get().CommitActiveTrack();
  }
  m_stroke.reset();
  if (HasTrackWithPoints()) StartRubberBandAt(LastPosition());
  // This state leaves the new rubber band in place; SetState removes it only for picking and for a
  // new track.
  SetState(kContinue);
}

void TrackDrawTool_t::StartRubberBandAt(const geo::Position_t& position) {
  m_rubberBand.reset();
  // Kept beside the band, because the status text measures its leg from here.
  m_anchor = position;
  m_rubberBand = MakeRubberBand(m_window, position);
  m_rubberBand->Draw();
}

void TrackDrawTool_t::UpdateFeedback(const gdi::Point_t& point) {
  switch (m_state) {
    case kPickTrack:
      m_rubberBand.reset();
      m_statusText = GetToolString(HasSelectableTrack() ? 2606 : 2607);
      break;
    case kNewTrack:
      m_rubberBand.reset();
      m_statusText = GetToolString(HasSelectableTrack() ? 2604 : 2605);
      break;
    case kContinue: {
      glo::Assert(m_hearing.Get().IsActiveTrackSet(), kDrawSource, __LINE__);
      glo::Assert(HasTrackWithPoints(), kDrawSource, __LINE__);
      // The band is missing after the pointer has left or a paint has erased it, and is made again
      // from the track's end.
      if (m_rubberBand == nullptr) StartRubberBandAt(LastPosition());
      m_rubberBand->MoveEnd(wxRealPoint(point.x, point.y));
      m_statusText =
          FormatLegStatus(GetToolString(8986), m_anchor, m_window.GetProjector().ScreenToMap(point));
      break;
    }
    case kStroke: m_statusText.clear(); break;
  }
}

void TrackDrawTool_t::DiscardEmptyActiveTrack() {
  if (!Document_t::Exists()) return;
  Selection_t& selection = m_hearing.Get();
  if (!selection.IsActiveTrackSet() || selection.GetActiveTrackData().GetTrack().GetPointCount() > 0) return;
  vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  const vdb::TrackId_t key = selection.GetActiveTrackData().GetKey();
  // Only a stored track that is as empty as its copy: a track with points
  // is never erased here.
  const auto stored = database.GetTracks().find(key);
  if (stored == database.GetTracks().end() || stored->second.GetPointCount() > 0) return;
  // The callers choose the next state themselves, so the notice of the erased track must not do it
  // first.
  const SelectionHearing_t::Deaf_t deaf(m_hearing);
  database.EraseTrack(key);
  database.EndTransaction();
}

}  // namespace vd
