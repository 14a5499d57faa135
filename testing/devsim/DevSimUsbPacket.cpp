/*
 * Writes and reads the 12-byte USB header and the data behind it.
 */
#include "devsim/DevSimUsbPacket.h"

namespace devsim {

Bytes EncodeUsbPacket(const UsbPacket& packet) {
  Bytes out;
  out.reserve(kUsbHeader + packet.data.size());
  Append8(out, packet.layer);
  Append(out, 0, 3);
  Append16(out, packet.id);
  Append16(out, 0);
  Append32(out, packet.data.size());
  out += packet.data;
  return out;
}

std::optional<std::uint32_t> UsbDataSize(const Bytes& bytes) {
  if (bytes.size() < kUsbHeader) return std::nullopt;
  Reader reader(bytes, 8);
  return reader.U32();
}

std::optional<UsbPacket> DecodeUsbPacket(const Bytes& bytes) {
  auto size = UsbDataSize(bytes);
  // A size field of 2 needs exactly 14 bytes; 13 and 15 both fail. The subtraction cannot wrap,
  // because size is empty below 12 bytes.
  if (!size || bytes.size() - kUsbHeader != *size) return std::nullopt;
  Reader reader(bytes);
  UsbPacket packet;
  packet.layer = reader.U8();
  reader.Take(3);
  packet.id = reader.U16();
  packet.data = bytes.substr(kUsbHeader);
  return packet;
}

}  // namespace devsim
