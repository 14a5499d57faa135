#include "support/TestVolume.h"

#include <string>

#include <sys/mount.h>

#include "support/TestEnv.h"

namespace vdtest {

SmallVolume_t::SmallVolume_t(std::size_t bytes) : SmallVolume_t(bytes, MakeTempDir("volume")) {}

SmallVolume_t::SmallVolume_t(std::size_t bytes, const std::filesystem::path& folder) : m_path(folder) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  m_mounted = mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
}

bool SmallVolume_t::MakeReadOnly() {
  return m_mounted &&
         mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
}

SmallVolume_t::~SmallVolume_t() {
  if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
}

}  // namespace vdtest
