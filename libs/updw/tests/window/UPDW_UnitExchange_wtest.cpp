// The updater's exchanges with a loopback HTTPS update server: the unit
// software request as it is posted and the records of its reply, the
// failures an exchange ends in, the exchange log, the texts a reply names
// and the connection test.

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "UPDW_TestServer.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "net/NET_InternetSession.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "tui/TUI_ProgressDlg.h"
#include "upd/UPD_ServerSettings.h"
#include "upd/UPD_Binding.h"
#include "upd/UPD_UnitFirmwareUpdate.h"
#include "upd/UPD_Update.h"
#include "upd/updunit3/UPDUNIT3_Binding.h"
#include "updw/UPDW_ServerSession.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "xml/XML_Streams.h"

namespace {

namespace fs = std::filesystem;
using UnitReply_t = vdtest::TestHttpServer_t::Reply_t;

// Where the unit request goes under the harness's settings. A reply has to be served at this path
// to reach the exchange, and transfer errors name it in this form, without the host.
const std::string kUnitPath = "/support/PWSoftwareUpdate.jsp";
const std::string kUnitNamespace = "http://www.korvex.com/xmlschemas/UnitSoftwareUpdate/v3";
const char* const kUnitPart = "006-B0417-00";

// Stands in for the message box, so that a message shown during an exchange does not wait for a
// user.
int QuietBox(win::WindowHandle_t, const std::wstring&, const std::wstring&, unsigned) { return win::kIdOk; }

// A unit with region 14 at version 3.5. UnitAnswer offers 3.10 for the same region, which is newer
// only when the minor numbers are compared as numbers: 10 is above 5, while as text "3.10" sorts
// before "3.5".
upd::UnitProduct_t UnitProduct(const std::string& partNumber = kUnitPart) {
  upd::UnitProduct_t product;
  product.name = "Trailmate";
  product.description = "Trailmate 400";
  product.transferType = "USB";
  product.regions.push_back({14, 3, 5, "Release"});
  product.partNumber = partNumber;
  return product;
}

// The root name is a parameter so that a test can wrap its content in "Requests" and get a
// well-formed document of the wrong kind.
std::string UnitReplyText(const std::string& responses, const std::string& root = "Responses") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " xmlns=\"" + kUnitNamespace + "\">" + responses +
         "</" + root + ">";
}

// One complete answer for the given part number. Its notes hold a blank written as a plus sign and
// another as %20, and its checksum mixes upper and lower case, so that the tests can see what is
// decoded and what is kept as sent.
std::string UnitAnswer(const std::string& partNumber) {
  return "<Response><RequestedPartNumber>" + partNumber +
         "</RequestedPartNumber><LicenseLocation>/licence.txt</LicenseLocation><Update><Description>System "
         "(for Pellworthy)</Description><RequestedRegionId>14</RequestedRegionId><Version><VersionMajor>3"
         "</VersionMajor><VersionMinor>10</VersionMinor><BuildType>Beta</BuildType></Version><Notes>Keep+it%20charged"
         "</Notes><UpdateFile><Location>/u/14.rgn</Location><Size>1200</Size><MD5Sum>ABCdef</MD5Sum></UpdateFile>"
         "</Update></Response>";
}

bool DebugLogOn() { return true; }
bool DebugLogOff() { return false; }

// Each test gets a session of its own, but the server is shared by the whole program. Its record
// of requests therefore keeps growing from test to test.
class UnitExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = &updtest::SharedServer();
    win::SetMessageBoxFunction(&QuietBox);
    session = std::make_unique<upd::ServerSession_t>(
        upd::UpdateServer_t{L"127.0.0.1", static_cast<std::uint16_t>(Server().Port()),
                            glo::FromUtf8(Server().Url("/test.html"))},
        0);
  }
  // Both hooks outlast a test, so they are reset here, where a test that left through a failed
  // ASSERT also passes.
  void TearDown() override {
    win::SetMessageBoxFunction(nullptr);
    win::SetShowDebugProvider(&DebugLogOff);
  }
  vdtest::TestHttpServer_t& Server() { return harness->server; }
  // Counts since the server started, earlier tests included; callers take the count before and
  // after and compare the difference.
  std::size_t RequestsTo(const std::string& path) {
    std::size_t n = 0;
    for (const std::string& p : Server().Requests()) n += p == path;
    return n;
  }

  updtest::Harness_t* harness = nullptr;
  std::unique_ptr<upd::ServerSession_t> session;
};

TEST_F(UnitExchange, TheRequestIsPostedFormEncodedAndTheReplyBecomesTheRecords) {
  const std::string reply = UnitReplyText(UnitAnswer(kUnitPart));
  Server().Serve(kUnitPath, UnitReply_t::Ok(reply));
  EXPECT_TRUE(session->IsSecure());
  const auto online = upd::RequestUnitFirmwareUpdates(*session, {UnitProduct()});
  // The newest entry is the request just made, since the exchange has ended by now.
  const auto request = Server().Recorded().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, kUnitPath);
  ASSERT_EQ(request.body.rfind("req=", 0), 0u);
  const std::string form = request.body.substr(4);
  // Walks the form value: each character is a letter, a digit or the start of an escape with two
  // lower-case hex digits. In "%3cR" the percent sign at 0 checks "3" and "c", i moves to 2 and
  // the loop's own step takes it to "R" at 3. A blank sent as a plus sign would fail here.
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char c = form[i];
    if (std::isalnum(static_cast<unsigned char>(c))) continue;
    ASSERT_EQ(c, '%') << "at " << i;
    // Keeps the two reads below inside the string when an escape is cut off at the end.
    ASSERT_LT(i + 2, form.size());
    for (const char h : {form[i + 1], form[i + 2]}) EXPECT_TRUE(std::isdigit(h) || (h >= 'a' && h <= 'f')) << form;
    i += 2;
  }
  const std::string document = vdtest::PercentDecoded(form);
  EXPECT_TRUE(updtest::XmllintAccepts(document, "UnitSoftwareUpdatev3.xsd")) << document;
  ASSERT_EQ(online.size(), 1u);
  EXPECT_EQ(online[0].systemSoftwareVersion, "3.10");
  // Both spellings of a blank in "Keep+it%20charged" come out as blanks.
  EXPECT_EQ(online[0].updateFiles.at(0).notes.Get(), "Keep it charged");

  // The same bytes as an offline package give the same records.
  const fs::path package = vdtest::MakeTempDir("unitpackage") / "Package.XML";
  vdtest::WriteFileBytes(package, reply);
  const auto offline = upd::ReadOfflinePackage(package.string(), {UnitProduct()});
  ASSERT_EQ(offline.size(), 1u);
  const auto& a = online[0];
  const auto& b = offline[0];
  EXPECT_EQ(std::tie(a.description, a.partNumber, a.licenseLocation, a.systemSoftwareVersion, a.totalSize),
            std::tie(b.description, b.partNumber, b.licenseLocation, b.systemSoftwareVersion, b.totalSize));
  ASSERT_EQ(b.updateFiles.size(), 1u);
  EXPECT_EQ(std::tie(a.updateFiles[0].description, a.updateFiles[0].location, a.updateFiles[0].size),
            std::tie(b.updateFiles[0].description, b.updateFiles[0].location, b.updateFiles[0].size));
  // The checksum keeps its letter case; nothing folds it on the way into the record.
  EXPECT_EQ(b.updateFiles[0].md5Sum.Get(), "ABCdef");
}

TEST_F(UnitExchange, BlanksQuotesMarkupAndNonAsciiBytesTravelAsLowerCaseEscapes) {
  Server().Serve("/echo.jsp", UnitReply_t::Ok(UnitReplyText(UnitAnswer(kUnitPart))));
  // PostRequest is given the document and its schema directly, so a response can serve as the body
  // here: it has a free text that takes blanks, quotes, angle brackets and a non-ASCII letter.
  const updunit3::Responses_t document({updunit3::Response_t(updunit3::PartNumber_t(L"006-B0417-00"),
                                                             L"a \"b\" <c> caf\u00e9", {}, {})});
  xml::WildcardPtr_t root;
  session->PostRequest(L"/echo.jsp", document, updunit3::GetSchemaMap(), root);
  const std::string body = Server().Recorded().back().body;
  // The accented letter is escaped as its two UTF-8 bytes, so U+00E9 travels as %c3%a9. The text
  // holds no equals sign; %3d comes from the document's own markup, such as the namespace
  // declaration.
  for (const char* escape : {"%20", "%22", "%3c", "%3e", "%c3%a9", "%3d"})
    EXPECT_NE(body.find(escape), std::string::npos) << escape;
  EXPECT_EQ(body.find("%3C"), std::string::npos);
  EXPECT_NE(dynamic_cast<const updunit3::Responses_t*>(root.Get()), nullptr);
}

TEST_F(UnitExchange, EveryFailureEndsInOneOfTheThreeExchangeErrors) {
  const std::vector<upd::UnitProduct_t> products = {UnitProduct()};
  // The text the exception must carry: the same products written out again by the same builder, so
  // the comparison covers the whole document.
  const std::string requestText = [&] {
    xml::OStringStream_t out;
    upd::BuildUnitRequests(products).WriteDocument(out);
    return out.GetString();
  }();

  // The refusal comes in the body of a successful HTTP reply. It is the leading "400" of the text
  // that makes this an invalid request and not a transfer failure.
  Server().Serve(kUnitPath, UnitReply_t::Ok("400 Bad Request"));
  try {
    upd::RequestUnitFirmwareUpdates(*session, products);
    ADD_FAILURE() << "400 passed";
  } catch (const upd::InvalidRequest_t& e) {
    EXPECT_EQ(e.GetRequest(), requestText);
  }

  // These replies also succeed as transfers and fail by their content: text that is no XML, a
  // document with the wrong root, and a valid answer joined by one for a unit nobody asked about.
  // The last row shows that one stray answer rejects the whole reply.
  const struct {
    const char* name;
    std::string reply;
  } invalid[] = {
      {"not xml", "500 this is no document"},
      {"a request document", UnitReplyText("<Request><PartNumber>006-B0417-00</PartNumber><TransferType>USB"
                                           "</TransferType><Region><RegionId>14</RegionId><Version><VersionMajor>3"
                                           "</VersionMajor><VersionMinor>5</VersionMinor><BuildType>Release"
                                           "</BuildType></Version></Region></Request>",
                                           "Requests")},
      {"an answer for another unit", UnitReplyText(UnitAnswer(kUnitPart) + UnitAnswer("006-B9999-00"))},
  };
  for (const auto& row : invalid) {
    Server().Serve(kUnitPath, UnitReply_t::Ok(row.reply));
    try {
      upd::RequestUnitFirmwareUpdates(*session, products);
      ADD_FAILURE() << row.name << " passed";
    } catch (const upd::InvalidResponse_t& e) {
      // The value is checked for the first two rows only; for the stray answer the test leaves
      // open what the exception carries.
      if (std::string(row.name) != "an answer for another unit") { EXPECT_TRUE(e.GetValue().empty()) << row.name; }
    }
  }

  // Here the HTTP status itself is 500, unlike the "500" at the start of a body above, so the
  // exchange ends as a transfer failure.
  Server().Serve(kUnitPath, UnitReply_t::Status(500, "broken"));
  try {
    upd::RequestUnitFirmwareUpdates(*session, products);
    ADD_FAILURE() << "500 passed";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetUrl(), glo::FromUtf8(kUnitPath));
  }

  // A server that holds the answer back: Abort ends the exchange at once.
  Server().Serve(kUnitPath, UnitReply_t::Late("late", std::chrono::seconds(30)));
  // Has to be set up before the request, which does not return while its progress dialog is open.
  vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, tui::kIdcAbort); });
  const auto started = std::chrono::steady_clock::now();
  try {
    upd::RequestUnitFirmwareUpdates(*session, products);
    ADD_FAILURE() << "the cancel passed";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetUrl(), glo::FromUtf8(kUnitPath));
  }
  // Well under the 30 seconds the server holds the answer, so passing means that Abort ended the
  // exchange and not the late reply.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(UnitExchange, TheUpdatersOwnCheckTakesOnlyAnAnswerOfItsOwnSchema) {
  const std::string pcPath = "/support/PCSoftwareUpdate.jsp";
  const updpc2::Requests_t requests({updpc2::Request_t(
      updpc2::PartNumber_t(L"006-A0123-00"), updpc2::Version_t(1, 2, 3, 4, updpc2::BuildType_t(L"Release")), 1033)});
  Server().Serve(pcPath, UnitReply_t::Ok(updtest::Responses(updtest::ResponseXml("006-A0123-00"))));
  const updpc2::Responses_t responses = session->RequestPcUpdates(requests);
  ASSERT_EQ(responses.response.size(), 1u);
  EXPECT_EQ(Server().Recorded().back().target, pcPath);
  EXPECT_EQ(Server().Recorded().back().body.rfind("req=", 0), 0u);
  // A unit answer is no answer of the PC software exchange.
  Server().Serve(pcPath, UnitReply_t::Ok(UnitReplyText(UnitAnswer(kUnitPart))));
  // The reply is well formed and would do for a unit request; it is refused because its root
  // belongs to the other schema.
  EXPECT_THROW(session->RequestPcUpdates(requests), upd::InvalidResponse_t);
}

TEST_F(UnitExchange, TheExchangeLogInThePerUserFolderOnlyWithTheDebugSwitch) {
  const fs::path log = win::ToSystemPath(win::GetAppTempFolder() + L"XMLDebug.txt");
  // A log left by an earlier run would spoil the check that nothing is written while the switch is
  // off.
  fs::remove(log);
  const std::string reply = UnitReplyText(UnitAnswer(kUnitPart));
  Server().Serve(kUnitPath, UnitReply_t::Ok(reply));
  win::SetShowDebugProvider(&DebugLogOff);
  upd::RequestUnitFirmwareUpdates(*session, {UnitProduct()});
  EXPECT_FALSE(fs::exists(log));
  // The working folder is checked as well, so a log written under the bare file name would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::current_path() / "XMLDebug.txt"));
  win::SetShowDebugProvider(&DebugLogOn);
  // Two exchanges, so that the log shows whether the second is added after the first or replaces
  // it.
  upd::RequestUnitFirmwareUpdates(*session, {UnitProduct()});
  upd::RequestUnitFirmwareUpdates(*session, {UnitProduct()});
  win::SetShowDebugProvider(&DebugLogOff);
  ASSERT_TRUE(fs::exists(log));
  const std::string text = vdtest::ReadFileBytes(log);
  // Each search starts at the previous hit, so the four finds prove the order request, reply,
  // request, reply. If one is missing, its npos makes the searches after it fail too.
  const std::size_t firstRequest = text.find("<Requests");
  const std::size_t firstReply = text.find("<Responses", firstRequest);
  const std::size_t secondRequest = text.find("<Requests", firstReply);
  EXPECT_NE(firstRequest, std::string::npos);
  EXPECT_NE(firstReply, std::string::npos);
  EXPECT_NE(secondRequest, std::string::npos);
  EXPECT_NE(text.find("<Responses", secondRequest), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::current_path() / "XMLDebug.txt"));
  fs::remove(log);
}

TEST_F(UnitExchange, TextsComeInTheByteOrderOfTheirAddressesWithCrLfLineEnds) {
  Server().Serve("/t/b.txt", UnitReply_t::Ok("second\r\nline"));
  Server().Serve("/t/a.txt", UnitReply_t::Ok("first"));
  Server().Serve("/t/empty.txt", UnitReply_t::Ok(""));
  // The addresses are given in reverse order and in two forms. Compared as passed, "/t/b.txt"
  // would come first, because a slash sorts below the "h" of "https"; the expected text has a.txt
  // first, as when both are taken as addresses on the same server.
  EXPECT_EQ(session->GetTexts({L"/t/b.txt", glo::FromUtf8(Server().Url("/t/a.txt"))}),
            "first\r\n\r\n\r\nsecond\r\nline\r\n\r\n\r\n");
  // Each line of a text is ended with CR LF and two more follow the text. "first" therefore gets
  // three in all, while an empty text has no line to end and yields just the two.
  EXPECT_EQ(session->GetText(L"/t/empty.txt"), "\r\n\r\n");
  try {
    // The text is served, so the error can only come from the repeated address, which it names.
    session->GetTexts({L"/t/a.txt", L"/t/a.txt"});
    ADD_FAILURE() << "an address given twice passed";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetUrl(), L"/t/a.txt");
  }
  EXPECT_THROW(session->GetText(L"/t/missing.txt"), net::HttpCommError_t);
}

// Returning false tells the session that the user gave no proxy credentials.
bool DeclineCredentials(const std::wstring&, std::wstring&, std::wstring&) { return false; }

TEST_F(UnitExchange, TheConnectionTestAsksFourTimesAndStopsWhenCredentialsAreDeclined) {
  // An answer that is not a success does not end the test at once: a steady 404 uses up all four
  // tries.
  Server().Serve("/test.html", UnitReply_t::Status(404));
  std::size_t before = RequestsTo("/test.html");
  EXPECT_FALSE(session->TestConnection());
  EXPECT_EQ(RequestsTo("/test.html") - before, 4u);

  // The prompt is shared by the program's sessions, so the one it replaces is kept and put back
  // below.
  const net::ProxyCredentialsPrompt_t previous = net::SetProxyCredentialsPrompt(&DeclineCredentials);
  // 407 is a proxy's demand for credentials. Once they are declined another try could not end
  // differently, so a single request is made.
  Server().Serve("/test.html", UnitReply_t::Status(407));
  before = RequestsTo("/test.html");
  EXPECT_FALSE(session->TestConnection());
  EXPECT_EQ(RequestsTo("/test.html") - before, 1u);
  net::SetProxyCredentialsPrompt(previous);

  // The first success ends the tries: 503, then 200, makes two requests and not four.
  Server().ServeInTurn("/test.html", {UnitReply_t::Status(503), UnitReply_t::Ok("up")});
  before = RequestsTo("/test.html");
  EXPECT_TRUE(session->TestConnection());
  EXPECT_EQ(RequestsTo("/test.html") - before, 2u);
}

TEST_F(UnitExchange, TheMachineSettingsAreReadOnceARun) {
  const win::RegKey_t company = harness->settings.Company();
  ASSERT_TRUE(upd::HasMachineSettings());
  const std::wstring first = upd::GetUnitRequestPath(upd::FindServerSettings());
  // Changed only after the settings have been read, so a second read would show up as a different
  // path.
  company.SetStringValue(L"UpdateUrlPath", L"elsewhere/");
  EXPECT_EQ(upd::GetUnitRequestPath(upd::FindServerSettings()), first);
  // Both functions must return the same object, not two equal copies.
  EXPECT_EQ(&upd::GetServerSettings(), upd::FindServerSettings());
  company.DeleteValue(L"UpdateUrlPath");
}

}  // namespace
