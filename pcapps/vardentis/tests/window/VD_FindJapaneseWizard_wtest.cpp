// Find Places in the running program over an installed product whose
// directory holds a Japanese address hierarchy six levels deep: the
// Housing Area page that browses it level by level, its level buttons,
// its search edit and the dialog's result area giving way to it.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "support/RealInput.h"
#include "FND_JpnHierarchyFixture.h"
#include "dialogs/VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "mapview/VD_MapWindow.h"
#include "VD_PackFiles.h"
#include "VD_RecordedDialogs.h"
#include "WIN_TestSupport.h"
#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameJpnAddressWizardPage.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Wizard_t = fnd::NameMdbJpnAddressWizardPage_t;
using Names_t = std::vector<std::wstring>;

// Drives the address browser through the running program: a fixture installs the hierarchy, starts
// the frame and shows the product, and the tests act inside the dialog that Ctrl+F opens. Choose
// picks a row and Click then sends a button's event, in that order because Next works on the
// selected row. Both dispatch directly, so the page has reacted when they return and its rows,
// labels, depth and enabled controls can be read at once. Selecting an entry with a position also
// moves the map behind the dialog, and the page's Cancel restores it.
class FindJapaneseWizardWindow : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    // The dialogs object set until now is handed over and kept in m_recorded, so that TearDown can
    // put the same one back for the tests that follow.
    m_recorded = vd::SetUserDataDialogs(nullptr);
    // The product is installed before the program starts and before Find looks it up below; the
    // map must show it before Ctrl+F, since the page offered depends on the map's product.
    fndtest::InstallJpnHierarchyProduct(vdtest::MakeTempDir("findjapanwizard"));
    m_frame = &Start();
    m_frame->GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(fndtest::kJpnHierarchyProduct), L"", L"");
    m_frame->SetClientSize(900, 600);
    vdapptest::SettleFrame();
  }
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  int PressCtrlF(std::function<void(wxDialog&)> action) { return vdapptest::PressCtrlF(*m_frame, std::move(action)); }
  static Wizard_t& Page(wxDialog& d) {
    auto* page = dynamic_cast<Wizard_t*>(&dynamic_cast<fnd::NameDialog_t&>(d).GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // The level buttons are toggle buttons and the others plain ones, so the event type follows the
  // control; a plain button event would not reach a toggle handler. The event does not flip the
  // toggle's own value, so a later GetValue check shows what the page itself set. A failed
  // assertion here ends only this helper, not the calling test.
  static void Click(Wizard_t& page, int id) {
    wxWindow* button = page.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(dynamic_cast<wxToggleButton*>(button) != nullptr ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // Selects the row as a click does.
  static void Choose(Wizard_t& page, long row) {
    // The state is set before the event is sent, so that a handler asking the list for its
    // selection and one reading the event's index both find the same row.
    page.GetList().SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, Wizard_t::kIdList);
    selected.m_itemIndex = row;
    selected.SetEventObject(&page.GetList());
    page.GetList().GetEventHandler()->ProcessEvent(selected);
  }
  // The count comes from the page's ids, not from probing texts: a row past the end also reads
  // "<ERROR>", just like an unreadable entry, so the text cannot mark the end.
  static Names_t Rows(Wizard_t& page) {
    Names_t rows;
    for (std::size_t i = 0; i < page.GetIds().size(); ++i) rows.push_back(page.GetRowText(static_cast<long>(i), 0));
    return rows;
  }
  // The id must belong to a control on the page, because the window found is used without a null
  // check.
  static bool Enabled(Wizard_t& page, int id) { return page.FindWindow(id)->IsEnabled(); }
  // Levels count from 1, and the button of a level carries the name of the entry entered to reach
  // it: after GIFU is entered on level 1, the button of level 2 reads GIFU.
  static std::wstring Label(Wizard_t& page, int level) {
    return page.GetLevelButton(level).GetLabel().ToStdWstring();
  }

  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

// The page's Next button has the id that other Find Places pages use for Find.
constexpr int kNext = fnd::NamePageIntf_t::kIdFind;

// The wizard page hides the result area and its Cancel: the user leaves
// the dialog by its title bar's close box, as the window manager tells it.
void LeaveWizardByCloseBox(wxDialog& dialog) {
  EXPECT_FALSE(dialog.FindWindow(wxID_CANCEL)->IsShown());
  dialog.Close();
  // The loop may need a few events before the dialog has ended, so up to two seconds are allowed.
  vdtest::PumpUntil([&] { return !dialog.IsModal(); }, 2000);
  EXPECT_FALSE(dialog.IsModal()) << "the close box left it open";
  // A dialog that ignored the close box is ended here, so that the failure is reported without
  // leaving the modal loop running.
  if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
}

TEST_F(FindJapaneseWizardWindow, NextAndBackWalkTheLevelsAndBackReselectsTheEnteredRow) {
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<fnd::NameDialog_t&>(d);
              Wizard_t& page = Page(d);
              // The number tells this page from the one with three fields, whose type is 207; the
              // product's data decides which of them opens.
              EXPECT_EQ(page.GetPageType(), 209);
              EXPECT_EQ(page.GetNameText(), L"");
              EXPECT_FALSE(d.FindWindow(fnd::FindDialogBase_t::kIdList)->IsShown()) << "the result area gives way";
              EXPECT_FALSE(d.FindWindow(wxID_OK)->IsShown());

              EXPECT_EQ(page.GetDepth(), 1);
              EXPECT_EQ(Rows(page), (Names_t{L"AICHI", L"GIFU", L"<ERROR>"}));
              // The level has rows 0 to 2, so row 3 is the first one past its end.
              EXPECT_EQ(page.GetRowText(3, 0), L"<ERROR>") << "a row outside the level";
              EXPECT_EQ(page.GetRowText(0, 2), L"<ERROR>") << "a column the list does not have";
              // Nothing is selected yet, which rules out Next and Make Waypoint, and level 1 has
              // no level above it for Back.
              for (int id : {kNext, Wizard_t::kIdBack, Wizard_t::kIdMakeWaypoint}) EXPECT_FALSE(Enabled(page, id)) << id;
              EXPECT_TRUE(page.GetLevelButton(1).GetValue());
              EXPECT_FALSE(page.GetLevelButton(2).IsShown());

              // The unreadable entry leaves Next without effect.
              Choose(page, 2);
              EXPECT_FALSE(Enabled(page, kNext));
              // Next is called directly, past its disabled button, to show that the method itself
              // refuses an entry it cannot enter.
              page.Next();
              EXPECT_EQ(page.GetDepth(), 1);

              Choose(page, 1);
              // Next depends on children and Make Waypoint on a position, independently of each
              // other: Gifu has a child but no position, so one is enabled and the other is not.
              EXPECT_TRUE(Enabled(page, kNext));
              EXPECT_FALSE(Enabled(page, Wizard_t::kIdMakeWaypoint)) << "Gifu has no position";
              Click(page, kNext);
              EXPECT_EQ(page.GetDepth(), 2);
              EXPECT_EQ(Rows(page), (Names_t{L"OGAKI"}));
              EXPECT_TRUE(Enabled(page, Wizard_t::kIdBack));
              EXPECT_EQ(Label(page, 2), L"GIFU");
              EXPECT_TRUE(page.GetLevelButton(2).IsShown());
              EXPECT_TRUE(page.GetLevelButton(2).GetValue());
              Choose(page, 0);
              EXPECT_FALSE(Enabled(page, kNext)) << "Ogaki has no children";

              // Back gives up the level it leaves, so the button of level 2 disappears. Going up
              // by a level button behaves differently and keeps the deeper buttons, as the next
              // test shows.
              Click(page, Wizard_t::kIdBack);
              EXPECT_EQ(page.GetDepth(), 1);
              EXPECT_FALSE(Enabled(page, Wizard_t::kIdBack));
              EXPECT_EQ(page.GetSelectedRow(), 1) << "Gifu again";
              EXPECT_EQ(Rows(page), (Names_t{L"AICHI", L"GIFU", L"<ERROR>"}));
              EXPECT_FALSE(page.GetLevelButton(2).IsShown());
              EXPECT_TRUE(page.GetLevelButton(1).GetValue());

              // A double click on a row enters it.
              Choose(page, 0);
              // The row is selected first and activated second, in the order a real double click
              // produces. Entering AICHI this way must give the same list as Next would.
              wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, Wizard_t::kIdList);
              activated.m_itemIndex = 0;
              activated.SetEventObject(&page.GetList());
              page.GetList().GetEventHandler()->ProcessEvent(activated);
              EXPECT_EQ(Rows(page), (Names_t{L"NAGOYA", L"TOYOTA"}));
              (void)dialog;
              LeaveWizardByCloseBox(d);  // the result area, Cancel with it, gave way
            }),
            1);
}

TEST_F(FindJapaneseWizardWindow, TheLevelButtonsGoBackAndForwardThroughTheRememberedEntries) {
  // The centre is taken before the dialog opens, since a selection in it can move the map.
  const geo::Position_t start = m_frame->GetMapWindow().GetCenter();
  // The comparison is exact, without tolerance: Cancel has to restore the very same centre, not
  // one near it.
  const auto same = [](const geo::Position_t& a, const geo::Position_t& b) {
    return a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude();
  };
  // From the dialog's first showing on, each level button has the room GTK
  // needs for its text and padding: GTK logs one it has to squeeze.
  const vdwx::GtkLogCapture_t gtk;
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              Wizard_t& page = Page(d);
              // Four times the first row and Next lead from level 1 down to level 5. The row must
              // be chosen anew on each level, because Next enters the selected one.
              for (long row : {0L, 0L, 0L, 0L}) {  // Aichi, Nagoya, Naka, Sakae
                Choose(page, row);
                Click(page, kNext);
              }
              ASSERT_EQ(page.GetDepth(), 5);
              EXPECT_EQ(Rows(page), (Names_t{L"ICHOME", L"NICHOME"}));
              EXPECT_EQ(Label(page, 5), L"SAKAE");

              // A place with a position is shown and can be made a waypoint.
              EXPECT_TRUE(same(m_frame->GetMapWindow().GetCenter(), start)) << "no place with a position yet";
              Choose(page, 0);
              EXPECT_TRUE(Enabled(page, Wizard_t::kIdMakeWaypoint));
              EXPECT_TRUE(Enabled(page, kNext));
              EXPECT_FALSE(same(m_frame->GetMapWindow().GetCenter(), start)) << "the map shows ICHOME";

              // A level button's id is kIdTopLevel plus the level less one, so an offset of 2 is
              // level 3 and the offset of 4 further down is level 5.
              Click(page, Wizard_t::kIdTopLevel + 2);  // level 3
              EXPECT_EQ(page.GetDepth(), 3);
              EXPECT_EQ(Rows(page), (Names_t{L"NAKA", L"MIDORI"}));
              EXPECT_EQ(page.GetSelectedRow(), 0) << "the remembered row of Naka";
              // The path below level 3 is remembered, not dropped: NAKA is selected again, and the
              // buttons of levels 4 and 5 stay as the way forward.
              EXPECT_TRUE(page.GetLevelButton(5).IsShown()) << "the deeper levels lead forward again";
              EXPECT_EQ(Label(page, 4), L"NAKA");
              EXPECT_TRUE(page.GetLevelButton(3).GetValue());

              // The jump crosses two levels without a row being chosen, so the list of level 5 can
              // come only from the remembered NAKA and SAKAE.
              Click(page, Wizard_t::kIdTopLevel + 4);  // level 5
              EXPECT_EQ(page.GetDepth(), 5);
              EXPECT_EQ(Rows(page), (Names_t{L"ICHOME", L"NICHOME"}));
              EXPECT_TRUE(page.GetLevelButton(5).GetValue());
              EXPECT_TRUE(Enabled(page, Wizard_t::kIdBack));

              Choose(page, 1);
              // Nichome is the reverse of Gifu in the first test: it has a position but no
              // children.
              EXPECT_FALSE(Enabled(page, kNext)) << "Nichome has no children";
              EXPECT_TRUE(Enabled(page, Wizard_t::kIdMakeWaypoint));
              // The dialog is left by the page's own Cancel because the check after it concerns
              // the map that this button restores.
              Click(page, Wizard_t::kIdCancel);
            }),
            1);
  EXPECT_TRUE(same(m_frame->GetMapWindow().GetCenter(), start)) << "the page's Cancel puts the map back";
  // The messages are read after the dialog has closed, so the capture covers its first layout and
  // the level changes alike.
  for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
}

TEST_F(FindJapaneseWizardWindow, ASecondAfterTypingTheFoundEntrysRowIsSelectedAndAnEmptyEditDeselects) {
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              Wizard_t& page = Page(d);
              auto& edit = *dynamic_cast<wxTextCtrl*>(page.FindWindow(Wizard_t::kIdSearch));
              // SetValue sends a text event, as typing does, and so starts the pause; ChangeValue
              // would start nothing.
              edit.SetValue("GIFU");
              EXPECT_TRUE(page.IsSearchPending());
              EXPECT_EQ(page.GetSelectedRow(), -1) << "nothing before the pause ends";
              const wxLongLong start = wxGetLocalTimeMillis();
              // Yielding lets the timer's event be handled while this code waits inside the
              // dialog. The limit of five seconds ends the loop if no row is ever selected.
              while (page.GetSelectedRow() < 0 && wxGetLocalTimeMillis() - start < 5000) {
                wxTheApp->Yield(true);
                wxMilliSleep(20);
              }
              // The clock is read just after the timer has started, so slightly less than the full
              // second can be measured; 900 milliseconds leaves room for that.
              EXPECT_GE(wxGetLocalTimeMillis() - start, 900) << "the timer's second";
              EXPECT_EQ(page.GetSelectedRow(), 1);
              EXPECT_TRUE(Enabled(page, kNext));
              edit.SetValue("AICHI");
              // Calling the timer's handler directly runs the search at once and saves waiting a
              // second for each text.
              page.OnSearchTimer();
              EXPECT_EQ(page.GetSelectedRow(), 0);
              edit.SetValue("NAGOYA");  // no entry of the top level
              page.OnSearchTimer();
              // A text that matches nothing keeps AICHI selected, whereas the empty text further
              // down clears the selection and disables Next with it.
              EXPECT_EQ(page.GetSelectedRow(), 0) << "the selection stays";
              edit.SetValue("");
              page.OnSearchTimer();
              EXPECT_EQ(page.GetSelectedRow(), -1);
              EXPECT_FALSE(Enabled(page, kNext));
              LeaveWizardByCloseBox(d);  // the result area, Cancel with it, gave way
            }),
            1);
}

// Escape struck through the X server as the dialog opens on the page:
// the dialog's Cancel gave way to the page, yet Escape cancels as the
// page's own Cancel does, and the map is put back.
TEST_F(FindJapaneseWizardWindow, EscapeAsItOpensOnThePageCancelsTheDialog) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  // The start value differs from wxID_CANCEL, so the last check cannot pass unless the dialog
  // really ended with Cancel.
  int returned = wxID_NONE;
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              EXPECT_EQ(Page(d).GetPageType(), 209);
              EXPECT_FALSE(d.FindWindow(wxID_CANCEL)->IsShown());
              // The key goes through the X server to whatever has the keyboard, so the dialog is
              // raised and given time to take the focus before the stroke.
              vdapptest::RaiseDialog(d);
              vdtest::PumpFor(150);
              EXPECT_NE(wxWindow::FindFocus(), nullptr) << "no control has the keyboard as it opens";
              input.Stroke(WXK_ESCAPE);
              vdtest::PumpUntil([&] { return !d.IsModal(); }, 2000);
              EXPECT_FALSE(d.IsModal()) << "Escape left it open";
              // Ending with wxID_NONE keeps a dialog that ignored Escape from looking cancelled in
              // the check after the modal loop.
              if (d.IsModal()) d.EndModal(wxID_NONE);
              returned = d.GetReturnCode();
            }),
            1);
  EXPECT_EQ(returned, wxID_CANCEL);
}

TEST(JpnWizardSearchRow, TheFoundEntrysRowOrTheOneBeforeTheNextGreaterId) {
  // An id that is missing gives the row before the next greater one: for 4 that is 5 in row 1, so
  // row 0, and for 7 it is 9 in row 2, so row 1. For 1 and 2 the next greater is already in row 0,
  // and the result stays at 0. Nothing is greater than 10, which gives -1, as an empty list does.
  const std::vector<std::uint32_t> ids = {3, 5, 9};
  const struct {
    std::uint32_t found;
    int row;
  } cases[] = {{3, 0}, {5, 1}, {9, 2}, {4, 0}, {7, 1}, {1, 0}, {2, 0}, {10, -1}};
  for (const auto& c : cases) EXPECT_EQ(fnd::RowOfFoundEntry(ids, c.found), c.row) << c.found;
  EXPECT_EQ(fnd::RowOfFoundEntry({}, 1), -1);
}

TEST_F(FindJapaneseWizardWindow, ThePackTemplateCarriesThePagesControls) {
  const auto folder = vdtest::MakeTempDir("find-japanese-wizard-pack");
  // The archive holds the version text, the strings and two templates: 6205, which the test of the
  // three-field page also packs, and 6220 in place of that test's 6215.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/6205.xrc", vdapptest::ResourceFile("dialogs/6205.xrc")},
                     {"dialogs/6220.xrc", vdapptest::ResourceFile("dialogs/6220.xrc")}});
  // The pack must be in force before Ctrl+F, because the dialog takes its template when it is
  // created.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              Wizard_t& page = Page(d);
              // The first and the last of the six level buttons stand for the row of them: an
              // offset of 5 is level 6.
              for (int id : {Wizard_t::kIdSearch, Wizard_t::kIdList, kNext, Wizard_t::kIdBack, Wizard_t::kIdMakeWaypoint,
                             Wizard_t::kIdOk, Wizard_t::kIdCancel, Wizard_t::kIdTopLevel, Wizard_t::kIdTopLevel + 5}) {
                wxWindow* control = page.FindWindow(id);
                ASSERT_NE(control, nullptr) << id;
                EXPECT_NE(control->GetParent(), &page) << id << " is on the pack's panel";
              }
              EXPECT_EQ(Label(page, 1), L"\\") << "the top level";
              EXPECT_FALSE(page.GetLevelButton(2).IsShown());
              EXPECT_EQ(Rows(page), (Names_t{L"AICHI", L"GIFU", L"<ERROR>"}));
              Choose(page, 0);
              Click(page, kNext);
              EXPECT_EQ(Rows(page), (Names_t{L"NAGOYA", L"TOYOTA"}));
              Click(page, Wizard_t::kIdCancel);
            }),
            1);
  // The resource module is shared by the whole process, so the pack is taken out again for the
  // tests that follow.
  win::SetResourceModule(nullptr);
}

}  // namespace
