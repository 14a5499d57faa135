// Web links in the running program: the Web Links page of the Preferences
// lists the built-in links, and right-clicking the map offers them and
// opens the chosen one's address for the place clicked.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_FrameTest.h"
#include "VD_MapWindow.h"
#include "VD_PreferencesPropertySheet.h"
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

TEST_F(WebLinksWindow, ThePreferencesListTheBuiltInLinksAndTheMapOffersThem) {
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

  vd::MapWindow_t& window = frame.GetMapWindow();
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
  Stop();
}

}  // namespace
