#pragma once
// The removable drives of the machine, sorted once per search into those
// that carry a usable device description, plain media, drives without a
// medium and drives whose description cannot be used. The finders and the
// device finder read it. A drive is a mounted removable volume, named by its
// mount point (ending with "/"), which also stands where messages name a
// drive.

#include <functional>
#include <map>
#include <string>

#include "win/WIN_Drives.h"

namespace kdx {

class DeviceFilesIntf_t;

class Drives_t {
 public:
  // Mount point to display name, in mount-point order.
  using Group_t = std::map<std::wstring, std::wstring>;
  enum Kind_t { kKorvex, kPlain, kEmpty, kInvalid };
  // Sorts the drives into the four groups.
  using Scanner_t = std::function<void(Drives_t& drives)>;

  // The program's one scan, made on first use and kept to the end of the run.
  static Drives_t& Instance();
  // Replaces the back end (an empty one puts the program's own back) and
  // returns the one it replaced.
  static Scanner_t SetScanner(Scanner_t scanner);
  // The program's scan over the removable drives the system describes under
  // the roots: a drive whose medium is gone is empty, one whose description
  // the factory reads is a unit's, one whose description it refuses is
  // invalid (the failure is reported once as a non-fatal error), any other
  // is plain. A system error for one drive leaves it out. files: the
  // searches' seam (the system's when null).
  static void ScanRemovableDrives(Drives_t& drives, const win::SystemRoots_t& roots = {},
                                  DeviceFilesIntf_t* files = nullptr);
  // Where a drive's description is: "Korvex/KorvexDevice.xml" under the
  // root, in the spelling the drive has; empty when a symbolic link on the
  // drive would lead elsewhere (the drive counts as one without).
  static std::wstring DescriptionPath(const std::wstring& root);

  bool IsScanned() const { return m_scanned; }
  // Runs the back end unless the drives were scanned since the last reset.
  void ScanIfNeeded();
  void Scan();
  void Reset();
  void Add(Kind_t kind, const std::wstring& root, const std::wstring& displayName);
  const Group_t& Get(Kind_t kind) const { return m_groups[kind]; }

 private:
  bool m_scanned = false;
  Group_t m_groups[4];
};

}  // namespace kdx
