// The menu bar as a user opens it: each menu is opened by a click on its
// title, so the frame's menu-open handling and the toolkit's update pass
// run as they do for a hand, and the items are read as the open menu shows
// them.

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_MapToolTest.h"
#include "VD_Selection.h"
#include "VD_TileTopoProduct.h"
#include "frame/VD_MainFrame.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"
#include "tools/VD_Pointer.h"

namespace {

using vd::MapWindow_t;
using vdtest::RealInput_t;
using vdtest::ShownItem_t;

class RealInputMenus : public vdapptest::MapToolTest_t {
 protected:
  vd::MapWindow_t& ShowMap(vd::MainFrame_t& frame) {
    vd::MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
    frame.Raise();
    vdapptest::SettleFrame();
    return window;
  }
  static ShownItem_t Find(const std::vector<ShownItem_t>& items, unsigned command) {
    for (const ShownItem_t& item : items) {
      if (item.id == vd::ToWindowId(command)) return item;
    }
    ADD_FAILURE() << "no item " << command;
    return {};
  }
  // A plain-letter tool key typed into the map.
  void TypeIntoMap(MapWindow_t& window, char letter) {
    window.SetFocus();
    vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
    m_input.Stroke(letter);
  }
  void TearDown() override {
    // The pointer off the frame: later tests' maps draw without it.
    m_input.MoveTo(wxPoint(1270, 1010));
    vdapptest::MapToolTest_t::TearDown();
  }
  RealInput_t m_input;
};

constexpr unsigned kTools[] = {MapWindow_t::kMapToolCommand,       MapWindow_t::kZoomToolCommand,
                               MapWindow_t::kHandToolCommand,      MapWindow_t::kWaypointToolCommand,
                               MapWindow_t::kRouteToolCommand,     MapWindow_t::kSelectionToolCommand,
                               MapWindow_t::kDistanceToolCommand,  MapWindow_t::kTrackDrawToolCommand,
                               MapWindow_t::kTrackEraseToolCommand, MapWindow_t::kTrackPointToolCommand,
                               MapWindow_t::kTrackJoinToolCommand, MapWindow_t::kTrackDivideToolCommand};

TEST_F(RealInputMenus, ToolsChecksOnlyTheToolChosenLastFromTheMenuOrByItsKey) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  struct Case_t {
    unsigned tool;
    char key;  // 0: chosen from the open Tools menu
  };
  const Case_t cases[] = {{MapWindow_t::kSelectionToolCommand, 0},
                          {MapWindow_t::kDistanceToolCommand, 'd'},
                          {MapWindow_t::kZoomToolCommand, 0},
                          {MapWindow_t::kHandToolCommand, 'h'},
                          {MapWindow_t::kRouteToolCommand, 0}};
  for (const Case_t& c : cases) {
    if (c.key == 0) {
      wxMenu* tools = m_input.OpenMenu(frame, L"Tools");
      ASSERT_NE(tools, nullptr);
      m_input.ChooseItem(*tools, vd::ToWindowId(c.tool));
    } else {
      TypeIntoMap(window, c.key);
    }
    vdapptest::SettleFrame();
    const std::vector<ShownItem_t> shown = m_input.ReadMenuOf(frame, L"Tools");
    ASSERT_FALSE(shown.empty());
    for (unsigned tool : kTools) {
      const ShownItem_t item = Find(shown, tool);
      EXPECT_TRUE(item.checkable) << tool;
      EXPECT_EQ(item.checked, tool == c.tool) << "after choosing " << c.tool << ", item " << tool;
    }
  }
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// The tool bars' tool buttons clicked as a user clicks them: the Tools menu
// checks the tool clicked last and only it, and the bars show it pressed.
TEST_F(RealInputMenus, AClickOnAToolButtonSwitchesTheToolThatToolsAndTheBarsCheck) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  // The shown bar holding the tool's button, or null.
  const auto barOf = [&](unsigned tool) -> wxAuiToolBar* {
    for (unsigned id : vd::MainFrame_t::kToolBarIds) {
      wxAuiToolBar& bar = frame.GetToolBar(id);
      if (bar.IsShownOnScreen() && bar.FindTool(vd::ToWindowId(tool)) != nullptr) return &bar;
    }
    return nullptr;
  };
  // Away from the zoom tool first, so that each click changes the tool.
  const unsigned order[] = {MapWindow_t::kSelectionToolCommand, MapWindow_t::kDistanceToolCommand,
                            MapWindow_t::kHandToolCommand,      MapWindow_t::kRouteToolCommand,
                            MapWindow_t::kWaypointToolCommand,  MapWindow_t::kMapToolCommand,
                            MapWindow_t::kZoomToolCommand};
  int clicked = 0;
  for (unsigned tool : order) {
    wxAuiToolBar* bar = barOf(tool);
    if (bar == nullptr) continue;
    SCOPED_TRACE(tool);
    ++clicked;
    const wxRect button = bar->GetToolRect(vd::ToWindowId(tool));
    ASSERT_FALSE(button.IsEmpty());
    m_input.Click(*bar, wxPoint(button.x + button.width / 2, button.y + button.height / 2));
    vdapptest::SettleFrame();
    EXPECT_EQ(window.GetTool(), window.GetToolOfCommand(tool));
    const std::vector<ShownItem_t> shown = m_input.ReadMenuOf(frame, L"Tools");
    ASSERT_FALSE(shown.empty());
    for (unsigned other : kTools) {
      EXPECT_EQ(Find(shown, other).checked, other == tool) << "Tools, item " << other;
      if (wxAuiToolBar* otherBar = barOf(other)) {
        EXPECT_EQ(otherBar->GetToolToggled(vd::ToWindowId(other)), other == tool) << "bar button " << other;
      }
    }
  }
  // The Tools bar is shown from the start, with the common tools on it.
  EXPECT_GE(clicked, 5);
  window.SetTool(&window.GetZoomTool());
  Stop();
}

TEST_F(RealInputMenus, TrackEraseAndJoinFollowTheNumberOfTracksWhenToolsOpens) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  struct Case_t {
    int tracks;
    bool erase, join;
  };
  // Erase wants one track, Join two; the current tool (Zoom) is neither.
  for (const Case_t& c : {Case_t{0, false, false}, Case_t{1, true, false}, Case_t{2, true, true}}) {
    while (int(Db().GetTracks().size()) < c.tracks) {
      Trail(window, L"T" + std::to_wstring(Db().GetTracks().size()), 100.0f + 40.0f * float(Db().GetTracks().size()),
            100, 400);
    }
    const std::vector<ShownItem_t> shown = m_input.ReadMenuOf(frame, L"Tools");
    EXPECT_EQ(Find(shown, MapWindow_t::kTrackEraseToolCommand).enabled, c.erase) << c.tracks;
    EXPECT_EQ(Find(shown, MapWindow_t::kTrackJoinToolCommand).enabled, c.join) << c.tracks;
  }
  Stop();
}

TEST_F(RealInputMenus, EditFollowsTheSelectionAndNamesWhatDeleteDeletes) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  Put(window, L"ALPHA", 300, 250);
  vdapptest::DrawMapsNow(window);
  // The map has the focus, as after a user's click in it.
  m_input.Click(window, wxPoint(600, 450));

  std::vector<ShownItem_t> shown = m_input.ReadMenuOf(frame, L"Edit");
  ASSERT_FALSE(shown.empty());
  for (unsigned command : {vd::cmd::kEditCut, vd::cmd::kEditCopy, vd::cmd::kEditDelete}) {
    EXPECT_FALSE(Find(shown, command).enabled) << "nothing selected, item " << command;
  }

  // One waypoint picked with the selection tool.
  wxMenu* tools = m_input.OpenMenu(frame, L"Tools");
  ASSERT_NE(tools, nullptr);
  m_input.ChooseItem(*tools, vd::ToWindowId(MapWindow_t::kSelectionToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetSelectionTool());
  const gdi::Point_t at = OnScreen(window, L"ALPHA");
  m_input.Click(window, wxPoint(int(at.x), int(at.y)));
  vdtest::PumpUntil([&] { return Selected().GetWaypoints().GetCount() == 1; });
  ASSERT_EQ(Selected().GetWaypoints().GetCount(), 1u);

  shown = m_input.ReadMenuOf(frame, L"Edit");
  for (unsigned command : {vd::cmd::kEditCut, vd::cmd::kEditCopy, vd::cmd::kEditDelete}) {
    EXPECT_TRUE(Find(shown, command).enabled) << "one waypoint selected, item " << command;
  }
  EXPECT_EQ(Find(shown, vd::cmd::kEditDelete).label, L"&Delete Waypoint\tDel");
  window.SetTool(&window.GetZoomTool());
  Stop();
}

// The toolkit's lookup of the window under the pointer does not see menus:
// a menu of the menu bar that reaches over the map must still keep the
// map's popups away while the pointer rests on it.
TEST_F(RealInputMenus, AMenuOverTheMapShowsNoPopupOfWhatLiesUnderItAndOnceClosedTheMapDoes) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  window.SetTool(&window.GetMapTool());

  // Where the Tools menu's Zoom item lies over the map.
  wxMenu* tools = m_input.OpenMenu(frame, L"Tools");
  ASSERT_NE(tools, nullptr);
  const wxRect item = RealInput_t::GetItemRect(*tools, vd::ToWindowId(MapWindow_t::kZoomToolCommand));
  m_input.CloseMenu(*tools);
  const wxRect covered = item.Intersect(window.GetScreenRect());
  ASSERT_FALSE(covered.IsEmpty()) << "the menu does not reach over the map";
  const wxPoint spot(covered.x + covered.width / 2, covered.y + covered.height / 2);
  const wxPoint client = window.ScreenToClient(spot);
  Put(window, L"UNDERMENU", float(client.x), float(client.y));
  vdapptest::DrawMapsNow(window);
  const auto popupShown = [&] { return window.GetPopupText().find(L"UNDERMENU") != std::wstring::npos; };
  // Long enough for the pointer to come to rest and the popup to show.
  constexpr int kRestMilliseconds = 1500;

  // With no menu open the waypoint's popup shows there.
  m_input.MoveTo(spot);
  vdtest::PumpUntil(popupShown, kRestMilliseconds);
  ASSERT_TRUE(popupShown()) << "no popup over the waypoint";
  m_input.MoveTo(wxPoint(1270, 1010));
  vdtest::PumpUntil([&] { return window.GetPopupText().empty(); }, kRestMilliseconds);

  tools = m_input.OpenMenu(frame, L"Tools");
  ASSERT_NE(tools, nullptr);
  m_input.MoveTo(spot);
  vdtest::PumpUntil(popupShown, kRestMilliseconds);
  EXPECT_FALSE(popupShown()) << "a popup beside the open menu";
  m_input.CloseMenu(*tools);
  // The pointer rests where it was, now over the map.
  m_input.MoveTo(wxPoint(spot.x + 1, spot.y));
  m_input.MoveTo(spot);
  vdtest::PumpUntil(popupShown, kRestMilliseconds);
  EXPECT_TRUE(popupShown()) << "no popup once the menu has closed";
  Stop();
}

TEST_F(RealInputMenus, ViewOffersToShowTheMiniMapOnceItIsHiddenAndToHideItAgain) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  ShowMap(frame);
  const int id = vd::ToWindowId(vd::cmd::kShowMiniMap);
  // The mini map shows at a first start.
  EXPECT_EQ(Find(m_input.ReadMenuOf(frame, L"View"), vd::cmd::kShowMiniMap).label, L"Hide &MiniMap\tCtrl+Shift+M");
  // Each choice turns what the item offers into the opposite.
  for (const wchar_t* offered : {L"Show &MiniMap\tCtrl+Shift+M", L"Hide &MiniMap\tCtrl+Shift+M"}) {
    wxMenu* view = m_input.OpenMenu(frame, L"View");
    ASSERT_NE(view, nullptr);
    m_input.ChooseItem(*view, id);
    vdapptest::SettleFrame();
    EXPECT_EQ(Find(m_input.ReadMenuOf(frame, L"View"), vd::cmd::kShowMiniMap).label, offered);
  }
  Stop();
}

}  // namespace
