#include "kdx/KDX_PocketPD.h"

#include "glo/GLO_Exception.h"
#include "kdx/KDX_Kinds.h"
#include "ppd/PPD_Connection.h"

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

std::uint32_t PocketPD_t::GetUnitId() {
  glo::Assert(m_device != nullptr, __FILE__, __LINE__);
  return m_device->GetUnitId();
}

}  // namespace kdx
