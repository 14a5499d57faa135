#pragma once
// A plain removable drive as a device: a memory-card reader or stick without
// the maker's device description. Listed by the finders; its transfers come
// with the removable-media transfer dialog and keep the interface's failing
// defaults until then.

#include <string>
#include <vector>

#include "kdx/KDX_Device.h"

namespace kdx {

class RemovableMedia_t : public Device_t {
 public:
  // root: the drive's mount point, ending with "/".
  RemovableMedia_t(const std::wstring& root, const std::wstring& displayName);

  const std::wstring& GetName() const override { return m_name; }
  const TransferKinds_t& GetSupportedTransfers() const override;
  const std::wstring& GetRoot() const { return m_root; }
  // The basemap and the supplementary image, each when it is there.
  std::vector<std::wstring> GetMapImages() override;
  std::vector<std::wstring> GetBaseMapImages() override { return {}; }

 private:
  std::wstring m_root;
  std::wstring m_name;
};

}  // namespace kdx
