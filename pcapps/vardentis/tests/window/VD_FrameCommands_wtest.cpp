// The main frame's commands under the X server: the built submenus of
// products, scales and details, showing and hiding tool bars, the ToolBars
// context menu, the status panes and menu prompts, the storage-card item,
// view data, and the list pages' edit commands and context menu reached
// through the frame's routing.

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif
#include "VD_ClipboardText.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Selection.h"
#include "VD_StatusTexts.h"
#include "frame/VD_SystemClipboard.h"
#include "pages/VD_UserDataPage.h"
#include "afx/AFX_Clipboard.h"
#include "geo/GEO_DatumNames.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "map/geometry/MAP_DetailLevelNames.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/link/pc/MAP_SiblingSockets.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mat/MAT_Units.h"
#include "vdb/doc/VDB_Clipboard.h"

namespace {

using vdapptest::SettleFrame;

// The state an update gives an id, asked as the menus ask: of the frame.
using ItemState_t = vdapptest::CommandState_t;
// Short names for the shared helpers. They are plain function pointers, so a call through them has
// to give each argument; default arguments do not carry over.
constexpr auto AskState = &vdapptest::AskCommandState;
constexpr auto RunCommand = &vdapptest::SendCommandFrom;

// Returns the raw labels in menu order: the mnemonic ampersands stay in, and a separator shows up
// as an empty string. The expected lists below are written that way.
std::vector<std::wstring> Labels(wxMenu& menu) {
  std::vector<std::wstring> labels;
  for (const wxMenuItem* item : menu.GetMenuItems()) labels.push_back(item->GetItemLabel().ToStdWstring());
  return labels;
}

class FrameCommands : public vdapptest::FrameTest_t {
 protected:
  // The hooks set by these tests capture the test's own locals by reference, so the hook is
  // removed here before a later menu could call into variables that are gone.
  void TearDown() override {
    vd::SetPopupMenuHook({});
    FrameTest_t::TearDown();
  }
  // Puts only text on the clipboard.
  static void PutText(const std::wstring& text) {
    // The clipboard object lives until the end of this function, so it is gone before a caller
    // asks what the clipboard holds.
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kWrite);
    clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(text).TakeBlock());
  }
  static std::wstring ClipboardText() { return vdapptest::ClipboardText(); }
};

TEST_F(FrameCommands, ProductIdsFollowTheDirectoryAndItemsTheirTexts) {
  // The directory lists "No Map", then the products by id: Zeta, Alpha,
  // Mid&Sea.
  vdapptest::InstallProducts({{0x10001, "Zeta"}, {0x20001, "Alpha"}, {0x30001, "Mid&Sea"}});
  vd::MainFrame_t& frame = Start();
  // Ids count down from 0x6FFF by place in the directory: "No Map" at place 0 gets 0x6FFF, and the
  // third product at place 3 gets 0x6FFF - 3 = 0x6FFC.
  const std::map<int, tdb::ProductId_t> ids{{0x6FFF, 0}, {0x6FFE, 0x10001}, {0x6FFD, 0x20001}, {0x6FFC, 0x30001}};
  EXPECT_EQ(frame.GetProductCommands(), ids);
  // Four entries use 0x6FFC to 0x6FFF, and the range takes in one id more, 0x6FFB. The scales
  // therefore end at 0x6FFA.
  EXPECT_EQ(frame.GetProductRange().first, 0x6FFB);  // the gap id
  EXPECT_EQ(frame.GetProductRange().last, 0x6FFF);
  EXPECT_EQ(frame.GetScaleRange().last, 0x6FFA);
  // The menu is sorted by label while the ids keep directory order, so position and id do not run
  // together: the first item, Alpha, has 0x6FFD. The ampersand in a product's name is doubled so
  // that the menu shows it instead of reading it as a mnemonic.
  EXPECT_EQ(Labels(frame.GetProductMenu()), (std::vector<std::wstring>{L"Alpha", L"Mid&&Sea", L"No Map", L"Zeta"}));
  EXPECT_EQ(frame.GetProductMenu().FindItemByPosition(0)->GetId(), 0x6FFD);

  // The current product's item is checked; another's is not.
  const tdb::ProductId_t current = frame.GetMapWindow().GetProductSelection().GetId();
  for (const auto& [commandId, product] : frame.GetProductCommands()) {
    const ItemState_t state = AskState(frame, commandId);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.checked, product == current) << product;
  }
  // Choosing Alpha switches the map to it.
  for (const auto& [commandId, product] : frame.GetProductCommands()) {
    // The command is found by product id, not by position. 0x10001 is the entry installed as Zeta,
    // with command 0x6FFE.
    if (product == 0x10001) RunCommand(frame, commandId);
  }
  EXPECT_EQ(frame.GetMapWindow().GetProductSelection().GetId(), 0x10001u);
  // An id of the block without a product (the gap) is left enabled and
  // unchecked, not a failure at every idle.
  const ItemState_t gap = AskState(frame, frame.GetProductRange().first);
  EXPECT_TRUE(gap.enabled);
  EXPECT_FALSE(gap.checked);
  // Asking for the state of the gap id is harmless, but running it throws, since there is no
  // product to switch to.
  EXPECT_THROW(RunCommand(frame, frame.GetProductRange().first), glo::Exception_t);
  Stop();
}

TEST_F(FrameCommands, TheDemoProductIsCurrentAtStartAndTheProductListShowsItsName) {
#ifndef VD_DEMO_DIR
  GTEST_SKIP() << "the demo product is not generated in this build";
#else
  vdapptest::RegisterDemoProduct();
  vd::MainFrame_t& frame = Start();
  EXPECT_EQ(frame.GetMapWindow().GetProductSelection().GetId(), demomap::kProductKey);
  EXPECT_EQ(Labels(frame.GetProductMenu()), (std::vector<std::wstring>{L"No Map", L"World Coastlines (Demo)"}));
  // With the demo product current, "No Map" must be unchecked, so the check covers both items.
  for (const auto& [commandId, product] : frame.GetProductCommands())
    EXPECT_EQ(AskState(frame, commandId).checked, product == demomap::kProductKey) << product;
  Stop();
#endif
}

TEST_F(FrameCommands, ScalesStartAtZoomLevelZeroAndDetailsAtLowest) {
  vd::MainFrame_t& frame = Start();
  const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
  wxMenu& scales = frame.GetScaleMenu();
  ASSERT_EQ(scales.GetMenuItemCount(), names.size());
  const wxMenuItem* first = scales.FindItemByPosition(0);
  EXPECT_EQ(first->GetId(), frame.GetScaleRange().first);
  // The menu lists the scale names back to front. Item 0 is the last name and belongs to zoom
  // level 0, so a command id is the range's first id plus the level.
  EXPECT_EQ(first->GetItemLabel().ToStdWstring(), names.back());
  // The last id belongs to the range, hence the + 1 when counting.
  EXPECT_EQ(frame.GetScaleRange().last - frame.GetScaleRange().first + 1, static_cast<int>(names.size()));

  vd::MapWindow_t& window = frame.GetMapWindow();
  RunCommand(frame, frame.GetScaleRange().first + 4);
  EXPECT_EQ(window.GetZoomLevel(), 4);
  EXPECT_TRUE(AskState(frame, frame.GetScaleRange().first + 4).checked);
  EXPECT_FALSE(AskState(frame, frame.GetScaleRange().first + 5).checked);
  // The checked scale chosen again changes nothing.
  RunCommand(frame, frame.GetScaleRange().first + 4);
  EXPECT_EQ(window.GetZoomLevel(), 4);
  EXPECT_TRUE(AskState(frame, frame.GetScaleRange().first + 4).checked);

  wxMenu& details = frame.GetDetailMenu();
  ASSERT_EQ(details.GetMenuItemCount(), 7u);
  // The details block ends right below the scales, as the scales end right below the products. A
  // change in the number of products or scales therefore moves the ids of the blocks under it.
  EXPECT_EQ(frame.GetDetailRange().last, frame.GetScaleRange().first - 1);
  // The middle one of seven items, at position 3, stands for detail level 0.
  const wxMenuItem* medium = details.FindItemByPosition(3);
  EXPECT_EQ(medium->GetItemLabel().ToStdWstring(), map::GetDetailLevelNames().at(0));
  // Starts from a level other than 0, so that the change to 0 below can come from the command
  // alone.
  map::DisplaySettings_t::Instance().SetDetail(2);
  RunCommand(frame, medium->GetId());
  EXPECT_EQ(map::DisplaySettings_t::Instance().GetDetail(), 0);
  EXPECT_TRUE(AskState(frame, medium->GetId()).checked);
  Stop();
}

TEST_F(FrameCommands, ToolBarsAreShownAndHiddenByTheirCommands) {
  vd::MainFrame_t& frame = Start();
  const int showAll = vd::ToWindowId(vd::MainFrame_t::kShowAllToolBars);
  const int hideAll = vd::ToWindowId(vd::MainFrame_t::kHideAllToolBars);
  EXPECT_TRUE(AskState(frame, showAll).enabled);  // four are hidden
  EXPECT_TRUE(AskState(frame, hideAll).enabled);

  RunCommand(frame, hideAll);
  // Shown takes a toggle's command here and a tool bar's own id, such as 212, further down.
  for (unsigned command : vd::MainFrame_t::kToolBarToggles) EXPECT_FALSE(Shown(frame, command)) << command;
  // Each of the two commands is disabled once it has nothing left to do: Hide All with no bar
  // showing, Show All with none hidden.
  EXPECT_FALSE(AskState(frame, hideAll).enabled);
  EXPECT_TRUE(AskState(frame, showAll).enabled);
  RunCommand(frame, showAll);
  for (unsigned command : vd::MainFrame_t::kToolBarToggles) EXPECT_TRUE(Shown(frame, command)) << command;
  EXPECT_FALSE(AskState(frame, showAll).enabled);

  // A toggle hides its bar and is checked while the bar shows.
  const int findToggle = vd::ToWindowId(32822);
  EXPECT_TRUE(AskState(frame, findToggle).checked);
  RunCommand(frame, findToggle);
  EXPECT_FALSE(Shown(frame, 212));
  EXPECT_FALSE(AskState(frame, findToggle).checked);
  RunCommand(frame, findToggle);
  EXPECT_TRUE(Shown(frame, 212));

  // GetToolBar finds a bar by its toggle command or by its own id. The seven commands run from
  // 32818 to 32824, so 32817 and 32825 test both edges of the range, and an unknown id throws
  // instead of giving back some default bar.
  for (unsigned command = 32818; command <= 32824; ++command) EXPECT_NO_THROW(frame.GetToolBar(command));
  for (unsigned id : {144u, 8702u, 212u, 201u, 141u, 140u, 226u}) EXPECT_NO_THROW(frame.GetToolBar(id));
  for (unsigned other : {32817u, 32825u, 9207u, 0u}) EXPECT_THROW(frame.GetToolBar(other), glo::Exception_t);
  Stop();
}

TEST_F(FrameCommands, ARightClickOnAToolBarOrItsListOpensTheToolBarsMenu) {
  vdapptest::InstallProducts({{0x10001, "Alpha Roads"}, {0x20001, "Beta Topo"}});
  vd::MainFrame_t& frame = Start();
  std::vector<std::vector<std::wstring>> menus;
  // Takes the place of the real popup, which would wait for a user: it records the labels and
  // returns the id that counts as the chosen item.
  vd::SetPopupMenuHook([&](wxWindow&, wxMenu& menu) {
    menus.push_back(Labels(menu));
    return vd::ToWindowId(32819);  // Edit's toggle
  });
  // Sent straight to the window's handler, so the click does not depend on where the pointer is or
  // which window lies on top.
  auto rightClick = [](wxWindow& window) {
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetEventObject(&window);
    click.SetPosition(wxPoint(2, 2));
    window.GetEventHandler()->ProcessEvent(click);
  };
  rightClick(frame.GetToolBar(140));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], (std::vector<std::wstring>{L"File", L"Edit", L"Transfer", L"View", L"Find", L"Tools",
                                                 L"Track Edit", L"", L"Show &All Toolbars", L"&Hide All Toolbars"}));
  EXPECT_TRUE(Shown(frame, 8702));  // the chosen toggle ran
  // The product list is a control inside a tool bar, and a right click on it must open the same
  // menu. The hook picks Edit's toggle again, so bar 8702, shown by the first click, is hidden by
  // this one.
  rightClick(frame.GetToolBarView().GetProductList());
  EXPECT_EQ(menus.size(), 2u);
  EXPECT_FALSE(Shown(frame, 8702));
  // The status bar is not a tool bar: no menu opens and the count stays at 2.
  rightClick(*frame.GetStatusBar());
  EXPECT_EQ(menus.size(), 2u);
  Stop();
}

TEST_F(FrameCommands, StatusPanesShowTheSelectionAndTheDatum) {
  vd::MainFrame_t& frame = Start();
  wxStatusBar& bar = *frame.GetStatusBar();
  EXPECT_EQ(bar.GetStatusText(0), "0 Items Selected");
  // The pane shows the grid's name and then the datum's in brackets, with no space between them.
  // The text is built from the defaults in force, so the test does not depend on which ones they
  // are.
  const std::wstring datum = geo::GetGridName(geo::GetDefaultGrid().GetId()) + L"(" +
                             geo::GetDatumName(geo::GetDefaultDatum().GetId()) + L")";
  EXPECT_EQ(bar.GetStatusText(1).ToStdWstring(), datum);

  vdb::Database_t& database = m_app->GetDocument().GetDatabase();
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")), vdb::Waypoint_t(geo::Position_t(1, 1)));
  database.EndTransaction();
  vd::Selection_t::Instance().SelectWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")));
  // The pane is filled by an update of the frame, so it has to settle before the new text can be
  // read.
  SettleFrame();
  EXPECT_EQ(bar.GetStatusText(0), "1 Waypoint(s) Selected");

  // A wide text widens a fixed pane; an id without a pane throws.
  const int width = bar.GetStatusWidth(2);
  frame.SetStatusText(9193, std::wstring(80, L'W'));
  EXPECT_GT(bar.GetStatusWidth(2), width);
  EXPECT_THROW(frame.SetStatusText(9999, L"x"), glo::Exception_t);
  Stop();
}

TEST_F(FrameCommands, AnOpenMenuWidensPaneZeroForItsPrompts) {
  vd::MainFrame_t& frame = Start();
  wxStatusBar& bar = *frame.GetStatusBar();
  // The menu events are made by hand, since a real open menu would hold the event loop.
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, &frame.GetFileMenu());
  frame.GetEventHandler()->ProcessEvent(open);
  EXPECT_TRUE(frame.IsShowingMenuPrompt());
  // In a wxStatusBar a negative width means a share of the free space, so -1 with the other panes
  // at 0 gives the prompt the whole bar.
  EXPECT_EQ(bar.GetStatusWidth(0), -1);
  for (int pane = 1; pane < bar.GetFieldsCount(); ++pane) EXPECT_EQ(bar.GetStatusWidth(pane), 0) << pane;

  auto highlight = [&](int id) {
    wxMenuEvent event(wxEVT_MENU_HIGHLIGHT, id);
    frame.GetEventHandler()->ProcessEvent(event);
    return bar.GetStatusText(0).ToStdWstring();
  };
  // Products, scales and details have one prompt per block, so an id from either end of a block
  // will do here.
  EXPECT_EQ(highlight(frame.GetProductRange().last), L"Select a Product");
  EXPECT_EQ(highlight(frame.GetScaleRange().first), L"Select a Map Scale");
  EXPECT_EQ(highlight(frame.GetDetailRange().first), L"Select a Map Detail Setting");
  EXPECT_EQ(highlight(vd::ToWindowId(vd::cmd::kFileNew)), L"Create a new document");
  // A command without a string must also clear the prompt before it, not leave "Create a new
  // document" standing.
  EXPECT_EQ(highlight(vd::ToWindowId(vd::cmd::kRenameGps)), L"");  // no string
  // The idle update leaves the prompt alone while the menu is open.
  highlight(vd::ToWindowId(vd::cmd::kFileNew));
  SettleFrame();
  EXPECT_EQ(bar.GetStatusText(0), "Create a new document");

  wxMenuEvent close(wxEVT_MENU_CLOSE, 0, &frame.GetFileMenu());
  frame.GetEventHandler()->ProcessEvent(close);
  EXPECT_FALSE(frame.IsShowingMenuPrompt());
  EXPECT_EQ(bar.GetStatusWidth(0), frame.GetPromptPaneWidth());
  // Closing the menu empties the pane at once. The selection text comes back with the next update,
  // which is why it is checked after SettleFrame.
  EXPECT_EQ(bar.GetStatusText(0), "");
  SettleFrame();
  EXPECT_EQ(bar.GetStatusText(0), "0 Items Selected");
  Stop();
}

TEST_F(FrameCommands, AUnitChangeRenamesTheScalesAndKeepsTheZoomLevel) {
  vd::MainFrame_t& frame = Start();
  mat::Units_t& units = mat::GetUnitSettings();
  const mat::DistUnitsTypes_t original = units.GetDistanceUnitsType();
  frame.GetMapWindow().SetZoomLevel(6);
  SettleFrame();
  const std::wstring before = frame.GetScaleMenu().FindItemByPosition(0)->GetItemLabel().ToStdWstring();
  // Picks a system that differs from the one in force, so the labels have to change whatever the
  // test started with.
  units.SetDistanceUnitsType(original == mat::kMetricDistance ? mat::kStatuteDistance : mat::kMetricDistance);
  const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
  // Read without settling the frame: the menu and the tool bar's list are renamed within the unit
  // change itself.
  EXPECT_NE(frame.GetScaleMenu().FindItemByPosition(0)->GetItemLabel().ToStdWstring(), before);
  EXPECT_EQ(frame.GetScaleMenu().FindItemByPosition(0)->GetItemLabel().ToStdWstring(), names.back());
  wxComboBox& box = frame.GetToolBarView().GetScaleList();
  EXPECT_EQ(box.GetString(0).ToStdWstring(), names.back());
  // The map keeps its size as nearly as the new units' steps allow, and the
  // box follows the window.
  SettleFrame();
  const int level = frame.GetMapWindow().GetZoomLevel();
  // The steps of the two systems do not match exactly, so the nearest size may lie one level away
  // from 6.
  EXPECT_NEAR(level, 6, 1);
  // The entries of the scale list carry their zoom level as item data, so the selected one is
  // compared by level and not by its text.
  EXPECT_EQ(vd::ToolBarView_t::GetItemData(box, box.GetSelection()), level);
  // The units are shared by the whole process, so the first setting is put back for later tests.
  units.SetDistanceUnitsType(original);
  Stop();
}

TEST_F(FrameCommands, TheStorageCardItemNeedsTheProgrammersDrivers) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time apart, and remove_all clears what
  // an earlier run with the same id may have left.
  const fs::path folder = fs::temp_directory_path() / ("vd-frame-drivers-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  vd::MainFrame_t& frame = Start();
  frame.SetDriversFolder(folder.wstring() + L"/");
  // Found by an item it contains. The reference is used after the rebuilds below, so RebuildMenus
  // has to change this menu in place and not replace it.
  wxMenu& utilities = frame.FindSubMenu(vd::ToWindowId(vd::cmd::kRenameGps));
  const int erase = vd::ToWindowId(vd::cmd::kEraseStorageCard);

  // With this driver file alone the item stays out; it appears once the second file is there as
  // well.
  std::ofstream(folder / "krvx1200.sys") << "x";
  frame.RebuildMenus();
  EXPECT_EQ(utilities.FindItem(erase), nullptr);

  std::ofstream(folder / "krvx0400.sys") << "x";
  frame.RebuildMenus();
  frame.RebuildMenus();  // once only
  std::size_t erasePosition = 0;
  std::size_t renamePosition = 0;
  ASSERT_NE(utilities.FindChildItem(erase, &erasePosition), nullptr);
  utilities.FindChildItem(vd::ToWindowId(vd::cmd::kRenameGps), &renamePosition);
  // This also shows that the second rebuild added nothing, as FindChildItem gives the first match.
  // With two Erase items at 4 and 5 and Rename at 6, the sum would be 5 and not 6.
  EXPECT_EQ(erasePosition + 1, renamePosition);
  EXPECT_EQ(utilities.FindItem(erase)->GetItemLabel(), "&Erase Korvex Storage Card...");
  Stop();
  fs::remove_all(folder);
}

// Records the views slave mode hands on.
class SlaveViews_t : public map::SlaveModeManagerListener_t {
 public:
  SlaveViews_t() { map::SlaveModeManager_t::Instance().AddListener(this); }
  ~SlaveViews_t() override { map::SlaveModeManager_t::Instance().RemoveListener(this); }
  void OnSlaveModeChanged(const map::ProjectorView_t& view) override { views.push_back(view); }
  std::vector<map::ProjectorView_t> views;
};

// A view at 50 N 7 E, one millionth of a degree per pixel.
map::CopyData_t ViewMessage(std::uint32_t code) {
  map::ProjectorView_t view;
  view.centre.SetLatitude(50.0);
  view.centre.SetLongitude(7.0);
  // A full turn is 2^32 units here, so one degree is 2^32 / 360 = 11930464.711 units and a
  // millionth of it is 11.930464711.
  view.scale = 11.930464711111112;
  map::CopyData_t message = map::SlaveModeManager_t::MakeViewMessage(view);
  // Written over the code that MakeViewMessage gave, so messages with different codes can carry
  // the same view.
  message.code = code;
  return message;
}

TEST_F(FrameCommands, ViewDataIsNotAppliedWhileTheFrameIsMinimised) {
  vd::MainFrame_t& frame = Start();
  map::SlaveModeManager_t& slave = map::SlaveModeManager_t::Instance();
  SlaveViews_t views;
  slave.SetSlave(true);
  // Code 0 carries a view to be taken over as it is, and true means that it was passed on.
  EXPECT_TRUE(frame.OnViewData(ViewMessage(0)));
  ASSERT_EQ(views.views.size(), 1u);
  EXPECT_EQ(views.views[0].centre.GetLatitude(), geo::LatitudeFromDegrees(50.0));
  EXPECT_DOUBLE_EQ(views.views[0].scale, 11.930464711111112);
  // One step out from the map window's scale (which the view moves).
  const double before = frame.GetMapViewState().scale;
  EXPECT_TRUE(frame.OnViewData(ViewMessage(33)));
  ASSERT_EQ(views.views.size(), 2u);
  EXPECT_DOUBLE_EQ(views.views[1].scale, 2 * before);
  EXPECT_EQ(frame.GetMapViewState().centre, frame.GetMapWindow().GetCenter());
  // (Without a window manager the test's frame cannot be minimised.)
  EXPECT_FALSE(vd::MainFrame_t::PassViewData(true, ViewMessage(0), frame.GetMapViewState()));
  // A code that is not served gives false and hands nothing to the listeners.
  EXPECT_FALSE(frame.OnViewData(ViewMessage(35)));
  EXPECT_EQ(views.views.size(), 2u);
  slave.SetSlave(false);
  // Once slave mode is off, the message that was accepted first is refused too.
  EXPECT_FALSE(frame.OnViewData(ViewMessage(0)));
  EXPECT_EQ(views.views.size(), 2u);
  Stop();
}

TEST_F(FrameCommands, ASiblingsViewReachesTheFrameThroughItsSocket) {
  vd::MainFrame_t& frame = Start();
  map::SlaveModeManager_t& slave = map::SlaveModeManager_t::Instance();
  ASSERT_NE(frame.GetSiblingSockets(), nullptr);
  // The manager sends through the frame's sockets, so a view sent by the manager goes out from the
  // frame's own address.
  EXPECT_EQ(slave.GetTransport(), frame.GetSiblingSockets());
  const std::string address = frame.GetSiblingSockets()->GetOwnAddress();
  // rfind with position 0 can match at the very start alone, so this checks the prefix.
  EXPECT_EQ(address.rfind("Vardentis.", 0), 0u) << address;

  SlaveViews_t views;
  slave.SetSlave(true);
  {
    // A sibling, read from a loop of its own (which outlives it).
    std::unique_ptr<GMainContext, void (*)(GMainContext*)> owner(g_main_context_new(), g_main_context_unref);
    GMainContext* loop = owner.get();
    std::vector<map::CopyData_t> heard;
    map::SiblingSockets_t sibling(map::SiblingSockets_t::GetRuntimeFolder(), "Fellstow.test.0",
                                  [&](const map::CopyData_t& m) { heard.push_back(m); }, loop);
    ASSERT_TRUE(sibling.Send(address, ViewMessage(0), 2000));
    // Sending does not deliver by itself; the frame reads its socket when its own loop runs.
    SettleFrame();
    EXPECT_EQ(views.views.size(), 1u) << "read by the user interface thread's loop";

    // Our own view goes to the sibling, found beside the frame.
    map::ProjectorView_t moved;
    moved.centre.SetLatitude(-33.0);
    moved.scale = 500.0;
    slave.OnScaleChanged(moved);
    // FALSE makes each round return at once when nothing is waiting. With a fixed number of rounds
    // a lost message fails the count below instead of hanging the test.
    for (int i = 0; i < 8; ++i) g_main_context_iteration(loop, FALSE);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, 0u);
    EXPECT_EQ(heard[0].data, map::SlaveModeManager_t::MakeViewMessage(moved).data);
  }
  slave.SetSlave(false);
  // Copied out before Stop, since the sockets object belongs to the frame and can't be asked
  // afterwards.
  const std::string path = frame.GetSiblingSockets()->GetPath();
  EXPECT_TRUE(std::filesystem::is_socket(path));
  Stop();
  // Lets the frame's removal finish. Then the manager must have let go of the transport and the
  // socket file must be gone from the folder.
  SettleFrame();
  EXPECT_EQ(slave.GetTransport(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FrameCommands, EditCommandsFollowTheSelectionWhicheverViewIsActive) {
  vd::MainFrame_t& frame = Start();
  // Puts the focus on the map and not on the list page, so the commands below have to find the
  // page without its being active.
  frame.GetMapWindow().SetFocus();
  SettleFrame();
  const int cut = vd::ToWindowId(vd::cmd::kEditCut);
  const int copy = vd::ToWindowId(vd::cmd::kEditCopy);
  const int paste = vd::ToWindowId(vd::cmd::kEditPaste);
  const int properties = vd::ToWindowId(vd::cmd::kEditProperties);

  // Nothing selected: Cut and Copy are off; Copy anyway touches nothing.
  PutText(L"kept");
  EXPECT_FALSE(AskState(frame, cut).enabled);
  EXPECT_FALSE(AskState(frame, copy).enabled);
  vd::UserDataPage_t& page = *frame.GetFormView().GetSheet().GetActivePage();
  // Called past the disabled menu item. It reports false and must leave the text "kept" as it was,
  // not empty the clipboard first.
  EXPECT_FALSE(page.CopySelection());
  EXPECT_EQ(ClipboardText(), L"kept");
  EXPECT_FALSE(AskState(frame, paste).enabled);  // text only

  // Only the "Database" format enables Paste.
  {
    // The braces end the clipboard object before the state of Paste is asked for.
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kWrite);
    vdb::Track_t track;
    vdb::CopyTrack(clipboard, track);
  }
  EXPECT_FALSE(AskState(frame, paste).enabled);

  vdb::Database_t& database = m_app->GetDocument().GetDatabase();
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")), vdb::Waypoint_t(geo::Position_t(1, 1)));
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B")), vdb::Waypoint_t(geo::Position_t(2, 2)));
  database.EndTransaction();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")));
  selection.SelectWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B")));
  EXPECT_TRUE(AskState(frame, copy).enabled);
  const ItemState_t props = AskState(frame, properties);
  EXPECT_TRUE(props.enabled);
  EXPECT_EQ(props.text, L"Waypoint(s) Properties...");

  // Copy from the Edit menu, with the map view active, reaches the page.
  RunCommand(frame, copy);
  {
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kRead);
    // One copy offers the database in three format versions, and each must be there under its own
    // clipboard format.
    for (std::uint16_t version : {125, 109, 108}) {
      EXPECT_TRUE(clipboard.IsFormatAvailable(vdb::GetDatabaseFormat(clipboard, version))) << version;
    }
    EXPECT_TRUE(vdb::ClipboardHasDatabase(clipboard));
    // Pasting goes into a separate database, so the document stays unchanged and the count of 2
    // comes from the clipboard alone.
    vdb::Database_t pasted(vdb::Name_t(L""), 32);
    ASSERT_TRUE(vdb::PasteDatabase(clipboard, pasted));
    EXPECT_EQ(pasted.GetWaypoints().size(), 2u);
  }
  // The copy also leaves a text form for programs that know nothing of the database formats.
  EXPECT_TRUE(afx::IsClipboardFormatAvailable(afx::kCfUnicodeText));
  EXPECT_TRUE(AskState(frame, paste).enabled);
  Stop();
}

TEST_F(FrameCommands, TheContextMenuEndsWithTheCommonItemsAndRoutesItsCommands) {
  vd::MainFrame_t& frame = Start();
  vd::UserDataPage_t& page = *frame.GetFormView().GetSheet().GetActivePage();
  std::vector<unsigned> toMap;
  for (unsigned command : {9190u, 9191u, 9200u}) {
    // Handlers added with Bind are tried before a window's event table, and these do not call
    // Skip, so the recorded commands end here and the map window's own actions do not run.
    frame.GetMapWindow().Bind(wxEVT_MENU, [&](wxCommandEvent& e) { toMap.push_back(vd::FromWindowId(e.GetId())); },
                              vd::ToWindowId(command));
  }
  std::vector<std::wstring> labels;
  // wxID_NONE plays a menu closed without a choice. The hook reads this variable by reference, so
  // the steps below set it before they open the menu again.
  int choice = wxID_NONE;
  vd::SetPopupMenuHook([&](wxWindow&, wxMenu& menu) {
    labels = Labels(menu);
    return choice;
  });
  page.ShowContextMenu(page.ClientToScreen(wxPoint(5, 5)));
  // The texts as the item states give them when the menu opens.
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste", L"Delete Item", L"",
                                               L"Show Selected Item On Map", L"Pr&operties..."}));
  EXPECT_TRUE(toMap.empty());

  // The list of commands is not cleared between the steps, so the checks also show the order and
  // that no command arrives twice. Item 9229 reaches the map window as 9190, 9230 arrives as 9191,
  // and 9200 keeps its id.
  choice = vd::ToWindowId(9229);  // Delete: the page's own Delete, to the map window
  page.ShowContextMenu(page.ClientToScreen(wxPoint(5, 5)));
  EXPECT_EQ(toMap, (std::vector<unsigned>{9190}));
  choice = vd::ToWindowId(9230);  // Show On Map: the frame's Zoom to Selected, which the map window serves
  page.ShowContextMenu(page.ClientToScreen(wxPoint(5, 5)));
  EXPECT_EQ(toMap, (std::vector<unsigned>{9190, 9191}));
  choice = vd::ToWindowId(9200);  // Properties: the page passes it to the map window
  page.ShowContextMenu(page.ClientToScreen(wxPoint(5, 5)));
  EXPECT_EQ(toMap, (std::vector<unsigned>{9190, 9191, 9200}));
  Stop();
}

}  // namespace
