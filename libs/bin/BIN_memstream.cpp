/*
 * Reads and writes a caller's buffer without owning it, so the buffer must outlive the stream. The
 * input side moves the start of the base class window towards its fixed end; the output side keeps
 * an offset and leaves the base class's put room empty, so typed writes go through Write. A
 * request that does not fit sets fail and moves nothing, except that Ignore stops at the end.
 */
#include "bin/BIN_memstream.h"

#include <cstring>

namespace bin {

imemstream::imemstream(const void* start, std::size_t length) : m_start(static_cast<const std::uint8_t*>(start)) {
  m_window = m_start;
  // A null start gives an empty window whatever the length.
  m_windowEnd = m_start ? m_start + length : m_start;
}

void imemstream::Ignore(std::uint32_t count) {
  if (fail() || count == 0) return;
  const auto left = static_cast<std::size_t>(m_windowEnd - m_window);
  Consume(count < left ? count : left);
}

int imemstream::Peek() {
  if (rdstate() != 0 || m_window >= m_windowEnd) return -1;
  return *m_window;
}

void imemstream::Seek(std::uint32_t position) {
  if (fail()) return;
  if (position > static_cast<std::size_t>(m_windowEnd - m_start)) {
    setstate(failbit);
    return;
  }
  m_window = m_start + position;
  // Recomputes the end bit both ways: seeking to the length itself is allowed and sets it, seeking
  // back drops it.
  clear(m_window == m_windowEnd ? (rdstate() | eofbit) : (rdstate() & ~eofbit));
}

// Only bad hides the position; after a plain fail it is still reported.
std::int64_t imemstream::Tell() { return bad() ? -1 : static_cast<std::int64_t>(m_window - m_start); }

void imemstream::Read(void* buffer, std::uint32_t count) {
  if (fail() || count == 0) return;
  if (count > static_cast<std::size_t>(m_windowEnd - m_window)) {
    setstate(failbit);
    return;
  }
  std::memcpy(buffer, m_window, count);
  Consume(count);
}

std::int64_t imemstream::Remaining() { return static_cast<std::int64_t>(m_windowEnd - m_window); }

const std::uint8_t* imemstream::TakeInPlace(std::uint32_t count) {
  // Unlike Read, a request that does not fit sets no state bit, so the caller must test the
  // pointer.
  if (fail() || count > static_cast<std::size_t>(m_windowEnd - m_window)) return nullptr;
  const std::uint8_t* bytes = m_window;
  Consume(count);
  return bytes;
}

omemstream::omemstream(void* start, std::size_t capacity)
    : m_start(static_cast<std::uint8_t*>(start)), m_capacity(start ? capacity : 0) {}

void omemstream::Seek(std::uint32_t position) {
  if (fail()) return;
  if (position > m_capacity) {
    setstate(failbit);
    return;
  }
  m_cursor = position;
}

std::int64_t omemstream::Tell() { return bad() ? -1 : static_cast<std::int64_t>(m_cursor); }

void omemstream::Write(const void* buffer, std::uint32_t count) {
  if (fail() || count == 0) return;
  // The cursor never passes the capacity, so the difference cannot wrap: at 6 of 8 bytes, a count
  // of 3 fails.
  if (count > m_capacity - m_cursor) {
    setstate(failbit);
    return;
  }
  std::memcpy(m_start + m_cursor, buffer, count);
  m_cursor += count;
}

}  // namespace bin
