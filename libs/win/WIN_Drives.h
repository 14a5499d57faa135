#pragma once
// Drives: the mounted volumes of the machine, by kind, with names for
// people; and the USB speed of the port behind a removable volume.
//
// A drive is a mounted file system from /proc/self/mountinfo: a block device
// (removable when its disk says so in sysfs, a CD-ROM for optical drives and
// disc images, a RAM disk for /dev/ram and zram) or a network file system.
// Pseudo file systems (proc, tmpfs, cgroup, overlay and the like) and loop
// mounts of anything but disc images are not drives. Where a Windows drive
// has a letter, a drive here has its mount point, written as a folder path
// ending with "/".

#include <map>
#include <string>

namespace win {

constexpr unsigned kDriveUnknown = 0;
constexpr unsigned kDriveRemovable = 2;
constexpr unsigned kDriveFixed = 3;
constexpr unsigned kDriveRemote = 4;
constexpr unsigned kDriveCdrom = 5;
constexpr unsigned kDriveRamDisk = 6;

// USB speed codes of the port behind a drive.
constexpr unsigned kUsbLowSpeed = 0;
constexpr unsigned kUsbFullSpeed = 1;
constexpr unsigned kUsbHighSpeed = 2;
constexpr unsigned kUsbSpeedUnknown = 3;

// Where the system describes its mounts and devices; tests point these at a
// tree of their own.
struct SystemRoots_t {
  std::string proc = "/proc";
  std::string sys = "/sys";
  std::string dev = "/dev";
};

// Mount point ("/media/user/CARD/") -> display name: the volume label, or the
// string of the drive type (10104 "Removable Media", 10105 "Local Disk",
// 10106 "Network Drive", 10107 "CD ROM", 10108 "RAM Disk", 10103 "Drive"),
// then " (", the mount point without its final "/", and ")".
using DriveMap_t = std::map<std::wstring, std::wstring>;

DriveMap_t GetDrives(unsigned driveType, const SystemRoots_t& roots = {});
// The removable drives (floppy drives, which the original left out by their
// letters A and B, are left out by their device names fd*).
DriveMap_t GetRemovableDrives(const SystemRoots_t& roots = {});

// The type of the drive that holds the path (the mount with the longest
// mount point containing it); kDriveUnknown when it is none of the kinds.
unsigned GetDriveTypeOfPath(const std::wstring& path, const SystemRoots_t& roots = {});

// The drive that holds the path: its mount point ("/media/user/CARD/") and
// its type. A path on no drive (relative, or on a pseudo file system) gives
// an empty mount point and kDriveUnknown.
struct DriveOfPath_t {
  std::wstring mountPoint;
  unsigned type = kDriveUnknown;
};
DriveOfPath_t GetDriveOfPath(const std::wstring& path, const SystemRoots_t& roots = {});

// The USB device that holds a removable drive's disk, as
// "USB\VID_xxxx&PID_xxxx\<serial>"; none throws glo::Exception_t
// (WIN_UsbUtilities line 104, empty message).
std::wstring GetUsbDeviceIdOfDrive(const std::wstring& mountPoint, const SystemRoots_t& roots = {});

// The speed of the USB port of the path's drive: low, full or high (faster
// ports count as high: none of them is slow), kUsbSpeedUnknown when the
// drive is not removable or no USB device holds it. An empty path is a
// failed check.
unsigned GetUsbSpeedOfPath(const std::wstring& path, const SystemRoots_t& roots = {});

}  // namespace win
