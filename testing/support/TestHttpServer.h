#pragma once
// A small HTTP server on 127.0.0.1 for tests of the program's HTTP client:
// it records every request (method, target, headers, body) and answers each
// path as the test scripted it, one connection at a time, on a thread of its
// own, and never reaches beyond the machine. In its TLS mode it speaks HTTPS
// with a certificate of a throwaway authority made for the test run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vdtest {

class TestHttpServer_t {
 public:
  struct Reply_t {
    int status = 200;
    std::string body;
    // Further header lines ("Name: value"), sent as they stand.
    std::vector<std::string> headers;
    // Sent after the body: this many more bytes ("x"), then the tail.
    std::uint64_t extraBytes = 0;
    // Without a length the answer ends when the connection closes.
    bool sendLength = true;
    // Waited before the answer starts.
    std::chrono::milliseconds delay{0};
    std::string tail;
    // After the body the connection stays open and silent until the client
    // leaves or the server stops.
    bool stall = false;
    // The length announced is this much larger than what is sent before the
    // connection is closed.
    std::uint64_t missingBytes = 0;
    // Closes the connection without any answer.
    bool hangUp = false;

    // A success with that body.
    static Reply_t Ok(std::string body) {
      Reply_t reply;
      reply.body = std::move(body);
      return reply;
    }
    static Reply_t Status(int status, std::string body = {}) {
      Reply_t reply = Ok(std::move(body));
      reply.status = status;
      return reply;
    }
    // A success that starts only after the delay.
    static Reply_t Late(std::string body, std::chrono::milliseconds delay) {
      Reply_t reply = Ok(std::move(body));
      reply.delay = delay;
      return reply;
    }
    // A success padded with extra bytes before the tail.
    static Reply_t Padded(std::string body, std::uint64_t extraBytes, std::string tail = {}, bool sendLength = true) {
      Reply_t reply = Ok(std::move(body));
      reply.extraBytes = extraBytes;
      reply.tail = std::move(tail);
      reply.sendLength = sendLength;
      return reply;
    }
  };

  struct Request_t {
    std::string method;
    // As sent: a path, or a whole URL when the client took the server for
    // its proxy.
    std::string target;
    // The header lines as sent, in order, without their line ends.
    std::vector<std::string> headers;
    std::string body;
    // The value of the first header of that name (any case), or empty.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
  };

  enum class Mode_t { kHttp, kTls };
  explicit TestHttpServer_t(Mode_t mode = Mode_t::kHttp);
  ~TestHttpServer_t();
  TestHttpServer_t(const TestHttpServer_t&) = delete;
  TestHttpServer_t& operator=(const TestHttpServer_t&) = delete;

  // Unknown paths are answered 404; a target with a query that is not
  // scripted as such is answered as its path.
  void Serve(const std::string& path, Reply_t reply);
  // Replies given in turn to the path; the last one stays.
  void ServeInTurn(const std::string& path, std::vector<Reply_t> replies);
  // Requests in proxy form (a whole URL as target) are answered 407 with a
  // Proxy-Authenticate challenge.
  void RequireProxyAuthentication(bool require);
  // "http://127.0.0.1:<port>" + path ("https://" in TLS mode).
  std::string Url(const std::string& path) const;
  int Port() const { return m_port; }
  // TLS mode: the authority's certificate (PEM), for the client to trust.
  const std::string& CaFile() const { return m_caFile; }
  // False when the TLS mode could not be set up (no openssl program).
  bool IsReady() const { return m_ready; }
  // The paths asked for, in order.
  std::vector<std::string> Requests() const;
  std::vector<Request_t> Recorded() const;
  // The connections accepted so far (also those that never made a request,
  // such as a TLS handshake the client gave up).
  std::size_t Connections() const { return m_connections.load(); }

 private:
  class Connection_t;
  void Run();
  void Answer(Connection_t& connection);
  // Waits up to the time; false when the server is stopping.
  bool Wait(std::chrono::milliseconds time) const;

  Mode_t m_mode;
  bool m_ready = true;
  void* m_tls = nullptr;  // SSL_CTX
  std::string m_caFile;
  int m_listener = -1;
  int m_stop[2] = {-1, -1};
  int m_port = 0;
  mutable std::mutex m_lock;
  std::map<std::string, std::vector<Reply_t>> m_replies;
  bool m_proxyAuth = false;
  std::vector<Request_t> m_requests;
  std::atomic<std::size_t> m_connections{0};
  std::thread m_thread;
};

// A form value with its percent escapes decoded ("+" stays as it is).
std::string PercentDecoded(const std::string& text);

}  // namespace vdtest
