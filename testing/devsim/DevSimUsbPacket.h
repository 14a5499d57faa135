#pragma once
// USB packets: a 12-byte header (layer, three zeros, 16-bit id, two zeros,
// 32-bit data size) and the data, in both directions and on both pipes.

#include <cstdint>
#include <optional>

#include "devsim/DevSimBytes.h"

namespace devsim {

constexpr std::size_t kUsbHeader = 12;
constexpr std::uint8_t kUsbLayerProtocol = 0;
constexpr std::uint8_t kUsbLayerApplication = 20;

// Layer-0 packet ids.
enum UsbProtocolId : std::uint16_t {
  kUsbDataAvailable = 2,
  kUsbStartSession = 5,
  kUsbSessionStarted = 6,
  kUsbSizeRequest = 16,
  kUsbSizeReply = 17,
};

struct UsbPacket {
  std::uint8_t layer = kUsbLayerApplication;
  std::uint16_t id = 0;
  Bytes data;
};

Bytes EncodeUsbPacket(const UsbPacket& packet);
// The data size field of a header, or nothing when fewer than 12 bytes.
std::optional<std::uint32_t> UsbDataSize(const Bytes& bytes);
// The packet, when the bytes are exactly a header and its data.
std::optional<UsbPacket> DecodeUsbPacket(const Bytes& bytes);

}  // namespace devsim
