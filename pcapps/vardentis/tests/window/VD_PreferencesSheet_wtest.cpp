// The Preferences sheet in the running program: its tabs, the page it
// opens on, and what OK and Apply tell the rest of the program.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>

#include <functional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_FormView.h"
#include "VD_PreferencesPropertySheet.h"
#include "VD_StatusTexts.h"
#include "geo/GEO_PositionPreferencesPage.h"
#include "geo/GEO_Settings.h"
#include "mat/MAT_Units.h"
#include "win/WIN_RegSettings.h"

namespace {

using vdwx::FindControl;

class PreferencesSheetWindow : public vdapptest::AppTest_t {
 protected:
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
    vdapptest::AppTest_t::TearDown();
  }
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

}  // namespace
