// The main map window as the place where the user picks map tiles: the Map
// tool chosen through its command selects tiles into the open document,
// and Undo takes them back; chosen from the Tools menu it is checked there
// and on the Tools bar, and it is current again at the next start.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Registry.h"
#include "VD_TileTopoProduct.h"
#include "geo/GEO_Box.h"
#include "map/display/MAP_Canvas.h"
#include "mapw/MAP_MapSelectionTool.h"

namespace {

constexpr std::uint32_t kProduct = vdapptest::kTileTopoProduct;
constexpr unsigned kToolsBar = 140;

using vdapptest::AskCommandState;
using vdapptest::SendCommandFrom;

// The three tiles of the tile product.
class MapToolCommand : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("maptool");
  }
  static void Paint(vd::MapWindow_t& window) { vdapptest::DrawMapsNow(window); }
  static void Mouse(vd::MapWindow_t& window, wxEventType type, const gdi::Point_t& p, bool left) {
    vdapptest::SendMouse(window, type, p, left);
  }
  static std::set<std::uint32_t> MapSet() {
    std::set<std::uint32_t> ids;
    for (const vdb::Map_t& m : vd::Document_t::GetDocument().GetDatabase().GetMaps()) ids.insert(m.regionId);
    return ids;
  }
};

TEST_F(MapToolCommand, TheMapToolChosenByItsCommandSelectsTilesIntoTheDocumentAndUndoTakesThemBack) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  const int mapTool = vd::ToWindowId(vd::MapWindow_t::kMapToolCommand);
  // An earlier test may have left another product remembered.
  if (window.GetProductSelection().GetId() != kProduct) {
    window.SetProduct(tdb::ProductDir_t::Instance().Find(kProduct), L"", L"");
  }
  ASSERT_EQ(window.GetProductSelection().GetId(), kProduct);
  ASSERT_NE(frame.GetToolBar(kToolsBar).FindTool(mapTool), nullptr);
  // The zoom tool is current until the user picks another.
  EXPECT_EQ(window.GetTool(), &window.GetZoomTool());
  EXPECT_TRUE(AskCommandState(frame, mapTool).enabled);
  EXPECT_FALSE(AskCommandState(frame, mapTool).checked);

  frame.SetClientSize(900, 600);
  vdapptest::SettleFrame();
  window.ZoomToBox(geo::Box_t(0x11400000, 0x10C00000, 0x0B200000, 0x09E00000));
  Paint(window);
  // The button of the Tools bar, through the frame's routing.
  SendCommandFrom(frame.GetToolBar(kToolsBar), mapTool);
  ASSERT_EQ(window.GetTool(), &window.GetMapTool());
  EXPECT_TRUE(AskCommandState(frame, mapTool).checked);
  Paint(window);

  const map::ProjectorIntf_t& projector = window.GetProjector();
  const auto middle = [&](std::uint32_t k, float dy) {
    gdi::Point_t p = projector.MapToScreen(geo::Position_t(0x11000000, 0x0A000000 + std::int32_t(k - 1) * 0x400000 + 0x200000));
    p.y += dy;
    return p;
  };
  const gdi::Point_t from = middle(1, 0), to = middle(3, 30);
  ASSERT_GT(from.x, 0);
  ASSERT_LT(to.x, float(window.GetClientSize().GetWidth()));
  Mouse(window, wxEVT_MOTION, from, false);
  Mouse(window, wxEVT_LEFT_DOWN, from, true);
  Mouse(window, wxEVT_MOTION, middle(2, 15), true);
  Mouse(window, wxEVT_MOTION, to, true);
  Mouse(window, wxEVT_LEFT_UP, to, false);
  EXPECT_EQ(MapSet(), (std::set<std::uint32_t>{1, 2, 3}));
  EXPECT_FALSE(window.GetMapTool().HasBand());

  SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kEditUndo));
  EXPECT_TRUE(MapSet().empty());
  Stop();
}

TEST_F(MapToolCommand, ToolsMapChecksTheItemPressesTheButtonAndTheNextStartHasTheMapTool) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  if (window.GetProductSelection().GetId() != kProduct) {
    window.SetProduct(tdb::ProductDir_t::Instance().Find(kProduct), L"", L"");
  }
  // A first run starts with the zoom tool.
  EXPECT_EQ(window.GetTool(), &window.GetZoomTool());
  const int mapTool = vd::ToWindowId(vd::MapWindow_t::kMapToolCommand);
  wxMenuBar& menus = *frame.GetMenuBar();
  const int toolsMenu = menus.FindMenu("Tools");
  ASSERT_NE(toolsMenu, wxNOT_FOUND);
  const wxMenuItem* item = menus.GetMenu(static_cast<std::size_t>(toolsMenu))->FindChildItem(mapTool);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabel().ToStdString(), "&Map\tm");
  EXPECT_FALSE(item->IsChecked());

  // Tools, Map, as the menu sends it.
  SendCommandFrom(menus, mapTool);
  vdapptest::SettleFrame();
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  ASSERT_EQ(window.GetTool(), &window.GetMapTool());
  EXPECT_TRUE(item->IsChecked());
  EXPECT_TRUE(frame.GetToolBar(kToolsBar).GetToolToggled(mapTool));
  const int zoomTool = vd::ToWindowId(vd::MapWindow_t::kZoomToolCommand);
  EXPECT_FALSE(frame.GetToolBar(kToolsBar).GetToolToggled(zoomTool));
  Stop();
  EXPECT_EQ(vd::Registry_t::Instance().CurrentTool().Get(), vd::MapWindow_t::kMapToolCode);

  // Started again over the same user store.
  vd::MainFrame_t& again = Start();
  EXPECT_EQ(again.GetMapWindow().GetTool(), &again.GetMapWindow().GetMapTool());
  again.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  vdapptest::SettleFrame();
  EXPECT_TRUE(again.GetToolBar(kToolsBar).GetToolToggled(mapTool));
  Stop();
}

}  // namespace
