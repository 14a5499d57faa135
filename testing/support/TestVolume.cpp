/*
 * Mounts a size-limited tmpfs for tests, fills it on demand, and redirects TMPDIR for a scope. A
 * failed mount only leaves m_mounted false; remounting, filling and unmounting check it first, so
 * the folder beneath stays untouched.
 */
#include "support/TestVolume.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "support/TestEnv.h"

namespace vdtest {

SmallVolume_t::SmallVolume_t(std::size_t bytes) : SmallVolume_t(bytes, MakeTempDir("volume")) {}

SmallVolume_t::SmallVolume_t(std::size_t bytes, const std::filesystem::path& folder) : m_path(folder) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  m_mounted = mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
}

bool SmallVolume_t::MakeReadOnly() {
  // A remount replaces the mount's flags, so the original ones are repeated to keep them.
  return m_mounted &&
         mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
}

bool SmallVolume_t::FillLeaving(std::uint64_t left) {
  struct statvfs stats {};
  if (!m_mounted || statvfs(m_path.c_str(), &stats) != 0) return false;
  const std::uint64_t free = std::uint64_t(stats.f_bavail) * stats.f_frsize;
  if (free <= left) return true;
  const std::filesystem::path filler = m_path / ("filler" + std::to_string(++m_fillers));
  const int fd = open(filler.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Allocates real blocks, since a sparse file would use no space: 10000 free with 4000 left
  // reserves 6000.
  const bool filled = posix_fallocate(fd, 0, static_cast<off_t>(free - left)) == 0;
  close(fd);
  return filled;
}

TemporaryFolderIn_t::TemporaryFolderIn_t(const std::filesystem::path& folder) {
  // Copied because setenv can invalidate getenv's pointer; stays empty if TMPDIR was unset.
  if (const char* old = std::getenv("TMPDIR")) m_old = old;
  setenv("TMPDIR", folder.c_str(), 1);
}

TemporaryFolderIn_t::~TemporaryFolderIn_t() {
  if (m_old) {
    setenv("TMPDIR", m_old->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

SmallVolume_t::~SmallVolume_t() {
  // Detaching works even while files are open, where a plain unmount reports busy.
  if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
}

}  // namespace vdtest
