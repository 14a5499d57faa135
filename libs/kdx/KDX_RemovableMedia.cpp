#include "kdx/KDX_RemovableMedia.h"

#include <filesystem>
#include <system_error>

#include "glo/GLO_StringConv.h"

namespace kdx {

RemovableMedia_t::RemovableMedia_t(const std::wstring& root, const std::wstring& displayName)
    : m_root(root), m_name(displayName) {}

const TransferKinds_t& RemovableMedia_t::GetSupportedTransfers() const {
  static const TransferKinds_t kinds{0, 1, 2, 3, 4, 5, 6, 7, 8, 23, 24, 59, 60, 61, 62};
  return kinds;
}

std::vector<std::wstring> RemovableMedia_t::GetMapImages() {
  std::vector<std::wstring> images;
  for (const wchar_t* name : {L"Korvex/kmapbltn.IMG", L"Korvex/kmapsupp.IMG"}) {
    const std::wstring path = m_root + name;
    std::error_code error;
    if (std::filesystem::is_regular_file(glo::ToUtf8(path), error)) images.push_back(path);
  }
  return images;
}

}  // namespace kdx
