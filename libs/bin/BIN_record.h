#pragma once
// A typed record: a payload built by writing into the record, framed in the
// file by its length and a type byte. Documents, their clipboard format and
// the device records use this framing:
//
//   offset 0  4 bytes  payload length n (unsigned)
//   offset 4  1 byte   record type
//   offset 5  n bytes  payload

#include <cstdint>

#include "bin/BIN_stringstream.h"

namespace bin {

class record_t : public stringstream {
 public:
  explicit record_t(std::uint8_t type = 0) : m_type(type) {}

  std::uint8_t GetType() const { return m_type; }
  void SetType(std::uint8_t type) { m_type = type; }

 private:
  friend ostream& operator<<(ostream& s, record_t& record);
  friend istream& operator>>(istream& s, record_t& record);
  std::uint8_t m_type;
};

// Writes the framed record, then resets it (state cleared, read position n,
// write position 0).
ostream& operator<<(ostream& s, record_t& record);

// Reads one framed record. A length beyond the bytes the stream has left sets
// fail before anything is allocated and leaves the record as it was; so does
// a stream that ends inside the header. Afterwards the record holds the
// payload with its read position at 0, its write position at n, and the
// stream's code page, so string fields decode as the file wrote them.
istream& operator>>(istream& s, record_t& record);

}  // namespace bin
