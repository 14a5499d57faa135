/*
 * Exercises the text HTTP client against local servers, from plain requests to resends, proxies,
 * time-outs, cancelling and TLS. Client_t bundles address, session, file and cancel functor, and
 * its Post returns the reply text, so a test mostly sets up replies, posts and then looks at what
 * the server recorded. Post and PostData report failures differently: a time-out is an
 * HttpCommError_t with a code from the first and a ConnectionTimeout_t from the second. The proxy
 * prompt is a process-wide hook, so its test restores the previous one.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "net/NET_HttpFile.h"
#include "net/NET_InternetSession.h"
#include "support/TestHttpServer.h"
#include "win/WIN_AppMetaData.h"

namespace {

using Server_t = vdtest::TestHttpServer_t;
using TextReply_t = Server_t::Reply_t;

// A session and a text file on the test server.
struct Client_t {
  // The file is built from the address and session members, so both have to be declared before it.
  // Changes made to the session afterwards still affect the file, which the proxy and time-out
  // tests rely on.
  explicit Client_t(const Server_t& server)
      : address{L"127.0.0.1", static_cast<std::uint16_t>(server.Port())},
        session(L"test agent", 0, false, {}, {}),
        file(new net::TextHttpFile_t(address, session)) {
    session.SetExtraCaFile(glo::FromUtf8(server.CaFile()));
  }
  net::ServerAddress_t address;
  net::InternetSession_t session;
  glo::SmartPtr_t<net::TextHttpFileIntf_t> file;
  thr::CancelRequestedFunctor_t cancel;

  // Passes no progress object and hands back the reply as the client assembled it, with a line end
  // after each line; failures leave as exceptions.
  std::string Post(int verb, const std::wstring& path, const std::string& body = {}, bool secure = false) {
    glo::Optional_t<std::string> reply;
    file->Post(secure, verb, path, &reply, cancel, body, nullptr);
    return reply.Get();
  }
};

// A reply that stops in the middle of its body and keeps the line open.
TextReply_t StalledReply() {
  TextReply_t stalled = TextReply_t::Ok("part");
  // The reply promises 100 bytes more than it delivers, so the client goes on waiting after
  // "part".
  stalled.missingBytes = 100;
  stalled.stall = true;
  return stalled;
}

std::string Identification() {
  const win::AppMetaData_t& meta = win::GetAppMetaData();
  return glo::ToUtf8(meta.GetProductName()) + " " + glo::ToUtf8(meta.GetVersionText());
}

TEST(TextHttpFile, EveryRequestAcceptsTextAndNamesTheProgram) {
  Server_t server;
  server.Serve("/form", TextReply_t::Ok("ok"));
  Client_t client(server);
  EXPECT_EQ(client.Post(net::kVerbPost, L"/form", "a=1&b=2"), "ok\n");
  // The body passed along with a GET is dropped, together with its Content-Type, as the checks on
  // the second request show.
  EXPECT_EQ(client.Post(net::kVerbGet, L"/form", "ignored"), "ok\n");
  std::map<std::wstring, std::string> replies;
  // The replies come back in a map keyed by the path that was asked for.
  client.file->PostMany(false, net::kVerbPost, {L"/form"}, {}, replies, client.cancel, nullptr);
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.Header("Accept"), "text/*");
    EXPECT_EQ(request.Header("User-Agent"), Identification());
  }
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].body, "a=1&b=2");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].body, "");
  EXPECT_FALSE(requests[1].HasHeader("Content-Type"));
  // One path and no bodies: no body, even for a POST.
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].body, "");
  EXPECT_EQ(requests[2].Header("Content-Length"), "0");
  EXPECT_EQ(replies, (std::map<std::wstring, std::string>{{L"/form", "ok\n"}}));
}

TEST(TextHttpFile, AStatusOtherThan200RaisesThePathAndTheStatus) {
  Server_t server;
  server.Serve("/gone", TextReply_t::Status(410, "gone"));
  server.Serve("/moved", TextReply_t::Status(302));
  Client_t client(server);
  for (const auto& [path, status] : std::vector<std::pair<std::wstring, std::uint32_t>>{{L"/gone", 410}, {L"/none", 404}}) {
    try {
      client.Post(net::kVerbGet, path);
      ADD_FAILURE() << "no failure";
    } catch (const net::HttpCommError_t& e) {
      // The exception names the path as the caller passed it, without scheme, host or port.
      EXPECT_EQ(e.GetUrl(), path);
      EXPECT_EQ(e.GetCode(), status);
    }
  }
}

TEST(TextHttpFile, TransportFailuresAreResentThreeTimes) {
  TextReply_t hangUp;
  hangUp.hangUp = true;
  struct Case_t {
    std::size_t failures;
    bool succeeds;
  };
  // One first try and three resends make four requests. With three failures the fourth request
  // gets the good reply; with four the good reply is not reached and the last failure is raised.
  for (const Case_t c : {Case_t{3, true}, Case_t{4, false}}) {
    SCOPED_TRACE(c.failures);
    Server_t server;
    std::vector<TextReply_t> replies(c.failures, hangUp);
    replies.push_back(TextReply_t::Ok("at last"));
    server.ServeInTurn("/flaky", replies);
    Client_t client(server);
    if (c.succeeds) {
      EXPECT_EQ(client.Post(net::kVerbGet, L"/flaky"), "at last\n");
    } else {
      try {
        client.Post(net::kVerbGet, L"/flaky");
        ADD_FAILURE() << "no failure";
      } catch (const net::HttpCommError_t& e) {
        EXPECT_EQ(e.GetUrl(), L"/flaky");
        // Codes from 12000 up denote transport failures, which keeps them apart from HTTP statuses
        // such as 404.
        EXPECT_GE(e.GetCode(), 12000u);
      }
    }
    EXPECT_EQ(server.Requests().size(), 4u);
  }
}

TEST(TextHttpFile, AProxyAskingForCredentialsAsksThePromptAtMostThreeTimes) {
  Server_t server;
  server.RequireProxyAuthentication(true);
  server.Serve("/p", TextReply_t::Ok("never"));
  int asked = 0;
  bool accept = true;
  // The lambda counts its calls and supplies credentials that the server keeps turning down. Its
  // return value tells whether the user confirmed the prompt.
  const auto previous = net::SetProxyCredentialsPrompt([&](const std::wstring& url, std::wstring& user, std::wstring& password) {
    ++asked;
    EXPECT_EQ(url, L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/p");
    user = L"u";
    password = L"p";
    return accept;
  });
  {
    Client_t client(server);
    // The test server plays the proxy for its own address, so requests for it arrive there and are
    // answered with 407.
    client.session.SetProxy(server.Url(""));
    try {
      client.Post(net::kVerbGet, L"/p");
      ADD_FAILURE() << "no failure";
    } catch (const net::HttpCommError_t& e) {
      // After three confirmed but rejected prompts the client gives up and passes the 407 on as an
      // ordinary communication error.
      EXPECT_EQ(e.GetCode(), 407u);
    }
    EXPECT_EQ(asked, 3);
    // A request through a proxy names the full address in its request line, not just the path.
    EXPECT_EQ(server.Recorded().back().target, "http://127.0.0.1:" + std::to_string(server.Port()) + "/p");
  }
  asked = 0;
  accept = false;
  {
    Client_t client(server);
    client.session.SetProxy(server.Url(""));
    try {
      client.Post(net::kVerbGet, L"/p");
      // Declining the prompt ends the request after one question, with an exception type of its
      // own that carries the full URL.
      ADD_FAILURE() << "no failure";
    } catch (const net::HttpProxyFail_t& e) {
      EXPECT_EQ(e.GetUrl(), L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/p");
    }
    EXPECT_EQ(asked, 1);
  }
  // The lambda refers to locals of this test, so it must not stay installed once they are gone.
  net::SetProxyCredentialsPrompt(previous);
}

TEST(TextHttpFile, ACancelEndsABlockedTransferWithinASecond) {
  Server_t server;
  server.Serve("/stall", StalledReply());
  Client_t client(server);
  // The main thread is blocked inside Post, so the signal has to come from a second thread, after
  // the transfer has had 300 ms to reach the stall.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.cancel.Signal();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Post(net::kVerbGet, L"/stall"), glo::Terminate_t);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  canceller.join();
  // The 300 ms before the signal plus the second allowed for reacting make 1300 ms.
  EXPECT_LT(elapsed, std::chrono::milliseconds(1300));
  // A cancelled transfer is not resent, unlike one that failed in transport.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TextHttpFile, AStalledServerEndsInTheTimeOut) {
  Server_t server;
  server.Serve("/stall", StalledReply());
  Client_t client(server);
  // Shortens the stall limit, which is a minute by default, so that the test ends quickly.
  client.session.SetStallTimeoutMs(1000);
  try {
    client.Post(net::kVerbGet, L"/stall");
    ADD_FAILURE() << "no failure";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetCode(), net::kErrorTimeout);
    EXPECT_EQ(e.GetUrl(), L"/stall");
  }
  net::HeaderMap_t headers;
  // The same stall seen through PostData, which turns the time-out into a dedicated exception
  // type.
  EXPECT_THROW(client.file->PostData(false, L"/stall", net::kVerbPost, reinterpret_cast<const std::uint8_t*>("x"),
                                     L"text/plain", 1, {}, nullptr, headers, client.cancel),
               net::ConnectionTimeout_t);
}

TEST(TextHttpFile, RepliesAreReadLineByLine) {
  struct Case_t {
    std::string body;
    std::vector<std::string> lines;
    std::string text;
  };
  // A line ends at LF, at CR LF or at a lone CR: "a\\r\\r\\nb" is a, an empty line and b. The text
  // form closes each line with LF, even the last, while an empty body yields no line and no text.
  // The last case checks that long lines come back in one piece.
  const std::vector<Case_t> cases = {
      {"abc", {"abc"}, "abc\n"},
      {"a\r\n\r\nb", {"a", "", "b"}, "a\n\nb\n"},
      {"a\n\nb", {"a", "", "b"}, "a\n\nb\n"},
      {"a\r\r\nb", {"a", "", "b"}, "a\n\nb\n"},
      {"", {}, ""},
      {std::string(2500, 'x') + "\r\n" + std::string(999, 'y'), {std::string(2500, 'x'), std::string(999, 'y')}, {}},
  };
  Server_t server;
  for (std::size_t i = 0; i < cases.size(); ++i) server.Serve("/" + std::to_string(i), TextReply_t::Ok(cases[i].body));
  Client_t client(server);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case_t& c = cases[i];
    SCOPED_TRACE(i);
    const std::wstring path = L"/" + std::to_wstring(i);
    // The long-line case has no expected text, so this comparison is left out for it; the empty
    // body is still compared.
    if (!c.text.empty() || c.body.empty()) {
      EXPECT_EQ(client.Post(net::kVerbGet, path), c.text);
    }
    // Sends the request again without collecting the reply, so that the lines can be drawn one at
    // a time.
    client.file->OpenAndSend(false, net::kVerbGet, path, {}, client.cancel);
    std::vector<std::string> lines;
    while (!client.file->IsEndOfData()) lines.push_back(client.file->ReadLine(__FILE__, __LINE__));
    EXPECT_EQ(lines, c.lines);
    try {
      // Reading past the end throws instead of giving an empty line, which could not be told from
      // a real one. The error holds the caller's line and the full URL.
      client.file->ReadLine("caller", 77);
      ADD_FAILURE() << "no failure";
    } catch (const net::HttpReadFailure_t& e) {
      EXPECT_EQ(e.GetLine(), 77);
      EXPECT_EQ(e.GetUrl(), L"http://127.0.0.1:" + std::to_wstring(server.Port()) + path);
    }
  }
  client.file->Close();
  // Asking a closed file for its end is a programming error and raises an assertion, not an
  // end-of-data result.
  EXPECT_THROW(client.file->IsEndOfData(), glo::Assert_t);
}

TEST(TextHttpFile, MultipartBodiesFollowTheirLayout) {
  Server_t server;
  server.Serve("/up", TextReply_t::Ok("stored"));
  Client_t client(server);
  const std::string& boundary = net::TextHttpFile_t::GetBoundary();
  EXPECT_EQ(boundary, "www.korvex.com_boundary_(:?+)");
  // The zero byte in the middle shows that the data is sent by its length and not as a C string.
  const std::vector<std::uint8_t> data = {'d', 0, 'e'};
  client.file->PostMultipart(false, L"/up", data, "file", "a.gpx", "text/xml", "binary", {{L"X-Extra", L"1"}},
                             client.cancel);
  // With an empty file name, type and encoding, the matching parts of the header are left out
  // instead of being sent empty.
  client.file->PostMultipart(false, L"/up", data, "file", "", "", "", {}, client.cancel);
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("Content-Type"), "multipart/form-data; boundary=\"" + boundary + "\"");
  EXPECT_EQ(requests[0].Header("X-Extra"), "1");
  // The explicit length of 3 keeps the zero byte, at which a plain literal would stop. The leading
  // CR LF is the blank line between the part's headers and its data.
  const std::string tail = "\r\n" + std::string("d\0e", 3) + "\r\n--" + boundary + "--\r\n";
  EXPECT_EQ(requests[0].body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\" ;filename=\"a.gpx\"\r\n" +
                                  "Content-Type: text/xml\r\nContent-Transfer-Encoding: binary\r\n" + tail);
  EXPECT_EQ(requests[1].body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"\r\n" + tail);
}

TEST(TextHttpFile, PostDataSendsItsLengthAndReturnsTheReplyHeaders) {
  Server_t server;
  TextReply_t reply = TextReply_t::Ok("line 1\nline 2");
  // Two headers that differ only in case share one map entry: names are stored in upper case and
  // the first value wins, so 42 is expected. The blank after the colon remains part of the value.
  reply.headers = {"X-Answer: 42", "x-answer: 43"};
  server.Serve("/data", reply);
  Client_t client(server);
  const std::string data = "<a/>";
  glo::Optional_t<std::string> text;
  // The map is filled beforehand to show that PostData discards old entries instead of adding to
  // them.
  net::HeaderMap_t headers = {{L"OLD", L"gone"}};
  client.file->PostData(false, L"/data", net::kVerbGet, reinterpret_cast<const std::uint8_t*>(data.data()),
                        L"text/xml", 4, {{L"X-Extra", L"e"}}, &text, headers, client.cancel);
  EXPECT_EQ(text.Get(), "line 1\nline 2\n");
  EXPECT_EQ(headers.at(L"X-ANSWER"), L" 42");
  EXPECT_EQ(headers.at(L"CONTENT-LENGTH"), L" 13");
  EXPECT_EQ(headers.count(L"OLD"), 0u);
  client.file->PostData(false, L"/data", net::kVerbPost, reinterpret_cast<const std::uint8_t*>(data.data()),
                        L"text/xml", 4, {}, &text, headers, client.cancel);
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].Header("Content-Length"), "4");
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(requests[0].Header("X-Extra"), "e");
  // With a GET the headers announce the length and type of the data, but the server records no
  // body; the same call with POST delivers it.
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[1].body, "<a/>");
  server.Serve("/data", TextReply_t::Status(500));
  try {
    client.file->PostData(false, L"/data", net::kVerbGet, nullptr, L"text/xml", 0, {}, &text, headers, client.cancel);
    ADD_FAILURE() << "no failure";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetCode(), 500u);
    EXPECT_EQ(e.GetUrl(), L"/data");
  }
  // A failed PostData leaves the file closed.
  EXPECT_FALSE(client.file->IsOpen());
}

TEST(TextHttpFile, HttpsTrustsOnlyKnownAuthoritiesAndNeverFallsBackToPlainHttp) {
  Server_t tls(Server_t::Mode_t::kTls);
  ASSERT_TRUE(tls.IsReady());
  Server_t plain;
  plain.Serve("/plain", TextReply_t::Ok("in the clear"));
  tls.Serve("/s", TextReply_t::Ok("secret"));
  TextReply_t down = TextReply_t::Status(302);
  // The redirect leads from HTTPS to the plain server, whose empty request list later proves that
  // it was not followed.
  down.headers = {"Location: " + plain.Url("/plain")};
  tls.Serve("/down", down);
  {
    Client_t client(tls);
    EXPECT_EQ(client.Post(net::kVerbGet, L"/s", {}, true), "secret\n");
    try {
      client.Post(net::kVerbGet, L"/down", {}, true);
      ADD_FAILURE() << "no failure";
    } catch (const net::HttpCommError_t& e) {
      // The refused redirect surfaces as a transport code, not as the status 302.
      EXPECT_GE(e.GetCode(), 12000u);
    }
  }
  EXPECT_TRUE(plain.Requests().empty());
  // The earlier client has already used this server, so the checks below compare against counts
  // taken now.
  const std::size_t before = tls.Requests().size(), connectionsBefore = tls.Connections();
  Client_t untrusting(tls);
  // Replaces the certificate file set by the Client_t constructor, so the certificate accepted
  // above is now refused.
  untrusting.session.SetExtraCaFile(L"");
  try {
    untrusting.Post(net::kVerbGet, L"/s", {}, true);
    ADD_FAILURE() << "no failure";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetCode(), net::kErrorInvalidCertificateAuthority);
  }
  // The connection is opened, but it fails during the TLS handshake, before an HTTP request is
  // sent.
  EXPECT_EQ(tls.Requests().size(), before);
  // Refused at once: no resend, nobody asked to accept the certificate.
  EXPECT_EQ(tls.Connections(), connectionsBefore + 1);
}

// A listener whose queue is full: connecting to it never completes.
class DeadServer_t {
 public:
  DeadServer_t() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so the system picks a free one, and getsockname reads it
    // back afterwards.
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The smallest backlog, so that a few waiting connections are enough to fill the queue;
    // nothing here calls accept.
    listen(m_listener, 0);
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    for (int& filler : m_fillers) {
      // Non-blocking, because a connect that cannot complete would otherwise hold up the
      // constructor.
      filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Gives the pending connections time to take their places before a test connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~DeadServer_t() {
    // The fillers stay open for the lifetime of the object, as closing them earlier could free
    // places in the queue.
    for (const int filler : m_fillers) close(filler);
    close(m_listener);
  }
  int Port() const { return m_port; }

 private:
  int m_listener = -1;
  int m_port = 0;
  int m_fillers[4] = {-1, -1, -1, -1};
};

TEST(TextHttpFile, ADeadServerEndsInTheConnectTimeOut) {
  DeadServer_t dead;
  net::ServerAddress_t address{L"127.0.0.1", static_cast<std::uint16_t>(dead.Port())};
  net::InternetSession_t session(L"agent", 0, false, {}, {});
  // The default of 30 seconds would break the overall limit checked at the end.
  session.SetConnectTimeoutMs(300);
  glo::SmartPtr_t<net::TextHttpFileIntf_t> file(new net::TextHttpFile_t(address, session));
  thr::CancelRequestedFunctor_t cancel;
  const auto start = std::chrono::steady_clock::now();
  try {
    glo::Optional_t<std::string> reply;
    file->Post(false, net::kVerbGet, L"/x", &reply, cancel, {}, nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetCode(), net::kErrorTimeout);
  }
  net::HeaderMap_t headers;
  // No connection is made here either, and PostData reports it with the same type as a stalled
  // reply.
  EXPECT_THROW(file->PostData(false, L"/x", net::kVerbGet, nullptr, L"text/plain", 0, {}, nullptr, headers, cancel),
               net::ConnectionTimeout_t);
  // The limit covers both calls together, so it leaves room for several attempts of 300 ms in
  // each.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

}  // namespace
