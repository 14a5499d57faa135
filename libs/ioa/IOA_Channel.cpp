/*
 * Runs the request-and-answer conversation with one device over a link it borrows. The constructor
 * must finish first: it reads the product data, settles the capability list and sets up the link,
 * and the later methods rely on that result. Most exchanges then send one packet and block for one
 * answer under the link's default time-out, so answers are matched to requests by order alone.
 * Region uploads and file fetches go to short-lived helpers working on the same link.
 */
#include "ioa/IOA_Channel.h"

#include "glo/GLO_Exception.h"
#include "ioa/IOA_CapabilityTable.h"
#include "ioa/IOA_DataRqst.h"
#include "ioa/IOA_DeviceDisconnectTimeout.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_Packet.h"
#include "ioa/IOA_RgnChecksum.h"
#include "ioa/IOA_RgnChecksumRqst.h"
#include "ioa/IOA_RgnProgressPacket.h"
#include "ioa/IOA_RgnSize.h"
#include "ioa/IOA_UnitId.h"
#include "ioa/IOA_UnitName.h"
#include "ios/IOS_SerialLink.h"
#include "thr/THR_CancelRequested.h"

namespace ioa {
namespace {

constexpr Protocols_t::Entry_t kCommandProtocol{'A', 10};
constexpr Protocols_t::Entry_t kHostProtocol{'A', 1};
constexpr Protocols_t::Entry_t kUnitNameProtocol{'A', 601};
constexpr Protocols_t::Entry_t kSegmentedFrames{'T', 1};
constexpr Protocols_t::Entry_t kRegionSizeProtocol{'A', 908};
constexpr Protocols_t::Entry_t kRegionChecksumProtocol{'A', 912};
// Frames of other kinds taken in a row while a checksum is computed: a unit
// that floods the link with them cannot hold the check for ever.
constexpr int kLargestForeignFrames = 1024;

// A malformed list counts as one that does not offer the exchange.
bool Offers(const Protocols_t& protocols, const Protocols_t::Entry_t& entry, std::uint16_t dataType) {
  // An exception from the lookup becomes a plain no, so the two public queries at the end can be
  // used as simple conditions.
  try {
    return protocols.HasProtocol(entry, {{dataType}});
  } catch (const Exception_t&) {
    return false;
  }
}

}  // namespace

// The product data comes first because its id and version are the key into both capability tables.
// A failure at any step leaves no channel behind.
Channel_t::Channel_t(iol::Link_t& link) : m_link(link) {
  m_link.SendPacket(iol::Packet_t(ProductData_t::kRequestId));
  m_link.GetPacket(m_productData, m_link.GetDefaultTimeout());
  try {
    // Only a time-out is taken to mean that no list exists; other errors leave the constructor. A
    // device that sends no list costs the full second.
    m_link.GetPacket(m_protocols, kListWait);
  } catch (const glo::Timeout_t&) {
    // The device sends no list: the fallback table gives it.
  }
  const std::uint16_t productId = m_productData.GetProductId();
  const int version = m_productData.GetSoftwareVersion();
  // Additions go only to a list that already has entries. Appending the host entry to an empty one
  // would make it look filled, and the fallback lookup below would be skipped.
  if (!m_protocols.IsEmpty()) {
    Protocols_t supplement;
    if (GetSupplementCapabilityTable().Find(productId, version, supplement) == CapabilityTable_t::kFound)
      for (const auto& entry : supplement.GetEntries())
        if (!m_protocols.Holds(entry)) m_protocols.Append(entry);
    if (!m_protocols.Holds(kHostProtocol)) m_protocols.Append(kHostProtocol);
  }
  // The result needs no check here: a lookup that finds nothing leaves the list empty, and the
  // emptiness test further down raises the error.
  if (m_protocols.IsEmpty()) GetFallbackCapabilityTable().Find(productId, version, m_protocols);
  if (!m_protocols.NamesAllDataTypes()) {
    // The unit's own row, where the program has one, is what the unit
    // speaks; otherwise the list stays as sent, and a transfer that needs
    // the missing types fails when it makes its records.
    Protocols_t row;
    // An empty row must not replace what the device sent, so both the result and the content are
    // tested before the whole list is exchanged.
    if (GetFallbackCapabilityTable().Find(productId, version, row) == CapabilityTable_t::kFound && !row.IsEmpty())
      m_protocols = row;
  }
  if (m_protocols.IsEmpty()) throw InvalidProtocolInformation_t(__FILE__, __LINE__);
  // This waits until the list is final, since a table row may add or drop the segmented frames
  // entry. Links of other kinds have no such setting and are passed over.
  if (auto* serial = dynamic_cast<ios::SerialLink_t*>(&m_link))
    serial->SetSegmentedFrames(m_protocols.Holds(kSegmentedFrames));
  // A request made without numbers goes out as a mask of 0.
  m_link.SendPacket(DataRqst_t());
}

Channel_t::~Channel_t() = default;

void Channel_t::Delay() { thr::Delay(kPause, m_link.GetCancel()); }

void Channel_t::SendTransferComplete(std::uint16_t command) { m_link.SendPacket(TransferCompletePacket_t(command)); }

std::uint16_t Channel_t::ReceiveTransferComplete(std::uint16_t command) {
  TransferCompletePacket_t complete;
  m_link.GetPacket(complete, m_link.GetDefaultTimeout());
  // The packet has already been taken off the link when the mismatch is raised, so a second call
  // waits for a new one.
  if (complete.GetValue() != command) throw Exception_t(__FILE__, __LINE__);
  return complete.GetValue();
}

void Channel_t::SendCommand(std::uint16_t command) { m_link.SendPacket(CommandPacket_t(command)); }

std::uint16_t Channel_t::ReceiveRecordsCount() {
  RecordsPacket_t records;
  m_link.GetPacket(records, m_link.GetDefaultTimeout());
  return records.GetValue();
}

void Channel_t::AbortTransfer() {
  m_link.SendWithCancelWithdrawn([this] { SendCommand(kAbortTransfer); });
}

// The request methods below do not call this themselves; a caller that wants the check makes it
// before the first command.
void Channel_t::CheckCommandProtocol() const {
  if (!m_protocols.Holds(kCommandProtocol)) throw Exception_t(__FILE__, __LINE__);
}

// The type of the answer object selects the packet awaited: the disconnect time-out sends command
// 685 and reads packet 1523. The template can stay in this source file because it is private and
// used only here.
template <class Answer_t>
void Channel_t::Request(std::uint16_t command, Answer_t& answer) {
  SendCommand(command);
  m_link.GetPacket(answer, m_link.GetDefaultTimeout());
}

TimeData_t Channel_t::GetTime() {
  TimeData_t time;
  Request(kTransferTime, time);
  return time;
}

std::uint32_t Channel_t::GetUnitId() {
  UnitIdPacket_t unitId;
  Request(kTransferUnitId, unitId);
  return unitId.GetUnitId();
}

void Channel_t::GetRegionInfo(KmapRgnInfo_t& info) { Request(kTransferRegionInfo, info); }

void Channel_t::GetProductInventory(ProductInventory_t& inventory) { Request(kTransferInventory, inventory); }

void Channel_t::GetInitFixData(InitFixData_t& data) { Request(kTransferInitFix, data); }

std::uint32_t Channel_t::GetDisconnectTimeout() {
  DeviceDisconnectTimeout_t timeout;
  Request(kTransferDisconnectTimeout, timeout);
  return timeout.GetValue();
}

std::wstring Channel_t::GetUnitName() {
  // The name is asked for by a bare packet id, not by a command, hence no call to Request.
  m_link.SendPacket(iol::Packet_t(UnitNamePacket_t::kRequestId));
  UnitNamePacket_t name;
  m_link.GetPacket(name, m_link.GetDefaultTimeout());
  return name.GetName();
}

void Channel_t::SetUnitName(const std::wstring& name) { m_link.SendPacket(UnitNamePacket_t(name)); }

std::wstring Channel_t::GetDescription(const std::wstring& suffix) {
  if (m_protocols.Holds(kUnitNameProtocol)) {
    try {
      std::wstring name = GetUnitName();
      // An empty name falls through to the product name, as a communications error does. The
      // suffix is added only there: product name "Unit" with suffix "2" gives "Unit (2)".
      if (!name.empty()) return name;
    } catch (const glo::CommunicationsError_t&) {
      // A unit that cannot tell its name is shown by its product name.
    }
  }
  std::wstring description = m_productData.GetProductName();
  if (!suffix.empty()) description += L" (" + suffix + L")";
  return description;
}

void Channel_t::SendRegion(std::int16_t regionId, std::uint32_t size, bin::istream& in,
                           FileSender_t::Progress_t& progress, std::uint32_t readyWait) {
  FileSender_t(m_link, readyWait).SendRegion(regionId, size, in, progress);
}

std::optional<std::uint64_t> Channel_t::GetRegionSize(std::uint16_t regionId) {
  // The id travels as one byte. Without this test the cast would turn region 256 into region 0 and
  // the answer would describe the wrong region.
  if (regionId > 0xFF) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_link.SendPacket(RgnSizeRqst_t(static_cast<std::uint8_t>(regionId)));
  RgnSize_t answer;
  m_link.GetPacket(answer, m_link.GetDefaultTimeout());
  return answer.GetSize();
}

std::uint32_t Channel_t::CheckRegion(std::uint16_t regionId, std::uint32_t length, FileSender_t::Progress_t& progress) {
  m_link.SendPacket(RgnChecksumRqst_t(regionId, length));
  progress.SetTotal(length, true);
  iol::Frame_t frame;
  int foreign = 0;
  for (;;) {
    // The time-out starts anew with each frame, so a long computation may outlast it as long as
    // frames keep coming.
    m_link.ReadFrame(frame, m_link.GetDefaultTimeout());
    if (frame.GetPacketId() == RgnChecksum_t::kId) break;
    if (frame.GetPacketId() != RgnProgressPacket_t::kId) {
      // With the limit at 1024, that many foreign frames in a row are skipped and the next one
      // raises the error.
      if (++foreign > kLargestForeignFrames)
        throw Exception_t(__FILE__, __LINE__, L"the unit sent no checksum among its other frames");
      continue;
    }
    // Progress shows the unit is still at work, so the limit applies to an unbroken run and not to
    // the whole check.
    foreign = 0;
    RgnProgressPacket_t reached;
    reached.Read(frame);
    // Tested before the cast, which would show position 0x100000000 as 0.
    if (reached.GetPosition() > 0xFFFFFFFFu) throw glo::OutOfRange_t(__FILE__, __LINE__);
    progress.SetPosition(static_cast<unsigned>(reached.GetPosition()));
  }
  RgnChecksum_t answer;
  answer.Read(frame);
  return answer.GetChecksum();
}

bool SupportsRegionSizeQuery(const Protocols_t& protocols) { return Offers(protocols, kRegionSizeProtocol, 911); }

bool SupportsRegionChecksum(const Protocols_t& protocols) { return Offers(protocols, kRegionChecksumProtocol, 912); }

void Channel_t::GetFile(const FileDescriptor_t& file, const std::wstring& localPath, std::uint64_t byteCap) {
  Kftp_t(m_link).ReceiveFile(file, localPath, byteCap);
}

}  // namespace ioa
