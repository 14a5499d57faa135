#pragma once
// Children measured from a small process. A child's peak resident size
// (ru_maxrss) is at least what its parent held when it was forked: the copy
// of the parent's memory counts as the child's, and exec keeps the larger of
// the two. A benchmark that has built its inputs holds far more than a small
// program like xmllint needs, so a child forked (or spawned) from it reports
// the benchmark's size, not its own. The spawner here is forked when the
// benchmark program starts, before any input exists, and forks every child
// measured: each child starts from the spawner's few megabytes.
//
// Declare one at namespace scope (it forks during static initialisation,
// while the program has no other thread).

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace vdbench {

struct ChildUse_t {
  bool ok = false;        // the child ran and ended with status 0
  double peakMb = 0;      // its peak resident size
  double cpuSeconds = 0;  // user and system time (or what the child measured, below)
  double wallSeconds = 0;
  int result = 0;  // the child's MeasuredPart result
};

// What a child running a function measures of its own work, when it wants
// its set-up left out: it sets these through MeasuredPart().
struct MeasuredPart_t {
  bool set = false;
  int result = 0;  // what the work found, for the benchmark to check
  double cpuSeconds = 0;
  double wallSeconds = 0;
};

class CleanSpawner_t {
 public:
  // A function run in the child, with the request's text.
  using Work_t = void (*)(const char* text);

  CleanSpawner_t() {
    void* shared = mmap(nullptr, sizeof(MeasuredPart_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return;
    Part() = static_cast<MeasuredPart_t*>(shared);
    int requests[2], replies[2];
    if (pipe2(requests, O_CLOEXEC) != 0) return;
    if (pipe2(replies, O_CLOEXEC) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(requests[1]);
      close(replies[0]);
      Serve(requests[0], replies[1]);
      _exit(0);
    }
    close(requests[0]);
    close(replies[1]);
    m_requests = requests[1];
    m_replies = replies[0];
    if (m_pid < 0) m_pid = 0;
  }
  ~CleanSpawner_t() {
    if (m_requests >= 0) close(m_requests);  // the spawner ends at the end of its requests
    if (m_replies >= 0) close(m_replies);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  CleanSpawner_t(const CleanSpawner_t&) = delete;
  CleanSpawner_t& operator=(const CleanSpawner_t&) = delete;

  // Runs work(text) in a child.
  ChildUse_t Run(Work_t work, const std::string& text) { return Ask(work, {text}); }
  // Runs a program (found on PATH) with its arguments, its error output
  // thrown away.
  ChildUse_t Exec(const std::vector<std::string>& argv) { return Ask(nullptr, argv); }

  // In a child running a function: where it leaves what it measured.
  static MeasuredPart_t& MeasuredPart() { return *Part(); }

 private:
  static MeasuredPart_t*& Part() {
    static MeasuredPart_t* part = nullptr;
    return part;
  }

  // A request: the function (null for a program), then each text with its
  // length before it.
  ChildUse_t Ask(Work_t work, const std::vector<std::string>& texts) {
    ChildUse_t use;
    if (m_pid <= 0) return use;
    std::string request(reinterpret_cast<const char*>(&work), sizeof work);
    const std::size_t count = texts.size();
    request.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const std::string& text : texts) {
      const std::size_t size = text.size();
      request.append(reinterpret_cast<const char*>(&size), sizeof size);
      request += text;
    }
    const std::size_t size = request.size();
    if (!WriteAll(m_requests, &size, sizeof size) || !WriteAll(m_requests, request.data(), size)) return use;
    if (!ReadAll(m_replies, &use, sizeof use)) return ChildUse_t();
    return use;
  }

  static void Serve(int requests, int replies) {
    for (;;) {
      std::size_t size = 0;
      if (!ReadAll(requests, &size, sizeof size)) return;
      std::string request(size, '\0');
      if (!ReadAll(requests, request.data(), size)) return;
      Work_t work = nullptr;
      std::size_t at = 0, count = 0;
      std::memcpy(&work, request.data() + at, sizeof work);
      at += sizeof work;
      std::memcpy(&count, request.data() + at, sizeof count);
      at += sizeof count;
      std::vector<std::string> texts;
      for (std::size_t n = 0; n < count; ++n) {
        std::size_t length = 0;
        std::memcpy(&length, request.data() + at, sizeof length);
        at += sizeof length;
        texts.push_back(request.substr(at, length));
        at += length;
      }
      request = std::string();  // not carried into the child
      *Part() = MeasuredPart_t();
      ChildUse_t use;
      timespec start{}, end{};
      clock_gettime(CLOCK_MONOTONIC, &start);
      const pid_t pid = fork();
      if (pid == 0) {
        if (work != nullptr) {
          work(texts.empty() ? "" : texts[0].c_str());
          _exit(0);
        }
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
      }
      int status = 0;
      rusage usage{};
      if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        clock_gettime(CLOCK_MONOTONIC, &end);
        use.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        use.peakMb = usage.ru_maxrss / 1024.0;
        use.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        use.wallSeconds = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
        use.result = Part()->result;
        if (Part()->set) {
          use.cpuSeconds = Part()->cpuSeconds;
          use.wallSeconds = Part()->wallSeconds;
        }
      }
      if (!WriteAll(replies, &use, sizeof use)) return;
    }
  }

  static double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

  // A pipe may take or give fewer bytes than asked at a time.
  template <class Byte_t, class Move_t>
  static bool MoveAll(Move_t move, int fd, Byte_t* at, std::size_t size) {
    while (size > 0) {
      const ssize_t n = move(fd, at, size);
      if (n <= 0) return false;
      at += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool WriteAll(int fd, const void* data, std::size_t size) {
    return MoveAll(::write, fd, static_cast<const char*>(data), size);
  }
  static bool ReadAll(int fd, void* data, std::size_t size) { return MoveAll(::read, fd, static_cast<char*>(data), size); }

  pid_t m_pid = 0;
  int m_requests = -1;
  int m_replies = -1;
};

// The CPU and wall time of the part of a child's work that fn does, left
// for the spawner (the rest of the child, its set-up, is not counted).
template <class Fn_t>
void MeasureInChild(Fn_t fn) {
  timespec cpu0{}, cpu1{}, wall0{}, wall1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
  clock_gettime(CLOCK_MONOTONIC, &wall0);
  fn();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
  clock_gettime(CLOCK_MONOTONIC, &wall1);
  MeasuredPart_t& part = CleanSpawner_t::MeasuredPart();
  part.cpuSeconds = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
  part.wallSeconds = static_cast<double>(wall1.tv_sec - wall0.tv_sec) + (wall1.tv_nsec - wall0.tv_nsec) / 1e9;
  part.set = true;
}

}  // namespace vdbench
