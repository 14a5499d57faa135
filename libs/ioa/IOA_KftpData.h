#pragma once
// A data packet of the file transfer protocol (packet 90, device to host):
// a sequence number and file bytes. One with fewer than 254 file bytes is
// the last of its file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "iol/IOL_Packet.h"

namespace ioa {

class KftpData_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 90;
  static constexpr std::size_t kFullPacket = 254;

  KftpData_t() : iol::Packet_t(kId) {}
  KftpData_t(std::uint8_t sequence, std::vector<std::uint8_t> bytes)
      : iol::Packet_t(kId), m_sequence(sequence), m_bytes(std::move(bytes)) {}
  KftpData_t(const KftpData_t&) = default;
  KftpData_t& operator=(const KftpData_t&) = default;

  // Only a missing sequence number is a bad frame.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint8_t GetSequence() const { return m_sequence; }
  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
  bool IsLast() const { return m_bytes.size() < kFullPacket; }

 private:
  std::uint8_t m_sequence = 0;
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace ioa
