/*
 * Keeps the row table behind a list of the active track's points, together with the list's
 * selection and the edits and filters made through it. The table has one row per point plus a
 * closing end row, and a leg is stored in the row of the point it starts from. Points stay in the
 * track, so after a change to it the rows must be brought back in step before they are read. Edits
 * follow one path: change the track, rebuild, show the selection, commit, tell the owner. The
 * list's row selection is mirrored into the application's selection as point iterators.
 */
#include "pages/VD_TrackPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

#include "VD_LegCourse.h"
#include "VD_RowValues.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_Vector.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kListSource = "TrackPointsListCtrl";
// NaN marks a leg value that does not exist, which keeps it apart from a real zero, such as the
// length between two equal positions. Comparisons with it are false, so a test like legSeconds >
// 0.0 also rejects it.
constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

// Indexed by column number, so the order must follow the column constants.
constexpr unsigned kHeadings[kPointColumnCount] = {9126, 9121, 8983, 8952, 9180, 9127, 9128, 9129, 9130, 8954};

std::wstring SelectionMessage(const afx::Selection_t& selection, int row, int count) {
  std::wostringstream text;
  text << L"Selection Begin: " << selection.GetFirst() << L"\nSelection End: " << selection.GetEnd()
       << L"\nSelection Focus: " << selection.GetCaret() << L"\nSelction Start Item: " << selection.GetAnchor()
       << L"\nClicked Item: " << row << L"\nList Ctrl Count: " << count;
  return text.str();
}

// An empty track with the edited track's own properties and a clone of the
// filter: a filter's result replaces the whole record, so it must not fall
// back to a new track's colour, display flag, comment, name or links.
std::unique_ptr<vdb::Track_t> FilteredTrackOf(const vdb::Track_t& track, const vdb::TrackFilterIntf_t& filter) {
  auto result = std::make_unique<vdb::Track_t>();
  result->display = track.display;
  result->color = track.color;
  result->comment = track.comment;
  result->name = track.name;
  result->links = track.links;
  // The filter has to be in place before points are added, because the callers then pass them
  // through AddFilteredTrackpoint. No points are copied here.
  result->SetFilter(filter);
  return result;
}

}  // namespace

InvalidTrackSelection_t::InvalidTrackSelection_t(const char* sourceFile, unsigned line,
                                                 const afx::Selection_t& selection, int row, int count)
    : glo::Exception_t(sourceFile, line, SelectionMessage(selection, row, count)) {}

unsigned GetTrackPointHeading(int column) {
  glo::Assert(column >= 0 && column < kPointColumnCount, kListSource, __LINE__);
  return kHeadings[column];
}

// Both references are kept and the object registers itself as a listener, so the selection and the
// database must outlive it. No rows are built yet: OnActiveTrackChanged ignores changes until a
// first Rebuild or Reload has filled the table.
TrackPoints_t::TrackPoints_t(Selection_t& selection, vdb::Database_t& database)
    : m_appSelection(selection), m_database(database) {
  m_hasColumnData.fill(true);
  m_appSelection.AddSelectionListener(this);
}

TrackPoints_t::~TrackPoints_t() { m_appSelection.RemoveSelectionListener(this); }

// Fetched at each call and not stored, because the active track's working copy can be exchanged
// for another one.
vdb::Track_t& TrackPoints_t::GetTrack() const { return m_appSelection.GetActiveTrackData().GetTrack(); }

const vdb::TrackId_t& TrackPoints_t::GetKey() const { return m_appSelection.GetActiveTrackData().GetKey(); }

// ---- Rows ----

void TrackPoints_t::ResetColumnFlags() {
  // Index, position, leg length and leg course always count as having data. The six columns below
  // start without and are raised by NoteColumns and AddLeg when a point or leg supplies a value.
  m_hasColumnData.fill(true);
  for (int column : {kPointTime, kPointElevation, kPointDepth, kPointTemperature, kPointLegTime, kPointLegSpeed})
    m_hasColumnData[static_cast<std::size_t>(column)] = false;
}

// Flags are only ever raised here. Lowering one takes a Rebuild, which starts again from
// ResetColumnFlags.
void TrackPoints_t::NoteColumns(const vdb::Trackpoint_t& point) {
  m_hasColumnData[kPointTime] = m_hasColumnData[kPointTime] || point.time.IsSet();
  m_hasColumnData[kPointElevation] = m_hasColumnData[kPointElevation] || point.position.GetAltitude().IsSet();
  m_hasColumnData[kPointDepth] = m_hasColumnData[kPointDepth] || point.depth.IsSet();
  m_hasColumnData[kPointTemperature] = m_hasColumnData[kPointTemperature] || point.temperature.IsSet();
}

void TrackPoints_t::AddLeg(TrackDispInfo_t& row, const vdb::Trackpoint_t& from, const vdb::Trackpoint_t& to) {
  const geo::Vector_t leg{geo::Segment_t(from.position, to.position)};
  row.legLength = leg.GetDistance();
  row.legCourse = static_cast<float>(leg.GetBearing());
  // The duration of the leg as the track's summaries count it.
  if (from.time.IsSet() && to.time.IsSet()) {
    // The absolute value keeps the duration positive when times run backwards: from second 100 to
    // second 90 gives 10.
    row.legSeconds = std::fabs(static_cast<double>(to.time.Get().GetSeconds()) - from.time.Get().GetSeconds());
    m_hasColumnData[kPointLegTime] = true;
    // A leg of zero seconds has a time but no speed, since the speed is the length divided by the
    // time.
    if (row.legSeconds > 0.0) m_hasColumnData[kPointLegSpeed] = true;
  }
}

// Three points give four rows: 0, 1 and 2 for the points and 3 as the end row, with legs in rows 0
// and 1. The local guard unlocks redrawing on every way out, exceptions included, and after the
// view has been given its new row count.
void TrackPoints_t::Rebuild() {
  if (m_view != nullptr) m_view->LockRedraw(true);
  struct Unlock_t {
    TrackPointsViewIntf_t* view;
    ~Unlock_t() {
      if (view != nullptr) view->LockRedraw(false);
    }
  } unlock{m_view};
  // The cached iterator may point into a track that has since been edited, so it is dropped before
  // anything can read through it.
  m_cursorRow = -1;
  m_rows.clear();
  ResetColumnFlags();
  const vdb::Track_t& track = GetTrack();
  m_rows.reserve(track.GetPointCount() + 1);
  const vdb::Trackpoint_t* previous = nullptr;
  std::uint32_t number = 0;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it, ++number) {
    const vdb::Trackpoint_t& point = *it;
    NoteColumns(point);
    // The new point's row is not pushed yet, so back() is still the previous point's row, where
    // the leg belongs.
    if (previous != nullptr) AddLeg(m_rows.back(), *previous, point);
    m_rows.push_back(TrackDispInfo_t{number, 0.0f, kAbsent, kAbsent});
    previous = &point;
  }
  m_rows.push_back(TrackDispInfo_t{number, 0.0f, kAbsent, kAbsent});
  // Must follow the push of the end row, because the selection is cut to the final row count.
  CutSelectionBack();
  if (m_view != nullptr) m_view->ResetRows(GetRowCount());
}

// Unlike Rebuild alone, this discards the list's selection and takes over the range held by the
// active track.
void TrackPoints_t::Reload() {
  Rebuild();
  LoadActiveTrackSelection();
}

const TrackDispInfo_t& TrackPoints_t::GetRow(int row) const {
  glo::Assert(row >= 0 && row < GetRowCount(), "TrackDispInfo", __LINE__);
  return m_rows[static_cast<std::size_t>(row)];
}

bool TrackPoints_t::HasColumnData(int column) const {
  glo::Assert(column >= 0 && column < kPointColumnCount, kListSource, __LINE__);
  return m_hasColumnData[static_cast<std::size_t>(column)];
}

// Keeps an iterator to the last row asked for, so that reading rows in order does not seek from
// scratch. With the cursor at row 10, rows 10 to 74 are reached by stepping; row 75 or row 9 goes
// through IteratorAt. The address test notices another track but not a change within the same one,
// so code that edits points must set m_cursorRow to -1. The end row has no point and fails the
// assertion.
const vdb::Trackpoint_t& TrackPoints_t::PointOfRow(int row) const {
  const vdb::Track_t& track = GetTrack();
  if (m_cursorTrack != &track || m_cursorRow < 0 || row < m_cursorRow || row > m_cursorRow + 64) {
    m_cursor = track.IteratorAt(static_cast<std::size_t>(row));
  } else {
    for (int r = m_cursorRow; r < row; ++r) ++m_cursor;
  }
  m_cursorRow = row;
  m_cursorTrack = &track;
  glo::Assert(m_cursor != track.EndPoints(), "TrackDispInfo", __LINE__);
  return *m_cursor;
}

std::wstring TrackPoints_t::GetCellText(int row, int column) const {
  const TrackDispInfo_t& info = GetRow(row);
  glo::Assert(column >= 0 && column < kPointColumnCount, kListSource, __LINE__);
  if (row == GetEndRow()) {
    // The end row carries the point count as its number, so this catches a table that has fallen
    // out of step with the track.
    glo::Assert(info.point == GetTrack().GetPointCount(), kListSource, __LINE__);
    return column == kPointIndex ? win::ResourceString_t(9131, kListSource, __LINE__).Get() : std::wstring();
  }
  // Index, leg length, time and speed are answered from the row alone; the columns after this
  // switch need the point itself.
  const mat::Units_t& units = mat::GetUnitSettings();
  switch (column) {
    case kPointIndex: return std::to_wstring(row + 1);
    case kPointLegLength:
      return info.HasLegVector() ? MeasureText(units.GetDistanceConverter(), info.legLength) : std::wstring();
    case kPointLegTime:
      return info.HasLegTime() ? SpanText(glo::TimeSpan_t(info.legSeconds)) : std::wstring();
    case kPointLegSpeed:
      if (!info.HasLegTime() || !(info.legSeconds > 0.0) || !info.HasLegVector()) return {};
      return MeasureText(units.GetSpeedConverter(), info.legLength / info.legSeconds);
    default: break;
  }
  const vdb::Trackpoint_t& point = PointOfRow(row);
  switch (column) {
    case kPointTime: return point.time.IsSet() ? UserDateTimeText(point.time.Get()) : std::wstring();
    case kPointElevation: {
      const auto& altitude = point.position.GetAltitude();
      return altitude.IsSet() ? MeasureText(units.GetElevationConverter(), altitude.Get()) : std::wstring();
    }
    case kPointDepth: return MeasureText(units.GetDepthConverter(), point.depth, 1);
    case kPointTemperature: return MeasureText(units.GetTemperatureConverter(), point.temperature, 1);
    case kPointLegCourse:
      if (!info.HasLegVector()) return {};
      return FormatLegCourse(geo::Vector_t(point.position, info.legLength, info.legCourse));
    case kPointPosition: {
      std::wstring text;
      try {
        geo::FormatPosition(text, point.position);
      } catch (const glo::OutOfRange_t&) {
        return {};
      }
      return text;
    }
    default: throw glo::Assert_t(kListSource, __LINE__);
  }
}

std::wstring TrackPoints_t::GetRowText(int row) const {
  std::wstring text;
  for (int column = 0; column < kPointColumnCount; ++column) {
    if (column > 0) text += L'\t';
    text += GetCellText(row, column);
  }
  text += L'\n';
  return text;
}

// Updates the table without a full Rebuild and relies on the end row being present. With two
// points the rows are 0, 1 and end row 2: the end row is removed, row 1 receives the leg to the
// new point, then row 2 and end row 3 are added. The view refreshes from row 1, as that row's leg
// changed too. For a first point there is no earlier row and no leg.
void TrackPoints_t::AppendTrackpoint(const vdb::Trackpoint_t& point) {
  vdb::Track_t& track = GetTrack();
  track.AppendTrackpoint(point);
  m_cursorRow = -1;
  const std::uint32_t number = static_cast<std::uint32_t>(track.GetPointCount() - 1);
  m_rows.pop_back();
  NoteColumns(point);
  if (!m_rows.empty()) AddLeg(m_rows.back(), track.IteratorAt(number - 1).operator*(), point);
  m_rows.push_back(TrackDispInfo_t{number, 0.0f, kAbsent, kAbsent});
  m_rows.push_back(TrackDispInfo_t{number + 1, 0.0f, kAbsent, kAbsent});
  if (m_view != nullptr) m_view->ChangeRowsFrom(std::max(0, GetRowCount() - 3), GetRowCount());
}

void TrackPoints_t::EraseLastTrackpoint() {
  vdb::Track_t& track = GetTrack();
  if (track.GetPointCount() == 0) return;
  track.ErasePoint(track.IteratorAt(track.GetPointCount() - 1));
  m_cursorRow = -1;
  // Two rows go, the end row and the erased point's row, and a new end row is added below. The row
  // now last loses its leg, because the point it led to is gone.
  m_rows.pop_back();
  if (!m_rows.empty()) m_rows.pop_back();
  if (!m_rows.empty()) {
    m_rows.back().legLength = kAbsent;
    m_rows.back().legSeconds = kAbsent;
  }
  m_rows.push_back(TrackDispInfo_t{static_cast<std::uint32_t>(track.GetPointCount()), 0.0f, kAbsent, kAbsent});
  CutSelectionBack();
  // The iterators in the application's selection are set anew, as the erase may have removed the
  // point they referred to.
  MirrorSelection();
  if (m_view != nullptr) {
    m_view->ChangeRowsFrom(std::max(0, GetRowCount() - 2), GetRowCount());
    m_view->ShowSelectedRows(m_selection);
  }
}

// ---- The selection ----

void TrackPoints_t::Select(int first, int end, int anchor, int caret) {
  m_selection = afx::Selection_t(first, end, anchor, caret);
}

// With 8 rows left, a selection of rows 5 to 9 becomes 5 to 7, and an anchor or caret at 9 moves
// to 5. A selection starting at row 8 or later is emptied. An anchor of -1 passes the comparison
// and stays -1.
void TrackPoints_t::CutSelectionBack() {
  // Rows that went take their part of the selection with them; the history
  // is left alone.
  const int count = GetRowCount();
  if (!m_selection.IsValidRange()) return;
  if (m_selection.GetFirst() >= count) {
    m_selection = afx::Selection_t();
    return;
  }
  const int end = std::min(m_selection.GetEnd(), count);
  const int anchor = m_selection.GetAnchor() < end ? m_selection.GetAnchor() : m_selection.GetFirst();
  const int caret = m_selection.GetCaret() < end ? m_selection.GetCaret() : m_selection.GetFirst();
  Select(m_selection.GetFirst(), end, anchor, caret);
}

// Translates rows into points by leaving out the end row: with three points, all four rows give
// the run 0 to 3, end exclusive. If only the end row is selected, the result is one run without
// points and not an empty list, so runs.empty() alone does not prove that points are selected.
TrackRuns_t TrackPoints_t::SelectedRuns() const {
  if (!m_selection.IsValidRange()) return {};
  const int endRow = std::min(m_selection.GetEnd(), GetEndRow());
  return {TrackRun_t{m_selection.GetFirst(), std::max(endRow, m_selection.GetFirst())}};
}

void TrackPoints_t::SelectRow(int row) {
  glo::Assert(row >= 0 && row < GetRowCount(), kListSource, __LINE__);
  Select(row, row + 1, row, row);
  ApplySelection();
}

void TrackPoints_t::ExtendSelection(int row) {
  const int count = GetRowCount();
  if (row < 0 || row >= count) throw InvalidTrackSelection_t(kListSource, __LINE__, m_selection, row, count);
  const int anchor = m_selection.GetAnchor();
  if (anchor < 0 || anchor >= count) {
    // The anchor's point went (the last point was erased): nothing to
    // extend from.
    SelectRow(row);
    return;
  }
  // The anchor stays and the caret moves to the row. With the anchor at 5, extending to row 2
  // selects rows 2 to 5, stored with the exclusive end 6.
  Select(std::min(anchor, row), std::max(anchor, row) + 1, anchor, row);
  ApplySelection();
}

void TrackPoints_t::SelectAll() {
  // There is no anchor afterwards, so a following shift-click starts over with the single row
  // clicked. The caret stays where it was.
  Select(0, GetRowCount(), -1, m_selection.GetCaret());
  ApplySelection();
}

void TrackPoints_t::ClearSelection() {
  m_selection = afx::Selection_t();
  ApplySelection();
}

void TrackPoints_t::MirrorSelection() {
  // GetTrack needs an active track, so this test has to come first.
  if (!m_appSelection.IsActiveTrackSet()) return;
  const TrackRuns_t runs = SelectedRuns();
  if (runs.empty()) {
    m_appSelection.ClearSelectedTrackpoints();
    return;
  }
  const vdb::Track_t& track = GetTrack();
  m_appSelection.SetSelectedTrackpointsBegin(track.IteratorAt(runs.front().FirstPoint()));
  m_appSelection.SetSelectedTrackpointsEnd(track.IteratorAt(runs.front().EndPoint()));
}

void TrackPoints_t::ShowSelection() {
  if (m_view != nullptr) m_view->ShowSelectedRows(m_selection);
  MirrorSelection();
}

// Tells the owner as well, which ShowSelection does not. The edits call ShowSelection and report
// through TellPointsChanged instead.
void TrackPoints_t::ApplySelection() {
  ShowSelection();
  if (m_owner != nullptr) m_owner->OnListSelectionChanged(SelectedRuns());
}

void TrackPoints_t::LoadActiveTrackSelection() {
  m_selection = afx::Selection_t();
  const Selection_t::ActiveTrack_t& active = m_appSelection.GetActiveTrackData();
  if (active.HasRange()) {
    const int first = static_cast<int>(active.GetRangeBegin());
    // An empty range still selects its first row: begin 4 and end 4 give rows 4 to 5, end
    // exclusive.
    const int end = std::max(static_cast<int>(active.GetRangeEnd()), first + 1);
    Select(first, std::min(end, GetRowCount()), -1, first);
  }
  ApplySelection();
}

// ---- Mouse and keys ----

void TrackPoints_t::OnLeftButtonDown(int row, bool shift) {
  glo::Assert(row < GetRowCount(), kListSource, __LINE__);
  // A negative row clears the selection without shift and is ignored when extending. Without an
  // anchor, shift has nothing to extend from and acts as a plain click.
  if (!shift || m_selection.GetAnchor() == -1) {
    if (row < 0) {
      ClearSelection();
    } else {
      SelectRow(row);
    }
  } else if (row >= 0) {
    ExtendSelection(row);
  }
}

void TrackPoints_t::OnRightButtonDown(int row) {
  glo::Assert(row < GetRowCount(), kListSource, __LINE__);
  // A click inside the selection leaves it whole; one outside moves it to that row. If nothing is
  // selected, nothing becomes selected.
  if (m_selection.IsValidRange() && row >= 0 && (row < m_selection.GetFirst() || row >= m_selection.GetEnd()))
    SelectRow(row);
}

// Moves the selection itself, but clipboard and delete keys are only reported through the result
// for the caller to carry out. The keys for copy, cut and delete report kKeyDone when
// CanEditSelection refuses, so they have no effect then.
TrackPoints_t::KeyResult_t TrackPoints_t::OnKeyDown(Key_t key, bool shift, bool ctrl, int topRow, int rowsPerPage) {
  const int count = GetRowCount();
  // The first press goes to the edge of the visible page, the next one beyond it with one row of
  // overlap. With 100 rows, top row 20 and 10 rows per page, Page Down moves the caret from 25 to
  // 29 and from 29 to 38; Page Up moves it from 25 to 20 and from 20 to 11.
  const auto pageTarget = [&](bool up) {
    const int focus = m_selection.GetCaret();
    if (up) return topRow >= focus ? std::max(0, topRow - rowsPerPage + 1) : topRow;
    const int target = topRow + rowsPerPage - 1;
    if (focus >= target) return std::min(count - 1, target + rowsPerPage - 1);
    return count - 1 < target ? count - 1 : target;
  };
  if (ctrl && shift) return kKeyDefault;
  if (ctrl) {
    switch (key) {
      case kKeyInsert:
      case kKeyC: return CanEditSelection() ? kKeyCopy : kKeyDone;
      case kKeyA: SelectAll(); return kKeyDone;
      case kKeyV: return kKeyPaste;
      case kKeyX: return CanEditSelection() ? kKeyCut : kKeyDone;
      default: return kKeyDefault;
    }
  }
  if (shift) {
    switch (key) {
      case kKeyPageUp:
      case kKeyPageDown:
      case kKeyEnd:
      case kKeyHome:
      case kKeyDown:
      case kKeyUp:
        if (!m_selection.IsValidRange()) SelectRow(0);
        break;
      default: break;
    }
    // Read after the switch above, because selecting row 0 may just have moved the caret.
    // Shift+Down with nothing selected therefore ends with rows 0 and 1.
    const int focus = m_selection.GetCaret();
    switch (key) {
      case kKeyPageUp: ExtendSelection(pageTarget(true)); return kKeyDone;
      case kKeyPageDown: ExtendSelection(pageTarget(false)); return kKeyDone;
      case kKeyEnd: ExtendSelection(count - 1); return kKeyDone;
      case kKeyHome: ExtendSelection(0); return kKeyDone;
      case kKeyUp:
        if (focus > 0) ExtendSelection(focus - 1);
        return kKeyDone;
      case kKeyDown:
        if (focus < count - 1) ExtendSelection(focus + 1);
        return kKeyDone;
      case kKeyLeft:
      case kKeyRight: return kKeyDone;
      case kKeyInsert: return kKeyPaste;
      case kKeyDelete: return CanEditSelection() ? kKeyCut : kKeyDone;
      default: return kKeyDefault;
    }
  }
  const int focus = m_selection.GetCaret();
  switch (key) {
    case kKeyPageUp: SelectRow(pageTarget(true)); return kKeyDone;
    case kKeyPageDown: SelectRow(pageTarget(false)); return kKeyDone;
    case kKeyEnd: SelectRow(count - 1); return kKeyDone;
    case kKeyHome: SelectRow(0); return kKeyDone;
    case kKeyLeft:
    case kKeyRight:
      // Left and Right reduce a larger selection to the caret's row.
      if (focus >= 0) SelectRow(focus);
      return kKeyDone;
    case kKeyUp:
      if (focus > 0) SelectRow(focus - 1);
      return kKeyDone;
    case kKeyDown:
      if (focus < count - 1) SelectRow(focus + 1);
      return kKeyDone;
    case kKeyDelete: return CanEditSelection() ? kKeyClear : kKeyDone;
    default: return kKeyDefault;
  }
}

// ---- Edits ----

bool TrackPoints_t::IsBeingRecorded() const {
  // The database's active track is the one live tracking records into.
  const glo::Optional_t<vdb::TrackId_t>& recording = m_database.GetActiveTrack();
  return recording.IsSet() && m_appSelection.IsActiveTrackSet() && recording.Get() == GetKey();
}

bool TrackPoints_t::CanEditSelection() const {
  if (IsBeingRecorded() || !m_selection.IsValidRange()) return false;
  // The end row alone holds no point to copy or remove.
  return m_selection.GetFirst() < GetEndRow();
}

bool TrackPoints_t::CanPaste(bool clipboardHasData) const {
  if (IsBeingRecorded() || !clipboardHasData) return false;
  // A single selected row names the place to insert at, and the end row counts as one. An empty
  // track needs no place.
  return GetTrack().GetPointCount() == 0 ||
         (m_selection.IsValidRange() && m_selection.GetEnd() - m_selection.GetFirst() == 1);
}

// Fills both forms of the copy, the text of the rows and a track of their points, which takes only
// the colour from the source. Both outputs stay untouched when the result is false.
bool TrackPoints_t::CopySelection(vdb::Track_t& points, std::wstring& text) const {
  const TrackRuns_t runs = SelectedRuns();
  if (runs.empty()) return false;
  const TrackRun_t& run = runs.front();
  text.clear();
  for (int row = run.firstRow; row < run.endRow; ++row) text += GetRowText(row);
  const vdb::Track_t& track = GetTrack();
  points = vdb::Track_t();
  points.color = track.color;
  auto it = track.IteratorAt(run.FirstPoint());
  for (std::size_t n = run.FirstPoint(); n < run.EndPoint() && it != track.EndPoints(); ++n, ++it)
    points.AppendTrackpoint(*it);
  return true;
}

void TrackPoints_t::TellPointsChanged() {
  if (m_owner != nullptr) m_owner->OnListPointsChanged();
}

void TrackPoints_t::DeleteSelection() {
  const TrackRuns_t runs = SelectedRuns();
  if (runs.empty()) return;
  vdb::Track_t& track = GetTrack();
  // Erasing ends the use of these iterators and of the old rows, so Rebuild comes before the
  // selection is worked on again.
  track.EraseTrackpoints(track.IteratorAt(runs.front().FirstPoint()), track.IteratorAt(runs.front().EndPoint()));
  Rebuild();
  m_selection.CollapseToFirst();
  CutSelectionBack();
  ShowSelection();
  CommitActiveTrack();
  TellPointsChanged();
}

void TrackPoints_t::Paste(const vdb::Track_t& pasted) {
  vdb::Track_t& track = GetTrack();
  // Taken before MoveDown changes the selection. New points go in front of the selected row's
  // point: with row 2 selected they start at index 2. The end row or no selection means appending.
  const std::size_t at =
      m_selection.IsValidRange() ? std::min<std::size_t>(m_selection.GetFirst(), track.GetPointCount())
                                 : track.GetPointCount();
  m_selection.MoveDown(static_cast<int>(pasted.GetPointCount()));
  track.InsertTrackpoints(track.GetPointCount() > 0 ? track.IteratorAt(at) : track.EndPoints(), pasted);
  Rebuild();
  ShowSelection();
  CommitActiveTrack();
  TellPointsChanged();
}

void TrackPoints_t::Invert() {
  vdb::Track_t& track = GetTrack();
  if (track.GetPointCount() < 2) return;
  track.Reverse();
  // Reversing leaves the row count unchanged, so the count from before the rebuild is still right.
  m_selection.Mirror(GetRowCount());
  Rebuild();
  ShowSelection();
  if (!m_selection.IsValidRange() && m_owner != nullptr) m_owner->OnListSelectionChanged(SelectedRuns());
  CommitActiveTrack();
  TellPointsChanged();
}

void TrackPoints_t::CommitActiveTrack() {
  // While the flag is set, OnActiveTrackChanged ignores the notification, since the rows already
  // match the edit. The guard puts back the earlier value and not simply false, so a nested commit
  // does not clear the flag for the outer one, and it does so on an exception too.
  const bool before = std::exchange(m_committing, true);
  struct Restore_t {
    bool& flag;
    bool value;
    ~Restore_t() { flag = value; }
  } restore{m_committing, before};
  m_appSelection.CommitActiveTrack();
}

// ---- Filters ----

int TrackPoints_t::SelectedRowCount() const {
  // Counts the end row if it is selected, so this can be one more than the number of points.
  return m_selection.IsValidRange() ? m_selection.GetEnd() - m_selection.GetFirst() : 0;
}

std::unique_ptr<vdb::Track_t> TrackPoints_t::FilterWholeTrack(const vdb::TrackFilterIntf_t& filter) const {
  const vdb::Track_t& track = GetTrack();
  if (track.GetPointCount() < 3) return nullptr;
  std::unique_ptr<vdb::Track_t> result = FilteredTrackOf(track, filter);
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) result->AddFilteredTrackpoint(*it);
  return result;
}

std::unique_ptr<vdb::Track_t> TrackPoints_t::FilterSelection(const vdb::TrackFilterIntf_t& filter) const {
  if (SelectedRowCount() < 3) return nullptr;
  const TrackRun_t run = SelectedRuns().front();
  const vdb::Track_t& track = GetTrack();
  std::unique_ptr<vdb::Track_t> result = FilteredTrackOf(track, filter);
  const auto first = track.IteratorAt(run.FirstPoint());
  const auto end = track.IteratorAt(run.EndPoint());
  auto it = track.BeginPoints();
  for (; it != first; ++it) result->AppendTrackpoint(*it);
  // The first selected point bypasses the filter and is always kept. With ten points and rows 2 to
  // 6 selected, points 0 to 2 are appended as they are, 3 to 6 are filtered, and 7 to 9 are
  // appended again.
  if (it != end) result->AppendTrackpoint(*it++);
  for (; it != end; ++it) result->AddFilteredTrackpoint(*it);
  for (; it != track.EndPoints(); ++it) result->AppendTrackpoint(*it);
  return result;
}

void TrackPoints_t::TakeFilteredTrack(vdb::Track_t&& result, std::size_t pointsBefore) {
  vdb::Track_t& track = GetTrack();
  // Filtering 100 points down to 40 gives 60. The minimum keeps the unsigned subtraction from
  // wrapping if the result has more points than before.
  const std::size_t removed = pointsBefore - std::min(pointsBefore, result.GetPointCount());
  // Every step of the list has its entry in the selection's history, the
  // empty one when nothing was selected.
  m_selection.Shrink(static_cast<int>(removed));
  // RunMaximumPointsFilter filters in place and passes the track itself, which must not be moved
  // onto itself.
  if (&result != &track) track = std::move(result);
  Rebuild();
  ShowSelection();
  CommitActiveTrack();
  TellPointsChanged();
}

void TrackPoints_t::ApplyFilter(bool applyToSelection, const vdb::TrackFilterIntf_t& filter) {
  std::unique_ptr<vdb::Track_t> result;
  if (applyToSelection) {
    result = FilterSelection(filter);
  } else {
    result = FilterWholeTrack(filter);
    // Filtering the whole track drops the selection even when the track has too few points and no
    // result follows.
    m_selection = afx::Selection_t();
    ApplySelection();
  }
  if (!result) return;
  // The old count is still read correctly: std::move only casts, and the track is replaced inside
  // the call.
  TakeFilteredTrack(std::move(*result), GetTrack().GetPointCount());
}

void TrackPoints_t::RunMaximumPointsFilter(bool applyToSelection, unsigned maxPoints,
                                           const MaximumPointsRunner_t& run) {
  vdb::Track_t& track = GetTrack();
  vdb::Track_t::point_iterator first;
  vdb::Track_t::point_iterator last;
  if (applyToSelection) {
    const int selected = SelectedRowCount();
    if (selected < 3 || maxPoints >= static_cast<unsigned>(selected)) return;
    const TrackRun_t range = SelectedRuns().front();
    if (range.EndPoint() <= range.FirstPoint()) return;
    first = track.IteratorAt(range.FirstPoint());
    // The runner gets the last point itself, not the position after it as the other range calls
    // here do. The check above keeps the subtraction from going below zero.
    last = track.IteratorAt(range.EndPoint() - 1);
  } else {
    if (track.GetPointCount() < 3 || maxPoints >= track.GetPointCount()) return;
    first = track.BeginPoints();
    last = track.IteratorAt(track.GetPointCount() - 1);
    m_selection = afx::Selection_t();
    ApplySelection();
  }
  // Read before the runner starts, because on success the track has already been shortened in
  // place.
  const std::size_t before = track.GetPointCount();
  if (!run(track, first, last, maxPoints)) {
    // The runner works apart from the working copy until it finishes: an
    // abort leaves the copy, and so the rows, as they were.
    Rebuild();
    ShowSelection();
    return;
  }
  TakeFilteredTrack(std::move(GetTrack()), before);
}

void TrackPoints_t::OnActiveTrackChanged() {
  // Skips the notification of this object's own commit, the case without an active track, and the
  // time before the rows are first built.
  if (m_committing || !m_appSelection.IsActiveTrackSet() || m_rows.empty()) return;
  // Another working copy: the rows of the old one stand for nothing now.
  Rebuild();
  if (m_view != nullptr) m_view->ShowSelectedRows(m_selection);
}

}  // namespace vd
