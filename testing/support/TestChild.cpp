/*
 * Keeps child bodies in a map under "Suite.Name" and, in a process whose environment names one,
 * registers that body with GoogleTest and narrows the filter to it. The parent's side starts the
 * same executable with such an environment, and either waits for its end (RunChild) or runs beside
 * it (PeerChild_t). A peer finds its two pipe descriptors as numbers in environment variables: a
 * byte on the first means ready, end of input on the second means stop.
 */
#include "support/TestChild.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace vdtest {

namespace {

constexpr const char* kPeerReadyVariable = "VD_TEST_PEER_READY_FD";
constexpr const char* kPeerStopVariable = "VD_TEST_PEER_STOP_FD";

int PeerDescriptor(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? -1 : std::atoi(value);
}

struct ChildEntry_t {
  std::string suite, name;
  ChildBody_t body;
};

// Built on first use, because AddChildTest is called from static initializers of other source
// files, whose order is not fixed.
std::map<std::string, ChildEntry_t>& ChildRegistry() {
  static std::map<std::string, ChildEntry_t> registry;
  return registry;
}

class ChildTest_t : public ::testing::Test {
 public:
  explicit ChildTest_t(ChildBody_t body) : m_body(body) {}
  void TestBody() override { m_body(); }

 private:
  ChildBody_t m_body;
};

}  // namespace

bool AddChildTest(const char* suite, const char* name, ChildBody_t body) {
  ChildRegistry()[std::string(suite) + "." + name] = ChildEntry_t{suite, name, body};
  return true;
}

bool RegisterRequestedChildTest() {
  const char* requested = std::getenv(kChildVariable);
  if (requested == nullptr || *requested == 0) return false;
  // Copied before the unsetenv below, which may invalidate the pointer getenv gave.
  const std::string key = requested;
  // The child's own children, if any, are named afresh.
  unsetenv(kChildVariable);
  auto it = ChildRegistry().find(key);
  if (it == ChildRegistry().end()) {
    // An unknown name fails the child run instead of passing it silently.
    ::testing::RegisterTest("ChildRun", "Unknown", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* {
                              return new ChildTest_t([] { FAIL() << "no such child body"; });
                            });
    GTEST_FLAG_SET(filter, "ChildRun.Unknown");
    return true;
  }
  const ChildEntry_t entry = it->second;
  ::testing::RegisterTest(entry.suite.c_str(), entry.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [body = entry.body]() -> ::testing::Test* { return new ChildTest_t(body); });
  GTEST_FLAG_SET(filter, key);
  return true;
}

ChildEnvironment::ChildEnvironment(const std::string& child, const std::vector<std::string>& set,
                                   const std::vector<std::string>& drop) {
  for (char** e = environ; *e != nullptr; ++e) {
    // An inherited child name is left out, so the one appended below is the only one.
    bool dropped = std::strncmp(*e, kChildVariable, std::strlen(kChildVariable)) == 0;
    for (const std::string& prefix : drop) dropped = dropped || std::strncmp(*e, prefix.c_str(), prefix.size()) == 0;
    if (!dropped) m_strings.emplace_back(*e);
  }
  for (const std::string& s : set) m_strings.push_back(s);
  m_strings.push_back(std::string(kChildVariable) + "=" + child);
  // Pointers are taken only once all strings are in: a growing vector moves its strings, and a
  // short string's characters move with it.
  for (std::string& s : m_strings) m_pointers.push_back(s.data());
  m_pointers.push_back(nullptr);
}

namespace {
BeforeChildHook_t g_beforeChild = nullptr;
}  // namespace

void SetBeforeChildHook(BeforeChildHook_t hook) { g_beforeChild = hook; }

int RunChild(ChildEnvironment& environment) {
  if (g_beforeChild != nullptr) g_beforeChild();
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environment.Get()) != 0) return -1;
  int status = 0;
  // A child killed by a signal counts as not exited and gives -1, not a status.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

PeerChild_t::PeerChild_t(const std::string& child) {
  int ready[2];
  int stop[2];
  // Close-on-exec keeps the test's ends out of the child. If the child held the stop pipe's write
  // end itself, it would never see the end of input.
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  if (pipe2(stop, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  // The child's ends stay open across exec; the test's ends do not.
  fcntl(ready[1], F_SETFD, 0);
  fcntl(stop[0], F_SETFD, 0);
  ChildEnvironment environment(child, {std::string(kPeerReadyVariable) + "=" + std::to_string(ready[1]),
                                       std::string(kPeerStopVariable) + "=" + std::to_string(stop[0])});
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), nullptr};
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environment.Get()) == 0;
  // The test's copy of the write end must go before the read below, or a child that ends without a
  // word would leave that read blocked for ever.
  close(ready[1]);
  close(stop[0]);
  m_stop = stop[1];
  if (spawned) {
    m_pid = pid;
    char word = 0;
    // The read gives 1 for the ready byte and 0 when the child closed its end or ended first.
    m_ready = read(ready[0], &word, 1) == 1;
  }
  close(ready[0]);
}

PeerChild_t::~PeerChild_t() { Stop(); }

int PeerChild_t::Stop() {
  // Closing the write end is the stop message, so it comes before the wait. Both members are then
  // reset to -1, which lets the destructor call this again harmlessly; a second call returns -1.
  if (m_stop >= 0) close(m_stop);
  m_stop = -1;
  if (m_pid < 0) return -1;
  int status = 0;
  const bool exited = waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status);
  m_pid = -1;
  return exited ? WEXITSTATUS(status) : -1;
}

void SignalPeerReady() {
  const int fd = PeerDescriptor(kPeerReadyVariable);
  ASSERT_GE(fd, 0) << "not started as a peer";
  ASSERT_EQ(write(fd, "r", 1), 1);
  close(fd);
}

int GetPeerStopDescriptor() { return PeerDescriptor(kPeerStopVariable); }

}  // namespace vdtest
