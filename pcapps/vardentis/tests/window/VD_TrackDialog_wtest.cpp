// The track dialog under the X server over the program's document: the
// name rules, colour and links kept for OK, the points list with the mouse,
// keys and its menu, the statistics and the map, a new track, the track
// being recorded, one document Undo step, and the dialog opened from the
// Tracks page.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FakeInput.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "VD_PackFiles.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Selection.h"
#include "VD_TestBoxes.h"
#include "dialogs/VD_TrackDialog.h"
#include "pages/VD_TrackPointsListCtrl.h"
#include "VD_TrackRows.h"
#include "pages/VD_TracksPage.h"
#include "VD_UserDataDialogs.h"
#include "afx/AFX_LinkBarDialog.h"
#include "afx/AFX_ToolBar.h"
#include "vdb/records/VDB_Track.h"
#include "WIN_TestSupport.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceModule.h"

namespace {

using TrackDlg_t = vd::TrackDialog_t;
using vdapptest::Boxes;
using vdapptest::SettleFrame;

// The name text goes through Name_t into the key. Lookups with such a key ignore case: in the
// rename test TrackKey(L"trip") finds the track whose stored name is "TRIP".
vdb::TrackId_t TrackKey(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }

// The modal top-level window of the type, after letting the loop run.
template <class Dialog_t>
Dialog_t* FindModalTrackDialog() {
  // Looks first and yields after, for at most 200 rounds. IsModal() passes over a dialog that
  // exists but is not yet in ShowModal. A null return means none came up, so callers must test the
  // pointer before using it.
  for (int i = 0; i < 200; ++i) {
    for (wxWindow* window : wxTopLevelWindows) {
      if (auto* d = dynamic_cast<Dialog_t*>(window); d != nullptr && d->IsModal()) return d;
    }
    // With true, a yield made while another is already running returns quietly instead of raising
    // wxWidgets' recursion assert.
    wxTheApp->Yield(true);
  }
  return nullptr;
}

// Fixture for two ways of driving the dialog. Most tests build it on the stack, call InitDialog()
// themselves and then its handlers, with no modal loop. The end-to-end tests let the program open
// it modally and work on it from a CallAfter callback. In both, the dialog edits the active track
// of vd::Selection_t, so that must be set before the dialog is built.
class TrackDialogTest : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    // Removes column order and placement left by an earlier run or test. The column test expects
    // the default order 0 to 9 and then looks for values that OK has just written, so leftovers
    // would spoil both checks.
    win::GetSettingsKey().DeleteKeyTree(L"TrackDialog");
  }
  void Finish() {
    // The selection is one shared instance that outlives the test, so its active track is dropped
    // here before the frame is stopped.
    vd::Selection_t::Instance().Clear();
    Stop();
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // A stored track of points 1000 semicircles apart northwards, with
  // times 10 s apart and, when asked, altitudes.
  void AddTrack(const std::wstring& name, int points, bool altitudes = false, std::int32_t lon = 0) {
    // Point i lies at latitude 1000 * i and time start + 10 * i seconds. Five points thus reach
    // latitude 4000 and span 40 s, which is where the expected "0:00:40" comes from.
    vdb::Track_t track;
    for (int i = 0; i < points; ++i) {
      vdb::Trackpoint_t point(geo::Position_t(1000 * i, lon));
      point.time = glo::Time_t(2020, 5, 6, 7, 8, 9) + glo::TimeSpan_t(10.0 * i);
      if (altitudes) point.position.SetAltitudeMetres(100.0 + i);
      track.AppendTrackpoint(point);
    }
    Database().InsertTrack(TrackKey(name), track);
    // Closes the insert as a step of its own. Later tests call OnEditUndo() once after the dialog
    // and expect the stored track back, not its insertion undone.
    Database().EndTransaction();
  }
  // The dialog's constructor takes no key, only the new-track flag, so this is how a test says
  // which track it opens.
  void Activate(const std::wstring& name) {
    vd::Selection_t& selection = vd::Selection_t::Instance();
    selection.Clear();
    selection.SetActiveTrack(TrackKey(name));
  }
  std::size_t StoredPoints(const std::wstring& name) {
    const vdb::Track_t* track = Database().FindTrack(TrackKey(name));
    // A missing track and a track without points both give 0. Where the difference matters, the
    // tests ask HasTrack() as well.
    return track == nullptr ? 0 : track->GetPointCount();
  }
  static std::wstring Field(TrackDlg_t& dialog, int id) {
    // The id must belong to an existing text control; neither a null result nor another control
    // type is caught here.
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue().ToStdWstring();
  }
  static bool Enabled(TrackDlg_t& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }
  // A press of the left button on a row, as the window system sends it.
  static void PressRow(vd::TrackPointsListCtrl_t& list, int row, bool shift, bool ctrl = false) {
    // The row's rectangle is known only once the list is laid out on screen, so this helper is for
    // the shown dialog after SettleFrame(). The point taken is 4 pixels in from the left and
    // halfway down the row.
    const wxRect rect = list.GetItemRect(list.GetItemAt(row));
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(rect.GetX() + 4, rect.GetY() + rect.GetHeight() / 2));
    press.SetShiftDown(shift);
    press.SetControlDown(ctrl);
    press.SetEventObject(list.GetMainWindow());
    // The press goes to the list's inner main window, which is what receives the mouse in a
    // wxDataViewCtrl. ProcessEvent runs the handlers before it returns, so the caller can check
    // the result on its next line.
    list.GetMainWindow()->GetEventHandler()->ProcessEvent(press);
  }
  // The same for a dialog that is not on screen (its rows have no place):
  // the list's handler of the press.
  static void ClickRow(vd::TrackPointsListCtrl_t& list, int row, bool shift, bool ctrl = false) {
    list.OnLeftButtonDown(row, shift, ctrl);
  }
  static void PressKey(vd::TrackPointsListCtrl_t& list, int code, bool shift = false, bool ctrl = false) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    // The key code is written to the event's public member. Letters are given in upper case, as
    // key-down events carry them: Ctrl+A is PressKey(list, 'A', false, true).
    key.m_keyCode = code;
    key.SetShiftDown(shift);
    key.SetControlDown(ctrl);
    key.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(key);
  }
};

TEST_F(TrackDialogTest, NamesAreRefusedWhenEmptyOrAnotherTracksInAnyCaseAndACaseOnlyRenamePasses) {
  Start();
  AddTrack(L"Trip", 3);
  AddTrack(L"Other", 2);
  Activate(L"Trip");
  {
    TrackDlg_t dialog(false);
    // The dialog is never shown here, so the step that fills its controls is called by hand.
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Track Properties");
    EXPECT_EQ(Field(dialog, TrackDlg_t::kName), L"Trip");
    auto* name = static_cast<wxTextCtrl*>(dialog.FindWindow(TrackDlg_t::kName));
    // Blanks alone count as an empty name, and "oTHER" collides with the stored "Other" because
    // names are compared without case.
    const struct {
      const wchar_t* text;
      const wchar_t* message;
    } cases[] = {
        {L"", L"Please enter a track name."},
        {L"  ", L"Please enter a track name."},
        {L"oTHER", L"The track name is in use by another track. Please enter a different name."},
    };
    for (const auto& c : cases) {
      Boxes().clear();
      // ChangeValue sends no text event, so the new text stays in the field until ApplyField()
      // checks it and, if accepted, renames the track.
      name->ChangeValue(wxString(c.text));
      EXPECT_FALSE(dialog.ApplyField(TrackDlg_t::kName));
      // An assertion rather than an expectation, since the next line reads the first box.
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].text, c.message);
      EXPECT_TRUE(Database().HasTrack(TrackKey(L"Trip")));
    }
    // OK with a refused name keeps the dialog open.
    Boxes().clear();
    dialog.OnOK();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(dialog.IsModal());
    Boxes().clear();
    // The trailing blanks are dropped, and the only track the name matches is the edited one
    // itself, so it is not reported as in use.
    name->ChangeValue("TRIP  ");
    EXPECT_TRUE(dialog.ApplyField(TrackDlg_t::kName));
    EXPECT_TRUE(Boxes().empty());
    // The lower-case key finds the entry, and the key stored there shows the new spelling. This is
    // how a rename that changes only case is told from one that did nothing.
    EXPECT_EQ(Database().GetTracks().find(TrackKey(L"trip"))->first.GetName().GetText(), L"TRIP");
    EXPECT_EQ(dialog.GetKey().GetName().GetText(), L"TRIP");
    // The rename has its empty place in the list's selection history.
    EXPECT_EQ(dialog.GetList().GetPoints().GetSelection().GetEarlierStates().back(), afx::Selection_t::State_t{});
    name->ChangeValue("Journey");
    EXPECT_TRUE(dialog.ApplyField(TrackDlg_t::kName));
    EXPECT_TRUE(Database().HasTrack(TrackKey(L"Journey")));
    EXPECT_FALSE(Database().HasTrack(TrackKey(L"Trip")));
    // Both renames, Trip to TRIP and TRIP to Journey, reached the database as soon as they were
    // applied. Cancel has to take them back there, not just close the form.
    dialog.OnCancel();
  }
  EXPECT_TRUE(Database().HasTrack(TrackKey(L"Trip")));
  EXPECT_FALSE(Database().HasTrack(TrackKey(L"Journey")));
  Finish();
}

TEST_F(TrackDialogTest, TenColumnsUnderTrackDialogHeaderIndexFirstAndThePlacementUnderTrackDialog) {
  Start();
  AddTrack(L"T", 3);
  Activate(L"T");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    ASSERT_EQ(list.GetListColumnCount(), 10);
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<std::wstring> headings;
    for (int column = 0; column < 10; ++column) headings.push_back(list.GetHeader().GetColumn(column).heading);
    EXPECT_EQ(headings, (std::vector<std::wstring>{L"Index", L"Time", L"Elevation", L"Depth", L"Temperature",
                                                   L"Leg Length", L"Leg Time", L"Leg Speed", L"Leg Course",
                                                   L"Position"}));
    EXPECT_EQ(list.GetItemText(0, vd::kPointIndex), L"1");
    // The list has one row more than the track has points. With 3 points, rows 0 to 2 read "1" to
    // "3" and row 3 is the end mark, the place for adding after the last point.
    EXPECT_EQ(list.GetItemText(3, vd::kPointIndex), L"<end>");
    dialog.OnOK();
  }
  // Read after the dialog is gone, so the check sees what it leaves behind. "Header" holds one
  // subkey for each of the ten columns.
  const win::RegKey_t key(win::GetSettingsKey(), L"TrackDialog");
  EXPECT_TRUE(key.HasValue(L"Position"));
  EXPECT_EQ(win::RegKey_t(key, L"Header").GetSubKeyCount(), 10u);
  Finish();
}

TEST_F(TrackDialogTest, ThePackTemplateCarriesTheControls) {
  Start();
  AddTrack(L"T", 3);
  Activate(L"T");
  // The pack is a zip under a .dll name, holding a version text, the strings and this dialog's
  // template. The version text is built from the running program's own version.
  const auto folder = vdtest::MakeTempDir("track-pack");
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/8717.xrc", vdapptest::ResourceFile("dialogs/8717.xrc")}});
  // From here on the resource module serves the whole process, so it must be in place before the
  // dialog is built.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    // The name field sits inside another window of the template instead of directly on the dialog.
    // The checks below show that lookups by id still reach such nested controls.
    EXPECT_NE(dialog.FindWindow(TrackDlg_t::kName)->GetParent(), &dialog);
    EXPECT_EQ(Field(dialog, TrackDlg_t::kName), L"T");
    EXPECT_EQ(dialog.GetList().GetItemCount(), 4);
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"3");
    EXPECT_FALSE(dialog.FindWindow(TrackDlg_t::kHint)->IsShown());
    dialog.OnCancel();
  }
  // The module is put back after the dialog has been destroyed, so neither the dialog nor later
  // tests run with a half-removed pack.
  win::SetResourceModule(nullptr);
  Finish();
}

TEST_F(TrackDialogTest, TheDialogsOwnUndoAndRedoTakeBackPointEditsAndRenamesWithTheirSelections) {
  Start();
  AddTrack(L"T", 6);
  Activate(L"T");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    using S = afx::Selection_t::State_t;
    EXPECT_FALSE(dialog.CanUndoPointEdits());
    // Delete a run, undo: the points and the run come back; redo deletes
    // them again.
    ClickRow(list, 1, false);
    ClickRow(list, 3, true);
    PressKey(list, WXK_DELETE);
    EXPECT_EQ(StoredPoints(L"T"), 3u);
    EXPECT_TRUE(dialog.CanUndoPointEdits());
    dialog.StepPointEdits(true);
    EXPECT_EQ(StoredPoints(L"T"), 6u);
    EXPECT_EQ(list.GetItemCount(), 7);
    EXPECT_EQ(list.GetPoints().GetSelection().GetState(), (S{1, 4, 1, 3}));
    // Undo restores the selection as well, so the statistics count the 3 selected points and not
    // all 6.
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"3");
    EXPECT_TRUE(dialog.CanRedoPointEdits());
    dialog.StepPointEdits(false);
    EXPECT_EQ(StoredPoints(L"T"), 3u);
    // After the deletion the selection shrinks to the single row where the run began, row 1, which
    // now holds the point that followed the run.
    EXPECT_EQ(list.GetPoints().GetSelection().GetState(), (S{1, 2, 1, 1}));
    EXPECT_FALSE(dialog.CanRedoPointEdits());
    // A rename taken back: the old name in the database and the field, the
    // list's selection as it was.
    static_cast<wxTextCtrl*>(dialog.FindWindow(TrackDlg_t::kName))->ChangeValue("New");
    // A rename is one step in the same history as point edits. The next undo takes back the rename
    // alone and leaves the 3 remaining points untouched.
    EXPECT_TRUE(dialog.ApplyField(TrackDlg_t::kName));
    dialog.StepPointEdits(true);
    EXPECT_TRUE(Database().HasTrack(TrackKey(L"T")));
    EXPECT_FALSE(Database().HasTrack(TrackKey(L"New")));
    EXPECT_EQ(Field(dialog, TrackDlg_t::kName), L"T");
    EXPECT_EQ(list.GetPoints().GetSelection().GetState(), (S{1, 2, 1, 1}));
    // Undo, then another edit: nothing to redo.
    dialog.StepPointEdits(true);
    EXPECT_EQ(StoredPoints(L"T"), 6u);
    EXPECT_TRUE(dialog.CanRedoPointEdits());
    ClickRow(list, 0, false);
    PressKey(list, WXK_DELETE);
    EXPECT_FALSE(dialog.CanRedoPointEdits());
    EXPECT_EQ(StoredPoints(L"T"), 5u);
    // With nothing to undo the display steps alone run.
    dialog.StepPointEdits(true);
    dialog.StepPointEdits(true);
    EXPECT_EQ(StoredPoints(L"T"), 6u);
    dialog.OnOK();
  }
  // Whatever happened in the dialog is one step of the document.
  EXPECT_EQ(StoredPoints(L"T"), 6u);
  Finish();
}

TEST_F(TrackDialogTest, DeletingEveryPointThenOkDeletesTheTrackAndCancelBringsAllPointsBack) {
  Start();
  AddTrack(L"T", 4);
  // Cancel is tried first because OK removes the track, which the other pass still needs with all
  // 4 points.
  for (bool ok : {false, true}) {
    Activate(L"T");
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    ASSERT_EQ(list.GetItemCount(), 5);
    // Ctrl+A also takes in the end row, yet Delete removes only points: the end row is what
    // remains in the list.
    PressKey(list, 'A', false, true);
    PressKey(list, WXK_DELETE);
    EXPECT_EQ(StoredPoints(L"T"), 0u);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, vd::kPointIndex), L"<end>");
    EXPECT_FALSE(Enabled(dialog, TrackDlg_t::kShowOnMap));
    EXPECT_FALSE(Enabled(dialog, TrackDlg_t::kInvert));
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"0");
    if (ok) {
      dialog.OnOK();
      EXPECT_FALSE(Database().HasTrack(TrackKey(L"T")));
    } else {
      dialog.OnCancel();
      EXPECT_EQ(StoredPoints(L"T"), 4u);
    }
  }
  // Everything of that dialog is one step.
  m_app->GetDocument().OnEditUndo();
  EXPECT_EQ(StoredPoints(L"T"), 4u);
  Finish();
}

TEST_F(TrackDialogTest, TheColourWaitsForOkWhichUpdatesOnceAndOneUndoRevertsNameColourAndPoints) {
  Start();
  AddTrack(L"T", 5);
  const std::uint32_t colour = Database().FindTrack(TrackKey(L"T"))->color;
  // Picks a colour that surely differs from the stored one: 4 when that is 3, otherwise 3.
  // Choosing the stored colour would make the later checks pass without any change.
  const std::int32_t other = colour == 3 ? 4 : 3;
  const auto pickColour = [&](TrackDlg_t& dialog) { EXPECT_TRUE(dialog.GetColourBox().SelectValue(other)); };
  // Only the colour, then Cancel: nothing reaches the track.
  const std::size_t steps = m_app->GetDocument().GetUndoJournal().GetSize();
  Activate(L"T");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    pickColour(dialog);
    dialog.OnCancel();
  }
  EXPECT_EQ(Database().FindTrack(TrackKey(L"T"))->color, colour);
  EXPECT_EQ(m_app->GetDocument().GetUndoJournal().GetSize(), steps);
  // The colour alone, with OK: one update.
  Activate(L"T");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    pickColour(dialog);
    dialog.OnOK();
  }
  EXPECT_EQ(Database().FindTrack(TrackKey(L"T"))->color, static_cast<std::uint32_t>(other));
  m_app->GetDocument().OnEditUndo();
  EXPECT_EQ(Database().FindTrack(TrackKey(L"T"))->color, colour);
  // Name, colour and a point edit: one Undo takes all three back.
  Activate(L"T");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    // The three edits travel differently: the rename and the deletion change the database at once,
    // the colour stays in the box until OK. All three must still end up in one step.
    static_cast<wxTextCtrl*>(dialog.FindWindow(TrackDlg_t::kName))->ChangeValue("Renamed");
    EXPECT_TRUE(dialog.ApplyField(TrackDlg_t::kName));
    pickColour(dialog);
    ClickRow(dialog.GetList(), 0, false);
    PressKey(dialog.GetList(), WXK_DELETE);
    dialog.OnOK();
  }
  // Asserted because the lines below dereference what FindTrack returns for this name.
  ASSERT_TRUE(Database().HasTrack(TrackKey(L"Renamed")));
  EXPECT_EQ(StoredPoints(L"Renamed"), 4u);
  EXPECT_EQ(Database().FindTrack(TrackKey(L"Renamed"))->color, static_cast<std::uint32_t>(other));
  m_app->GetDocument().OnEditUndo();
  EXPECT_FALSE(Database().HasTrack(TrackKey(L"Renamed")));
  ASSERT_TRUE(Database().HasTrack(TrackKey(L"T")));
  EXPECT_EQ(StoredPoints(L"T"), 5u);
  EXPECT_EQ(Database().FindTrack(TrackKey(L"T"))->color, colour);
  Finish();
}

TEST_F(TrackDialogTest, TheStatisticsFollowTheRunAndTheMapCentresOnTheTrackOrTheSelectedPointsUntilCancel) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  AddTrack(L"T", 5);
  AddTrack(L"One", 1, false, 300000);
  window.SetZoomLevel(10);
  window.CenterOn(geo::Position_t(0, 0));
  SettleFrame();
  // The centre is read back from the window once it has settled, and Cancel is later compared with
  // this reading exactly, not with the position asked for.
  const geo::Position_t centre = window.GetCenter();
  Activate(L"T");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"5");
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kElapsedValue), L"0:00:40");
    EXPECT_NE(dialog.GetValueText(TrackDlg_t::kLengthValue), L"");
    EXPECT_NE(dialog.GetValueText(TrackDlg_t::kSpeedValue), L"");
    const std::wstring wholeLength = dialog.GetValueText(TrackDlg_t::kLengthValue);
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    ClickRow(list, 1, false);
    ClickRow(list, 2, true);
    // Two selected points give 20 s, not 10: each brings a leg of its own, and each leg lasts 10
    // s.
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"2");
    EXPECT_NE(dialog.GetValueText(TrackDlg_t::kLengthValue), wholeLength);
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kElapsedValue), L"0:00:20");
    // The "<end>" row alone: the whole track again.
    ClickRow(list, 5, false);
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"5");
    // Ctrl+click changes nothing.
    ClickRow(list, 0, false, true);
    EXPECT_EQ(list.GetPoints().GetSelection().GetFirst(), 5);
    EXPECT_TRUE(Enabled(dialog, TrackDlg_t::kInvert));
    // No elevations: no profile.
    EXPECT_FALSE(Enabled(dialog, TrackDlg_t::kProfile));
    dialog.OnShowOnMap();
    EXPECT_TRUE(dialog.IsMapViewMoved());
    // Only the latitude is compared, because the track runs due north along longitude 0, where the
    // map is already centred.
    EXPECT_NE(window.GetCenter().GetLatitude(), centre.GetLatitude());
    dialog.OnCancel();
  }
  EXPECT_EQ(window.GetZoomLevel(), 10);
  EXPECT_EQ(window.GetCenter().GetLatitude(), centre.GetLatitude());
  EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());

  // One point: no Invert; Show On Map centres and keeps the zoom; the centre
  // box zooms in to at least 24.
  Activate(L"One");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    EXPECT_FALSE(Enabled(dialog, TrackDlg_t::kInvert));
    EXPECT_TRUE(Enabled(dialog, TrackDlg_t::kShowOnMap));
    EXPECT_FALSE(Enabled(dialog, TrackDlg_t::kProfile));
    dialog.OnShowOnMap();
    EXPECT_NEAR(window.GetCenter().GetLongitude(), 300000, 2);
    EXPECT_EQ(window.GetZoomLevel(), 10);
    auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(TrackDlg_t::kCentre));
    EXPECT_FALSE(box->GetValue());
    // SetValue sends no event for a wxCheckBox, so the box's handler is called directly after it.
    box->SetValue(true);
    dialog.OnCentreBox();
    // Moves the map away first, so that only the click on the row can bring longitude 300000 back.
    // The zoom is still 10 at this point, so reaching 24 is also the click's doing.
    window.CenterOn(geo::Position_t(0, 0));
    ClickRow(dialog.GetList(), 0, false);
    EXPECT_NEAR(window.GetCenter().GetLongitude(), 300000, 2);
    EXPECT_GE(window.GetZoomLevel(), 24);
    dialog.OnCancel();
  }
  // Cancel has to undo the moves made by both Show On Map and the centre box, zoom and position
  // alike.
  EXPECT_EQ(window.GetZoomLevel(), 10);
  EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
  Finish();
}

TEST_F(TrackDialogTest, ShowProfileNeedsElevationsAndALength) {
  Start();
  // Altitudes 100, 101 and 102 m on three different positions: both conditions for a profile hold.
  AddTrack(L"High", 3, true);
  // Elevations on one spot: length 0.
  vdb::Track_t still;
  for (int i = 0; i < 3; ++i) {
    vdb::Trackpoint_t point(geo::Position_t(5000, 5000));
    point.position.SetAltitudeMetres(10.0);
    still.AppendTrackpoint(point);
  }
  Database().InsertTrack(TrackKey(L"Still"), still);
  Database().EndTransaction();
  for (const auto& [name, enabled] : {std::pair{L"High", true}, std::pair{L"Still", false}}) {
    Activate(name);
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    EXPECT_EQ(Enabled(dialog, TrackDlg_t::kProfile), enabled) << name;
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(TrackDialogTest, ANewTrackShowsTheHintWithoutLinksAndOkLeavesItsNameAndColourInTheActiveTrack) {
  Start();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  // The key names a track that is not in the database. The dialog opened with true then edits the
  // active track held by the selection.
  selection.SetActiveTrack(TrackKey(L"Track 1"));
  {
    TrackDlg_t dialog(true);
    dialog.InitDialog();
    EXPECT_TRUE(dialog.FindWindow(TrackDlg_t::kHint)->IsShown());
    EXPECT_EQ(dialog.FindWindow(TrackDlg_t::kHint)->GetLabel(), "Press OK to begin drawing");
    EXPECT_FALSE(dialog.GetLinkBar().IsEnabled());
    // A new track has no points, so the end row stands alone.
    EXPECT_EQ(dialog.GetList().GetItemCount(), 1);
    static_cast<wxTextCtrl*>(dialog.FindWindow(TrackDlg_t::kName))->ChangeValue("Walk");
    EXPECT_TRUE(dialog.GetColourBox().SelectValue(5));
    dialog.OnOK();
  }
  ASSERT_TRUE(selection.IsActiveTrackSet());
  EXPECT_EQ(selection.GetActiveTrackData().GetKey().GetName().GetText(), L"Walk");
  // After OK, name and colour live only in the selection's active track, which is still without
  // points, and the database holds no track at all.
  EXPECT_EQ(selection.GetActiveTrackData().GetTrack().GetPointCount(), 0u);
  EXPECT_EQ(selection.GetActiveTrackData().GetTrack().color, 5u);
  EXPECT_TRUE(Database().GetTracks().empty());
  // An existing track hides the hint.
  AddTrack(L"Old", 2);
  Activate(L"Old");
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    EXPECT_FALSE(dialog.FindWindow(TrackDlg_t::kHint)->IsShown());
    EXPECT_TRUE(dialog.GetLinkBar().IsEnabled());
    dialog.OnCancel();
  }
  Finish();
}

TEST_F(TrackDialogTest, TheRecordingTrackCannotBeEditedAndItsNewPointsShowAtOnce) {
  Start();
  AddTrack(L"Live", 3);
  Activate(L"Live");
  // This is the database's active track, the one being recorded, and is separate from the
  // selection's active track set above. The dialog locks its controls when the two are the same.
  Database().SetActiveTrack(TrackKey(L"Live"));
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    for (int id : {TrackDlg_t::kOk, TrackDlg_t::kName, TrackDlg_t::kColour, TrackDlg_t::kInvert, TrackDlg_t::kProfile})
      EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_FALSE(dialog.GetLinkBar().IsEnabled());
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    // Rows can still be selected while recording, but the selection cannot be edited, so Delete
    // must leave all 3 points.
    ClickRow(list, 1, false);
    EXPECT_FALSE(list.CanEditSelection());
    PressKey(list, WXK_DELETE);
    EXPECT_EQ(StoredPoints(L"Live"), 3u);
    // Live tracking appends a point.
    vdb::Trackpoint_t point(geo::Position_t(3000, 0));
    point.time = glo::Time_t(2020, 5, 6, 7, 8, 9) + glo::TimeSpan_t(30.0);
    // The test sends only the notification. The dialog has to add the row from the message itself,
    // giving 4 points and the end row, 5 in all.
    Database().GetBroadcaster().NotifyTrackPointAppended(TrackKey(L"Live"), point);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(3, vd::kPointIndex), L"4");
    // Row 4 is the end row. Selecting it drops the single point chosen earlier, so the statistics
    // cover the whole track: 4 points over 30 s.
    ClickRow(list, 5 - 1, false);
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"4");
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kElapsedValue), L"0:00:30");
    Database().GetBroadcaster().NotifyLastTrackPointErased(TrackKey(L"Live"));
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(dialog.GetValueText(TrackDlg_t::kPointsValue), L"3");
    dialog.OnCancel();
  }
  // The recording mark is taken off again with an empty key, after the dialog and before the frame
  // stops.
  Database().SetActiveTrack({});
  Finish();
}

TEST_F(TrackDialogTest, TheListsMenuOffersTheEditsItAllowsAndRunsTheChosenOne) {
  Start();
  AddTrack(L"T", 4);
  Activate(L"T");
  std::vector<std::wstring> labels;
  std::vector<bool> enabled;
  int choice = wxID_NONE;
  // The hook stands in for showing the menu: it notes the items and returns the id to run, or
  // wxID_NONE for no choice. It reads choice by reference, so each later assignment decides what
  // the next ShowContextMenu() does.
  vd::SetPopupMenuHook([&](wxWindow&, wxMenu& menu) {
    labels.clear();
    enabled.clear();
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      labels.push_back(item->GetItemLabel().ToStdWstring());
      enabled.push_back(item->IsEnabled());
    }
    return choice;
  });
  {
    TrackDlg_t dialog(false);
    dialog.InitDialog();
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    // Row 4 is the end row and holds no point, so Cut, Copy and Delete, items 0 to 2, have nothing
    // to work on.
    ClickRow(list, 4, false);
    list.ShowContextMenu(wxPoint(0, 0));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Cut", L"Copy", L"Delete", L"Paste", L"", L"Select All"}));
    EXPECT_FALSE(enabled[0]);
    EXPECT_FALSE(enabled[1]);
    EXPECT_FALSE(enabled[2]);
    choice = vd::ToWindowId(vd::TrackPointsListCtrl_t::kSelectAll);
    list.ShowContextMenu(wxPoint(0, 0));
    // The end is one past the last row: 4 points and the end row make 5.
    EXPECT_EQ(list.GetPoints().GetSelection().GetEnd(), 5);
    // Copy, then paste before the second point.
    choice = vd::ToWindowId(vd::TrackPointsListCtrl_t::kCopy);
    list.ShowContextMenu(wxPoint(0, 0));
    EXPECT_TRUE(enabled[1]);
    // The 4 copied points go in before row 1, giving 8. The selection then starts at 1 + 4 = 5,
    // the point that was in row 1 before the paste.
    ClickRow(list, 1, false);
    ASSERT_TRUE(list.CanPaste());
    choice = vd::ToWindowId(vd::TrackPointsListCtrl_t::kPaste);
    list.ShowContextMenu(wxPoint(0, 0));
    EXPECT_EQ(StoredPoints(L"T"), 8u);
    EXPECT_EQ(list.GetPoints().GetSelection().GetFirst(), 5);
    dialog.OnCancel();
  }
  // The hook holds references to this test's local variables and must be removed before they go
  // out of scope.
  vd::SetPopupMenuHook({});
  EXPECT_EQ(StoredPoints(L"T"), 4u);
  Finish();
}

TEST_F(TrackDialogTest, EndToEndADoubleClickOnTheTracksPageThenTwoRowsDeletedOkAndOneUndo) {
  vd::MainFrame_t& frame = Start();
  AddTrack(L"Five", 5);
  auto* tracks =
      dynamic_cast<vd::TracksPage_t*>(&frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kTracks));
  ASSERT_NE(tracks, nullptr);
  tracks->RefreshPage();
  auto& rows = tracks->GetList();
  ASSERT_EQ(rows.GetItemCount(), 1);
  // The page's double click opens the dialog for the selected track, so the track is selected
  // before the event is sent.
  vd::Selection_t::Instance().SelectTrack(TrackKey(L"Five"));
  std::wstring caption;
  int listed = 0;
  std::wstring points;
  // Queued before the double click, because the modal dialog keeps that call from returning. The
  // callback runs inside the dialog's own loop and copies what it sees to locals, which are
  // checked after the dialog has closed.
  wxTheApp->CallAfter([&] {
    TrackDlg_t* dialog = FindModalTrackDialog<TrackDlg_t>();
    if (dialog == nullptr) return;
    // PressRow needs the rows' places on screen, so the layout has to be finished first.
    SettleFrame();
    caption = dialog->GetTitle().ToStdWstring();
    vd::TrackPointsListCtrl_t& list = dialog->GetList();
    listed = list.GetItemCount();
    points = dialog->GetValueText(TrackDlg_t::kPointsValue);
    PressRow(list, 1, false);
    PressRow(list, 2, true);
    PressKey(list, WXK_DELETE);
    wxCommandEvent ok(wxEVT_BUTTON, TrackDlg_t::kOk);
    // OK ends the modal loop. Without it the event sent below would not return.
    dialog->ProcessWindowEvent(ok);
  });
  wxDataViewEvent activate(wxEVT_DATAVIEW_ITEM_ACTIVATED, &rows, rows.GetItemAt(0));
  rows.ProcessWindowEvent(activate);
  SettleFrame();
  EXPECT_EQ(caption, L"Track Properties");
  EXPECT_EQ(listed, 6);
  EXPECT_EQ(points, L"5");
  tracks->RefreshPage();
  ASSERT_EQ(rows.GetItemCount(), 1);
  // Five points less the two selected rows.
  EXPECT_EQ(rows.GetItemText(0, vd::kTrackPoints), L"3");
  m_app->GetDocument().OnEditUndo();
  SettleFrame();
  tracks->RefreshPage();
  EXPECT_EQ(rows.GetItemText(0, vd::kTrackPoints), L"5");
  Finish();
}

TEST_F(TrackDialogTest, EndToEndNewTrackOpensTheNewTrackFormAndOkKeepsTheNamedTrackActiveForDrawing) {
  vd::MainFrame_t& frame = Start();
  // Both flags start with the opposite of the expected value, so the test fails if the dialog
  // never opens.
  bool hint = false;
  bool links = true;
  wxTheApp->CallAfter([&] {
    TrackDlg_t* dialog = FindModalTrackDialog<TrackDlg_t>();
    if (dialog == nullptr) return;
    hint = dialog->FindWindow(TrackDlg_t::kHint)->IsShown();
    links = dialog->GetLinkBar().IsEnabled();
    static_cast<wxTextCtrl*>(dialog->FindWindow(TrackDlg_t::kName))->ChangeValue("Walk");
    dialog->GetColourBox().SelectValue(6);
    wxCommandEvent ok(wxEVT_BUTTON, TrackDlg_t::kOk);
    dialog->ProcessWindowEvent(ok);
  });
  // The callback above is already queued when the command goes out, and the call returns only
  // after that callback has pressed OK.
  EXPECT_TRUE(vd::SendCommand(frame.GetMapWindow(), 32867));
  SettleFrame();
  EXPECT_TRUE(hint);
  EXPECT_FALSE(links);
  vd::Selection_t& selection = vd::Selection_t::Instance();
  ASSERT_TRUE(selection.IsActiveTrackSet());
  EXPECT_EQ(selection.GetActiveTrackData().GetKey().GetName().GetText(), L"Walk");
  EXPECT_EQ(selection.GetActiveTrackData().GetTrack().color, 6u);
  EXPECT_TRUE(Database().GetTracks().empty());
  Finish();
}

// The window system's own presses and keys: GTK's handling of them must
// not reach the list, the list's must.
TEST_F(TrackDialogTest, RealClicksAShiftClickAndTheDeleteKeyReachTheListThroughTheWindowSystem) {
  Start();
  AddTrack(L"Five", 5);
  vdtest::RealInput_t input;
  if (!input.IsReady()) {
    // GTEST_SKIP returns from the test, so the frame must be stopped before it.
    Finish();
    GTEST_SKIP() << "no XTEST on this X server";
  }
  std::vector<afx::Selection_t::State_t> states;
  std::size_t left = 0;
  std::size_t undone = 0;
  std::size_t redone = 0;
  std::size_t undoneByTool = 0;
  bool canPaste = false;
  std::vector<bool> tools;
  std::vector<std::wstring> tips;
  std::vector<std::wstring> menu;
  vd::SetPopupMenuHook([&](wxWindow&, wxMenu& shown) {
    for (const wxMenuItem* item : shown.GetMenuItems()) menu.push_back(item->GetItemLabel().ToStdWstring());
    return wxID_NONE;
  });
  // Real input arrives through the X server some time after it is posted. This runs the event loop
  // until the condition holds or 200 rounds of 5 ms have passed, and reports nothing itself: a
  // timeout shows up in the values compared at the end.
  const auto wait = [](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      wxYield();
      wxMilliSleep(5);
    }
  };
  wxTheApp->CallAfter([&] {
    TrackDlg_t* dialog = FindModalTrackDialog<TrackDlg_t>();
    if (dialog == nullptr) return;
    SettleFrame();
    dialog->Raise();
    vd::TrackPointsListCtrl_t& list = dialog->GetList();
    const afx::Selection_t& selection = list.GetPoints().GetSelection();
    wxPoint row;
    // If the row has no point on screen, no state is recorded, and the comparison of states at the
    // end fails.
    if (vdapptest::GetRowScreenPoint(list, 1, row)) {
      input.PostClick(row);
      wait([&] { return selection.GetFirst() == 1; });
      states.push_back(selection.GetState());
    }
    if (vdapptest::GetRowScreenPoint(list, 3, row)) {
      input.PostClick(row, true);
      wait([&] { return selection.GetEnd() == 4; });
      states.push_back(selection.GetState());
    }
    // A real key stroke goes to whatever has the focus, so this relies on the clicks before it
    // having put the focus on the list.
    input.PostStroke(vdtest::RealInput_t::kDeleteKey);
    wait([&] { return StoredPoints(L"Five") != 5; });
    left = StoredPoints(L"Five");
    states.push_back(selection.GetState());
    // Ctrl+Z and Ctrl+Y with the focus on the list: the dialog's own undo
    // and redo.
    const auto control = [&](int letter) {
      // wxWidgets sends this event ahead of the ordinary key events, which lets a dialog take a
      // shortcut before the focused control does. The list is named as the source, as if it had
      // the focus.
      wxKeyEvent hook(wxEVT_CHAR_HOOK);
      hook.m_keyCode = letter;
      hook.SetControlDown(true);
      hook.SetEventObject(&list);
      dialog->GetEventHandler()->ProcessEvent(hook);
      return StoredPoints(L"Five");
    };
    undone = control('Z');
    redone = control('Y');
    // The tool bar's buttons follow the list: a point selected, something
    // to undo, nothing to redo; its tips are the commands' names.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Paste follows what an earlier copy left on the clipboard.
    canPaste = list.CanPaste();
    afx::DialogToolBar_t& bar = dialog->GetToolBar();
    for (int command : {TrackDlg_t::kCutCommand, TrackDlg_t::kCopyCommand, TrackDlg_t::kPasteCommand,
                        TrackDlg_t::kDeleteCommand, TrackDlg_t::kUndoCommand, TrackDlg_t::kRedoCommand}) {
      tools.push_back(bar.GetToolEnabled(command));
      tips.push_back(bar.GetToolShortHelp(command).ToStdWstring());
    }
    // Undo from the tool bar, with the focus still on the list.
    wxCommandEvent undo(wxEVT_TOOL, TrackDlg_t::kUndoCommand);
    // This undo brings the points back to 5. The redo after it leaves 2 again, which is the count
    // OK must store.
    bar.GetEventHandler()->ProcessEvent(undo);
    undoneByTool = StoredPoints(L"Five");
    wxCommandEvent redo(wxEVT_TOOL, TrackDlg_t::kRedoCommand);
    bar.GetEventHandler()->ProcessEvent(redo);
    // A right press on another row selects it and brings the list's menu.
    if (vdapptest::GetRowScreenPoint(list, 0, row)) {
      // The last argument is the X button number; 3 is the right button.
      input.PostClick(row, false, 3);
      wait([&] { return !menu.empty(); });
      states.push_back(selection.GetState());
    }
    wxCommandEvent ok(wxEVT_BUTTON, TrackDlg_t::kOk);
    dialog->ProcessWindowEvent(ok);
  });
  // Does not return until the queued callback has pressed OK, so the collected values are complete
  // for the checks that follow.
  vd::GetUserDataDialogs().OpenTrack(TrackKey(L"Five"), false);
  SettleFrame();
  using S = afx::Selection_t::State_t;
  vd::SetPopupMenuHook({});
  // In order: the click on row 1, the Shift+click on row 3, the single row left after the
  // deletion, and the right press on row 0.
  EXPECT_EQ(states, (std::vector<S>{{1, 2, 1, 1}, {1, 4, 1, 3}, {1, 2, 1, 1}, {0, 1, 0, 0}}));
  EXPECT_EQ(menu, (std::vector<std::wstring>{L"Cut", L"Copy", L"Delete", L"Paste", L"", L"Select All"}));
  EXPECT_EQ(left, 2u);
  EXPECT_EQ(undone, 5u);
  EXPECT_EQ(redone, 2u);
  EXPECT_EQ(tools, (std::vector<bool>{true, true, canPaste, true, true, false}));
  EXPECT_EQ(tips, (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste", L"Delete", L"Undo", L"Redo"}));
  EXPECT_EQ(undoneByTool, 5u);
  EXPECT_EQ(StoredPoints(L"Five"), 2u);
  Finish();
}

}  // namespace
