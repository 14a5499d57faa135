/*
 * Builds and reads the packet bodies for region sizes and checksums, and computes the checksum
 * they carry.
 */
#include "devsim/DevSimUnitSoftware.h"

namespace devsim {

Bytes EncodeRegionSize(std::uint64_t size, std::uint8_t regionId) {
  Bytes out;
  Append(out, size, 8);
  Append8(out, regionId);
  return out;
}

std::optional<ChecksumRequest> DecodeChecksumRequest(const Bytes& data) {
  Reader reader(data);
  ChecksumRequest request;
  request.regionId = reader.U8();
  reader.U8();
  request.field = reader.U16();
  // The length comes low half first, the reverse of the value in EncodeChecksumAnswer.
  const std::uint64_t low = reader.U32();
  const std::uint64_t high = reader.U32();
  // One test after the last read covers the whole 12-byte body.
  if (!reader.Ok()) return std::nullopt;
  request.length = (high << 32) | low;
  return request;
}

Bytes EncodeChecksumProgress(std::uint64_t position) {
  Bytes out;
  Append(out, position, 8);
  Append(out, 0, 8);
  Append8(out, 0);
  return out;
}

Bytes EncodeChecksumAnswer(std::uint16_t status, std::uint8_t regionId, std::uint64_t value, std::uint32_t checksum) {
  Bytes out;
  Append16(out, status);
  Append8(out, regionId);
  Append8(out, 0);
  Append32(out, value >> 32);
  Append32(out, value & 0xFFFFFFFFu);
  Append32(out, 0);
  Append32(out, checksum);
  return out;
}

std::uint32_t RegionChecksum(const Bytes& region, std::uint64_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint64_t i = 0; i < length; ++i) {
    // The length may exceed the region's size, so the index is checked for each byte.
    const auto byte = i < region.size() ? static_cast<std::uint8_t>(region[i]) : std::uint8_t{0xFF};
    crc ^= byte;
    // 0u - 1u is all ones and 0u - 0u is zero, so the polynomial is mixed in only when the low bit
    // was set.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace devsim
