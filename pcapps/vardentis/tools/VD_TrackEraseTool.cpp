/*
 * Lets the user pick a track, mark one point or a run of points on it, and erase them. Mouse moves
 * set m_begin and m_end, indices into the active track's points. A press freezes the begin, and
 * the release erases from the selection's working copy and then writes that copy to the database.
 * SetState is the one place where the state changes, and it also clears marks and overlay, so a
 * handler must finish with the marks before it calls SetState(kMark).
 */
#include "tools/VD_TrackEraseTool.h"

#include <algorithm>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "VD_TrackToolGeometry.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolCursors.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"

namespace vd {

namespace {
constexpr const char* kEraseSource = "TrackEraseTool";
constexpr int kEraseHighlightPenWidth = 5;
constexpr int kEraseBridgePenWidth = 1;
}  // namespace

TrackEraseTool_t::TrackEraseTool_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kTrackEraseCursor), true, &window), m_window(window) {
  if (Document_t::Exists()) m_hearing.Get();
}

TrackEraseTool_t::~TrackEraseTool_t() {
  // A destructor is noexcept by default, so an exception that got out of here would end the
  // program.
  try {
    map::Tool_t::Deactivate();
    SetState(kPickTrack);
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

bool TrackEraseTool_t::InMapArea(const gdi::Point_t& point) {
  return IsInMapArea(m_window, point, kEraseSource, __LINE__);
}

// Without an active track this gives 0, so a test such as m_begin < PointCount() fails and nothing
// counts as marked.
std::size_t TrackEraseTool_t::PointCount() {
  Selection_t& selection = m_hearing.Get();
  return selection.IsActiveTrackSet() ? selection.GetActiveTrackData().GetTrack().GetPointCount() : 0;
}

void TrackEraseTool_t::SetState(State_t state) {
  switch (state) {
    case kPickTrack:
    case kMark:
      m_bridge.reset();
      m_highlight.reset();
      m_statusText.clear();
      // An index equal to the point count means "no point", because the readers test for less than
      // the count.
      if (state == kMark) m_begin = m_end = PointCount();
      break;
    // Overlay and marks stay as they are: the point marked by the last move before the press is
    // where the drag begins.
    case kErasing: break;
    default: glo::Assert(false, kEraseSource, __LINE__);
  }
  m_state = state;
}

void TrackEraseTool_t::Activate() {
  map::Tool_t::Activate();
  Resume();
}

void TrackEraseTool_t::Deactivate() {
  map::Tool_t::Deactivate();
  SetState(kPickTrack);
}

void TrackEraseTool_t::Resume() {
  if (!Document_t::Exists()) return;
  SetState(KeepsActiveTrack(m_hearing.Get()) ? kMark : kPickTrack);
}

void TrackEraseTool_t::Suspend() { SetState(kPickTrack); }

void TrackEraseTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonDown(flags, point);
  if (m_state == kMark) SetState(kErasing);
}

void TrackEraseTool_t::PickTrackAt(const gdi::Point_t& point) {
  // If no track could be activated at the point, the state stays as it was.
  if (!IsLButtonDown() && ActivateTrackAt(m_window, m_hearing.Get(), point)) SetState(kMark);
}

void TrackEraseTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || !InMapArea(point)) return;
  map::Tool_t::OnLButtonUp(flags, point);
  if (m_state == kPickTrack) {
    PickTrackAt(point);
  } else if (m_state == kErasing) {
    // A begin mark means the press or the drag met the active track. Otherwise the click is taken
    // as a pick of another track.
    if (m_begin < PointCount()) {
      EraseMarked();
    } else {
      PickTrackAt(point);
    }
    // EraseMarked may already have gone to kPickTrack because the last point went, and that must
    // stand. Otherwise kMark unmarks everything, so a second click without a move in between
    // erases nothing.
    if (m_state == kErasing) SetState(kMark);
  }
}

void TrackEraseTool_t::EraseMarked() {
  vdb::Track_t& track = m_hearing.Get().GetActiveTrackData().GetTrack();
  const std::size_t count = track.GetPointCount();
  // No end mark, or an end on the begin, is a plain click and takes one point.
  if (m_end >= count || m_end == m_begin) {
    track.ErasePoint(track.IteratorAt(m_begin));
  } else {
    // A drag may run backwards along the track. Begin 7 and end 4 give first 4 and last 7, and the
    // iterator at 8 is passed as the end of the range.
    const std::size_t first = std::min(m_begin, m_end);
    const std::size_t last = std::max(m_begin, m_end);
    track.EraseTrackpoints(track.IteratorAt(first), track.IteratorAt(last + 1));
  }
  StoreActiveTrack();
}

void TrackEraseTool_t::StoreActiveTrack() {
  const SelectionHearing_t::Deaf_t deaf(m_hearing);
  Selection_t::ActiveTrack_t& active = m_hearing.Get().GetActiveTrackData();
  vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  if (active.GetTrack().GetPointCount() > 0) {
    database.UpdateTrack(active.GetKey(), active.GetTrack());
  } else {
    // The key is copied first, so the erase does not work with a key held by the active track.
    const vdb::TrackId_t key = active.GetKey();
    database.EraseTrack(key);
    SetState(kPickTrack);
  }
  database.EndTransaction();
}

void TrackEraseTool_t::CancelRButton() {
  if (!IsActive() || m_state == kPickTrack) return;
  map::Tool_t::CancelRButton();
  Cancel();
}

void TrackEraseTool_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  Cancel();
  map::Tool_t::OnRButtonUp(flags, point);
}

void TrackEraseTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  Resume();
}

void TrackEraseTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!Document_t::Exists()) return;
  if (!InMapArea(point)) {
    OnMouseLeave();
    return;
  }
  if (m_state != kPickTrack) {
    const vdb::Track_t& track = m_hearing.Get().GetActiveTrackData().GetTrack();
    const std::size_t nearest = FindTrackpointWithin(track, GetTrackPickArea(m_window, point));
    const std::size_t count = track.GetPointCount();
    // Hovering marks one point and leaves the end at "none"; off the track nearest is not below
    // count, so the begin is "none" too.
    if (m_state == kMark && !IsLButtonDown()) {
      m_begin = nearest;
      m_end = count;
    } else if (m_state == kErasing) {
      // A press away from the track has no begin yet, so the first point the drag reaches becomes
      // it.
      if (m_begin >= count) m_begin = nearest;
      // Away from the track the end stays where it was.
      if (nearest < count) m_end = nearest;
    }
  }
  UpdateFeedback(point);
}

void TrackEraseTool_t::OnMouseLeave() {
  map::Tool_t::OnMouseLeave();
  if (m_state == kMark) {
    m_bridge.reset();
    m_highlight.reset();
  } else if (m_state == kErasing) {
    // Leaving the map area with the button held gives the drag up. A later release finds kMark and
    // erases nothing.
    SetState(kMark);
  }
}

void TrackEraseTool_t::EraseOverlay() {
  m_bridge.reset();
  m_highlight.reset();
}

void TrackEraseTool_t::DrawOverlay(const gdi::Point_t& point) {
  if (Document_t::Exists() && InMapArea(point)) UpdateFeedback(point);
}

// Goes back one step at a time: a drag returns to marking, and marking gives up the active track.
void TrackEraseTool_t::Cancel() {
  if (!Document_t::Exists()) return;
  switch (m_state) {
    case kMark:
      SetState(kPickTrack);
      m_hearing.Get().DeselectAllTracks();
      break;
    case kErasing: SetState(kMark); break;
    case kPickTrack: break;
  }
}

void TrackEraseTool_t::UpdateFeedback(const gdi::Point_t&) {
  if (!IsActive()) return;
  if (m_state == kPickTrack) {
    m_statusText = GetToolString(CountTracks() > 0 ? 2616 : 2613);
    return;
  }
  m_statusText = GetToolString(2610);
  m_bridge.reset();
  m_highlight.reset();
  const vdb::Track_t& track = m_hearing.Get().GetActiveTrackData().GetTrack();
  const std::size_t count = track.GetPointCount();
  if (m_begin >= count) return;
  std::size_t first = m_begin, last = m_begin;
  if (m_end < count) {
    first = std::min(m_begin, m_end);
    last = std::max(m_begin, m_end);
  }
  // With 10 points and marks 4 to 7, the bridge joins 3 and 8 and the highlight covers 3 to 8.
  // When the run touches an end of the track there is no neighbour on that side, so no bridge is
  // made.
  const bool before = first > 0;
  const bool after = last + 1 < count;
  const map::ProjectorIntf_t& projector = m_window.GetProjector();
  if (before && after) {
    const gdi::Point_t from = projector.MapToScreen(track.IteratorAt(first - 1)->position);
    const gdi::Point_t to = projector.MapToScreen(track.IteratorAt(last + 1)->position);
    m_bridge = std::make_unique<afx::MarqueeLine_t>(wxRealPoint(from.x, from.y), m_window, kEraseBridgePenWidth, false);
    m_bridge->MoveEnd(wxRealPoint(to.x, to.y));
  }
  m_highlight = MakeTrackPolyline(m_window, track, before ? first - 1 : first, after ? last + 1 : last,
                                  kEraseHighlightPenWidth, true);
  if (m_highlight != nullptr) m_highlight->Draw();
}

void TrackEraseTool_t::OnActiveTrackReset() {
  if (IsActive()) SetState(kPickTrack);
}

// The marks are indices into the former track's points, so they must be dropped when the track
// changes.
void TrackEraseTool_t::OnActiveTrackChanged() {
  if (IsActive()) SetState(kMark);
}

}  // namespace vd
