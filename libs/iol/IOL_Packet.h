#pragma once
// The base of every protocol packet and device record: an object that reads
// itself from a frame and writes itself into one.
//
// Subclasses read with a FrameStream_t on the frame and throw BadFrame_t
// when it runs short; they write into a FrameStream_t on an empty frame and
// return Frame_t(packet id, stream).

#include <cstdint>

#include "iol/IOL_Frame.h"

namespace iol {

class Packet_t {
 public:
  explicit Packet_t(std::uint16_t packetId) : m_packetId(packetId) {}
  virtual ~Packet_t() = default;

  // Checks that the frame carries this packet's id (glo::Assert_t).
  virtual void Read(const Frame_t& frame);
  // An empty frame with this packet's id.
  virtual Frame_t Write() const;

  std::uint16_t GetPacketId() const { return m_packetId; }

 protected:
  Packet_t(const Packet_t&) = default;
  Packet_t& operator=(const Packet_t&) = default;
  // A stream of a subclass's writer that failed is an internal error.
  static void CheckWritten(const FrameStream_t& stream);

  std::uint16_t m_packetId;
};

}  // namespace iol
