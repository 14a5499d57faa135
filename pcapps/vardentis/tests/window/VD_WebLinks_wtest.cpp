// Web links in the running program: the Web Links page of the Preferences
// lists the built-in links, and right-clicking the map or a waypoint of the
// Waypoints page offers them and opens the chosen one's address for the place
// clicked or the waypoint.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "frame/VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_PopupMenu.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "VD_Selection.h"
#include "VD_TileTopoProduct.h"
#include "pages/VD_WaypointsPage.h"
#include "afx/AFX_PropertySheet.h"
#include "mapw/MAP_MenuPresenter.h"
#include "net/NET_OpenUrl.h"
#include "wlx/WLX_WebLinkFile.h"
#include "wlxw/WLXW_PreferencesPage.h"
#include "support/RealInput.h"
#include "VD_MapViewTest.h"

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif

namespace {

// Answers the map's menu with the entry of the given text, and keeps what
// it offered.
struct ChooseByText_t : map::MenuPresenterIntf_t {
  std::wstring choose;
  std::vector<map::PopupMenu_t::Item_t> offered;
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    offered = menu.GetItems();
    for (const auto& item : offered)
      if (!item.separator && item.text == choose) return item.command;
    return 0;
  }
};

class WebLinksWindow : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    m_previousOpener = net::SetOpenUrlFunction([this](const std::wstring& url) {
      m_opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The sheet remembers the page it was closed on; the next test's opens
    // on its first.
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
    net::SetOpenUrlFunction(m_previousOpener);
    FrameTest_t::TearDown();
  }
  std::vector<std::wstring> m_opened;
  net::OpenUrlFunction_t m_previousOpener;
};

TEST_F(WebLinksWindow, ThePreferencesListTheBuiltInLinksAndTheMapAndTheWaypointsPageOfferThem) {
  // The map's links follow "Find Nearest Places...", which needs an open
  // basemap.
  vdapptest::InstallTileTopoProduct("weblinks");
  vd::MainFrame_t& frame = Start();

  std::vector<std::wstring> listed;
  vdwx::WhenModalDialogShows([&listed](wxDialog& dialog) {
    auto& sheet = dynamic_cast<afx::PropertySheet_t&>(dialog);
    const int index = sheet.FindPage(wlx::PreferencesPage_t::kTemplateId);
    ASSERT_GE(index, 0);
    EXPECT_EQ(sheet.GetBook().GetPageText(static_cast<std::size_t>(index)), "Web Links");
    sheet.GetBook().SetSelection(static_cast<std::size_t>(index));  // the user shows the page
    wxTheApp->Yield(true);
    auto& page = dynamic_cast<wlx::PreferencesPage_t&>(*sheet.GetBook().GetPage(static_cast<std::size_t>(index)));
    for (int row = 0; row < page.GetList().GetItemCount(); ++row) listed.push_back(page.GetList().GetItemText(row, 0));
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  wxCommandEvent preferences(wxEVT_MENU, vd::ToWindowId(vd::cmd::kPreferences));
  frame.ProcessWindowEvent(preferences);
  for (const wchar_t* name : {L"geocaching.wlx", L"googlemaps.wlx"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;

  vd::MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  auto chooser = std::make_shared<ChooseByText_t>();
  chooser->choose = L"View Satellite Imagery on maps.google.com";
  window.SetMenuPresenter(chooser);
  // The hand tool leaves the right button to the context menu.
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kHandToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetHandTool());
  const gdi::Point_t point{40, 30};
  window.HandleRButtonDown(0, point);
  window.HandleRButtonUp(0, point);
  window.SetMenuPresenter(nullptr);

  const auto offered = [&chooser](const std::wstring& text) {
    return std::any_of(chooser->offered.begin(), chooser->offered.end(),
                       [&text](const map::PopupMenu_t::Item_t& i) { return i.text == text; });
  };
  EXPECT_TRUE(offered(L"Find Nearby Geocaches on geocaching.com"));
  EXPECT_TRUE(offered(chooser->choose));
  const geo::Position_t clicked = window.GetProjector().ScreenToMap(point);
  const map::NrstFeature_t place(clicked);
  const std::wstring lat = wlx::WebLinkFile_t::GetFormatValue(L"LAT_DEFAULT", place).Get();
  const std::wstring lon = wlx::WebLinkFile_t::GetFormatValue(L"LON_DEFAULT", place).Get();
  ASSERT_EQ(m_opened.size(), 1u);
  EXPECT_TRUE(m_opened[0].ends_with(L"/maps?ll=" + lat + L"," + lon + L"&t=k&z=17")) << m_opened[0];

  // One waypoint selected on the Waypoints page: the links follow "Find
  // Nearest Places..." for its name and position.
  vdb::Database_t& database = vd::Document_t::GetDocument().GetDatabase();
  const vdb::WaypointId_t key(vdb::Name_t(L"Cache"));
  database.InsertWaypoint(key, vdb::Waypoint_t(clicked));
  database.EndTransaction();
  auto& page = dynamic_cast<vd::WaypointsPage_t&>(frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kWaypoints));
  vd::Selection_t::Instance().SelectWaypoint(key);
  // The test frame shows "No Map"; the page asks for an open map.
  vd::WaypointsPage_t::SetOpenMapQuery([] { return true; });
  std::vector<std::wstring> labels;
  vd::SetPopupMenuHook([&labels](wxWindow&, wxMenu& menu) {
    int chosen = wxID_NONE;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      labels.push_back(item->IsSeparator() ? L"" : item->GetItemLabelText().ToStdWstring());
      if (labels.back() == L"Find Nearby Geocaches on geocaching.com") chosen = item->GetId();
    }
    return chosen;
  });
  vd::WaypointsListCtrl_t& list = page.GetList();
  wxContextMenuEvent event(wxEVT_CONTEXT_MENU, list.GetId(), list.ClientToScreen(wxPoint(5, 5)));
  event.SetEventObject(&list);
  page.ProcessWindowEvent(event);
  vd::SetPopupMenuHook(nullptr);
  vd::WaypointsPage_t::SetOpenMapQuery(nullptr);
  const auto nearest = std::find(labels.begin(), labels.end(), L"Find Nearest Places...");
  ASSERT_NE(nearest, labels.end()) << testing::PrintToString(labels);
  ASSERT_GE(labels.end() - nearest, 4);
  EXPECT_EQ(nearest[1], L"");
  EXPECT_EQ(nearest[2], L"Find Nearby Geocaches on geocaching.com");
  const auto closing = std::find(nearest + 2, labels.end(), L"");
  ASSERT_NE(closing, labels.end());
  EXPECT_NE(closing[1], L"") << "one separator closes the links";
  ASSERT_EQ(m_opened.size(), 2u);
  EXPECT_NE(m_opened[1].find(L"geocaching.com"), std::wstring::npos) << m_opened[1];
  Stop();
}

#ifdef VD_DEMO_DIR
// A real right click on the demo map, wherever it falls: the sea, the land
// or the coast the pointer highlights (a line or an area, which has no
// position of its own). Both built-in links are offered with the hand and
// the selection tool, and the chosen one opens its address for the place
// clicked.
TEST_F(WebLinksWindow, ARightClickAnywhereOnTheMapOffersTheLinksForThePlaceClicked) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vdapptest::RegisterDemoProduct();
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), demomap::kProductKey);
  frame.Raise();
  auto counting = std::make_unique<vdapptest::PaintCounter_t>(window);
  vdapptest::PaintCounter_t& counter = *counting;
  // The coast at Toulon at 30 mi: land in the top half, sea in the bottom.
  const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
  const auto scale = std::find(names.begin(), names.end(), L"30 mi");
  ASSERT_NE(scale, names.end());
  int completions = counter.completions;
  window.SetZoomLevel(int(names.end() - scale) - 1);
  window.CenterOn(geo::Position_t(geo::LatitudeFromDegrees(43.0 + 7.0 / 60), geo::LongitudeFromDegrees(5.0 + 56.0 / 60)));
  ASSERT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
  const wxSize size = window.GetClientSize();
  // A point of the detail map's coast in view.
  const demomap::Demo_t demo = demomap::BuildDemo(demomap::ReadDemoInput(VD_GSHHG_DIR));
  wxPoint coast;
  for (const demomap::DemoMap_t& detail : demo.details) {
    for (const demomap::DemoObject_t& line : detail.lines) {
      if (line.type != 0x15 || coast != wxPoint()) continue;
      for (const auto& [lat, lon] : line.points) {
        const gdi::Point_t p = window.GetProjector().MapToScreen(geo::Position_t(lat, lon));
        if (p.x > size.x / 4 && p.x < size.x / 2 && p.y > size.y / 4 && p.y < size.y * 3 / 4) {
          coast = wxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
          break;
        }
      }
    }
  }
  ASSERT_NE(coast, wxPoint()) << "no coast in view";

  auto chooser = std::make_shared<ChooseByText_t>();
  chooser->choose = L"View Satellite Imagery on maps.google.com";
  window.SetMenuPresenter(chooser);
  struct Place_t {
    const char* name;
    wxPoint at;
  };
  const Place_t places[] = {{"land", {size.x / 2, 40}}, {"sea", {size.x / 2, size.y - 80}}, {"coast", coast}};
  for (unsigned tool : {vd::MapWindow_t::kHandToolCommand, vd::MapWindow_t::kSelectionToolCommand}) {
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(tool));
    for (const Place_t& place : places) {
      SCOPED_TRACE(std::string(place.name) + (tool == vd::MapWindow_t::kHandToolCommand ? " hand" : " selection"));
      chooser->offered.clear();
      m_opened.clear();
      // The pointer rests there first, as a hand's does, so that what lies
      // under it is highlighted.
      input.MoveTo(window, place.at);
      vdtest::PumpFor(400);
      input.Click(3);
      vdtest::PumpUntil([&] { return !m_opened.empty(); }, 2000);
      std::vector<std::wstring> texts;
      for (const auto& item : chooser->offered) texts.push_back(item.text);
      EXPECT_NE(std::find(texts.begin(), texts.end(), L"Find Nearby Geocaches on geocaching.com"), texts.end())
          << testing::PrintToString(texts);
      EXPECT_NE(std::find(texts.begin(), texts.end(), chooser->choose), texts.end());
      const map::NrstFeature_t clicked(window.GetProjector().ScreenToMap(gdi::Point_t(place.at.x, place.at.y)));
      const std::wstring lat = wlx::WebLinkFile_t::GetFormatValue(L"LAT_DEFAULT", clicked).Get();
      const std::wstring lon = wlx::WebLinkFile_t::GetFormatValue(L"LON_DEFAULT", clicked).Get();
      ASSERT_EQ(m_opened.size(), 1u);
      EXPECT_TRUE(m_opened[0].ends_with(L"/maps?ll=" + lat + L"," + lon + L"&t=k&z=17")) << m_opened[0];
    }
  }
  window.SetMenuPresenter(nullptr);
  input.MoveTo(wxPoint(1270, 1010));
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kZoomToolCommand));
  counting.reset();
  Stop();
}
#endif

}  // namespace
