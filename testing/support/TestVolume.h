#pragma once
// A small volume of its own for tests of full disks: a memory file system of
// the given size mounted on a fresh folder, unmounted when the object goes.
// Mounting needs the rights CI has; where they are missing the volume is not
// mounted and the test skips.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vdtest {

class SmallVolume_t {
 public:
  explicit SmallVolume_t(std::size_t bytes);
  // Mounted over an existing folder, whose contents it hides until it goes.
  SmallVolume_t(std::size_t bytes, const std::filesystem::path& folder);
  ~SmallVolume_t();
  SmallVolume_t(const SmallVolume_t&) = delete;
  SmallVolume_t& operator=(const SmallVolume_t&) = delete;

  bool IsMounted() const { return m_mounted; }
  // Remounts the volume read-only, which holds for root too (folder
  // permissions do not); false when that fails.
  bool MakeReadOnly();
  const std::filesystem::path& GetPath() const { return m_path; }
  // Fills the volume with a file of its own (as another program would)
  // until that many bytes are left; false when that fails.
  bool FillLeaving(std::uint64_t left);

 private:
  std::filesystem::path m_path;
  bool m_mounted = false;
  int m_fillers = 0;
};

// The user's temporary folder (TMPDIR) in the folder while the scope lasts.
class TemporaryFolderIn_t {
 public:
  explicit TemporaryFolderIn_t(const std::filesystem::path& folder);
  ~TemporaryFolderIn_t();
  TemporaryFolderIn_t(const TemporaryFolderIn_t&) = delete;
  TemporaryFolderIn_t& operator=(const TemporaryFolderIn_t&) = delete;

 private:
  std::optional<std::string> m_old;
};

}  // namespace vdtest

// Skips the test when no small volume can be mounted here.
#define VDTEST_REQUIRE_VOLUME(volume) \
  if (!(volume).IsMounted()) GTEST_SKIP() << "no rights to mount a small volume"
