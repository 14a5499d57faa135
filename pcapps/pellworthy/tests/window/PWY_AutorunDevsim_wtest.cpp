// The automatic mode end to end, in a child process as the program runs:
// "/Autorun USB" with an update file sends it to the one devsim unit on USB
// under the modal transfer dialog, which closes itself with IDOK, and the
// program exits with 0; with two units the wizard opens instead.

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dialog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "PWY_Application.h"
#include "PWY_AutomaticTransfer.h"
#include "PWY_WizardFrame.h"
#include "PWY_XferDialog.h"
#include "devsim/DevSimUsb.h"
#include "errw/ERRW_ErrorDialog.h"
#include "glo/GLO_StringConv.h"
#include "iou/IOU_FindDevices.h"
#include "iou/tests/IOU_DevsimTransport.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "win/WIN_MessageBox.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAutorunUnits = "PWY_AUTORUN_UNITS";  // how many devsim units
constexpr const char* kAutorunFile = "PWY_AUTORUN_FILE";
constexpr const char* kAutorunFolder = "PWY_AUTORUN_FOLDER";
constexpr const char* kAutorunReport = "PWY_AUTORUN_REPORT";
constexpr const char* kAutorunRuntime = "PWY_AUTORUN_RUNTIME";
constexpr const char* kAutorunTemp = "PWY_AUTORUN_TEMP";

std::string AutorunVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::ofstream& AutorunReport() {
  static std::ofstream report(AutorunVariable(kAutorunReport), std::ios::app);
  return report;
}

int AutorunBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  AutorunReport() << "box\t" << glo::ToUtf8(text) << std::endl;
  return win::kIdOk;
}

// One devsim unit on USB.
struct DevsimUnit_t {
  explicit DevsimUnit_t(std::uint32_t unitId) : receiver(Profile(unitId), log, faults), device(receiver, log, faults) {
    device.Start();
  }
  ~DevsimUnit_t() { device.Stop(); }
  static devsim::Profile Profile(std::uint32_t unitId) {
    devsim::Profile profile = devsim::UnitSoftwareProfile();
    profile.unitId = unitId;
    return profile;
  }
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::UsbDevice device;
};

VD_CHILD_TEST(PellworthyAutorunChild, Run) {
  // An empty runtime folder: none, and the temporary folder serves instead.
  const std::string runtime = AutorunVariable(kAutorunRuntime);
  if (runtime.empty()) unsetenv("XDG_RUNTIME_DIR");
  else setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  if (!AutorunVariable(kAutorunTemp).empty()) setenv("TMPDIR", AutorunVariable(kAutorunTemp).c_str(), 1);
  win::SetMessageBoxFunction(&AutorunBox);
  // A fatal report would wait for a user who never comes: its text goes in
  // the report, which the test compares, and the run ends.
  err::SetErrorDialogHook([](const std::wstring& text, const std::string&) {
    std::string line = glo::ToUtf8(text);
    for (char& c : line)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    AutorunReport() << "fatal\t" << line << std::endl;
  });
  const int count = std::atoi(AutorunVariable(kAutorunUnits).c_str());
  std::vector<std::unique_ptr<DevsimUnit_t>> units;
  std::vector<std::wstring> paths;
  for (int i = 0; i < count; ++i) {
    units.push_back(std::make_unique<DevsimUnit_t>(6700250 + i));
    paths.push_back(L"usb:1-" + std::to_wstring(i + 1));
  }
  auto script = std::make_shared<ioutest::DevsimScript_t>();
  iou::SetUsbTransportProvider([&units, script](const std::wstring& path) -> std::shared_ptr<iou::UsbTransportIntf_t> {
    const std::size_t index = std::stoul(glo::ToUtf8(path.substr(path.find(L'-') + 1))) - 1;
    return std::make_shared<ioutest::DevsimTransport_t>(units.at(index)->device, script);
  });
  iou::SetDevicePathsProvider([paths] { return paths; });
  app::SetXferDelay([](unsigned, thr::CancelRequested_t&) {});
  app::UnitFinders_t finders;
  finders.serialUnits = [] { return std::vector<app::SerialUnit_t>(); };
  app::SetUnitFinders(finders);
  app::SetTransferDialog([](const app::UnitConnection_t& unit, const app::Candidates_t& candidates,
                            const app::TransferOptions_t& options) {
    const int result = app::RunXferDialog(unit, candidates, options);
    AutorunReport() << "dialog\t" << result << std::endl;
    return result;
  });
  vdwx::WhenModalDialogShows([](wxDialog& dialog) {
    // The transfer dialog ends by itself.
    if (dynamic_cast<app::XferDialog_t*>(&dialog) != nullptr) return;
    AutorunReport() << "wizard\t" << (dynamic_cast<app::WizardFrame_t*>(&dialog) != nullptr) << std::endl;
    vdwx::ClickButton(dialog, win::kIdCancel);
  });
  int code = 0;
  {
    app::Application_t application(AutorunVariable(kAutorunFolder));
    code = application.Run({"/Autorun", "USB", AutorunVariable(kAutorunFile)});
  }
  for (const auto& unit : units) {
    const auto region = unit->receiver.File("region/3");
    AutorunReport() << "region\t" << (region ? std::to_string(region->size()) : "none") << std::endl;
  }
  AutorunReport().flush();
  std::fflush(nullptr);
  _exit(testing::Test::HasFailure() ? 99 : code);
}

struct AutorunRun_t {
  int code = -1;
  std::vector<std::string> lines;
};

// With a temporary folder given, the program runs without a runtime folder
// and takes that one.
AutorunRun_t RunAutorun(int units, const std::string& file, const std::string& temporary = {}) {
  const fs::path folder = vdtest::MakeTempDir("autorun-program");
  fs::copy_file(vdtest::BinaryPath(PWY_LANGUAGE_PACK), folder / "Pellworthy_LANG.dll");
  const fs::path report = vdtest::MakeTempDir("autorun-report") / "report.txt";
  const std::string runtime = temporary.empty() ? vdtest::MakeTempDir("autorun-runtime").string() : std::string();
  vdtest::ChildEnvironment environment(
      "PellworthyAutorunChild.Run",
      {std::string(kAutorunUnits) + "=" + std::to_string(units), std::string(kAutorunFile) + "=" + file,
       std::string(kAutorunFolder) + "=" + folder.string(), std::string(kAutorunReport) + "=" + report.string(),
       std::string(kAutorunRuntime) + "=" + runtime, std::string(kAutorunTemp) + "=" + temporary},
      {"PWY_AUTORUN_"});
  AutorunRun_t run;
  run.code = vdtest::RunChild(environment);
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

TEST(AutorunDevsim, OneUsbUnitGetsTheFileUnderTheModalDialogAndTheProgramExitsWith0) {
  const fs::path file = vdtest::MakeTempDir("autorun-file") / "update.rgn";
  const vdtest::ProgramResult_t written =
      vdtest::RunProgram({PWY_PYTHON3, vdtest::SourcePath(PWY_RGN_WRITER).string(), file.string(), "--signature", "5A714874", "R:3:0:1500"});
  ASSERT_TRUE(written.started && written.exitCode == 0) << written.errors;

  AutorunRun_t one = RunAutorun(1, file.string());
  EXPECT_EQ(one.code, 0);
  EXPECT_EQ(one.lines, (std::vector<std::string>{"dialog\t1", "region\t1500"}));

  // Two units: the automatic mode has no one unit, and the wizard opens.
  AutorunRun_t two = RunAutorun(2, file.string());
  EXPECT_EQ(two.code, 1);
  EXPECT_EQ(two.lines, (std::vector<std::string>{"wizard\t1", "region\tnone", "region\tnone"}));
}

// No runtime folder and a temporary folder of 125 characters: longer than a
// socket file's path may be, which the single-instance check once needed.
TEST(AutorunDevsim, ALongTemporaryFolderWithoutARuntimeFolderStillRuns) {
  const fs::path file = vdtest::MakeTempDir("autorun-file") / "update.rgn";
  const vdtest::ProgramResult_t written =
      vdtest::RunProgram({PWY_PYTHON3, vdtest::SourcePath(PWY_RGN_WRITER).string(), file.string(), "--signature", "5A714874", "R:3:0:1500"});
  ASSERT_TRUE(written.started && written.exitCode == 0) << written.errors;
  std::string temporary = vdtest::MakeTempDir("autorun-temp").string() + "/";
  while (temporary.size() < 125) temporary += "long-temporary-folder-";
  temporary.resize(125);
  fs::create_directories(temporary);
  AutorunRun_t run = RunAutorun(1, file.string(), temporary);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"dialog\t1", "region\t1500"}));
}

}  // namespace
