/*
 * Reads the kernel's mount list afresh for each query and answers from it which volumes exist, of
 * what kind they are, what to call them and which USB device lies behind them. A path is first
 * matched to a mount; the mount's device number then leads to a sysfs folder, whose name and
 * attribute files decide the kind, the USB identity and the speed. No mount data is kept between
 * calls, so two calls can differ when a volume comes or goes. A sysfs attribute that cannot be
 * read counts as empty.
 */
#include "win/WIN_Drives.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_ResourceString.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// Lines of mountinfo we read at most: far beyond any real machine.
constexpr int kMaxMounts = 100000;
// Levels of sysfs we climb looking for the USB device.
constexpr int kMaxSysfsDepth = 64;

struct Mount_t {
  std::string mountPoint;  // as the kernel lists it, without a final "/"
  // Major 0 means that no block device stands behind the mount, as for proc, tmpfs or a network
  // share.
  unsigned major = 0, minor = 0;
  std::string fsType;
  std::string source;
};

// mountinfo escapes space, tab, newline and backslash as octal "\040".
std::string UnescapeOctal(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Needs three octal digits, the first at most 3, so that the value fits in a byte: "\040"
    // gives 0 * 64 + 4 * 8 + 0 = 32, a space. Any other backslash is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// udev escapes label characters as "\x20".
std::string UnescapeHex(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
      // Both digits are checked by now, so stoi cannot throw: "MY\x20CARD" becomes "MY CARD".
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<Mount_t> ReadMounts(const SystemRoots_t& roots) {
  std::vector<Mount_t> mounts;
  std::ifstream in(roots.proc + "/self/mountinfo");
  std::string line;
  for (int n = 0; n < kMaxMounts && std::getline(in, line); ++n) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<std::string> f;
    // Each single space ends a field. Spaces inside a path arrive escaped, so the line must be
    // split before anything is unescaped, or the field positions used below would shift.
    for (std::size_t pos = 0; pos <= line.size();) {
      auto space = line.find(' ', pos);
      if (space == std::string::npos) space = line.size();
      f.push_back(line.substr(pos, space - pos));
      pos = space + 1;
    }
    // The optional fields vary in number, so the type and source are counted from the "-" that
    // follows them. With one optional field the dash is f[7], the type f[8] and the source f[9]. A
    // line without the dash or without a source is skipped.
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    if (f.size() < 6 || dash + 2 >= f.size()) continue;
    Mount_t m;
    m.mountPoint = UnescapeOctal(f[4]);
    if (std::sscanf(f[2].c_str(), "%u:%u", &m.major, &m.minor) != 2) continue;
    m.fsType = f[dash + 1];
    m.source = UnescapeOctal(f[dash + 2]);
    mounts.push_back(m);
  }
  return mounts;
}

// A missing or unreadable file gives an empty string, and callers count on that: no "removable"
// file means a fixed disk, and no "serial" file makes the USB id fall back to the folder name.
std::string ReadFirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The sysfs folder of a mount's block device, or empty.
fs::path BlockDeviceFolder(const Mount_t& m, const SystemRoots_t& roots) {
  if (m.major == 0) return {};
  std::error_code ec;
  fs::path link = fs::path(roots.sys) / "dev/block" / (std::to_string(m.major) + ":" + std::to_string(m.minor));
  // Resolves the link (for example dev/block/8:17) to the real device folder. Callers climb
  // through its parents to the disk and the USB device, which they could not do from the link's
  // own place. A broken or absent link gives an empty path.
  fs::path folder = fs::canonical(link, ec);
  return ec ? fs::path() : folder;
}

bool IsRemoteFs(const std::string& type) {
  static const std::set<std::string> kRemote = {"nfs",   "nfs4",  "cifs",        "smb3",   "smbfs", "ncpfs",
                                                "afs",   "coda",  "fuse.sshfs",  "davfs",  "9p",    "ceph",
                                                "glusterfs", "fuse.glusterfs"};
  return kRemote.count(type) > 0;
}

unsigned DriveTypeOf(const Mount_t& m, const SystemRoots_t& roots) {
  // Must come before the device lookup: network mounts usually have major 0 and would otherwise
  // end up as unknown.
  if (IsRemoteFs(m.fsType)) return kDriveRemote;
  fs::path device = BlockDeviceFolder(m, roots);
  if (device.empty()) return kDriveUnknown;
  std::error_code ec;
  // A partition's disk is the folder above it.
  fs::path disk = fs::exists(device / "partition", ec) ? device.parent_path() : device;
  const std::string name = disk.filename().string();
  const bool discImage = m.fsType == "iso9660" || m.fsType == "udf";
  // Tested before the loop devices, so a disc image mounted through loop0 counts as a CD-ROM while
  // any other loop mount stays unknown.
  if (name.rfind("sr", 0) == 0 || discImage) return kDriveCdrom;
  if (name.rfind("loop", 0) == 0) return kDriveUnknown;
  if (name.rfind("ram", 0) == 0 || name.rfind("zram", 0) == 0) return kDriveRamDisk;
  if (name.rfind("fd", 0) == 0) return kDriveRemovable;
  // The "removable" file belongs to the whole disk, so it is read from the disk's folder: for sdb1
  // that is the sdb folder.
  return ReadFirstLine(disk / "removable") == "1" ? kDriveRemovable : kDriveFixed;
}

std::wstring LabelOf(const Mount_t& m, const SystemRoots_t& roots) {
  fs::path device = BlockDeviceFolder(m, roots);
  if (device.empty()) return {};
  const std::string name = device.filename().string();
  std::error_code ec;
  fs::directory_iterator it(fs::path(roots.dev) / "disk/by-label", ec), end;
  // A missing by-label folder sets ec, which skips the loop and leaves the label empty. The count
  // only bounds the walk.
  for (int n = 0; !ec && it != end && n < kMaxMounts; it.increment(ec), ++n) {
    std::error_code linkError;
    fs::path target = fs::read_symlink(it->path(), linkError);
    // The links lead to device nodes by relative paths such as "../../sdb1", so comparing the last
    // part is enough. The link's own name is the label.
    if (!linkError && target.filename() == name) return glo::FromUtf8(UnescapeHex(it->path().filename().string()));
  }
  return {};
}

unsigned TypeStringId(unsigned type) {
  switch (type) {
    case kDriveRemovable: return 10104;
    case kDriveFixed: return 10105;
    case kDriveRemote: return 10106;
    case kDriveCdrom: return 10107;
    case kDriveRamDisk: return 10108;
    default: return 10103;
  }
}

bool Contains(const std::string& mountPoint, const std::string& path) {
  // The root needs its own case: it already ends with "/", so the boundary test below would look
  // one character too far and refuse "/home".
  if (mountPoint == "/") return !path.empty() && path[0] == '/';
  // The character after the prefix must be a "/" or the end, so "/media/a" holds "/media/a/x" but
  // not "/media/ab".
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The mount that holds the path: the longest mount point containing it (the
// last one listed wins, as the later mount hides the earlier).
const Mount_t* MountOfPath(const std::vector<Mount_t>& mounts, const std::string& path) {
  // The result points into the caller's vector, which must stay alive and unchanged while the
  // pointer is used.
  const Mount_t* best = nullptr;
  for (const auto& m : mounts)
    if (Contains(m.mountPoint, path) && (!best || m.mountPoint.size() >= best->mountPoint.size())) best = &m;
  return best;
}

// The sysfs folder of the USB device above a block device, or empty.
fs::path UsbDeviceFolder(const Mount_t& m, const SystemRoots_t& roots) {
  fs::path folder = BlockDeviceFolder(m, roots);
  std::error_code ec;
  const fs::path sysRoot = fs::canonical(roots.sys, ec);
  // Climbs from the disk towards the sysfs root and stops at the first folder with both files.
  // That is the device itself; a hub further up has the same files but is never reached.
  for (int depth = 0; !folder.empty() && depth < kMaxSysfsDepth; ++depth) {
    if (fs::exists(folder / "idVendor", ec) && fs::exists(folder / "speed", ec)) return folder;
    if (folder == sysRoot || folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return {};
}

}  // namespace

namespace {

DriveMap_t CollectDrives(unsigned driveType, const SystemRoots_t& roots, bool skipFloppies) {
  DriveMap_t drives;
  for (const auto& m : ReadMounts(roots)) {
    if (DriveTypeOf(m, roots) != driveType) continue;
    fs::path device = BlockDeviceFolder(m, roots);
    if (skipFloppies && !device.empty() && device.filename().string().rfind("fd", 0) == 0) continue;
    std::wstring name = LabelOf(m, roots);
    if (name.empty()) name = ResourceString_t(TypeStringId(driveType), __FILE__, __LINE__).Get();
    const std::wstring mountPoint = glo::FromUtf8(m.mountPoint);
    // The map is keyed by mount point, so when two listed mounts share one, the later replaces the
    // earlier. A volume "CARD" at "/media/user/CARD" gives the key "/media/user/CARD/" and the
    // name "CARD (/media/user/CARD)". The root keeps its single "/".
    drives[mountPoint == L"/" ? mountPoint : mountPoint + L"/"] = name + L" (" + mountPoint + L")";
  }
  return drives;
}

}  // namespace

DriveMap_t GetDrives(unsigned driveType, const SystemRoots_t& roots) { return CollectDrives(driveType, roots, false); }

DriveMap_t GetRemovableDrives(const SystemRoots_t& roots) { return CollectDrives(kDriveRemovable, roots, true); }

unsigned GetDriveTypeOfPath(const std::wstring& path, const SystemRoots_t& roots) {
  const auto mounts = ReadMounts(roots);
  const Mount_t* m = MountOfPath(mounts, glo::ToUtf8(path));
  return m ? DriveTypeOf(*m, roots) : kDriveUnknown;
}

DriveOfPath_t GetDriveOfPath(const std::wstring& path, const SystemRoots_t& roots) {
  const auto mounts = ReadMounts(roots);
  const Mount_t* m = MountOfPath(mounts, glo::ToUtf8(path));
  DriveOfPath_t drive;
  if (m == nullptr) return drive;
  drive.type = DriveTypeOf(*m, roots);
  // Returns before the mount point is filled in, so a known type and a mount point are set
  // together or not at all.
  if (drive.type == kDriveUnknown) return drive;
  const std::wstring mountPoint = glo::FromUtf8(m->mountPoint);
  drive.mountPoint = mountPoint == L"/" ? mountPoint : mountPoint + L"/";
  return drive;
}

std::wstring GetUsbDeviceIdOfDrive(const std::wstring& mountPoint, const SystemRoots_t& roots) {
  const auto mounts = ReadMounts(roots);
  const Mount_t* m = MountOfPath(mounts, glo::ToUtf8(mountPoint));
  fs::path usb = m ? UsbDeviceFolder(*m, roots) : fs::path();
  if (usb.empty()) throw glo::Exception_t("WIN_UsbUtilities", 104);
  std::string vid = ReadFirstLine(usb / "idVendor"), pid = ReadFirstLine(usb / "idProduct");
  std::string serial = ReadFirstLine(usb / "serial");
  // Without a serial number the sysfs folder name, such as "1-2", stands in. It names the port, so
  // the id then changes when the device is plugged in elsewhere.
  if (serial.empty()) serial = usb.filename().string();
  for (auto& c : vid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto& c : pid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return glo::FromUtf8("USB\\VID_" + vid + "&PID_" + pid + "\\" + serial);
}

unsigned GetUsbSpeedOfPath(const std::wstring& path, const SystemRoots_t& roots) {
  glo::Assert(!path.empty(), "WIN_UsbUtilities", 153);
  const auto mounts = ReadMounts(roots);
  const Mount_t* m = MountOfPath(mounts, glo::ToUtf8(path));
  if (!m || DriveTypeOf(*m, roots) != kDriveRemovable) return kUsbSpeedUnknown;
  fs::path usb = UsbDeviceFolder(*m, roots);
  if (usb.empty()) return kUsbSpeedUnknown;
  const std::string speed = ReadFirstLine(usb / "speed");
  if (speed == "1.5") return kUsbLowSpeed;
  if (speed == "12") return kUsbFullSpeed;
  // Speeds are in Mbit/s, so "480" and "5000" both count as high. An empty or non-numeric text
  // makes stod throw, which ends as unknown.
  try {
    if (std::stod(speed) >= 480) return kUsbHighSpeed;
  } catch (const std::exception&) {
  }
  return kUsbSpeedUnknown;
}

}  // namespace win
