/*
 * Puts an fsync of the program's own before the system's, which fails with a chosen errno when the
 * descriptor's file lies at or below one folder and otherwise makes the real call. Folder, error
 * and count are globals under one mutex, set by the constructor and read on each fsync. A second
 * instance would overwrite the first, and its end would switch the failures off for both.
 */
#include "kdx/tests/KDX_SyncFaults.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_folder;  // empty: no sync fails
int g_error = 0;
int g_failed = 0;

// Whether the open file is the place or below it (its path as the system
// has it).
bool Below(int fd, const std::string& folder) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  const std::string path(target, static_cast<std::size_t>(n));
  if (path == folder) return true;
  // The separator check keeps /tmp/ab from counting as below /tmp/a.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

extern "C" int fsync(int fd) {
  {
    const std::lock_guard<std::mutex> guard(g_lock);
    if (!g_folder.empty() && Below(fd, g_folder)) {
      ++g_failed;
      errno = g_error;
      return -1;
    }
  }
  // The raw system call, since a plain fsync here would call this function again.
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace kdxtest {

FailingSyncs_t::FailingSyncs_t(const std::filesystem::path& place, int error) {
  const std::lock_guard<std::mutex> guard(g_lock);
  // Links are resolved because Below compares with the resolved path from /proc.
  g_folder = std::filesystem::weakly_canonical(place).string();
  while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
  g_error = error;
  g_failed = 0;
}

FailingSyncs_t::~FailingSyncs_t() {
  const std::lock_guard<std::mutex> guard(g_lock);
  g_folder.clear();
}

int FailingSyncs_t::Failed() const {
  const std::lock_guard<std::mutex> guard(g_lock);
  return g_failed;
}

}  // namespace kdxtest
