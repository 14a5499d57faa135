#pragma once
// The host end of the tests: a raw termios client on the pty's slave with a
// frame writer and reader of its own, so that the simulator is checked
// against code that is not its own (nor the program's).

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devsimtest {

using Clock = std::chrono::steady_clock;

inline std::string Le16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
inline unsigned ByteAt(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s.at(i)); }
inline unsigned U16At(const std::string& s, std::size_t i) { return ByteAt(s, i) | (ByteAt(s, i + 1) << 8); }
inline std::uint32_t U32At(const std::string& s, std::size_t i) { return U16At(s, i) | (U16At(s, i + 2) << 16); }

// A frame as the host writes it: DLE, id, size, data, checksum, DLE ETX,
// with every 0x10 doubled.
inline std::string HostFrame(unsigned id, const std::string& data) {
  std::string body;
  body.push_back(static_cast<char>(id));
  body.push_back(static_cast<char>(data.size()));
  body += data;
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  body.push_back(static_cast<char>((256 - (sum & 0xFF)) & 0xFF));
  std::string out = "\x10";
  for (char c : body) {
    out.push_back(c);
    if (c == '\x10') out.push_back(c);
  }
  return out + "\x10\x03";
}

struct ClientFrame {
  unsigned id = 0;
  std::string data;
  bool good = true;
};

class RawClient {
 public:
  explicit RawClient(const std::string& path, speed_t speed = B9600) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    ::tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  void SetSpeed(speed_t speed) {
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    ::tcsetattr(fd_, TCSANOW, &tio);
  }

  // Writes everything, waiting for room at most timeoutMs in all.
  bool Write(const std::string& bytes, int timeoutMs = 3000) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (Clock::now() >= until) return false;
      pollfd pfd{fd_, POLLOUT, 0};
      ::poll(&pfd, 1, 10);
    }
    return true;
  }
  bool Send(unsigned id, const std::string& data = {}) { return Write(HostFrame(id, data)); }
  void Ack(unsigned id) { Send(6, Le16(id)); }
  void Nak(unsigned id) { Send(21, std::string(1, static_cast<char>(id))); }

  // Bytes until count have come or the time is up.
  std::string ReadBytes(std::size_t count, int timeoutMs) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string out;
    while (out.size() < count) {
      if (!Fill(until)) break;
      std::size_t take = std::min(count - out.size(), pending_.size());
      out += pending_.substr(0, take);
      pending_.erase(0, take);
    }
    return out;
  }

  // The next frame (good or not), or nothing when none came in time.
  std::optional<ClientFrame> ReadFrame(int timeoutMs) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      progressed_ = false;
      if (auto frame = Cut()) return frame;
      if (progressed_) continue;
      if (!Fill(until)) return std::nullopt;
    }
  }

  // The next data frame, acknowledged (unless ack is false); acknowledgements
  // and NAKs on the way are kept in controls.
  std::optional<ClientFrame> ReadData(int timeoutMs, bool ack = true) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      auto frame = ReadFrame(static_cast<int>(std::max<long long>(left, 0)));
      if (!frame) return std::nullopt;
      if (frame->good && (frame->id == 6 || frame->id == 21)) {
        controls.push_back(*frame);
        continue;
      }
      if (ack && frame->good && frame->id != 69) Ack(frame->id);
      return frame;
    }
  }

  // Sends a frame and waits for its acknowledgement.
  bool Exchange(unsigned id, const std::string& data = {}, int timeoutMs = 2000) {
    std::size_t before = controls.size();
    Send(id, data);
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      for (std::size_t i = before; i < controls.size(); ++i)
        if (controls[i].id == 6 && ByteAt(controls[i].data, 0) == (id & 0xFF)) return true;
      auto frame = ReadFrame(20);
      if (!frame) continue;
      if (frame->good && (frame->id == 6 || frame->id == 21)) controls.push_back(*frame);
      else early.push_back(*frame);
    }
    return false;
  }

  // Data frames that came while Exchange waited; ReadData takes them first.
  std::optional<ClientFrame> Next(int timeoutMs, bool ack = true) {
    if (!early.empty()) {
      ClientFrame frame = early.front();
      early.erase(early.begin());
      if (ack && frame.good && frame.id != 69) Ack(frame.id);
      return frame;
    }
    return ReadData(timeoutMs, ack);
  }

  // What a read returns now: the byte count, or -errno.
  int ReadResult() {
    char c;
    ssize_t n = ::read(fd_, &c, 1);
    return n < 0 ? -errno : static_cast<int>(n);
  }

  std::vector<ClientFrame> controls;
  std::vector<ClientFrame> early;

 private:
  bool Fill(Clock::time_point until) {
    for (;;) {
      char buffer[4096];
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd pfd{fd_, POLLIN, 0};
      ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
  }

  // One frame off the front of the pending bytes, if a whole one is there.
  std::optional<ClientFrame> Cut() {
    std::size_t start = pending_.find('\x10');
    if (start == std::string::npos) {
      pending_.clear();
      return std::nullopt;
    }
    std::string body;
    for (std::size_t i = start + 1; i < pending_.size(); ++i) {
      if (pending_[i] != '\x10') {
        body.push_back(pending_[i]);
        continue;
      }
      if (i + 1 >= pending_.size()) return std::nullopt;
      if (pending_[i + 1] == '\x10') {
        body.push_back('\x10');
        ++i;
        continue;
      }
      if (pending_[i + 1] == '\x03') {
        pending_.erase(0, i + 2);
        ClientFrame frame;
        unsigned sum = 0;
        for (char c : body) sum += static_cast<unsigned char>(c);
        frame.good = body.size() >= 3 && ByteAt(body, 1) + 3 == body.size() && (sum & 0xFF) == 0;
        if (!body.empty()) frame.id = ByteAt(body, 0);
        if (frame.good) frame.data = body.substr(2, body.size() - 3);
        return frame;
      }
      // DLE and anything else: the frame is abandoned.
      pending_.erase(0, i + 1);
      progressed_ = true;
      return std::nullopt;
    }
    return std::nullopt;
  }

  int fd_ = -1;
  std::string pending_;
  bool progressed_ = false;
};

}  // namespace devsimtest
