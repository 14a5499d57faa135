#pragma once
// The unit every device link moves: a 16-bit packet id and a shared byte
// payload, the stream packets read and write it through, and its dump.

#include <cstdint>
#include <ostream>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_SmartPtr.h"

namespace iol {

class FrameStream_t;

class Frame_t {
 public:
  struct Data_t : public glo::RefCounter_t {
    std::vector<std::uint8_t> bytes;
  };

  Frame_t();
  explicit Frame_t(std::uint16_t packetId);
  // The bytes of the stream from its read position to its end.
  Frame_t(std::uint16_t packetId, FrameStream_t& stream);
  Frame_t(std::uint16_t packetId, std::vector<std::uint8_t> bytes);
  // Copies share the data.
  Frame_t(const Frame_t&) = default;
  Frame_t& operator=(const Frame_t&) = default;

  std::uint16_t GetPacketId() const { return m_packetId; }
  void SetPacketId(std::uint16_t packetId) { m_packetId = packetId; }
  const std::vector<std::uint8_t>& GetData() const;
  std::vector<std::uint8_t>& GetData();
  // "Frame: (ID,DATA)", the id and a hex dump of the payload.
  void Dump(std::wostream& out) const;

 private:
  std::uint16_t m_packetId = 0;
  glo::SmartPtr_t<Data_t> m_data;
};

// Reads walk the payload of the frame it was made on (a copy of it); writes
// into a stream made on an empty frame build a payload.
class FrameStream_t : public bin::stringstream {
 public:
  FrameStream_t() = default;
  explicit FrameStream_t(const Frame_t& frame) : bin::stringstream(frame.GetData()) {}
};

// A hex dump, 16 bytes a line, each led by its offset; with the character
// column on, the bytes follow as text ('.' for what does not print).
void DumpBytes(std::wostream& out, const std::uint8_t* bytes, std::size_t count, bool characterColumn);

}  // namespace iol
