#include "ioa/IOA_Kftp.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_KftpData.h"
#include "ioa/IOA_KftpError.h"
#include "ioa/IOA_Packet.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"

namespace ioa {

namespace {

// The received bytes go to the pending file's descriptor as they come; only
// appending is needed, so seeking is refused.
class PendingFileOutput_t : public bin::ostream {
 public:
  explicit PendingFileOutput_t(int fd) : m_fd(fd) {}

  void Write(const void* buffer, std::uint32_t count) override {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (count > 0 && !fail()) {
      const ssize_t n = ::write(m_fd, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        setstate(badbit);
        return;
      }
      bytes += n;
      count -= static_cast<std::uint32_t>(n);
      m_position += static_cast<std::uint64_t>(n);
    }
  }
  void Seek(std::uint32_t) override { setstate(failbit); }
  std::int64_t Tell() override { return fail() ? -1 : static_cast<std::int64_t>(m_position); }

 private:
  int m_fd;
  std::uint64_t m_position = 0;
};

}  // namespace

void Kftp_t::ReceiveFile(const FileDescriptor_t& file, const std::wstring& localPath, std::uint64_t byteCap) {
  // A failed or cancelled transfer leaves whatever file was there as it was:
  // the bytes go to a temporary file beside it, renamed over it at the end.
  std::unique_ptr<win::PendingFile_t> pending;
  try {
    pending = std::make_unique<win::PendingFile_t>(localPath);
  } catch (const win::FileError_t&) {
    throw KftpLocalFileError_t(localPath, __FILE__, __LINE__);
  }
  PendingFileOutput_t out(pending->GetFd());
  m_link.SendPacket(KftpRequest_t(KftpRequest_t::kSendFile, file));
  KftpLimitPacket_t limit;
  KftpError_t error;
  const std::size_t answer = m_link.GetPacket(std::vector<iol::Packet_t*>{&limit, &error}, m_link.GetDefaultTimeout());
  if (answer == 1) throw KftpTransferError_t(error.GetCode(), error.GetMessage(), __FILE__, __LINE__);
  if (answer != 0) throw KftpInternalError_t(__FILE__, __LINE__);
  ReceiveData(out, limit.GetValue(), byteCap);
  try {
    pending->Commit(true);
  } catch (const win::FileError_t&) {
    throw KftpLocalFileError_t(localPath, __FILE__, __LINE__);
  }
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
