#pragma once
// The older record framing of the map product files and the map-set
// directory file:
//
//   offset 0  1 byte   record type
//   offset 1  2 bytes  payload length n (unsigned, below 65536)
//   offset 3  n bytes  payload

#include <cstdint>

#include "bin/BIN_stringstream.h"

namespace bin {

class oldrecord_t : public stringstream {
 public:
  explicit oldrecord_t(std::uint8_t type = 0) : m_type(type) {}

  std::uint8_t GetType() const { return m_type; }
  void SetType(std::uint8_t type) { m_type = type; }

 private:
  friend ostream& operator<<(ostream& s, oldrecord_t& record);
  friend istream& operator>>(istream& s, oldrecord_t& record);
  std::uint8_t m_type;
};

// Writes the framed record and resets it (state cleared, read position n).
// A payload of 65536 bytes or more raises glo::OutOfRange_t (BIN_oldrecord
// line 77) and writes nothing.
ostream& operator<<(ostream& s, oldrecord_t& record);

// Reads one framed record as the current framing does (a length beyond what
// is left sets fail), except that the record's read position stays where it
// was.
istream& operator>>(istream& s, oldrecord_t& record);

}  // namespace bin
