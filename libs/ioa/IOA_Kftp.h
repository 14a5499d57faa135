#pragma once
// The receiving side of one file transfer: the request, the first answer
// (the packet limit or an error) and the numbered data packets, written to a
// local file.

#include <cstdint>
#include <string>

#include "bin/BIN_ostream.h"
#include "iol/IOL_Link.h"
#include "ioa/IOA_KftpRequest.h"

namespace ioa {

class Kftp_t {
 public:
  // No file the program fetches comes near this; a device that keeps
  // sending past it is broken, not busy.
  static constexpr std::uint64_t kDefaultByteCap = 256ull << 20;
  // Repeats and packets of other ids in a row before the transfer is taken
  // for stuck.
  static constexpr unsigned kLargestSkipRun = 1024;

  // The link is not owned; every wait and send uses its default time-out.
  explicit Kftp_t(iol::Link_t& link) : m_link(link) {}

  // Raises ioa::KftpLocalFileError_t before anything is sent when the file
  // cannot be created (or is read-only), ioa::KftpTransferError_t when the
  // device refuses or breaks off, ioa::KftpException_t past the byte cap, and
  // what the link raises; also ioa::KftpLocalFileError_t when the finished
  // file cannot take the old one's place. Only a whole file replaces the one
  // at the path (a symbolic link's target); any failure leaves that as it
  // was and no partial file behind.
  void ReceiveFile(const FileDescriptor_t& file, const std::wstring& localPath,
                   std::uint64_t byteCap = kDefaultByteCap);
  // The data phase: until a short packet, or packetLimit packets were
  // written (0: no limit), or the byte cap is passed.
  void ReceiveData(bin::ostream& out, std::uint32_t packetLimit, std::uint64_t byteCap = kDefaultByteCap);

 private:
  // Tells the device that the host gives up, as far as the link still can.
  void GiveUp();

  iol::Link_t& m_link;
};

}  // namespace ioa
