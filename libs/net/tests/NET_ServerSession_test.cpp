/*
 * Tests the session with one server: the reachability check, the posting of a report document and
 * the debug log of that exchange. The fixture runs a TLS server, makes the session trust its
 * certificate file and posts a small XML report, whose reply is either parsed into a document or
 * turned into an exception. The expected texts are computed with the library's own encoding
 * functions from the same report, so the tests follow its serialisation. The debug switch is
 * global and is turned off again after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "net/NET_ServerSession.h"
#include "net/NET_Utilities.h"
#include "support/TestHttpServer.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Streams.h"

namespace {

using SessionServer_t = vdtest::TestHttpServer_t;
using SessionReply_t = SessionServer_t::Reply_t;

// A report document with the user's address in it.
class Report_t : public xml::Wildcard_t {
 public:
  Report_t() : xml::Wildcard_t(std::wstring(L"urn:vardentis:test:report"), {}, {}) {}
  std::wstring GetElementName() const override { return L"Report"; }
  void WriteContent(const xml::DomElement_t& element) const override {
    // The characters < and & need escaping in XML and encoding in a form body, so this text passes
    // through both layers.
    xml::SchemaBuiltIn_t<xml::stringConverter_t>(L"a < b & c").WriteAsChild(element, L"Text");
    xml::SchemaBuiltIn_t<xml::stringConverter_t>(L"me@example.org").WriteAsChild(element, L"UserEmail");
  }
};

// Gives the exact document that PostReport is expected to send, so that its encoded form can be
// compared with the recorded body.
std::string ReportText() {
  xml::OStringStream_t stream;
  Report_t().WriteDocument(stream);
  return stream.GetString();
}

net::ServerSession_t MakeSession(const SessionServer_t& server) {
  return net::ServerSession_t(L"agent", L"1.0", L"127.0.0.1", static_cast<std::uint16_t>(server.Port()),
                              glo::FromUtf8(server.Url("/test")), 0, false, {}, {});
}

TEST(ServerSession, ReachabilityAsksUpToFourTimesForA200) {
  struct Case_t {
    SessionReply_t reply;
    bool reachable;
    std::size_t requests;
  };
  // A 404 counts as a failed try, so four requests are recorded before the answer is false; a 200
  // ends the check after the first.
  for (const Case_t& c : {Case_t{SessionReply_t::Status(404), false, 4}, Case_t{SessionReply_t::Ok("up"), true, 1}}) {
    SessionServer_t server;
    server.Serve("/test", c.reply);
    net::ServerSession_t session = MakeSession(server);
    EXPECT_EQ(session.IsServerReachable(), c.reachable);
    EXPECT_EQ(server.Requests(), std::vector<std::string>(c.requests, "/test"));
  }
  net::ServerSession_t nowhere(L"agent", L"1.0", L"127.0.0.1", 1, L"http://127.0.0.1:1/", 0, false, {}, {});
  EXPECT_FALSE(nowhere.IsServerReachable());
}

class PostReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running against a server that did not start.
    ASSERT_TRUE(server.IsReady());
    session.GetSession().SetExtraCaFile(glo::FromUtf8(server.CaFile()));
  }
  void Post(const std::string& replyBody) {
    server.Serve("/report", SessionReply_t::Ok(replyBody));
    // The last two arguments form the subject, joined by one blank: "Part one" and "two&x" give
    // "Part one two&x".
    session.PostReport(L"/report", Report_t(), reply, {}, "Part one", "two&x");
  }
  SessionServer_t server{SessionServer_t::Mode_t::kTls};
  // Must stay below the server, because members are initialised in the order of declaration and
  // this one reads the server's port and URL.
  net::ServerSession_t session = MakeSession(server);
  xml::WildcardPtr_t reply;
};

TEST_F(PostReport, SendsTheSubjectAsItStandsAndTheEncodedDocumentOverHttps) {
  // The code 400 inside a well-formed document is ordinary content; the reply is still parsed and
  // no exception is raised.
  Post("<?xml version=\"1.0\"?>\n<Answer xmlns=\"urn:x\"><Code>400</Code></Answer>");
  ASSERT_NE(reply.Get(), nullptr);
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  // The subject goes out unencoded, with its ampersand intact, while the document is URL-encoded.
  EXPECT_EQ(requests[0].body, "subject=Part one two&x&body=" + net::UrlEncode(ReportText()));
}

TEST_F(PostReport, AReplyThatIsNoDocumentIsClassified) {
  const std::string canonical = net::CanonicalizeUrl(ReportText());
  try {
    // Plain text that starts with 400 is taken as a rejected request, so the exception carries the
    // request that was sent and not the reply.
    Post("400 Bad Request");
    ADD_FAILURE() << "no failure";
  } catch (const net::InvalidRequest_t& e) {
    EXPECT_EQ(e.GetRequest(), canonical);
    EXPECT_EQ(e.GetMessage(), glo::FromUtf8(canonical));
  }
  EXPECT_EQ(reply.Get(), nullptr);
  try {
    Post("oops <x>");
    ADD_FAILURE() << "no failure";
  } catch (const net::InvalidResponse_t& e) {
    // The reply is quoted in URL form. Its final %0A is the line end added when the text was read,
    // as the server sent "oops <x>" without one.
    EXPECT_EQ(e.GetMessage(), glo::FromUtf8("Request=" + canonical + "\nResponse=oops%20%3Cx%3E%0A\n"));
  }
  server.Serve("/report", SessionReply_t::Status(500));
  try {
    session.PostReport(L"/report", Report_t(), reply, {}, "a", "b");
    ADD_FAILURE() << "no failure";
  } catch (const net::HttpCommError_t& e) {
    // An HTTP error status comes first: it is reported as a communication error and the body is
    // not classified.
    EXPECT_EQ(e.GetCode(), 500u);
  }
}

bool DebugOn() { return true; }
bool DebugOff() { return false; }

TEST_F(PostReport, TheExchangeLogIsWrittenOnlyWithDebuggingAndWithholdsTheAddress) {
  const std::filesystem::path log = win::ToSystemPath(win::GetAppTempFolder() + L"XMLDebug.txt");
  // A log left by an earlier run would spoil the check that nothing is written while debugging is
  // off.
  std::filesystem::remove(log);
  win::SetShowDebugProvider(&DebugOff);
  Post("<a/>");
  EXPECT_FALSE(std::filesystem::exists(log));
  win::SetShowDebugProvider(&DebugOn);
  Post("<a><UserEmail>you@example.org</UserEmail></a>");
  // Switched off before the assertions, since a failing ASSERT leaves the test at once and would
  // keep debugging on for later tests.
  win::SetShowDebugProvider(&DebugOff);
  ASSERT_TRUE(std::filesystem::exists(log));
  const std::string text = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_NE(text.find("UserEmail>(withheld)</UserEmail"), std::string::npos);
  EXPECT_EQ(text.find("example.org"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST(ServerSession, WithholdingTheAddressKeepsEverythingElse) {
  // Only the content between the tags is replaced. The prefix and attribute stay, and neither the
  // empty element nor the bare word UserEmail is touched.
  EXPECT_EQ(net::WithholdUserEmail("<a><p:UserEmail x=\"1\">m@x</p:UserEmail><UserEmail/>UserEmail</a>"),
            "<a><p:UserEmail x=\"1\">(withheld)</p:UserEmail><UserEmail/>UserEmail</a>");
}

}  // namespace
