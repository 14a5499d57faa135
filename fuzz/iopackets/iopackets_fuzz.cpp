// Frames from a device, as the input lays them out, through every packet
// reader of the application protocol, through the channel's handshake and
// through the file transfer's data phase: every path ends in a packet, a bad
// frame, a file-transfer error or the end of the frames, never in a failed
// internal check, a read past a frame or an allocation the bytes do not
// justify.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_DataRqst.h"
#include "ioa/IOA_DeviceDisconnectTimeout.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_InitFixData.h"
#include "ioa/IOA_Kftp.h"
#include "ioa/IOA_KftpData.h"
#include "ioa/IOA_KftpError.h"
#include "ioa/IOA_KftpRequest.h"
#include "ioa/IOA_KmapRgnInfo.h"
#include "ioa/IOA_Packet.h"
#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_ProductInventory.h"
#include "ioa/IOA_Protocols.h"
#include "ioa/IOA_TimeData.h"
#include "ioa/IOA_UnitAVDInfo.h"
#include "ioa/IOA_UnitId.h"
#include "ioa/IOA_UnitName.h"
#include "ioa/tests/IOA_FrameLink.h"
#include "iol/IOL_Exception.h"
#include "thr/THR_CancelRequested.h"

namespace {

// Each frame: its 16-bit id, a length byte, then that many bytes (fewer at
// the end of the input).
std::vector<iol::Frame_t> SplitFrames(const std::uint8_t* data, std::size_t size) {
  std::vector<iol::Frame_t> frames;
  std::size_t at = 0;
  while (at + 3 <= size) {
    const auto id = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
    const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
    at += 3;
    frames.emplace_back(id, std::vector<std::uint8_t>(data + at, data + at + length));
    at += length;
  }
  return frames;
}

template <class Packet_t>
void ReadAs(const iol::Frame_t& frame) {
  Packet_t packet;
  try {
    packet.Read(iol::Frame_t(packet.GetPacketId(), frame.GetData()));
  } catch (const iol::BadFrame_t&) {
  }
}

void EveryReader(const iol::Frame_t& frame) {
  ReadAs<ioa::ProductData_t>(frame);
  ReadAs<ioa::Protocols_t>(frame);
  ReadAs<ioa::CommandPacket_t>(frame);
  ReadAs<ioa::TransferCompletePacket_t>(frame);
  ReadAs<ioa::RecordsPacket_t>(frame);
  ReadAs<ioa::RegionStartPacket_t>(frame);
  ReadAs<ioa::KftpLimitPacket_t>(frame);
  ReadAs<ioa::DataRqst_t>(frame);
  ReadAs<ioa::TimeData_t>(frame);
  ReadAs<ioa::UnitIdPacket_t>(frame);
  ReadAs<ioa::UnitAVDInfo_t>(frame);
  ReadAs<ioa::DeviceDisconnectTimeout_t>(frame);
  ReadAs<ioa::KmapRgnInfo_t>(frame);
  ReadAs<ioa::ProductInventory_t>(frame);
  ReadAs<ioa::InitFixData_t>(frame);
  ReadAs<ioa::UnitNamePacket_t>(frame);
  ReadAs<ioa::KftpRequest_t>(frame);
  ReadAs<ioa::KftpError_t>(frame);
  ReadAs<ioa::KftpData_t>(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<iol::Frame_t> frames = SplitFrames(data, size);
  for (const auto& frame : frames) EveryReader(frame);
  thr::CancelRequestedFunctor_t cancel;
  {
    ioatest::FrameLink_t link(cancel, frames);
    try {
      ioa::Channel_t channel(link);
      if (channel.GetProtocols().IsEmpty()) __builtin_trap();
    } catch (const iol::BadFrame_t&) {
    } catch (const ioa::InvalidProtocolInformation_t&) {
    } catch (const glo::Timeout_t&) {
    }
  }
  {
    ioatest::FrameLink_t link(cancel, frames);
    bin::stringstream file;
    constexpr std::uint64_t kCap = 4096;
    try {
      ioa::Kftp_t(link).ReceiveData(file, 0, kCap);
    } catch (const iol::BadFrame_t&) {
    } catch (const ioa::KftpException_t&) {
    } catch (const glo::Timeout_t&) {
    }
    if (file.GetSize() > kCap) __builtin_trap();
  }
  return 0;
}
