/*
 * Plays scripted replies to HTTP or HTTPS clients from one background thread and keeps the
 * requests it parsed for the test to read. Run accepts a connection, makes the handshake and lets
 * Answer finish with it before it accepts the next. The scripts, the proxy switch and the recorded
 * requests are shared with the test's threads under m_lock. The destructor's byte in the stop pipe
 * is not read back, so the pipe stays readable and ends each later poll on it.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace vdtest {

namespace {

// A throwaway authority and a certificate for 127.0.0.1 signed by it, made
// once per test program with the openssl command.
struct Certificates_t {
  bool ok = false;
  std::string caFile, certFile, keyFile;
};

const Certificates_t& GetCertificates() {
  // The steps run once, at the first TLS server; later ones get the same result, a failure
  // included.
  static const Certificates_t certificates = [] {
    Certificates_t c;
    const std::filesystem::path folder = MakeTempDir("tlsca");
    c.caFile = (folder / "ca.pem").string();
    c.certFile = (folder / "server.pem").string();
    c.keyFile = (folder / "server.key").string();
    const std::string caKey = (folder / "ca.key").string(), request = (folder / "server.csr").string(),
                      extensions = (folder / "server.ext").string();
    // The temporary stream is closed at the end of this statement, so openssl finds the whole
    // file. TLS clients look for an IP address in subjectAltName.
    std::ofstream(extensions) << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
    // The order matters: the third step signs the second's request with the first's key and
    // certificate. With -nodes the keys have no passphrase that someone would have to type.
    const std::vector<std::vector<std::string>> steps = {
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         caKey, "-out", c.caFile, "-days", "2", "-subj", "/CN=Vardentis Test Authority", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         c.keyFile, "-out", request, "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", request, "-CA", c.caFile, "-CAkey", caKey, "-CAcreateserial", "-out",
         c.certFile, "-days", "2", "-extfile", extensions},
    };
    for (const auto& step : steps)
      if (RunProgram(step).exitCode != 0) return c;
    c.ok = true;
    return c;
  }();
  return certificates;
}

// Callers pass the name with its colon, which keeps "Content" from matching "Content-Length: 5".
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

// One accepted connection, plain or TLS.
class TestHttpServer_t::Connection_t {
 public:
  Connection_t(int fd, void* tls) : m_fd(fd) {
    if (tls != nullptr) {
      m_ssl = SSL_new(static_cast<SSL_CTX*>(tls));
      SSL_set_fd(m_ssl, fd);
    }
  }
  // SSL_set_fd leaves the descriptor to its caller, so SSL_free does not close it and the close is
  // needed in both modes. The shutdown needs the socket still open.
  ~Connection_t() {
    if (m_ssl != nullptr) {
      SSL_shutdown(m_ssl);
      SSL_free(m_ssl);
    }
    close(m_fd);
  }
  Connection_t(const Connection_t&) = delete;
  Connection_t& operator=(const Connection_t&) = delete;
  int Fd() const { return m_fd; }
  // The TLS handshake; the socket blocks for at most the receive time-out.
  bool Start() {
    // Five seconds, since a client that connects and stays silent would otherwise hold the only
    // server thread in the handshake. The option also stays set for later reads.
    timeval time{5, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
    return m_ssl == nullptr || SSL_accept(m_ssl) == 1;
  }
  // Bytes that OpenSSL has already decrypted no longer show on the socket, so a poll could wait
  // for data that is here.
  bool HasPending() const { return m_ssl != nullptr && SSL_pending(m_ssl) > 0; }
  ssize_t Receive(char* buffer, std::size_t size) {
    if (m_ssl == nullptr) return recv(m_fd, buffer, size, 0);
    return SSL_read(m_ssl, buffer, static_cast<int>(size));
  }
  bool SendAll(const char* data, std::size_t size) {
    // A call may take fewer bytes than offered, so the loop goes on where it stopped. On a plain
    // socket MSG_NOSIGNAL makes a client that left a failed send, not a SIGPIPE.
    while (size > 0) {
      const ssize_t n = m_ssl != nullptr ? SSL_write(m_ssl, data, static_cast<int>(size))
                                         : send(m_fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool SendAll(const std::string& text) { return SendAll(text.data(), text.size()); }

 private:
  int m_fd;
  SSL* m_ssl = nullptr;
};

std::string TestHttpServer_t::Request_t::Header(const std::string& name) const {
  for (const std::string& line : headers)
    if (StartsWithNoCase(line, name + ":")) {
      std::string value = line.substr(name.size() + 1);
      while (!value.empty() && value[0] == ' ') value.erase(0, 1);
      return value;
    }
  return {};
}

bool TestHttpServer_t::Request_t::HasHeader(const std::string& name) const {
  for (const std::string& line : headers)
    if (StartsWithNoCase(line, name + ":")) return true;
  return false;
}

TestHttpServer_t::TestHttpServer_t(Mode_t mode) : m_mode(mode) {
  if (mode == Mode_t::kTls) {
    const Certificates_t& certificates = GetCertificates();
    SSL_CTX* context = certificates.ok ? SSL_CTX_new(TLS_server_method()) : nullptr;
    // A failure here leaves m_tls null but still lets the listener start, so a test must ask
    // IsReady before it counts on TLS.
    if (context == nullptr || SSL_CTX_use_certificate_chain_file(context, certificates.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, certificates.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      if (context != nullptr) SSL_CTX_free(context);
      m_ready = false;
    } else {
      m_tls = context;
      m_caFile = certificates.caFile;
    }
  }
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero, so the kernel picks a free one and parallel servers do not collide;
  // getsockname reads it back.
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(m_stop, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot start the test HTTP server");
  m_port = ntohs(address.sin_port);
  // Started last, since Run uses the listener, the pipe and m_tls without a lock. They stay
  // unchanged until the destructor has joined the thread, which is why it joins before it closes
  // and frees them.
  m_thread = std::thread([this] { Run(); });
}

TestHttpServer_t::~TestHttpServer_t() {
  const char stop = 's';
  (void)!write(m_stop[1], &stop, 1);
  m_thread.join();
  close(m_listener);
  close(m_stop[0]);
  close(m_stop[1]);
  if (m_tls != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(m_tls));
}

void TestHttpServer_t::Serve(const std::string& path, Reply_t reply) { ServeInTurn(path, {std::move(reply)}); }

void TestHttpServer_t::ServeInTurn(const std::string& path, std::vector<Reply_t> replies) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_replies[path] = std::move(replies);
}

void TestHttpServer_t::RequireProxyAuthentication(bool require) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_proxyAuth = require;
}

std::string TestHttpServer_t::Url(const std::string& path) const {
  return std::string(m_mode == Mode_t::kTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> TestHttpServer_t::Requests() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::string> paths;
  for (const Request_t& request : m_requests) paths.push_back(request.target);
  return paths;
}

std::vector<TestHttpServer_t::Request_t> TestHttpServer_t::Recorded() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requests;
}

bool TestHttpServer_t::Wait(std::chrono::milliseconds time) const {
  pollfd stop{m_stop[0], POLLIN, 0};
  // Zero means the time ran out with the pipe silent. A delay of 0 ms only looks and returns at
  // once.
  return poll(&stop, 1, static_cast<int>(time.count())) == 0;
}

void TestHttpServer_t::Run() {
  for (;;) {
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++m_connections;
    Connection_t connection(fd, m_tls);
    if (connection.Start()) Answer(connection);
  }
}

void TestHttpServer_t::Answer(Connection_t& connection) {
  std::string data;
  char buffer[4096];
  // Appends one read to data; false after ten silent seconds, on a closed or failed connection, or
  // when the server stops.
  const auto receive = [&] {
    if (!connection.HasPending()) {
      pollfd fds[2] = {{connection.Fd(), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (poll(fds, 2, 10000) <= 0 || (fds[1].revents & POLLIN)) return false;
    }
    const ssize_t n = connection.Receive(buffer, sizeof buffer);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  // One read may bring part of the head, or some body with it. A head with no end in sight after
  // 65536 bytes gets no answer.
  while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536)
    if (!receive()) return;
  const std::size_t headEnd = data.find("\r\n\r\n");
  if (headEnd == std::string::npos) return;
  Request_t request;
  {
    const std::string head = data.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t space = requestLine.find(' ');
    request.method = requestLine.substr(0, space);
    // In "GET /a HTTP/1.1" space is 3, start is 4 and the next blank is at 6, so the target is the
    // two characters "/a". Without a blank the target is empty.
    const std::size_t start = space == std::string::npos ? requestLine.size() : space + 1;
    request.target = requestLine.substr(start, requestLine.find(' ', start) - start);
    while (lineEnd != std::string::npos) {
      const std::size_t next = head.find("\r\n", lineEnd + 2);
      request.headers.push_back(head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2));
      lineEnd = next;
    }
  }
  // Only a POST or PUT carries the body its length announces.
  std::uint64_t length = 0;
  if (request.method == "POST" || request.method == "PUT")
    length = std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
  // The 4 skips the blank line's "\r\n\r\n". A length of 64 MiB or more is not waited for, and a
  // client that stops early leaves a shorter body on record.
  while (data.size() - headEnd - 4 < length && length < (64u << 20))
    if (!receive()) break;
  request.body = data.substr(headEnd + 4, static_cast<std::size_t>(length));

  Reply_t reply;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool proxyForm = request.target.rfind("http://", 0) == 0 || request.target.rfind("https://", 0) == 0;
    m_requests.push_back(request);
    std::string path = request.target;
    if (proxyForm) path = path.substr(path.find('/', path.find("://") + 3) == std::string::npos ? path.size() : path.find('/', path.find("://") + 3));
    auto found = m_replies.find(path);
    // As a web server routes by the path, a query the test did not script
    // (an empty one too) is answered as the path alone.
    if (found == m_replies.end() && path.find('?') != std::string::npos) found = m_replies.find(path.substr(0, path.find('?')));
    // Tested before the script is used, so a 407 takes no reply from the path's list.
    if (proxyForm && m_proxyAuth) {
      reply = Reply_t::Status(407, "proxy authentication required");
      reply.headers.push_back("Proxy-Authenticate: Basic realm=\"test\"");
    } else if (found == m_replies.end() || found->second.empty()) {
      reply.status = 404;
      reply.body = "not here";
    } else {
      // Copied under the lock, so that the delay and the sending run without it and the test can
      // go on scripting. Replies A and B are given as A, B, B, because the last one is not erased.
      reply = found->second.front();
      if (found->second.size() > 1) found->second.erase(found->second.begin());
    }
  }
  if (!Wait(reply.delay) || reply.hangUp) return;
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Error") + "\r\n";
  // A body of 2 bytes, 10 extra, a tail of 3 and 5 missing announce 20 while 15 are sent.
  if (reply.sendLength)
    head += "Content-Length: " +
            std::to_string(reply.body.size() + reply.extraBytes + reply.tail.size() + reply.missingBytes) + "\r\n";
  for (const std::string& line : reply.headers) head += line + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!connection.SendAll(head) || !connection.SendAll(reply.body)) return;
  // Padding goes out in blocks, not as one string of its size: 100000 bytes as 65536 and 34464.
  const std::string block(65536, 'x');
  for (std::uint64_t left = reply.extraBytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (!connection.SendAll(block.data(), n)) return;
    left -= n;
  }
  if (!connection.SendAll(reply.tail)) return;
  if (reply.stall) {
    // Until the client leaves or the server stops.
    for (;;) {
      pollfd fds[2] = {{connection.Fd(), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) return;
      // What the client still sends is read and dropped, so that its leaving shows as a result of
      // 0 or less.
      if (connection.Receive(buffer, sizeof buffer) <= 0) return;
    }
  }
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the sign: "%41" becomes "A", while "a%4" stays as it
    // is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace vdtest
