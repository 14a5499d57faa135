// Find Nearest Places and Recently Found Places in the running program on
// the dense product: the searches on the dialog's worker fill the list
// nearest first, the choices restart them, a chosen row moves the map and
// OK keeps the place among the recent finds; the program's forms for a
// route and for a new waypoint.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "win/WIN_MessageBox.h"
#include "VD_Document.h"
#include "dialogs/VD_FindNearestDialog.h"
#include "dialogs/VD_FindRecentDialog.h"
#include "VD_FindPlacesTest.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "VD_Pump.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_WaypointDialog.h"
#include "afx/AFX_UiThread.h"
#include "glo/GLO_Char.h"
#include "win/WIN_Locale.h"
#include "fnd/FND_PointResult.h"
#include "fnd/FND_RecentResults.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_WaypointResult.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseChart.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_SearchParameters.h"
#include "tdb/TDB_Registry.h"
#include "support/RealInput.h"

namespace {

// Exercises the nearest and recent searches from the keyboard command down to the result list. The
// dialog's searches run on a worker, so tests wait for the newest request before reading the list;
// those that feed results or timer calls by hand stop the worker first. The fixture sets the
// stored product, view and search type before the program starts, and empties the recent finds
// that the dialogs share through the registry. Closer to the list itself, a separate fixture feeds
// it made-up results and records what it tells its listener.
geo::Position_t NearestDenseMiddle() {
  const mapkit::DenseOptions options;
  // Half the side of the whole chart. The same amount is taken off the north edge and added to the
  // west edge, which gives the middle because the chart is as many cells high as wide.
  const std::int32_t half = options.mapsAcross * options.cellsAcross * mapkit::kDenseCell / 2;
  return geo::Position_t(mapkit::kDenseNorth - half, mapkit::kDenseWest + half);
}

// Latitude and longitude are compared separately, in map units, and a difference equal to the
// limit still counts as near.
bool Near(const geo::Position_t& a, const geo::Position_t& b, std::int32_t units) {
  return std::abs(a.GetLatitude() - b.GetLatitude()) <= units && std::abs(a.GetLongitude() - b.GetLongitude()) <= units;
}

// Waits until the dialog's newest request has been answered.
void WaitForSearch(fnd::NearestDialog_t& dialog) {
  // A search that newer ones have replaced does not end the wait; only the answer to the latest
  // request does. If the time runs out, the assertion ends this helper but not the calling test.
  vdapptest::PumpUntil([&] { return !dialog.IsSearching(); });
  ASSERT_FALSE(dialog.IsSearching());
}

class FindNearestWindow : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    mapkit::UseDenseChartStore();
    // The product and its saved view are stored before the program starts, so the map opens on the
    // dense chart's middle with places on all sides.
    tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseProductKey);
    tdb::Registry_t::Instance().SaveView(mapkit::kDenseProductKey, NearestDenseMiddle(), 128.0, 0.0);
    m_recorded = vd::SetUserDataDialogs(nullptr);
    fnd::Registry_t& find = fnd::Registry_t::Instance();
    find.nearestType.Set(206);
    find.nearestSubtype.Set(0);
    // Keys are deleted from the last to the first, because deleting one moves up those behind it.
    // With two keys the loop visits 1 and 0, and with none it does not run.
    for (std::uint32_t i = find.recentResults.GetSubKeyCount(); i-- > 0;)
      find.recentResults.DeleteKeyTree(win::RegKey_t(find.recentResults, i).GetName());
  }
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    // A test that was skipped before Open has no running program to stop.
    if (m_frame != nullptr) Stop();
    FrameTest_t::TearDown();
  }
  // Starting is left to the tests, so that one that skips for lack of real input never starts the
  // program.
  vd::MapWindow_t& Open() {
    m_frame = &Start();
    vd::MapWindow_t& window = m_frame->GetMapWindow();
    EXPECT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseProductKey);
    return window;
  }
  // The keys in the frame, with the action on the dialog once it shows.
  int Press(int modifiers, std::function<void(wxDialog&)> action) {
    // The count is 1 if the command opened a dialog and stays 0 if none showed, which is what the
    // callers assert on.
    int shown = 0;
    // The action is registered before the key is struck, because the dialog runs its own modal
    // loop and gives this function no turn until it ends. The action therefore has to end the
    // dialog itself.
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      ++shown;
      action(d);
    });
    // Simulated keys go to the active window, so the frame must be active before they are sent.
    m_frame->Raise();
    vdapptest::PumpUntil([&] { return m_frame->IsActive(); });
    wxUIActionSimulator keys;
    keys.Char('F', modifiers);
    vdapptest::PumpUntil([&] { return shown == 1; });
    return shown;
  }
  static std::uint32_t RecentCount() { return fnd::Registry_t::Instance().recentResults.GetSubKeyCount(); }

  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

TEST_F(FindNearestWindow, EndToEndCtrlShiftFFillsTheListNearestFirstAChosenRowMovesTheMapAndCtrlAltFShowsItFirst) {
  vd::MapWindow_t& window = Open();
  const geo::Position_t centre = window.GetCenter();
  // Name and position are copied out of the dialog, because its results are gone once OK has
  // closed it.
  geo::Position_t chosen;
  std::wstring chosenName;
  ASSERT_EQ(Press(wxMOD_CONTROL | wxMOD_SHIFT,
                  [&](wxDialog& d) {
                    auto* dialog = dynamic_cast<vd::FindNearestDialog_t*>(&d);
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_EQ(d.GetTitle(), "Find Nearest Places");
                    WaitForSearch(*dialog);
                    fnd::ResultsListCtrl_t& list = dialog->GetList();
                    ASSERT_FALSE(list.HasNoResults());
                    ASSERT_GE(list.GetRowCount(), 3u);
                    // Nearest first, from the view's centre.
                    for (std::size_t i = 1; i < list.GetRowCount(); ++i)
                      EXPECT_LE(list.GetRow(i - 1).leg.Get().GetDistance(), list.GetRow(i).leg.Get().GetDistance());
                    // The distances are measured from the centre the map had when the dialog
                    // opened, even though selecting a place moves the map afterwards.
                    EXPECT_TRUE(Near(list.GetRow(0).leg.Get().GetOrigin(), centre, 1));
                    // The first row is selected when the search ends.
                    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
                    // Row 2 is taken because row 0 is already selected when the search ends;
                    // choosing another row proves that the selection moves the map.
                    list.SelectItem(2);
                    const fnd::ResultIntf_t& place = *list.GetRow(2).result;
                    chosen = place.GetPosition();
                    chosenName = place.GetName();
                    EXPECT_TRUE(Near(window.GetCenter(), chosen, 0x100));
                    EXPECT_TRUE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
                    vdwx::ClickButton(d, wxID_OK);
                  }),
            1);
  // OK leaves the map on the chosen place, where Cancel would have put it back.
  EXPECT_TRUE(Near(window.GetCenter(), chosen, 0x100));
  ASSERT_EQ(RecentCount(), 1u);

  ASSERT_EQ(Press(wxMOD_CONTROL | wxMOD_ALT,
                  [&](wxDialog& d) {
                    auto* dialog = dynamic_cast<vd::FindRecentDialog_t*>(&d);
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_EQ(d.GetTitle(), "Recently Found Places");
                    ASSERT_GE(dialog->GetResults().Size(), 1u);
                    // The place arrives here only through the stored recent finds, since the first
                    // dialog no longer exists.
                    EXPECT_EQ(dialog->GetResults().At(0)->GetName(), chosenName);
                    EXPECT_EQ(dialog->GetSelectedIndex(), 0);
                    vdwx::ClickButton(d, wxID_CANCEL);
                  }),
            1);
}

// The dialog over the main frame's map window, run modally with the test.
void RunNearest(vd::MapWindow_t& window, int mode, const std::function<void(vd::FindNearestDialog_t&)>& test) {
  // Mode 1 brings the texts for inserting into a route; any other mode passes empty ones and
  // leaves the dialog its own.
  vd::FindNearestDialog_t dialog(window, window.GetCenter(), mode == 1 ? L"Add to Route" : L"",
                                 mode == 1 ? L"Find and Insert Nearest Place" : L"", mode);
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    test(dialog);
    // The test may have ended the dialog itself; otherwise it is cancelled here so that DoModal
    // returns.
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
  dialog.DoModal();
  // As the program's callers do after Cancel.
  window.ClearFound();
}

TEST_F(FindNearestWindow, ModeOneShowsItsCaptionAndAddToRouteAndNeverMakeWaypoint) {
  vd::MapWindow_t& window = Open();
  RunNearest(window, 1, [&](vd::FindNearestDialog_t& d) {
    EXPECT_EQ(d.GetTitle(), "Find and Insert Nearest Place");
    EXPECT_EQ(vdwx::FindControl<wxButton>(d, wxID_OK).GetLabel(), "Add to Route");
    WaitForSearch(d);
    ASSERT_FALSE(d.GetList().HasNoResults());
    // A search with results would normally enable the button for the selected first row, so in
    // mode 1 it has to be disabled as well as hidden.
    EXPECT_FALSE(vdwx::FindControl<wxButton>(d, fnd::NearestDialog_t::kIdMakeWaypoint).IsShown());
    EXPECT_FALSE(vdwx::FindControl<wxButton>(d, fnd::NearestDialog_t::kIdMakeWaypoint).IsEnabled());
  });
}

TEST_F(FindNearestWindow, MakeWaypointIsOnlyForASelectedPlaceAndItsOkAloneRecordsTheFind) {
  vd::MapWindow_t& window = Open();
  const std::size_t before = vd::Document_t::GetDocument().GetDatabase().GetWaypoints().size();
  // Cancel comes first, while no find is recorded, so its expected count is 0. The round with OK
  // then brings the count to 1.
  for (const int waypointEnd : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(waypointEnd);
    RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
      wxButton& make = vdwx::FindControl<wxButton>(d, fnd::NearestDialog_t::kIdMakeWaypoint);
      EXPECT_TRUE(make.IsShown());
      WaitForSearch(d);
      ASSERT_FALSE(d.GetList().HasNoResults());
      EXPECT_TRUE(make.IsEnabled());
      // The list's notification is called directly, which tests the dialog's reaction apart from
      // the list's own behaviour.
      d.OnSelectionCleared();
      EXPECT_FALSE(make.IsEnabled());
      d.GetList().SelectItem(1);
      EXPECT_TRUE(make.IsEnabled());
      int shown = 0;
      // The waypoint dialog opens inside the first dialog's modal loop, so its action is
      // registered just before the button is pressed.
      vdwx::WhenModalDialogShows([&](wxDialog& w) {
        ++shown;
        EXPECT_NE(dynamic_cast<vd::WaypointDialog_t*>(&w), nullptr);
        vdwx::ClickButton(w, waypointEnd == wxID_OK ? win::kIdOk : win::kIdCancel);  // its own buttons' ids
      });
      vdwx::ClickButton(d, fnd::NearestDialog_t::kIdMakeWaypoint);
      // The click returns only after the waypoint dialog has closed, so the count is final here.
      EXPECT_EQ(shown, 1);
    });
    // RunNearest leaves the find dialog by Cancel in both rounds, so a recorded find can come only
    // from the waypoint dialog's OK.
    EXPECT_EQ(RecentCount(), waypointEnd == wxID_OK ? 1u : 0u);
  }
  // One waypoint more over both rounds: the cancelled one must not be kept.
  EXPECT_EQ(vd::Document_t::GetDocument().GetDatabase().GetWaypoints().size(), before + 1);
}

TEST_F(FindNearestWindow, EachKeystrokeRestartsAndTheNewestTextWinsAndIsHighlighted) {
  vd::MapWindow_t& window = Open();
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    ASSERT_FALSE(d.GetList().HasNoResults());
    // A name of a place found, typed one letter at a time.
    const std::wstring name = d.GetList().GetRow(0).result->GetName();
    ASSERT_FALSE(name.empty());
    const std::size_t before = d.GetRequestCount();
    wxTextCtrl& containing = vdwx::FindControl<wxTextCtrl>(d, fnd::NearestDialog_t::kIdContaining);
    // At most three letters are used, and fewer when the name is shorter, so that substr and the
    // request count agree.
    const std::wstring typed = name.substr(0, std::min<std::size_t>(name.size(), 3));
    // SetValue sends a text event for each longer text, and nothing waits in between, so later
    // requests overtake the earlier ones.
    for (std::size_t n = 1; n <= typed.size(); ++n) containing.SetValue(wxString(typed.substr(0, n)));
    EXPECT_EQ(d.GetRequestCount(), before + typed.size());
    WaitForSearch(d);
    const unsigned locale = win::GetUserLocale();
    // Text and names are compared in capitals under the user's locale, so the case typed does not
    // matter.
    EXPECT_EQ(d.GetList().GetHighlight(), glo::ToUpper(typed, locale));
    ASSERT_FALSE(d.GetList().HasNoResults());
    for (std::size_t i = 0; i < d.GetResults().Size(); ++i)
      EXPECT_NE(glo::ToUpper(d.GetResults().At(i)->GetName(), locale).find(glo::ToUpper(typed, locale)),
                std::wstring::npos);
    // A text the program puts there starts nothing.
    containing.ChangeValue("zz");
    EXPECT_EQ(d.GetRequestCount(), before + typed.size());
  });
}

// Typed by real keys at a hand's pace, each letter's search ending before
// the next: the keyboard stays in the field, so every letter lands there
// and not in the list the search fills.
TEST_F(FindNearestWindow, TypingIntoContainingKeepsTheKeyboardThereWhileEachSearchFillsTheList) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MapWindow_t& window = Open();
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    // The dialog has the keyboard, as a window manager gives it to a new one.
    vdtest::PumpUntil([&] { return d.IsShownOnScreen(); }, 2000);
    d.Raise();
    vdtest::PumpUntil([&] { return d.IsActive(); }, 2000);
    WaitForSearch(d);
    wxTextCtrl& containing = vdwx::FindControl<wxTextCtrl>(d, fnd::NearestDialog_t::kIdContaining);
    // The click lands ten pixels from the left edge at half height, inside the field, and gives it
    // the keyboard as a user would.
    input.Click(containing, wxPoint(10, containing.GetClientSize().GetHeight() / 2));
    const std::string typed = "garage";
    for (char letter : typed) {
      input.Stroke(letter);
      // Waiting for the search and then a little longer gives a list that takes the focus on
      // filling the chance to do so before the next letter.
      WaitForSearch(d);
      vdtest::PumpFor(100);
    }
    EXPECT_EQ(containing.GetValue(), typed);
    wxWindow* focus = wxWindow::FindFocus();
    // The focus may be on a window inside the text control, which counts as the field too.
    EXPECT_TRUE(focus == &containing || (focus != nullptr && containing.IsDescendant(focus)))
        << (focus != nullptr ? vdwx::DescribeControl(*focus) : std::string("no control"));
    ASSERT_FALSE(d.GetList().HasNoResults());
    for (std::size_t i = 0; i < d.GetList().GetRowCount(); ++i)
      EXPECT_NE(d.GetList().GetRow(i).result->GetName().find(L"Garage"), std::wstring::npos);
  });
}

TEST_F(FindNearestWindow, SwitchingToWaypointsForgetsTheSelectionAndARefoundPlaceIsSelectedAgain) {
  vd::MapWindow_t& window = Open();
  vdb::Database_t& db = vd::Document_t::GetDocument().GetDatabase();
  db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"HOME")), vdb::Waypoint_t(window.GetCenter()));
  db.EndTransaction();
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    ASSERT_GE(d.GetList().GetRowCount(), 3u);
    d.GetList().SelectItem(2);
    const fnd::ResultIntf_t& place = *d.GetList().GetRow(2).result;
    // Identity and name are copied first, because the search started below replaces the row that
    // the reference points to.
    const std::uint32_t id = place.GetIdentity();
    const std::wstring name = place.GetName();
    // The same category again with the place's name: it is found and
    // selected again.
    vdwx::FindControl<wxTextCtrl>(d, fnd::NearestDialog_t::kIdContaining).ChangeValue(wxString(name));
    d.NewSearch();
    WaitForSearch(d);
    EXPECT_EQ(d.GetRememberedId(), static_cast<std::int32_t>(id));
    const std::vector<int> rows = d.GetList().GetSelectedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(d.GetList().GetRow(static_cast<std::size_t>(rows[0])).result->GetIdentity(), id);
    // To the waypoints: the map identity means nothing there.
    wxChoice& category = vdwx::FindControl<wxChoice>(d, fnd::NearestDialog_t::kIdCategory);
    // The category is found by the text shown, so the test does not depend on its place in the
    // list; -1 means it is missing.
    int waypoints = -1;
    for (unsigned i = 0; i < category.GetCount(); ++i)
      if (category.GetString(i) == "Waypoints") waypoints = static_cast<int>(i);
    ASSERT_GE(waypoints, 0);
    // The old name would filter out HOME, so it is cleared before the category changes.
    vdwx::FindControl<wxTextCtrl>(d, fnd::NearestDialog_t::kIdContaining).ChangeValue("");
    d.ChooseCategory(waypoints);
    // The remembered place is dropped as soon as the category is chosen, so this is checked before
    // the new search has ended.
    EXPECT_EQ(d.GetRememberedId(), -1);
    WaitForSearch(d);
    ASSERT_EQ(d.GetResults().Size(), 1u);
    EXPECT_EQ(d.GetResults().At(0)->GetName(), L"HOME");
  });
}

TEST_F(FindNearestWindow, AFartherPlaceIsAppendedUnsortedANearerOneSortsAndNoneShowsNoItemsFound) {
  vd::MapWindow_t& window = Open();
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    // With the worker stopped, no real result can mix with the ones handed in below.
    d.StopWorker();
    // The search's centre (the map has moved to the first place since).
    ASSERT_FALSE(d.GetList().HasNoResults());
    const geo::Position_t c = d.GetList().GetRow(0).leg.Get().GetOrigin();
    // Places the hit due north of the centre, so that its latitude offset serves as its distance
    // too.
    const auto hit = [&](const wchar_t* name, std::int32_t dlat) {
      fnd::NearestWaypointHit_t h;
      h.name = name;
      h.position = geo::Position_t(c.GetLatitude() + dlat, c.GetLongitude());
      h.distance = static_cast<std::uint32_t>(dlat);
      d.OnWaypointFound(h);
    };
    d.OnSearchStarted();
    d.GetList().SortBy(fnd::ResultsListCtrl_t::kNameColumn, true);
    // B at 1000 is followed by A at 2000. A is farther than the last result, so it goes to the end
    // even though the list is sorted by name.
    hit(L"B", 1000);
    hit(L"A", 2000);
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < d.GetList().GetRowCount(); ++i) names.push_back(d.GetList().GetRow(i).result->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B", L"A"})) << "appended, not sorted by name";
    // C at 500 is nearer than what is there, so the whole list is sorted, now by name as chosen:
    // A, B, C.
    hit(L"C", 500);
    names.clear();
    for (std::size_t i = 0; i < d.GetList().GetRowCount(); ++i) names.push_back(d.GetList().GetRow(i).result->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"C"}));
    // A search that finds nothing.
    d.OnSearchStarted();
    // Finishing without a hit since the start puts the text row in, which is shown but counts as
    // no result.
    d.OnSearchFinished();
    EXPECT_TRUE(d.GetList().HasNoResults());
    EXPECT_EQ(d.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"No items found");
    EXPECT_FALSE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
    EXPECT_FALSE(vdwx::FindControl<wxButton>(d, fnd::NearestDialog_t::kIdProperties).IsEnabled());
  });
}

TEST_F(FindNearestWindow, TheBusyAnimationComesOnlyAfterTheWaitWithTheListAtMostHalfFull) {
  vd::MapWindow_t& window = Open();
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    d.StopWorker();
    EXPECT_FALSE(d.IsBusyShown());
    // The half is rounded down: with 15 rows it is 7, so 8 results are enough to keep the
    // animation away.
    ASSERT_GT(d.GetResults().Size(), static_cast<std::size_t>(d.GetRows() / 2));
    d.OnWaitTimer();
    EXPECT_FALSE(d.IsBusyShown()) << "more than half the rows are filled";
    // Starting empties the results, so the same timer call that showed nothing before now shows
    // the animation.
    d.OnSearchStarted();
    EXPECT_FALSE(d.IsBusyShown()) << "not before the timer";
    d.OnWaitTimer();
    EXPECT_TRUE(d.IsBusyShown());
    d.OnSearchFinished();
    EXPECT_FALSE(d.IsBusyShown());
  });
}

TEST_F(FindNearestWindow, EnlargingTheDialogWithFewerResultsThanRowsSearchesAgain) {
  vd::MapWindow_t& window = Open();
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    // Few results: a name that only some places hold.
    WaitForSearch(d);
    const std::wstring name = d.GetList().GetRow(0).result->GetName();
    // Searching for a full name leaves few matches, which creates the condition that enlarging has
    // to find: room for more rows than there are results.
    vdwx::FindControl<wxTextCtrl>(d, fnd::NearestDialog_t::kIdContaining).SetValue(wxString(name));
    WaitForSearch(d);
    ASSERT_LT(d.GetResults().Size(), d.GetRows());
    const std::size_t before = d.GetRequestCount();
    const wxSize size = d.GetSize();
    d.SetSize(wxSize(size.x, size.y + 300));
    // The size change is handled by events after SetSize, so the loop is pumped until a new
    // request has been made.
    vdapptest::PumpUntil([&] { return d.GetRequestCount() > before; });
    EXPECT_GT(d.GetRequestCount(), before);
  });
}

TEST_F(FindNearestWindow, TheRecentDialogOpensOnTheNewestPlaceOrShowsNoItemsFound) {
  vd::MapWindow_t& window = Open();
  {
    // The dialog without results has its own block, so it is gone before places are stored and the
    // second dialog opens.
    vd::FindRecentDialog_t empty(window, L"", L"", 0);
    vdwx::WhenModalDialogShows([&](wxDialog&) {
      EXPECT_TRUE(empty.GetList().HasNoResults());
      EXPECT_EQ(empty.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"No items found");
      EXPECT_FALSE(vdwx::FindControl<wxButton>(empty, wxID_OK).IsEnabled());
      empty.EndModal(wxID_CANCEL);
    });
    empty.DoModal();
  }
  // Two places kept, the second newer.
  std::vector<std::wstring> names;
  std::vector<geo::Position_t> positions;
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    ASSERT_GE(d.GetResults().Size(), 2u);
    const win::RegKey_t& recent = fnd::Registry_t::Instance().recentResults;
    for (std::size_t i = 0; i < 2; ++i) {
      const fnd::ResultIntf_t& place = *d.GetList().GetRow(i).result;
      // The times are 1000 and 1001, so the place from row 1 is the newer and must come first in
      // the recent dialog.
      fnd::StoreRecentResult(recent, place, 10, 1000 + static_cast<std::int64_t>(i));
      names.push_back(place.GetName());
      positions.push_back(place.GetPosition());
    }
  });
  // The centre is read after RunNearest has put the map back and before the recent dialog moves it
  // to the newest place.
  const geo::Position_t before = window.GetCenter();
  vd::FindRecentDialog_t dialog(window, L"", L"", 0);
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    ASSERT_EQ(dialog.GetResults().Size(), 2u);
    EXPECT_EQ(dialog.GetResults().At(0)->GetName(), names[1]);
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_TRUE(Near(window.GetCenter(), positions[1], 0x100));
    wxButton& make = vdwx::FindControl<wxButton>(dialog, fnd::RecentDialog_t::kIdMakeWaypoint);
    EXPECT_TRUE(make.IsShown());
    EXPECT_TRUE(make.IsEnabled());
    // Preferences... that keep one place: the list follows at once, also
    // when the sheet is left with Cancel.
    vdwx::WhenModalDialogShows([&](wxDialog& sheet) {
      // The setting changes while the sheet is open and the sheet is then cancelled, so the
      // shorter list shows that the dialog reads the setting again whichever way the sheet ends.
      fnd::Registry_t::Instance().maxRecent.Set(1);
      vdwx::ClickButton(sheet, wxID_CANCEL);
    });
    vdwx::ClickButton(dialog, fnd::RecentDialog_t::kIdPreferences);
    EXPECT_EQ(dialog.GetResults().Size(), 1u);
    EXPECT_EQ(dialog.GetResults().At(0)->GetName(), names[1]);
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  dialog.DoModal();
  // The limit is a stored setting, so it is put back before other tests keep recent places.
  fnd::Registry_t::Instance().maxRecent.ResetToDefault();
  EXPECT_TRUE(Near(window.GetCenter(), before, 0x100));
}

// Recently Found Places lists the places newest first and is not sorted
// by its headings: a real click on each heading, twice, keeps the order and
// shows no sort arrow on any heading.
TEST_F(FindNearestWindow, AClickOnARecentlyFoundHeadingKeepsTheNewestFirstOrderAndShowsNoArrow) {
  vd::MapWindow_t& window = Open();
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  // Three places kept, the farthest of the nearest three the newest: newest
  // first is farthest first, not the order of any column's sort.
  std::vector<std::wstring> newestFirst;
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    ASSERT_GE(d.GetResults().Size(), 3u);
    const win::RegKey_t& recent = fnd::Registry_t::Instance().recentResults;
    for (std::size_t i = 0; i < 3; ++i) {
      const fnd::ResultIntf_t& place = *d.GetList().GetRow(i).result;
      fnd::StoreRecentResult(recent, place, 10, 1000 + static_cast<std::int64_t>(i));
      // Each place goes to the front. Rows 0, 1 and 2 get the times 1000, 1001 and 1002, and the
      // expected order becomes 2, 1, 0.
      newestFirst.insert(newestFirst.begin(), place.GetName());
    }
  });
  ASSERT_EQ(newestFirst.size(), 3u);
  int clicks = 0;
  ASSERT_EQ(Press(wxMOD_CONTROL | wxMOD_ALT,
                  [&](wxDialog& d) {
                    auto* dialog = dynamic_cast<vd::FindRecentDialog_t*>(&d);
                    ASSERT_NE(dialog, nullptr);
                    vdapptest::RaiseDialog(d);
                    fnd::ResultsListCtrl_t& list = dialog->GetList();
                    const auto names = [&] {
                      std::vector<std::wstring> shown;
                      for (std::size_t r = 0; r < list.GetRowCount(); ++r)
                        shown.push_back(list.GetRow(r).result != nullptr ? list.GetRow(r).result->GetName() : L"");
                      return shown;
                    };
                    const auto arrows = [&] {
                      std::vector<int> shown;
                      for (unsigned i = 0; i < list.GetColumnCount(); ++i)
                        shown.push_back(vdtest::RealInput_t::GetHeadingArrow(*list.GetColumn(i)));
                      return shown;
                    };
                    // An arrow value of 0 stands for no sort arrow, so the list of all columns
                    // must equal one of zeros.
                    const std::vector<int> none(list.GetColumnCount(), 0);
                    EXPECT_EQ(names(), newestFirst);
                    EXPECT_EQ(arrows(), none) << "as it opens";
                    for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
                      wxDataViewColumn& column = *list.GetColumn(i);
                      if (column.IsHidden()) continue;
                      SCOPED_TRACE(column.GetTitle().ToStdString());
                      // A heading that sorts would reverse its order on the second click, so one
                      // click alone might miss a change.
                      for (int twice = 0; twice < 2; ++twice) {
                        // The rectangle is read anew for every click, in case the heading has
                        // moved or changed its width.
                        const wxRect rect = vdtest::RealInput_t::GetHeadingRect(column);
                        ASSERT_FALSE(rect.IsEmpty());
                        input.MoveTo(wxPoint(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2));
                        input.Click();
                        vdtest::PumpFor(100);
                        ++clicks;
                        EXPECT_EQ(names(), newestFirst);
                        EXPECT_EQ(arrows(), none);
                      }
                    }
                    EXPECT_TRUE(d.IsShown()) << "a heading's click closed the dialog";
                    vdwx::ClickButton(d, wxID_CANCEL);
                  }),
            1);
  // Two clicks mean that at least one heading was visible; otherwise the loop could pass without
  // testing anything.
  EXPECT_GE(clicks, 2);
}

TEST_F(FindNearestWindow, TheRecentDialogForARouteShowsItsTextsAndNoMakeWaypoint) {
  vd::MapWindow_t& window = Open();
  vd::FindRecentDialog_t dialog(window, L"Add to Route", L"Insert Recently Found Place", 1);
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    EXPECT_EQ(dialog.GetTitle(), "Insert Recently Found Place");
    EXPECT_EQ(vdwx::FindControl<wxButton>(dialog, wxID_OK).GetLabel(), "Add to Route");
    // The button is hidden in mode 1 whatever the list holds, so the test needs no recent places.
    EXPECT_FALSE(vdwx::FindControl<wxButton>(dialog, fnd::RecentDialog_t::kIdMakeWaypoint).IsShown());
    dialog.EndModal(wxID_CANCEL);
  });
  dialog.DoModal();
}

// Recently Found Places opened by Ctrl+Alt+F, by real keys: the keyboard is
// on its list of places, with nothing kept as with places kept, and Return
// is OK once there is a place to take (with none, OK cannot be pressed and
// Return leaves the dialog open).
TEST_F(FindNearestWindow, RecentlyFoundOpensWithTheKeyboardOnItsListAndReturnTakesOk) {
  vd::MapWindow_t& window = Open();
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  const auto strikeReturn = [&](bool kept) {
    SCOPED_TRACE(kept ? "places kept" : "none kept");
    // Stays at wxID_NONE when Return does not close the dialog, which tells that case from a
    // dialog ended by OK.
    int ended = wxID_NONE;
    ASSERT_EQ(Press(wxMOD_CONTROL | wxMOD_ALT,
                    [&](wxDialog& d) {
                      auto& dialog = dynamic_cast<vd::FindRecentDialog_t&>(d);
                      vdapptest::RaiseDialog(d);
                      vdtest::PumpFor(200);
                      wxWindow* focus = wxWindow::FindFocus();
                      EXPECT_TRUE(focus != nullptr && (focus == &dialog.GetList() || dialog.GetList().IsDescendant(focus)))
                          << "the keyboard is on "
                          << (focus != nullptr ? focus->GetClassInfo()->GetClassName() : L"nothing");
                      input.Stroke(WXK_RETURN);
                      // With nothing kept the whole 1.5 seconds pass, since the dialog has to stay
                      // open; it is then cancelled so that the loop ends.
                      vdtest::PumpUntil([&] { return !d.IsModal(); }, 1500);
                      if (d.IsModal()) {
                        d.EndModal(wxID_CANCEL);
                      } else {
                        ended = d.GetReturnCode();
                      }
                    }),
              1);
    EXPECT_EQ(ended, kept ? wxID_OK : wxID_NONE);
  };
  // The empty case comes first, before a place is stored for the second round.
  strikeReturn(false);
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    ASSERT_GE(d.GetResults().Size(), 1u);
    fnd::StoreRecentResult(fnd::Registry_t::Instance().recentResults, *d.GetList().GetRow(0).result, 10, 1000);
  });
  strikeReturn(true);
}

}  // namespace

namespace {

// A waypoint found, with the icon it asks for.
class IconResult_t : public fnd::WaypointResult_t {
 public:
  // The base class is initialised before the members, so the hit it needs is built by a static
  // function that uses no part of the object.
  IconResult_t(const std::wstring& name, std::int32_t lat, int icon) : WaypointResult_t(Hit(name, lat), nullptr), m_icon(icon) {}
  int GetListImageIndex() const override { return m_icon; }

 private:
  static fnd::NearestWaypointHit_t Hit(const std::wstring& name, std::int32_t lat) {
    fnd::NearestWaypointHit_t h;
    h.name = name;
    // All results share one longitude, so with a reference at the same longitude they lie due
    // north of it and their latitude alone sets the distance.
    h.position = geo::Position_t(lat, 1000);
    return h;
  }
  int m_icon;
};

// Turns each notification into a short text, so that a test can compare both what was told and in
// which order. The numbers are the results' own indexes, not the rows: a result added third and
// sorted into row 1 is told as "one 2".
class ListListener_t : public fnd::ResultsListListenerIntf_t {
 public:
  void OnResultActivated() override { calls.push_back(L"activated"); }
  void OnSelectionCleared() override { calls.push_back(L"cleared"); }
  void OnResultsSelected(const std::vector<fnd::DisplayItem_t>& items, bool) override {
    std::wstring call = L"several";
    for (const auto& item : items) call += L" " + std::to_wstring(item.index);
    calls.push_back(call);
  }
  void OnResultSelected(int index, bool notify) override {
    calls.push_back(L"one " + std::to_wstring(index) + (notify ? L"" : L" quiet"));
  }
  std::vector<std::wstring> calls;
};

class ResultsList : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    m_parent = new wxDialog(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(400, 300));
  }
  void TearDown() override {
    // Destroying the dialog also destroys the lists made on it, so the tests do not delete them.
    m_parent->Destroy();
    FrameTest_t::TearDown();
  }
  fnd::ResultsListCtrl_t& MakeList(bool multiple) {
    // The list gets a registry key of its own, apart from those the dialogs use.
    auto* list = new fnd::ResultsListCtrl_t(m_parent, 6255, win::RegKey_t(fnd::Registry_t::Instance().GetKey(), L"ListTest"), true, multiple, true);
    list->SetSize(0, 0, 380, 260);
    list->SetListener(&m_listener);
    return *list;
  }
  // The results as rows 0, 1, 2, ... in this order.
  static void AddInOrder(fnd::ResultsListCtrl_t& list, const std::vector<const fnd::ResultIntf_t*>& results,
                         const geo::Position_t& reference) {
    for (std::size_t i = 0; i < results.size(); ++i)
      list.AddResult(*results[i], static_cast<int>(i), reference, false);
  }
  wxDialog* m_parent = nullptr;
  ListListener_t m_listener;
};

TEST_F(ResultsList, WithOnlyNoItemsFoundThereAreNoResultsAndNothingIsToldOrSelected) {
  fnd::ResultsListCtrl_t& list = MakeList(false);
  EXPECT_TRUE(list.HasNoResults());
  list.AddNoItemsRow();
  EXPECT_TRUE(list.HasNoResults());
  EXPECT_EQ(list.GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"No items found");
  list.NotifyActivated();
  // The text row is in the list but must not reach the listener, neither as activated nor as
  // selected; selecting it by program is refused with an exception.
  list.NotifySelection();
  EXPECT_THROW(list.SelectItem(0), glo::Assert_t);
  EXPECT_TRUE(m_listener.calls.empty());
}

TEST_F(ResultsList, TwoSelectedRowsAreToldOnceInRowOrderAndAFocusChangeAloneTellsNothing) {
  fnd::ResultsListCtrl_t& list = MakeList(true);
  const geo::Position_t reference(0, 1000);
  IconResult_t a(L"ALPHA", 300, 5), b(L"BRAVO", 100, 5), c(L"CHARLIE", 200, 5);
  AddInOrder(list, {&a, &b, &c}, reference);
  list.SortBy(fnd::ResultsListCtrl_t::kDistanceColumn, true);
  // Rows by distance: BRAVO (1), CHARLIE (2), ALPHA (0).
  ASSERT_EQ(list.GetRow(0).index, 1);
  // Setting a row's state tells nothing by itself; NotifySelection reports both rows in one call,
  // by index: 1 from row 0 and 0 from row 2.
  list.SetRowSelected(0, true);
  list.SetRowSelected(2, true);
  list.NotifySelection();
  EXPECT_EQ(m_listener.calls, (std::vector<std::wstring>{L"several 1 0"}));
  // The keyboard focus goes elsewhere and comes back: nothing is told.
  m_parent->Show();
  m_parent->SetFocus();
  list.SetFocus();
  vdapptest::SettleFrame();
  // The selection is the same as the one last told, so a second call stays silent and the count
  // remains 1.
  list.NotifySelection();
  EXPECT_EQ(m_listener.calls.size(), 1u);
  list.UnselectAll();
  list.NotifySelection();
  EXPECT_EQ(m_listener.calls.back(), L"cleared");
  // SelectItem takes a row but tells the index: row 1 holds CHARLIE, which was added as number 2.
  // It tells without a further NotifySelection.
  list.SelectItem(1);
  EXPECT_EQ(m_listener.calls.back(), L"one 2");
  list.NotifyActivated();
  EXPECT_EQ(m_listener.calls.back(), L"activated");
}

TEST_F(ResultsList, ByDistanceTiesGoByNameAndByNameOrBearingTiesGoByDistance) {
  fnd::ResultsListCtrl_t& list = MakeList(false);
  // All due north of the reference: ALPHA near (2), BRAVO as near (1),
  // ALPHA farther (0); added in an order no stable sort would mend.
  const geo::Position_t reference(0, 1000);
  IconResult_t farAlpha(L"ALPHA", 200, 1), bravo(L"BRAVO", 100, 1), nearAlpha(L"ALPHA", 100, 1);
  AddInOrder(list, {&farAlpha, &bravo, &nearAlpha}, reference);
  const auto order = [&] {
    std::vector<int> rows;
    for (std::size_t r = 0; r < list.GetRowCount(); ++r) rows.push_back(list.GetRow(r).index);
    return rows;
  };
  list.SortBy(fnd::ResultsListCtrl_t::kDistanceColumn, true);
  // The two places at 100 tie, and ALPHA (2) goes before BRAVO (1); the farther ALPHA (0) ends the
  // list.
  EXPECT_EQ(order(), (std::vector<int>{2, 1, 0}));
  list.SortBy(fnd::ResultsListCtrl_t::kNameColumn, true);
  EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
  list.SortBy(fnd::ResultsListCtrl_t::kNameColumn, false);
  // Descending reverses the tie as well: BRAVO comes first, and then the farther ALPHA (0) before
  // the nearer one (2).
  EXPECT_EQ(order(), (std::vector<int>{1, 0, 2}));
  list.SortBy(fnd::ResultsListCtrl_t::kBearingColumn, true);
  // All bearings are equal, so distance decides. Only the last row is checked, because the first
  // two results are also equally far away.
  EXPECT_EQ(order().back(), 0);
}

TEST_F(ResultsList, IconZeroIsDrawnAsIconOneAndTheDistanceTextsFollowTheUnits) {
  fnd::ResultsListCtrl_t& list = MakeList(false);
  IconResult_t zero(L"ZERO", 100, 0), seven(L"SEVEN", 200, 7);
  list.AddResult(zero, 0, geo::Position_t(0, 1000), false);
  list.AddResult(seven, 1, geo::Position_t(0, 1000), false);
  EXPECT_EQ(list.GetIcon(0), 1);
  EXPECT_EQ(list.GetIcon(1), 7);
  mat::Units_t& units = mat::GetUnitSettings();
  // The unit settings are shared by the program, so the previous value is kept and put back at the
  // end.
  const mat::DistUnitsTypes_t was = units.GetDistanceUnitsType();
  units.SetDistanceUnitsType(mat::kMetricDistance);
  list.UpdateDistanceTexts();
  // The text is copied before the units change, as the comparison needs the old wording.
  const std::wstring metric = list.GetCellText(0, fnd::ResultsListCtrl_t::kDistanceColumn);
  units.SetDistanceUnitsType(mat::kStatuteDistance);
  list.UpdateDistanceTexts();
  EXPECT_NE(list.GetCellText(0, fnd::ResultsListCtrl_t::kDistanceColumn), metric);
  units.SetDistanceUnitsType(was);
  EXPECT_TRUE(m_listener.calls.empty()) << "rewriting the texts tells nothing";
}

TEST_F(FindNearestWindow, PreferencesRewritesTheDistancesAndTheNextRadiusEvenWhenTheSheetIsCancelled) {
  vd::MapWindow_t& window = Open();
  mat::Units_t& units = mat::GetUnitSettings();
  const mat::DistUnitsTypes_t was = units.GetDistanceUnitsType();
  // The units are set before the dialog is created, so that its first search already takes the
  // metric radius.
  units.SetDistanceUnitsType(mat::kMetricDistance);
  RunNearest(window, 0, [&](vd::FindNearestDialog_t& d) {
    WaitForSearch(d);
    ASSERT_FALSE(d.GetList().HasNoResults());
    // One map unit is the earth's circumference in metres divided by 2 to the power of 32, about
    // 0.00933 metres. The metric radius of 2000 metres is thus about 214,346 units, and the
    // statute mile of 1609.344 metres about 172,478.
    const double perUnit = 40075016.68557844 / 4294967296.0;
    EXPECT_EQ(d.GetRadius().Get(), static_cast<std::uint32_t>(2000.0 / perUnit));
    const std::wstring before = d.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kDistanceColumn);
    vdwx::WhenModalDialogShows([&](wxDialog& sheet) {
      // The units change while the sheet is open, which stands for a choice made there; leaving by
      // Cancel must not stop the dialog from following it.
      units.SetDistanceUnitsType(mat::kStatuteDistance);
      vdwx::ClickButton(sheet, wxID_CANCEL);
    });
    vdwx::ClickButton(d, vd::FindNearestDialog_t::kIdPreferences);
    EXPECT_NE(d.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kDistanceColumn), before);
    // Returning from the sheet only clears the radius. The next search sets it from the units in
    // force then, so it can be checked before that search has ended.
    EXPECT_FALSE(d.GetRadius().IsSet());
    d.NewSearch();
    EXPECT_EQ(d.GetRadius().Get(), static_cast<std::uint32_t>(1609.344 / perUnit));
    WaitForSearch(d);
  });
  units.SetDistanceUnitsType(was);
}

}  // namespace
