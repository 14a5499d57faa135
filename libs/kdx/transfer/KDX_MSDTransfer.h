#pragma once
// The strategy of a unit that is a drive (or a folder standing for one):
// locations are resolved under its root.

#include <string>

#include "kdx/transfer/KDX_FileTransfer.h"

namespace kdx {

class MSDTransfer_t : public FileTransfer_t {
 public:
  // root: the mount point or folder, ending with "/".
  MSDTransfer_t(const std::wstring& root, const std::wstring& deviceText, DeviceFilesIntf_t* files = nullptr);

  // A file matching the path; the cancel functor and the wait flag are not
  // used.
  bool Exists(const std::wstring& devicePathOrPattern, thr::CancelRequested_t& cancel, bool wait) override;
  void BeginTransfer(const KorvexDeviceFileIntf_t&, std::int32_t) override {}
  void EndTransfer() override {}
  // The root followed by the location without one leading separator, each
  // component matched to the drive's entries without ASCII case; a further
  // leading separator stays. kdx::MSTORException_t for a location that
  // would leave the root (a ".." step, a drive designator, a symbolic link).
  std::wstring ToDevicePath(const std::wstring& location) const override;
  // A path under the root comes back as the location ("/" and the rest)
  // that ToDevicePath turns into it again; any other path unchanged.
  std::wstring FromDevicePath(const std::wstring& devicePath) const override;
  const std::wstring& GetRoot() const { return m_root; }

 private:
  std::wstring m_root;
};

}  // namespace kdx
