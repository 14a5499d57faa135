// Find Places in the running program over the tile product (which has no
// search index): Ctrl+F opens the dialog with the waypoint page, a name
// typed and Find list the document's user waypoints, a selected row
// centres the map on the place with the found marker, OK keeps it and
// Cancel puts the view back.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_Document.h"
#include "VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "VD_WaypointDialog.h"
#include "VD_PackFiles.h"
#include "VD_Pump.h"
#include "VD_TileTopoProduct.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "WIN_TestSupport.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"

namespace {

using vdapptest::Wpt;

class FindPlacesWindow : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("findplaces", false, 0x000A0001);
    // The program's own dialogs.
    m_recorded = vd::SetUserDataDialogs(nullptr);
  }
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  vd::MapWindow_t& Open() {
    m_frame = &Start();
    return vdapptest::ShowTileTopoView(*m_frame);
  }
  static void PutAt(const std::wstring& name, const geo::Position_t& position) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(position));
    Db().EndTransaction();
  }
  static bool Near(const geo::Position_t& a, const geo::Position_t& b, std::int32_t units) {
    return std::abs(a.GetLatitude() - b.GetLatitude()) <= units && std::abs(a.GetLongitude() - b.GetLongitude()) <= units;
  }
  // Ctrl+F in the frame, with the action on the dialog once it shows.
  int PressCtrlF(std::function<void(wxDialog&)> action) { return vdapptest::PressCtrlF(*m_frame, std::move(action)); }
  static void FindName(wxDialog& d, const wxString& name) {
    vdwx::FindControl<wxTextCtrl>(d, fnd::NameWaypointPage_t::kIdName).ChangeValue(name);
    vdwx::ClickButton(d, fnd::NamePageIntf_t::kIdFind);
  }

  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

TEST_F(FindPlacesWindow, CtrlFFindsAWaypointByNameOkKeepsTheFoundPlaceAndCancelPutsTheViewBack) {
  vd::MapWindow_t& window = Open();
  const geo::Position_t far(0x11800000, 0x0B000000);
  PutAt(L"ALPHA", far);
  PutAt(L"BRAVO", geo::Position_t(0x10400000, 0x0A200000));
  const geo::Position_t start = window.GetCenter();
  const int level = window.GetZoomLevel();

  // Cancel after browsing: the centre and the zoom level come back.
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto* dialog = dynamic_cast<vd::FindNameDialog_t*>(&d);
              ASSERT_NE(dialog, nullptr);
              EXPECT_EQ(d.GetTitle(), "Find Places");
              EXPECT_FALSE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              ASSERT_EQ(dialog->GetPages().size(), 1u);
              EXPECT_EQ(dialog->GetActivePage().GetPageType(), 201);
              FindName(d, "alp");
              ASSERT_EQ(dialog->GetResults().Size(), 1u);
              EXPECT_EQ(dialog->GetResults().At(0)->GetName(), L"ALPHA");
              EXPECT_TRUE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));
              EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
              // Nothing found: one row "No items found" and OK disabled.
              FindName(d, "ZULU");
              const fnd::ResultsListCtrl_t& list = dialog->GetList();
              ASSERT_EQ(list.GetRowCount(), 1u);
              EXPECT_EQ(list.GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"No items found");
              EXPECT_FALSE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), start, 0x4000));
  EXPECT_EQ(window.GetZoomLevel(), level);
  EXPECT_TRUE(window.GetFoundResultMarker().IsClear());

  // OK keeps the map on the place with its marker.
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              FindName(d, "ALPHA");
              vdwx::ClickButton(d, wxID_OK);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));
  EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
  EXPECT_EQ(fnd::Registry_t::Instance().nameType.Get(), 201);
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(FindPlacesWindow, MakeWaypointCopiesAFoundWaypointAsANewUserWaypointThatCancelTakesAway) {
  vd::MapWindow_t& window = Open();
  const geo::Position_t far(0x11800000, 0x0B000000);
  PutAt(L"ALPHA", far);
  const win::RegKey_t& recent = fnd::Registry_t::Instance().recentResults;
  const std::uint32_t recentBefore = recent.GetSubKeyCount();
  const std::size_t waypointsBefore = Db().GetWaypoints().size();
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
                vdwx::WhenModalDialogShows([&](wxDialog& w) {
                  ++waypointDialogs;
                  EXPECT_NE(dynamic_cast<vd::WaypointDialog_t*>(&w), nullptr);
                  vdwx::ClickButton(w, waypointEnd);
                });
                vdwx::ClickButton(d, fnd::NameDialog_t::kIdMakeWaypoint);
                EXPECT_EQ(waypointDialogs, 1);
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
              box.ChangeValue("alx");
              box.SetInsertionPointEnd();
              field.RunSearch();
              EXPECT_EQ(box.GetValue(), "AL") << "the X no name follows is taken back";
              std::vector<std::wstring> listed;
              for (const afx::DropDownItem_t& item : field.GetList()->GetModel().Items()) listed.push_back(item.text);
              EXPECT_EQ(listed, (std::vector<std::wstring>{L"ALPHA", L"ALPINE", L"BRAVO"}));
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
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/6205.xrc", vdapptest::ResourceFile("dialogs/6205.xrc")},
                     {"dialogs/6209.xrc", vdapptest::ResourceFile("dialogs/6209.xrc")}});
  vd::MapWindow_t& window = Open();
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
              EXPECT_FALSE(d.FindWindow(fnd::NameDialog_t::kIdRouteToIt)->IsShown());
              // Enter in the name field is the page's Find.
              auto& name = vdwx::FindControl<wxTextCtrl>(d, fnd::NameWaypointPage_t::kIdName);
              name.ChangeValue("AL");
              wxKeyEvent enter(wxEVT_CHAR_HOOK);
              enter.m_keyCode = WXK_RETURN;
              enter.SetEventObject(&name);
              name.GetEventHandler()->ProcessEvent(enter);
              ASSERT_EQ(dialog.GetResults().Size(), 1u);
              EXPECT_TRUE(Near(window.GetCenter(), far, 0x4000));
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  win::SetResourceModule(nullptr);
}

}  // namespace
