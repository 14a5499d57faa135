#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_CommandIds.h"
#include "VD_UnitTransferTest.h"
#include "frame/VD_Application.h"
#include "frame/VD_MainFrame.h"
#include "afx/AFX_Dialog.h"
#include "err/ERR_NonFatalError.h"
#include "errlog/ERR_Reporters.h"
#include "errlog/ERR_Upload.h"
#include "errw/ERRW_ErrorDialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ppd/PPD_Rapi.h"
// Xlib, which other tests of the batch include, defines Status.
#ifdef Status
#undef Status
#endif
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_RegKey.h"

namespace {

using ReportServer_t = vdtest::TestHttpServer_t;
using ReportReply_t = ReportServer_t::Reply_t;

// The menu commands of the test: one fails, the other reports a failure it
// gets over, as a paint of a damaged map does.
constexpr int kFailingCommand = 32001;
constexpr int kNonFatalCommand = 32002;

std::vector<std::filesystem::path> SetAsideBeside(const std::filesystem::path& log) {
  std::vector<std::filesystem::path> aside;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(log.parent_path(), ignored))
    if (e.path().filename().string().find("-unreadable-") != std::string::npos) aside.push_back(e.path());
  return aside;
}

// The log of the program, with no log set aside beside it.
std::filesystem::path FreshLog() {
  const std::filesystem::path log =
      glo::ToUtf8(win::GetTempFolder() + win::GetAppMetaData().GetProductName()) + "/ErrorReport.xml";
  std::filesystem::create_directories(log.parent_path());
  for (const std::filesystem::path& aside : SetAsideBeside(log)) std::filesystem::remove(aside);
  return log;
}

// The dialog's information box names the log, says it was no valid log and
// where it was kept, after `before` (what the box says ahead of the note);
// the kept log and the new one are then removed.
void ExpectInvalidLogNamedAndRemove(std::wstring information, const std::wstring& before,
                                    const std::filesystem::path& log) {
  const std::vector<std::filesystem::path> aside = SetAsideBeside(log);
  ASSERT_EQ(aside.size(), 1u);
  // Line ends as the box keeps them, whichever they are.
  std::erase(information, L'\r');
  EXPECT_NE(information.find(before + L"The error log " + glo::FromUtf8(log.string()) +
                             L"\ncould not be read, because it is not a valid error log: "),
            std::wstring::npos)
      << glo::ToUtf8(information);
  EXPECT_NE(information.find(L";\nit was kept as " + glo::FromUtf8(aside[0].string()) + L"\nand a new log was begun."),
            std::wstring::npos);
  std::filesystem::remove(aside[0]);
  std::filesystem::remove(log);
}

// The dialog's information box, read before the dialog is closed as a user
// closes it: a click on OK.
std::wstring ReadAndClose(wxDialog& d) {
  const std::wstring information =
      static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcErrorInformation))->GetValue().ToStdWstring();
  vdtest::RealInput_t input;
  wxWindow* ok = d.FindWindow(wxID_OK);
  if (input.IsReady() && ok != nullptr && ok->IsShownOnScreen())
    input.Click(*ok, wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2));
  if (d.IsModal()) d.EndModal(wxID_OK);
  return information;
}

// The test's own error-report server, which accepts every log, made the
// program's and reachable while the object lives.
struct ServedReports_t {
  static constexpr const char* kPath = "/emailDispatch/servlet/EmailDispatch";
  ServedReports_t() {
    if (!server.IsReady()) return;
    server.Serve(kPath, ReportReply_t::Ok("<ErrorResponse><ResponseCode>0</ResponseCode></ErrorResponse>"));
    err::ErrorReportServer_t target;
    target.url = glo::FromUtf8(server.Url(kPath));
    target.port = static_cast<std::uint16_t>(server.Port());
    target.extraCaFile = glo::FromUtf8(server.CaFile());
    old = err::SetErrorReportServer(target);
    err::SetServerReachableFunction([] { return true; });
  }
  ~ServedReports_t() {
    if (server.IsReady()) err::SetErrorReportServer(old);
  }
  ServedReports_t(const ServedReports_t&) = delete;
  ServedReports_t& operator=(const ServedReports_t&) = delete;
  ReportServer_t server{ReportServer_t::Mode_t::kTls};
  err::ErrorReportServer_t old;
};

class ErrorReport : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    // This test looks at the dialog itself.
    err::SetErrorDialogHook({});
  }
};

TEST_F(ErrorReport, AFailingMenuCommandShowsTheReportAndSendPostsTheLogAndDeletesIt) {
  ServedReports_t reports;
  if (!reports.server.IsReady()) GTEST_SKIP() << "no TLS test server";
  ReportServer_t& server = reports.server;
  const char* const path = ServedReports_t::kPath;
  const std::filesystem::path log =
      glo::ToUtf8(win::GetTempFolder() + win::GetAppMetaData().GetProductName()) + "/ErrorReport.xml";
  std::filesystem::remove(log);

  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t* frame = app.GetMainWnd();
  ASSERT_NE(frame, nullptr);
  frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw glo::Exception_t("VD_Commands", 21, L"The command broke"); },
              kFailingCommand);
  std::wstring information;
  bool logWhileShown = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    information = static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcErrorInformation))->GetValue().ToStdWstring();
    logWhileShown = std::filesystem::exists(log);
    static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcEmail))->SetValue("user@example.org");
    static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcDescription))->SetValue("I chose the command");
    vdwx::ClickButton(d, err::kIdcSendOrCopy);
  });
  wxTheApp->CallAfter([frame] { frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kFailingCommand)); });
  EXPECT_EQ(app.Run(), 0);

  EXPECT_NE(information.find(L"\nVD_COMMANDS-21-"), std::wstring::npos) << information;
  EXPECT_NE(information.find(L"The command broke"), std::wstring::npos) << information;
  EXPECT_TRUE(logWhileShown);
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, path);
  EXPECT_NE(requests[0].body.find("user%40example%2eorg"), std::string::npos);
  EXPECT_NE(requests[0].body.find("I%20chose%20the%20command"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(log));
  app.GetMainWnd()->Destroy();
  app.ExitInstance();
}

// A log damaged while its report is shown is set aside when the user sends
// it; the dialog, now offering to copy the report, says where it went.
TEST_F(ErrorReport, ALogSetAsideWhenSendingIsNamedInTheDialog) {
  ServedReports_t reports;
  if (!reports.server.IsReady()) GTEST_SKIP() << "no TLS test server";
  const std::filesystem::path log = FreshLog();
  std::filesystem::remove(log);

  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t* frame = app.GetMainWnd();
  ASSERT_NE(frame, nullptr);
  frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw glo::Exception_t("VD_Commands", 24, L"The command broke"); },
              kFailingCommand);
  std::wstring information;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    std::ofstream(log, std::ios::binary) << "<ErrorReport><Error>damaged";
    auto* box = static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcErrorInformation));
    wxWindow* send = afx::GetDlgItem(&d, err::kIdcSendOrCopy);
    vdtest::RealInput_t input;
    if (input.IsReady() && send->IsShownOnScreen())
      input.Click(*send, wxPoint(send->GetClientSize().x / 2, send->GetClientSize().y / 2));
    else
      vdwx::ClickButton(d, err::kIdcSendOrCopy);
    vdtest::PumpUntil([&] { return box->GetValue().Find("could not be read") != wxNOT_FOUND; });
    information = ReadAndClose(d);
  });
  wxTheApp->CallAfter([frame] { frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kFailingCommand)); });
  EXPECT_EQ(app.Run(), 0);

  EXPECT_TRUE(reports.server.Recorded().empty());
  EXPECT_NE(information.find(L"The command broke"), std::wstring::npos) << glo::ToUtf8(information);
  ExpectInvalidLogNamedAndRemove(information, L"\n", log);
  app.GetMainWnd()->Destroy();
  app.ExitInstance();
}

// A log the program cannot take (here, past the reports a log holds) is
// set aside when the next report opens it, and that report's dialog says
// where it went and why.
TEST_F(ErrorReport, ALogSetAsideIsNamedInTheReportThatFollows) {
  err::SetServerReachableFunction([] { return false; });
  const std::filesystem::path log = FreshLog();
  {
    // A report of an earlier build, many times over.
    std::ofstream out(log, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"
           "<ErrorReport xmlns=\"http://www.korvex.com/xmlschemas/ApplicationErrors/v1\">";
    for (int n = 0; n < 1500; ++n) out << "<Error/>";
    out << "</ErrorReport>";
  }

  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t* frame = app.GetMainWnd();
  ASSERT_NE(frame, nullptr);
  frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw glo::Exception_t("VD_Commands", 22, L"The command broke"); },
              kFailingCommand);
  std::wstring information;
  vdwx::WhenModalDialogShows([&](wxDialog& d) { information = ReadAndClose(d); });
  wxTheApp->CallAfter([frame] { frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kFailingCommand)); });
  EXPECT_EQ(app.Run(), 0);

  const std::vector<std::filesystem::path> aside = SetAsideBeside(log);
  ASSERT_EQ(aside.size(), 1u);
  // Line ends as the box keeps them, whichever they are.
  std::erase(information, L'\r');
  const std::wstring expected = L"The error log " + glo::FromUtf8(log.string()) +
                                L"\ncould not be read, because it holds 1500 reports, more than the 1000 an error "
                                L"log may hold;\nit was kept as " + glo::FromUtf8(aside[0].string()) +
                                L"\nand a new log was begun.";
  EXPECT_NE(information.find(L"The command broke\n" + expected), std::wstring::npos) << glo::ToUtf8(information);
  std::filesystem::remove(aside[0]);
  std::filesystem::remove(log);
  app.GetMainWnd()->Destroy();
  app.ExitInstance();
}

// A log set aside by a non-fatal report, which shows nothing, is named in
// the dialog of the fatal report that follows.
TEST_F(ErrorReport, ALogSetAsideByANonFatalReportIsNamedInTheNextDialog) {
  err::SetServerReachableFunction([] { return false; });
  const std::filesystem::path log = FreshLog();
  std::ofstream(log, std::ios::binary) << "<ErrorReport><Error>damaged";

  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t* frame = app.GetMainWnd();
  ASSERT_NE(frame, nullptr);
  frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { err::NonFatalError_t(glo::Exception_t("VD_Paint", 7, L"minor")); },
              kNonFatalCommand);
  frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw glo::Exception_t("VD_Commands", 23, L"The command broke"); },
              kFailingCommand);
  std::wstring information;
  vdwx::WhenModalDialogShows([&](wxDialog& d) { information = ReadAndClose(d); });
  wxTheApp->CallAfter([frame] {
    frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kNonFatalCommand));
    frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kFailingCommand));
  });
  EXPECT_EQ(app.Run(), 0);

  ExpectInvalidLogNamedAndRemove(information, L"The command broke\n", log);
  app.GetMainWnd()->Destroy();
  app.ExitInstance();
}

// A command of the program that makes a non-fatal report: Receive From
// Device from a handheld (the folder of the "HandheldFolder" setting) whose
// GPX file is none. The user is told the file is invalid, and nothing of
// the report behind it; the log that report found damaged is set aside,
// and the report the user is shown next names where it went.
class ErrorReportAfterAReceive : public vdapptest::UnitTransferTest_t {
 protected:
  void SetUp() override {
    UnitTransferTest_t::SetUp();
    err::SetErrorDialogHook({});
    m_handheld = vdtest::MakeTempDir("handheld-invalid-gpx");
    // A unit of version 2 that keeps its user data as GPX under Korvex/GPX.
    std::filesystem::create_directories(m_handheld / "Korvex/GPX");
    std::ofstream(m_handheld / "Korvex/KorvexDevice.XML", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<Device xmlns=\"http://www.korvex.com/xmlschemas/KorvexDevice/v2\"><Model><PartNumber>006-B0123-00"
           "</PartNumber><SoftwareVersion>270</SoftwareVersion><Description>Trail Unit</Description></Model>"
           "<Id>12345</Id><DisplayName>Trail Handheld</DisplayName><MassStorageMode><DataType><Name>GPSData</Name>"
           "<File><Specification><Identifier>http://www.topografix.com/GPX/1/1</Identifier></Specification>"
           "<Location><Path>/Korvex/GPX/</Path><BaseName>Current</BaseName><FileExtension>gpx</FileExtension>"
           "</Location><TransferDirection>InputOutput</TransferDirection></File></DataType><UpdateFile>"
           "<PartNumber>006-B0123-00</PartNumber><Version><Major>2</Major><Minor>70</Minor></Version><Path>/Korvex"
           "</Path><FileName>GUPDATE.GCD</FileName></UpdateFile></MassStorageMode><KorvexMode><Protocols>"
           "<Application Id=\"1\"><DataType>3</DataType></Application></Protocols><MemoryRegion><Id>2</Id>"
           "<IsErased>1</IsErased></MemoryRegion></KorvexMode></Device>";
    std::ofstream(m_handheld / "Korvex/GPX/Current.gpx", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"x\"><wpt lat=\"91x\"><name>cut";
    ppd::SetRapi(nullptr);
    win::GetSettingsKey().SetStringValue(L"HandheldFolder", m_handheld.wstring());
  }
  void TearDown() override {
    win::GetSettingsKey().DeleteValue(L"HandheldFolder");
    std::error_code ignored;
    std::filesystem::remove_all(m_handheld, ignored);
    UnitTransferTest_t::TearDown();
  }

  std::filesystem::path m_handheld;
};

TEST_F(ErrorReportAfterAReceive, ALogSetAsideByTheReceiveOfAnInvalidFileIsNamedInTheNextDialog) {
  err::SetServerReachableFunction([] { return false; });
  const std::filesystem::path log = FreshLog();
  std::ofstream(log, std::ios::binary) << "<ErrorReport><Error>damaged";
  vd::MainFrame_t& frame = StartProgram();
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";

  const vdapptest::PointerTransfer_t transfer = vdapptest::TransferByPointer(input, frame, vd::cmd::kReceiveFromDevice);
  EXPECT_TRUE(transfer.transferShown);
  EXPECT_EQ(transfer.chosen, L"Trail Handheld");
  bool told = false;
  for (const vdapptest::Box_t& box : vdapptest::Boxes())
    told = told || box.text.find(L"/Korvex/GPX/Current.gpx is invalid") != std::wstring::npos;
  EXPECT_TRUE(told);
  // The receive's report is in the log and was shown to nobody.
  EXPECT_EQ(SetAsideBeside(log).size(), 1u);
  EXPECT_TRUE(vdapptest::ErrorReports().empty());

  // The next failure the user is shown.
  std::wstring information;
  vdwx::WhenModalDialogShows([&](wxDialog& d) { information = ReadAndClose(d); });
  err::ReportFatal(__FILE__, __LINE__, L"The next command broke", "", L"", {});
  vdwx::ForgetModalDialogActions();
  ExpectInvalidLogNamedAndRemove(information, L"The next command broke\n", log);
}

}  // namespace
