#include "kdx/KDX_FinderDevices.h"

#include <filesystem>
#include <system_error>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"

namespace kdx {

DataCardProgrammer_t::DataCardProgrammer_t(const std::wstring& displayName, const std::wstring& deviceName)
    : m_displayName(displayName), m_deviceName(deviceName) {}

DataCardProgrammer_t::~DataCardProgrammer_t() = default;

const TransferKinds_t& DataCardProgrammer_t::GetSupportedTransfers() const {
  static const TransferKinds_t kinds{0, 1, 2, 3, 4, 5, 6, 7, 8, 23};
  return kinds;
}

AvtnCardProgrammer_t::AvtnCardProgrammer_t(const std::wstring& displayName, const std::wstring& deviceName)
    : m_displayName(displayName), m_deviceName(deviceName) {}

const TransferKinds_t& AvtnCardProgrammer_t::GetSupportedTransfers() const {
  static const TransferKinds_t kinds{17, 42};
  return kinds;
}

DeviceProxy_t::DeviceProxy_t(const std::wstring& infoPath) : m_infoPath(infoPath) {
  std::error_code error;
  glo::Assert(std::filesystem::exists(glo::ToUtf8(infoPath), error), "KDX_DeviceProxy", __LINE__);
}

const std::wstring& DeviceProxy_t::GetName() const {
  throw glo::CommunicationsError_t("KDX_DeviceProxy", __LINE__, L"The handheld status document is not read yet.");
}

const TransferKinds_t& DeviceProxy_t::GetSupportedTransfers() const {
  static const TransferKinds_t kinds{9};
  return kinds;
}

std::uint32_t DeviceProxy_t::GetUnitId() {
  throw glo::CommunicationsError_t("KDX_DeviceProxy", __LINE__, L"The handheld status document is not read yet.");
}

}  // namespace kdx
