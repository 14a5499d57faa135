#pragma once
// The unit software side of a receiver: the room of its memory regions
// (980 answered by 981), the checksum of a region over a length (932
// answered by 937 progress and 993), written from the packet tables on the
// unit's side. The regions' versions are what the inventory reports; an
// update of a region is installed on its 45 only when its whole size came.

#include <cstdint>
#include <optional>

#include "devsim/DevSimBytes.h"

namespace devsim {

enum UnitSoftwarePacketId : std::uint16_t {
  kRegionSizeRequest = 980,
  kRegionSize = 981,
  kChecksumRequest = 932,
  kChecksumProgress = 937,
  kChecksumAnswer = 993,
};

struct ChecksumRequest {
  std::uint8_t regionId = 0;
  std::uint16_t field = 0;
  std::uint64_t length = 0;
};

Bytes EncodeRegionSize(std::uint64_t size, std::uint8_t regionId);
// Nothing when shorter than 12 bytes.
std::optional<ChecksumRequest> DecodeChecksumRequest(const Bytes& data);
Bytes EncodeChecksumProgress(std::uint64_t position);
// The 64-bit value goes high half first.
Bytes EncodeChecksumAnswer(std::uint16_t status, std::uint8_t regionId, std::uint64_t value, std::uint32_t checksum);

// The unit's checksum of the first length bytes of a region (a CRC-32;
// bytes the region does not hold count as 0xFF, erased memory).
std::uint32_t RegionChecksum(const Bytes& region, std::uint64_t length);

}  // namespace devsim
