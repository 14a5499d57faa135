#include "kdx/devices/KDX_FinderDevices.h"

#include <filesystem>
#include <system_error>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "plm/PLM_PdaStatusBinding.h"
#include "plm/PLM_PdaStatusFile.h"
#include "xml/XML_Exception.h"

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
  static const TransferKinds_t withUnitId{kind::kReadUnitId, 17, 42};
  return m_unitId.IsSet() ? withUnitId : kinds;
}

std::uint32_t AvtnCardProgrammer_t::GetUnitId() {
  if (!m_unitId.IsSet()) throw glo::CommunicationsError_t("KDX_AvtnCardProgrammer", __LINE__);
  return m_unitId.Get();
}

DeviceProxy_t::DeviceProxy_t(const std::wstring& infoPath) : m_infoPath(infoPath) {
  std::error_code error;
  glo::Assert(std::filesystem::exists(glo::ToUtf8(infoPath), error), "KDX_DeviceProxy", __LINE__);
}

namespace {

// The status file as it is now; its failures as the device's.
template <class F>
auto WithStatus(const std::wstring& path, unsigned line, F&& take) {
  plm::PdaStatusFile_t file(path);
  try {
    file.Load();
  } catch (const xml::Exception_t& e) {
    throw glo::CommunicationsError_t("KDX_DeviceProxy", line, e.GetMessage());
  }
  return take(file.GetStatus());
}

}  // namespace

const std::wstring& DeviceProxy_t::GetName() const {
  m_name = WithStatus(m_infoPath, __LINE__, [](const ps1::PdaStatus_t& status) {
    if (status.DisplayName.IsSet()) return status.DisplayName.Get().Get();
    const ps1::ProductData_t product(status.ProductData);
    const std::wstring& description = product.ProductDescription.Get();
    return description.substr(0, description.find(L" Software"));
  });
  return m_name;
}

const TransferKinds_t& DeviceProxy_t::GetSupportedTransfers() const {
  static const TransferKinds_t kinds{9};
  return kinds;
}

std::uint32_t DeviceProxy_t::GetUnitId() {
  return WithStatus(m_infoPath, __LINE__, [](const ps1::PdaStatus_t& status) { return status.UnitId.Get(); });
}

}  // namespace kdx
