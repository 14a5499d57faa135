#pragma once
// A receiver on a serial port, as the serial device finder found it.

#include <memory>
#include <string>
#include <vector>

#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_Protocols.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/devices/KDX_TransferDialogs.h"

namespace kdx {

// What the serial search learned of one answering port.
struct SerialFinderResult_t {
  std::wstring portName;
  std::wstring deviceName;
  ioa::Protocols_t capabilities;
  ioa::ProductData_t productData;
};

class SerialGps_t : public Gps_t {
 public:
  // The link the receiver is identified and reached on.
  static constexpr std::uint32_t kBaudRate = 9600;

  SerialGps_t(const SerialFinderResult_t& result, const CapabilitiesFinderList_t& finders);
  ~SerialGps_t() override;

  const std::wstring& GetName() const override { return m_name; }
  const std::wstring& GetPortName() const { return m_portName; }
  // Kinds 0, 12, 13, 16 and 17 have the baud-rate options window.
  bool HasTransferOptions(const TransferKinds_t& kinds) const override;
  bool HasTransferOptions(TransferKind_t kind) const override;

  // The baud-rate window (template 8409), made on the first call and kept;
  // only for kinds with options.
  wxWindow* CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) override;
  // The rate selected in the options window, saved as "SerialBaudRate";
  // 115200 (and nothing saved) without a window or a selection.
  std::uint32_t GetSelectedBaudRate();

  // On a link and channel of its own, without the lock.
  std::uint32_t GetUnitId() override;

  // A new serial link on the port at 9600 baud.
  std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t& cancel) override;

  // The rates of the options window, fastest first.
  static const std::vector<std::wstring>& GetBaudRates();

 protected:
  void DescribeTransport(GpsXferParams_t& params) override;

 private:
  std::wstring m_name;
  std::wstring m_portName;
  std::unique_ptr<BaudRateOptionsIntf_t> m_options;
};

}  // namespace kdx
