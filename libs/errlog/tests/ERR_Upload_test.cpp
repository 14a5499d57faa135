/*
 * Runs UploadErrorLog against a local TLS server and looks at both ends: the request the server
 * recorded and the log file left on disk. The fixture writes a log with two reports, points the
 * upload at the test server and puts the process-wide settings back afterwards. A test chooses the
 * reply first and then uploads. An accepted reply deletes the log; a failed one keeps the reports
 * and the typed description, but not the email address.
 */
#include "errlog/ERR_Upload.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "ErrlogTestSupport.h"
#include "errlog/ERR_LogFile.h"
#include "errlog/ERR_Reporters.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "win/WIN_Folders.h"

namespace {

namespace fs = std::filesystem;
using UploadServer_t = vdtest::TestHttpServer_t;
using UploadReply_t = UploadServer_t::Reply_t;

const char* const kPath = "/emailDispatch/servlet/EmailDispatch";
// The reply that counts as success: code 0 in an ErrorResponse without a namespace.
const std::string kAccepted = "<?xml version=\"1.0\"?>\n<ErrorResponse><ResponseCode>0</ResponseCode></ErrorResponse>\n";

using vdtest::PercentDecoded;

// Steps on by one character after a hit, so overlapping matches count too.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Upload : ::testing::Test {
  errtest::FixedFactsScope_t facts;
  // The name holds a blank and an ampersand on purpose: both mean something in a form body, and
  // the subject is expected to carry them as they are.
  const win::AppMetaData_t meta{errtest::BuildInfoNamed("Var den&tis", "Release")};
  UploadServer_t server{UploadServer_t::Mode_t::kTls};
  err::ReportSettings_t oldSettings;
  err::ErrorReportServer_t oldServer;
  std::string logPath;

  void SetUp() override {
    // The skip leaves SetUp before the old settings are saved. TearDown makes the same check, or
    // it would install the empty oldSettings and oldServer.
    if (!server.IsReady()) GTEST_SKIP() << "no TLS test server";
    oldSettings = err::GetReportSettings();
    // Starts from a copy, so that nothing but the log folder differs from the settings in force.
    err::ReportSettings_t settings = oldSettings;
    settings.logFolder = L"UploadTests";
    err::SetReportSettings(settings);
    // The URL names another port and a query: neither is used.
    err::ErrorReportServer_t target;
    target.url = L"https://127.0.0.1:1" + glo::FromUtf8(kPath) + L"?not=sent";
    target.port = static_cast<std::uint16_t>(server.Port());
    // Gives the client the test server's CA file, needed to verify a certificate that no public
    // authority issued.
    target.extraCaFile = glo::FromUtf8(server.CaFile());
    oldServer = err::SetErrorReportServer(target);
    logPath = glo::ToUtf8(win::GetTempFolder()) + "UploadTests/ErrorReport.xml";
    // A log left by an aborted run would add to the two reports the tests count. Removing a file
    // that does not exist is no error.
    fs::remove(logPath);
    err::LogFile_t log(L"UploadTests");
    // A percent sign, a less-than sign and blanks travel in the document.
    log.AddError(err::ClientError_t(meta, "upload.cpp", 7, L"first 100% <failure>", "", {}));
    log.AddError(err::ClientError_t(meta, "upload.cpp", 8, L"second", "", {}));
  }
  void TearDown() override {
    if (!server.IsReady()) return;
    err::SetReportSettings(oldSettings);
    err::SetErrorReportServer(oldServer);
    fs::remove(logPath);
  }
  // A missing log reads as empty text, so a test can search the result without checking first.
  std::string FileText() const { return fs::exists(logPath) ? vdtest::ReadFileBytes(logPath) : std::string(); }
  // The document of the last post.
  std::string PostedDocument() const {
    const auto requests = server.Recorded();
    if (requests.empty()) return {};
    const std::string& body = requests.back().body;
    // The subject ends where "&body=" begins. Those six characters are skipped and the rest is
    // decoded; a body without the mark gives an empty document.
    const std::size_t at = body.find("&body=");
    return at == std::string::npos ? std::string() : PercentDecoded(body.substr(at + 6));
  }
};

TEST_F(Upload, AnAcceptedLogIsPostedWithTheTypedTextsAndDeleted) {
  server.Serve(kPath, UploadReply_t::Ok(kAccepted));
  EXPECT_TRUE(err::UploadErrorLog(L"user@example.org", L"I pressed print"));
  EXPECT_FALSE(fs::exists(logPath));
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, kPath);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  const std::string& body = requests[0].body;
  // Name and version text go into the subject unencoded.
  ASSERT_EQ(body.rfind("subject=Var den&tis 6.16.3&body=", 0), 0u) << body.substr(0, 80);
  // Cuts off the unencoded subject, so that the checks below see the encoded document alone.
  const std::string encoded = body.substr(std::string("subject=Var den&tis 6.16.3&body=").size());
  for (const char* sign : {"%3c", "%20", "%25"}) EXPECT_NE(encoded.find(sign), std::string::npos) << sign;
  EXPECT_NE(encoded.find("ErrorReport"), std::string::npos);
  // Whatever is not a letter or digit must be escaped, so even the dot in the email address may
  // not appear as itself.
  for (const char c : encoded) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '%') << c;
  const std::string document = PercentDecoded(encoded);
  EXPECT_EQ(errtest::ValidateWithXmllint(document), 0) << document;
  // The address goes into both reports, the description into just one of them.
  EXPECT_EQ(Count(document, "user@example.org"), 2u);
  EXPECT_EQ(Count(document, "I pressed print"), 1u);
  // Undoing the percent encoding leaves the XML escapes in place: the less-than sign is still an
  // entity in the document.
  EXPECT_NE(document.find("100% &lt;failure&gt;"), std::string::npos);
}

TEST_F(Upload, RefusedOrForeignRepliesFailAndKeepEveryReportWithoutTheEmail) {
  struct Case_t {
    const char* name;
    UploadReply_t reply;
  };
  const std::vector<Case_t> cases = {
      {"refused", UploadReply_t::Ok("<ErrorResponse><ResponseCode>1</ResponseCode>"
                                    "<ResponseMessage>no thanks</ResponseMessage></ErrorResponse>")},
      {"application-errors namespace",
       UploadReply_t::Ok("<ErrorResponse xmlns='http://www.korvex.com/xmlschemas/ApplicationErrors/v1'>"
                         "<ResponseCode>0</ResponseCode></ErrorResponse>")},
      {"HTML page", UploadReply_t::Ok("<html><body>Internal error</body></html>")},
      {"empty reply", UploadReply_t::Ok("")},
      {"no ResponseCode", UploadReply_t::Ok("<ErrorResponse><ResponseMessage>x</ResponseMessage></ErrorResponse>")},
      {"status 500", UploadReply_t::Status(500, kAccepted)},
  };
  // The cases share one log. It must survive every failure in turn, and the count of two shows
  // that repeated attempts neither lose nor add a report.
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve(kPath, c.reply);
    EXPECT_FALSE(err::UploadErrorLog(L"user@example.org", L"typed"));
    const std::string text = FileText();
    // The closing bracket or blank is part of the search, so that the root element ErrorReport is
    // not counted as a report.
    EXPECT_EQ(Count(text, "<Error>") + Count(text, "<Error "), 2u) << text;
    EXPECT_NE(text.find("typed"), std::string::npos);
    EXPECT_EQ(text.find("user@example.org"), std::string::npos);
    // The address was in what was posted, though the check above finds none in the file: it is
    // sent but not stored.
    EXPECT_EQ(Count(PostedDocument(), "user@example.org"), 2u);
  }
}

TEST_F(Upload, ADescriptionOfAFailedAttemptIsSentAgainWhenNoneIsTyped) {
  server.ServeInTurn(kPath, {UploadReply_t::Status(503), UploadReply_t::Ok(kAccepted)});
  EXPECT_FALSE(err::UploadErrorLog(L"", L"it froze"));
  // Nothing is typed this time, so the description must come from the log, where the failed first
  // attempt left it.
  EXPECT_TRUE(err::UploadErrorLog(L"", L""));
  const std::string document = PostedDocument();
  EXPECT_EQ(Count(document, "it froze"), 1u);
  EXPECT_EQ(document.find("UserEmail"), std::string::npos);
}

TEST_F(Upload, WithNothingTypedTheReportsAreSentAsLogged) {
  server.Serve(kPath, UploadReply_t::Ok(kAccepted));
  EXPECT_TRUE(err::UploadErrorLog(L"", L""));
  const std::string document = PostedDocument();
  EXPECT_EQ(document.find("UserEmail"), std::string::npos);
  EXPECT_EQ(document.find("UserDescription"), std::string::npos);
  EXPECT_EQ(errtest::ValidateWithXmllint(document), 0);
}

TEST_F(Upload, AnEmptyLogRaisesBeforeAnythingIsSent) {
  // Removes the two reports written by SetUp, so the upload finds nothing to send.
  err::LogFile_t(L"UploadTests").Delete();
  EXPECT_THROW(err::UploadErrorLog(L"a@b.c", L"d"), glo::Assert_t);
  EXPECT_TRUE(server.Recorded().empty());
}

// A log found unreadable when the user sends it is set aside like any
// other, and the upload says where it went in the words a report uses:
// nothing is posted, and the note is given once.
TEST_F(Upload, ALogSetAsideOnTheWayIsNamedAndNothingIsSent) {
  server.Serve(kPath, UploadReply_t::Ok(kAccepted));
  // 1500 empty reports are well formed but exceed the 1000 the expected message names, so the
  // number alone is the reason here.
  std::string tooMany = "<ErrorReport xmlns=\"http://www.korvex.com/xmlschemas/ApplicationErrors/v1\">";
  for (int n = 0; n < 1500; ++n) tooMany += "<Error/>";
  tooMany += "</ErrorReport>";
  const struct {
    const char* name;
    std::string text;  // empty: a folder
    std::wstring why;
  } cases[] = {
      {"damaged", "<ErrorReport><Error>dam", L"it is not a valid error log: "},
      {"past the reports a log holds", tooMany, L"it holds 1500 reports, more than the 1000 an error log may hold"},
      {"a folder", "", L"it is a folder, not a plain file"},
  };
  const fs::path folder = fs::path(logPath).parent_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The path may hold a file or a folder at this point, from SetUp or from the previous case;
    // remove_all takes either.
    fs::remove_all(logPath);
    if (c.text.empty())
      fs::create_directory(logPath);
    else
      vdtest::WriteFileBytes(logPath, c.text);
    std::wstring note;
    try {
      err::UploadErrorLog(L"a@b.c", L"typed");
      ADD_FAILURE() << "no failure";
    } catch (const err::LogSetAside_t& e) {
      note = e.GetMessage();
    } catch (...) {
      ADD_FAILURE() << "the upload failed without saying where the log went";
    }
    // The new name is not known beforehand, so the folder is searched for the marker in it.
    std::vector<fs::path> aside;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find("-unreadable-") != std::string::npos) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // Start and end are compared separately, because the damaged case has further text after the
    // colon that the test does not fix.
    const std::wstring start = L"\nThe error log " + glo::FromUtf8(logPath) + L"\ncould not be read, because " + c.why;
    EXPECT_EQ(note.rfind(start, 0), 0u) << glo::ToUtf8(note);
    const std::wstring end = L";\nit was kept as " + glo::FromUtf8(aside[0].string()) + L"\nand a new log was begun.";
    EXPECT_TRUE(note.size() >= end.size() && note.compare(note.size() - end.size(), end.size(), end) == 0)
        << glo::ToUtf8(note);
    EXPECT_TRUE(server.Recorded().empty());
    // Told once: the next report does not tell it again.
    {
      // This begins a new log at the old path, where the next case clears it away again.
      err::LogFile_t log(L"UploadTests");
      log.AddError(err::ClientError_t(meta, "upload.cpp", 9, L"next", "", {}));
      EXPECT_EQ(log.GetLatestError().GetSummaryText().find(L"could not be read"), std::wstring::npos);
    }
    // Without this the next case would find two files set aside and fail its count of one.
    fs::remove_all(aside[0]);
  }
}

TEST(UploadServer, ThePortIs443AndTheReplySchemaHasNoNamespace) {
  EXPECT_EQ(err::ErrorReportServer_t().port, 443);
  EXPECT_EQ(std::wstring(err::ErrorReportServer_t().url).rfind(L"https://", 0), 0u);
  // The map is keyed by namespace, so the empty key stands for a reply without one.
  const xml::SchemaMap_t schemas = err::LogFile_t::GetResponseSchemas();
  ASSERT_EQ(schemas.size(), 1u);
  EXPECT_TRUE(schemas.begin()->first.empty());
  EXPECT_EQ(schemas.begin()->second.xsdResourceId, 5613);
}

}  // namespace
