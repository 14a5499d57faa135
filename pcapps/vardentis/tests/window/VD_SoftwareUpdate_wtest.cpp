// Help, Check for Software Updates in the running program, against a
// loopback HTTPS server: the menu entry, the message when nothing is on
// offer, and an offered build installed through the dialog, after which the
// main window closes. The machine settings are read once per process, so the
// program runs in a child process whose fresh machine store names the server.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "UPD_TestSupport.h"
#include "VD_AppTest.h"
#include "VD_CommandIds.h"
#include "VD_Pump.h"
#include "glo/GLO_StringConv.h"
#include "support/RecordingProgram.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "upd/UPD_Installer.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "win/WIN_Process.h"
#include "win/WIN_ResourceString.h"

namespace {

using UpdateServer_t = vdtest::TestHttpServer_t;
using UpdateReply_t = UpdateServer_t::Reply_t;

// The application's test fixture, run by hand inside the child.
class UpdateRun_t : public vdapptest::AppTest_t {
 public:
  void TestBody() override {}
  void Begin() {
    SetUpTestSuite();
    SetUp();
    vd::Application_t& app = MakeApp();
    EXPECT_TRUE(app.InitInstance({}));
  }
  void End() {
    if (m_app && m_app->GetMainWnd() != nullptr) m_app->ExitInstance();
    TearDown();
  }
};

void Command(unsigned command) {
  wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
  vd::GetMainFrame().ProcessWindowEvent(event);
}

VD_CHILD_TEST(SoftwareUpdateChild, TheHelpCommandChecksAndInstalls) {
  UpdateServer_t server(UpdateServer_t::Mode_t::kTls);
  ASSERT_TRUE(server.IsReady());
  const updtest::MachineSettings_t settings(server.Port(), server.CaFile());
  UpdateRun_t run;
  run.Begin();
  vd::MainFrame_t& frame = vd::GetMainFrame();

  // The last Help entry, after a separator, with its prompt.
  wxMenu* help = frame.GetMenuBar()->GetMenu(frame.GetMenuBar()->FindMenu("&Help"));
  ASSERT_NE(help, nullptr);
  const std::size_t count = help->GetMenuItemCount();
  ASSERT_GE(count, 2u);
  EXPECT_TRUE(help->FindItemByPosition(count - 2)->IsSeparator());
  const wxMenuItem* entry = help->FindItemByPosition(count - 1);
  EXPECT_EQ(entry->GetId(), vd::ToWindowId(vd::cmd::kCheckForUpdates));
  EXPECT_EQ(entry->GetItemLabel(), "&Check for Software Updates...");
  EXPECT_EQ(entry->GetHelp().ToStdWstring(), win::ResourceString_t(9818, __FILE__, __LINE__).Get());

  const std::string partNumber = glo::ToUtf8(win::GetAppMetaData().GetPartNumber());
  const std::string path = "/support/PCSoftwareUpdate.jsp";
  // Nothing on offer: 9808 with the information icon.
  server.Serve(path, UpdateReply_t::Ok(updtest::Responses(updtest::ResponseXml(partNumber))));
  vdapptest::Boxes().clear();
  Command(vd::cmd::kCheckForUpdates);
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text,
            win::ResourceString_t(9808, __FILE__, __LINE__)
                .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__));
  EXPECT_EQ(vdapptest::Boxes()[0].style & win::kMbIconInformation, unsigned(win::kMbIconInformation));

  // A build on offer: "Yes" installs and starts it, and the window closes.
  vdtest::RecordingProgram_t recorder(vdtest::MakeTempDir("installer"), "run-installer");
  const std::filesystem::path recorderPath = recorder.GetPath();
  upd::SetLauncherFunction([recorderPath](const std::vector<std::wstring>& arguments) {
    std::vector<std::wstring> command = {recorderPath.wstring()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return win::StartProgram(command);
  });
  const std::string body(1024 * 1024, 'v');
  server.Serve("/setup.exe", UpdateReply_t::Ok(body));
  const auto& v = win::GetAppMetaData().GetVersion();
  const std::string update = "<Update>" + updtest::VersionXml(std::to_string(v.major + 1) + ".0.0.0", "Release") +
                             "<ChangeDescriptionFile>Better maps</ChangeDescriptionFile><UpdateFile><Location>" +
                             server.Url("/setup.exe") + "</Location><Size>1024</Size></UpdateFile></Update>";
  server.Serve(path, UpdateReply_t::Ok(updtest::Responses(updtest::ResponseXml(partNumber, update))));
  bool dialogShown = false;
  std::function<void(wxDialog&)> onDialog;
  onDialog = [&](wxDialog& d) {
    if (dynamic_cast<upd::SoftwareUpdatesDialog_t*>(&d) == nullptr) {
      vdwx::WhenModalDialogShows(onDialog);
      return;
    }
    dialogShown = true;
    vdwx::ClickButton(d, win::kIdOk);
  };
  vdwx::WhenModalDialogShows(onDialog);
  vdapptest::Boxes().clear();
  Command(vd::cmd::kCheckForUpdates);
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(vdapptest::Boxes().empty());
  const auto arguments = recorder.WaitForArguments();
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, std::vector<std::string>{glo::ToUtf8(upd::GetInstallerPath())});
  vdapptest::PumpUntil([] { return vdapptest::CountMainFrames() == 0; });
  EXPECT_EQ(vdapptest::CountMainFrames(), 0);
  upd::SetLauncherFunction({});
  run.End();
}

TEST(SoftwareUpdate, TheHelpCommandChecksTheServerAndInstallsTheOfferedBuild) {
  const std::filesystem::path root = vdtest::MakeTempDir("machine");
  vdtest::ChildEnvironment environment("SoftwareUpdateChild.TheHelpCommandChecksAndInstalls",
                                       {"KORVEX_MACHINE_ROOT=" + root.string()}, {"KORVEX_MACHINE_ROOT="});
  EXPECT_EQ(vdtest::RunChild(environment), 0);
}

}  // namespace
