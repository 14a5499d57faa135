#pragma once
// The serial line's frames: DLE, id, size, data, checksum, DLE ETX, with
// every 0x10 inside doubled. Written from the receiver's side of the line.

#include <cstdint>
#include <vector>

#include "devsim/DevSimBytes.h"

namespace devsim {

constexpr unsigned char kDle = 0x10;
constexpr unsigned char kEtx = 0x03;

// Frame ids with a fixed meaning on the serial line.
enum SerialId : std::uint16_t {
  kAck = 6,
  kNak = 21,
  kBaudRequest = 48,
  kBaudAccept = 49,
  kNoAck = 69,
  kSegmentOpen = 123,
  kSegmentNext = 124,
  kSegmentAccepted = 125,
  kSegmentRejected = 126,
};

// The line bytes of one frame; id below 256, data shorter than 256 bytes.
Bytes EncodeFrame(std::uint8_t id, const Bytes& data);
// The checksum byte that makes id + size + data + checksum 0 modulo 256.
std::uint8_t FrameChecksum(std::uint8_t id, const Bytes& data);

// What the decoder found in the bytes fed to it.
struct DecodedFrame {
  bool good = true;           // false: the block failed its shape or checksum
  std::uint8_t firstByte = 0;  // the block's first byte (its id), for the NAK
  std::uint8_t id = 0;
  Bytes data;
};

// Cuts the incoming byte stream into frames. Bytes outside a frame, DLE
// followed by ETX or DLE where a frame should start, and DLE followed by
// anything else inside a frame are dropped; a block longer than a frame can
// be is abandoned as soon as it is, so a stream without DLE ETX never grows
// the block beyond 258 bytes.
class FrameDecoder {
 public:
  void Feed(const Bytes& bytes, std::vector<DecodedFrame>& out);
  void Reset() { state_ = 0; block_.clear(); }
  // Blocks abandoned for running past the largest frame.
  int Overruns() const { return overruns_; }

 private:
  void Finish(std::vector<DecodedFrame>& out);
  void Push(unsigned char c);

  int state_ = 0;
  Bytes block_;
  bool overrun_ = false;
  int overruns_ = 0;
};

}  // namespace devsim
