// The updater against a loopback HTTPS server: the check's request and its
// failures, dialog 9802, and the download, checks and start of the
// installer. The machine settings point the maker's web server at the test
// server and trust its authority; they are written before anything reads
// them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "UPD_TestSupport.h"
#include "UPDW_TestServer.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_TimeSpan.h"
#include "support/RecordingProgram.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "support/TestProcess.h"
#include "tui/TUI_ProgressDlg.h"
#include "upd/UPD_Binding.h"
#include "upd/UPD_Installer.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "updw/UPDW_Updater.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Md5.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_Process.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_RegValue.h"
#include "win/WIN_ResourceString.h"
#include "xml/XML_Streams.h"

namespace {

namespace fs = std::filesystem;
using updtest::ResponseXml;
using updtest::Responses;
using updtest::VersionXml;
using UpdServer_t = vdtest::TestHttpServer_t;
using UpdReply_t = UpdServer_t::Reply_t;

std::wstring Wide(const std::string& text) { return glo::FromUtf8(text); }
std::string Narrow(const std::wstring& text) { return glo::ToUtf8(text); }
std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

using updtest::Harness_t;
Harness_t& Shared() { return updtest::SharedServer(); }

struct Box_t {
  std::wstring text;
  unsigned style;
};
std::vector<Box_t>& Boxes() {
  static std::vector<Box_t> boxes;
  return boxes;
}
int RecordBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned style) {
  Boxes().push_back({text, style});
  return win::kIdOk;
}
std::vector<std::wstring> BoxTexts() {
  std::vector<std::wstring> texts;
  for (const Box_t& b : Boxes()) texts.push_back(b.text);
  return texts;
}

const win::AppMetaData_t& Program() { return win::GetAppMetaData(); }

// A version above the program's.
std::string NewerVersion() {
  const auto& v = Program().GetVersion();
  return std::to_string(v.major + 1) + ".0.0.0";
}

struct Offer_t {
  std::string location;
  unsigned sizeKilobytes = 2048;
  std::string md5;
  std::string changes = "First line\nSecond line";
  std::string version = NewerVersion();
};

std::string UpdateXml(const Offer_t& offer) {
  return "<Update>" + VersionXml(offer.version, "Release") + "<ChangeDescriptionFile>" + offer.changes +
         "</ChangeDescriptionFile><UpdateFile><Location>" + offer.location + "</Location><Size>" +
         std::to_string(offer.sizeKilobytes) + "</Size>" + (offer.md5.empty() ? "" : "<MD5Sum>" + offer.md5 + "</MD5Sum>") +
         "</UpdateFile></Update>";
}

std::string OfferReply(const Offer_t& offer) {
  return Responses(ResponseXml(Narrow(Program().GetPartNumber()), UpdateXml(offer)));
}

const std::string kCheckPath = "/support/PCSoftwareUpdate.jsp";

std::string Md5Of(const std::string& bytes) {
  const fs::path file = vdtest::MakeTempDir("md5") / "f";
  vdtest::WriteFileBytes(file, bytes);
  return Narrow(win::CreateMD5Sum(file.wstring()));
}

// Runs the action on dialog 9802 once it is the active modal dialog; the
// transfer dialogs before it run on their own.
void WhenUpdateDialogShows(std::function<void(upd::SoftwareUpdatesDialog_t&)> action) {
  vdwx::WhenModalDialogShows([action](wxDialog& d) {
    if (auto* dialog = dynamic_cast<upd::SoftwareUpdatesDialog_t*>(&d))
      action(*dialog);
    else
      WhenUpdateDialogShows(action);
  });
}

std::wstring Value(wxDialog& d, int id) {
  return static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, id))->GetValue().ToStdWstring();
}

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = &Shared();
    Boxes().clear();
    win::SetMessageBoxFunction(&RecordBox);
    recorder = std::make_unique<vdtest::RecordingProgram_t>(vdtest::MakeTempDir("installer"), "run-installer");
    const fs::path recorderPath = recorder->GetPath();
    upd::SetLauncherFunction([recorderPath, this](const std::vector<std::wstring>& arguments) {
      ++launches;
      if (failLauncher) return false;
      std::vector<std::wstring> command = {recorderPath.wstring()};
      command.insert(command.end(), arguments.begin(), arguments.end());
      return win::StartProgram(command);
    });
    fs::remove(win::ToSystemPath(upd::GetInstallerPath()));
  }
  void TearDown() override {
    upd::SetLauncherFunction({});
    win::SetMessageBoxFunction(nullptr);
  }
  UpdServer_t& Server() { return harness->server; }
  std::size_t RequestsTo(const std::string& path) {
    std::size_t n = 0;
    for (const std::string& p : Server().Requests()) n += p == path;
    return n;
  }
  std::string InstallerBytes() { return vdtest::ReadFileBytes(win::ToSystemPath(upd::GetInstallerPath())); }
  bool InstallerExists() { return fs::exists(win::ToSystemPath(upd::GetInstallerPath())); }

  Harness_t* harness = nullptr;
  std::unique_ptr<vdtest::RecordingProgram_t> recorder;
  int launches = 0;
  bool failLauncher = false;
};

// ------------------------------------------------------------------ check

TEST_F(Updater, TheRequestIsPostedAsReqToTheSettingsPathAndValidates) {
  Server().Serve(kCheckPath, UpdReply_t::Ok(Responses(ResponseXml(Narrow(Program().GetPartNumber())))));
  const std::size_t before = Server().Recorded().size();
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kNoUpdate);
  const auto recorded = Server().Recorded();
  ASSERT_EQ(recorded.size(), before + 1);
  const auto& request = recorded.back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, kCheckPath);
  ASSERT_EQ(request.body.rfind("req=", 0), 0u);
  const std::string document = vdtest::PercentDecoded(request.body.substr(4));
  // Canonicalised: no raw markup travels in the form.
  EXPECT_EQ(request.body.find('<'), std::string::npos);
  const auto folder = vdtest::MakeTempDir("updlint");
  vdtest::WriteFileBytes(folder / "req.xml", document);
  const std::string schema = vdtest::SourcePath("resources/xml/upd/PcSoftwareUpdatev2.xsd").string();
  const auto lint = vdtest::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, (folder / "req.xml").string()});
  EXPECT_EQ(lint.exitCode, 0) << document;
  const auto& v = Program().GetVersion();
  for (const std::string& part :
       {"<PartNumber>" + Narrow(Program().GetPartNumber()) + "</PartNumber>",
        "<VersionMajor>" + std::to_string(v.major) + "</VersionMajor>",
        "<BuildMinor>" + std::to_string(v.revision) + "</BuildMinor>",
        "<BuildType>" + Narrow(Program().GetBuildType()) + "</BuildType>",
        "<LanguageID>" + std::to_string(win::GetResourceLanguageId()) + "</LanguageID>"})
    EXPECT_NE(document.find(part), std::string::npos) << part << "\n" << document;
  // Nothing on offer: the command leaves the message to its caller.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Updater, AnUpdateUrlPathWithoutASlashIsJoinedAsItStandsAndReadAfreshEachTime) {
  const win::RegKey_t company = harness->settings.Company();
  const std::string reply = Responses(ResponseXml(Narrow(Program().GetPartNumber())));
  Server().Serve("/betaPCSoftwareUpdate.jsp", UpdReply_t::Ok(reply));
  Server().Serve("/beta/Check.jsp", UpdReply_t::Ok(reply));
  Server().Serve(kCheckPath, UpdReply_t::Ok(reply));
  company.SetStringValue(L"UpdateUrlPath", L"beta");
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kNoUpdate);
  EXPECT_EQ(Server().Requests().back(), "/betaPCSoftwareUpdate.jsp");
  company.SetStringValue(L"UpdateUrlPath", L"beta/");
  company.SetStringValue(L"UpdatePCUpdateServletName", L"Check.jsp");
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kNoUpdate);
  EXPECT_EQ(Server().Requests().back(), "/beta/Check.jsp");
  company.DeleteValue(L"UpdateUrlPath");
  company.DeleteValue(L"UpdatePCUpdateServletName");
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kNoUpdate);
  EXPECT_EQ(Server().Requests().back(), kCheckPath);
}

TEST_F(Updater, TransportFailuresShowOnlyTheTransferDialogsErrorAndACancelNothing) {
  Server().Serve(kCheckPath, UpdReply_t::Status(500, "broken"));
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(7709)});
  Boxes().clear();
  Server().Serve(kCheckPath, UpdReply_t::Late("late", std::chrono::seconds(20)));
  vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, tui::kIdcAbort); });
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Updater, InvalidRepliesShow9814) {
  const std::string own = Narrow(Program().GetPartNumber());
  struct Case_t {
    const char* what;
    std::string reply;
  };
  const std::vector<Case_t> cases = {
      {"no XML", "this is no document"},
      {"a 400 text", "400 Bad Request"},
      {"outside the schema", Responses("<Response/>")},
      {"no Response", Responses("")},
      {"another root", "<?xml version=\"1.0\"?><Requests xmlns=\"" + Narrow(updpc2::kNamespace) + "\"><Request><PartNumber>" +
                           own + "</PartNumber>" + VersionXml("1.0.0.0", "Release") +
                           "<LanguageID>1033</LanguageID></Request></Requests>"},
      {"no part number asked about", Responses(ResponseXml("999-Z9999-99"))},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Boxes().clear();
    Server().Serve(kCheckPath, UpdReply_t::Ok(c.reply));
    EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(9814)});
  }
}

bool DebugOn() { return true; }
bool DebugOff() { return false; }

TEST_F(Updater, TheExchangeLogIsWrittenOnlyWithShowDebug) {
  const fs::path log = win::ToSystemPath(win::GetAppTempFolder() + L"XMLDebug.txt");
  fs::remove(log);
  Server().Serve(kCheckPath, UpdReply_t::Ok(Responses(ResponseXml(Narrow(Program().GetPartNumber())))));
  win::SetShowDebugProvider(&DebugOff);
  upd::CheckForSoftwareUpdates();
  EXPECT_FALSE(fs::exists(log));
  win::SetShowDebugProvider(&DebugOn);
  upd::CheckForSoftwareUpdates();
  win::SetShowDebugProvider(&DebugOff);
  ASSERT_TRUE(fs::exists(log));
  const std::string text = vdtest::ReadFileBytes(log);
  EXPECT_NE(text.find("<Requests"), std::string::npos);
  EXPECT_NE(text.find("<Responses"), std::string::npos);
  fs::remove(log);
}

// ----------------------------------------------------------------- dialog

TEST_F(Updater, TheDialogDescribesTheOfferAndNoClosesItWithNothingElse) {
  Offer_t offer;
  offer.location = Server().Url("/setup.exe");
  Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
  std::wstring information, question, title;
  std::vector<std::wstring> lines;
  WhenUpdateDialogShows([&](upd::SoftwareUpdatesDialog_t& d) {
    information = Value(d, upd::kIdcUpdateInformation);
    auto* changes = static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, upd::kIdcChangeDescription));
    for (int i = 0; i < changes->GetNumberOfLines(); ++i) lines.push_back(changes->GetLineText(i).ToStdWstring());
    question = afx::GetDlgItem(&d, upd::kIdcUpdateQuestion)->GetLabel().ToStdWstring();
    title = d.GetTitle().ToStdWstring();
    vdwx::ClickButton(d, win::kIdCancel);
  });
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
  const std::wstring product = Program().GetProductName();
  const std::wstring version = Wide(offer.version);
  EXPECT_EQ(title, L"Software Update Available");
  EXPECT_EQ(information, win::ResourceString_t(9811, __FILE__, __LINE__)
                             .FormatArgs({product, version, win::FormatFileSize(2097152),
                                          glo::TimeSpan_t(455).FormatDuration(true)},
                                         __FILE__, __LINE__));
  EXPECT_NE(information.find(win::FormatFileSize(2097152)), std::wstring::npos);
  // Two lines, as the control shows them.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), L"First line");
  EXPECT_EQ(lines[1], L"Second line");
  EXPECT_EQ(question, win::ResourceString_t(9812, __FILE__, __LINE__).FormatArgs({product, version}, __FILE__, __LINE__));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(RequestsTo("/setup.exe"), 0u);
  EXPECT_EQ(launches, 0);
}

TEST_F(Updater, YesWithASaveTheUserCancelsDownloadsNothingAndSaysNothing) {
  Offer_t offer;
  offer.location = Server().Url("/setup.exe");
  Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
  int saves = 0;
  bool closed = false;
  WhenUpdateDialogShows([&](upd::SoftwareUpdatesDialog_t& d) {
    vdwx::ClickButton(d, win::kIdOk);
    closed = !d.IsModal();
  });
  EXPECT_EQ(upd::CheckForSoftwareUpdates([&] {
              ++saves;
              return false;
            }),
            upd::UpdateResult_t::kFailed);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(RequestsTo("/setup.exe"), 0u);
  EXPECT_EQ(launches, 0);
}

// ------------------------------------------------------------- installing

TEST_F(Updater, YesDownloadsChecksPlacesAndStartsTheInstallerWithOrWithoutAnMd5) {
  const std::string body(2048 * 1024, 'i');
  for (const bool withMd5 : {false, true}) {
    SCOPED_TRACE(withMd5);
    fs::remove(win::ToSystemPath(upd::GetInstallerPath()));
    Boxes().clear();
    launches = 0;
    recorder = std::make_unique<vdtest::RecordingProgram_t>(vdtest::MakeTempDir("installer"), "run-installer");
    const fs::path recorderPath = recorder->GetPath();
    upd::SetLauncherFunction([recorderPath, this](const std::vector<std::wstring>& arguments) {
      ++launches;
      std::vector<std::wstring> command = {recorderPath.wstring()};
      command.insert(command.end(), arguments.begin(), arguments.end());
      return win::StartProgram(command);
    });
    Offer_t offer;
    offer.location = Server().Url("/setup.exe");
    if (withMd5) offer.md5 = Md5Of(body);
    Server().Serve("/setup.exe", UpdReply_t::Ok(body));
    Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
    WhenUpdateDialogShows([](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, win::kIdOk); });
    EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kInstallerStarted);
    EXPECT_TRUE(Boxes().empty());
    const std::wstring installer = upd::GetInstallerPath();
    EXPECT_EQ(installer, win::GetTempFolder() + L"Korvex Software Updates/" + Program().GetProductName() + L".exe");
    EXPECT_TRUE(InstallerBytes() == body);
    struct stat info {};
    ASSERT_EQ(::lstat(Narrow(installer).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto arguments = recorder->WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{Narrow(installer)});
  }
}

TEST_F(Updater, AnInstallerThatFailsACheckOrComesInTheClearShows9814AndNothingStarts) {
  const std::string body(2048 * 1024, 'c');
  struct Case_t {
    const char* what;
    std::string served;
    bool plainHttp;
    std::string md5;
  };
  const std::vector<Case_t> cases = {
      {"a differing MD5", body, false, std::string(32, '0')},
      {"1025 bytes too long", body + std::string(1025, 'x'), false, ""},
      {"1025 bytes too short", body.substr(1025), false, ""},
      {"an http location", body, true, ""},
  };
  UpdServer_t plain;
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Boxes().clear();
    Offer_t offer;
    offer.md5 = c.md5;
    if (c.plainHttp) {
      plain.Serve("/setup.exe", UpdReply_t::Ok(c.served));
      offer.location = plain.Url("/setup.exe");
    } else {
      Server().Serve("/setup.exe", UpdReply_t::Ok(c.served));
      offer.location = Server().Url("/setup.exe");
    }
    Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
    WhenUpdateDialogShows([](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, win::kIdOk); });
    EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(9814)});
    EXPECT_FALSE(InstallerExists());
    EXPECT_EQ(launches, 0);
  }
  // The clear location was never fetched.
  EXPECT_TRUE(plain.Recorded().empty());
  // One kilobyte off either way still installs.
  Boxes().clear();
  Offer_t near;
  near.location = Server().Url("/near.exe");
  Server().Serve("/near.exe", UpdReply_t::Ok(body + std::string(1024, 'x')));
  Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(near)));
  WhenUpdateDialogShows([](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, win::kIdOk); });
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kInstallerStarted);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Updater, AFailedDownloadShowsTheTransferDialogsErrorAndAFailedLauncher9813) {
  Offer_t offer;
  offer.location = Server().Url("/missing.exe");
  Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
  WhenUpdateDialogShows([](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, win::kIdOk); });
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(7709)});
  EXPECT_FALSE(InstallerExists());
  EXPECT_EQ(launches, 0);

  Boxes().clear();
  failLauncher = true;
  const std::string body(1024, 'l');
  offer.location = Server().Url("/setup.exe");
  offer.sizeKilobytes = 1;
  Server().Serve("/setup.exe", UpdReply_t::Ok(body));
  Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
  WhenUpdateDialogShows([](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, win::kIdOk); });
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kFailed);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(9813)});
  EXPECT_EQ(launches, 1);
}

TEST_F(Updater, ALinkPlantedAtTheInstallerPathIsReplacedNotWrittenThrough) {
  const fs::path victim = vdtest::MakeTempDir("victim") / "keep.txt";
  vdtest::WriteFileBytes(victim, "keep");
  const fs::path installer = win::ToSystemPath(upd::GetInstallerPath());
  fs::remove(installer);
  fs::create_symlink(victim, installer);
  const std::string body(1024, 's');
  Offer_t offer;
  offer.location = Server().Url("/linked.exe");
  offer.sizeKilobytes = 1;
  Server().Serve("/linked.exe", UpdReply_t::Ok(body));
  Server().Serve(kCheckPath, UpdReply_t::Ok(OfferReply(offer)));
  WhenUpdateDialogShows([](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, win::kIdOk); });
  EXPECT_EQ(upd::CheckForSoftwareUpdates(), upd::UpdateResult_t::kInstallerStarted);
  EXPECT_FALSE(fs::is_symlink(installer));
  EXPECT_EQ(vdtest::ReadFileBytes(installer), body);
  EXPECT_EQ(vdtest::ReadFileBytes(victim), "keep");
  EXPECT_EQ(fs::status(victim).permissions() & fs::perms::owner_exec, fs::perms::none);
}

// A machine store that does not trust the test authority.
VD_CHILD_TEST(UpdaterChild, AnUntrustedCertificateFailsTheDownload) {
  UpdServer_t server(UpdServer_t::Mode_t::kTls);
  updtest::MachineSettings_t settings(server.Port(), {});
  Boxes().clear();
  win::SetMessageBoxFunction(&RecordBox);
  Offer_t offer;
  offer.location = server.Url("/setup.exe");
  server.Serve("/setup.exe", UpdReply_t::Ok(std::string(2048 * 1024, 'u')));
  const std::string reply = OfferReply(offer);
  xml::IStringStream_t stream(reply, upd::GetSchemaMap());
  xml::WildcardPtr_t root;
  root.Read(stream);
  const auto outcome = upd::SelectUpdateAvailability(dynamic_cast<const updpc2::Responses_t&>(*root.Get()),
                                                     upd::GetCandidatePartNumbers(Program().GetPartNumber()),
                                                     Program());
  ASSERT_NE(outcome, nullptr);
  upd::SoftwareUpdatesDialog_t dialog(*outcome, {});
  vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, win::kIdOk); });
  EXPECT_EQ(dialog.DoModal(), win::kIdOk);
  EXPECT_FALSE(dialog.GetFailure());
  EXPECT_FALSE(dialog.HasDownloadedFile());
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(7709)});
  EXPECT_TRUE(server.Recorded().empty());
  win::SetMessageBoxFunction(nullptr);
}

TEST(UpdaterTrust, AnUntrustedCertificateShowsTheTransferDialogsErrorAndInstallsNothing) {
  const fs::path root = vdtest::MakeTempDir("machine");
  vdtest::ChildEnvironment environment("UpdaterChild.AnUntrustedCertificateFailsTheDownload",
                                       {"KORVEX_MACHINE_ROOT=" + root.string()}, {"KORVEX_MACHINE_ROOT="});
  EXPECT_EQ(vdtest::RunChild(environment), 0);
}

// ------------------------------------------------------------ menu, text

TEST(UpdateMenu, TheEntryFollowsASeparatorWithItsPrompt) {
  wxMenu menu;
  menu.Append(100, "&About...");
  upd::AddUpdateMenuItem(menu);
  ASSERT_EQ(menu.GetMenuItemCount(), 3u);
  EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
  const wxMenuItem* item = menu.FindItemByPosition(2);
  EXPECT_EQ(item->GetId(), 9818);
  EXPECT_EQ(item->GetItemLabel().ToStdWstring(), L"&Check for Software Updates...");
  EXPECT_EQ(item->GetHelp().ToStdWstring(), L"Check for new updates to this software from Korvex");
}

TEST(UpdateDialogText, LineFeedsGainACarriageReturn) {
  EXPECT_EQ(upd::ToDialogLineBreaks(L"a\nb"), L"a\r\nb");
  EXPECT_EQ(upd::ToDialogLineBreaks(L"a\r\nb"), L"a\r\r\nb");
  EXPECT_EQ(upd::ToDialogLineBreaks(L""), L"");
}

}  // namespace
