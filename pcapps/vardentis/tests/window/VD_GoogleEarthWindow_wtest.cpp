// "View in Google Earth" in the running program.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>

#include <filesystem>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_CommandIds.h"
#include "kmlw/KMLW_InstallGoogleEarthDialog.h"
#include "net/NET_OpenUrl.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;

// Sends the view command in a started program whose setting names a missing Google Earth, then
// cancels the prompt. Cancelling must leave no URL opened, no KML file written and no message box.
class GoogleEarthWindow : public vdapptest::AppTest_t {};

TEST_F(GoogleEarthWindow, WithoutGoogleEarthTheViewCommandShowsThePrompt) {
  const win::RegKey_t settings(win::GetSettingsKey(), L"GoogleEarth");
  settings.SetStringValue(L"Program", (vdtest::MakeTempDir("bin") / "google-earth").wstring());
  const fs::path view = fs::path(win::ToSystemPath(win::GetAppTempFolder())) / "temp.kml";
  // A file left by an earlier run would fail the check below that none was written.
  fs::remove(view);
  int opened = 0;
  const net::OpenUrlFunction_t old = net::SetOpenUrlFunction([&opened](const std::wstring&) { return ++opened > 0; });

  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  const int command = vd::ToWindowId(vd::cmd::kViewInGoogleEarth);
  ASSERT_NE(frame.GetMenuBar()->FindItem(command), nullptr);
  wxString title;
  // Set before the command is sent: the modal dialog holds up ProcessWindowEvent until it is
  // closed, so its answer must already be waiting.
  vdwx::WhenModalDialogShows([&title](wxDialog& dialog) {
    title = dialog.GetTitle();
    vdwx::ClickButton(dialog, kmlw::InstallGoogleEarthDialog_t::kIdCancel);
  });
  wxCommandEvent event(wxEVT_MENU, command);
  frame.ProcessWindowEvent(event);
  EXPECT_EQ(title, "Google Earth required");
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(fs::exists(view));
  EXPECT_TRUE(vdapptest::Boxes().empty());

  // The counting function refers to the local counter, so it must not stay installed after this
  // body ends.
  net::SetOpenUrlFunction(old);
  settings.SetStringValue(L"Program", L"");
  app.ExitInstance();
}

}  // namespace
