// The application's own commands in the running program: menu entries and
// their states, the switches, the Preferences sheet with the Display page,
// the help window, and the messages of commands whose dialogs come later.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/printdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "AFX_WindowHarness.h"
#include "CEL_EphemDay.h"
#include "CEL_TestSupport.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "frame/VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_DisplayPreferences.h"
#include "VD_DisplaySettings.h"
#include "dialogs/VD_GoToDialog.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_MapFontDialog.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "VD_Pump.h"
#include "VD_Registry.h"
#include "celw/CEL_CelestialInfoDialog.h"
#include "geo/GEO_Settings.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"
#include "win/WIN_RegKey.h"

namespace {

using Page_t = vd::DisplayPreferences_t;

using vdapptest::PumpUntil;

using vdwx::FindControl;
// The user picks an entry of one of the page's lists.
void Pick(wxWindow& sheet, int id, const wxString& text) { vdwx::ChooseListItem(sheet, id, text); }

// A running total for the whole store behind the current user's key, so a test reads it twice and
// compares: an unchanged total shows that no value was written under any key of that store.
std::uint64_t UserStoreWrites() {
  return win::GetCurrentUserKey().GetHandle()->GetStore()->GetStatistics().valueWrites;
}

// Plays the user on a started program: commands go in as menu events, and the results are read
// back from the menus, the settings and the recorded message boxes. Start comes first in a test,
// since the other steps need the frame it returns.
class AppCommandsWindow : public vdapptest::AppTest_t {
 protected:
  vd::MainFrame_t& Start() { return StartProgram(); }
  // ExitInstance has to run while the application object and its frame still exist; the base's
  // TearDown destroys the frame and then releases m_app. The pointer is null when a test never
  // started the program.
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    vdapptest::AppTest_t::TearDown();
  }
  // The event goes straight to the frame's handlers without passing through the menu, so an
  // entry's enabled state does not hold it back. The handler runs inside this call: a command that
  // opens a modal dialog comes back after the dialog has closed.
  static void Command(vd::MainFrame_t& frame, unsigned command) {
    wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
    frame.ProcessWindowEvent(event);
  }
  // The entry as the menu shows it after the states have been updated.
  static wxMenuItem& Entry(vd::MainFrame_t& frame, unsigned command) {
    // Sends the update events that set labels, checks and enabled states. Without it the entry
    // would still show the state of the last idle update, not the one the test has just made.
    frame.UpdateWindowUI();
    wxMenuItem* item = frame.GetMenuBar()->FindItem(vd::ToWindowId(command));
    // A reference can't stand for a missing entry; the exception fails the test with the command's
    // number instead of crashing on a null pointer.
    if (item == nullptr) throw std::runtime_error("no menu entry " + std::to_string(command));
    return *item;
  }
  // Empty when no box was shown, because back() on an empty list is undefined; a comparison with
  // an expected text then simply fails.
  static std::wstring LastBox() {
    return vdapptest::Boxes().empty() ? std::wstring() : vdapptest::Boxes().back().text;
  }
};

TEST_F(AppCommandsWindow, TheMenusHoldTheEntriesWithTheirAccelerators) {
  vd::MainFrame_t& frame = Start();
  // The storage-card entry is there only with the programmer's drivers.
  const std::filesystem::path drivers = vdtest::MakeTempDir("drivers");
  // Each temporary stream closes at the end of its statement, so both files are complete on disk
  // before the menus are rebuilt.
  for (const char* name : {"krvx1200.sys", "krvx0200.sys"}) std::ofstream(drivers / name) << "x";
  frame.SetDriversFolder(drivers.wstring() + L"/");
  // The start has already built the menus, before the folder was set; the rebuild lets the new
  // folder count.
  frame.RebuildMenus();
  struct Entry_t {
    unsigned command;
    const char* label;
  };
  // The labels are compared whole, so the mnemonic after the ampersand and the accelerator after
  // the tab are checked along with the text.
  const Entry_t entries[] = {
      {vd::cmd::kGoToPosition, "Go &To Position...\tCtrl+T"},
      {vd::cmd::kPreferences, "Pre&ferences...\tCtrl+Shift+P"},
      {vd::cmd::kFilePrintSetup, "Print Set&up..."},
      {vd::cmd::kHelp, "&Vardentis Help"},
      {vd::cmd::kRenameGps, "Re&name GPS..."},
      {vd::cmd::kGetUnitId, "Get Unit &ID..."},
      {vd::cmd::kEraseStorageCard, "&Erase Korvex Storage Card..."},
      {vd::cmd::kSetPcClock, "Set &PC Clock..."},
      {vd::cmd::kBasicMapOnly, "Basic Map Onl&y\tCtrl+G"},
      {vd::cmd::kSendToDevice, "&Send To Device..."},
      {vd::cmd::kReceiveFromDevice, "&Receive From Device..."},
      {vd::cmd::kCelestialInformation, "&Celestial Information...\tCtrl+L"},
      {vd::cmd::kAppAbout, "&About Vardentis..."},
      {vd::cmd::kCheckForUpdates, "&Check for Software Updates..."},
  };
  for (const Entry_t& e : entries) {
    SCOPED_TRACE(e.command);
    wxMenuItem* item = frame.GetMenuBar()->FindItem(vd::ToWindowId(e.command));
    // Stops the test at the first missing entry, since the next line dereferences the item.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), e.label);
  }
  // FindMenu leaves mnemonics out of the comparison, so these two lines check the menus' names but
  // not their underlined letters.
  EXPECT_NE(frame.GetMenuBar()->FindMenu("&Transfer"), wxNOT_FOUND);
  EXPECT_NE(frame.GetMenuBar()->FindMenu("&Utilities"), wxNOT_FOUND);
}

TEST_F(AppCommandsWindow, EntryTextsAndStatesFollowTheSettings) {
  vd::MainFrame_t& frame = Start();
  vd::Registry_t& settings = vd::Registry_t::Instance();
  map::DisplaySettings_t& display = map::DisplaySettings_t::Instance();

  // A known starting value, so that the first command has to switch the cross hair on whatever the
  // default is.
  settings.ShowCrossHair().Set(false);
  EXPECT_EQ(Entry(frame, vd::cmd::kShowCrosshair).GetItemLabel(), "Show Cross&hair\tCtrl+H");
  Command(frame, vd::cmd::kShowCrosshair);
  EXPECT_TRUE(settings.ShowCrossHair().Get());
  // A second registry object built on the same key has none of the first one's cached values, so
  // it reads what was really stored.
  EXPECT_TRUE(vd::Registry_t(win::GetSettingsKey()).ShowCrossHair().Get());  // written at once
  EXPECT_EQ(Entry(frame, vd::cmd::kShowCrosshair).GetItemLabel(), "Hide Cross&hair\tCtrl+H");
  Command(frame, vd::cmd::kShowCrosshair);
  EXPECT_FALSE(settings.ShowCrossHair().Get());

  // The steps below hide the bar first and then show it; with a bar hidden from the start each
  // expectation would be the wrong way round. The label names what the command will do next, not
  // the present state.
  ASSERT_TRUE(frame.GetStatusBar()->IsShown());
  EXPECT_EQ(Entry(frame, vd::cmd::kShowStatusBar).GetItemLabel(), "Hide &Status Bar");
  Command(frame, vd::cmd::kShowStatusBar);
  EXPECT_FALSE(frame.GetStatusBar()->IsShown());
  EXPECT_EQ(Entry(frame, vd::cmd::kShowStatusBar).GetItemLabel(), "Show &Status Bar");
  Command(frame, vd::cmd::kShowStatusBar);
  EXPECT_TRUE(frame.GetStatusBar()->IsShown());

  settings.ShowingFormView().Set(true);
  EXPECT_EQ(Entry(frame, vd::cmd::kShowUserDataTabs).GetItemLabel(), "Hide &User Data Tabs");
  Command(frame, vd::cmd::kShowUserDataTabs);
  EXPECT_FALSE(settings.ShowingFormView().Get());
  EXPECT_EQ(Entry(frame, vd::cmd::kShowUserDataTabs).GetItemLabel(), "Show &User Data Tabs");
  Command(frame, vd::cmd::kShowUserDataTabs);
  EXPECT_TRUE(settings.ShowingFormView().Get());

  // The check mark is the inverse of the setting: with detailed maps drawn the entry is unchecked,
  // one command turns them off and checks it, and a second restores both.
  display.SetUserMapMode(false);
  display.SetDrawDetailedMaps(true);
  EXPECT_TRUE(Entry(frame, vd::cmd::kBasicMapOnly).IsEnabled());
  EXPECT_FALSE(Entry(frame, vd::cmd::kBasicMapOnly).IsChecked());
  Command(frame, vd::cmd::kBasicMapOnly);
  EXPECT_FALSE(display.GetDrawDetailedMaps());
  EXPECT_TRUE(Entry(frame, vd::cmd::kBasicMapOnly).IsChecked());
  Command(frame, vd::cmd::kBasicMapOnly);
  EXPECT_TRUE(display.GetDrawDetailedMaps());
  EXPECT_FALSE(Entry(frame, vd::cmd::kBasicMapOnly).IsChecked());

  // A product that disables printing disables Print Setup.
  EXPECT_TRUE(Entry(frame, vd::cmd::kFilePrintSetup).IsEnabled());
  // The map window shows installed products only; its selection lets go of
  // the product before the directory that holds it is replaced.
  tdb::ProductSelection_t& selection = frame.GetMapWindow().GetDisplayCollection().GetProductSelection();
  selection.Clear();
  // The third argument lists the products that may not be printed. The id 0x00050001 gives family
  // 5, its upper 16 bits, while the whole id is the product's key. The call replaces the product
  // directory, so the product is looked up afterwards, in the new one.
  vdapptest::InstallProducts({{0x00050001, "No Print"}}, {}, {0x00050001});
  frame.GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(0x00050001), {}, {});
  EXPECT_FALSE(Entry(frame, vd::cmd::kFilePrintSetup).IsEnabled());
  // The same order on the way back: the selection is cleared, the directory replaced by an empty
  // one, and the map then set to the empty product, so nothing refers to the directory that is
  // gone.
  selection.Clear();
  vdapptest::InstallProducts({});
  frame.GetMapWindow().SetProduct(tdb::Product_t::GetEmpty(), {}, {});
  EXPECT_TRUE(Entry(frame, vd::cmd::kFilePrintSetup).IsEnabled());
}

// The user of the page set-up dialog, which is not shown: notes the
// orientation it starts from, turns the page and sets the margins, then
// presses the button given.
class PageSetupUser_t : public wxModalDialogHook {
 public:
  // The hook works from construction to destruction, so the scope of the object decides which
  // dialogs it answers.
  explicit PageSetupUser_t(int button) : m_button(button) { Register(); }
  ~PageSetupUser_t() override { Unregister(); }
  // wxWidgets calls this as a modal dialog is about to show. Any result but wxID_NONE becomes
  // ShowModal's result and the dialog stays hidden; wxID_NONE lets dialogs of other kinds open as
  // usual.
  int Enter(wxDialog* dialog) override {
    auto* setup = dynamic_cast<wxPageSetupDialogBase*>(dialog);
    if (setup == nullptr) return wxID_NONE;
    // A reference into the dialog's own data: the changes below are what the program finds there
    // afterwards, as if the user had made them.
    wxPageSetupDialogData& data = setup->GetPageSetupDialogData();
    // Noted before the page is turned, so the list holds the orientations the program passed in,
    // one for each page set-up dialog.
    startedFrom.push_back(data.GetPrintData().GetOrientation());
    data.GetPrintData().SetOrientation(data.GetPrintData().GetOrientation() == wxLANDSCAPE ? wxPORTRAIT : wxLANDSCAPE);
    data.SetMarginTopLeft(wxPoint(31, 32));
    return m_button;
  }
  // Pure virtual in wxModalDialogHook, so it needs a body even with nothing to do.
  void Exit(wxDialog*) override {}
  std::vector<wxPrintOrientation> startedFrom;

 private:
  int m_button;
};

TEST_F(AppCommandsWindow, PrintSetupKeepsTheUsersChoiceForPrinting) {
  vd::MainFrame_t& frame = Start();
  // A reference, not a copy, so the checks below see what each command leaves in the application's
  // data.
  wxPageSetupDialogData& kept = m_app->GetPageSetupData();
  const wxPrintOrientation first = kept.GetPrintData().GetOrientation();
  // Derived from the starting orientation, so the test does not depend on the system's default
  // page.
  const wxPrintOrientation turned = first == wxLANDSCAPE ? wxPORTRAIT : wxLANDSCAPE;
  {
    // The block unregisters this hook before the next one is created; otherwise two would be
    // waiting for the same dialog. From portrait, the first command starts at portrait and leaves
    // landscape, the second starts at landscape and leaves portrait, so the list reads portrait,
    // landscape.
    PageSetupUser_t user(wxID_OK);
    Command(frame, vd::cmd::kFilePrintSetup);
    Command(frame, vd::cmd::kFilePrintSetup);
    // The second time the dialog starts from the first choice.
    EXPECT_EQ(user.startedFrom, (std::vector<wxPrintOrientation>{first, turned}));
  }
  EXPECT_EQ(kept.GetPrintData().GetOrientation(), first);  // turned twice
  EXPECT_EQ(kept.GetMarginTopLeft(), wxPoint(31, 32));
  {
    // Cancel keeps what was chosen before.
    kept.SetMarginTopLeft(wxPoint(5, 6));
    // This user also turns the page and sets the margins to 31, 32 before answering Cancel.
    // Margins that are still 5, 6 afterwards show that the dialog's changes were dropped, and the
    // single entry shows that it was really reached.
    PageSetupUser_t user(wxID_CANCEL);
    Command(frame, vd::cmd::kFilePrintSetup);
    EXPECT_EQ(user.startedFrom.size(), 1u);
  }
  EXPECT_EQ(kept.GetPrintData().GetOrientation(), first);
  EXPECT_EQ(kept.GetMarginTopLeft(), wxPoint(5, 6));
}

TEST_F(AppCommandsWindow, SendWithNothingToSendSaysSo) {
  vd::MainFrame_t& frame = Start();
  Command(frame, vd::cmd::kSendToDevice);
  EXPECT_EQ(LastBox(), L"To transfer data to your device, select maps or create waypoints, routes or tracks.");
  // Confirms the condition the message rests on: the document holds no user data.
  EXPECT_TRUE(vd::Document_t::GetDocument().GetDatabase().IsEmpty());
}

TEST_F(AppCommandsWindow, CelestialInformationOpensForTheMapsCentreFromTheMenuAndCtrlL) {
  celtest::TimeSetting_t zone("Europe/Berlin", true);
  vd::MainFrame_t& frame = Start();
  const int utilities = frame.GetMenuBar()->FindMenu("&Utilities");
  ASSERT_NE(utilities, wxNOT_FOUND);
  EXPECT_NE(frame.GetMenuBar()->GetMenu(utilities)->FindItem(vd::ToWindowId(vd::cmd::kCelestialInformation)), nullptr);
  const geo::Position_t centre = frame.GetMapWindow().GetCenter();
  int shown = 0;
  // Used for both ways of opening the dialog; the count tells them apart and lets the keyboard
  // part wait for the second opening.
  auto check = [&](wxDialog& d) {
    ++shown;
    auto* dialog = dynamic_cast<cel::CelestialInfoDialog_t*>(&d);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Celestial Information");
    EXPECT_EQ(dialog->GetObserverPosition(), centre);
    // Today, as the command was given.
    EXPECT_LE(std::abs(dialog->GetChosenTime().GetSeconds() - glo::Time_t().GetSeconds()), 60);
    // Today's events, whatever day the run has: the dialog's own tests pin
    // the accuracy on fixed days.
    EXPECT_GE(celwtest::ExpectShownTimesMatchEphem(*dialog, 600), 1);
    vdwx::ClickButton(d, cel::CelestialInfoDialog_t::kIdClose);
  };
  // Set before the command, which does not return until the modal dialog has closed.
  vdwx::WhenModalDialogShows(check);
  Command(frame, vd::cmd::kCelestialInformation);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(vdapptest::Boxes().empty());  // no "not available" message

  // The accelerator opens it as well.
  frame.Raise();
  // Simulated keys go to whichever window has the focus, so the frame must be active before Ctrl+L
  // is sent.
  PumpUntil([&] { return frame.IsActive(); });
  vdwx::WhenModalDialogShows(check);
  wxUIActionSimulator keys;
  keys.Char('L', wxMOD_CONTROL);
  // The key arrives through the event loop, unlike the direct call in Command, so events are
  // pumped until the dialog has been seen.
  PumpUntil([&] { return shown == 2; });
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(AppCommandsWindow, CtrlTAndAPositionTypedInTheCurrentGridCentreTheMapThere) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& map = frame.GetMapWindow();
  const geo::Position_t start = map.GetCenter();
  const std::wstring typed = L"N47 30.000 W122 15.000";
  const geo::Position_t target = geo::ParsePosition(geo::PositionText_t(typed, geo::OptionalDouble_t(0.0)));
  // The target must lie well away from the start: the check at the end allows 200000 either way,
  // and a map that never moved would miss by more than 1000000.
  ASSERT_GT(std::abs(target.GetLatitude() - start.GetLatitude()), 1000000);
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    ++shown;
    ASSERT_NE(dynamic_cast<vd::GoToDialog_t*>(&d), nullptr);
    EXPECT_EQ(d.GetTitle(), "Go To Position");
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    vdwx::FindControl<wxTextCtrl>(d, vd::GoToDialog_t::kIdPosition).ChangeValue(wxString(typed));
    vdwx::ClickButton(d, wxID_OK);
  });
  frame.Raise();
  PumpUntil([&] { return frame.IsActive(); });
  wxUIActionSimulator keys;
  keys.Char('T', wxMOD_CONTROL);
  PumpUntil([&] { return shown == 1; });
  ASSERT_EQ(shown, 1);
  // The scale places the centre on its pixel grid.
  EXPECT_NEAR(map.GetCenter().GetLatitude(), target.GetLatitude(), 200000);
  EXPECT_NEAR(map.GetCenter().GetLongitude(), target.GetLongitude(), 200000);
  EXPECT_TRUE(vdapptest::Boxes().empty());

  // With "No Map" shown the projection angle has no product to ask about.
  ASSERT_FALSE(map.HasProduct());
  Command(frame, vd::cmd::kProjectionAngle);
  // Lets pending events run, so that a message the command had put off would be recorded before
  // the check.
  wxTheApp->Yield(true);
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(AppCommandsWindow, AboutShowsTheAboutBox) {
  vd::MainFrame_t& frame = Start();
  int shown = 0;
  vdwx::WhenModalDialogShows([&shown](wxDialog& dialog) {
    ++shown;
    vdwx::ClickButton(dialog, wxID_OK);
  });
  Command(frame, vd::cmd::kAppAbout);
  EXPECT_EQ(shown, 1);
  // Message boxes go to the recorder, so an empty list together with a count of one means that
  // About opened a dialog of its own.
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(AppCommandsWindow, HelpShowsTheBookAndItsIndex) {
  vd::MainFrame_t& frame = Start();
  // The help window is not modal: the command returns with it still open, and the test inspects it
  // through its controller.
  Command(frame, vd::cmd::kHelp);
  wxHtmlHelpController* help = frame.GetApplicationCommands().GetHelpController();
  ASSERT_NE(help, nullptr);
  wxHtmlHelpFrame* window = help->GetFrame();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(help->GetHelpWindow()->GetData()->GetBookRecArray().size(), 1u);
  EXPECT_EQ(help->GetHelpWindow()->GetData()->GetBookRecArray()[0].GetTitle(), "Vardentis Help");
  // The page may not be open yet when the command returns, so events are pumped until its title
  // appears; the expectation that follows reports the title if it never does.
  PumpUntil([&] { return help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle() == "Welcome to Vardentis"; });
  EXPECT_EQ(help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle(), "Welcome to Vardentis");
  // The index lists the book's keywords.
  Command(frame, vd::cmd::kHelpIndex);
  EXPECT_GE(help->GetHelpWindow()->GetData()->GetIndexArray().size(), 10u);
  EXPECT_TRUE(vdapptest::Boxes().empty());
  // Closed by force, so that the help window does not stay open into the teardown.
  window->Close(true);
}

// Adds the Preferences sheet to the fixture, and keeps the map font and the mini map's size as
// they were before the test, since its tests change both.
class DisplayPageWindow : public AppCommandsWindow {
 protected:
  void SetUp() override {
    AppCommandsWindow::SetUp();
    m_mapFont = map::MapFont_t::Instance().Get();
    m_largeMiniMap = vd::Registry_t::Instance().LargeMiniMap().Get();
  }
  // The font and the mini map's size are the process's: the later tests'
  // maps draw with what this one found.
  void TearDown() override {
    map::MapFont_t::Instance().Set(m_mapFont);
    vd::Registry_t::Instance().LargeMiniMap().Set(m_largeMiniMap);
    AppCommandsWindow::TearDown();
  }
  // Runs Edit, Preferences; the action plays the user on the sheet.
  void RunPreferences(vd::MainFrame_t& frame, std::function<void(wxDialog&)> action) {
    // The action's checks run inside the modal sheet. If the sheet never opened they would be
    // skipped without a failure, and this flag catches that.
    bool ran = false;
    vdwx::WhenModalDialogShows([&](wxDialog& sheet) {
      ran = true;
      action(sheet);
    });
    Command(frame, vd::cmd::kPreferences);
    EXPECT_TRUE(ran);
  }

 private:
  LOGFONTW m_mapFont{};
  bool m_largeMiniMap = false;
};

TEST_F(DisplayPageWindow, OkWithoutTouchingThePageWritesNoSetting) {
  vd::MainFrame_t& frame = Start();
  RunPreferences(frame, [](wxDialog& sheet) {
    EXPECT_EQ(sheet.GetTitle(), "Preferences");
    auto* preferences = dynamic_cast<afx::PropertySheet_t*>(&sheet);
    ASSERT_NE(preferences, nullptr);
    wxBookCtrlBase& book = preferences->GetBook();
    ASSERT_GE(book.GetPageCount(), 1u);
    EXPECT_EQ(book.GetPageText(0), "Display");
    EXPECT_FALSE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  // Once read, the settings are cached; a second sheet is built from them.
  const std::uint64_t writes = UserStoreWrites();
  RunPreferences(frame, [](wxDialog& sheet) { vdwx::ClickButton(sheet, wxID_OK); });
  EXPECT_EQ(UserStoreWrites(), writes);
}

TEST_F(DisplayPageWindow, SymbolSizesSpotSoundingsAndTheMiniMapReachTheirSettings) {
  vd::MainFrame_t& frame = Start();
  struct Case_t {
    const char* symbols;
    int stored;
  };
  const Case_t cases[] = {{"Very Small", -1}, {"Very Large", 3}, {"Normal", 1}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.symbols);
    RunPreferences(frame, [&](wxDialog& sheet) {
      Pick(sheet, Page_t::kSymbolSize, c.symbols);
      vdwx::ClickButton(sheet, wxID_OK);
    });
    // Checked twice, in the live settings and as stored bytes: "Very Small" has to give -1 in
    // both.
    EXPECT_EQ(map::DisplaySettings_t::Instance().GetIconSize(), c.stored);
    // Zero is none of the three expected sizes, so a read that finds no value can't pass.
    std::int32_t bytes = 0;
    win::GetSettingsKey().GetValue(L"IconSize", win::kRegBinary, &bytes, 4);
    EXPECT_EQ(bytes, c.stored);
  }

  // With no stored features the page has to show the default, which the next sheet expects to be
  // "On".
  win::GetSettingsKey().DeleteKeyTree(L"DisplayFeature");
  RunPreferences(frame, [&](wxDialog& sheet) {
    EXPECT_EQ(FindControl<wxChoice>(sheet, Page_t::kSpotSoundings).GetStringSelection(), "On");
    Pick(sheet, Page_t::kSpotSoundings, "Off");
    vdwx::ClickButton(sheet, wxID_OK);
  });
  // Starts at 1, so a value that was not written can't pass for the expected 0.
  std::uint8_t spot = 1;
  win::RegKey_t(win::GetSettingsKey(), L"DisplayFeature\\2\\226").GetValue(L"326", win::kRegBinary, &spot, 1);
  EXPECT_EQ(spot, 0);

  // A new size resizes the mini map once, at Apply; the same size never.
  vd::MiniMapWindow_t& miniMap = frame.GetMiniMapWindow();
  // Starts small, so that picking "Large" is a real change; the count taken next is the base for
  // all the checks that follow.
  vd::Registry_t::Instance().LargeMiniMap().Set(false);
  const int updates = miniMap.GetUpdateCount();
  RunPreferences(frame, [&](wxDialog& sheet) {
    Pick(sheet, Page_t::kMiniMapSize, "Large");
    EXPECT_TRUE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    vdwx::ClickButton(sheet, wxID_APPLY);
    EXPECT_EQ(miniMap.GetUpdateCount(), updates + 1);
    EXPECT_FALSE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(miniMap.GetUpdateCount(), updates + 1);
  EXPECT_TRUE(vd::Registry_t::Instance().LargeMiniMap().Get());
  // Picking "Small" and then "Large" ends on the size already stored. OK must compare sizes, not
  // just note that the list was touched, or the count would rise again.
  RunPreferences(frame, [&](wxDialog& sheet) {
    Pick(sheet, Page_t::kMiniMapSize, "Small");
    Pick(sheet, Page_t::kMiniMapSize, "Large");
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(miniMap.GetUpdateCount(), updates + 1);
  // The map's own area, its scroll bars beside it.
  const wxSize area = frame.GetMapWindow().GetClientSize();
  EXPECT_EQ(miniMap.GetSize().GetWidth(), vd::ComputeMiniMapSide(area.GetWidth(), area.GetHeight(), true));
}

// The sheet over the program's settings with a font chooser that only
// counts; the action plays the user.
int RunSheetWithChooser(const std::function<bool(LOGFONTW&)>& chooser, std::function<void(wxDialog&)> action) {
  // The sheet opens on the page it was last closed on: an earlier test may
  // have left another one.
  vd::PreferencesPropertySheet_t::SetRememberedPage(0);
  vd::PreferencesPropertySheet_t sheet(
      nullptr,
      vd::DisplayPreferences_t::Sources_t{map::DisplaySettings_t::Instance(), vd::DisplaySettings_t::Instance(),
                                          vd::Registry_t::Instance(), map::MapFont_t::Instance(),
                                          win::GetSettingsKey(), [] {}},
      chooser);
  // DoModal blocks until the sheet closes, so the action that closes it has to be in place first.
  // The returned id tells which button ended the sheet.
  vdwx::WhenModalDialogShows(std::move(action));
  return sheet.DoModal();
}

TEST_F(DisplayPageWindow, EnterOnTheFontButtonOpensTheFontDialogAndNotTheSheetsOk) {
  int chosen = 0;
  bool stillOpen = false;
  wxUIActionSimulator keys;
  // The chooser counts its call and returns false, which stands for a cancelled font dialog.
  const int result = RunSheetWithChooser([&chosen](LOGFONTW&) { return ++chosen, false; }, [&](wxDialog& sheet) {
    wxWindow& button = FindControl<wxWindow>(sheet, Page_t::kChangeMapFont);
    sheet.Raise();
    PumpUntil([&] { return sheet.IsActive(); });
    button.SetFocus();
    // Enter must reach the font button itself; with the focus elsewhere the dialog would hand the
    // key to its default button.
    PumpUntil([&] { return wxWindow::FindFocus() == &button; });
    ASSERT_EQ(wxWindow::FindFocus(), &button);
    keys.Char(WXK_RETURN);
    PumpUntil([&] { return chosen > 0; });
    // Read while the action still runs, because after DoModal the sheet is closed in either case.
    stillOpen = sheet.IsModal() && sheet.IsShown();
    // Cancelled on an untouched page: Apply stays off.
    EXPECT_FALSE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    vdwx::ClickButton(sheet, wxID_CANCEL);
  });
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(stillOpen);
  // Had Enter pressed the sheet's OK, the result would be wxID_OK.
  EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(DisplayPageWindow, ACancelledFontDialogLeavesTheModifiedMarkAsItWasAndAChosenFontIsApplied) {
  bool choose = false;
  const int result = RunSheetWithChooser(
      [&choose](LOGFONTW& font) {
        // The chosen font goes back through the reference; returning false means cancelled. The
        // flag, captured by reference, switches between the two while the sheet is open.
        if (choose) gdi::SetFaceName(font, L"DejaVu Serif");
        return choose;
      },
      [&](wxDialog& sheet) {
        // Two different entries in turn, so at least one pick changes the page whatever was set
        // before. Apply is then on, and the cancelled font dialog must leave it on.
        Pick(sheet, Page_t::kServices, "Auto");
        Pick(sheet, Page_t::kServices, "Off");
        vdwx::ClickButton(sheet, Page_t::kChangeMapFont);
        EXPECT_TRUE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
        // Applying clears the modified mark, so when Apply is on again below, the chosen font
        // alone is the cause.
        vdwx::ClickButton(sheet, wxID_APPLY);
        choose = true;
        vdwx::ClickButton(sheet, Page_t::kChangeMapFont);
        EXPECT_TRUE(FindControl<wxWindow>(sheet, wxID_APPLY).IsEnabled());
        vdwx::ClickButton(sheet, wxID_OK);
      });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(map::DisplaySettings_t::Instance().GetDisplayServices(), map::DisplaySettings_t::kDisplayOff);
  EXPECT_EQ(gdi::GetFaceName(map::MapFont_t::Instance().Get()), L"DejaVu Serif");
  // The fixture restores the font and the mini map's size but not this setting, so the test sets
  // it to Auto itself.
  map::DisplaySettings_t::Instance().SetDisplayServices(map::DisplaySettings_t::kDisplayAuto);
}

// Needs no running program, so it uses no fixture: the two conversions are called directly.
TEST(MapFontConversion, TheToolkitsFontCarriesFaceHeightWeightAndSlantBothWays) {
  LOGFONTW font = gdi::GetDefaultFont();
  gdi::SetFaceName(font, L"DejaVu Sans");
  // A negative height gives the character height in pixels. At 96 pixels to the inch, 16 pixels
  // are 16 * 72 / 96 = 12 points, the size expected below, and the way back gives -16 again.
  font.lfHeight = -16;
  font.lfWeight = 700;
  font.lfItalic = 1;
  font.lfUnderline = 1;
  const wxFont wx = vd::ToWxFont(font);
  EXPECT_EQ(wx.GetFaceName(), "DejaVu Sans");
  EXPECT_DOUBLE_EQ(wx.GetFractionalPointSize(), 12.0);
  EXPECT_EQ(wx.GetNumericWeight(), 700);
  EXPECT_EQ(wx.GetStyle(), wxFONTSTYLE_ITALIC);

  // Supplies what the toolkit's font does not decide. Its height, weight and slant are the
  // defaults, so the values expected below must come from the converted font.
  LOGFONTW base = gdi::GetDefaultFont();
  base.lfUnderline = 1;
  const LOGFONTW back = vd::FromWxFont(wx, base);
  EXPECT_EQ(back.lfHeight, -16);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfUnderline, 1);  // kept from the base: the dialog offers no effects
  EXPECT_EQ(gdi::GetFaceName(back), L"DejaVu Sans");
  // The default font survives the round trip.
  EXPECT_TRUE(map::SameFont(vd::FromWxFont(vd::ToWxFont(gdi::GetDefaultFont()), gdi::GetDefaultFont()),
                            gdi::GetDefaultFont()));
}

}  // namespace
