#include "kdx/KDX_PocketPD.h"

#include "glo/GLO_Exception.h"
#include "kdx/KDX_Kinds.h"
#include "kdx/KDX_DeviceSettings.h"
#include "ppd/PPD_Connection.h"
#include "win/WIN_MessageBox.h"

namespace kdx {

const TransferKinds_t& PocketPD_t::DefaultCapabilities() {
  static const TransferKinds_t kinds{0, 2, 4, 5, 6, 8, 9, 23};
  return kinds;
}

PocketPD_t::PocketPD_t(const CapabilitiesFinderList_t& finders) : m_device(ppd::OpenDevice()) {
  m_name = ppd::GetConnection().GetDeviceName();
  if (m_device->GetProtocols().has_value())
    finders.FindAll(*m_device->GetProtocols(), m_capabilities);
  else
    m_capabilities = DefaultCapabilities();
}

PocketPD_t::~PocketPD_t() = default;

bool PocketPD_t::HasTransferOptions(TransferKind_t kind) const { return ChoosesStorageLocation(kind); }

bool PocketPD_t::HasTransferOptions(const TransferKinds_t& kinds) const { return ChoosesStorageLocation(kinds); }

wxWindow* PocketPD_t::CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) {
  glo::Assert(HasTransferOptions(kinds), __FILE__, __LINE__);
  if (!m_options) {
    const std::uint8_t kind = kinds.count(24) ? 2 : 1;
    const bool freeSpaceMode = kinds.count(0) || kinds.count(1) || kinds.count(24);
    m_options.reset();
    m_locations = std::make_unique<ppd::DeviceLocationList_t>(
        *m_device, freeSpaceMode, kind, [](const std::wstring& text) { win::ShowMessageBox(text, win::kMbIconError); });
    m_options = ppd::CreateSettingsWindow(parent, m_locations->GetInterfaces(), freeSpaceMode,
                                          GetDeviceSettings().ppdLocation.Get());
  }
  return m_options->GetWindow();
}

void PocketPD_t::UpdateOptionsDialog(const DataKinds_t& kinds, wxWindow*) {
  ppd::UpdateSettingsWindow(m_options.get(), HasMaps(kinds));
}

bool PocketPD_t::OptionsDialogIsEmpty() const { return !m_options || m_locations->GetLocations().empty(); }

std::optional<ppd::ZelStorageLocation_t> PocketPD_t::GetSelectedLocation() const {
  if (!m_options) return std::nullopt;
  const std::optional<std::size_t> selected = m_options->GetSelection();
  if (!selected || *selected >= m_locations->GetLocations().size()) return std::nullopt;
  return m_locations->GetLocations()[*selected];
}

glo::Optional_t<std::uint64_t> PocketPD_t::GetMapMemorySize() {
  const std::optional<ppd::ZelStorageLocation_t> location = GetSelectedLocation();
  if (!location || !location->GetFreeSpace()) return {};
  return glo::Optional_t<std::uint64_t>(*location->GetFreeSpace() + location->GetUsedSpace());
}

std::uint32_t PocketPD_t::GetUnitId() {
  glo::Assert(m_device != nullptr, __FILE__, __LINE__);
  return m_device->GetUnitId();
}

}  // namespace kdx
