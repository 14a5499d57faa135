// Commands given as a user gives them, through the open menu or their keys,
// with the program's own dialogs: what opens is the dialog the command
// names, and a command with nothing to work on opens nothing.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_CommandIds.h"
#include "VD_MapToolTest.h"
#include "VD_Selection.h"
#include "VD_TestBoxes.h"
#include "VD_TileTopoProduct.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_MapDialog.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"
#include "vdb/records/VDB_Map.h"
#include "afx/AFX_WindowSystem.h"
#include "win/WIN_MessageBox.h"

namespace {

using vd::MapWindow_t;
using vdtest::RealInput_t;

class RealInputCommands : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    // The program's dialogs, not the recorded ones.
    m_recorded = vd::SetUserDataDialogs(nullptr);
    vdapptest::Boxes().clear();
    win::SetMessageBoxFunction(&vdapptest::RecordBox);
  }
  void TearDown() override {
    win::SetMessageBoxFunction(&afx::ShowWxMessageBox);
    m_input.MoveTo(wxPoint(1270, 1010));
    vdapptest::MapToolTest_t::TearDown();
  }
  MapWindow_t& ShowMap(vd::MainFrame_t& frame) {
    MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
    frame.Raise();
    vdapptest::SettleFrame();
    vdtest::PumpUntil([&] { return frame.IsActive(); });
    return window;
  }
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
  RealInput_t m_input;
};

TEST_F(RealInputCommands, PropertiesOfOneSelectedMapOpenTheMapDialog) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  ShowMap(frame);
  const vdb::Map_t map(2, L"Tile 2", vdapptest::kTileTopoProduct, L"Tile Topo", L"");
  Db().InsertMap(map);
  Db().EndTransaction();
  Selected().Clear();
  Selected().SelectMap(map);

  std::vector<std::wstring> shown;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto* mapDialog = dynamic_cast<vd::MapDialog_t*>(&dialog);
    shown.push_back(mapDialog != nullptr ? mapDialog->GetMap().GetName().GetText() : std::wstring(dialog.GetTitle().wc_str()));
    dialog.EndModal(wxID_CANCEL);
  });
  wxMenu* edit = m_input.OpenMenu(frame, L"Edit");
  ASSERT_NE(edit, nullptr);
  const vdtest::ShownItem_t properties = RealInput_t::ReadItem(*edit, vd::ToWindowId(vd::cmd::kEditProperties));
  EXPECT_TRUE(properties.enabled);
  EXPECT_EQ(properties.label, L"Map Pr&operties...");
  m_input.ChooseItem(*edit, vd::ToWindowId(vd::cmd::kEditProperties));
  vdtest::PumpUntil([&] { return !shown.empty(); });
  EXPECT_EQ(shown, std::vector<std::wstring>{L"Tile 2"});
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << std::string(box.text.begin(), box.text.end());
}

// The searchable side, Ctrl+F opening the dialog over a product whose
// index finds nothing but the user's waypoints, is the find tests' own.
TEST_F(RealInputCommands, FindPlacesIsOffAndCtrlFOpensNothingOverAProductWithNothingToSearch) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  // The fixture's tile product: no search index, no cities or addresses
  // in its basemap.
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  ASSERT_TRUE(window.HasProduct());
  // A user waypoint to find does not make the map searchable.
  Db().InsertWaypoint(vdapptest::Wpt(L"ALPHA"), vdb::Waypoint_t(window.GetCenter()));
  Db().EndTransaction();
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    ++shown;
    dialog.EndModal(wxID_CANCEL);
  });
  wxMenu* view = m_input.OpenMenu(frame, L"View");
  ASSERT_NE(view, nullptr);
  const vdtest::ShownItem_t find = RealInput_t::ReadItem(*view, vd::ToWindowId(MapWindow_t::kFindPlacesCommand));
  EXPECT_EQ(find.label, L"&Find Places...\tCtrl+F");
  EXPECT_FALSE(find.enabled);
  m_input.CloseMenu(*view);
  window.SetFocus();
  vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
  m_input.Stroke('f', wxMOD_CONTROL);
  vdtest::PumpFor(500);
  EXPECT_EQ(shown, 0) << "Ctrl+F opened the find dialog with nothing to search";
  vdwx::ForgetModalDialogActions();
}

}  // namespace
