// Find Places in the running program over the town product whose search
// index also holds a land survey and a European postal code: the Public
// Land Survey page's four lists, each filled from the choice above it, and
// the Postal Code page's check of the code and its remembered house number.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "FND_TownFixture.h"
#include "dialogs/VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "mapview/VD_MapWindow.h"
#include "VD_PackFiles.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "WIN_TestSupport.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameEuroPostalPage.h"
#include "fndw/FND_NamePlsPage.h"
#include "fndw/FND_PreferencesPage.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Pls_t = fnd::NamePlsPage_t;
using Postal_t = fnd::NameEuroPostalCodePage_t;

// A googletest fixture turned into a plain helper object: the empty TestBody fills in the pure
// virtual of testing::Test, so the class can be instantiated as a member of another fixture.
class SurveyTownProduct_t : public fndtest::TownFamily {
 public:
  void TestBody() override {}
  // googletest does not run this object as a test, so SetUp has to be called by hand before
  // Install puts the product in place. The flag decides whether the land survey goes into it.
  void Make(bool survey) {
    SetUp();
    Install({}, survey);
  }
  // Gives the window tests, which do not derive from the town family, a name for the product's key
  // to look it up by.
  static constexpr std::uint32_t kKey = kProduct;
};

// The dialog under test is modal, so the tests hand their checks to PressCtrlF as a lambda that
// runs while it is open. Open must come first, since it sets the frame that PressCtrlF uses.
class FindSurveyWindow : public vdapptest::MapToolTest_t {
 protected:
  // Takes out the dialogs the base fixture put in place and keeps them for TearDown. The two
  // remembered texts live in a registry singleton shared by the whole process, so they are emptied
  // here; otherwise the Postal Code page could start with a text left by an earlier test.
  void SetUp() override {
    MapToolTest_t::SetUp();
    m_recorded = vd::SetUserDataDialogs(nullptr);
    fnd::Registry_t& settings = fnd::Registry_t::Instance();
    settings.streetNumber.Set(std::wstring());
    settings.euroPostalCode.Set(std::wstring());
  }
  // Undoes SetUp in reverse: the dialogs go back before the base fixture takes its own things
  // down.
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  // The product is installed before the program starts, so the directory can find it by key when
  // the map window is given it. The closing SettleFrame lets the new size and product take effect
  // before a test presses Ctrl+F.
  void Open(bool survey = true) {
    m_town.Make(survey);
    m_frame = &Start();
    m_frame->GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(SurveyTownProduct_t::kKey), L"", L"");
    m_frame->SetClientSize(900, 600);
    vdapptest::SettleFrame();
  }
  int PressCtrlF(std::function<void(wxDialog&)> action) { return vdapptest::PressCtrlF(*m_frame, std::move(action)); }
  static wxChoice& List(wxDialog& d, int id) { return vdwx::FindControl<wxChoice>(d, id); }
  static std::vector<std::string> Entries(wxDialog& d, int id) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < List(d, id).GetCount(); ++i) entries.push_back(List(d, id).GetString(i).ToStdString());
    return entries;
  }
  // ChooseListItem wants the entry's text, so the row is turned into it first. The row must be
  // below the list's count, which is why the tests check the entries before choosing.
  static void Choose(wxDialog& d, int id, unsigned row) { vdwx::ChooseListItem(d, id, List(d, id).GetString(row)); }
  // Find's id belongs to the page interface that the pages share, so the button is looked up
  // inside the active page and not in the whole dialog.
  static bool FindEnabled(wxDialog& d) {
    return dynamic_cast<fnd::NameDialog_t&>(d).GetActivePage().FindWindow(fnd::NamePageIntf_t::kIdFind)->IsEnabled();
  }
  // Sends the click straight to the button's handler, from where it can travel up to the page and
  // the dialog. No mouse is involved, so a click sent here does not prove the button was enabled;
  // FindEnabled checks that. A missing button ends the helper before it is used.
  static void Click(wxDialog& d, int id) {
    wxWindow* button = dynamic_cast<fnd::NameDialog_t&>(d).GetActivePage().FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // Compares the whole text, spaces included, with the message boxes recorded so far. Clear the
  // record just before the step under test, or an older box may match.
  static bool Told(const wchar_t* text) {
    for (const vdapptest::Box_t& box : vdapptest::Boxes())
      if (box.text == text) return true;
    return false;
  }
  // Reads the value from the registry key itself, not from the setting object, so a test can tell
  // what was written from what is held in memory.
  static std::wstring StoredText(const wchar_t* name) {
    return fnd::Registry_t::Instance().GetKey().GetStringValue(name);
  }

  SurveyTownProduct_t m_town;
  // Set by Open and null until then; the fixture does not delete it.
  vd::MainFrame_t* m_frame = nullptr;
  // What SetUp displaced, held for TearDown to give back.
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

TEST_F(FindSurveyWindow, TheSurveyListsFillFromTheChoiceAboveAndFindListsTheSectionsArea) {
  Open();
  // A failed ASSERT_ in here leaves the lambda, not the test. The last step clicks Cancel, which
  // closes the modal dialog and lets PressCtrlF return.
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              dialog.SelectPage(Pls_t::kPageType);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), Pls_t::kPageType);
              EXPECT_EQ(Entries(d, Pls_t::kIdState), (std::vector<std::string>{"Kansas, 6 meridian", "Ohio, 1 meridian"}));
              for (int id : {Pls_t::kIdTownship, Pls_t::kIdRange, Pls_t::kIdSection}) {
                EXPECT_FALSE(List(d, id).IsEnabled()) << id;
                EXPECT_EQ(List(d, id).GetCount(), 0u) << id;
              }
              EXPECT_FALSE(FindEnabled(d));
              // Row 0 is Kansas. Down its first branch the product holds two townships, then one
              // range, then sections 7 and 8, and the checks below follow that path.
              Choose(d, Pls_t::kIdState, 0);
              ASSERT_EQ(Entries(d, Pls_t::kIdTownship).size(), 2u);
              EXPECT_TRUE(List(d, Pls_t::kIdTownship).IsEnabled());
              Choose(d, Pls_t::kIdTownship, 0);
              ASSERT_EQ(Entries(d, Pls_t::kIdRange).size(), 1u);
              Choose(d, Pls_t::kIdRange, 0);
              ASSERT_EQ(Entries(d, Pls_t::kIdSection), (std::vector<std::string>{"Section 7", "Section 8"}));
              EXPECT_FALSE(FindEnabled(d)) << "no section chosen yet";
              // The chosen state again: the lower lists stay as they are.
              Choose(d, Pls_t::kIdState, 0);
              EXPECT_EQ(List(d, Pls_t::kIdTownship).GetSelection(), 0);
              EXPECT_EQ(Entries(d, Pls_t::kIdSection).size(), 2u);
              // Another township: range and section empty and disabled, Find
              // disabled until a section is chosen.
              Choose(d, Pls_t::kIdSection, 0);
              EXPECT_TRUE(FindEnabled(d));
              // The single range of the new township is listed but not chosen, so the section list
              // has nothing to fill from, and the section chosen a moment ago no longer counts.
              Choose(d, Pls_t::kIdTownship, 1);
              EXPECT_EQ(Entries(d, Pls_t::kIdRange).size(), 1u);
              EXPECT_FALSE(List(d, Pls_t::kIdSection).IsEnabled());
              EXPECT_EQ(List(d, Pls_t::kIdSection).GetCount(), 0u);
              EXPECT_FALSE(FindEnabled(d));
              // Going back to the first township does not bring its old range and section back.
              // Both have to be chosen again before Find is enabled.
              Choose(d, Pls_t::kIdTownship, 0);
              EXPECT_FALSE(List(d, Pls_t::kIdSection).IsEnabled());
              Choose(d, Pls_t::kIdRange, 0);
              Choose(d, Pls_t::kIdSection, 0);
              ASSERT_TRUE(FindEnabled(d));
              Click(d, fnd::NamePageIntf_t::kIdFind);
              ASSERT_EQ(dialog.GetResults().Size(), 1u);
              // The area is recognised by its bounds, which must contain the survey's known
              // position, and not by a name.
              const geo::Box_t box = dialog.GetResults().At(0)->GetBounds();
              EXPECT_TRUE(box.ContainsPosition(geo::Position_t(fndtest::survey::kAreaLat, fndtest::survey::kAreaLon)));
              // Section 8's area is not in its map: nothing found.
              Choose(d, Pls_t::kIdSection, 1);
              Click(d, fnd::NamePageIntf_t::kIdFind);
              // The count drops from 1 to 0, so a search without a match also clears the results
              // of the one before.
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              // Reset: the states again, every lower list empty, Find disabled.
              Click(d, Pls_t::kIdReset);
              EXPECT_EQ(Entries(d, Pls_t::kIdState).size(), 2u);
              EXPECT_EQ(List(d, Pls_t::kIdState).GetSelection(), wxNOT_FOUND);
              for (int id : {Pls_t::kIdTownship, Pls_t::kIdRange, Pls_t::kIdSection})
                EXPECT_EQ(List(d, id).GetCount(), 0u) << id;
              EXPECT_FALSE(FindEnabled(d));
              EXPECT_FALSE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

// Over a directory without land-survey sections the page has an empty,
// disabled state list and Find stays disabled; the dialog offers no such
// page there.
TEST_F(FindSurveyWindow, ADirectoryWithoutSectionsLeavesTheStatesEmptyAndFindDisabled) {
  Open(false);
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              for (const fnd::NamePageIntf_t* page : dialog.GetPages())
                EXPECT_NE(page->GetPageType(), Pls_t::kPageType);
              // The page is built by hand beside the offered ones, as a child of the same parent
              // window, to see how it behaves over a directory without sections.
              auto* page = new Pls_t(dialog, dialog.GetDirectory(), dialog.GetActivePage().GetParent());
              auto& states = vdwx::FindControl<wxChoice>(*page, Pls_t::kIdState);
              EXPECT_EQ(states.GetCount(), 0u);
              EXPECT_FALSE(states.IsEnabled());
              EXPECT_FALSE(page->FindWindow(fnd::NamePageIntf_t::kIdFind)->IsEnabled());
              // Called directly because the button is disabled; it must still cope with no section
              // chosen and list nothing.
              page->Find();
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              // A wxWidgets child window is taken down with Destroy, which also removes it from
              // its parent.
              page->Destroy();
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindSurveyWindow, APostalCodeTheDirectoryLacksIsRefusedAndTheHouseNumberIsKeptOnlyByAFind) {
  // The postal code does not depend on the land survey, so the product goes in without it.
  Open(false);
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              dialog.SelectPage(Postal_t::kPageType);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), Postal_t::kPageType);
              auto& page = dynamic_cast<Postal_t&>(dialog.GetActivePage());
              auto& number = vdwx::FindControl<wxTextCtrl>(page, Postal_t::kIdNumber);
              auto& code = vdwx::FindControl<wxTextCtrl>(page, Postal_t::kIdPostalCode);
              // SetValue sends a text event as typing does, so the setting in memory follows at
              // once.
              number.SetValue("12");
              EXPECT_EQ(settings.streetNumber.Get(), L"12");
              EXPECT_EQ(StoredText(L"StreetNumber"), L"") << "typing alone writes nothing";
              // ChangeValue sends no text event, so leaving the field is played by the direct call
              // on the next line.
              code.ChangeValue("12345");
              page.OnPostalCodeLeft();
              // Empties the record so that the message looked for below can come from this Find
              // alone.
              vdapptest::Boxes().clear();
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_TRUE(Told(L"Invalid input in postal code field.  Please reenter."));
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              EXPECT_EQ(code.GetValue(), "12345");
              EXPECT_EQ(number.GetValue(), "12");
              EXPECT_EQ(StoredText(L"StreetNumber"), L"");
              EXPECT_EQ(StoredText(L"EuroPostalCode"), L"");
              // The code the directory holds, confirmed: Find lists it and
              // writes both texts.
              ASSERT_TRUE(page.GetPostalCodeField().Confirm(L"97001ab"));
              page.OnPostalCodeLeft();
              EXPECT_EQ(page.GetChosenPostalCode(), 1);
              Click(d, fnd::NamePageIntf_t::kIdFind);
              ASSERT_GE(dialog.GetResults().Size(), 1u);
              // Named as the postal point's map writes the code.
              EXPECT_EQ(dialog.GetResults().At(0)->GetName(), L"10001AB");
              const geo::Position_t at = dialog.GetResults().At(0)->GetPosition();
              EXPECT_EQ(at.GetLatitude(), mpltest::town::kBesideLat);
              EXPECT_EQ(at.GetLongitude(), mpltest::town::kBesideLon);
              EXPECT_EQ(StoredText(L"StreetNumber"), L"12");
              EXPECT_EQ(StoredText(L"EuroPostalCode"), L"97001AB");
              EXPECT_EQ(settings.nameType.Get(), Postal_t::kPageType);
              // Reset forgets the number in memory only.
              Click(d, Postal_t::kIdReset);
              EXPECT_EQ(number.GetValue(), "");
              EXPECT_EQ(settings.streetNumber.Get(), L"");
              EXPECT_EQ(StoredText(L"StreetNumber"), L"12");
              // -1 stands for no code chosen; the confirmed code gave 1 before.
              EXPECT_EQ(page.GetChosenPostalCode(), -1);
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  // The dialog drops what was kept in memory only.
  EXPECT_EQ(settings.streetNumber.Get(), L"12");
}


// The language pack's templates of the Public Land Survey page and of the
// Preferences sheet's Find page carry their controls.
TEST_F(FindSurveyWindow, ThePackTemplatesCarryTheSurveyAndFindPreferencesPagesControls) {
  const auto folder = vdtest::MakeTempDir("find-survey-pack");
  vdapptest::WriteDialogPack(folder / "p.dll", {"6204", "6205", "6219"});
  Open();
  // Set after the program has started and before the dialogs open, so the pages below are built
  // while the pack is in place. The last line of the test takes it out again for the tests that
  // follow.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              dialog.SelectPage(Pls_t::kPageType);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), Pls_t::kPageType);
              EXPECT_EQ(Entries(d, Pls_t::kIdState).size(), 2u);
              for (const int id : {Pls_t::kIdTownship, Pls_t::kIdRange, Pls_t::kIdSection, Pls_t::kIdReset,
                                   fnd::NamePageIntf_t::kIdFind})
                EXPECT_NE(dialog.GetActivePage().FindWindow(id), nullptr) << id;
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  // The checks sit in a hook that runs when a modal dialog shows. Without this flag the test would
  // pass even if the sheet never opened.
  bool ran = false;
  vd::PreferencesPropertySheet_t sheet(m_frame, fnd::PreferencesPage_t::kTemplateId);
  // Must be registered before DoModal, which does not return until the Cancel click in the hook
  // closes the sheet.
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    ran = true;
    for (const int id : {fnd::PreferencesPage_t::kIdResults, fnd::PreferencesPage_t::kIdRecent,
                         fnd::PreferencesPage_t::kIdAutoComplete, fnd::PreferencesPage_t::kIdRecentLabel})
      EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  sheet.DoModal();
  EXPECT_TRUE(ran);
  win::SetResourceModule(nullptr);
}

}  // namespace
