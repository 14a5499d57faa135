#pragma once
// The packets that carry exactly one number: commands, transfer complete,
// record counts, the region id of an upload and the first answer of a file
// request.

#include <cstdint>

#include "iol/IOL_Exception.h"
#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace ioa {

template <std::uint16_t Id, class Value_t>
class Packet_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = Id;

  explicit Packet_t(Value_t value = Value_t()) : iol::Packet_t(Id), m_value(value) {}
  Packet_t(const Packet_t&) = default;
  Packet_t& operator=(const Packet_t&) = default;

  void Read(const iol::Frame_t& frame) override {
    iol::Packet_t::Read(frame);
    iol::FrameStream_t stream(frame);
    Value_t value{};
    stream >> value;
    if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
    m_value = value;
  }
  iol::Frame_t Write() const override {
    iol::FrameStream_t stream;
    stream << m_value;
    CheckWritten(stream);
    return iol::Frame_t(Id, stream);
  }

  Value_t GetValue() const { return m_value; }
  void SetValue(Value_t value) { m_value = value; }

 private:
  Value_t m_value;
};

// A command to the device.
using CommandPacket_t = Packet_t<10, std::uint16_t>;
// Ends a transfer that the command named started.
using TransferCompletePacket_t = Packet_t<12, std::uint16_t>;
// The number of records that follow.
using RecordsPacket_t = Packet_t<27, std::uint16_t>;
// The start of a map-region upload.
using RegionStartPacket_t = Packet_t<75, std::int16_t>;
// The first answer to a file request: the most data packets the device takes.
using KftpLimitPacket_t = Packet_t<91, std::uint32_t>;

}  // namespace ioa
