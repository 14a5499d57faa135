// The single-instance guard without a display: the lock decides which copy
// runs, the running copy hears a later one through its socket, and what a
// copy that died leaves behind keeps nobody out.

#include <gtest/gtest.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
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

TEST(InstanceChecker, TheFolderIsPrivateAndOnlyTheRequestItKnowsIsTaken) {
  const std::string folder = afx::InstanceChecker_t::GetFolder();
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  afx::InstanceChecker_t first(kGuid);
  int activations = 0;
  first.SetActivateHandler([&activations] { ++activations; });
  const std::string path = folder + kGuid + ".sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  for (const std::string& text : {std::string("activate now"), std::string("raise"), std::string("activat")})
    EXPECT_EQ(sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
              static_cast<ssize_t>(text.size()));
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  first.ReceiveWaiting();
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(sendto(fd, "activate", 8, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 8);
  close(fd);
  EXPECT_TRUE(IterateUntil([&] { return activations == 1; }));
}

TEST(InstanceChecker, ACopyThatDiedKeepsNobodyOut) {
  // What a copy that ended without cleaning up leaves: its lock file, no
  // longer locked (the kernel drops the lock with the process), and its
  // socket file, which nobody reads any more.
  const std::string folder = afx::InstanceChecker_t::GetFolder();
  std::ofstream(folder + kGuid + ".lock") << "";
  const std::string socketPath = folder + kGuid + ".sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int dead = socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_GE(dead, 0);
  ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(dead);
  ASSERT_TRUE(std::filesystem::is_socket(socketPath));

  afx::InstanceChecker_t next(kGuid);
  EXPECT_FALSE(next.IsAlreadyRunning());
  int activations = 0;
  next.SetActivateHandler([&activations] { ++activations; });
  afx::InstanceChecker_t later(kGuid);
  ASSERT_TRUE(later.IsAlreadyRunning());
  EXPECT_TRUE(later.ActivateOtherInstance());
  EXPECT_TRUE(IterateUntil([&] { return activations == 1; }));
}

}  // namespace
