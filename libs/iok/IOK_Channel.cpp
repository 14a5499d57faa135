/*
 * Supplies the steps that transfers are built from: picking record types out of the unit's
 * capability list, the count and end packets around the records, the reaction to a cancel, and the
 * conversion of device names. On a send, SendRecordsCount has to run before EndRecordsSend,
 * because the first notes the link's doubtful-frame count and the second compares against it. On a
 * receive, ReceiveTransferEnd comes after the last announced record. The map-set directory takes
 * another path and is fetched as a file by name.
 */
#include "iok/IOK_Channel.h"

#include <exception>

#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_KftpError.h"
#include "ioa/IOA_KftpRequest.h"
#include "ioa/IOA_Packet.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_RecordFactory.h"
#include "iol/IOL_Exception.h"
#include "iol/IOL_Frame.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace iok {

bool ToStrictName(const std::string& narrow, std::wstring& wide) {
  try {
    // A sequence the code page lacks arrives as win::Error_t and becomes false; wide then keeps
    // its old value, as the assignment never happens.
    wide = glo::ToWideString(narrow.data(), narrow.size(), win::GetAnsiCodePage(), false);
    return true;
  } catch (const win::Error_t&) {
    return false;
  }
}

std::wstring ToLenientName(const std::string& narrow) {
  return glo::ToWideString(narrow.data(), narrow.size(), win::GetAnsiCodePage(), true);
}

void D120WptCat_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  ReadFrom(stream);
  // ReadFrom returns quietly on a bad stream and leaves the name alone; this check turns that into
  // BadFrame_t.
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
}

iol::Frame_t D120WptCat_t::Write() const {
  iol::FrameStream_t stream;
  WriteTo(stream);
  CheckWritten(stream);
  return iol::Frame_t(kPacketId, stream);
}

void D120WptCat_t::StoreName(std::size_t index) const {
  if (!m_name.empty()) vdb::WaypointCategoryNames_t::Instance().SetName(index, m_name);
}

void D120WptCat_t::ReadFrom(bin::istream& in) {
  std::string narrow;
  in >> narrow;
  if (!in.good()) return;
  m_name = ToLenientName(narrow);
  // Cut after the conversion, so the limit counts wide characters and not the bytes of the code
  // page.
  if (m_name.size() > kMaxNameLength) m_name.resize(kMaxNameLength);
}

void D120WptCat_t::WriteTo(bin::ostream& out) const { out << glo::ToNarrowString(m_name, win::GetAnsiCodePage()); }

Channel_t::Channel_t(iol::Link_t& link) : ioa::Channel_t(link) {}

Channel_t::~Channel_t() = default;

ioa::Protocols_t::Entry_t Channel_t::DataTypeAfter(const ioa::Protocols_t::Entry_t& protocol,
                                                   std::size_t index) const {
  const auto& entries = GetProtocols().GetEntries();
  const auto at = GetProtocols().Find(protocol);
  // The caller must already have found the protocol in the list; asking for an unlisted one is an
  // error in the program.
  glo::Assert(at.has_value(), __FILE__, __LINE__);
  // Index 0 is the entry right after the protocol: with the protocol at position 4, index 2 gives
  // position 7.
  const std::size_t position = *at + 1 + index;
  if (position >= entries.size()) throw ioa::Exception_t(__FILE__, __LINE__);
  // The list is the device's: a protocol where its data type belongs is a
  // type the program does not have, not a fault of the program.
  if (entries[position].tag != 'D') throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
  return entries[position];
}

std::unique_ptr<WaypointInterface_t> Channel_t::CreateWaypoint(const ioa::Protocols_t::Entry_t& protocol,
                                                               std::size_t index) const {
  return std::unique_ptr<WaypointInterface_t>(
      CreateWaypointRecord(protocol, DataTypeAfter(protocol, index), GetProtocols()));
}

std::unique_ptr<D120WptCat_t> Channel_t::CreateA101Records() const {
  const ioa::Protocols_t::Entry_t type = DataTypeAfter({'A', 101}, 0);
  if (type.number != 120) throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
  return std::make_unique<D120WptCat_t>();
}

void Channel_t::ReceiveTransferEnd(std::uint16_t command, const std::vector<std::uint16_t>& recordIds) {
  ioa::TransferCompletePacket_t complete;
  // Only the id tells a surplus record: its data is not read.
  std::vector<std::unique_ptr<iol::Packet_t>> records;
  std::vector<iol::Packet_t*> awaited{&complete};
  for (const std::uint16_t id : recordIds) {
    // awaited holds bare pointers, so records keeps the packets alive; each has its own allocation
    // and stays put when the vector grows.
    records.push_back(std::make_unique<iol::Packet_t>(id));
    awaited.push_back(records.back().get());
  }
  // GetPacket returns the position of the match in awaited. The end packet was put in first, so
  // any other position is a surplus record.
  if (GetLink().GetPacket(awaited, GetLink().GetDefaultTimeout()) != 0) throw ioa::Exception_t(__FILE__, __LINE__);
  if (complete.GetValue() != command) throw ioa::Exception_t(__FILE__, __LINE__);
}

void Channel_t::SendRecordsCount(std::size_t count, unsigned limitMessageId) {
  // Tested before the count is narrowed to 16 bits and before anything is sent, so a refused send
  // needs no abort.
  if (count > kMaxRecords)
    throw SendLimitExceeded_t(win::ResourceString_t(limitMessageId, __FILE__, __LINE__).Get(), __FILE__, __LINE__);
  // Noted before the count goes out, so a doubt about the count packet itself is seen too.
  m_doubtfulAtCount = GetLink().GetDoubtfulFrames();
  GetLink().SendPacket(ioa::RecordsPacket_t(static_cast<std::uint16_t>(count)));
}

void Channel_t::EndRecordsSend(std::uint16_t command, std::uint32_t timeout) {
  if (GetLink().GetDoubtfulFrames() != m_doubtfulAtCount) {
    AbortTransfer();
    throw RecordsInDoubt_t(__FILE__, __LINE__);
  }
  GetLink().SendPacket(ioa::TransferCompletePacket_t(command), timeout);
  // The last record's doubt shows only once the end went out: the unit
  // holds the end already, and its count will not match.
  if (GetLink().GetDoubtfulFrames() != m_doubtfulAtCount) throw RecordsInDoubt_t(__FILE__, __LINE__);
}

void Channel_t::Guarded(const std::function<void()>& transfer) {
  try {
    transfer();
  } catch (const glo::Terminate_t&) {
    // Only a Terminate_t sends the abort; other exceptions pass through without it.
    AbortTransfer();
    throw;
  }
}

void Channel_t::ReceiveMapSetDirectory(const std::wstring& localPath, TransferProgress_t& progress) {
  try {
    GetFile(ioa::FileDescriptor_t{0, 10, L"VARDENTI.VDT"}, localPath);
  } catch (const ioa::KftpTransferError_t& error) {
    if (error.GetCode() != 2) throw;
    // The receiver holds no maps of its own.
    progress.SetPosition(progress.GetTotal());
  } catch (const iol::Abort_t&) {
    // This transfer does not run under Guarded: the device is told of the cancel by a
    // file-transfer error packet instead of AbortTransfer.
    GetLink().SendPacket(ioa::KftpError_t(0));
    throw;
  }
}

}  // namespace iok
