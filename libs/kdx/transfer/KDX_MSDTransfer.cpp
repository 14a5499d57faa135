#include "kdx/transfer/KDX_MSDTransfer.h"

#include <string>
#include <vector>

#include "kdx/core/KDX_DevicePath.h"

namespace kdx {

namespace {

constexpr const char* kMsdSource = "KDX_MSDTransfer";

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

}  // namespace

MSDTransfer_t::MSDTransfer_t(const std::wstring& root, const std::wstring& deviceText, DeviceFilesIntf_t* files)
    : FileTransfer_t(deviceText, files), m_root(root) {
  if (m_root.empty() || m_root.back() != L'/') m_root += L'/';
}

bool MSDTransfer_t::Exists(const std::wstring& devicePathOrPattern, thr::CancelRequested_t&, bool) {
  for (const DeviceEntry_t& entry : Search(devicePathOrPattern, kMsdSource))
    if (!entry.isDirectory) return true;
  return false;
}

std::wstring MSDTransfer_t::ToDevicePath(const std::wstring& location) const {
  std::size_t start = !location.empty() && IsSeparator(location[0]) ? 1 : 0;
  // Only the first separator is the location's own; one more stays.
  std::wstring path = m_root;
  if (start < location.size() && IsSeparator(location[start])) path += L'/';
  return ResolveInside(path, SplitLocation(location.substr(start), kMsdSource, __LINE__), kMsdSource, __LINE__);
}

std::wstring MSDTransfer_t::FromDevicePath(const std::wstring& devicePath) const {
  if (devicePath.compare(0, m_root.size(), m_root) == 0) return devicePath.substr(m_root.size() - 1);
  return devicePath;
}

}  // namespace kdx
