#pragma once
// A machine description of the test's own in which folders of the test are
// the mount points of removable USB disks (one vfat partition each), for
// the drive functions' system roots: the drive scan then lists exactly
// those folders as removable drives.

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "win/WIN_Drives.h"

namespace vdtest {

// A path as mountinfo shows it: the kernel writes space, tab, newline and
// backslash as three octal digits after a backslash (a test folder under a
// TMPDIR with a space in it).
inline std::string MountInfoPath(const std::string& path) {
  std::string shown;
  for (const char c : path) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      const auto byte = static_cast<unsigned char>(c);
      shown += '\\';
      shown += static_cast<char>('0' + (byte >> 6));
      shown += static_cast<char>('0' + ((byte >> 3) & 7));
      shown += static_cast<char>('0' + (byte & 7));
    } else {
      shown += c;
    }
  }
  return shown;
}

// Writes proc/self/mountinfo and the sysfs nodes below machine; the mount
// points must exist (they are made when missing).
inline win::SystemRoots_t DescribeRemovableDrives(const std::filesystem::path& machine,
                                                  const std::vector<std::filesystem::path>& mountPoints) {
  namespace fs = std::filesystem;
  win::SystemRoots_t roots;
  roots.proc = (machine / "proc").string();
  roots.sys = (machine / "sys").string();
  roots.dev = (machine / "dev").string();
  fs::create_directories(machine / "proc/self");
  std::string mountinfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
  for (std::size_t i = 0; i < mountPoints.size(); ++i) {
    // sdb, sdc, ... as the kernel names further disks.
    const std::string disk = std::string("sd") + static_cast<char>('b' + i);
    const std::string devno = "8:" + std::to_string(16 * (i + 1) + 1);
    fs::create_directories(mountPoints[i]);
    mountinfo += std::to_string(30 + i) + " 22 " + devno + " / " + MountInfoPath(mountPoints[i].string()) + " rw - vfat /dev/" +
                 disk + "1 rw\n";
    const fs::path node = machine / "sys/devices/usb" / disk / "block" / disk;
    fs::create_directories(node / (disk + "1"));
    WriteFileBytes(node / "removable", "1\n");
    WriteFileBytes(node / (disk + "1") / "partition", "1\n");
    const fs::path link = machine / "sys/dev/block" / devno;
    fs::create_directories(link.parent_path());
    fs::create_symlink(fs::relative(node / (disk + "1"), link.parent_path()), link);
  }
  WriteFileBytes(machine / "proc/self/mountinfo", mountinfo);
  return roots;
}

}  // namespace vdtest
