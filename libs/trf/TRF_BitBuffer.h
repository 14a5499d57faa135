#pragma once
// A bit writer over a growable byte container: fields are packed least
// significant bit first, each from its own lowest bit, continuing into the
// next byte when the open one is full. The traffic and index trimmers build
// every record with fields narrower than a byte this way, so a record can be
// measured before it goes to the file.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace UTL {

template <class Container>
class bit_buffer {
 public:
  // The container is the caller's and outlives the buffer.
  explicit bit_buffer(Container& bytes) : m_bytes(&bytes) {}
  virtual ~bit_buffer() = default;

  // Writes the low `nbits` of `value` (more than 32 bits write zeros above
  // the value); returns the number of bytes this call appended.
  unsigned Write(std::uint32_t value, unsigned nbits) {
    m_total += nbits;
    std::uint64_t rest = value;
    unsigned appended = 0;
    if (nbits > 0 && m_used < 8) {
      // The rest of the open byte first; its bits above m_used are zero.
      const unsigned take = nbits < 8u - m_used ? nbits : 8u - m_used;
      const unsigned mask = ((1u << take) - 1u) << m_used;
      auto& byte = (*m_bytes)[m_current];
      byte = static_cast<std::uint8_t>((byte & ~mask) | ((static_cast<unsigned>(rest) << m_used) & mask));
      m_used = static_cast<std::uint8_t>(m_used + take);
      rest >>= take;
      nbits -= take;
    }
    // Then whole bytes, and the low bits of one more, each a new byte.
    for (; nbits > 0; ++appended) {
      const unsigned take = nbits < 8u ? nbits : 8u;
      m_bytes->push_back(static_cast<std::uint8_t>(rest & ((1u << take) - 1u)));
      m_used = static_cast<std::uint8_t>(take);
      rest >>= take;
      nbits -= take;
    }
    if (appended) m_current = m_bytes->size() - 1;
    return appended;
  }

  // Closes the open byte with zero bits; returns 0.
  unsigned PadToByte() {
    if (m_total % 8 != 0) Write(0, static_cast<unsigned>(8 - m_total % 8));
    return 0;
  }

  std::size_t TotalBits() const { return m_total; }

  // Drops the first n bytes, which the caller has written to its file. An n
  // that reaches the open byte (or every byte of a buffer without one)
  // empties the buffer; the next field then starts a new byte.
  void Discard(std::size_t n) {
    const std::size_t complete = m_total / 8;
    if (n > complete || (n == complete && m_total % 8 == 0)) {
      m_bytes->clear();
      m_total = 0;
      m_current = 0;
      m_used = 8;
      return;
    }
    m_bytes->erase(m_bytes->begin(), m_bytes->begin() + static_cast<std::ptrdiff_t>(n));
    m_current -= n;
    m_total -= 8 * n;
  }

 private:
  Container* m_bytes;
  std::size_t m_current = 0;
  std::uint8_t m_used = 8;  // 8: no byte open
  std::size_t m_total = 0;
};

}  // namespace UTL

namespace trf {
using Bytes_t = std::vector<std::uint8_t>;
using BitBuffer_t = UTL::bit_buffer<Bytes_t>;
}  // namespace trf
