// The Find page of the Preferences sheet in the running program: the
// limits of its three counts, the first refused field stopping the check,
// and what OK writes (nothing without an edit, all three after one).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_PreferencesPropertySheet.h"
#include "fnd/FND_RecentResults.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_StreetResult.h"
#include "fndw/FND_PreferencesPage.h"
#include "win/WIN_RegStore.h"

namespace {

using vdwx::FindControl;
using FindPage_t = fnd::PreferencesPage_t;

class FindPreferencesWindow : public vdapptest::AppTest_t {
 protected:
  vd::MainFrame_t& Start() {
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
    fnd::Registry_t& settings = fnd::Registry_t::Instance();
    settings.maxResults.Set(40);
    settings.maxRecent.Set(10);
    settings.maxAutoComplete.Set(5);
    vd::Application_t& app = MakeApp();
    EXPECT_TRUE(app.InitInstance({}));
    return vd::GetMainFrame();
  }
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
    vdapptest::AppTest_t::TearDown();
  }
  // The sheet opened on the Find page, as the find dialogs open it.
  void RunOnFind(vd::MainFrame_t& frame, const std::function<void(afx::PropertySheet_t&)>& action) {
    vd::PreferencesPropertySheet_t sheet(&frame, FindPage_t::kTemplateId);
    bool ran = false;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      ran = true;
      action(dynamic_cast<afx::PropertySheet_t&>(dialog));
    });
    sheet.DoModal();
    EXPECT_TRUE(ran);
  }
  static void Type(afx::PropertySheet_t& sheet, int id, const wxString& text) {
    FindControl<wxTextCtrl>(sheet, id).SetValue(text);  // a text event, as typing gives
  }
  static std::uint16_t Stored(const std::wstring& name) {
    std::uint16_t value = 0;
    fnd::Registry_t::Instance().GetKey().GetValue(name, win::kRegBinary, &value, sizeof value);  // 2 bytes or it throws
    return value;
  }
  static void StoreBehindTheSettings(const std::wstring& name, std::uint16_t value) {
    fnd::Registry_t::Instance().GetKey().SetValue(name, win::kRegBinary, &value, sizeof value);
  }
};

// The limits of the three fields, each with the message of its own limits
// and the focus in that field; a refused field stops the checks of the
// fields after it; the number a text begins with counts.
TEST_F(FindPreferencesWindow, EachCountIsCheckedAgainstItsLimitsInOrder) {
  vd::MainFrame_t& frame = Start();
  RunOnFind(frame, [](afx::PropertySheet_t& sheet) {
    auto* page = dynamic_cast<FindPage_t*>(sheet.GetBook().GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FindControl<wxTextCtrl>(sheet, FindPage_t::kIdResults).GetValue(), "40");
    EXPECT_EQ(FindControl<wxTextCtrl>(sheet, FindPage_t::kIdRecent).GetValue(), "10");
    EXPECT_EQ(FindControl<wxTextCtrl>(sheet, FindPage_t::kIdAutoComplete).GetValue(), "5");
    const struct Case_t {
      int id;
      const char* text;
      bool accepted;
      const wchar_t* message;
    } cases[] = {
        {FindPage_t::kIdResults, "1", true, nullptr},
        {FindPage_t::kIdResults, "2000", true, nullptr},
        {FindPage_t::kIdResults, "0", false, L"Enter a number between 1 and 2000."},
        {FindPage_t::kIdResults, "2001", false, L"Enter a number between 1 and 2000."},
        // Read as a 16-bit number it would wrap to 1.
        {FindPage_t::kIdResults, "65537", false, L"Enter a number between 1 and 2000."},
        {FindPage_t::kIdResults, "", false, L"Enter a number between 1 and 2000."},
        {FindPage_t::kIdResults, "abc", false, L"Enter a number between 1 and 2000."},
        {FindPage_t::kIdResults, " 12abc", true, nullptr},
        {FindPage_t::kIdRecent, "25", true, nullptr},
        {FindPage_t::kIdRecent, "26", false, L"Enter a number between 1 and 25."},
        {FindPage_t::kIdAutoComplete, "50", true, nullptr},
        {FindPage_t::kIdAutoComplete, "51", false, L"Enter a number between 1 and 50."},
        {FindPage_t::kIdAutoComplete, "0", false, L"Enter a number between 1 and 50."},
    };
    for (const Case_t& c : cases) {
      SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
      Type(sheet, FindPage_t::kIdResults, "50");
      Type(sheet, FindPage_t::kIdRecent, "10");
      Type(sheet, FindPage_t::kIdAutoComplete, "5");
      Type(sheet, c.id, c.text);
      vdapptest::Boxes().clear();
      EXPECT_EQ(page->OnKillActive(), c.accepted);
      if (c.accepted) {
        EXPECT_TRUE(vdapptest::Boxes().empty());
        continue;
      }
      ASSERT_EQ(vdapptest::Boxes().size(), 1u);
      EXPECT_EQ(vdapptest::Boxes()[0].text, c.message);
      EXPECT_EQ(wxWindow::FindFocus(), &FindControl<wxTextCtrl>(sheet, c.id));
    }
    // " 12abc" was taken as 12.
    Type(sheet, FindPage_t::kIdResults, "12abc");
    Type(sheet, FindPage_t::kIdAutoComplete, "5");
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(page->GetResultsCount(), 12);
    // All three refused: only the first is told.
    Type(sheet, FindPage_t::kIdResults, "0");
    Type(sheet, FindPage_t::kIdRecent, "0");
    Type(sheet, FindPage_t::kIdAutoComplete, "0");
    vdapptest::Boxes().clear();
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(vdapptest::Boxes().size(), 1u);
    EXPECT_EQ(vdapptest::Boxes()[0].text, L"Enter a number between 1 and 2000.");
    // OK with a refused field keeps the sheet on the page and writes nothing.
    vdwx::ClickButton(sheet, wxID_OK);
    EXPECT_TRUE(sheet.IsShown());
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  EXPECT_EQ(Stored(L"MaxResults"), 40);
  EXPECT_EQ(Stored(L"MaxRecent"), 10);
}

// Without an edit OK writes nothing (a value changed behind the page stays);
// after one edit OK writes all three as 2-byte values.
TEST_F(FindPreferencesWindow, OkWritesAllThreeOnlyAfterAnEdit) {
  vd::MainFrame_t& frame = Start();
  RunOnFind(frame, [](afx::PropertySheet_t& sheet) {
    StoreBehindTheSettings(L"MaxResults", 33);
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(Stored(L"MaxResults"), 33);
  RunOnFind(frame, [](afx::PropertySheet_t& sheet) {
    Type(sheet, FindPage_t::kIdAutoComplete, "7");
    vdwx::ClickButton(sheet, wxID_OK);
  });
  // The page read 40 when it was made, and writes it back with the edit.
  EXPECT_EQ(Stored(L"MaxResults"), 40);
  EXPECT_EQ(Stored(L"MaxRecent"), 10);
  EXPECT_EQ(Stored(L"MaxAutoComplete"), 7);
  EXPECT_EQ(fnd::Registry_t::Instance().maxAutoComplete.Get(), 7);
}

// End to end: Edit, Preferences, the Find tab, 7 remembered places and OK;
// the recent finds then keep at most seven.
TEST_F(FindPreferencesWindow, SevenRememberedPlacesAreWhatTheRecentFindsKeep) {
  vd::MainFrame_t& frame = Start();
  bool ran = false;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    ran = true;
    auto& sheet = dynamic_cast<afx::PropertySheet_t&>(dialog);
    for (std::size_t i = 0; i < sheet.GetBook().GetPageCount(); ++i)
      if (sheet.GetBook().GetPageText(i) == "Find") sheet.GetBook().SetSelection(i);
    wxTheApp->Yield(true);
    Type(sheet, FindPage_t::kIdRecent, "7");
    vdwx::ClickButton(sheet, wxID_OK);
  });
  wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(vd::cmd::kPreferences));
  frame.ProcessWindowEvent(event);
  ASSERT_TRUE(ran);
  EXPECT_EQ(Stored(L"MaxRecent"), 7);
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  EXPECT_EQ(settings.maxRecent.Get(), 7);
  const win::RegKey_t& recent = settings.recentResults;
  while (recent.GetSubKeyCount() > 0) recent.DeleteKeyTree(0u);
  for (int i = 0; i < 9; ++i) {
    fnd::AddressTexts_t texts;
    texts.position = geo::Position_t(1000 * i, 2000);
    texts.name = L"PLACE " + std::to_wstring(i);
    fnd::StoreRecentResult(recent, fnd::StreetResult_t(texts), settings.maxRecent.Get(), 1000 + i);
  }
  EXPECT_EQ(recent.GetSubKeyCount(), 7u);
}

}  // namespace
