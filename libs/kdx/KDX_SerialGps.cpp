#include "kdx/KDX_SerialGps.h"

#include "ioa/IOA_Channel.h"
#include "ios/IOS_SerialLink.h"
#include "thr/THR_CancelRequested.h"

namespace kdx {

namespace {

constexpr TransferKind_t kOptionKinds[] = {0, 12, 13, 16, 17};

}  // namespace

SerialGps_t::SerialGps_t(const SerialFinderResult_t& result, const CapabilitiesFinderList_t& finders)
    : m_name(result.deviceName), m_portName(result.portName) {
  Init(result.capabilities, result.productData, finders, nullptr);
}

SerialGps_t::~SerialGps_t() = default;

bool SerialGps_t::HasTransferOptions(const TransferKinds_t& kinds) const {
  for (TransferKind_t kind : kOptionKinds)
    if (kinds.count(kind)) return true;
  return false;
}

bool SerialGps_t::HasTransferOptions(TransferKind_t kind) const {
  for (TransferKind_t option : kOptionKinds)
    if (kind == option) return true;
  return false;
}

std::uint32_t SerialGps_t::GetUnitId() {
  thr::CancelRequestedFunctor_t cancel;
  const std::unique_ptr<iol::Link_t> link = CreateLink(cancel);
  ioa::Channel_t channel(*link);
  return channel.GetUnitId();
}

std::unique_ptr<iol::Link_t> SerialGps_t::CreateLink(thr::CancelRequested_t& cancel) {
  return std::make_unique<ios::SerialLink_t>(cancel, m_portName, kBaudRate);
}

}  // namespace kdx
