/*
 * Cuts the active track in two at one of its own points. Moving the pointer looks for a track
 * point nearby and previews the part behind it; the press arms the tool and the release divides,
 * so a cancel in between still stops it. The methods share m_divisionPoint, an index into the
 * active track's working copy, which is reset whenever the point is to be chosen anew. The
 * selection's notices keep the state in step with the active track, except while Divide itself
 * causes them.
 */
#include "tools/VD_TrackDivideTool.h"

#include "VD_Document.h"
#include "tools/VD_MapToolSupport.h"
#include "mapview/VD_MapWindow.h"
#include "VD_TrackToolGeometry.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"

namespace vd {

namespace {

constexpr const char* kDivideSource = "TrackDivideTool";
constexpr int kPreviewPenWidth = 5;

}  // namespace

TrackDivideTool_t::TrackDivideTool_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kTrackDivideCursor), true, &window), m_window(window) {
  if (Document_t::Exists()) GetSelection();
}

TrackDivideTool_t::~TrackDivideTool_t() {
  try {
    map::Tool_t::Deactivate();
    SetState(kChooseTrack);
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

Selection_t& TrackDivideTool_t::GetSelection() { return m_hearing.Get(); }

bool TrackDivideTool_t::InMapArea(const gdi::Point_t& point) {
  return IsInMapArea(m_window, point, kDivideSource, __LINE__);
}

void TrackDivideTool_t::SetState(State_t state) {
  switch (state) {
    case kChooseTrack:
      m_overlay.reset();
      m_statusText.clear();
      break;
    case kChoosePoint:
      m_overlay.reset();
      m_statusText.clear();
      // The point count stands for no division point: with 5 points the index 5 fails the test in
      // HasDivisionPoint, as 6 is not below 5.
      m_divisionPoint = GetSelection().IsActiveTrackSet()
                            ? GetSelection().GetActiveTrackData().GetTrack().GetPointCount()
                            : 0;
      break;
    // The preview and the division point stay as they were when the button went down.
    case kArmed: break;
    default: glo::Assert(false, kDivideSource, __LINE__);
  }
  m_state = state;
}

bool TrackDivideTool_t::HasDivisionPoint() const {
  const Selection_t& selection = Selection_t::Instance();
  if (!selection.IsActiveTrackSet()) return false;
  const std::size_t count = const_cast<Selection_t&>(selection).GetActiveTrackData().GetTrack().GetPointCount();
  // Both ends are excluded, since a cut there would leave a part of a single point. Of 5 points
  // the indexes 1 to 3 pass, while 4 fails because 4 + 1 is not below 5; a track of 2 points has
  // none.
  return m_divisionPoint > 0 && m_divisionPoint + 1 < count;
}

void TrackDivideTool_t::Activate() {
  map::Tool_t::Activate();
  Resume();
}

void TrackDivideTool_t::Deactivate() {
  map::Tool_t::Deactivate();
  SetState(kChooseTrack);
}

void TrackDivideTool_t::Resume() {
  if (!Document_t::Exists()) return;
  // The state is derived from the selection again, so a division armed earlier does not survive a
  // re-entry.
  SetState(KeepsActiveTrack(GetSelection()) ? kChoosePoint : kChooseTrack);
}

void TrackDivideTool_t::Suspend() { SetState(kChooseTrack); }

void TrackDivideTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonDown(flags, point);
  if (m_state == kChoosePoint && HasDivisionPoint()) SetState(kArmed);
}

void TrackDivideTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonUp(flags, point);
  if (m_state == kArmed) {
    Divide();
    // Divide has made the second part the active track, so the division point is reset against
    // that track's count.
    SetState(kChoosePoint);
    return;
  }
  // An unarmed release picks a track, also while another one is active and no division point is
  // near.
  if (ActivateTrackAt(m_window, GetSelection(), point)) SetState(kChoosePoint);
}

void TrackDivideTool_t::CancelRButton() {
  if (!IsActive()) return;
  map::Tool_t::CancelRButton();
  Cancel();
}

void TrackDivideTool_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  glo::Assert(IsActive(), kDivideSource, __LINE__);
  Cancel();
  map::Tool_t::OnRButtonUp(flags, point);
}

void TrackDivideTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  Resume();
}

void TrackDivideTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!Document_t::Exists()) return;
  if (!InMapArea(point)) {
    OnMouseLeave();
    return;
  }
  if (m_state == kChooseTrack) {
    UpdateFeedback(point);
  } else if (m_state == kChoosePoint && !IsLButtonDown()) {
    const vdb::Track_t& track = GetSelection().GetActiveTrackData().GetTrack();
    // Only a point that near divides, not a leg passing near.
    m_divisionPoint = FindTrackpointWithin(track, GetTrackPickArea(m_window, point));
    UpdateFeedback(point);
  }
}

void TrackDivideTool_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  // An armed division is dropped too; the next entry chooses the state again through Resume.
  SetState(kChooseTrack);
}

void TrackDivideTool_t::EraseOverlay() { m_overlay.reset(); }

void TrackDivideTool_t::DrawOverlay(const gdi::Point_t& point) {
  // The program's last paints come after the document has gone.
  if (Document_t::Exists() && InMapArea(point)) UpdateFeedback(point);
}

void TrackDivideTool_t::Cancel() {
  if (!Document_t::Exists()) return;
  // Each cancel goes back one step: from armed to choosing a point, and from there to no active
  // track.
  switch (m_state) {
    case kChoosePoint:
      SetState(kChooseTrack);
      GetSelection().DeselectAllTracks();
      break;
    case kArmed: SetState(kChoosePoint); break;
    case kChooseTrack: break;
  }
}

void TrackDivideTool_t::UpdateFeedback(const gdi::Point_t&) {
  m_overlay.reset();
  switch (m_state) {
    case kChooseTrack:
      m_statusText = GetToolString(Document_t::GetDocument().GetDatabase().GetTracks().empty() ? 2614 : 2615);
      break;
    case kChoosePoint: {
      if (!HasDivisionPoint()) {
        const std::size_t count = GetSelection().IsActiveTrackSet()
                                      ? GetSelection().GetActiveTrackData().GetTrack().GetPointCount()
                                      : 0;
        // An interior point needs at least 3 points, where index 1 is the only one.
        m_statusText = GetToolString(count > 2 ? 2611 : 2617);
        break;
      }
      m_statusText = GetToolString(2612);
      // The part a division would split off.
      const vdb::Track_t& track = GetSelection().GetActiveTrackData().GetTrack();
      m_overlay = MakeTrackPolyline(m_window, track, m_divisionPoint, track.GetPointCount() - 1, kPreviewPenWidth,
                                    false);
      m_overlay->Draw();
      break;
    }
    case kArmed: break;
  }
}

void TrackDivideTool_t::Divide() {
  if (!HasDivisionPoint()) return;
  Selection_t& selection = GetSelection();
  // The steps below change the active track, and a notice acted on meanwhile would reset
  // m_divisionPoint while it is still in use.
  m_dividing = true;
  try {
    Selection_t::ActiveTrack_t& active = selection.GetActiveTrackData();
    // The key is copied because the active track is a different one after CreateActiveTrack.
    const vdb::TrackId_t key = active.GetKey();
    vdb::Track_t first = active.GetTrack();
    // The division point belongs to both parts.
    vdb::Track_t second;
    // With 5 points and the division at index 2, the second part takes points 2, 3 and 4; the
    // erasure after it leaves 0, 1 and 2 in the first. The copying has to come before the erasure.
    for (auto it = first.IteratorAt(m_divisionPoint); it != first.EndPoints(); ++it) second.AppendTrackpoint(*it);
    first.EraseTrackpoints(first.IteratorAt(m_divisionPoint + 1), first.EndPoints());
    vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
    database.UpdateTrack(key, first);
    Document_t::GetDocument().CreateActiveTrack();
    // Fetched again, since the active track is now the new one.
    Selection_t::ActiveTrack_t& created = selection.GetActiveTrackData();
    created.GetTrack() = second;
    database.UpdateTrack(created.GetKey(), created.GetTrack());
    // Ended once, after both updates, so that one undo takes back the whole division.
    database.EndTransaction();
  } catch (...) {
    // Left set, the flag would keep the tool from following the selection from then on.
    m_dividing = false;
    throw;
  }
  m_dividing = false;
}

void TrackDivideTool_t::OnActiveTrackReset() {
  if (IsActive() && !m_dividing) SetState(kChooseTrack);
}

void TrackDivideTool_t::OnActiveTrackChanged() {
  if (!IsActive() || m_dividing) return;
  const Selection_t& selection = Selection_t::Instance();
  const bool hasPoints = selection.IsActiveTrackSet() &&
                         const_cast<Selection_t&>(selection).GetActiveTrackData().GetTrack().GetPointCount() > 0;
  SetState(hasPoints ? kChoosePoint : kChooseTrack);
}

}  // namespace vd
