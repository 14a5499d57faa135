/*
 * Carries out HTTP and HTTPS exchanges through libcurl's multi interface and offers them as a text
 * client and a file downloader. HttpFile_t holds the current HttpRequest_t, which collects headers
 * first; then Start builds a fresh handle, Pump drives it and Finish turns the outcome into a
 * status or an InternetException_t. A text reply is received whole and then split into lines,
 * while BinaryHttpFile_t returns from Send after the head and pulls the body in DownloadToFile.
 * Limits, proxy data and time-outs are read from the session at the start of every send.
 */
#include "net/NET_HttpFile.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <string.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "net/NET_Utilities.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"

namespace net {

namespace {

void InitializeCurl() {
  // libcurl wants its global set-up done before the first handle is made; call_once also holds
  // back a second thread until the first has finished it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The transport's failures in the numbering the rules and the logs use.
std::uint32_t ToInternetError(CURLcode code) {
  // Callers decide by these numbers: SendWithRetry gives up at once on the certificate code but
  // retries a failed connection. A result without a case, such as the write error that follows
  // when OnBody refuses data, becomes kErrorInvalidServerResponse.
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kErrorTimeout;
    case CURLE_ABORTED_BY_CALLBACK: return kErrorOperationCancelled;
    // A host name that does not match the certificate is a failed verification to libcurl too, so
    // it ends up under the authority code.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return kErrorInvalidCertificateAuthority;
    case CURLE_SSL_CONNECT_ERROR: return kErrorSecurityChannel;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrorCannotConnect;
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrorUnrecognizedScheme;
    case CURLE_TOO_MANY_REDIRECTS: return kErrorRedirectFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return kErrorConnectionAborted;
    default: return kErrorInvalidServerResponse;
  }
}

// Compares the names before the colon without regard to case: "accept: a" and "Accept:" match,
// both with the colon at index 6. A line without a colon matches nothing.
bool SameHeaderName(const std::string& a, const std::string& b) {
  const std::size_t ca = a.find(':'), cb = b.find(':');
  return ca != std::string::npos && ca == cb && strncasecmp(a.data(), b.data(), ca) == 0;
}

}  // namespace

// One request: what is sent and, once sent, the reply. A text reply is held
// in memory, bounded, and read from there; a streamed reply (a download) is
// held only a window at a time, the transfer pausing while the window is full.
class HttpRequest_t {
 public:
  // Bounds text replies only: a body of exactly 16777216 bytes passes, one byte more ends the
  // transfer.
  static constexpr std::size_t kMaxReplyBytes = std::size_t(16) << 20;
  static constexpr std::size_t kStreamWindow = 64 * 1024;

  HttpRequest_t(const ServerAddress_t& server, InternetSession_t& session, bool secure, int verb,
                const std::wstring& objectPath)
      : m_session(session), m_verb(verb) {
    std::string host = glo::ToUtf8(server.host);
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    m_secure = secure;
    m_url = std::string(secure ? "https" : "http") + "://" + host + ":" + std::to_string(server.port) +
            glo::ToUtf8(objectPath);
  }

  // A GET of a whole http or https URL.
  HttpRequest_t(InternetSession_t& session, const std::wstring& url)
      : m_session(session), m_verb(kVerbGet), m_secure(url.rfind(L"https:", 0) == 0), m_url(glo::ToUtf8(url)) {}

  ~HttpRequest_t() { Stop(); }
  // libcurl is given the address of this object and of its members, so the object must stay where
  // it is while a handle exists.
  HttpRequest_t(const HttpRequest_t&) = delete;
  HttpRequest_t& operator=(const HttpRequest_t&) = delete;

  std::vector<std::string>& Headers() { return m_headers; }
  const std::string& GetUrl() const { return m_url; }
  std::uint32_t GetStatus() const { return m_status; }
  const std::string& GetRawHeaders() const { return m_rawHeaders; }

  // One whole exchange; a transport failure raises InternetException_t.
  void Send(const std::uint8_t* data, std::size_t length, thr::CancelRequested_t* cancel) {
    Start(data, length, cancel, false);
    while (!m_finished) Pump();
    Finish();
  }
  // Sends and returns once the head of the final answer is in; the body
  // follows through ReadStream.
  void SendStreamed(thr::CancelRequested_t* cancel) {
    Start(nullptr, 0, cancel, true);
    while (!m_finished && !m_headDone) Pump();
    if (m_finished) Finish();
    m_status = ResponseCode();
  }
  // Up to size bytes of the body; 0 at its end. While it waits for bytes it
  // refreshes the progress, if any, which may be holding a change back.
  std::size_t ReadStream(char* buffer, std::size_t size, thr::CancelRequested_t& cancel,
                         thr::Progress_t* progress = nullptr) {
    for (;;) {
      // Bytes already received go out before the end is looked at, so a transfer that broke off
      // still delivers them, and a later call raises the failure.
      if (m_read < m_body.size()) return Read(buffer, size);
      if (m_finished) {
        Finish();
        return 0;
      }
      if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
      m_watch.cancel = &cancel;
      // The order matters: curl_easy_pause can call OnBody at once with the chunk refused before.
      // The buffer and m_paused must be reset by then, or new bytes would be thrown away and a
      // fresh pause forgotten. The stall clock restarts because nothing moves during a pause,
      // however long the reader took.
      if (m_paused) {
        m_body.clear();
        m_read = 0;
        m_paused = false;
        m_watch.lastMove = std::chrono::steady_clock::now();
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
      }
      // Resuming may already have filled the buffer; then there is nothing to wait for.
      if (m_read >= m_body.size()) {
        // Here, not in the transfer's callback: the display may raise, and
        // nothing may be raised through the transfer's C code.
        if (progress != nullptr) progress->Refresh();
        Pump();
      }
    }
  }

  std::size_t Read(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, m_body.size() - m_read);
    std::copy_n(m_body.data() + m_read, n, buffer);
    m_read += n;
    return n;
  }

 private:
  // The transfer's watch: a cancel ends it, and so does a stall (no byte
  // moving either way for the session's stall time).
  struct Watch_t {
    thr::CancelRequested_t* cancel = nullptr;
    std::chrono::milliseconds stallTime{0};
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    curl_off_t received = 0, sent = 0;
    bool stalled = false;
  };

  void Start(const std::uint8_t* data, std::size_t length, thr::CancelRequested_t* cancel, bool streamed);
  void Pump();
  void Finish();
  // The easy handle leaves the multi handle before either is cleaned up, and the header list is
  // freed after the handle that points to it. Clearing the pointers lets Start and the destructor
  // both call this, with or without a transfer.
  void Stop() {
    if (m_multi != nullptr) {
      if (m_easy != nullptr) {
        // Removing the handle reports progress once more, and the cancel
        // flag of the last transfer may be gone by now: no more reports.
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 1L);
        curl_multi_remove_handle(m_multi, m_easy);
      }
      curl_multi_cleanup(m_multi);
    }
    if (m_easy != nullptr) curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_list);
    m_multi = nullptr;
    m_easy = nullptr;
    m_list = nullptr;
  }
  std::uint32_t ResponseCode() const {
    long status = 0;
    if (m_easy != nullptr) curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<std::uint32_t>(status);
  }

  // Called by libcurl while Pump or a resume runs. Apart from the pause value, returning anything
  // but the count offered makes the transfer fail; m_tooLarge then tells Finish the reason.
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& request = *static_cast<HttpRequest_t*>(context);
    const std::size_t bytes = size * count;
    if (request.m_streamed) {
      // The test looks at the unread bytes before the chunk is added: with 65000 unread, a chunk
      // of 16384 is still taken and the next one pauses. The refused chunk is offered again later,
      // so it must be neither stored nor counted here.
      if (request.m_body.size() - request.m_read >= kStreamWindow) {
        request.m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
      }
      const std::uint64_t limit = request.m_session.GetMaxStreamBytes();
      // A body of exactly the limit passes: with a limit of 1000 and 900 bytes counted, a chunk of
      // 100 is taken and one of 101 ends the transfer. 0 means no limit.
      if (limit != 0 && request.m_streamedBytes + bytes > limit) {
        request.m_tooLarge = true;
        return 0;
      }
      request.m_streamedBytes += bytes;
    } else if (request.m_body.size() + bytes > kMaxReplyBytes) {
      request.m_tooLarge = true;
      return 0;
    }
    request.m_body.append(data, bytes);
    return bytes;
  }
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto& request = *static_cast<HttpRequest_t*>(context);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // Each status line starts the head of a further answer (a redirection,
    // an interim answer): only the last head is kept.
    if (line.substr(0, 5) == "HTTP/") request.m_rawHeaders.clear();
    // A line that would take the head past 256 KB is dropped but reported as taken, so the
    // transfer goes on.
    if (request.m_rawHeaders.size() + bytes <= 256 * 1024) request.m_rawHeaders.append(data, bytes);
    // The blank line closes one head. A 302 with a Location line is followed, so its head is not
    // the final one; a 304 without Location is, and a 100 is not. The line feed in the search
    // keeps "Content-Location:" from counting.
    if (line == "\r\n" || line == "\n") {
      const std::uint32_t status = request.ResponseCode();
      const bool redirected = status >= 300 && status < 400 && strcasestr(request.m_rawHeaders.c_str(), "\nLocation:");
      if (status >= 200 && !redirected) request.m_headDone = true;
    }
    return bytes;
  }
  // A non-zero return aborts the transfer; stalled lets Finish tell a time-out from a cancel. The
  // clock starts in Start, so connecting and waiting for the answer count too. With a stall time
  // of 30000 ms and the last byte at second 10, the first call at or after second 40 gives up.
  static int OnProgress(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto& watch = *static_cast<Watch_t*>(context);
    if (watch.cancel != nullptr && watch.cancel->IsRequested()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (received != watch.received || sent != watch.sent) {
      watch.received = received;
      watch.sent = sent;
      watch.lastMove = now;
    } else if (now - watch.lastMove >= watch.stallTime) {
      watch.stalled = true;
      return 1;
    }
    return 0;
  }
  static CURLcode OnSslContext(CURL*, void* context, void* file) {
    // Adds the file's authorities to those already in the store. A file that cannot be loaded
    // fails the connection instead of being passed over, under the certificate code that
    // SendWithRetry does not retry.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    return X509_STORE_load_file(store, static_cast<const std::string*>(file)->c_str()) == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
  }

  InternetSession_t& m_session;
  int m_verb;
  bool m_secure = false;
  std::string m_url;
  std::vector<std::string> m_headers;
  std::uint32_t m_status = 0;
  std::string m_rawHeaders;
  std::string m_body;
  // Index in m_body of the first unread byte; it must go back to 0 wherever m_body is cleared,
  // since the unread count is the size minus this.
  std::size_t m_read = 0;
  std::uint64_t m_streamedBytes = 0;
  bool m_tooLarge = false;

  CURLM* m_multi = nullptr;
  CURL* m_easy = nullptr;
  curl_slist* m_list = nullptr;
  char m_error[CURL_ERROR_SIZE] = {};
  std::string m_extraCa, m_proxyUser, m_proxyPassword;
  Watch_t m_watch;
  bool m_streamed = false;
  bool m_paused = false;
  bool m_headDone = false;
  bool m_finished = false;
  CURLcode m_result = CURLE_OK;
  std::uint32_t m_connectRetriesLeft = 0;
};

void HttpRequest_t::Start(const std::uint8_t* data, std::size_t length, thr::CancelRequested_t* cancel,
                          bool streamed) {
  InitializeCurl();
  // The same request can be sent again after a proxy prompt or a failure: all state of the last
  // exchange goes, while m_headers and m_url stay.
  Stop();
  m_status = 0;
  m_rawHeaders.clear();
  m_body.clear();
  m_read = 0;
  m_streamedBytes = 0;
  m_tooLarge = false;
  m_streamed = streamed;
  m_paused = false;
  m_headDone = false;
  m_finished = false;
  m_result = CURLE_OK;
  m_error[0] = '\0';
  m_connectRetriesLeft = m_session.GetConnectRetries();
  m_watch = Watch_t();
  m_watch.cancel = cancel;
  m_watch.stallTime = std::chrono::milliseconds(m_session.GetStallTimeoutMs());
  m_easy = curl_easy_init();
  m_multi = curl_multi_init();
  if (m_easy == nullptr || m_multi == nullptr)
    throw InternetException_t(__FILE__, __LINE__, kErrorInvalidServerResponse, L"no HTTP client");
  CURL* curl = m_easy;
  for (const std::string& line : m_headers) m_list = curl_slist_append(m_list, line.c_str());
  // No interim "100 Continue" round trip.
  m_list = curl_slist_append(m_list, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_error);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A secure request never goes on in the clear.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, m_secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // An eleventh redirection ends the transfer with kErrorRedirectFailed.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 is the value that makes libcurl compare the host name with the certificate; a valid chain
  // alone is not enough.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Kept in a member because OnSslContext receives its address later, when the connection is made.
  m_extraCa = glo::ToUtf8(m_session.GetExtraCaFile());
  if (!m_extraCa.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &m_extraCa);
  }
  // Keeps libcurl from using signals for time-outs, which do not go together with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_session.GetConnectTimeoutMs()));
  if (m_session.GetTransferTimeLimitMs() != 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_session.GetTransferTimeLimitMs()));
  // Refuses a reply whose declared length is too large before its body is read; OnBody counts the
  // bytes of a streamed reply that declares none.
  if (m_session.GetMaxStreamBytes() != 0)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_session.GetMaxStreamBytes()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_watch);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (!m_session.GetProxy().empty()) curl_easy_setopt(curl, CURLOPT_PROXY, m_session.GetProxy().c_str());
  // Read at each send, so credentials that CheckProxyAuthentication stored after a 407 take effect
  // on the next attempt.
  if (m_session.GetProxyCredentials(m_proxyUser, m_proxyPassword)) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, m_proxyUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, m_proxyPassword.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  }
  // Indexed by the verb number, so the order must follow the kVerb constants. POST, GET and HEAD
  // have cases of their own below.
  static const char* const kVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
  switch (m_verb) {
    case kVerbPost:
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data != nullptr ? length : 0));
      // libcurl does not copy the body: the bytes must stay in place until the transfer ends,
      // which Send ensures by not returning earlier. The size is given apart, so the data may
      // contain zero bytes.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data != nullptr ? reinterpret_cast<const char*>(data) : "");
      break;
    case kVerbGet: curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L); break;
    case kVerbHead: curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); break;
    default: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, kVerbs[m_verb]); break;
  }
  if (m_session.IsStatusCallbackOn()) m_session.OnStatusCallback(1, 30, nullptr, 0);
  curl_multi_add_handle(m_multi, m_easy);
}

// One round of the transfer: moves what is ready, checks for the end and otherwise waits at most
// 200 ms for the network. Callers repeat it until m_finished or the state they need is set.
void HttpRequest_t::Pump() {
  int running = 0;
  curl_multi_perform(m_multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
    if (message->msg != CURLMSG_DONE || message->easy_handle != m_easy) continue;
    m_result = message->data.result;
    // Taking the handle out and putting it back starts the transfer over; with 2 retries there are
    // at most 3 connection attempts in one send. m_result is copied before, as the message is no
    // longer valid once the handle is removed.
    if (m_result == CURLE_COULDNT_CONNECT && m_connectRetriesLeft > 0) {
      --m_connectRetriesLeft;
      curl_multi_remove_handle(m_multi, m_easy);
      curl_multi_add_handle(m_multi, m_easy);
      return;
    }
    m_finished = true;
    return;
  }
  // A paused transfer is not waited for, since it moves again only when ReadStream resumes it.
  if (running > 0 && !m_paused) curl_multi_poll(m_multi, nullptr, 0, 200, nullptr);
}

void HttpRequest_t::Finish() {
  if (m_session.IsStatusCallbackOn()) m_session.OnStatusCallback(1, 41, nullptr, 0);
  long connectStatus = 0;
  curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
  if (m_result != CURLE_OK) {
    // A proxy that wants credentials before it opens a tunnel answers like a
    // server would.
    if (connectStatus == 407) {
      // Without an exception Send returns normally and CheckProxyAuthentication can ask for
      // credentials; an exception would make SendWithRetry repeat the request without them.
      m_status = 407;
      return;
    }
    // The flags come before libcurl's own result, which is the same for a stall and a cancel:
    // CURLE_ABORTED_BY_CALLBACK.
    const std::uint32_t code = m_tooLarge       ? kErrorInvalidServerResponse
                               : m_watch.stalled ? kErrorTimeout
                                                 : ToInternetError(m_result);
    throw InternetException_t(__FILE__, __LINE__, code,
                              glo::FromUtf8(m_error[0] != '\0' ? m_error : curl_easy_strerror(m_result)));
  }
  m_status = ResponseCode();
}

// --- HttpFile_t ---------------------------------------------------------

HttpFile_t::HttpFile_t(const ServerAddress_t& server, InternetSession_t& session)
    : m_server(&server), m_session(&session) {}

// Defined here because deleting the request needs the complete HttpRequest_t.
HttpFile_t::~HttpFile_t() noexcept(false) = default;

// Replaces any earlier request and its reply; nothing is sent yet, so headers can still be added.
// Server and session are held by pointer and must outlive this object.
HttpRequest_t& HttpFile_t::Open(bool secure, int verb, const std::wstring& objectPath) {
  m_request = std::make_unique<HttpRequest_t>(*m_server, *m_session, secure, verb, objectPath);
  return *m_request;
}

HttpRequest_t& HttpFile_t::Request() const {
  glo::Assert(m_request != nullptr, __FILE__, __LINE__);
  return *m_request;
}

// False while the status is 0, that is, before an answer has come in.
bool HttpFile_t::QueryStatusCode(std::uint32_t& status) {
  status = Request().GetStatus();
  return status != 0;
}

// True means the answer stands, false that the request is to be sent again. Attempts 0 to 2 ask
// for credentials and store them in the session; a 407 on attempt 3 stands and reaches the caller
// as the status.
bool HttpFile_t::CheckProxyAuthentication(int attempt) {
  std::uint32_t status = 0;
  QueryStatusCode(status);
  if (status != 407 || attempt == 3) return true;
  std::wstring user, password;
  if (!AskProxyCredentials(GetUrl(), user, password)) throw HttpProxyFail_t(__FILE__, __LINE__, GetUrl());
  m_session->SetProxyCredentials(user, password);
  return false;
}

bool HttpFile_t::IsOpen() const { return m_request != nullptr; }

void HttpFile_t::Close() { m_request.reset(); }

std::wstring HttpFile_t::GetUrl() const { return glo::FromUtf8(Request().GetUrl()); }

// The first line with a name wins: extra headers added later cannot replace the Accept and
// User-Agent lines of OpenRequest, and adding the same header before a second send changes
// nothing. Line ends are cut off because libcurl writes its own.
void HttpFile_t::AddHeader(HttpRequest_t& request, const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (const std::string& present : request.Headers())
    if (SameHeaderName(present, text)) return;
  request.Headers().push_back(text);
}

void HttpFile_t::AddUserAgentHeader(HttpRequest_t& request) {
  const win::AppMetaData_t& meta = win::GetAppMetaData();
  AddHeader(request, "User-Agent: " + glo::ToUtf8(meta.GetProductName()) + " " + glo::ToUtf8(meta.GetVersionText()) +
                         "\r\n");
}

// --- TextHttpFile_t -----------------------------------------------------

TextHttpFile_t::TextHttpFile_t(const ServerAddress_t& server, InternetSession_t& session)
    : HttpFile_t(server, session) {}

// The counters go with the request, or bytes left from the old reply would be read as the start of
// the next one.
void TextHttpFile_t::Close() {
  HttpFile_t::Close();
  m_position = 0;
  m_count = 0;
}

const std::string& TextHttpFile_t::GetBoundary() {
  static const std::string boundary = glo::ToUtf8(GetDefaultServerHost()) + "_boundary_(:?+)";
  return boundary;
}

void TextHttpFile_t::OpenRequest(bool secure, int verb, const std::wstring& objectPath) {
  Close();
  glo::Assert(verb >= kVerbPost && verb <= kVerbUnlink, __FILE__, __LINE__);
  HttpRequest_t& request = Open(secure, verb, objectPath);
  AddHeader(request, "Accept: text/*\r\n");
  AddUserAgentHeader(request);
}

void TextHttpFile_t::SendWithRetry(int verb, const std::uint8_t* data, std::size_t length,
                                   thr::CancelRequested_t& cancel) {
  const bool withBody = verb == kVerbPost && data != nullptr && length != 0;
  // Attempt 3 is the last that can run: an answer is then accepted whatever its status, and a
  // failure is thrown on. A transport failure on attempts 0 to 2 sends the same bytes again, so a
  // POST can reach the server more than once.
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    try {
      Request().Send(withBody ? data : nullptr, withBody ? length : 0, &cancel);
      if (CheckProxyAuthentication(attempt)) return;
    } catch (const InternetException_t& e) {
      // An untrusted certificate is never accepted on the user's behalf.
      if (e.GetCode() == kErrorInvalidCertificateAuthority || e.GetCode() == kErrorOperationCancelled ||
          attempt >= 3)
        throw;
    }
  }
}

void TextHttpFile_t::OpenAndSend(bool secure, int verb, const std::wstring& objectPath, const std::string& body,
                                 thr::CancelRequested_t& cancel) {
  try {
    OpenRequest(secure, verb, objectPath);
    if (verb == kVerbPost) AddHeader(Request(), "Content-Type: application/x-www-form-urlencoded\r\n");
    SendWithRetry(verb, reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), cancel);
  } catch (...) {
    Close();
    throw;
  }
}

// Line ends come out as single line feeds, and the last line gets one too: a, CR LF, b becomes a,
// LF, b, LF. An empty reply stays empty.
std::string TextHttpFile_t::ReadReplyText(thr::CancelRequested_t& cancel) {
  std::string text;
  while (!IsEndOfData()) {
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    text += ReadLine(__FILE__, __LINE__);
    text += '\n';
  }
  return text;
}

void TextHttpFile_t::PostMany(bool secure, int verb, const std::vector<std::wstring>& objectPaths,
                              const std::vector<std::string>& bodies, std::map<std::wstring, std::string>& replies,
                              thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress) {
  replies.clear();
  if (progress != nullptr) progress->SetPhase(Phase_t::Connecting, progress->GetTotal());
  std::wstring current;
  try {
    for (std::size_t i = 0; i < objectPaths.size(); ++i) {
      current = objectPaths[i];
      if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
      // bodies is either empty or has an entry for each path; at() throws when the list is too
      // short.
      OpenAndSend(secure, verb, current, bodies.empty() ? std::string() : bodies.at(i), cancel);
      glo::Assert(IsOpen(), __FILE__, __LINE__);
      if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
      std::uint32_t status = 0;
      QueryStatusCode(status);
      if (status != 200) throw HttpCommError_t(__FILE__, __LINE__, current, status);
      if (progress != nullptr) progress->SetPhase(Phase_t::Downloading, progress->GetTotal());
      // A path listed twice is requested twice and keeps the later reply. When a request fails,
      // the replies before it stay in the map.
      replies[current] = ReadReplyText(cancel);
    }
  } catch (const InternetException_t& e) {
    if (e.GetCode() == kErrorOperationCancelled) throw glo::Terminate_t(__FILE__, __LINE__);
    // One exception type thus carries both kinds of code, 12002 for a time-out and 404 for a
    // missing page, with the path that failed.
    throw HttpCommError_t(__FILE__, __LINE__, current, e.GetCode());
  }
}

void TextHttpFile_t::Post(bool secure, int verb, const std::wstring& objectPath, glo::Optional_t<std::string>* reply,
                          thr::CancelRequested_t& cancel, const std::string& body,
                          thr::PhasedProgress_t<Phase_t>* progress) {
  std::vector<std::string> bodies;
  if (verb == kVerbPost && !body.empty()) bodies.push_back(body);
  std::map<std::wstring, std::string> replies;
  PostMany(secure, verb, {objectPath}, bodies, replies, cancel, progress);
  if (reply != nullptr && !replies.empty()) *reply = replies.begin()->second;
}

// Overwrites the buffer, so it may run only when every byte in it is used. At the end of the reply
// both counters become 0, and further calls return false again.
bool TextHttpFile_t::Refill() {
  m_count = Request().Read(m_buffer, kBufferSize);
  m_position = 0;
  return m_count > 0;
}

std::string TextHttpFile_t::ReadLine(const char* sourceFile, unsigned line) {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  std::string result;
  bool consumed = false;
  char end = 0;
  while (m_position < m_count || Refill()) {
    const char c = m_buffer[m_position++];
    consumed = true;
    if (c == '\n' || c == '\r') {
      end = c;
      break;
    }
    result += c;
  }
  if (end != 0) {
    // At most one line feed and one carriage return, in either order.
    bool lineFeed = end == '\n', carriageReturn = end == '\r';
    // Refilling here matters when a carriage return is the buffer's last byte and its line feed
    // comes with the next fill, which would otherwise read as an empty line. A second line feed is
    // left in place, so blank lines survive.
    while (m_position < m_count || Refill()) {
      const char c = m_buffer[m_position];
      if (c == '\n' && !lineFeed)
        lineFeed = true;
      else if (c == '\r' && !carriageReturn)
        carriageReturn = true;
      else
        break;
      ++m_position;
    }
  }
  // A blank line counts as consumed and returns an empty string; only a call at the end of the
  // data fails, so test IsEndOfData first.
  if (!consumed) throw HttpReadFailure_t(sourceFile, line, GetUrl());
  return result;
}

bool TextHttpFile_t::IsEndOfData() {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  // A used-up buffer is not yet the end, as the request may hold more of the reply.
  if (m_position == m_count) Refill();
  return m_position == m_count;
}

namespace {

void AddExtraHeaders(HttpRequest_t& request, const HeaderMap_t& extraHeaders,
                     void (*add)(HttpRequest_t&, const std::string&)) {
  for (const auto& [name, value] : extraHeaders) add(request, glo::ToUtf8(name) + ": " + glo::ToUtf8(value) + "\r\n");
}

}  // namespace

void TextHttpFile_t::PostMultipart(bool secure, const std::wstring& objectPath,
                                   const std::vector<std::uint8_t>& partData, const std::string& partName,
                                   const std::string& fileName, const std::string& contentType,
                                   const std::string& transferEncoding, const HeaderMap_t& extraHeaders,
                                   thr::CancelRequested_t& cancel) {
  try {
    const std::string& boundary = GetBoundary();
    OpenRequest(secure, kVerbPost, objectPath);
    // The quotes are needed: the boundary contains characters, such as the colon and the question
    // mark, that may not stand bare in a header parameter.
    AddHeader(Request(), "Content-Type: multipart/form-data; boundary=\"" + boundary + "\"\r\n");
    AddExtraHeaders(Request(), extraHeaders, &HttpFile_t::AddHeader);
    std::string body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + partName + "\"";
    if (!fileName.empty())
      body += " ;filename=\"" + fileName + "\"\r\n";
    else
      body += "\r\n";
    if (!contentType.empty()) body += "Content-Type: " + contentType + "\r\n";
    if (!transferEncoding.empty()) body += "Content-Transfer-Encoding: " + transferEncoding + "\r\n";
    // The blank line ends the part's headers. The data follows byte for byte, and the line break
    // after it belongs to the closing delimiter.
    body += "\r\n";
    body.append(partData.begin(), partData.end());
    body += "\r\n--" + boundary + "--\r\n";
    SendWithRetry(kVerbPost, reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), cancel);
  } catch (...) {
    Close();
    throw;
  }
}

void TextHttpFile_t::PostData(bool secure, const std::wstring& objectPath, int verb, const std::uint8_t* data,
                              const std::wstring& contentType, std::uint32_t length, const HeaderMap_t& extraHeaders,
                              glo::Optional_t<std::string>* replyText, HeaderMap_t& replyHeaders,
                              thr::CancelRequested_t& cancel) {
  try {
    OpenRequest(secure, verb, objectPath);
    AddHeader(Request(), "Content-Type: " + glo::ToUtf8(contentType) + "\r\n");
    AddHeader(Request(), "Content-Length: " + std::to_string(length) + "\r\n");
    AddExtraHeaders(Request(), extraHeaders, &HttpFile_t::AddHeader);
    SendWithRetry(verb, data, length, cancel);
    glo::Assert(IsOpen(), __FILE__, __LINE__);
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    std::uint32_t status = 0;
    QueryStatusCode(status);
    if (status != 200) throw HttpCommError_t(__FILE__, __LINE__, objectPath, status);
    // Reached for status 200 only; with any other status the caller's replyHeaders stay as they
    // were.
    replyHeaders = ParseHttpHeaders(glo::ToWideString(Request().GetRawHeaders(), 1252));
    const std::string text = ReadReplyText(cancel);
    if (replyText != nullptr) *replyText = text;
  } catch (const InternetException_t& e) {
    Close();
    // A stall and an exceeded time limit both arrive under this code and get a type of their own
    // here, where PostMany reports HttpCommError_t.
    if (e.GetCode() == kErrorTimeout) throw ConnectionTimeout_t(__FILE__, __LINE__);
    throw;
  } catch (...) {
    Close();
    throw;
  }
}

// --- BinaryHttpFile_t ---------------------------------------------------

BinaryHttpFile_t::BinaryHttpFile_t(const ServerAddress_t& server, InternetSession_t& session,
                                   const std::wstring& objectPath, bool secure)
    : HttpFile_t(server, session) {
  Open(secure, kVerbGet, objectPath);
}

void BinaryHttpFile_t::Send() { Send(m_sendCancel); }

void BinaryHttpFile_t::Send(thr::CancelRequested_t& cancel) {
  try {
    HttpRequest_t& request = Request();
    AddUserAgentHeader(request);
    // No Accept header at all.
    AddHeader(request, "Accept:");
    for (int attempt = 0; attempt < 6; ++attempt) {
      // Returns with the head in and the body still to come. Only a 407 is acted on: a 404 returns
      // normally too, so the caller must query the status before saving the body.
      request.SendStreamed(&cancel);
      if (CheckProxyAuthentication(attempt)) return;
    }
  } catch (const InternetException_t& e) {
    Close();
    if (e.GetCode() == kErrorOperationCancelled && cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    // Close has dropped the request, so GetUrl is no longer usable and the error carries the code
    // alone.
    throw HttpCommError_t(__FILE__, __LINE__, e.GetCode());
  } catch (const HttpException_t&) {
    Close();
    throw;
  }
}

void BinaryHttpFile_t::DownloadToFile(const std::wstring& localPath, const char* sourceFile, unsigned line,
                                      thr::Progress_t* progress, thr::CancelRequested_t& cancel,
                                      const glo::Optional_t<std::uint8_t>& percentStep) {
  HttpRequest_t& request = Request();
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and 0600 gives a new file to
  // its owner alone. After a later failure the partly written file stays for the caller to deal
  // with.
  const int fd = open(win::ToSystemPath(localPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw glo::FileError_t(sourceFile, line, localPath);
  struct Closer_t {
    int fd;
    ~Closer_t() { close(fd); }
  } closer{fd};
  // Does not wait: a lock held elsewhere makes the download fail as a file error. Closer_t
  // releases the lock on every way out by closing the descriptor.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) throw glo::FileError_t(sourceFile, line, localPath);
  const std::uint32_t step = GetDownloadStep(percentStep, progress);
  std::uint16_t blocks = 0;
  char buffer[1024];
  for (;;) {
    std::size_t n = 0;
    try {
      // A whole block unless the reply ends first.
      for (std::size_t got = 1; n < sizeof buffer && got > 0; n += got)
        got = request.ReadStream(buffer + n, sizeof buffer - n, cancel, progress);
    } catch (const InternetException_t& e) {
      if (e.GetCode() == kErrorOperationCancelled) throw glo::Terminate_t(__FILE__, __LINE__);
      throw HttpCommError_t(__FILE__, __LINE__, GetUrl(), e.GetCode());
    }
    if (n > 0) {
      // write may take fewer bytes than offered; the rest is offered again.
      for (std::size_t done = 0; done < n;) {
        const ssize_t written = write(fd, buffer + done, n - done);
        if (written <= 0) throw glo::FileError_t(sourceFile, line, localPath);
        done += static_cast<std::size_t>(written);
      }
      ++blocks;
      // Progress counts blocks of 1024 bytes, the last perhaps shorter. With step 100,
      // Advance(100) follows blocks 100, 200 and so on; step 0 reports nothing.
      if (progress != nullptr && step != 0 && blocks == step) {
        progress->Advance(step);
        blocks = 0;
      }
    }
    // Tested before the end of the body, so a cancel that comes with the last block still raises
    // Terminate_t although all bytes are written.
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    if (n == 0) break;
  }
}

std::uint32_t GetUrlStatus(InternetSession_t& session, const std::wstring& url) {
  HttpRequest_t request(session, url);
  const win::AppMetaData_t& meta = win::GetAppMetaData();
  request.Headers().push_back("User-Agent: " + glo::ToUtf8(meta.GetProductName()) + " " +
                              glo::ToUtf8(meta.GetVersionText()));
  request.Headers().push_back("Accept: text/*");
  // There is no cancel flag and no proxy prompt here: a 407 is returned like any status, and a
  // transport failure leaves as InternetException_t. The whole body is fetched, so one above
  // kMaxReplyBytes fails. After redirections the status is that of the last answer.
  request.Send(nullptr, 0, nullptr);
  return request.GetStatus();
}

std::uint32_t GetDownloadStep(const glo::Optional_t<std::uint8_t>& percentStep, const thr::Progress_t* progress) {
  // Without a percentage or a progress each block counts as a step. Otherwise 5 percent of a total
  // of 2000 gives 100 blocks, 250 is cut to 100 percent, and 0 percent gives step 0.
  if (!percentStep.IsSet() || progress == nullptr) return 1;
  const unsigned percent = std::min<unsigned>(percentStep.Get(), 100);
  return static_cast<std::uint32_t>(glo::RoundToInt(percent / 100.0 * static_cast<std::uint32_t>(progress->GetTotal())));
}

}  // namespace net
