/*
 * Turns mouse input into a range of selected points on the active track, moving between choosing a
 * track, choosing points and dragging. Presses and moves set m_anchor and m_drag, GetCandidate
 * orders the two into a run, UpdateFeedback previews it, and a button release hands it to the
 * shared selection. Either number means "none" once it is at or past PointCount(), so both must be
 * read against the current count. SetState makes every state change after construction. The edit
 * commands of the menu are passed on to the main window.
 */
#include "tools/VD_TrackPointTool.h"

#include <wx/event.h>

#include <algorithm>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_SystemClipboard.h"
#include "VD_TrackToolGeometry.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_Track.h"

namespace vd {

namespace {
constexpr const char* kPointSource = "TrackPointTool";
constexpr int kPointRunPenWidth = 5;
}  // namespace

TrackPointTool_t::TrackPointTool_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kTrackPointCursor), true, &window), m_window(window) {
  if (Document_t::Exists()) m_hearing.Get();
}

TrackPointTool_t::~TrackPointTool_t() {
  // Destructors are noexcept by default, so an exception leaving this one would end the program.
  try {
    map::Tool_t::Deactivate();
    SetState(kChooseTrack);
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

map::PopupMenu_t TrackPointTool_t::MakeMenu() {
  map::PopupMenu_t menu;
  menu.Append(kCancelCommand, L"Cancel");
  menu.AppendSeparator();
  menu.Append(kDeletePointsCommand, L"Delete Track Points");
  menu.Append(kCutPointsCommand, L"Cut Track Points");
  menu.Append(kCopyPointsCommand, L"Copy Track Points");
  menu.Append(kPastePointsCommand, L"Paste Track Points");
  return menu;
}

bool TrackPointTool_t::InMapArea(const gdi::Point_t& point) {
  return IsInMapArea(m_window, point, kPointSource, __LINE__);
}

// Gives 0 without an active track, so that any anchor or drag number then counts as none.
std::size_t TrackPointTool_t::PointCount() {
  Selection_t& selection = m_hearing.Get();
  return selection.IsActiveTrackSet() ? selection.GetActiveTrackData().GetTrack().GetPointCount() : 0;
}

void TrackPointTool_t::SetState(State_t state) {
  switch (state) {
    case kChooseTrack:
    case kChoosePoints:
      m_overlay.reset();
      m_statusText.clear();
      // Forgets the old run: with 40 points both numbers become 40, which GetCandidate reads as no
      // candidate. kDragging skips this, because the press has just set the anchor it needs.
      if (state == kChoosePoints) m_anchor = m_drag = PointCount();
      break;
    case kDragging: break;
    default: glo::Assert(false, kPointSource, __LINE__);
  }
  m_state = state;
}

void TrackPointTool_t::Activate() {
  map::Tool_t::Activate();
  Resume();
}

void TrackPointTool_t::Deactivate() {
  map::Tool_t::Deactivate();
  SetState(kChooseTrack);
}

// Also runs on each mouse entry, so the state is worked out again from the active track and a drag
// still open from before ends here.
void TrackPointTool_t::Resume() {
  if (!Document_t::Exists()) return;
  SetState(KeepsActiveTrack(m_hearing.Get()) ? kChoosePoints : kChooseTrack);
}

void TrackPointTool_t::Suspend() { SetState(kChooseTrack); }

// Asserts an active track, so the mouse handlers call it only when the state is not kChooseTrack.
std::size_t TrackPointTool_t::FindTrackpointAt(const gdi::Point_t& point) {
  Selection_t& selection = m_hearing.Get();
  glo::Assert(selection.IsActiveTrackSet(), kPointSource, __LINE__);
  const vdb::Track_t& track = selection.GetActiveTrackData().GetTrack();
  if (!InMapArea(point)) return track.GetPointCount();
  return FindTrackpointWithin(track, GetTrackPickArea(m_window, point));
}

void TrackPointTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonDown(flags, point);
  if (m_state != kChoosePoints) return;
  // A press away from the track stores the point count as the anchor; OnMouseMove replaces it
  // later. The drag number starts as none, so a release without a move selects just the pressed
  // point.
  m_anchor = FindTrackpointAt(point);
  m_drag = PointCount();
  SetState(kDragging);
}

// On failure the state stays as it was, which lets OnLButtonUp leave a drag running. On success
// SetState also clears the anchor and drag numbers, which belonged to the previous track.
bool TrackPointTool_t::PickTrackAt(const gdi::Point_t& point) {
  if (!ActivateTrackAt(m_window, m_hearing.Get(), point)) return false;
  SetState(kChoosePoints);
  return true;
}

void TrackPointTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonUp(flags, point);
  if (m_state == kChooseTrack) {
    PickTrackAt(point);
    return;
  }
  if (m_state != kDragging) return;
  Selection_t& selection = m_hearing.Get();
  glo::Assert(selection.IsActiveTrackSet(), kPointSource, __LINE__);
  std::size_t first = 0, last = 0;
  if (GetCandidate(first, last)) {
    const vdb::Track_t& track = selection.GetActiveTrackData().GetTrack();
    selection.SetSelectedTrackpointsBegin(track.IteratorAt(first));
    // The selection's end is exclusive, hence the + 1. Pressing at point 7 and releasing at 3
    // gives first 3 and last 7, so the range runs from 3 up to but not including 8: five points.
    selection.SetSelectedTrackpointsEnd(track.IteratorAt(last + 1));
    SetState(kChoosePoints);
    return;
  }
  // Nothing near: another track there becomes active, else the drag goes
  // on with the button up.
  PickTrackAt(point);
}

void TrackPointTool_t::CancelRButton() {
  if (!IsActive()) return;
  map::Tool_t::CancelRButton();
  Cancel();
}

void TrackPointTool_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  // No menu appears while a track is still to be chosen, but the base class gets the event in
  // either case. The four edit entries have ids of their own and are translated to the main
  // window's ids; other commands go through unchanged.
  if (m_state != kChooseTrack) {
    const int command = TrackToolMenu(m_window, MakeMenu(), point);
    switch (command) {
      case 0: break;
      case kCancelCommand: Cancel(); break;
      case kCutPointsCommand: SendToMainWindow(kCutCommand); break;
      case kCopyPointsCommand: SendToMainWindow(kCopyCommand); break;
      case kPastePointsCommand: SendToMainWindow(kPasteCommand); break;
      case kDeletePointsCommand: SendToMainWindow(kDeleteCommand); break;
      default: SendToMainWindow(static_cast<unsigned>(command)); break;
    }
  }
  map::Tool_t::OnRButtonUp(flags, point);
}

void TrackPointTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  Resume();
}

void TrackPointTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!Document_t::Exists()) return;
  // Outside the map area counts as leaving the window: the preview goes, and a running drag ends
  // without touching the selection.
  if (!InMapArea(point)) {
    OnMouseLeave();
    return;
  }
  if (m_state != kChooseTrack) {
    const std::size_t nearest = FindTrackpointAt(point);
    const std::size_t count = PointCount();
    // With the button up, the anchor follows the mouse and the drag number stays none, so the
    // preview shows what a click would select.
    if (m_state == kChoosePoints && !IsLButtonDown()) {
      m_anchor = nearest;
      m_drag = count;
    } else if (m_state == kDragging) {
      // A drag that began away from the track starts at the first point it
      // comes near; away from the track the drag point stays.
      if (m_anchor >= count) m_anchor = nearest;
      if (nearest < count) m_drag = nearest;
    }
  }
  UpdateFeedback(point);
}

void TrackPointTool_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  if (m_state == kChoosePoints) {
    m_overlay.reset();
  } else if (m_state == kDragging) {
    SetState(kChoosePoints);
  }
}

void TrackPointTool_t::EraseOverlay() { m_overlay.reset(); }

void TrackPointTool_t::DrawOverlay(const gdi::Point_t& point) {
  if (Document_t::Exists() && InMapArea(point)) UpdateFeedback(point);
}

// Works in two steps: during a drag it drops only the new run and keeps the points selected
// earlier; a further call, now in kChoosePoints, clears those as well.
void TrackPointTool_t::Cancel() {
  if (!Document_t::Exists()) return;
  if (m_state == kChoosePoints) {
    m_hearing.Get().ClearSelectedTrackpoints();
  } else if (m_state == kDragging) {
    SetState(kChoosePoints);
  }
}

bool TrackPointTool_t::GetCandidate(std::size_t& first, std::size_t& last) {
  const std::size_t count = PointCount();
  if (m_anchor >= count) return false;
  first = last = m_anchor;
  // Without a drag point the run is the anchor alone: of 40 points, anchor 12 and drag 40 give 12
  // to 12.
  if (m_drag < count) {
    first = std::min(m_anchor, m_drag);
    last = std::max(m_anchor, m_drag);
  }
  return true;
}

// The position is not used; the run comes from m_anchor and m_drag, so OnMouseMove must update
// them before calling this.
void TrackPointTool_t::UpdateFeedback(const gdi::Point_t&) {
  m_overlay.reset();
  if (m_state == kChooseTrack) {
    m_statusText = GetToolString(CountTracks() > 0 ? 2608 : 2607);
    return;
  }
  Selection_t& selection = m_hearing.Get();
  glo::Assert(selection.IsActiveTrackSet(), kPointSource, __LINE__);
  m_statusText = GetToolString(2609);
  std::size_t first = 0, last = 0;
  if (!GetCandidate(first, last)) return;
  // A run shows through the point after it: one point is the segment to
  // the next, and the last point alone shows nothing.
  const vdb::Track_t& track = selection.GetActiveTrackData().GetTrack();
  // Of 10 points, the run 4 to 4 is drawn through 5, while 9 to 9 stays at 9 because there is no
  // point 10.
  const std::size_t through = last + 1 < track.GetPointCount() ? last + 1 : last;
  m_overlay = MakeTrackPolyline(m_window, track, first, through, kPointRunPenWidth, true);
  // HasOverlay and IsOperationPending go by the pointer, so an overlay too short to form a line
  // must not stay behind.
  if (m_overlay != nullptr && m_overlay->GetPoints().size() < 2) m_overlay.reset();
  if (m_overlay != nullptr) m_overlay->Draw();
}

void TrackPointTool_t::OnUpdateCmdUI(wxUpdateUIEvent& command) {
  const unsigned id = static_cast<unsigned>(command.GetId());
  // Returns before the selection is asked for; only the tool's own five commands are disabled
  // without a document.
  if (!Document_t::Exists()) {
    command.Enable(id != kCancelCommand && id != kCutPointsCommand && id != kCopyPointsCommand &&
                   id != kDeletePointsCommand && id != kPastePointsCommand);
    return;
  }
  Selection_t& selection = m_hearing.Get();
  switch (id) {
    case kCancelCommand: command.Enable(m_state != kChooseTrack); break;
    case kCutPointsCommand:
    case kCopyPointsCommand:
    case kDeletePointsCommand:
      command.Enable(selection.IsActiveTrackSet() && selection.GetActiveTrackData().HasRange());
      break;
    case kPastePointsCommand: {
      bool has = false;
      if (selection.IsActiveTrackSet()) {
        // Opened only when a track is active, and closed with the inner block, before the command
        // is enabled or disabled.
        SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
        has = vdb::ClipboardHasData(clipboard);
      }
      command.Enable(has);
      break;
    }
    default: command.Enable(true); break;
  }
}

void TrackPointTool_t::OnActiveTrackReset() {
  if (IsActive()) SetState(kChooseTrack);
}

// The anchor and drag numbers refer to the old track, so a change always restarts the choice. An
// inactive tool ignores it, since Activate works out the state through Resume.
void TrackPointTool_t::OnActiveTrackChanged() {
  if (!IsActive()) return;
  SetState(ActiveTrackHasPoints() ? kChoosePoints : kChooseTrack);
}

}  // namespace vd
