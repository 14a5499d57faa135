#pragma once
// The rows of the track dialog's points list without the list window: one
// row per point of the active track's working copy and an "<end>" row, the
// run of selected rows with its mouse and key rules, and the edits (copy,
// cut, paste, delete, invert), each written to the document as one
// transaction. The window (VD_TrackPointsListCtrl.h) shows what this
// decides; tests drive it without a display.
//
// Rows name their point by number: row i is the i-th point of the working
// copy counted across segments, and the "<end>" row's number is the point
// count. The selection replaces the working copy when the stored track
// changes (an undo, a commit elsewhere); the rows are then rebuilt at once,
// so they never stand for points of an earlier copy.
//
// The selection is an afx::Selection_t: first, end (exclusive), anchor and
// caret (the focus row). It is mirrored into vd::Selection_t's run of
// points, which the map draws.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VD_Selection.h"
#include "afx/AFX_Selection.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackFilter.h"

namespace vd {

// An extension of the selection to a row that is not in the list.
class InvalidTrackSelection_t : public glo::Exception_t {
 public:
  InvalidTrackSelection_t(const char* sourceFile, unsigned line, const afx::Selection_t& selection, int row,
                          int count);
};

// The columns, by index (the display order is the header's).
enum TrackPointColumn_t : int {
  kPointIndex = 0,
  kPointTime = 1,
  kPointElevation = 2,
  kPointDepth = 3,
  kPointTemperature = 4,
  kPointLegLength = 5,
  kPointLegTime = 6,
  kPointLegSpeed = 7,
  kPointLegCourse = 8,
  kPointPosition = 9,
  kPointColumnCount = 10
};
// The heading string of a column (glo::Assert_t outside 0 to 9).
unsigned GetTrackPointHeading(int column);

// One row: its point's number and the leg from that point to the next,
// worked out at the last rebuild. Absent values are NaN; the last point
// and the "<end>" row have no leg.
struct TrackDispInfo_t {
  std::uint32_t point = 0;
  float legCourse = 0.0f;
  double legLength = 0.0;
  double legSeconds = 0.0;
  bool HasLegVector() const { return legLength == legLength; }
  bool HasLegTime() const { return legSeconds == legSeconds; }
};

// A run of selected rows: [firstRow, endRow); the run's points are the
// same numbers, and a run that reaches the "<end>" row ends at that row
// (the track's end), which never counts as a point.
struct TrackRun_t {
  int firstRow = 0;
  int endRow = 0;
  std::size_t FirstPoint() const { return static_cast<std::size_t>(firstRow); }
  std::size_t EndPoint() const { return static_cast<std::size_t>(endRow); }
};
using TrackRuns_t = std::vector<TrackRun_t>;

// What the list window does for the rows.
class TrackPointsViewIntf_t {
 public:
  virtual ~TrackPointsViewIntf_t() = default;
  // Repainting off (true) and on again around a rebuild.
  virtual void LockRedraw(bool lock) = 0;
  // The rows are new: this many, every text anew.
  virtual void ResetRows(int count) = 0;
  // Rows changed at the end only (a point appended or the last one erased):
  // this many now, from the row first on.
  virtual void ChangeRowsFrom(int first, int count) = 0;
  // The selected rows and the focus row as the selection says; the focus
  // row brought into view.
  virtual void ShowSelectedRows(const afx::Selection_t& selection) = 0;
};

// What the owner of the list (the track dialog) hears, synchronously.
class TrackPointsOwnerIntf_t {
 public:
  virtual ~TrackPointsOwnerIntf_t() = default;
  // The list's selection changed and reached vd::Selection_t.
  virtual void OnListSelectionChanged(const TrackRuns_t& runs) = 0;
  // The list changed the track's points.
  virtual void OnListPointsChanged() = 0;
};

class TrackPoints_t : public SelectionListener_t {
 public:
  // Keys the rules know, apart from the letters.
  enum Key_t : int { kKeyPageUp, kKeyPageDown, kKeyEnd, kKeyHome, kKeyLeft, kKeyUp, kKeyRight, kKeyDown,
                     kKeyDelete, kKeyInsert, kKeyA, kKeyC, kKeyV, kKeyX, kKeyOther };
  // What a key asks for beyond the selection: the window does the default
  // handling, nothing more, or one of the edits (each only when allowed:
  // the window asks CanPaste for a paste, the others are checked here).
  enum KeyResult_t : int { kKeyDefault, kKeyDone, kKeyCopy, kKeyCut, kKeyPaste, kKeyClear };

  // The active track of the selection, in the database of its document.
  // Listens to the selection until it goes.
  TrackPoints_t(Selection_t& selection, vdb::Database_t& database);
  ~TrackPoints_t() override;
  TrackPoints_t(const TrackPoints_t&) = delete;
  TrackPoints_t& operator=(const TrackPoints_t&) = delete;

  void SetView(TrackPointsViewIntf_t* view) { m_view = view; }
  void SetOwner(TrackPointsOwnerIntf_t* owner) { m_owner = owner; }
  TrackPointsOwnerIntf_t* GetOwner() const { return m_owner; }

  // ---- Rows ----
  // The rows anew from the working copy (the selection is kept, cut back to
  // the rows).
  void Rebuild();
  // Rebuild, then the selection from vd::Selection_t's run.
  void Reload();
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetEndRow() const { return GetRowCount() - 1; }
  const TrackDispInfo_t& GetRow(int row) const;
  const std::vector<TrackDispInfo_t>& GetRows() const { return m_rows; }
  // The text of a cell as the list shows it; absent values are empty.
  std::wstring GetCellText(int row, int column) const;
  // The ten cells of the row in column-index order, tab-separated and
  // ended by "\n".
  std::wstring GetRowText(int row) const;
  // Some point has an elevation.
  bool HasElevations() const { return m_hasColumnData[kPointElevation]; }
  bool HasColumnData(int column) const;
  // A point came at the end of the working copy, or its last point went:
  // only the rows at the end change.
  void AppendTrackpoint(const vdb::Trackpoint_t& point);
  void EraseLastTrackpoint();

  // ---- The selection ----
  const afx::Selection_t& GetSelection() const { return m_selection; }
  afx::Selection_t& GetSelection() { return m_selection; }
  // At most one run: the selected rows, cut at the "<end>" row.
  TrackRuns_t SelectedRuns() const;
  // The row alone (glo::Assert_t outside the rows).
  void SelectRow(int row);
  // From the anchor to the row, the focus on the row. An anchor no longer
  // among the rows (its point was erased) leaves the row alone selected; a
  // row outside the rows is InvalidTrackSelection_t.
  void ExtendSelection(int row);
  void SelectAll();
  void ClearSelection();
  // The selection on show and in vd::Selection_t, with the owner told.
  void ApplySelection();
  // The same without telling the owner.
  void ShowSelection();
  // The selection from vd::Selection_t's run of points.
  void LoadActiveTrackSelection();

  // ---- Mouse and keys (row -1: no row) ----
  void OnLeftButtonDown(int row, bool shift);
  void OnRightButtonDown(int row);
  // topRow and rowsPerPage are the window's.
  KeyResult_t OnKeyDown(Key_t key, bool shift, bool ctrl, int topRow, int rowsPerPage);

  // ---- Edits ----
  // The track is the one the database records (no edit then).
  bool IsBeingRecorded() const;
  // Cut, Copy and Delete: a run that does not begin at "<end>".
  bool CanEditSelection() const;
  // With database data on the clipboard: an empty track, or exactly one row
  // selected.
  bool CanPaste(bool clipboardHasData) const;
  // The first run's points as a track and its rows as text; false without
  // a selection.
  bool CopySelection(vdb::Track_t& points, std::wstring& text) const;
  // The first run's points go; the row where it began stays selected.
  void DeleteSelection();
  // The points before the selected row's point (at the end without points);
  // the same point stays selected, n rows lower.
  void Paste(const vdb::Track_t& pasted);
  // The points in reverse order, the selection mirrored with them.
  void Invert();
  // The working copy into the document, one undoable step.
  void CommitActiveTrack();

  // ---- Filters ----
  // The whole track, or the first selected run, thinned by the filter (none,
  // time, distance or automatic) as one transaction. A whole-track filter
  // leaves nothing selected; a run keeps its first row and loses as many
  // rows at its end as points went.
  void ApplyFilter(bool applyToSelection, const vdb::TrackFilterIntf_t& filter);
  // The thinned track, with the working copy's own properties, or nothing
  // when there are fewer than 3 points (FilterWholeTrack) or fewer than 3
  // rows selected (FilterSelection). Outside the run, and the run's first
  // point, every point stays.
  std::unique_ptr<vdb::Track_t> FilterWholeTrack(const vdb::TrackFilterIntf_t& filter) const;
  std::unique_ptr<vdb::Track_t> FilterSelection(const vdb::TrackFilterIntf_t& filter) const;
  // Reduces [first, last] of the track to at most maxPoints points (the
  // maximum-points dialog); true when it finished, false when the user
  // aborted (the track is then as it was).
  using MaximumPointsRunner_t =
      std::function<bool(vdb::Track_t& track, vdb::Track_t::point_iterator& first,
                         vdb::Track_t::point_iterator& last, unsigned maxPoints)>;
  // The maximum-points filter of the whole track or of the first selected
  // run; nothing when there are fewer than 3 points or rows, or no more
  // than maxPoints.
  void RunMaximumPointsFilter(bool applyToSelection, unsigned maxPoints, const MaximumPointsRunner_t& run);

  // There is an active track (the rows stand for nothing without one).
  bool HasTrack() const { return m_appSelection.IsActiveTrackSet(); }
  // The working copy of the active track (glo::Assert_t without one).
  vdb::Track_t& GetTrack() const;
  const vdb::TrackId_t& GetKey() const;

  // SelectionListener_t: the working copy was replaced.
  void OnActiveTrackChanged() override;

 private:
  void AddLeg(TrackDispInfo_t& row, const vdb::Trackpoint_t& from, const vdb::Trackpoint_t& to);
  void NoteColumns(const vdb::Trackpoint_t& point);
  void ResetColumnFlags();
  // The point of a row, walking on from the last one asked for: a page of
  // rows costs one search.
  const vdb::Trackpoint_t& PointOfRow(int row) const;
  void MirrorSelection();
  void CutSelectionBack();
  void Select(int first, int end, int anchor, int caret);
  void TellPointsChanged();
  // The number of selected rows, the "<end>" row included.
  int SelectedRowCount() const;
  // A filter's result becomes the working copy: the selection loses the
  // removed rows at its end, the rows are rebuilt and the copy committed.
  void TakeFilteredTrack(vdb::Track_t&& result, std::size_t pointsBefore);

  Selection_t& m_appSelection;
  vdb::Database_t& m_database;
  std::vector<TrackDispInfo_t> m_rows;
  afx::Selection_t m_selection;
  std::array<bool, kPointColumnCount> m_hasColumnData{};
  TrackPointsViewIntf_t* m_view = nullptr;
  TrackPointsOwnerIntf_t* m_owner = nullptr;
  // While the list writes the copy itself: the selection's news of it
  // needs no rebuild.
  bool m_committing = false;
  mutable int m_cursorRow = -1;
  mutable vdb::Track_t::point_iterator m_cursor;
  mutable const vdb::Track_t* m_cursorTrack = nullptr;
};

}  // namespace vd
