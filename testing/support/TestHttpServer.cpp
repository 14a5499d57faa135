#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vdtest {

namespace {

bool SendAll(int connection, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(connection, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TestHttpServer_t::TestHttpServer_t() {
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(m_stop, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot start the test HTTP server");
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Run(); });
}

TestHttpServer_t::~TestHttpServer_t() {
  const char stop = 's';
  (void)!write(m_stop[1], &stop, 1);
  m_thread.join();
  close(m_listener);
  close(m_stop[0]);
  close(m_stop[1]);
}

void TestHttpServer_t::Serve(const std::string& path, Reply_t reply) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_replies[path] = std::move(reply);
}

std::string TestHttpServer_t::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> TestHttpServer_t::Requests() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requests;
}

bool TestHttpServer_t::Wait(std::chrono::milliseconds time) const {
  pollfd stop{m_stop[0], POLLIN, 0};
  return poll(&stop, 1, static_cast<int>(time.count())) == 0;
}

void TestHttpServer_t::Run() {
  for (;;) {
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

void TestHttpServer_t::Answer(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0 || (fds[1].revents & POLLIN)) return;
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  Reply_t reply;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(path);
    const auto found = m_replies.find(path);
    if (found == m_replies.end()) {
      reply.status = 404;
      reply.body = "not here";
    } else {
      reply = found->second;
    }
  }
  if (!Wait(reply.delay)) return;
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Error") + "\r\n";
  if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size() + reply.extraBytes + reply.tail.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!SendAll(connection, head.data(), head.size()) || !SendAll(connection, reply.body.data(), reply.body.size()))
    return;
  const std::string block(65536, 'x');
  for (std::uint64_t left = reply.extraBytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (!SendAll(connection, block.data(), n)) return;
    left -= n;
  }
  SendAll(connection, reply.tail.data(), reply.tail.size());
}

}  // namespace vdtest
