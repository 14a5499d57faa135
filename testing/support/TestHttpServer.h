#pragma once
// A small HTTP server on 127.0.0.1 for tests of the program's downloads: it
// answers GET requests for the paths it was given, one connection at a
// time, on a thread of its own, and never reaches beyond the machine.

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
    // Sent after the body: this many more bytes ("x"), then the tail.
    std::uint64_t extraBytes = 0;
    // Without a length the answer ends when the connection closes.
    bool sendLength = true;
    // Waited before the answer starts.
    std::chrono::milliseconds delay{0};
    std::string tail;

    // A success with that body.
    static Reply_t Ok(std::string body) {
      Reply_t reply;
      reply.body = std::move(body);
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

  TestHttpServer_t();
  ~TestHttpServer_t();
  TestHttpServer_t(const TestHttpServer_t&) = delete;
  TestHttpServer_t& operator=(const TestHttpServer_t&) = delete;

  // Unknown paths are answered 404.
  void Serve(const std::string& path, Reply_t reply);
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;
  // The paths asked for, in order.
  std::vector<std::string> Requests() const;

 private:
  void Run();
  void Answer(int connection);
  // Waits up to the time; false when the server is stopping.
  bool Wait(std::chrono::milliseconds time) const;

  int m_listener = -1;
  int m_stop[2] = {-1, -1};
  int m_port = 0;
  mutable std::mutex m_lock;
  std::map<std::string, Reply_t> m_replies;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

}  // namespace vdtest
