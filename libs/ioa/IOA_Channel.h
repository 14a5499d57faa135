#pragma once
// The application-protocol conversation with one receiver over one link.
// Making a channel runs the opening handshake: the device's product data and
// capability list, completed from or replaced by the built-in capability
// tables. A channel lives for one operation and is used by one thread.

#include <cstdint>
#include <optional>
#include <string>

#include "glo/GLO_NonCopyable.h"
#include "bin/BIN_istream.h"
#include "ioa/IOA_FileSender.h"
#include "ioa/IOA_InitFixData.h"
#include "ioa/IOA_Kftp.h"
#include "ioa/IOA_KftpRequest.h"
#include "ioa/IOA_KmapRgnInfo.h"
#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_ProductInventory.h"
#include "ioa/IOA_Protocols.h"
#include "ioa/IOA_TimeData.h"
#include "iol/IOL_Link.h"

namespace ioa {

class Channel_t : public glo::NonCopyable_t {
 public:
  // How long the handshake waits for the capability list: a device that
  // sends none is not an error.
  static constexpr std::uint32_t kListWait = 1000;
  static constexpr unsigned kPause = 200;

  // Command values of packet 10.
  static constexpr std::uint16_t kAbortTransfer = 0;
  static constexpr std::uint16_t kTransferTime = 5;
  static constexpr std::uint16_t kTransferUnitId = 14;
  static constexpr std::uint16_t kTransferRegionInfo = 63;
  static constexpr std::uint16_t kTransferInventory = 151;
  static constexpr std::uint16_t kTransferInitFix = 644;
  static constexpr std::uint16_t kTransferDisconnectTimeout = 685;

  // The link is not owned; its cancellation source and default time-out are
  // used throughout. Raises what the link raises, iol::BadFrame_t and
  // ioa::InvalidProtocolInformation_t.
  explicit Channel_t(iol::Link_t& link);
  virtual ~Channel_t();

  iol::Link_t& GetLink() const { return m_link; }
  const ProductData_t& GetProductData() const { return m_productData; }
  const Protocols_t& GetProtocols() const { return m_protocols; }

  // The pause between two kinds of data; a cancel raises glo::Terminate_t.
  void Delay();
  void SendTransferComplete(std::uint16_t command);
  // Raises ioa::Exception_t when the packet names another command.
  std::uint16_t ReceiveTransferComplete(std::uint16_t command);
  void SendCommand(std::uint16_t command);
  std::uint16_t ReceiveRecordsCount();
  // Withdraws the cancel request and tells the device to stop.
  void AbortTransfer();
  // ioa::Exception_t unless the device takes commands (A010).
  void CheckCommandProtocol() const;

  TimeData_t GetTime();
  std::uint32_t GetUnitId();
  void GetRegionInfo(KmapRgnInfo_t& info);
  void GetProductInventory(ProductInventory_t& inventory);
  void GetInitFixData(InitFixData_t& data);
  std::uint32_t GetDisconnectTimeout();
  std::wstring GetUnitName();
  // Sends the name; nothing is awaited but the link's acknowledgement.
  void SetUnitName(const std::wstring& name);
  // The unit's own name when it has one (A601), else the product name with
  // " (suffix)" when the suffix is not empty.
  std::wstring GetDescription(const std::wstring& suffix);

  // Fetches one file of the device's memory into a local file.
  void GetFile(const FileDescriptor_t& file, const std::wstring& localPath,
               std::uint64_t byteCap = Kftp_t::kDefaultByteCap);
  // The room of one of the unit's memory regions in bytes (980 and 981);
  // nothing when the unit has no such region. glo::OutOfRange_t for a
  // region id above 255, before anything is sent.
  std::optional<std::uint64_t> GetRegionSize(std::uint16_t regionId);
  // The checksum the unit computes of a region over a length (932, then
  // 937 progress until 993). The progress's total becomes the length and
  // its position follows the unit's. ioa::ChecksumFailed_t when the unit
  // could not compute it, glo::OutOfRange_t for a position beyond 32 bits.
  std::uint32_t CheckRegion(std::uint16_t regionId, std::uint32_t length, FileSender_t::Progress_t& progress);

  // Uploads one map region (see ioa::FileSender_t).
  void SendRegion(std::int16_t regionId, std::uint32_t size, bin::istream& in, FileSender_t::Progress_t& progress,
                  std::uint32_t readyWait = FileSender_t::kDefaultReadyWait);

 private:
  template <class Answer_t>
  void Request(std::uint16_t command, Answer_t& answer);

  iol::Link_t& m_link;
  ProductData_t m_productData;
  Protocols_t m_protocols;
};

// Whether the unit answers the region size query (A908 with D911) and the
// checksum request (A912 with D912).
bool SupportsRegionSizeQuery(const Protocols_t& protocols);
bool SupportsRegionChecksum(const Protocols_t& protocols);

}  // namespace ioa
