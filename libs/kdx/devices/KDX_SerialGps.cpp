#include "kdx/devices/KDX_SerialGps.h"

#include <exception>
#include <optional>
#include <string>

#include "ioa/IOA_Channel.h"
#include "ios/IOS_SerialLink.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_DeviceSettings.h"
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

const std::vector<std::wstring>& SerialGps_t::GetBaudRates() {
  static const std::vector<std::wstring> rates{L"115200", L"57600", L"38400", L"19200", L"9600"};
  return rates;
}

wxWindow* SerialGps_t::CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) {
  glo::Assert(HasTransferOptions(kinds), __FILE__, __LINE__);
  if (!m_options) m_options = CreateBaudRateOptions(parent, GetBaudRates(), GetDeviceSettings().serialBaudRate.Get());
  return m_options->GetWindow();
}

std::uint32_t SerialGps_t::GetSelectedBaudRate() {
  const std::optional<std::wstring> selected = m_options ? m_options->GetSelection() : std::nullopt;
  if (!selected) return 115200;
  GetDeviceSettings().serialBaudRate.Set(*selected);
  std::size_t used = 0;
  unsigned long rate = 0;
  try {
    rate = std::stoul(*selected, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  glo::Assert(used != 0 && used == selected->size(), __FILE__, __LINE__);
  return static_cast<std::uint32_t>(rate);
}

void SerialGps_t::DescribeTransport(GpsXferParams_t& params) {
  params.portName = m_portName;
  // Read when the transfer starts, so the choice is saved then.
  params.baudRate = GetSelectedBaudRate();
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
