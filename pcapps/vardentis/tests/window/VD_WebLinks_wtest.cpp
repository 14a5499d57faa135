// Web links in the running program: the Web Links page of the Preferences
// lists the built-in links, and right-clicking the map or a waypoint of the
// Waypoints page offers them and opens the chosen one's address for the place
// clicked or the waypoint.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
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

}  // namespace
