// The updater's start-up, each run in a child process of its own as the
// program runs: the language pack, the command line's messages, the mode
// chosen (wizard, automatic transfer, offline batch), the single instance
// and the exit code. The child runs the application object over a program
// folder the test fills, with the unit finders and the transfer dialog
// replaced by recording ones, and exits with the program's exit code; what
// it showed and sent it writes into a report file.

#include <gtest/gtest.h>
// Before Xlib, whose macros (Status) would meet the server's names.
#include "support/TestHttpServer.h"
#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "PWY_Application.h"
#include "PWY_AutomaticTransfer.h"
#include "PWY_BuildInfo.h"
#include "PWY_WizardFrame.h"
#include "PWY_WizardPages.h"
#include "PWY_WizardSheet.h"
#include "UPD_TestSupport.h"
#include "WIN_TestSupport.h"
#include "errlog/ERR_Reporters.h"
#include "errw/ERRW_ErrorDialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/devices/KDX_FinderList.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "upd/UPD_Binding.h"
#include "upd/UPD_Update.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;

// This test program is the updater: its build, before anything reads it.
const bool kPellworthyProgram = [] {
  win::UseProgramBuild(vdres::kPellworthyBuild);
  return true;
}();

// What the parent tells the child.
constexpr const char* kArguments = "PWY_CASE_ARGUMENTS";  // separated by "\x1f"
constexpr const char* kFolder = "PWY_CASE_FOLDER";        // the program's folder
constexpr const char* kCurrent = "PWY_CASE_CURRENT";      // the current folder
constexpr const char* kUnits = "PWY_CASE_UNITS";          // "usb": one USB unit
constexpr const char* kTransfer = "PWY_CASE_TRANSFER";    // "well": ends well, "check": fails a check,
                                                          // "refused": the server refuses the request
constexpr const char* kWizard = "PWY_CASE_WIZARD";        // "wait": open until told to stop, "next": Next
                                                          // from the welcome page, then Cancel
constexpr const char* kReport = "PWY_CASE_REPORT";
constexpr const char* kRuntime = "PWY_CASE_RUNTIME";      // the shared runtime folder
constexpr const char* kReporter = "PWY_CASE_REPORTER";    // "fails": the reporter does not start
constexpr const char* kServer = "PWY_CASE_SERVER";        // the updater's server settings in the child's
                                                          // machine store: port "\x1f" test address, and
                                                          // "\x1f" authority "\x1f" the main program's port

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Escape(const std::wstring& text) {
  std::string out;
  for (char c : glo::ToUtf8(text)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// A label's text without the line breaks its wrapping put in.
std::string Unwrapped(std::wstring text) {
  std::replace(text.begin(), text.end(), L'\n', L' ');
  return glo::ToUtf8(text);
}

void PumpChild(const std::function<bool()>& done, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The pointer onto the button and a click, as the user does it.
void Press(wxButton& button) {
  wxUIActionSimulator input;
  const wxRect place = button.GetScreenRect();
  input.MouseMove(place.GetPosition() + wxPoint(place.GetWidth() / 2, place.GetHeight() / 2));
  PumpChild([] { return false; }, 100);
  input.MouseClick();
}

std::ofstream& Report() {
  static std::ofstream report(Variable(kReport), std::ios::app);
  return report;
}

int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned style) {
  Report() << "box\t" << Escape(text) << "\t" << style << std::endl;
  return win::kIdOk;
}

// Records the start of the maker's reporter program.
class ReporterLauncher_t : public err::ReporterLauncherIntf_t {
 public:
  bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) override {
    Report() << "reporter\t" << fs::path(glo::ToUtf8(program)).filename().string();
    for (const std::wstring& argument : arguments) Report() << "\t" << glo::ToUtf8(argument);
    Report() << std::endl;
    return Variable(kReporter) != "fails";
  }
};

// The file the transfer got for a unit of the product at version 0.
std::string FileFor(const app::Candidates_t& candidates, int product) {
  std::string path;
  candidates.Find(product, 0, path);
  return path;
}

// The child: the program's run with recording seams; its exit status is the
// program's exit code (99 when a check of the child failed).
VD_CHILD_TEST(PellworthyChild, Run) {
  if (!Variable(kRuntime).empty()) setenv("XDG_RUNTIME_DIR", Variable(kRuntime).c_str(), 1);
  if (!Variable(kCurrent).empty()) {
    ASSERT_EQ(chdir(Variable(kCurrent).c_str()), 0);
  }
  if (const std::string server = Variable(kServer); !server.empty()) {
    std::vector<std::string> fields;
    std::stringstream all(server);
    for (std::string field; std::getline(all, field, '\x1f');) fields.push_back(field);
    updtest::WriteUpdaterSettings(Variable("KORVEX_MACHINE_ROOT"), std::stoi(fields.at(0)), fields.at(1));
    // The main program's settings: its own server, and the authority the
    // test's servers share.
    if (fields.size() == 4) static updtest::MachineSettings_t program(std::stoi(fields[3]), fields[2]);
  }
  win::SetMessageBoxFunction(&RecordBox);
  err::SetErrorDialogHook([](const std::wstring& text, const std::string&) {
    Report() << "fatal\t" << Escape(text) << std::endl;
  });
  static ReporterLauncher_t launcher;
  err::ReportSettings_t settings = err::GetReportSettings();
  settings.launcher = &launcher;
  err::SetReportSettings(settings);
  app::UnitFinders_t finders;
  finders.serialUnits = [] { return std::vector<app::SerialUnit_t>(); };
  const bool usb = Variable(kUnits) == "usb";
  finders.usbUnits = [usb] {
    std::map<std::uint32_t, app::UsbUnit_t> units;
    if (usb) units[3000] = {"usb:1", "Unit"};
    return units;
  };
  app::SetUnitFinders(finders);
  const bool well = Variable(kTransfer) == "well";
  const bool fails = Variable(kTransfer) == "check";
  const bool refused = Variable(kTransfer) == "refused";
  app::SetTransferDialog([well, fails, refused](const app::UnitConnection_t& unit, const app::Candidates_t& candidates,
                                       const app::TransferOptions_t&) {
    Report() << "transfer\t" << unit.unitId.Get() << "\t" << candidates.GetExplicitFile() << "\t"
             << FileFor(candidates, 123) << "\t" << FileFor(candidates, 456) << std::endl;
    if (fails) throw glo::Assert_t(__FILE__, __LINE__);
    if (refused) throw upd::InvalidRequest_t("UPD_ServerSession", 82, "<Requests>refused</Requests>");
    if (well) app::Application_t::GetCurrent()->SetEndedWell();
    return well ? 1 : 2;
  });
  const bool wait = Variable(kWizard) == "wait";
  const bool next = Variable(kWizard) == "next";
  // No unit anywhere: the chooser of the unit selection page finds none.
  app::SetWizardContextHook([](app::WizardContext_t& context) {
    context.createFinders = [](bool) { return glo::SmartPtr_t<kdx::Finders_t>(new kdx::Finders_t); };
  });
  vdwx::WhenModalDialogShows([wait, next](wxDialog& dialog) {
    // The frame, its title, the welcome page's greeting and its icons.
    auto* frame = dynamic_cast<app::WizardFrame_t*>(&dialog);
    wxWindow* text = frame != nullptr ? frame->GetSheet().GetPage(app::PageId_t::kWelcome).FindWindow(app::kIdcGreeting)
                                      : nullptr;
    Report() << "wizard\t" << (frame != nullptr ? "frame" : "other") << "\t" << dialog.GetTitle().utf8_string() << "\t"
             << (text != nullptr ? Unwrapped(text->GetLabel().ToStdWstring()) : "none") << "\t"
             << (dialog.GetIcons().GetIconCount() == 2 ? "icons" : "no icons") << std::endl;
    if (next && frame != nullptr) {
      // Next with the user's own click; where it leads, then Cancel.
      app::WizardSheet_t& sheet = frame->GetSheet();
      frame->Raise();
      PumpChild([frame] { return frame->IsActive(); }, 2000);
      Press(sheet.GetButton(app::kIdWizNext));
      PumpChild([&sheet] { return sheet.GetActivePageId() != app::PageId_t::kWelcome; }, 30000);
      Report() << "page\t" << static_cast<int>(sheet.GetActivePageId()) << std::endl;
      Press(sheet.GetButton(win::kIdCancel));
      PumpChild([frame] { return !frame->IsModal(); }, 5000);
      if (!frame->IsModal()) return;
    }
    if (wait) {
      // A window over the wizard, then open until the test says stop.
      auto* cover = new wxFrame(nullptr, wxID_ANY, "Cover", dialog.GetPosition(), dialog.GetSize() + wxSize(40, 40));
      cover->Show();
      for (int i = 0; i < 50; ++i) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      vdtest::SignalPeerReady();
      pollfd stop{vdtest::GetPeerStopDescriptor(), POLLIN, 0};
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (poll(&stop, 1, 0) == 0 && std::chrono::steady_clock::now() < end) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      cover->Destroy();
    }
    vdwx::ClickButton(dialog, win::kIdCancel);
  });

  std::vector<std::string> arguments;
  std::stringstream all(Variable(kArguments));
  for (std::string argument; std::getline(all, argument, '\x1f');) arguments.push_back(argument);
  int code = 0;
  {
    app::Application_t application(Variable(kFolder));
    code = application.Run(arguments);
  }
  Report().flush();
  std::fflush(nullptr);
  _exit(testing::Test::HasFailure() ? 99 : code);
}

struct Event_t {
  std::string kind;
  std::vector<std::string> fields;
  bool operator<(const Event_t& o) const { return std::tie(kind, fields) < std::tie(o.kind, o.fields); }
  bool operator==(const Event_t& o) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event_t& e) {
  out << e.kind;
  for (const std::string& f : e.fields) out << " | " << f;
  return out;
}

class StartUp : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = vdtest::MakeTempDir("program");
    m_runtime = vdtest::MakeTempDir("runtime");
    m_current = vdtest::MakeTempDir("current");
    fs::copy_file(vdtest::BinaryPath(PWY_LANGUAGE_PACK), m_folder / "Pellworthy_LANG.dll");
    // The texts the children show, from the same pack.
    ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(glo::FromUtf8(vdtest::BinaryPath(PWY_LANGUAGE_PACK).string()))));
  }
  void TearDown() override { win::SetResourceModule(nullptr); }

  struct Run_t {
    int code = -1;
    std::vector<Event_t> events;
  };

  std::vector<std::string> Variables(const std::vector<std::string>& arguments, const std::string& units,
                                     const std::string& transfer, const fs::path& report,
                                     const std::string& wizard = "close") const {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) joined += (i ? "\x1f" : "") + arguments[i];
    return {std::string(kArguments) + "=" + joined, std::string(kFolder) + "=" + m_folder.string(),
            std::string(kCurrent) + "=" + m_current.string(), std::string(kUnits) + "=" + units,
            std::string(kTransfer) + "=" + transfer, std::string(kWizard) + "=" + wizard,
            std::string(kReport) + "=" + report.string(), std::string(kRuntime) + "=" + m_runtime.string()};
  }

  static std::vector<Event_t> ReadReport(const fs::path& report) {
    std::vector<Event_t> events;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
      // Empty fields count, the last one too.
      Event_t e;
      std::size_t at = line.find('\t');
      e.kind = line.substr(0, at);
      while (at != std::string::npos) {
        const std::size_t next = line.find('\t', at + 1);
        e.fields.push_back(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
      }
      events.push_back(e);
    }
    return events;
  }

  Run_t Start(const std::vector<std::string>& arguments, const std::string& units = "none",
              const std::string& transfer = "fail", const std::string& reporter = "starts") {
    return StartWith(arguments, units, transfer, reporter, "close", "");
  }
  // The same with the wizard's mode and the updater's server settings
  // (kServer).
  Run_t StartWith(const std::vector<std::string>& arguments, const std::string& units, const std::string& transfer,
                  const std::string& reporter, const std::string& wizard, const std::string& server) {
    const fs::path report = vdtest::MakeTempDir("report") / "report.txt";
    std::vector<std::string> variables = Variables(arguments, units, transfer, report, wizard);
    variables.push_back(std::string(kReporter) + "=" + reporter);
    if (!server.empty()) variables.push_back(std::string(kServer) + "=" + server);
    vdtest::ChildEnvironment environment("PellworthyChild.Run", variables, {"PWY_CASE_"});
    Run_t run;
    run.code = vdtest::RunChild(environment);
    run.events = ReadReport(report);
    return run;
  }

  static Event_t Box(unsigned id, const std::string& argument, unsigned style) {
    const win::ResourceString_t text(id, __FILE__, __LINE__);
    return {"box", {Escape(argument.empty() ? text.Get() : text.Format(glo::FromUtf8(argument), __FILE__, __LINE__)),
                    std::to_string(style)}};
  }
  // The frame on its welcome page, with icon 106 at both sizes.
  static Event_t Wizard(unsigned greeting = 160) {
    const std::wstring text = win::ResourceString_t(greeting, __FILE__, __LINE__).Get();
    return {"wizard", {"frame", "Pellworthy", Unwrapped(text), "icons"}};
  }
  static Event_t Transfer(const std::string& explicitFile, const std::string& product123,
                          const std::string& product456) {
    return {"transfer", {"3000", explicitFile, product123, product456}};
  }

  std::string Make(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.string();
  }

  fs::path m_folder, m_runtime, m_current;
};

TEST_F(StartUp, AMissingLanguagePackOrOneOfAnotherVersionShowsTheFixedTextAndEnds) {
  const Event_t fixed{"box", {Escape(app::kLanguagePackMessage), "0"}};
  fs::remove(m_folder / "Pellworthy_LANG.dll");
  Run_t run = Start({});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{fixed}));

  fs::copy_file(wintest::WritePack("152\tusage\n", "1.2.3.4"), m_folder / "Pellworthy_LANG.dll");
  run = Start({});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{fixed}));

  // A file that is no pack at all.
  fs::remove(m_folder / "Pellworthy_LANG.dll");
  Make(m_folder / "Pellworthy_LANG.dll");
  run = Start({});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{fixed}));
}

TEST_F(StartUp, TheCommandLinesErrorsAndHelpShowTheirTextsAndEnd) {
  const std::wstring usage = win::ResourceString_t(152, __FILE__, __LINE__).Get();
  const Event_t error{"box", {Escape(win::ResourceString_t(153, __FILE__, __LINE__).Get() + usage), "0"}};
  struct Case_t {
    std::vector<std::string> arguments;
    Event_t shown;
  };
  const Case_t cases[] = {
      {{"/Autorun", "Com1"}, error},
      {{"-checksum_check", "chk=4660"}, error},
      {{"/Upload_file", "rgn=50"}, error},
      {{"/unknown"}, error},
      {{"a.rgn", "b.rgn"}, error},
      {{"?"}, Box(152, "", 0)},
      {{"/h"}, Box(152, "", 0)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const Run_t run = Start(c.arguments);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.events, (std::vector<Event_t>{c.shown}));
  }
}

TEST_F(StartUp, WhatWasNamedButGivesNothingIsToldAndTheWizardFollows) {
  const std::string missing = (m_current / "gone.rgn").string();
  Run_t run = Start({missing});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Box(154, missing, 0x30), Wizard()}));

  const std::string text = Make(m_current / "readme.txt");
  run = Start({text, "/Autorun", "USB"}, "usb", "well");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Box(155, "Pellworthy", 0x10), Wizard()}));

  // Nothing named: the wizard, closed with Cancel before any transfer.
  run = Start({});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Wizard()}));
}

TEST_F(StartUp, TheAutomaticModeSendsToTheOneUnitAndOnlyAWellEndedTransferExitsWith0) {
  const std::string bin = Make(m_current / "updates" / "012300000100.bin");
  const std::string rgn = Make(m_current / "updates" / "045600000100.rgn");
  Make(m_current / "updates" / "notes.txt");
  const std::string folder = (m_current / "updates").string();  // no trailing slash

  Run_t run = Start({"/Autorun", "USB", folder}, "usb", "well");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Transfer("", bin, rgn)}));

  run = Start({"/Autorun", "USB", folder}, "usb", "fail");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Transfer("", bin, rgn)}));

  // No unit: the wizard instead, greeting with the named files (161).
  run = Start({"/Autorun", "USB", folder}, "none", "well");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Wizard(161)}));

  // A file without the automatic mode: the wizard, with the file.
  run = Start({rgn}, "usb", "well");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Wizard(161)}));
}

TEST_F(StartUp, TheInstalledReporterProgramStartsAndOneThatDoesNotIsToldAndTheRunGoesOn) {
  Make(m_folder / "Faultwick.exe");
  const Event_t started{"reporter", {"Faultwick.exe", "/Mode", "1", "/AppName", "Pellworthy"}};
  Run_t run = Start({});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{started, Wizard()}));

  run = Start({}, "none", "fail", "fails");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{started, Box(5602, "Pellworthy", 0), Wizard()}));
}

TEST_F(StartUp, AFailureIsReportedWithTheAddressesOfItsCallStack) {
  const std::string rgn = Make(m_current / "045600000100.rgn");
  const Run_t run = Start({"/Autorun", "USB", rgn}, "usb", "check");
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.events.size(), 2u);
  EXPECT_EQ(run.events[0], Transfer("", "", rgn));
  EXPECT_EQ(run.events[1].kind, "fatal");
  ASSERT_EQ(run.events[1].fields.size(), 1u);
  EXPECT_NE(run.events[1].fields[0].find("\\nStack Trace: \\n0x"), std::string::npos) << run.events[1].fields[0];
}

TEST_F(StartUp, ARefusedRequestIsReportedWithTheCatchSiteAndTheRequestText) {
  const std::string rgn = Make(m_current / "045600000100.rgn");
  const Run_t run = Start({"/Autorun", "USB", rgn}, "usb", "refused");
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.events.size(), 2u);
  EXPECT_EQ(run.events[1].kind, "fatal");
  ASSERT_EQ(run.events[1].fields.size(), 1u);
  EXPECT_NE(run.events[1].fields[0].find("<Requests>refused</Requests>"), std::string::npos) << run.events[1].fields[0];
  // The catch site, not the exception's own (UPD_SERVERSESSION-82).
  EXPECT_NE(run.events[1].fields[0].find("PWY_APPLICATION-"), std::string::npos) << run.events[1].fields[0];
}

TEST_F(StartUp, TheOfflineBatchSendsEachFileOfTheFolderOnItsOwn) {
  const fs::path offline = m_current / "offline";
  const std::string rgn = Make(offline / "012300000100.rgn");
  const std::string image = Make(offline / "Maps.img");
  const std::string notes = Make(offline / "notes.txt");
  const std::string other = Make(offline / "other.doc");
  fs::create_directories(offline / "folder.rgn");

  Run_t run = Start({"/Autorun", "USB", "/Offline", "path=" + offline.string()}, "usb", "well");
  EXPECT_EQ(run.code, 0);
  std::sort(run.events.begin(), run.events.end());
  std::vector<Event_t> expected = {Transfer("", rgn, ""), Transfer(image, image, image),
                                   Box(155, "Pellworthy", 0x10), Box(155, "Pellworthy", 0x10)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(run.events, expected);

  // Offline as the last switch: the program's own folder, where the pack
  // lies beside the update file.
  const std::string own = Make(m_folder / "045600000100.bin");
  run = Start({"/Autorun", "USB", "/Offline"}, "usb", "fail");
  EXPECT_EQ(run.code, 1);
  std::sort(run.events.begin(), run.events.end());
  expected = {Transfer("", "", own), Box(155, "Pellworthy", 0x10)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(run.events, expected);
}

// The top-level window of that title, its place from the bottom among the
// root's viewable children, or -1.
// A loopback port bound but not listening: a connection to it is refused,
// and nothing else can take the port while it lives.
struct ClosedPort_t {
  int socket = -1;
  int port = 0;
  ClosedPort_t() {
    socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port = ntohs(address.sin_port);
  }
  ~ClosedPort_t() {
    if (socket >= 0) close(socket);
  }
  ClosedPort_t(const ClosedPort_t&) = delete;
  ClosedPort_t& operator=(const ClosedPort_t&) = delete;
};

// Not online: a loopback port where nothing listens, and a loopback HTTPS
// server whose certificate the updater does not trust (its machine store
// names no authority). Next on the welcome page goes on to unit selection,
// as without a network; Cancel there ends the run, which sent nothing to a
// unit (exit code 1), without a fatal report.
TEST_F(StartUp, WithoutAReachableServerWelcomesNextLeadsToUnitSelectionAndCancelEndsTheRun) {
  vdtest::TestHttpServer_t untrusted(vdtest::TestHttpServer_t::Mode_t::kTls);
  untrusted.Serve("/test.html", vdtest::TestHttpServer_t::Reply_t::Ok("up"));
  const ClosedPort_t closedPort;
  const int closed = closedPort.port;
  ASSERT_GT(closed, 0);
  struct Case_t {
    const char* what;
    int port;
    std::string testUrl;
  };
  const Case_t cases[] = {
      {"closed port", closed, "https://127.0.0.1:" + std::to_string(closed) + "/test.html"},
      {"untrusted certificate", untrusted.Port(), untrusted.Url("/test.html")},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const Run_t run = StartWith({}, "none", "fail", "starts", "next", std::to_string(c.port) + "\x1f" + c.testUrl);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.events, (std::vector<Event_t>{Wizard(), {"page", {std::to_string(static_cast<int>(
                                                                       app::PageId_t::kUnitSelection))}}}));
  }
}

// The updater's own update check, with the updater's server settings at
// one loopback server and the main program's at another: the welcome
// page's Next tests the connection and posts the PC software request to
// the first one only.
TEST_F(StartUp, TheUpdatersOwnCheckGoesToTheServerItsOwnSettingsName) {
  vdtest::TestHttpServer_t own(vdtest::TestHttpServer_t::Mode_t::kTls);
  vdtest::TestHttpServer_t program(vdtest::TestHttpServer_t::Mode_t::kTls);
  const std::string pcPath = "/support/PCSoftwareUpdate.jsp";
  const std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Responses xmlns=\"" +
                            glo::ToUtf8(updpc2::kNamespace) + "\"><Response><RequestedPartNumber>" +
                            glo::ToUtf8(win::GetAppMetaData().GetPartNumber()) +
                            "</RequestedPartNumber></Response></Responses>";
  for (vdtest::TestHttpServer_t* server : {&own, &program}) {
    server->Serve("/test.html", vdtest::TestHttpServer_t::Reply_t::Ok("up"));
    server->Serve(pcPath, vdtest::TestHttpServer_t::Reply_t::Ok(reply));
  }
  const Run_t run = StartWith({}, "none", "fail", "starts", "next",
                              std::to_string(own.Port()) + "\x1f" + own.Url("/test.html") + "\x1f" + own.CaFile() +
                                  "\x1f" + std::to_string(program.Port()));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.events, (std::vector<Event_t>{Wizard(), {"page", {std::to_string(static_cast<int>(
                                                                     app::PageId_t::kUnitSelection))}}}));
  std::vector<std::string> asked;
  for (const vdtest::TestHttpServer_t::Request_t& request : own.Recorded()) {
    asked.push_back(request.method + " " + request.target);
    if (request.target == pcPath) { EXPECT_EQ(request.body.rfind("req=", 0), 0u); }
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"GET /test.html", "POST " + pcPath}));
  EXPECT_TRUE(program.Recorded().empty());
}

int StackingPlace(Display* display, const std::string& title) {
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  int place = -1;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return -1;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      XWindowAttributes attributes;
      if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable)
        place = static_cast<int>(i);
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return place;
}

TEST_F(StartUp, ASecondCopyRaisesTheFirstCopysWizardShowsNothingAndExitsWith1) {
  const fs::path firstReport = vdtest::MakeTempDir("report") / "report.txt";
  for (const std::string& variable : Variables({}, "none", "fail", firstReport, "wait")) {
    const std::size_t equals = variable.find('=');
    setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
  }
  vdtest::PeerChild_t first("PellworthyChild.Run");
  for (const std::string& variable : Variables({}, "none", "fail", firstReport))
    unsetenv(variable.substr(0, variable.find('=')).c_str());
  ASSERT_TRUE(first.IsReady());

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const int wizardBefore = StackingPlace(display, "Pellworthy");
  const int cover = StackingPlace(display, "Cover");
  ASSERT_GE(wizardBefore, 0);
  EXPECT_GT(cover, wizardBefore);

  const Run_t second = Start({"/Autorun", "USB", (m_current / "gone.rgn").string()}, "usb", "well");
  EXPECT_EQ(second.code, 1);
  EXPECT_TRUE(second.events.empty());

  int wizardAfter = -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wizardAfter = StackingPlace(display, "Pellworthy");
  } while (wizardAfter < StackingPlace(display, "Cover") && std::chrono::steady_clock::now() < end);
  EXPECT_GT(wizardAfter, StackingPlace(display, "Cover"));
  XCloseDisplay(display);

  // The program itself, started as a user starts it, finds the copy that
  // runs and ends at once with 1, showing nothing.
  const std::string ownRuntime = Variable("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
  const auto started = std::chrono::steady_clock::now();
  const vdtest::ProgramResult_t program = vdtest::RunProgram({vdtest::BinaryPath(PWY_PROGRAM).string(), "/Autorun", "USB"});
  setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
  EXPECT_TRUE(program.started);
  EXPECT_EQ(program.exitCode, 1) << program.errors;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

  EXPECT_EQ(first.Stop(), 1);
  EXPECT_EQ(ReadReport(firstReport), (std::vector<Event_t>{Wizard()}));

  // The first copy has ended: the next one runs.
  const Run_t next = Start({});
  EXPECT_EQ(next.code, 1);
  EXPECT_EQ(next.events, (std::vector<Event_t>{Wizard()}));
}

}  // namespace
