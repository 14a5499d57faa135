#pragma once
// The system's own binary streams report input and output failures through
// state bits, never through exceptions; only misuse raises.

#include <cstdint>

namespace bin {

class ios {
 public:
  // An I/O error of the file or copy underneath.
  static constexpr unsigned badbit = 1;
  // A request that could not be met: reading or seeking beyond the end, no file.
  static constexpr unsigned failbit = 2;
  // The read position is at the end of the data (not a failure by itself).
  static constexpr unsigned eofbit = 4;

  virtual ~ios() = default;

  unsigned rdstate() const { return m_state; }
  void setstate(unsigned bits) { m_state |= bits; }
  void clear(unsigned state = 0) { m_state = state; }
  bool good() const { return (m_state & (badbit | failbit)) == 0; }
  bool fail() const { return (m_state & (badbit | failbit)) != 0; }
  bool bad() const { return (m_state & badbit) != 0; }
  bool eof() const { return (m_state & eofbit) != 0; }

 private:
  unsigned m_state = 0;
};

}  // namespace bin
