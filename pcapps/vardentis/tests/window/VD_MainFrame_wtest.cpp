// The main frame under the X server: tool bars and their saved layout, the
// status panes, the splitter with the collapsible list pane, the list
// pages' tabs and the View tool bar's lists.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameLayout.h"
#include "VD_FrameTest.h"
#include "VD_Pump.h"
#include "VD_Registry.h"
#include "fil/FIL_FileError.h"
#include "map/geometry/MAP_DetailLevelNames.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MPL_Exception.h"
#include "AFX_WindowHarness.h"
#include "support/RealInput.h"
#include "win/WIN_Library.h"
#include "win/WIN_RegKey.h"

namespace {

using vdapptest::SettleFrame;

class MainFrame : public vdapptest::FrameTest_t {};

TEST_F(MainFrame, FirstRunShowsThreeToolBarsOnOneRowAndAListPaneOfAThird) {
  vd::MainFrame_t& frame = Start();
  std::vector<std::pair<int, unsigned>> shown;
  for (unsigned id : vd::MainFrame_t::kToolBarIds) {
    const wxAuiPaneInfo& pane = frame.GetDockManager().GetPane(&frame.GetToolBar(id));
    if (!pane.IsShown()) continue;
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP) << id;
    EXPECT_EQ(pane.dock_row, 0) << id;
    shown.emplace_back(pane.dock_pos, id);
  }
  std::sort(shown.begin(), shown.end());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].second, 141u);
  EXPECT_EQ(shown[1].second, 201u);
  EXPECT_EQ(shown[2].second, 140u);
  const int client = frame.GetSplitter().GetClientSize().GetWidth();
  EXPECT_NEAR(frame.GetListPaneWidth(), frame.GetClientSize().GetWidth() / 3, 2);
  EXPECT_GT(client, 0);

  // The tool bars by command or resource id.
  EXPECT_EQ(&frame.GetToolBar(32821), &frame.GetToolBar(141));
  EXPECT_EQ(&frame.GetToolBar(32824), &frame.GetToolBar(226));
  EXPECT_THROW(frame.GetToolBar(999), glo::Exception_t);

  // The panes of the status bar from their indicators; the last stretches.
  wxStatusBar* status = frame.GetStatusBar();
  ASSERT_EQ(status->GetFieldsCount(), 4);
  wxClientDC dc(status);
  dc.SetFont(status->GetFont());
  EXPECT_EQ(frame.GetPromptPaneWidth(), dc.GetTextExtent("0 Items Selected").GetWidth());
  EXPECT_EQ(status->GetStatusWidth(3), -1);
  EXPECT_EQ(frame.GetStatusPane(9193), 2);
  EXPECT_THROW(frame.GetStatusPane(9999), glo::Exception_t);
  Stop();
}

TEST_F(MainFrame, ThePanesDoNotExistBeforeTheClientArea) {
  vd::MainFrame_t& started = Start();
  auto* frame = new vd::MainFrame_t(m_app->GetDocument(), L"NoClient", false);
  EXPECT_THROW(frame->GetFormView(), glo::WindowDoesNotExist_t);
  EXPECT_THROW(frame->GetMapView(), glo::WindowDoesNotExist_t);
  EXPECT_THROW(frame->GetMapWindow(), glo::WindowDoesNotExist_t);
  EXPECT_THROW(frame->GetMiniMapWindow(), glo::WindowDoesNotExist_t);
  frame->Destroy();
  EXPECT_NO_THROW(started.GetMiniMapWindow());
  Stop();
}

TEST_F(MainFrame, TheToolBarLayoutSavedAtCloseComesBack) {
  {
    vd::MainFrame_t& frame = Start();
    wxAuiManager& dock = frame.GetDockManager();
    dock.GetPane(&frame.GetToolBar(140)).Hide();
    dock.GetPane(&frame.GetToolBar(144)).Show().Row(1).Position(0);
    dock.Update();
    Stop();
  }
  vd::MainFrame_t& frame = Start();
  EXPECT_FALSE(Shown(frame, 140));
  EXPECT_TRUE(Shown(frame, 144));
  EXPECT_EQ(frame.GetDockManager().GetPane(&frame.GetToolBar(144)).dock_row, 1);
  Stop();
}

TEST_F(MainFrame, ALayoutNamingAnUnknownBarOnlyShowsTheBarsItMarksVisible) {
  // Saved by a build with another set of bars: File shown, Tools hidden,
  // and a bar this build lacks.
  std::wstring layout;
  {
    vd::MainFrame_t& frame = Start();
    wxAuiManager& dock = frame.GetDockManager();
    dock.GetPane(&frame.GetToolBar(140)).Hide();
    dock.GetPane(&frame.GetToolBar(144)).Show();
    layout = dock.SavePerspective().ToStdWstring();
    Stop();
  }
  const std::wstring stranger = L"name=ToolBar999;caption=Old;state=0;dir=1;layer=0;row=0;pos=9;prop=100000;"
                                L"bestw=20;besth=20;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;"
                                L"floath=-1|";
  layout.insert(layout.find(L"|") + 1, stranger);
  win::RegKey_t(win::GetSettingsKey(), L"ToolBars\\DockState").SetStringValue(L"Layout", layout);
  vd::MainFrame_t& frame = Start();
  EXPECT_TRUE(Shown(frame, 140));  // the saved layout was not applied ...
  EXPECT_TRUE(Shown(frame, 144));  // ... but what it shows is shown
  Stop();

  win::RegKey_t(win::GetSettingsKey(), L"ToolBars\\DockState").SetStringValue(L"Layout", L"not a layout");
  vd::MainFrame_t& again = Start();
  EXPECT_TRUE(Shown(again, 140));
  EXPECT_FALSE(Shown(again, 144));
  Stop();
}

TEST_F(MainFrame, PlacementIsRememberedOnlyWhenTheFrameGoes) {
  vd::Registry_t& settings = vd::Registry_t::Instance();
  settings.FrameRect().Set(win::Rect_t{-500, 10, 300, 400});  // partly off the screen
  vd::MainFrame_t& frame = Start();
  EXPECT_GE(frame.GetPosition().x, 0);
  frame.SetSize(40, 50, 700, 500);
  SettleFrame();
  EXPECT_EQ(settings.FrameRect().Get(), (win::Rect_t{-500, 10, 300, 400}));
  ASSERT_TRUE(frame.GetCachedFrameRect().IsSet());
  const win::Rect_t restored = frame.GetCachedFrameRect().Get();
  EXPECT_EQ(restored.right - restored.left, 700);
  frame.Maximize();
  SettleFrame();
  // A maximised frame keeps the restored rectangle.
  EXPECT_EQ(frame.GetCachedFrameRect().Get(), restored);
  Stop();
  EXPECT_EQ(vd::Registry_t::Instance().FrameRect().Get(), restored);
  EXPECT_TRUE(vd::IsPlacementOnScreen(win::Rect_t{0, 0, 100, 100}, win::Rect_t{0, 0, 1280, 1024}));
  EXPECT_FALSE(vd::IsPlacementOnScreen(win::Rect_t{1200, 0, 1300, 100}, win::Rect_t{0, 0, 1280, 1024}));
}

// Collapsed and shown again by clicks on the pane's button, as a user does;
// GTK logs nothing while the pages go and come back.
TEST_F(MainFrame, CollapsingAndShowingTheListPaneKeepItsWidth) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST";
  vd::MainFrame_t& frame = Start();
  vd::FormView_t& form = frame.GetFormView();
  const vdwx::GtkLogCapture_t gtk;
  frame.GetSplitter().SetSashPosition(240);
  SettleFrame();
  ASSERT_EQ(frame.GetListPaneWidth(), 240);
  vd::Registry_t& settings = vd::Registry_t::Instance();
  const auto clickButton = [&] { input.ClickMiddle(form.GetButton()); };
  clickButton();
  ASSERT_TRUE(vdtest::PumpUntil([&] { return !settings.ShowingFormView().Get(); })) << "the click did not collapse";
  SettleFrame();
  EXPECT_EQ(settings.SplitSize().Get(), 240);
  EXPECT_FALSE(settings.ShowingFormView().Get());
  EXPECT_EQ(frame.GetListPaneWidth(), form.GetButtonWidth());
  EXPECT_FALSE(form.GetSheet().IsShown());
  EXPECT_EQ(form.GetButton().GetToolTipText().ToStdWstring(), L"Show &User Data Tabs");
  // A resize while collapsed keeps the sheet hidden; the button stays in
  // the top right corner.
  form.SetSize(form.GetSize() + wxSize(0, 20));
  SettleFrame();
  EXPECT_FALSE(form.GetSheet().IsShown());
  EXPECT_EQ(form.GetButton().GetRect().GetRight() + 1, form.GetClientSize().GetWidth());
  EXPECT_EQ(form.GetButton().GetPosition().y, 0);
  // Collapsing a pane narrower than the button keeps the stored width.
  frame.LayOutListPane();
  EXPECT_EQ(settings.SplitSize().Get(), 240);

  clickButton();
  ASSERT_TRUE(vdtest::PumpUntil([&] { return settings.ShowingFormView().Get(); })) << "the click did not show";
  SettleFrame();
  EXPECT_EQ(frame.GetListPaneWidth(), 240);
  EXPECT_TRUE(form.GetSheet().IsShown());
  EXPECT_EQ(form.GetButton().GetToolTipText().ToStdWstring(), L"Hide &User Data Tabs");
  // The bar stops at the widest tab plus 10 pixels.
  EXPECT_EQ(vd::GetListPaneMinimum(form.GetButtonWidth(), form.GetSheet().GetWidestTab()),
            std::max(form.GetButtonWidth(), form.GetSheet().GetWidestTab()) + 10);
  for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
  Stop();
  EXPECT_EQ(vd::Registry_t::Instance().SplitSize().Get(), 240);
}

// The splitter's bar dragged by the pointer as far left as it goes, from a
// shown pane and from a collapsed one: the pane stops at its limit, and GTK,
// which cannot lay the tab strip out narrower than its arrows and a tab,
// logs nothing (the book keeps the strip's width; the pane cuts it).
TEST_F(MainFrame, DraggingTheBarToItsLimitLeavesTheTabStripItsWidth) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST";
  vd::MainFrame_t& frame = Start();
  vd::FormView_t& form = frame.GetFormView();
  wxSplitterWindow& splitter = frame.GetSplitter();
  vd::Registry_t& settings = vd::Registry_t::Instance();
  const int limit = vd::GetListPaneMinimum(form.GetButtonWidth(), form.GetSheet().GetWidestTab());
  const int y = splitter.GetClientSize().GetHeight() / 2;
  const auto dragBar = [&](int to) {
    const int bar = frame.GetListPaneWidth() + splitter.GetSashSize() / 2;
    input.Drag(splitter, wxPoint(bar, y), wxPoint(to, y), 12);
    SettleFrame();
  };
  for (const bool collapsed : {false, true}) {
    SCOPED_TRACE(collapsed ? "from a collapsed pane" : "from a shown pane");
    splitter.SetSashPosition(300);
    SettleFrame();
    if (collapsed) {
      form.ToggleListPane();
      SettleFrame();
      ASSERT_FALSE(settings.ShowingFormView().Get());
    }
    const vdwx::GtkLogCapture_t gtk;
    if (collapsed) dragBar(300);
    dragBar(2);
    EXPECT_TRUE(settings.ShowingFormView().Get());
    EXPECT_EQ(frame.GetListPaneWidth(), limit);
    EXPECT_TRUE(form.GetSheet().IsShown());
    // Waypoints added while the pane is that narrow: their count widens the
    // tab, and with it the strip.
    vdb::Database_t& database = m_app->GetDocument().GetDatabase();
    for (int i = 0; i < 12; ++i)
      database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t((collapsed ? L"B" : L"A") + std::to_wstring(i))),
                              vdb::Waypoint_t(geo::Position_t(i, i)));
    database.EndTransaction();
    SettleFrame();
    EXPECT_EQ(form.GetSheet().GetBook().GetPageText(1), collapsed ? "Waypoints(24)" : "Waypoints(12)");
    // Wider again, the book follows the pane.
    dragBar(300);
    EXPECT_EQ(form.GetSheet().GetBook().GetSize().GetWidth(), form.GetSheet().GetClientSize().GetWidth());
    for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
  }
  Stop();
}

TEST_F(MainFrame, UnusableStoredWidthsGiveAThirdAndACollapsedStartStaysCollapsed) {
  struct Case_t {
    glo::Optional_t<int> stored;
    int client;
    int width;
  };
  for (const Case_t& c : {Case_t{{}, 900, 300}, Case_t{-5, 900, 300}, Case_t{900, 900, 300}, Case_t{250, 900, 250}}) {
    EXPECT_EQ(vd::GetShownListWidth(c.stored, c.client), c.width);
    EXPECT_EQ(vd::GetInitialListWidth(true, c.stored, c.client), c.width);
    EXPECT_EQ(vd::GetInitialListWidth(false, c.stored, c.client), 0);
  }
  vd::Registry_t::Instance().ShowingFormView().Set(false);
  vd::MainFrame_t& frame = Start();
  EXPECT_EQ(frame.GetListPaneWidth(), frame.GetFormView().GetButtonWidth());
  EXPECT_FALSE(frame.GetFormView().GetSheet().IsShown());
  // A drag of the bar opens the pane first.
  wxSplitterEvent drag(wxEVT_SPLITTER_SASH_POS_CHANGING, &frame.GetSplitter());
  drag.SetSashPosition(200);
  frame.GetSplitter().ProcessWindowEvent(drag);
  EXPECT_TRUE(vd::Registry_t::Instance().ShowingFormView().Get());
  EXPECT_TRUE(frame.GetFormView().GetSheet().IsShown());
  // The sheet shows in a pane of the drag's width, never in the collapsed
  // one, where GTK would lay its tabs out in the button's width.
  EXPECT_EQ(frame.GetListPaneWidth(), 200);
  SettleFrame();
  EXPECT_GE(frame.GetFormView().GetSheet().GetSize().GetWidth(), frame.GetFormView().GetSheet().GetWidestTab());
  Stop();
}

TEST_F(MainFrame, TheTabsCountTheDocumentAndRememberTheActivePage) {
  vd::Registry_t::Instance().ActivePage().Set(2);
  vd::MainFrame_t& frame = Start();
  wxBookCtrlBase& book = frame.GetFormView().GetSheet().GetBook();
  EXPECT_EQ(book.GetSelection(), 2);
  std::vector<std::string> tabs;
  for (std::size_t i = 0; i < book.GetPageCount(); ++i) tabs.push_back(book.GetPageText(i).ToStdString());
  EXPECT_EQ(tabs, (std::vector<std::string>{"Maps", "Waypoints", "Routes", "Tracks"}));

  vdb::Database_t& database = m_app->GetDocument().GetDatabase();
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")), vdb::Waypoint_t(geo::Position_t(1, 1)));
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B")), vdb::Waypoint_t(geo::Position_t(2, 2)));
  vdb::WaypointId_t mapPoint(vdb::Name_t(L"C"));
  mapPoint.type = 8;
  database.InsertWaypoint(mapPoint, vdb::Waypoint_t(geo::Position_t(3, 3)));
  database.EndTransaction();
  EXPECT_EQ(book.GetPageText(1), "Waypoints(2)");
  EXPECT_EQ(book.GetPageText(2), "Routes");

  book.SetSelection(3);
  SettleFrame();
  EXPECT_EQ(vd::Registry_t::Instance().ActivePage().Get(), 3u);
  Stop();

  vd::Registry_t::Instance().ActivePage().Set(7);  // out of range: the first page
  vd::MainFrame_t& again = Start();
  EXPECT_EQ(again.GetFormView().GetSheet().GetBook().GetSelection(), 0);
  Stop();
}

TEST_F(MainFrame, OneProductGivesNoProductListAndTwoASortedOne) {
  {
    vdapptest::InstallProducts({{7, "Topo Land"}});
    vd::MainFrame_t& frame = Start();
    vd::ToolBarView_t& bar = frame.GetToolBarView();
    EXPECT_FALSE(bar.HasProductBox());
    EXPECT_EQ(bar.FindToolByIndex(0)->GetId(), 9183);  // Zoom In first
    Stop();
  }
  vdapptest::InstallProducts({{0x20001, "Zeta Charts"}, {0x10001, "Alpha Roads"}});
  tdb::Registry_t::Instance().SetMRUProduct(0x20001);
  vd::MainFrame_t& frame = Start();
  vd::ToolBarView_t& bar = frame.GetToolBarView();
  ASSERT_TRUE(bar.HasProductBox());
  wxComboBox& products = bar.GetProductList();
  ASSERT_EQ(products.GetCount(), 3u);
  EXPECT_EQ(products.GetString(0), "Alpha Roads");
  EXPECT_EQ(products.GetString(2), "Zeta Charts");
  EXPECT_EQ(products.GetStringSelection(), "Zeta Charts");
  wxClientDC dc(&products);
  dc.SetFont(products.GetFont());
  int widest = 0;
  for (unsigned i = 0; i < products.GetCount(); ++i) widest = std::max(widest, dc.GetTextExtent(products.GetString(i)).GetWidth());
  // The list fills its place: the widest item and 35 pixels, more where the
  // toolkit needs it to show the text.
  const int boxWidth = products.GetSize().GetWidth();
  EXPECT_GE(boxWidth, widest + 35);
  EXPECT_GE(boxWidth, products.GetSizeFromTextSize(widest).GetWidth());
  EXPECT_EQ(bar.GetBoxPlaceWidth(vd::ToolBarView_t::kProductBox), boxWidth);

  // Scales: every name, zoom level 0 first (the table's last name).
  wxComboBox& scales = bar.GetScaleList();
  const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
  ASSERT_EQ(scales.GetCount(), names.size());
  EXPECT_EQ(vd::ToolBarView_t::GetItemData(scales, 0), 0);
  EXPECT_EQ(scales.GetString(0).ToStdWstring(), names.back());
  EXPECT_EQ(scales.GetSelection(), frame.GetMapWindow().GetZoomLevel());
  // Details "Lowest" to "Highest" carry -3 to 3.
  wxComboBox& details = bar.GetDetailList();
  ASSERT_EQ(details.GetCount(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(vd::ToolBarView_t::GetItemData(details, i), i - 3);
  EXPECT_EQ(details.GetString(0).ToStdWstring(), map::GetDetailLevelNames().at(-3));

  // A zoom change in the map moves the scale list at the next idle, unless
  // its list is open.
  frame.GetMapWindow().SetZoomLevel(3);
  SettleFrame();
  EXPECT_EQ(vd::ToolBarView_t::GetItemData(scales, scales.GetSelection()), 3);
  wxCommandEvent open(wxEVT_COMBOBOX_DROPDOWN, scales.GetId());
  open.SetEventObject(&scales);
  scales.ProcessWindowEvent(open);
  frame.GetMapWindow().SetZoomLevel(5);
  SettleFrame();
  EXPECT_EQ(vd::ToolBarView_t::GetItemData(scales, scales.GetSelection()), 3);
  Stop();
}

// The toolkit keeps a list's drop-down to itself: its heights come from GTK,
// which the program has loaded. A drop-down given less height than its items
// need scrolls.
struct DropDownHeights_t {
  int given = -1;
  int needed = -1;
};
DropDownHeights_t DropDownHeights(wxComboBox& box) {
  using Object_t = void*;
  auto* accessible = win::FindLoadedFunction<Object_t (*)(Object_t)>("gtk_combo_box_get_popup_accessible");
  auto* widgetOf = win::FindLoadedFunction<Object_t (*)(Object_t)>("gtk_accessible_get_widget");
  auto* toplevel = win::FindLoadedFunction<Object_t (*)(Object_t)>("gtk_widget_get_toplevel");
  auto* allocated = win::FindLoadedFunction<int (*)(Object_t)>("gtk_widget_get_allocated_height");
  auto* preferred = win::FindLoadedFunction<void (*)(Object_t, int*, int*)>("gtk_widget_get_preferred_height");
  DropDownHeights_t heights;
  if (accessible == nullptr || widgetOf == nullptr || toplevel == nullptr || allocated == nullptr || preferred == nullptr)
    return heights;
  const Object_t list = widgetOf(accessible(box.GetHandle()));
  if (list == nullptr) return heights;
  int least = 0;
  preferred(list, &least, &heights.needed);
  heights.given = allocated(toplevel(list));
  return heights;
}

TEST_F(MainFrame, TheScaleListDropsDownWithAllItsNamesAndNoScrollBar) {
  vd::MainFrame_t& frame = Start();
  wxComboBox& scales = frame.GetToolBarView().GetScaleList();
  // Every name of the distance unit's table (at least 22), on a screen of
  // 1024 rows.
  const std::size_t names = vd::MapWindow_t::GetScaleNames().size();
  EXPECT_GE(names, 22u);
  EXPECT_EQ(scales.GetCount(), names);
  // Dropped down as a user does, with a click on its arrow: GTK opens the
  // list from the click (and warns of a popup with no event that opened it).
  const vdwx::GtkLogCapture_t gtk;
  vdtest::RealInput_t input;
  const wxSize box = scales.GetSize();
  input.Click(scales, wxPoint(box.GetWidth() - box.GetHeight() / 2, box.GetHeight() / 2));
  vdapptest::PumpUntil([&] { return DropDownHeights(scales).given > 1; });
  for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
  const DropDownHeights_t heights = DropDownHeights(scales);
  scales.Dismiss();
  SettleFrame();
  EXPECT_GT(heights.needed, 0) << "no drop-down found";
  EXPECT_GE(heights.given, heights.needed);
  Stop();
}

TEST_F(MainFrame, ChoosingAProductHandlesEachOutcome) {
  vdapptest::InstallProducts({{0x10001, "Alpha Roads"}, {0x20001, "Beta Topo"}});
  tdb::Registry_t::Instance().SetMRUProduct(0x10001);
  vd::MainFrame_t& frame = Start();
  wxComboBox& products = frame.GetToolBarView().GetProductList();
  auto choose = [&](const char* name) {
    products.SetStringSelection(name);
    wxCommandEvent chosen(wxEVT_COMBOBOX, products.GetId());
    chosen.SetEventObject(&products);
    products.ProcessWindowEvent(chosen);
  };
  struct Case_t {
    const char* name;
    std::function<void()> fail;
    std::wstring message;
    tdb::ProductId_t shown;
    bool focusesMap;  // else the focus stays on the list
  };
  const Case_t cases[] = {
      {"cancelled medium", [] { throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Beta"); }, L"", 0x10001, false},
      {"damaged files", [] { throw mpl::MapException_t(__FILE__, __LINE__); },
       L"There is a problem with your \nBeta Topo installation.\n\nPlease re-install the product and try again.",
       0x10001, false},
      {"missing language", [] { throw glo::LocaleDoesNotExist_t(__FILE__, __LINE__, L"fi-FI"); },
       L"The language needed by the selected map product is not installed.  Vardentis will now switch to No Map.", 0,
       true},
      {"success", [] {}, L"", 0x20001, true},
  };
  frame.Raise();
  vdapptest::PumpUntil([&] { return frame.IsActive(); });
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    vdapptest::Boxes().clear();
    frame.GetMapWindow().ApplyProduct(tdb::ProductDir_t::Instance().Find(0x10001), {}, {});
    vd::MapWindow_t::SetProductCheck([&c](const tdb::Product_t& p) {
      if (p.GetId() == 0x20001) c.fail();
    });
    products.SetFocus();
    vdapptest::PumpUntil([&] { return wxWindow::FindFocus() == &products; });
    ASSERT_EQ(wxWindow::FindFocus(), &products);
    choose("Beta Topo");
    wxWindow* const expectedFocus = c.focusesMap ? static_cast<wxWindow*>(&frame.GetMapWindow()) : &products;
    vdapptest::PumpUntil([&] { return wxWindow::FindFocus() == expectedFocus; });
    EXPECT_EQ(wxWindow::FindFocus(), expectedFocus);
    EXPECT_EQ(frame.GetMapWindow().GetProductSelection().GetId(), c.shown);
    if (c.message.empty()) {
      EXPECT_TRUE(vdapptest::Boxes().empty());
    } else {
      ASSERT_EQ(vdapptest::Boxes().size(), 1u);
      EXPECT_EQ(vdapptest::Boxes()[0].text, c.message);
    }
    if (c.shown == 0) {
      EXPECT_EQ(products.GetStringSelection(), "No Map");
    }
  }
  vd::MapWindow_t::SetProductCheck({});
  Stop();
}

// Another application takes the focus (a second client's window, given the
// focus by the X server's own call); a real click into the map then only
// brings the frame back: the zoom tool neither zooms in (left button) nor
// out (right button, which it acts on when let go, once the frame is back),
// and the next click acts as any click on an active frame does.
TEST_F(MainFrame, TheClickThatActivatesTheFrameFromAnotherApplicationDoesNotActOnTheMap) {
  vdtest::RealInput_t input;
  vdtest::OtherClient_t other;
  if (!input.IsReady() || !other.IsReady()) GTEST_SKIP() << "no XTEST";
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetTool(&window.GetZoomTool());
  window.SetZoomLevel(window.GetZoomLevel() > 3 ? window.GetZoomLevel() - 2 : window.GetZoomLevel() + 2);
  frame.Raise();
  ASSERT_TRUE(vdtest::PumpUntil([&] { return frame.IsActive(); })) << "the frame never had the focus";
  const wxPoint middle(window.GetClientSize().GetWidth() / 2, window.GetClientSize().GetHeight() / 2);
  for (const int button : {1, 3}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(other.TakeFocus());
    ASSERT_TRUE(vdtest::PumpUntil([&] { return !frame.IsActive(); })) << "the frame kept the focus";
    vdtest::PumpFor(100);
    const int level = window.GetZoomLevel();
    input.Click(window, middle, button);
    EXPECT_TRUE(vdtest::PumpUntil([&] { return frame.IsActive(); })) << "the click did not bring the frame back";
    vdtest::PumpFor(300);
    EXPECT_EQ(window.GetZoomLevel(), level) << "the activating click zoomed";
    input.Click(window, middle, button);
    EXPECT_TRUE(vdtest::PumpUntil([&] { return window.GetZoomLevel() != level; })) << "the next click did not zoom";
    vdtest::PumpFor(300);
  }
  // As a window manager does it: the focus comes back to the frame just
  // before the click that asked for it reaches the program.
  ASSERT_TRUE(other.TakeFocus());
  ASSERT_TRUE(vdtest::PumpUntil([&] { return !frame.IsActive(); })) << "the frame kept the focus";
  vdtest::PumpFor(100);
  const int level = window.GetZoomLevel();
  ASSERT_TRUE(other.GiveFocusTo(frame));
  input.PostClick(window.ClientToScreen(middle));
  EXPECT_TRUE(vdtest::PumpUntil([&] { return frame.IsActive(); }));
  vdtest::PumpFor(300);
  EXPECT_EQ(window.GetZoomLevel(), level) << "the activating click zoomed";
  Stop();
}

}  // namespace
