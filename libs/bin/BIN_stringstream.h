#pragma once
// A binary stream over a byte vector it owns: written by growing the vector,
// read within its bytes. The vector holds the data and nothing more; writes
// past its end append, so its storage grows geometrically and new bytes are
// copied in once, never zeroed first (a large document grown by resizing
// ahead of its data zeroed and faulted in twice the memory it used).

#include <cstdint>
#include <vector>

#include "bin/BIN_iostream.h"
#include "glo/GLO_NonCopyable.h"

namespace bin {

class stringstream : public iostream, public glo::NonCopyable_t {
 public:
  explicit stringstream(std::vector<std::uint8_t> data = {});

  const std::vector<std::uint8_t>& GetData() const { return m_data; }
  // The data moved out; the stream is left empty, its state and code page kept.
  std::vector<std::uint8_t> TakeData();
  std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_data.size()); }
  // No data, both positions 0 and the state cleared; the memory is kept for
  // the next data written, so one stream can build many records.
  void Empty();

  // Read side: a request beyond the data sets fail and reads nothing.
  void Ignore(std::uint32_t count) override;
  int Peek() override;
  void SeekRead(std::uint32_t position) override;
  std::int64_t TellRead() override;
  void Read(void* buffer, std::uint32_t count) override;
  std::int64_t Remaining() override;

  // Write side: grows the data as needed (seeking beyond the end fills with zeros).
  void SeekWrite(std::uint32_t position) override;
  std::int64_t TellWrite() override { return m_writePosition; }
  void Write(const void* buffer, std::uint32_t count) override;

 protected:
  // Replaces the data with an n-byte payload read from s, for the record
  // framings. n is checked against what s has left before anything is
  // allocated; a payload that is not all there sets fail (bad on a read
  // error) on s and leaves this stream as it was. On success the state is
  // cleared, the positions are set and s's code page is taken over.
  bool LoadPayload(istream& s, std::uint32_t n, std::uint32_t readPosition);
  void SetPositions(std::uint32_t readPosition, std::uint32_t writePosition) {
    m_readPosition = readPosition;
    m_writePosition = writePosition;
  }
  std::uint32_t GetReadPosition() const { return m_readPosition; }

 private:
  std::vector<std::uint8_t> m_data;
  std::uint32_t m_readPosition = 0;
  std::uint32_t m_writePosition = 0;
};

}  // namespace bin
