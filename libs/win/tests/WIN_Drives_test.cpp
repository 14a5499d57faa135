/*
 * Checks how mounted file systems are sorted into kinds of drive, named, and traced back to the
 * USB device behind them. The fixture writes small proc, sys and dev trees into a temporary
 * folder, and its tests pass roots to the calls so that the answers come from those trees. A path
 * leads to a line of mountinfo, the device number in that line to a link under sys/dev/block, and
 * that link to the folder of the disk, whose parents may include a USB device. The last test
 * passes no roots and asks the real machine, so it checks only the form of the answers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestEnv.h"
#include "win/WIN_Drives.h"
#include "win/WIN_ResourceModule.h"

namespace fs = std::filesystem;

namespace {

// A machine described the way the kernel describes it: a fixed disk, two USB
// card readers (high and full speed), a CD, a network share, a floppy, and
// mounts that are not drives (tmpfs, a snap's loop device).
class FakeMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win::SetResourceModule(nullptr));
    fs::path root = vdtest::MakeTempDir("machine");
    roots.proc = (root / "proc").string();
    roots.sys = (root / "sys").string();
    roots.dev = (root / "dev").string();
    fs::create_directories(root / "proc/self");
    // The third field is the device number, the fifth the mount point, and the type follows the
    // lone dash. A space in a mount point is written as octal \040. No sys entry is made for 0:50
    // and 0:25, so the share and the tmpfs can be told apart only by their own lines. The last
    // line does not parse and must not disturb the others.
    vdtest::WriteFileBytes(root / "proc/self/mountinfo",
                           "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                           "30 22 8:17 / /media/u/CARD rw,nosuid shared:2 - vfat /dev/sdb1 rw\n"
                           "31 22 8:33 / /media/u/My\\040Stick rw - exfat /dev/sdc1 rw\n"
                           "32 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
                           "33 22 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
                           "34 22 0:25 / /run rw - tmpfs tmpfs rw\n"
                           "35 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                           "36 22 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n"
                           "garbage line\n");
    const fs::path devices = root / "sys/devices";
    Disk(devices / "pci0/ata1/block/sda", "0", "sda1", "8:1");
    // This folder has to be a parent of the disk created next, since that nesting is what links
    // sdb to its USB device.
    UsbDevice(devices / "pci0/usb1/1-2", "091e", "0003", "480", "ABC123");
    Disk(devices / "pci0/usb1/1-2/1-2:1.0/host6/block/sdb", "1", "sdb1", "8:17");
    UsbDevice(devices / "pci0/usb1/1-3", "0bda", "0129", "12", "");
    Disk(devices / "pci0/usb1/1-3/1-3:1.0/host7/block/sdc", "1", "sdc1", "8:33");
    // A CD drive and the floppy below also say removable, so that flag alone cannot decide the
    // kind.
    Disk(devices / "pci0/ata2/block/sr0", "1", "", "11:0");
    Disk(devices / "virtual/block/loop0", "0", "", "7:0");
    Disk(devices / "platform/floppy.0/block/fd0", "1", "", "2:0");
    fs::create_directories(root / "dev/disk/by-label");
    fs::create_symlink("../../sdb1", root / "dev/disk/by-label/CARD");
    // The label links escape a space as \x20, unlike mountinfo with its \040, and both must end up
    // as "My Stick". The device nodes the links point to are not created, so a label has to be
    // matched by the link's target path, not by opening it.
    fs::create_symlink("../../sdc1", root / "dev/disk/by-label/My\\x20Stick");
  }

  // Lays out one disk as sysfs does. For sdb with partition sdb1 and number 8:17, "removable" goes
  // into .../block/sdb, "partition" into .../block/sdb/sdb1, and sys/dev/block/8:17 links to the
  // sdb1 folder. The flag thus lies one level above the link's target. Without a partition the
  // link leads to the disk itself.
  void Disk(const fs::path& disk, const char* removable, const std::string& partition, const std::string& devno) {
    fs::create_directories(disk);
    vdtest::WriteFileBytes(disk / "removable", std::string(removable) + "\n");
    fs::path node = disk;
    if (!partition.empty()) {
      node = disk / partition;
      fs::create_directories(node);
      vdtest::WriteFileBytes(node / "partition", "1\n");
    }
    fs::path link = fs::path(roots.sys) / "dev/block" / devno;
    fs::create_directories(link.parent_path());
    // A relative link is resolved from the folder it lies in, so the target is worked out from
    // there.
    fs::create_symlink(fs::relative(node, link.parent_path()), link);
  }

  // The values end in a newline, as sysfs attributes do, and speed is in Mbit/s: 480 is high
  // speed, 12 full speed. A device without a serial gets no such file at all.
  void UsbDevice(const fs::path& folder, const char* vid, const char* pid, const char* speed, const char* serial) {
    fs::create_directories(folder);
    vdtest::WriteFileBytes(folder / "idVendor", std::string(vid) + "\n");
    vdtest::WriteFileBytes(folder / "idProduct", std::string(pid) + "\n");
    vdtest::WriteFileBytes(folder / "speed", std::string(speed) + "\n");
    if (*serial) vdtest::WriteFileBytes(folder / "serial", std::string(serial) + "\n");
  }

  win::SystemRoots_t roots;
};

TEST_F(FakeMachine, DrivesByKindWithNames) {
  using Map = win::DriveMap_t;
  // Comparing the whole map also proves that the loop device and the tmpfs are left out. Keys end
  // in a slash, while the names show the mount point without it, except for the root.
  EXPECT_EQ(win::GetDrives(win::kDriveFixed, roots), (Map{{L"/", L"Local Disk (/)"}}));
  EXPECT_EQ(win::GetRemovableDrives(roots),
            (Map{{L"/media/u/CARD/", L"CARD (/media/u/CARD)"}, {L"/media/u/My Stick/", L"My Stick (/media/u/My Stick)"}}));
  // The floppy counts as a removable drive here, yet the exact map above shows that
  // GetRemovableDrives leaves it out.
  EXPECT_EQ(win::GetDrives(win::kDriveRemovable, roots).count(L"/media/floppy/"), 1u);
  EXPECT_EQ(win::GetDrives(win::kDriveCdrom, roots), (Map{{L"/media/cdrom/", L"CD ROM (/media/cdrom)"}}));
  EXPECT_EQ(win::GetDrives(win::kDriveRemote, roots), (Map{{L"/mnt/share/", L"Network Drive (/mnt/share)"}}));
  EXPECT_TRUE(win::GetDrives(win::kDriveRamDisk, roots).empty());
}

TEST_F(FakeMachine, UsbSpeedAndDeviceOfADrive) {
  EXPECT_EQ(win::GetUsbSpeedOfPath(L"/media/u/CARD/Garmin/GPX/a.gpx", roots), win::kUsbHighSpeed);
  EXPECT_EQ(win::GetUsbSpeedOfPath(L"/media/u/My Stick/x", roots), win::kUsbFullSpeed);
  EXPECT_EQ(win::GetUsbSpeedOfPath(L"/home/user/file", roots), win::kUsbSpeedUnknown);
  // CARDS begins like CARD but is another folder, so mount points must match by whole path
  // components. The path then belongs to the root disk, which has no USB device above it.
  EXPECT_EQ(win::GetUsbSpeedOfPath(L"/media/u/CARDS/x", roots), win::kUsbSpeedUnknown);
  EXPECT_THROW(win::GetUsbSpeedOfPath(L"", roots), glo::Assert_t);

  EXPECT_EQ(win::GetUsbDeviceIdOfDrive(L"/media/u/CARD/", roots), L"USB\\VID_091E&PID_0003\\ABC123");
  // The hex digits are put in upper case (0bda becomes 0BDA), and without a serial the name of the
  // device's folder, 1-3, takes its place.
  EXPECT_EQ(win::GetUsbDeviceIdOfDrive(L"/media/u/My Stick/", roots), L"USB\\VID_0BDA&PID_0129\\1-3");
  try {
    win::GetUsbDeviceIdOfDrive(L"/", roots);
    FAIL();
  } catch (const glo::Exception_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "WIN_UsbUtilities");
    EXPECT_EQ(e.GetLine(), 104u);
  }
  EXPECT_EQ(win::GetDriveTypeOfPath(L"/media/cdrom/x", roots), win::kDriveCdrom);
  EXPECT_EQ(win::GetDriveTypeOfPath(L"/run/x", roots), win::kDriveUnknown);
}

TEST_F(FakeMachine, TheDriveOfAPathIsItsMountPointAndKind) {
  struct Case_t {
    const wchar_t* path;
    const wchar_t* mountPoint;
    unsigned type;
  };
  // The mount that really holds the path decides. /run/x lies on the tmpfs, so it gives no drive
  // and does not fall back to the fixed disk at "/".
  const Case_t cases[] = {
      {L"/media/u/CARD/Maps/00001234.img", L"/media/u/CARD/", win::kDriveRemovable},
      {L"/media/u/CARDS/x.img", L"/", win::kDriveFixed},
      {L"/media/cdrom/x", L"/media/cdrom/", win::kDriveCdrom},
      {L"/home/user/x", L"/", win::kDriveFixed},
      {L"/run/x", L"", win::kDriveUnknown},
      {L"relative/x.img", L"", win::kDriveUnknown},
  };
  for (const Case_t& c : cases) {
    const win::DriveOfPath_t drive = win::GetDriveOfPath(c.path, roots);
    EXPECT_EQ(drive.mountPoint, c.mountPoint) << c.path;
    EXPECT_EQ(drive.type, c.type) << c.path;
  }
}

TEST(Drives, ThisMachineAnswersWithoutFailing) {
  ASSERT_TRUE(win::SetResourceModule(nullptr));
  // A kind with no drives passes, as the loop body then does not run.
  for (unsigned type : {win::kDriveRemovable, win::kDriveFixed, win::kDriveRemote, win::kDriveCdrom})
    for (const auto& [mount, name] : win::GetDrives(type)) {
      EXPECT_EQ(mount.back(), L'/');
      EXPECT_NE(name.find(L" ("), std::wstring::npos);
    }
}

}  // namespace
