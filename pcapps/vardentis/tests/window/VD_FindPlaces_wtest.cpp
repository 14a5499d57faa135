// Find Places in the running program over the tile product (whose search
// index finds nothing in its tiles): Ctrl+F opens the dialog with the waypoint page, a name
// typed and Find list the document's user waypoints, a selected row
// centres the map on the place with the found marker, OK keeps it and
// Cancel puts the view back.

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AFX_ListColumnMove.h"
#include "AFX_WindowHarness.h"
#include "win/WIN_MessageBox.h"
#include "VD_Document.h"
#include "dialogs/VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "VD_RecordedDialogs.h"
#include "dialogs/VD_WaypointDialog.h"
#include "VD_PackFiles.h"
#include "VD_Pump.h"
#include "afx/AFX_ListCtrl.h"
#include "fndw/FND_NameFeaturePages.h"
#include "mapkit/MapKitLabels.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/InstalledMapsFixture.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MplInstalledProducts.h"
#include "prodkit/ProdKit.h"
#include "tdb/TDB_ProductDir.h"
#include "VD_TileTopoProduct.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "WIN_TestSupport.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"

namespace {

using vdapptest::Wpt;

// Drives the Find Places dialog inside a running main frame that shows a map, mostly through
// Ctrl+F. A test calls Open, which starts the frame and fills m_frame, puts waypoints into the
// document with PutAt, and hands PressCtrlF an action that runs while the dialog is modal. The
// action has to close the dialog itself, and the test goes on once it has closed. A failed ASSERT
// inside an action leaves just that lambda, so the checks after it in the action are skipped.
// Tests that need a search position, or the dialog object before it shows, build FindNameDialog_t
// themselves and run DoModal.
class FindPlacesWindow : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("findplaces", false, 0x000A0001, true);
    // The program's own dialogs.
    m_recorded = vd::SetUserDataDialogs(nullptr);
  }
  // Undoes SetUp in reverse: the dialogs that SetUp took out go back first, so the base class
  // tears down with the ones it had in place when its own SetUp ended.
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  // Has to run before PressCtrlF, which dereferences m_frame. The returned map window is the one
  // whose centre, zoom level and marker the tests compare.
  vd::MapWindow_t& Open() {
    m_frame = &Start();
    return vdapptest::ShowTileTopoView(*m_frame);
  }
  // Ends the transaction after the one insert, so waypoints put in a row are separate finished
  // changes and none is left open when the dialog comes up.
  static void PutAt(const std::wstring& name, const geo::Position_t& position) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(position));
    Db().EndTransaction();
  }
  // Compares the two axes separately, so the tolerance is a square around the place, in the
  // position's own integer units. The 0x4000 used for map centres is 16,384 units, while ALPHA and
  // BRAVO lie 0x01400000 (20,971,520) apart in latitude, so a centre on the wrong waypoint can't
  // pass.
  static bool Near(const geo::Position_t& a, const geo::Position_t& b, std::int32_t units) {
    return std::abs(a.GetLatitude() - b.GetLatitude()) <= units && std::abs(a.GetLongitude() - b.GetLongitude()) <= units;
  }
  // Ctrl+F in the frame, with the action on the dialog once it shows.
  int PressCtrlF(std::function<void(wxDialog&)> action) { return vdapptest::PressCtrlF(*m_frame, std::move(action)); }
  // ChangeValue sends no text event, so the name arrives whole, without the field reacting to
  // single keystrokes. Callers read the results straight after this returns, which relies on the
  // click running the search to its end.
  static void FindName(wxDialog& d, const wxString& name) {
    vdwx::FindControl<wxTextCtrl>(d, fnd::NameWaypointPage_t::kIdName).ChangeValue(name);
    vdwx::ClickButton(d, fnd::NamePageIntf_t::kIdFind);
  }

  // Null until Open runs or a test sets it after starting the frame by itself.
  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

TEST_F(FindPlacesWindow, CtrlFFindsAWaypointByNameOkKeepsTheFoundPlaceAndCancelPutsTheViewBack) {
  vd::MapWindow_t& window = Open();
  // Well away from BRAVO and from where the view starts, so a map that did not move is told from
  // one that did.
  const geo::Position_t far(0x11800000, 0x0B000000);
  PutAt(L"ALPHA", far);
  PutAt(L"BRAVO", geo::Position_t(0x10400000, 0x0A200000));
  // Read before the dialog opens, because selecting a result moves the map; these are the values
  // Cancel has to bring back.
  const geo::Position_t start = window.GetCenter();
  const int level = window.GetZoomLevel();

  // Cancel after browsing: the centre and the zoom level come back.
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto* dialog = dynamic_cast<vd::FindNameDialog_t*>(&d);
              ASSERT_NE(dialog, nullptr);
              EXPECT_EQ(d.GetTitle(), "Find Places");
              EXPECT_FALSE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              ASSERT_EQ(dialog->GetPages().size(), 1u);
              EXPECT_EQ(dialog->GetList().GetColumnCount(), 1u) << "no search position: no distances";
              EXPECT_EQ(dialog->GetActivePage().GetPageType(), 201);
              // Lower case and incomplete on purpose: "alp" has to match the start of ALPHA
              // whatever the case, and leave BRAVO out, which gives one result.
              FindName(d, "alp");
              ASSERT_EQ(dialog->GetResults().Size(), 1u);
              EXPECT_EQ(dialog->GetResults().At(0)->GetName(), L"ALPHA");
              EXPECT_TRUE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              // Nobody clicked a row here. The search selects its first result by itself, and that
              // selection moves the map, sets the marker and enables OK.
              EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));
              EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
              // Nothing found: one row "No items found" and OK disabled.
              FindName(d, "ZULU");
              const fnd::ResultsListCtrl_t& list = dialog->GetList();
              ASSERT_EQ(list.GetRowCount(), 1u);
              EXPECT_EQ(list.GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"No items found");
              EXPECT_FALSE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              // Cancelled while the list has no result, so putting the view back must not depend
              // on a selected row.
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), start, 0x4000));
  EXPECT_EQ(window.GetZoomLevel(), level);
  EXPECT_TRUE(window.GetFoundResultMarker().IsClear());

  // OK keeps the map on the place with its marker.
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              // The same waypoint found in a second dialog. Cancel had cleared the marker and
              // moved the centre back, so what is seen after OK comes from this opening alone.
              FindName(d, "ALPHA");
              vdwx::ClickButton(d, wxID_OK);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));
  EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
  // The page type of the last search is kept in the registry; 201 is what the waypoint page gave
  // as its type above.
  EXPECT_EQ(fnd::Registry_t::Instance().nameType.Get(), 201);
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(FindPlacesWindow, MakeWaypointCopiesAFoundWaypointAsANewUserWaypointThatCancelTakesAway) {
  Open();
  const geo::Position_t far(0x11800000, 0x0B000000);
  PutAt(L"ALPHA", far);
  const win::RegKey_t& recent = fnd::Registry_t::Instance().recentResults;
  // Counted before any search, so that finds stored by earlier use do not disturb the comparison
  // at the end of both passes.
  const std::uint32_t recentBefore = recent.GetSubKeyCount();
  const std::size_t waypointsBefore = Db().GetWaypoints().size();
  // Cancel has to come first. With n waypoints at the start, the Cancel pass expects n and the OK
  // pass n + 1; the other way round, the Cancel pass would still see the copy made by OK and fail
  // against n.
  for (const int waypointEnd : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(waypointEnd);
    ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
                wxWindow* make = d.FindWindow(fnd::NameDialog_t::kIdMakeWaypoint);
                ASSERT_NE(make, nullptr);
                EXPECT_TRUE(make->IsShown());
                EXPECT_FALSE(make->IsEnabled()) << "no result selected";
                FindName(d, "ALPHA");
                EXPECT_TRUE(make->IsEnabled());
                int waypointDialogs = 0;
                // Registered before the click, because the waypoint dialog is modal: the click
                // does not return until that dialog has closed, and by then it would be too late
                // to answer it.
                vdwx::WhenModalDialogShows([&](wxDialog& w) {
                  ++waypointDialogs;
                  EXPECT_NE(dynamic_cast<vd::WaypointDialog_t*>(&w), nullptr);
                  vdwx::ClickButton(w, waypointEnd == wxID_OK ? win::kIdOk : win::kIdCancel);  // its own buttons' ids
                });
                vdwx::ClickButton(d, fnd::NameDialog_t::kIdMakeWaypoint);
                EXPECT_EQ(waypointDialogs, 1);
                // Find Places itself is cancelled in both passes. A waypoint confirmed in the
                // inner dialog therefore has to outlive the Cancel of the outer one.
                vdwx::ClickButton(d, wxID_CANCEL);
              }),
              1);
    const bool kept = waypointEnd == wxID_OK;
    EXPECT_EQ(Db().GetWaypoints().size(), waypointsBefore + (kept ? 1 : 0));
    // A document waypoint is not a map place: the recent finds keep none.
    EXPECT_EQ(recent.GetSubKeyCount(), recentBefore);
  }
  // The original stays as it was, the copy is a user waypoint at its place.
  ASSERT_TRUE(Db().HasWaypoint(Wpt(L"ALPHA")));
  // Goes over the original and the copy alike. The tolerance of one unit asks for the same place,
  // not just one nearby as for the map centre.
  for (const auto& [key, waypoint] : Db().GetWaypoints()) {
    EXPECT_TRUE(key.IsUserWaypoint());
    EXPECT_TRUE(Near(waypoint.position, far, 1));
  }
}

TEST_F(FindPlacesWindow, TheNameFieldCompletesFromTheUserWaypointsAndTakesBackARefusedKeystroke) {
  Open();
  for (const wchar_t* name : {L"ALPHA", L"ALPINE", L"BRAVO"}) PutAt(name, geo::Position_t(0x11800000, 0x0B000000));
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              auto& page = dynamic_cast<fnd::NameWaypointPage_t&>(dialog.GetActivePage());
              auto& field = page.GetNameField();
              wxTextCtrl& box = *field.Get();
              // Set without an event, so the completion does not start by itself; the caret goes
              // to the end, where typing would have left it, and RunSearch is called by hand.
              box.ChangeValue("alx");
              box.SetInsertionPointEnd();
              field.RunSearch();
              // For "alx" no name begins with ALX, but ALPHA and ALPINE begin with AL, so one
              // character goes and the rest stays, in upper case.
              EXPECT_EQ(box.GetValue(), "AL") << "the X no name follows is taken back";
              std::vector<std::wstring> listed;
              for (const afx::DropDownItem_t& item : field.GetList()->GetModel().Items()) listed.push_back(item.text);
              // BRAVO is listed although the field holds "AL": the drop-down carries the names in
              // order and is not cut down to those that match.
              EXPECT_EQ(listed, (std::vector<std::wstring>{L"ALPHA", L"ALPINE", L"BRAVO"}));
              // With a single character there is no shorter match to fall back on, so the refused
              // Z leaves an empty field.
              box.ChangeValue("Z");
              box.SetInsertionPointEnd();
              field.RunSearch();
              EXPECT_EQ(box.GetValue(), "") << "a first character that matches nothing empties the field";
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindPlacesWindow, ThePackTemplatesCarryTheDialogsAndThePagesControlsAndEnterRunsFind) {
  const auto folder = vdtest::MakeTempDir("find-places-pack");
  // The pack is a zip archive in spite of its file name: a version text, the strings and two
  // dialog templates, taken from the resource files.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/6205.xrc", vdapptest::ResourceFile("dialogs/6205.xrc")},
                     {"dialogs/6209.xrc", vdapptest::ResourceFile("dialogs/6209.xrc")}});
  vd::MapWindow_t& window = Open();
  // Set before Ctrl+F, since the dialog takes its templates when it is built. The resource module
  // is shared by the process, so the end of the test sets it back to null.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  const geo::Position_t far(0x11800000, 0x0B000000);
  PutAt(L"ALPHA", far);
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              for (int id : {fnd::NameDialog_t::kIdList, fnd::NameDialog_t::kIdPreferences,
                             fnd::NameDialog_t::kIdProperties, fnd::NameDialog_t::kIdMakeWaypoint,
                             fnd::NameDialog_t::kIdRouteToIt, static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL)})
                EXPECT_NE(d.FindWindow(id), nullptr) << id;
              // On the pack's panel.
              EXPECT_NE(d.FindWindow(fnd::NameDialog_t::kIdList)->GetParent(), &d);
              EXPECT_TRUE(d.FindWindow(fnd::NameDialog_t::kIdMakeWaypoint)->IsShown());
              // The control has to exist, as the loop over the ids checked, but stays hidden;
              // looking it up by id finds hidden windows too.
              EXPECT_FALSE(d.FindWindow(fnd::NameDialog_t::kIdRouteToIt)->IsShown());
              // Enter in the name field is the page's Find.
              auto& name = vdwx::FindControl<wxTextCtrl>(d, fnd::NameWaypointPage_t::kIdName);
              name.ChangeValue("AL");
              // A hand-made key event carries no key code until one is set. wxEVT_CHAR_HOOK
              // travels up from the window it is sent to through its parents, so a handler on the
              // page can take an Enter sent to the name field.
              wxKeyEvent enter(wxEVT_CHAR_HOOK);
              enter.m_keyCode = WXK_RETURN;
              enter.SetEventObject(&name);
              name.GetEventHandler()->ProcessEvent(enter);
              // "AL" is the start of ALPHA, the one waypoint in the document, so a single result
              // shows that Enter ran the search.
              ASSERT_EQ(dialog.GetResults().Size(), 1u);
              EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  win::SetResourceModule(nullptr);
}

// A map of cities alone: SPRING00 to SPRING59 in the map's order, then OAK.
class CityMap_t {
 public:
  // Builds the map in memory in two passes: first the names go into the label data, then one city
  // record is made for each label in the same order. That order is the one the search is expected
  // to list the cities in.
  CityMap_t() {
    mapkit::LabelData d;
    std::vector<std::uint32_t> labels;
    for (int i = 0; i < 60; ++i) {
      // Two digits, so that the order of the names and of the numbers agree: i = 7 gives SPRING07
      // and i = 59 gives SPRING59.
      const std::string name = std::string("SPRING") + char('0' + i / 10) + char('0' + i % 10);
      labels.push_back(d.Add(mapkit::EightBitLabel(name.c_str())));
    }
    // Added last, as the 61st city, so a search that stops early or looks just at the first 50
    // cities would miss it.
    labels.push_back(d.Add(mapkit::EightBitLabel("OAK")));
    mapkit::Map m = mpltest::LabelMap(9, d.bytes());
    m.lbl.common.headerLength = 236;
    mapkit::Bytes records;
    for (const std::uint32_t label : labels) {
      // A record names its city through the value that adding the label returned, so labels and
      // records have to come from the same label data.
      mapkit::CityRecordSpec c;
      c.label = label;
      records += mapkit::CityRecord(c);
    }
    m.lbl.sections[59] = {records, 5, std::nullopt};
    m_db = new mapsdb::MemoryMapsDatabase_t;
    m_db->PutMap(m);
    map.Open(vdapptest::kTileTopoProduct, mpl::MapsDatabase_t(m_db), L"12345678");
  }
  mpl::Map_t map;

 private:
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> m_db;
};

TEST_F(FindPlacesWindow, TheOneMapCityPageListsTheFirstMaxResultsCitiesInTheMapsOrderFromFeatureCityName) {
  Open();
  PutAt(L"ALPHA", geo::Position_t(0x11800000, 0x0B000000));
  CityMap_t cities;
  // The search below would also come back empty if the map had no cities, so this is settled
  // first.
  ASSERT_TRUE(fnd::HasMdbCities(cities.map));
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  // Kept to be written back at the end, because the setting lives in the registry and not in the
  // dialog.
  const std::uint32_t maximum = settings.maxResults.Get();
  // Less than the 60 cities that begin with SPRING, so the limit is what ends the list and not the
  // lack of matches.
  settings.maxResults.Set(50);
  // What the other city page (over a directory) left.
  settings.featureCityName.Set(L"spr");
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              // The tile product's basemap has no cities: no City page of its own.
              for (fnd::NamePageIntf_t* page : dialog.GetPages()) EXPECT_NE(page->GetPageType(), 205);
              // Built by hand over the city map and given the open dialog to put its results in.
              // As a child window of the dialog it is destroyed together with it, so nothing here
              // deletes it. The remembered name has to be in the registry before this point, since
              // the field is checked right after construction.
              auto* page = new fnd::NameMdbCityPage_t(dialog, &d, cities.map);
              EXPECT_EQ(page->GetPageType(), 205);
              EXPECT_EQ(page->GetNameField().Get()->GetValue(), "spr") << "the remembered text is confirmed";
              page->Find();
              // "spr" matches 60 cities and the limit cuts them to the first 50, SPRING00 to
              // SPRING49. OAK does not match and takes no place in the count.
              ASSERT_EQ(dialog.GetResults().Size(), 50u);
              for (std::size_t i = 0; i < 50; ++i) {
                // Labels stored in capitals are shown with a capital first letter only: i = 49 is
                // stored as SPRING49 and expected as "Spring49".
                const std::wstring expected = L"Spring" + std::to_wstring(i / 10) + std::to_wstring(i % 10);
                EXPECT_EQ(dialog.GetResults().At(i)->GetName(), expected) << i;
              }
              EXPECT_EQ(dialog.GetSelectedIndex(), 0);
              EXPECT_EQ(settings.nameType.Get(), 205);
              // A name no city has: "No items found".
              page->GetNameField().Get()->ChangeValue("OAKS");
              // OAKS is longer than OAK. The typed text has to be the start of the city's name,
              // not the other way round, so nothing is found and the 50 earlier results go.
              page->Find();
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              EXPECT_EQ(dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"No items found");
              page->GetNameField().Get()->ChangeValue("oak");
              page->Find();
              // The 61st city is found although the limit is 50: the limit counts results, not the
              // cities looked at.
              ASSERT_EQ(dialog.GetResults().Size(), 1u);
              EXPECT_EQ(dialog.GetResults().At(0)->GetName(), L"Oak");
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  // Find wrote the name to the registry: the dialog's end keeps it.
  EXPECT_EQ(settings.featureCityName.Get(), L"oak");
  // Puts back the limit and empties the remembered name, so that later tests do not start from
  // what this one stored.
  settings.maxResults.Set(maximum);
  settings.featureCityName.Set(std::wstring());
}

// The seam's waypoint dialog renames the waypoint it opens.
class RenamingDialogs_t : public vdapptest::RecordedDialogs_t {
 public:
  using RecordedDialogs_t::RecordedDialogs_t;
  // Records the call first, then changes the key in the database and ends the transaction. It
  // tells Find Places nothing about the new name.
  void OpenWaypoint(const vdb::WaypointId_t& key, int kind) override {
    RecordedDialogs_t::OpenWaypoint(key, kind);
    vdb::Database_t& db = vd::Document_t::GetDocument().GetDatabase();
    db.ChangeWaypointKey(key, vdapptest::Wpt(L"ABX"));
    db.EndTransaction();
  }
};

TEST_F(FindPlacesWindow, PropertiesOfAFoundWaypointOpensItsDialogAndARenameThereRenamesTheRow) {
  Open();
  PutAt(L"ABC", geo::Position_t(0x11800000, 0x0B000000));
  PutAt(L"ABD", geo::Position_t(0x11400000, 0x0B000000));
  std::vector<std::wstring> calls;
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              FindName(d, "AB");
              // ABC and ABD both match, and the first row, ABC, is selected without a click, so
              // Properties acts on ABC.
              ASSERT_EQ(dialog.GetResults().Size(), 2u);
              EXPECT_EQ(dialog.GetSelectedIndex(), 0);
              auto& properties = vdwx::FindControl<wxButton>(d, fnd::NameDialog_t::kIdProperties);
              ASSERT_TRUE(properties.IsEnabled());
              // The program's dialog stays behind while a recording one renames.
              std::unique_ptr<vd::UserDataDialogsIntf_t> program =
                  vd::SetUserDataDialogs(std::make_unique<RenamingDialogs_t>(calls));
              vdwx::ClickButton(d, fnd::NameDialog_t::kIdProperties);
              vd::SetUserDataDialogs(std::move(program));
              EXPECT_EQ(calls, (std::vector<std::wstring>{L"waypoint ABC 0"}));
              // The renamed row may arrive through the event loop, so the test waits. ABD in first
              // place is the sign to wait for: before the rename the first row is ABC.
              vdapptest::PumpUntil([&] {
                return dialog.GetResults().Size() == 2 && dialog.GetResults().At(0)->GetName() == L"ABD";
              });
              std::vector<std::wstring> rows;
              for (std::size_t r = 0; r < dialog.GetList().GetRowCount(); ++r)
                rows.push_back(dialog.GetList().GetCellText(r, fnd::ResultsListCtrl_t::kNameColumn));
              // The row is not just rewritten where it was. ABC becomes ABX and moves behind ABD,
              // so the list is in order again.
              EXPECT_EQ(rows, (std::vector<std::wstring>{L"ABD", L"ABX"}));
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindPlacesWindow, WithASearchPositionThePlacesShowDistanceAndBearingAndPreferencesRewritesThemEvenIfCancelled) {
  vd::MapWindow_t& window = Open();
  PutAt(L"ABC", geo::Position_t(0x11800000, 0x0B000000));
  mat::Units_t& units = mat::GetUnitSettings();
  // The units are a setting of the whole program, so the old type is kept and put back at the end.
  const mat::DistUnitsTypes_t was = units.GetDistanceUnitsType();
  units.SetDistanceUnitsType(mat::kMetricDistance);
  // Built directly because Ctrl+F gives no search position here and would show the name column
  // alone. The position has the waypoint's longitude but another latitude, so the distance is not
  // zero.
  vd::FindNameDialog_t dialog(window, geo::Position_t(0x11000000, 0x0B000000), L"", L"", 0);
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    ++shown;
    EXPECT_EQ(dialog.GetList().GetColumnCount(), 3u);
    FindName(d, "ABC");
    ASSERT_EQ(dialog.GetResults().Size(), 1u);
    const std::wstring before = dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kDistanceColumn);
    EXPECT_FALSE(before.empty());
    EXPECT_FALSE(dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kBearingColumn).empty());
    int sheets = 0;
    // Registered inside the outer action, just before the click that opens the preferences, so it
    // answers that sheet and not Find Places.
    vdwx::WhenModalDialogShows([&](wxDialog& sheet) {
      ++sheets;
      // Changes the setting itself while the sheet is up, then cancels the sheet. The Cancel does
      // not take this change back, so the distance text has to be written anew even after a
      // cancelled sheet.
      units.SetDistanceUnitsType(mat::kStatuteDistance);
      vdwx::ClickButton(sheet, wxID_CANCEL);
    });
    vdwx::ClickButton(d, fnd::NameDialog_t::kIdPreferences);
    EXPECT_EQ(sheets, 1);
    EXPECT_NE(dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kDistanceColumn), before);
    vdwx::ClickButton(d, wxID_CANCEL);
  });
  // Blocks until the action above has closed the dialog, which is why the action is registered
  // first.
  EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
  EXPECT_EQ(shown, 1);
  units.SetDistanceUnitsType(was);
}

TEST_F(FindPlacesWindow, RebuiltSharedIconsDropTheListsPicturesAndTheSelectedPlaceIsMarkedAgain) {
  vd::MapWindow_t& window = Open();
  PutAt(L"ALPHA", geo::Position_t(0x11800000, 0x0B000000));
  vd::FindNameDialog_t dialog(window, glo::Optional_t<geo::Position_t>(), L"", L"", 0);
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    ++shown;
    FindName(d, "ALPHA");
    ASSERT_EQ(dialog.GetResults().Size(), 1u);
    const fnd::ResultsListCtrl_t& list = dialog.GetList();
    // Called for its effect and not its result: it puts the row's picture into the cache, so the
    // test does not depend on the list having been painted.
    list.GetIconBitmap(0);
    EXPECT_GT(list.GetCachedIconCount(), 0u);
    // Called directly in place of a real rebuild of the icons. With ALPHA selected it empties the
    // cache and leaves a marker on the map.
    dialog.OnImagesChanged();
    EXPECT_EQ(list.GetCachedIconCount(), 0u);
    EXPECT_FALSE(window.GetFoundResultMarker().IsClear()) << "the selected place draws itself again";
    // Without a selected place the marker goes.
    FindName(d, "ZULU");
    EXPECT_FALSE(window.GetFoundResultMarker().IsClear()) << "an empty search leaves the last marker";
    // The same call with no place selected: the marker that the empty search had left is cleared
    // now.
    dialog.OnImagesChanged();
    EXPECT_TRUE(window.GetFoundResultMarker().IsClear());
    vdwx::ClickButton(d, wxID_CANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
  EXPECT_EQ(shown, 1);
}

TEST_F(FindPlacesWindow, TheNameColumnFillsWhatTheOtherColumnsLeaveWhenOpenedAndAfterTheDialogIsResized) {
  vd::MapWindow_t& window = Open();
  using L = fnd::ResultsListCtrl_t;
  // What the name column has to leave free. With a search position it is the distance and bearing
  // columns together, otherwise 0: in a list 400 wide with columns of 60 and 50, the name column
  // gets 290, and 400 when it is alone.
  const auto others = [](const L& list) {
    return list.GetColumnCount() == 3u ? list.GetColumnWidth(L::kDistanceColumn) + list.GetColumnWidth(L::kBearingColumn)
                                       : 0;
  };
  for (const bool withReference : {true, false}) {
    SCOPED_TRACE(withReference ? "with distances" : "names alone");
    const glo::Optional_t<geo::Position_t> reference =
        withReference ? glo::Optional_t<geo::Position_t>(geo::Position_t(0x11000000, 0x0B000000))
                      : glo::Optional_t<geo::Position_t>();
    vd::FindNameDialog_t dialog(window, reference, L"", L"", 0);
    int shown = 0;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      ++shown;
      L& list = dialog.GetList();
      // The toolkit takes a new column width at its next layout.
      const auto fits = [&] {
        return list.GetColumnWidth(L::kNameColumn) == list.GetClientSize().GetWidth() - others(list);
      };
      // The wait may run out without a word, so the same condition is checked again below, where a
      // failure prints both widths.
      vdapptest::PumpUntil(fits);
      EXPECT_EQ(list.GetColumnWidth(L::kNameColumn), list.GetClientSize().GetWidth() - others(list));
      const int before = list.GetClientSize().GetWidth();
      d.SetSize(d.GetSize() + wxSize(120, 40));
      // Waits for the new width as well as for the fit. Straight after SetSize the old layout
      // still fits, and the fit alone would end the wait before anything had changed.
      vdapptest::PumpUntil([&] { return list.GetClientSize().GetWidth() != before && fits(); });
      EXPECT_GT(list.GetClientSize().GetWidth(), before);
      EXPECT_EQ(list.GetColumnWidth(L::kNameColumn), list.GetClientSize().GetWidth() - others(list));
      vdwx::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
    EXPECT_EQ(shown, 1);
  }
}

// The stored width of a column of the Find Places list (by column index),
// -1 when there is none.
std::int32_t StoredColumnWidth(const win::RegKey_t& header, int column) {
  // Stands for "not stored", as a width read from the registry is not expected to be negative.
  std::int32_t width = -1;
  try {
    // Making a RegKey_t for a missing subkey creates it, which the test below uses to add a fourth
    // column. Asking for a column that is not stored can therefore leave an empty subkey behind,
    // so count the subkeys before calling this.
    win::RegKey_t(header, std::to_wstring(column)).GetValue(L"Width", win::kRegBinary, &width, 4);
  } catch (const win::RegException_t&) {
    width = -1;
  }
  return width;
}

TEST_F(FindPlacesWindow, AChangedColumnLayoutIsKeptUnderTheDialogsHeaderAndALayoutOfAnotherColumnCountIsDropped) {
  vd::MapWindow_t& window = Open();
  PutAt(L"ABC", geo::Position_t(0x11800000, 0x0B000000));
  const win::RegKey_t dialogKey(fnd::Registry_t::Instance().GetKey(), L"Name");
  // Starts from no stored layout, so that the first dialog shows the widths and the order the
  // program gives by itself.
  if (dialogKey.SubKeyExists(L"Header")) dialogKey.DeleteKeyTree(L"Header");
  const geo::Position_t reference(0x11000000, 0x0B000000);
  // Opens the dialog with the reference position, runs the check on its
  // list, and closes it with Cancel.
  const auto open = [&](const std::function<void(fnd::ResultsListCtrl_t&)>& check) {
    // A new dialog for each call, so a layout can pass from one to the next through the registry
    // alone. It is destroyed before the lambda returns, and what it stored can be read after that.
    vd::FindNameDialog_t dialog(window, reference, L"", L"", 0);
    int shown = 0;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      ++shown;
      check(dialog.GetList());
      vdwx::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
    EXPECT_EQ(shown, 1);
  };
  using L = fnd::ResultsListCtrl_t;
  // The layout's 55 pixels, widened to show the heading whole.
  int fresh = 0;
  open([&](L& list) {
    ASSERT_EQ(list.GetColumnCount(), 3u);
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{0, 1, 2}));
    // The reference for the rest of the test, measured and not written as a number, since it
    // depends on how wide the heading is drawn. If the heading needs 70 pixels, 69 or more is
    // accepted here.
    fresh = list.GetColumnWidth(L::kDistanceColumn);
    // (A column shows one pixel less than it is given.)
    EXPECT_GE(fresh + 1, std::max(55, afx::GetDataViewHeadingWidth(*list.GetColumn(1))));
    EXPECT_EQ(list.GetColumn(1)->GetTitle(), "Distance");
    EXPECT_NE(list.GetColumn(1)->GetAlignment() & wxALIGN_CENTER_HORIZONTAL, 0);
    // The user widens Distance and drags Name to the right end.
    list.GetColumn(1)->SetWidth(fresh + 40);
    // Moves column 0 behind column 2, so the order 0, 1, 2 becomes 1, 2, 0. The widths are still
    // asked for by column and not by place.
    vdwx::MoveColumnAfter(list, 0, 2);
    vdapptest::PumpUntil([&] { return list.GetColumnWidth(L::kDistanceColumn) == fresh + 40; });
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{1, 2, 0}));
  });
  // Opened after the first dialog has closed. Made earlier, it would have created an empty Header
  // for that dialog to find.
  const win::RegKey_t header(dialogKey, L"Header");
  // One subkey for each column, which is how the number of columns in a stored layout can be told.
  EXPECT_EQ(header.GetSubKeyCount(), 3u);
  EXPECT_EQ(StoredColumnWidth(header, L::kDistanceColumn), fresh + 40);
  open([&](L& list) {
    EXPECT_EQ(list.GetColumnWidth(L::kDistanceColumn), fresh + 40);
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{1, 2, 0}));
  });
  // A layout left by another column set is not applied but replaced.
  const win::RegKey_t extra(header, L"3");
  // Makes sure the layout now counts four columns against the list's three, without which the next
  // opening would prove nothing.
  ASSERT_EQ(header.GetSubKeyCount(), 4u);
  open([&](L& list) {
    // Back to the fresh width and not fresh + 40: the whole stored layout is dropped, including
    // the parts for columns that do exist.
    EXPECT_EQ(list.GetColumnWidth(L::kDistanceColumn), fresh);
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{0, 1, 2}));
  });
  EXPECT_EQ(win::RegKey_t(dialogKey, L"Header").GetSubKeyCount(), 3u);
  // The width the list widened the column to is its own, not the user's:
  // the layout's 55 stays stored and the next dialog widens it again.
  EXPECT_EQ(StoredColumnWidth(header, L::kDistanceColumn), 55);
  open([&](L& list) { EXPECT_EQ(list.GetColumnWidth(L::kDistanceColumn), fresh); });
}

// A product without a search index whose basemap has the cities AMBER,
// ASHFORD and BIRCH (no point of their own).
constexpr std::uint32_t kCityBaseProduct = 0x000D0001;

// Writes a basemap with three cities into a temporary folder and installs a product that points to
// it. The image has to be on disk before InstallProducts runs.
void InstallCityBaseProduct() {
  const std::filesystem::path dir = vdtest::MakeTempDir("findcitybase");
  prodkit::ProductFile file;
  // The family is the upper half of the product key: 0x000D0001 shifted by 16 bits gives 0x000D.
  file.family.id = static_cast<std::uint16_t>(kCityBaseProduct >> 16);
  file.product.key = kCityBaseProduct;
  file.product.name = "City Base";
  file.product.folder = dir.string();
  file.product.basemap = (dir / "basemap.img").string();
  file.product.hasBasemap = true;
  file.product.box = prodkit::Box{0x13000000, 0x0D000000, 0x0F000000, 0x09000000};
  // The same four edges as in the product's box, but in another order: the second and third values
  // change places between the two calls.
  mapkit::Map base = maptest::PlainMap("00000998", 998, 0x13000000, 0x0F000000, 0x0D000000, 0x09000000, false, {});
  mapkit::LabelData labels;
  mapkit::Bytes records;
  for (const char* name : {"AMBER", "ASHFORD", "BIRCH"}) {
    mapkit::CityRecordSpec c;
    c.label = labels.Add(mapkit::EightBitLabel(name));
    records += mapkit::CityRecord(c);
  }
  // Taken after the loop, because the bytes have to hold the labels that the three records refer
  // to.
  base.lbl.labels = labels.bytes();
  base.lbl.common.headerLength = 236;
  base.lbl.sections[59] = {records, 5, std::nullopt};
  vdtest::WriteFileBytes(dir / "basemap.img", mapkit::MapImage(base.name, mapkit::WriteSubfiles(base)));
  mpltest::InstallProducts(dir, {file});
}

TEST_F(FindPlacesWindow, AProductWithoutASearchIndexWhoseBasemapHasCitiesOffersTheOneMapCityPage) {
  InstallCityBaseProduct();
  // Not Open, which would show the tile product. PressCtrlF still needs m_frame, so it is set
  // here.
  m_frame = &Start();
  vd::MapWindow_t& window = m_frame->GetMapWindow();
  window.SetProduct(tdb::ProductDir_t::Instance().Find(kCityBaseProduct), L"", L"");
  m_frame->SetClientSize(900, 600);
  vdapptest::SettleFrame();
  // A box inside the product's own on both axes, so the view lies on the basemap whose cities are
  // searched.
  window.ZoomToBox(geo::Box_t(0x11400000, 0x10C00000, 0x0B200000, 0x09E00000));
  vdapptest::SettleFrame();
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  // Clears any remembered name, so that the value read at the end can come from this search alone.
  settings.featureCityName.Set(std::wstring());
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              ASSERT_EQ(dialog.GetPages().size(), 1u) << "no user waypoints: the City page alone";
              auto* page = dynamic_cast<fnd::NameMdbCityPage_t*>(&dialog.GetActivePage());
              ASSERT_NE(page, nullptr);
              // "a" is the start of AMBER and ASHFORD but not of BIRCH, which gives the two
              // results below in the map's order.
              page->GetNameField().Get()->ChangeValue("a");
              wxWindow* button = page->FindWindow(fnd::NamePageIntf_t::kIdFind);
              wxCommandEvent click(wxEVT_BUTTON, fnd::NamePageIntf_t::kIdFind);
              click.SetEventObject(button);
              // Goes straight to the button's handler, without mouse or focus, and returns when
              // the search is done.
              button->GetEventHandler()->ProcessEvent(click);
              ASSERT_EQ(dialog.GetResults().Size(), 2u);
              EXPECT_EQ(dialog.GetResults().At(0)->GetName(), L"Amber");
              EXPECT_EQ(dialog.GetResults().At(1)->GetName(), L"Ashford");
              EXPECT_TRUE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              vdwx::ClickButton(d, wxID_OK);
            }),
            1);
  EXPECT_EQ(settings.nameType.Get(), fnd::NameMdbCityPage_t::kPageType);
  EXPECT_EQ(settings.featureCityName.Get(), L"a");
  settings.featureCityName.Set(std::wstring());
}

}  // namespace

namespace {

// The found-place form as a user reaches it: the name typed, Find, Make
// Waypoint... and the waypoint dialog's OK, each a real click. A found
// document waypoint gives a new user waypoint made now; the found one
// stays as it was.
TEST_F(FindPlacesWindow, EndToEndMakeWaypointOfAFoundWaypointByRealClicksMakesANewUserWaypointStampedNow) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  Open();
  const geo::Position_t far(0x11800000, 0x0B000000);
  vdb::Waypoint_t original(far);
  original.comment = L"found";
  Db().InsertWaypoint(Wpt(L"ALPHA"), original);
  Db().EndTransaction();
  // The original has to start without a time, otherwise a time found on it later would not show
  // that the program had touched it.
  ASSERT_FALSE(Db().FindWaypoint(Wpt(L"ALPHA"))->modifiedTime.IsSet());
  const auto click = [&](wxWindow& control) { input.ClickMiddle(control); };
  std::wstring shownName, shownTitle;
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              vdapptest::RaiseDialog(d);
              auto& name = vdwx::FindControl<wxTextCtrl>(d, fnd::NameWaypointPage_t::kIdName);
              // Ten pixels in and at half height, so that the click lands in the text part of the
              // field.
              input.Click(name, wxPoint(10, name.GetClientSize().GetHeight() / 2));
              // Selects whatever the field already holds, so the typed name replaces it and is not
              // added to it.
              input.Stroke('a', wxMOD_CONTROL);
              input.PostText("alpha");
              // Real input arrives through the event loop, so its effect is waited for. The
              // comparison is made in capitals because the field may change the case of what was
              // typed.
              EXPECT_TRUE(vdtest::PumpUntil([&] { return name.GetValue().Upper() == "ALPHA"; })) << name.GetValue();
              click(*dialog.GetActivePage().FindWindow(fnd::NamePageIntf_t::kIdFind));
              EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Find ran no search";
              auto& make = vdwx::FindControl<wxButton>(d, fnd::NameDialog_t::kIdMakeWaypoint);
              EXPECT_TRUE(vdtest::PumpUntil([&] { return make.IsEnabled(); })) << "no result selected";
              // Find Places is the active modal dialog while the button is clicked, so the action
              // has to be held back until a dialog other than this one shows.
              const int shown = vdapptest::WhenOpenedOver(d, [&] { click(make); }, [&](wxDialog& w) {
                shownTitle = w.GetTitle().ToStdWstring();
                // Read before the click on OK, while the dialog and its controls are sure to be
                // there.
                shownName = vdwx::FindControl<wxTextCtrl>(w, vd::WaypointDialog_t::kName).GetValue().ToStdWstring();
                click(vdwx::FindControl<wxButton>(w, vd::WaypointDialog_t::kOk));
                // If the click missed, the dialog is closed from here after the failure is noted;
                // left open, its modal loop would keep the test from ending.
                if (w.IsModal()) {
                  ADD_FAILURE() << "a click on the waypoint dialog's OK left it open";
                  w.EndModal(wxID_CANCEL);
                }
              });
              EXPECT_EQ(shown, 1) << "Make Waypoint... opened no waypoint dialog";
              click(vdwx::FindControl<wxButton>(d, wxID_CANCEL));
              if (d.IsModal()) {
                ADD_FAILURE() << "a click on Cancel left Find Places open";
                dialog.EndModal(wxID_CANCEL);
              }
            }),
            1);
  EXPECT_EQ(shownTitle, L"Waypoint Properties");
  // ALPHA and the one copy: neither a second copy nor a replaced original would pass.
  ASSERT_EQ(Db().GetWaypoints().size(), 2u);
  const vdb::Waypoint_t* found = Db().FindWaypoint(Wpt(L"ALPHA"));
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(*found == original) << "the found waypoint changed";
  EXPECT_FALSE(found->modifiedTime.IsSet());
  for (const auto& [key, waypoint] : Db().GetWaypoints()) {
    // The copy's name is chosen by the program, so it is found as the entry that is not ALPHA and
    // compared with the name the dialog showed.
    if (key == Wpt(L"ALPHA")) continue;
    EXPECT_EQ(key.GetName().GetText(), shownName) << "the dialog showed another waypoint than the one made";
    EXPECT_TRUE(key.IsUserWaypoint());
    EXPECT_EQ(waypoint.position, far);
    EXPECT_EQ(waypoint.comment, L"found");
    EXPECT_TRUE(waypoint.modifiedTime.IsSet()) << "a new waypoint is stamped as made now";
  }
}

}  // namespace

namespace {

// Find Places left at the far corner of a 1400x900 screen, as that session
// stored it, reopens by Ctrl+F on this narrower screen wholly on
// it, and its Cancel takes a real click.
TEST_F(FindPlacesWindow, StoredAtTheFarSideOfALargerScreenItReopensWhollyOnThisOne) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  Open();
  const wxRect screen = wxRect(0, 0, wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
  // On a screen 1400 or more wide the stored place could fit as it is, and the dialog would not
  // have to be moved.
  ASSERT_LT(screen.GetWidth(), 1400) << "the test screen is to be narrower than the one the place was stored on";
  wxSize size;
  // This first opening just measures the dialog, since the stored rectangle has to have its real
  // size.
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              size = d.GetSize();
              input.ClickMiddle(vdwx::FindControl<wxButton>(d, wxID_CANCEL));
            }),
            1);
  // Left, top, right and bottom, with the lower right corner at 1400, 900. A dialog of 500 by 400
  // is stored as 900, 500, 1400, 900. Four values of 4 bytes make the 16 bytes written below.
  const std::int32_t stored[4] = {1400 - size.GetWidth(), 900 - size.GetHeight(), 1400, 900};
  win::RegKey_t(fnd::Registry_t::Instance().GetKey(), L"Name").SetValue(L"Position", win::kRegBinary, stored, 16);
  wxRect shown;
  bool cancelled = false;
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              vdapptest::RaiseDialog(d);
              // Read while the dialog is still open; the checks on it come after the dialog has
              // closed.
              shown = d.GetScreenRect();
              input.ClickMiddle(vdwx::FindControl<wxButton>(d, wxID_CANCEL));
              // Noted before the fallback below closes the dialog, so a click that did nothing
              // still fails the test without leaving it stuck.
              cancelled = !d.IsModal();
              if (d.IsModal()) d.EndModal(wxID_CANCEL);
            }),
            1);
  EXPECT_TRUE(screen.Contains(shown)) << shown.GetLeft() << "," << shown.GetTop() << " " << shown.GetWidth() << "x"
                                      << shown.GetHeight() << " on " << screen.GetWidth() << "x" << screen.GetHeight();
  // The dialog is moved and not made smaller to fit.
  EXPECT_EQ(shown.GetSize(), size);
  // The right edges meet, so the dialog went left just as far as it had to; one that was centred
  // or put at the left edge would also be wholly on the screen, but fail here.
  EXPECT_EQ(shown.GetRight() + 1, screen.GetRight() + 1) << "moved in no further than the edge";
  EXPECT_TRUE(cancelled) << "a click on Cancel left Find Places open";
}

}  // namespace
