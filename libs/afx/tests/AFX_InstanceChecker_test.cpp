// The single-instance guard without a display: the lock decides which copy
// runs, the running copy hears a later one through its socket, and what a
// copy that died leaves behind keeps nobody out.

#include <gtest/gtest.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "afx/pc/AFX_InstanceChecker.h"

namespace {

constexpr const char* kGuid = "{78A5E94C-B475-4a53-B899-AB95AD643E22}";

// Runs the default main context until the condition holds or 5 s pass.
template <class Condition_t>
bool IterateUntil(Condition_t condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
  return condition();
}

TEST(InstanceChecker, TheFirstCopyRunsAndALaterOneAsksItForward) {
  afx::InstanceChecker_t first(kGuid);
  EXPECT_FALSE(first.IsAlreadyRunning());
  int activations = 0;
  first.SetActivateHandler([&activations] { ++activations; });
  EXPECT_FALSE(first.ActivateOtherInstance());

  {
    afx::InstanceChecker_t second(kGuid);
    EXPECT_TRUE(second.IsAlreadyRunning());
    EXPECT_TRUE(second.ActivateOtherInstance());
    EXPECT_TRUE(IterateUntil([&] { return activations == 1; }));
  }
  // The later copy leaves the running one's socket alone.
  afx::InstanceChecker_t third(kGuid);
  EXPECT_TRUE(third.IsAlreadyRunning());
  EXPECT_TRUE(third.ActivateOtherInstance());
  EXPECT_TRUE(IterateUntil([&] { return activations == 2; }));

  // Another program's name is another lock.
  afx::InstanceChecker_t other("{00000000-0000-0000-0000-000000000000}");
  EXPECT_FALSE(other.IsAlreadyRunning());
}

// A copy runs; a later one finds it running and asks it forward.
void ExpectACopyRunsAndALaterOneAsksItForward() {
  afx::InstanceChecker_t first(kGuid);
  EXPECT_FALSE(first.IsAlreadyRunning());
  int activations = 0;
  first.SetActivateHandler([&activations] { ++activations; });
  afx::InstanceChecker_t later(kGuid);
  ASSERT_TRUE(later.IsAlreadyRunning());
  EXPECT_TRUE(later.ActivateOtherInstance());
  EXPECT_TRUE(IterateUntil([&] { return activations == 1; }));
}

// A connection to the running copy's socket, as a later copy makes it.
int ConnectToRunningCopy(const afx::InstanceChecker_t& running) {
  std::ifstream file(running.GetAddressPath());
  std::string name;
  std::getline(file, name);
  EXPECT_FALSE(name.empty());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
            0);
  return fd;
}

TEST(InstanceChecker, TheFolderIsPrivateAndOnlyTheRequestItKnowsIsTaken) {
  const std::string folder = afx::InstanceChecker_t::GetFolder();
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  afx::InstanceChecker_t first(kGuid);
  int activations = 0;
  first.SetActivateHandler([&activations] { ++activations; });
  ASSERT_EQ(lstat(first.GetAddressPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const std::string& text : {std::string("activate now"), std::string("raise"), std::string("activat")}) {
    const int fd = ConnectToRunningCopy(first);
    EXPECT_EQ(send(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    close(fd);
  }
  // A copy that connects and says nothing holds nothing up for long.
  close(ConnectToRunningCopy(first));
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  first.ReceiveWaiting();
  EXPECT_EQ(activations, 0);
  const int fd = ConnectToRunningCopy(first);
  EXPECT_EQ(send(fd, "activate", 8, 0), 8);
  close(fd);
  EXPECT_TRUE(IterateUntil([&] { return activations == 1; }));
}

TEST(InstanceChecker, ACopyThatDiedKeepsNobodyOut) {
  // What a copy that ended without cleaning up leaves: its lock file, no
  // longer locked (the kernel drops the lock with the process), and the
  // name of its socket, which nobody listens on any more.
  const std::string folder = afx::InstanceChecker_t::GetFolder();
  std::ofstream(folder + kGuid + ".lock") << "";
  std::ofstream(folder + kGuid + ".addr") << "korvex-instance-" << geteuid() << "-00000000000000000000000000000000";

  ExpectACopyRunsAndALaterOneAsksItForward();
}

// Sets an environment variable for the scope (unset when value is null).
class ScopedVariable_t {
 public:
  ScopedVariable_t(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedVariable_t() {
    if (m_old) setenv(m_name.c_str(), m_old->c_str(), 1);
    else unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// No runtime folder, and a temporary folder whose path alone is longer than
// a socket file's path may be: the socket has no path, so any folder works.
TEST(InstanceChecker, ALongTemporaryPathWithoutARuntimeFolderWorks) {
  std::string base = std::filesystem::temp_directory_path().string() + "/";
  while (base.size() < 125) base += "long-temporary-folder-";
  base.resize(125);
  std::filesystem::create_directories(base);
  ScopedVariable_t tmp("TMPDIR", base.c_str());
  ScopedVariable_t runtime("XDG_RUNTIME_DIR", nullptr);
  ASSERT_EQ(afx::InstanceChecker_t::GetFolder().rfind(base, 0), 0u);
  ExpectACopyRunsAndALaterOneAsksItForward();
  std::filesystem::remove_all(base);
}

// Another user reaches the abstract namespace too: its request is not taken.
// Needs the right to become another user.
TEST(InstanceChecker, AnotherUsersRequestIsNotTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  afx::InstanceChecker_t first(kGuid);
  int activations = 0;
  first.SetActivateHandler([&activations] { ++activations; });
  const int fd = ConnectToRunningCopy(first);
  close(fd);
  std::ifstream file(first.GetAddressPath());
  std::string name;
  std::getline(file, name);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Nobody's user; the child only connects and asks.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const int other = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (connect(other, reinterpret_cast<sockaddr*>(&address),
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0)
      _exit(3);
    _exit(send(other, "activate", 8, 0) == 8 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  first.ReceiveWaiting();
  EXPECT_EQ(activations, 0);
}

}  // namespace
