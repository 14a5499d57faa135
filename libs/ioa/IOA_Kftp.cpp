#include "ioa/IOA_Kftp.h"

#include <vector>

#include "bin/BIN_ofstream.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_KftpData.h"
#include "ioa/IOA_KftpError.h"
#include "ioa/IOA_Packet.h"

namespace ioa {

void Kftp_t::ReceiveFile(const FileDescriptor_t& file, const std::wstring& localPath, std::uint64_t byteCap) {
  bin::ofstream out(localPath);
  if (!out.is_open()) throw KftpLocalFileError_t(localPath, __FILE__, __LINE__);
  m_link.SendPacket(KftpRequest_t(KftpRequest_t::kSendFile, file));
  KftpLimitPacket_t limit;
  KftpError_t error;
  const std::size_t answer = m_link.GetPacket(std::vector<iol::Packet_t*>{&limit, &error}, m_link.GetDefaultTimeout());
  if (answer == 1) throw KftpTransferError_t(error.GetCode(), error.GetMessage(), __FILE__, __LINE__);
  if (answer != 0) throw KftpInternalError_t(__FILE__, __LINE__);
  ReceiveData(out, limit.GetValue(), byteCap);
  out.close();
}

void Kftp_t::ReceiveData(bin::ostream& out, std::uint32_t packetLimit, std::uint64_t byteCap) {
  std::uint8_t previous = 255;
  std::uint32_t written = 0;
  std::uint64_t bytes = 0;
  unsigned skipped = 0;
  for (;;) {
    if (skipped > kLargestSkipRun) {
      GiveUp();
      throw KftpException_t(__FILE__, __LINE__, {}, "no new data packet among the last frames");
    }
    iol::Frame_t frame;
    m_link.ReadFrame(frame, m_link.GetDefaultTimeout());
    if (frame.GetPacketId() == KftpError_t::kId) {
      KftpError_t error;
      error.Read(frame);
      throw KftpTransferError_t(error.GetCode(), error.GetMessage(), __FILE__, __LINE__);
    }
    if (frame.GetPacketId() != KftpData_t::kId) {
      ++skipped;
      continue;
    }
    KftpData_t data;
    data.Read(frame);
    // The first packet counts as a repeat when it is numbered 255.
    if (data.GetSequence() == previous) {
      ++skipped;
      continue;
    }
    skipped = 0;
    const std::vector<std::uint8_t>& fileBytes = data.GetBytes();
    if (fileBytes.size() > byteCap - bytes) {
      GiveUp();
      throw KftpException_t(__FILE__, __LINE__, {}, "the file passed the byte cap of " + std::to_string(byteCap));
    }
    out.write(fileBytes.data(), static_cast<std::uint32_t>(fileBytes.size()));
    if (out.fail()) throw KftpException_t(__FILE__, __LINE__, {}, "the received bytes could not be written");
    bytes += fileBytes.size();
    ++written;
    if (data.IsLast() || written == packetLimit) return;
    previous = data.GetSequence();
  }
}

void Kftp_t::GiveUp() {
  try {
    m_link.SendPacket(KftpError_t(0, {}));
  } catch (const glo::CommunicationsError_t&) {
    // The link is gone as well: the caller hears of the transfer's failure.
  }
}

}  // namespace ioa
