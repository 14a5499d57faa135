// The rows of the track dialog's points list without a window: the cells,
// the selection's mouse and key rules, the run in the application's
// selection, and the edits, each one undoable step of the document.

#include "pages/VD_TrackPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_Selection.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "glo/GLO_Exception.h"
#include "geo/GEO_Vector.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_TrackFilter.h"
#include "win/WIN_RegSettings.h"

namespace {

using vdapptest::Trk;
using Tp = vd::TrackPoints_t;

constexpr std::int32_t kRowStep = 10000;

vdb::Trackpoint_t RowPointAt(int step) { return vdb::Trackpoint_t(geo::Position_t(step * kRowStep, 0)); }

vdb::Trackpoint_t TimedRowPointAt(int step, int seconds) {
  vdb::Trackpoint_t point = RowPointAt(step);
  point.time = glo::Time_t(2020, 5, 6, 7, 8, 9) + glo::TimeSpan_t(seconds);
  return point;
}

std::vector<int> RowStepsOf(const vdb::Track_t& track) {
  std::vector<int> steps;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) steps.push_back(it->position.GetLatitude() / kRowStep);
  return steps;
}

// Hears what the list tells its owner.
class ListOwner_t : public vd::TrackPointsOwnerIntf_t {
 public:
  void OnListSelectionChanged(const vd::TrackRuns_t& r) override {
    ++selectionChanges;
    runs = r;
  }
  void OnListPointsChanged() override { ++pointChanges; }
  int selectionChanges = 0;
  int pointChanges = 0;
  vd::TrackRuns_t runs;
};

class TrackPointsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    m_selection = std::make_unique<vd::Selection_t>(*m_document);
  }
  void TearDown() override {
    m_points.reset();
    m_selection.reset();
    m_document.reset();
  }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  // The stored track "T" of the points, active, and the list over it.
  Tp& Open(const std::vector<vdb::Trackpoint_t>& points) {
    vdb::Track_t track;
    for (const vdb::Trackpoint_t& p : points) track.AppendTrackpoint(p);
    Db().InsertTrack(Trk(L"T"), track);
    Db().EndTransaction();
    m_selection->SetActiveTrack(Trk(L"T"));
    return Reopen();
  }
  Tp& OpenSteps(int count) {
    std::vector<vdb::Trackpoint_t> points;
    for (int i = 0; i < count; ++i) points.push_back(RowPointAt(i));
    return Open(points);
  }
  Tp& Reopen() {
    m_points.reset();
    m_points = std::make_unique<Tp>(*m_selection, Db());
    m_points->SetOwner(&m_owner);
    m_points->Reload();
    return *m_points;
  }
  std::vector<int> Stored() { return RowStepsOf(*Db().FindTrack(Trk(L"T"))); }
  afx::Selection_t::State_t State() const { return m_points->GetSelection().GetState(); }

  vdapptest::FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
  std::unique_ptr<vd::Selection_t> m_selection;
  std::unique_ptr<Tp> m_points;
  ListOwner_t m_owner;
};

TEST_F(TrackPointsTest, ATrackWithoutPointsHasOnlyTheEndRowAndEmptyCells) {
  Tp& points = Open({});
  ASSERT_EQ(points.GetRowCount(), 1);
  EXPECT_EQ(points.GetCellText(0, vd::kPointIndex), L"<end>");
  for (int column = 1; column < vd::kPointColumnCount; ++column) EXPECT_EQ(points.GetCellText(0, column), L"") << column;
  EXPECT_THROW(points.GetCellText(1, 0), glo::Assert_t);
  EXPECT_THROW(points.GetCellText(0, 10), glo::Assert_t);
  EXPECT_FALSE(points.HasElevations());
}

TEST_F(TrackPointsTest, LegCellsDescribeTheLegToTheNextPointAndAreEmptyWithoutATimeOrAfterTheLast) {
  // Leg 0-1 of 10 s, 1-2 of 0 s, 2-3 without a time at 3, 3 the last point.
  vdb::Trackpoint_t high = TimedRowPointAt(0, 0);
  high.position.SetAltitudeMetres(120.0);
  Tp& points = Open({high, TimedRowPointAt(1, 10), TimedRowPointAt(2, 10), RowPointAt(3)});
  ASSERT_EQ(points.GetRowCount(), 5);
  EXPECT_EQ(points.GetCellText(0, vd::kPointIndex), L"1");
  EXPECT_EQ(points.GetCellText(3, vd::kPointIndex), L"4");
  EXPECT_EQ(points.GetCellText(0, vd::kPointLegTime), L"0:00:10");
  EXPECT_NE(points.GetCellText(0, vd::kPointLegSpeed), L"");
  EXPECT_NE(points.GetCellText(0, vd::kPointLegLength), L"");
  EXPECT_NE(points.GetCellText(0, vd::kPointLegCourse), L"");
  EXPECT_NE(points.GetCellText(0, vd::kPointElevation), L"");
  EXPECT_EQ(points.GetCellText(1, vd::kPointElevation), L"");
  EXPECT_TRUE(points.HasElevations());
  // A leg of duration 0: its duration, no speed.
  EXPECT_EQ(points.GetCellText(1, vd::kPointLegTime), L"0:00:00");
  EXPECT_EQ(points.GetCellText(1, vd::kPointLegSpeed), L"");
  // A leg without a duration.
  EXPECT_EQ(points.GetCellText(2, vd::kPointLegTime), L"");
  EXPECT_EQ(points.GetCellText(2, vd::kPointLegSpeed), L"");
  EXPECT_NE(points.GetCellText(2, vd::kPointLegLength), L"");
  // The point without a time, and the last point's leg.
  EXPECT_EQ(points.GetCellText(3, vd::kPointTime), L"");
  EXPECT_NE(points.GetCellText(2, vd::kPointTime), L"");
  for (int column : {vd::kPointLegLength, vd::kPointLegTime, vd::kPointLegSpeed, vd::kPointLegCourse})
    EXPECT_EQ(points.GetCellText(3, column), L"") << column;
  EXPECT_NE(points.GetCellText(3, vd::kPointPosition), L"");

  // The database erased the last point: the new last one has no leg.
  points.EraseLastTrackpoint();
  ASSERT_EQ(points.GetRowCount(), 4);
  EXPECT_EQ(points.GetCellText(3, vd::kPointIndex), L"<end>");
  for (int column : {vd::kPointLegLength, vd::kPointLegTime, vd::kPointLegSpeed, vd::kPointLegCourse})
    EXPECT_EQ(points.GetCellText(2, column), L"") << column;
  // And one appended gets the leg into it.
  points.AppendTrackpoint(TimedRowPointAt(5, 70));
  ASSERT_EQ(points.GetRowCount(), 5);
  EXPECT_EQ(points.GetCellText(2, vd::kPointLegTime), L"0:01:00");
  EXPECT_EQ(points.GetCellText(3, vd::kPointLegTime), L"");
  EXPECT_EQ(points.GetCellText(4, vd::kPointIndex), L"<end>");
}

TEST_F(TrackPointsTest, WithUtcTimeTheTimeEndsWithTheOffsetsLabel) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  const bool local = settings.UseLocalTime().Get();
  const glo::TimeSpan_t offset = settings.UserUtcOffset().Get();
  Tp& points = Open({TimedRowPointAt(0, 0)});
  settings.UseLocalTime().Set(false);
  settings.UserUtcOffset().Set(glo::TimeSpan_t(5.5 * 3600));
  const std::wstring halfHours = points.GetCellText(0, vd::kPointTime);
  settings.UserUtcOffset().Set(glo::TimeSpan_t(0));
  const std::wstring none = points.GetCellText(0, vd::kPointTime);
  settings.UseLocalTime().Set(local);
  settings.UserUtcOffset().Set(offset);
  const auto endsWith = [](const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(endsWith(halfHours, L" (UTC+5.5)")) << testing::PrintToString(halfHours);
  EXPECT_TRUE(endsWith(none, L" (UTC)")) << testing::PrintToString(none);
}

// 99 points and the end row; the window shows rows 10 to 29.
TEST_F(TrackPointsTest, TheKeysMoveAndExtendTheSelectionAsTheTableSays) {
  OpenSteps(99);
  const int top = 10;
  const int page = 20;
  using S = afx::Selection_t::State_t;
  const struct {
    S before;
    Tp::Key_t key;
    bool shift;
    S after;
  } cases[] = {
      // Page Up: to the top row, or a page above it when the focus is there.
      {{15, 16, 15, 15}, Tp::kKeyPageUp, false, {10, 11, 10, 10}},
      {{10, 11, 10, 10}, Tp::kKeyPageUp, false, {0, 1, 0, 0}},
      {{15, 16, 15, 15}, Tp::kKeyPageUp, true, {10, 16, 15, 10}},
      // Page Down: to the bottom row, or a page below it.
      {{15, 16, 15, 15}, Tp::kKeyPageDown, false, {29, 30, 29, 29}},
      {{29, 30, 29, 29}, Tp::kKeyPageDown, false, {48, 49, 48, 48}},
      {{15, 16, 15, 15}, Tp::kKeyPageDown, true, {15, 30, 15, 29}},
      {{}, Tp::kKeyPageDown, true, {0, 30, 0, 29}},
      // Home and End.
      {{15, 16, 15, 15}, Tp::kKeyHome, false, {0, 1, 0, 0}},
      {{15, 16, 15, 15}, Tp::kKeyEnd, false, {99, 100, 99, 99}},
      {{15, 16, 15, 15}, Tp::kKeyHome, true, {0, 16, 15, 0}},
      {{15, 16, 15, 15}, Tp::kKeyEnd, true, {15, 100, 15, 99}},
      {{}, Tp::kKeyEnd, true, {0, 100, 0, 99}},
      // Up and Down: one row, never past the ends.
      {{15, 16, 15, 15}, Tp::kKeyUp, false, {14, 15, 14, 14}},
      {{0, 1, 0, 0}, Tp::kKeyUp, false, {0, 1, 0, 0}},
      {{15, 16, 15, 15}, Tp::kKeyDown, false, {16, 17, 16, 16}},
      {{99, 100, 99, 99}, Tp::kKeyDown, false, {99, 100, 99, 99}},
      {{}, Tp::kKeyDown, false, {0, 1, 0, 0}},
      {{15, 18, 15, 17}, Tp::kKeyUp, true, {15, 17, 15, 16}},
      {{15, 16, 15, 15}, Tp::kKeyUp, true, {14, 16, 15, 14}},
      {{15, 16, 15, 15}, Tp::kKeyDown, true, {15, 17, 15, 16}},
      {{}, Tp::kKeyUp, true, {0, 1, 0, 0}},
      {{}, Tp::kKeyDown, true, {0, 2, 0, 1}},
      // Left and Right: the focus row alone; with Shift nothing.
      {{15, 18, 15, 17}, Tp::kKeyLeft, false, {17, 18, 17, 17}},
      {{15, 18, 15, 17}, Tp::kKeyRight, true, {15, 18, 15, 17}},
  };
  for (const auto& c : cases) {
    afx::Selection_t& selection = m_points->GetSelection();
    selection = c.before.first < 0 ? afx::Selection_t()
                                   : afx::Selection_t(c.before.first, c.before.end, c.before.anchor, c.before.caret);
    EXPECT_EQ(m_points->OnKeyDown(c.key, c.shift, false, top, page), Tp::kKeyDone);
    EXPECT_EQ(State(), c.after) << "key " << c.key << " shift " << c.shift << " from " << c.before.first << "-"
                                << c.before.end << " caret " << c.before.caret;
  }
  // Ctrl+A selects all rows, the end row too; other keys go on.
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyA, false, true, top, page), Tp::kKeyDone);
  EXPECT_EQ(State().first, 0);
  EXPECT_EQ(State().end, 100);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyOther, false, false, top, page), Tp::kKeyDefault);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyHome, true, true, top, page), Tp::kKeyDefault);
  // The edit keys name their edits.
  m_points->SelectRow(3);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyDelete, false, false, top, page), Tp::kKeyClear);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyDelete, true, false, top, page), Tp::kKeyCut);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyInsert, true, false, top, page), Tp::kKeyPaste);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyC, false, true, top, page), Tp::kKeyCopy);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyInsert, false, true, top, page), Tp::kKeyCopy);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyX, false, true, top, page), Tp::kKeyCut);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyV, false, true, top, page), Tp::kKeyPaste);
  m_points->SelectRow(99);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyDelete, false, false, top, page), Tp::kKeyDone);
  EXPECT_EQ(m_points->OnKeyDown(Tp::kKeyC, false, true, top, page), Tp::kKeyDone);
}

TEST_F(TrackPointsTest, ClicksSelectARowOrExtendFromTheAnchorAndTheRunReachesTheSelectionAndComesBack) {
  Tp& points = OpenSteps(99);
  // Shift+click without an anchor: the row alone.
  points.OnLeftButtonDown(7, true);
  EXPECT_EQ(State(), (afx::Selection_t::State_t{7, 8, 7, 7}));
  points.OnLeftButtonDown(4, true);
  EXPECT_EQ(State(), (afx::Selection_t::State_t{4, 8, 7, 4}));
  EXPECT_EQ(m_owner.runs.size(), 1u);
  EXPECT_EQ(m_owner.runs.front().firstRow, 4);
  EXPECT_EQ(m_owner.runs.front().endRow, 8);
  // The application's selection holds the run the map draws.
  ASSERT_TRUE(m_selection->GetActiveTrackData().HasRange());
  EXPECT_EQ(m_selection->GetActiveTrackData().GetRangeBegin(), 4u);
  EXPECT_EQ(m_selection->GetActiveTrackData().GetRangeEnd(), 8u);
  // A right click inside keeps it, outside selects that row.
  points.OnRightButtonDown(5);
  EXPECT_EQ(State().end, 8);
  points.OnRightButtonDown(20);
  EXPECT_EQ(State(), (afx::Selection_t::State_t{20, 21, 20, 20}));
  // A click beside the rows empties the selection and the run.
  points.OnLeftButtonDown(-1, false);
  EXPECT_FALSE(points.GetSelection().IsValidRange());
  EXPECT_FALSE(m_selection->GetActiveTrackData().HasRange());

  // The run comes back when the list opens again.
  points.OnLeftButtonDown(30, false);
  points.OnLeftButtonDown(32, true);
  Tp& again = Reopen();
  EXPECT_EQ(again.GetSelection().GetFirst(), 30);
  EXPECT_EQ(again.GetSelection().GetEnd(), 33);
  // A run up to the end row stops at the track's end.
  again.OnLeftButtonDown(99, true);
  ASSERT_EQ(again.SelectedRuns().size(), 1u);
  EXPECT_EQ(again.SelectedRuns().front().endRow, 99);
  EXPECT_EQ(m_selection->GetActiveTrackData().GetRangeEnd(), 99u);
}

TEST_F(TrackPointsTest, AnExtensionFromAnAnchorWhosePointWentSelectsTheRowAlone) {
  Tp& points = OpenSteps(5);
  points.OnLeftButtonDown(2, false);
  points.OnLeftButtonDown(5, true);
  // The database erases the last points: the selection is cut back with the
  // rows, its anchor too.
  points.EraseLastTrackpoint();
  points.EraseLastTrackpoint();
  ASSERT_EQ(points.GetRowCount(), 4);
  EXPECT_EQ(State(), (afx::Selection_t::State_t{2, 4, 2, 2}));
  // An anchor beyond the rows all the same: the row alone, no failure.
  points.GetSelection() = afx::Selection_t(2, 9, 8, 2);
  EXPECT_NO_THROW(points.OnLeftButtonDown(1, true));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{1, 2, 1, 1}));
  // Only a row outside the list is a fault of the caller.
  EXPECT_THROW(points.ExtendSelection(4), vd::InvalidTrackSelection_t);
  try {
    points.ExtendSelection(7);
  } catch (const vd::InvalidTrackSelection_t& e) {
    EXPECT_EQ(e.GetMessage(),
              L"Selection Begin: 1\nSelection End: 2\nSelection Focus: 1\nSelction Start Item: 1\nClicked Item: 7\n"
              L"List Ctrl Count: 4");
  }
}

TEST_F(TrackPointsTest, TheEndRowAloneAllowsOnlyPasteWhichAppends) {
  Tp& points = OpenSteps(3);
  points.SelectRow(3);
  EXPECT_FALSE(points.CanEditSelection());
  EXPECT_TRUE(points.CanPaste(true));
  EXPECT_FALSE(points.CanPaste(false));
  vdb::Track_t copied;
  std::wstring text;
  vdb::Track_t pasted;
  pasted.AppendTrackpoint(RowPointAt(50));
  points.Paste(pasted);
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 50}));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{4, 5, 4, 4}));
  // Two rows selected: no paste into a track with points.
  points.OnLeftButtonDown(1, false);
  points.OnLeftButtonDown(2, true);
  EXPECT_FALSE(points.CanPaste(true));
  EXPECT_TRUE(points.CanEditSelection());
}

TEST_F(TrackPointsTest, SelectAllCopiesEveryPointAndOneLinePerPointInColumnOrder) {
  Tp& points = OpenSteps(4);
  points.SelectAll();
  vdb::Track_t copied;
  std::wstring text;
  ASSERT_TRUE(points.CopySelection(copied, text));
  EXPECT_EQ(RowStepsOf(copied), (std::vector<int>{0, 1, 2, 3}));
  std::wstring expected;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 10; ++column) expected += (column > 0 ? L"\t" : L"") + points.GetCellText(row, column);
    expected += L"\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 4);
  points.ClearSelection();
  EXPECT_FALSE(points.CopySelection(copied, text));
}

TEST_F(TrackPointsTest, EachEditIsOneUndoStepThroughTheActiveTrack) {
  Tp& points = OpenSteps(8);
  // Three points before row 4: the same point stays selected at row 7.
  vdb::Track_t pasted;
  for (int step : {60, 61, 62}) pasted.AppendTrackpoint(RowPointAt(step));
  points.SelectRow(4);
  points.Paste(pasted);
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 60, 61, 62, 4, 5, 6, 7}));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{7, 8, 7, 7}));
  EXPECT_EQ(points.GetCellText(7, vd::kPointIndex), L"8");
  EXPECT_EQ(m_owner.pointChanges, 1);
  m_document->OnEditUndo();
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The undo replaced the working copy: the rows follow at once.
  EXPECT_EQ(points.GetRowCount(), 9);

  // Delete a run: the row where it began stays selected.
  points.OnLeftButtonDown(2, false);
  points.OnLeftButtonDown(4, true);
  points.DeleteSelection();
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 5, 6, 7}));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{2, 3, 2, 2}));
  EXPECT_EQ(points.GetRowCount(), 6);
  EXPECT_EQ(points.GetSelection().GetEarlierStates().back(), (afx::Selection_t::State_t{2, 5, 2, 4}));
  m_document->OnEditUndo();
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  // Invert with the first point selected: the end row is selected after.
  points.SelectRow(0);
  points.Invert();
  EXPECT_EQ(Stored(), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{8, 9, 8, 8}));
  m_document->OnEditUndo();
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TrackPointsTest, TheRecordingTrackRefusesEveryEdit) {
  Tp& points = OpenSteps(3);
  Db().SetActiveTrack(Trk(L"t"));
  points.SelectRow(1);
  EXPECT_TRUE(points.IsBeingRecorded());
  EXPECT_FALSE(points.CanEditSelection());
  EXPECT_FALSE(points.CanPaste(true));
  EXPECT_EQ(points.OnKeyDown(Tp::kKeyDelete, false, false, 0, 10), Tp::kKeyDone);
  Db().SetActiveTrack({});
  EXPECT_FALSE(points.IsBeingRecorded());
  EXPECT_TRUE(points.CanEditSelection());
}

// ---- Filters ----

// Twelve points 10 s apart, stored as "T" with properties of their own.
std::vector<vdb::Trackpoint_t> TimedSteps(int count) {
  std::vector<vdb::Trackpoint_t> points;
  for (int i = 0; i < count; ++i) points.push_back(TimedRowPointAt(i, 10 * i));
  return points;
}

TEST_F(TrackPointsTest, TwoPointsOrTwoSelectedRowsKeepEveryPointWhateverTheFilterAndAWholeTrackFilterStillClearsTheRows) {
  const vdb::NullFilter_t none;
  const vdb::TimeFilter_t time(1000.0);
  const vdb::DistanceFilter_t distance(1.0e9);
  const vdb::AutoFilter_t automatic(-2);
  for (const vdb::TrackFilterIntf_t* filter : std::vector<const vdb::TrackFilterIntf_t*>{&none, &time, &distance, &automatic}) {
    Db().EraseTrack(Trk(L"T"));
    Db().EndTransaction();
    Tp& points = Open({TimedRowPointAt(0, 0), TimedRowPointAt(1, 500)});
    const std::size_t steps = m_document->GetUndoJournal().GetSize();
    points.SelectRow(0);
    EXPECT_EQ(points.FilterWholeTrack(*filter), nullptr);
    points.ApplyFilter(false, *filter);
    EXPECT_EQ(Stored(), (std::vector<int>{0, 1}));
    EXPECT_EQ(State(), afx::Selection_t::State_t{});
    EXPECT_EQ(m_document->GetUndoJournal().GetSize(), steps);

    Db().EraseTrack(Trk(L"T"));
    Db().EndTransaction();
    Tp& five = Open(TimedSteps(5));
    five.OnLeftButtonDown(1, false);
    five.OnLeftButtonDown(2, true);
    EXPECT_EQ(five.FilterSelection(*filter), nullptr);
    five.ApplyFilter(true, *filter);
    EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(State(), (afx::Selection_t::State_t{1, 3, 1, 2}));
  }
}

TEST_F(TrackPointsTest, ASelectionFilterKeepsThePointsAroundTheRunAndItsFirstAndLosesRowsAtItsEndInOneUndoStep) {
  Tp& points = Open(TimedSteps(12));
  vdb::Track_t stored = *Db().FindTrack(Trk(L"T"));
  stored.color = 7;
  stored.display = false;
  stored.comment = L"walk";
  stored.name = L"T";
  stored.links = {L"https://example.org/walk"};
  Db().UpdateTrack(Trk(L"T"), stored);
  Db().EndTransaction();
  const std::size_t steps = m_document->GetUndoJournal().GetSize();
  const std::size_t history = points.GetSelection().GetEarlierStates().size();
  // Rows 2 to 8: a time filter of 25 s keeps every third point of the run.
  points.OnLeftButtonDown(2, false);
  points.OnLeftButtonDown(8, true);
  points.ApplyFilter(true, vdb::TimeFilter_t(25.0));
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 5, 8, 9, 10, 11}));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{2, 5, 2, 2}));
  EXPECT_EQ(points.GetSelection().GetEarlierStates().size(), history + 1);
  EXPECT_EQ(points.GetRowCount(), 9);
  EXPECT_EQ(m_owner.pointChanges, 1);
  // The result is the same track with fewer points, not a new one.
  const vdb::Track_t& filtered = *Db().FindTrack(Trk(L"T"));
  EXPECT_EQ(filtered.color, 7u);
  EXPECT_FALSE(filtered.display);
  EXPECT_EQ(filtered.comment, L"walk");
  EXPECT_EQ(filtered.name, L"T");
  EXPECT_EQ(filtered.links, (std::vector<std::wstring>{L"https://example.org/walk"}));
  EXPECT_GT(m_document->GetUndoJournal().GetSize(), steps);
  m_document->OnEditUndo();
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  // A distance filter of about three legs on a run that takes in "<end>".
  Tp& again = Reopen();
  again.OnLeftButtonDown(6, false);
  again.OnLeftButtonDown(12, true);
  const double leg = geo::Vector_t(geo::Segment_t(RowPointAt(0).position, RowPointAt(1).position)).GetDistance();
  again.ApplyFilter(true, vdb::DistanceFilter_t(2.5 * leg));
  EXPECT_EQ(Stored(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 11}));
  EXPECT_EQ(State(), (afx::Selection_t::State_t{6, 10, 6, 6}));
}

TEST_F(TrackPointsTest, AWholeTrackFilterLeavesNothingSelectedAndKeepsAnEmptyEntryForItsUndoStep) {
  Tp& points = Open(TimedSteps(12));
  points.OnLeftButtonDown(3, false);
  const std::size_t history = points.GetSelection().GetEarlierStates().size();
  points.ApplyFilter(false, vdb::TimeFilter_t(25.0));
  EXPECT_EQ(Stored(), (std::vector<int>{0, 3, 6, 9, 11}));
  EXPECT_EQ(State(), afx::Selection_t::State_t{});
  EXPECT_FALSE(m_selection->HasSelectedTrackPoints());
  ASSERT_EQ(points.GetSelection().GetEarlierStates().size(), history + 1);
  EXPECT_EQ(points.GetSelection().GetEarlierStates().back(), afx::Selection_t::State_t{});
  // "None" copies every point and is still a step of its own.
  points.ApplyFilter(false, vdb::NullFilter_t());
  EXPECT_EQ(Stored(), (std::vector<int>{0, 3, 6, 9, 11}));
  EXPECT_EQ(points.GetSelection().GetEarlierStates().size(), history + 2);
  m_document->OnEditUndo();
  EXPECT_EQ(Stored().size(), 5u);
  m_document->OnEditUndo();
  EXPECT_EQ(Stored().size(), 12u);
}

TEST_F(TrackPointsTest, TheMaximumPointsFilterRunsOnlyOnMorePointsOrRowsThanTheMaximumAndAnAbortChangesNothing) {
  int runs = 0;
  bool finish = true;
  const Tp::MaximumPointsRunner_t reduce = [&](vdb::Track_t& track, vdb::Track_t::point_iterator& first,
                                               vdb::Track_t::point_iterator& last, unsigned maximum) {
    ++runs;
    if (!finish) return false;
    track.Simplify(first, last, maximum, nullptr, nullptr);
    return true;
  };
  std::vector<vdb::Trackpoint_t> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(RowPointAt(i));
  Tp& points = Open(hundred);
  points.RunMaximumPointsFilter(false, 100, reduce);
  EXPECT_EQ(runs, 0);
  Db().EraseTrack(Trk(L"T"));
  Db().EndTransaction();
  hundred.push_back(RowPointAt(100));
  Tp& more = Open(hundred);
  const std::size_t steps = m_document->GetUndoJournal().GetSize();
  // An abort: the stored track, the rows and the journal as they were.
  finish = false;
  more.RunMaximumPointsFilter(false, 100, reduce);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Stored().size(), 101u);
  EXPECT_EQ(more.GetRowCount(), 102);
  EXPECT_EQ(m_document->GetUndoJournal().GetSize(), steps);
  // Two keeps the ends alone; nothing stays selected.
  finish = true;
  more.SelectRow(5);
  more.RunMaximumPointsFilter(false, 2, reduce);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Stored(), (std::vector<int>{0, 100}));
  EXPECT_EQ(State(), afx::Selection_t::State_t{});
  EXPECT_EQ(more.GetRowCount(), 3);
  m_document->OnEditUndo();
  EXPECT_EQ(Stored().size(), 101u);

  // A selection of rows 10 to 19: its ends stay, its begin stays selected.
  more.OnLeftButtonDown(10, false);
  more.OnLeftButtonDown(19, true);
  more.RunMaximumPointsFilter(true, 10, reduce);
  EXPECT_EQ(runs, 2);  // ten rows are not more than ten
  more.RunMaximumPointsFilter(true, 2, reduce);
  EXPECT_EQ(runs, 3);
  std::vector<int> expected;
  for (int i = 0; i <= 10; ++i) expected.push_back(i);
  for (int i = 19; i <= 100; ++i) expected.push_back(i);
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(State(), (afx::Selection_t::State_t{10, 12, 10, 10}));
  // Two rows are too few.
  more.RunMaximumPointsFilter(true, 2, reduce);
  EXPECT_EQ(runs, 3);
}

}  // namespace
