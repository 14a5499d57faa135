// The Preferences sheet in the running program: its tabs, the page it
// opens on, what OK and Apply tell the rest of the program, and the Find
// page's counts.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "frame/VD_FormView.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "VD_StatusTexts.h"
#include "fnd/FND_RecentResults.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_StreetResult.h"
#include "fndw/FND_PreferencesPage.h"
#include "geo/GEO_PositionPreferencesPage.h"
#include "geo/GEO_Settings.h"
#include "mat/MAT_Units.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_RegStore.h"

namespace {

using vdwx::FindControl;

class PreferencesSheetWindow : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    vdapptest::AppTest_t::SetUp();
    m_units = mat::GetUnitSettings().GetDistanceUnitsType();
    m_localTime = win::GetTimeSettings().UseLocalTime().Get();
    m_datum = static_cast<geo::Datums_t>(geo::GetDefaultDatum().GetId());
  }
  vd::MainFrame_t& Start() {
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
    vd::Application_t& app = MakeApp();
    EXPECT_TRUE(app.InitInstance({}));
    return vd::GetMainFrame();
  }
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    // The next test's sheet opens on its first page again.
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
    // What OK wrote is the process's: the later tests' maps, lists and panes
    // start from the settings this one found.
    mat::GetUnitSettings().SetDistanceUnitsType(m_units);
    win::GetTimeSettings().UseLocalTime().Set(m_localTime);
    geo::GetSettings().SetDatum(m_datum);
    vdapptest::AppTest_t::TearDown();
  }
  mat::DistUnitsTypes_t m_units = mat::kStatuteDistance;
  bool m_localTime = true;
  geo::Datums_t m_datum = geo::kDatumWgs84;
  // Edit, Preferences; the action plays the user on the sheet.
  void RunPreferences(vd::MainFrame_t& frame, const std::function<void(afx::PropertySheet_t&)>& action) {
    bool ran = false;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      ran = true;
      action(dynamic_cast<afx::PropertySheet_t&>(dialog));
    });
    wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(vd::cmd::kPreferences));
    frame.ProcessWindowEvent(event);
    EXPECT_TRUE(ran);
  }
  static std::vector<std::string> Tabs(const afx::PropertySheet_t& sheet) {
    std::vector<std::string> tabs;
    for (std::size_t i = 0; i < sheet.GetBook().GetPageCount(); ++i) tabs.push_back(sheet.GetBook().GetPageText(i).ToStdString());
    return tabs;
  }
  static std::string ActiveTab(const afx::PropertySheet_t& sheet) {
    return sheet.GetBook().GetPageText(static_cast<std::size_t>(sheet.GetActiveIndex())).ToStdString();
  }
  // The user picks the first entry of a list that is not the selected one.
  static void PickAnother(afx::PropertySheet_t& sheet, int id) {
    wxChoice& choice = FindControl<wxChoice>(sheet, id);
    const int other = choice.GetSelection() == 0 ? 1 : 0;
    vdwx::ChooseListItem(sheet, id, choice.GetString(static_cast<unsigned>(other)));
  }
  static void ShowTab(afx::PropertySheet_t& sheet, const std::string& caption) {
    for (std::size_t i = 0; i < sheet.GetBook().GetPageCount(); ++i) {
      if (sheet.GetBook().GetPageText(i) == caption) sheet.GetBook().SetSelection(i);
    }
    wxTheApp->Yield(true);
  }
};

const std::vector<std::string> kTenTabs{"Display", "Units", "Position", "File Location", "Waypoint",
                                        "Waypoint Categories", "Time", "Find", "Transfer", "Web Links"};

TEST_F(PreferencesSheetWindow, TenTabsWithoutARoutingProductAndOnlyOkCancelAndApply) {
  vd::MainFrame_t& frame = Start();
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    EXPECT_EQ(sheet.GetTitle(), "Preferences");
    EXPECT_EQ(Tabs(sheet), kTenTabs);
    for (int id : {wxID_OK, wxID_CANCEL, wxID_APPLY}) EXPECT_TRUE(FindControl<wxWindow>(sheet, id).IsShown()) << id;
    EXPECT_EQ(sheet.FindWindow(wxID_HELP), nullptr);
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
}

TEST_F(PreferencesSheetWindow, AProductThatRoutesAddsTheRoutingTabLast) {
  vdapptest::InstallProducts({{0x10001, "Roads"}, {0x20001, "Sea"}}, {0x10001});
  vd::MainFrame_t& frame = Start();
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    std::vector<std::string> eleven = kTenTabs;
    eleven.push_back("Routing");
    EXPECT_EQ(Tabs(sheet), eleven);
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  EXPECT_TRUE(m_app->SupportsRouting());
}

TEST_F(PreferencesSheetWindow, TheSheetOpensWhereItWasLastClosedUnlessOpenedOnAPageOfItsOwn) {
  vd::MainFrame_t& frame = Start();
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    EXPECT_EQ(ActiveTab(sheet), "Display");
    ShowTab(sheet, "Time");
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    EXPECT_EQ(ActiveTab(sheet), "Time");
    vdwx::ClickButton(sheet, wxID_OK);
  });
  // The find dialogs open the sheet on "Find"; closing there keeps Time.
  auto runOnFind = [&frame](const std::function<void(afx::PropertySheet_t&)>& action) {
    vd::PreferencesPropertySheet_t sheet(&frame, 6204);
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) { action(dynamic_cast<afx::PropertySheet_t&>(dialog)); });
    sheet.DoModal();
  };
  runOnFind([](afx::PropertySheet_t& sheet) {
    EXPECT_EQ(ActiveTab(sheet), "Find");
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  EXPECT_EQ(vd::PreferencesPropertySheet_t::GetRememberedPage(), 6);
  runOnFind([](afx::PropertySheet_t& sheet) {
    ShowTab(sheet, "Units");
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    EXPECT_EQ(ActiveTab(sheet), "Units");
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  EXPECT_THROW(vd::PreferencesPropertySheet_t(&frame, 9999), glo::Assert_t);
}

TEST_F(PreferencesSheetWindow, OneOkWritesTheChangesOfTwoPages) {
  vd::MainFrame_t& frame = Start();
  const mat::DistUnitsTypes_t units = mat::GetUnitSettings().GetDistanceUnitsType();
  ASSERT_TRUE(win::GetTimeSettings().UseLocalTime().Get());
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    ShowTab(sheet, "Units");
    PickAnother(sheet, 8779);
    ShowTab(sheet, "Time");
    wxRadioButton& offset = FindControl<wxRadioButton>(sheet, 8839);
    offset.SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, 8839);
    click.SetEventObject(&offset);
    offset.ProcessWindowEvent(click);
    EXPECT_TRUE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_NE(mat::GetUnitSettings().GetDistanceUnitsType(), units);
  EXPECT_FALSE(win::GetTimeSettings().UseLocalTime().Get());
}

TEST_F(PreferencesSheetWindow, OkAndApplyCountTheGenerationRefreshTheListsAndTheDatumPaneAfterADatumChange) {
  vd::MainFrame_t& frame = Start();
  const int generation = m_app->GetPreferencesGeneration();
  const int updates = frame.GetFormView().GetUpdateCount();
  // The idle update writes the pane too; a marker set just before OK shows
  // what OK itself did.
  auto datumPane = [&frame] { return frame.GetStatusBar()->GetStatusText(frame.GetStatusPane(9194)).ToStdWstring(); };
  RunPreferences(frame, [&](afx::PropertySheet_t& sheet) {
    ShowTab(sheet, "Units");
    PickAnother(sheet, 8779);
    vdwx::ClickButton(sheet, wxID_APPLY);
    EXPECT_EQ(m_app->GetPreferencesGeneration(), generation + 1);
    EXPECT_EQ(frame.GetFormView().GetUpdateCount(), updates + 1);
    EXPECT_TRUE(sheet.IsShown());
    frame.SetStatusText(9194, L"marker");
    vdwx::ClickButton(sheet, wxID_OK);
    EXPECT_EQ(datumPane(), L"marker");  // no datum change
  });
  EXPECT_EQ(m_app->GetPreferencesGeneration(), generation + 2);
  EXPECT_EQ(frame.GetFormView().GetUpdateCount(), updates + 2);

  RunPreferences(frame, [&](afx::PropertySheet_t& sheet) {
    ShowTab(sheet, "Position");
    // A built-in datum other than the current one (the first entry is the
    // user's own).
    wxChoice& datums = FindControl<wxChoice>(sheet, geo::PositionPreferencesPage_t::kDatumBox);
    const int other = datums.GetSelection() == 1 ? 2 : 1;
    vdwx::ChooseListItem(sheet, geo::PositionPreferencesPage_t::kDatumBox, datums.GetString(static_cast<unsigned>(other)));
    frame.SetStatusText(9194, L"marker");
    vdwx::ClickButton(sheet, wxID_OK);
    EXPECT_EQ(datumPane(), vd::GetDatumPaneText());
  });
  EXPECT_NE(geo::GetDefaultDatum().GetId(), geo::kDatumWgs84);
}


// The Find page (fnd::PreferencesPage_t) on the sheet opened on it, as the
// find dialogs open it.
using FindPage_t = fnd::PreferencesPage_t;

class FindPreferencesWindow : public PreferencesSheetWindow {
 protected:
  vd::MainFrame_t& Start() {
    fnd::Registry_t& settings = fnd::Registry_t::Instance();
    settings.maxResults.Set(40);
    settings.maxRecent.Set(10);
    settings.maxAutoComplete.Set(5);
    return PreferencesSheetWindow::Start();
  }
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
  RunPreferences(frame, [](afx::PropertySheet_t& sheet) {
    ShowTab(sheet, "Find");
    Type(sheet, FindPage_t::kIdRecent, "7");
    vdwx::ClickButton(sheet, wxID_OK);
  });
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
