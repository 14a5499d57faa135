#include "bin/BIN_memstream.h"

#include <cstring>

namespace bin {

imemstream::imemstream(const void* start, std::size_t length)
    : m_start(static_cast<const std::uint8_t*>(start)), m_length(start ? length : 0) {}

void imemstream::Ignore(std::uint32_t count) {
  if (fail() || count == 0) return;
  std::size_t left = m_length - m_cursor;
  m_cursor += count < left ? count : left;
  if (m_cursor == m_length) setstate(eofbit);
}

int imemstream::Peek() {
  if (rdstate() != 0 || m_cursor >= m_length) return -1;
  return m_start[m_cursor];
}

void imemstream::Seek(std::uint32_t position) {
  if (fail()) return;
  if (position > m_length) {
    setstate(failbit);
    return;
  }
  m_cursor = position;
  clear(m_cursor == m_length ? (rdstate() | eofbit) : (rdstate() & ~eofbit));
}

std::int64_t imemstream::Tell() { return bad() ? -1 : static_cast<std::int64_t>(m_cursor); }

void imemstream::Read(void* buffer, std::uint32_t count) {
  if (fail() || count == 0) return;
  if (count > m_length - m_cursor) {
    setstate(failbit);
    return;
  }
  std::memcpy(buffer, m_start + m_cursor, count);
  m_cursor += count;
  if (m_cursor == m_length) setstate(eofbit);
}

std::int64_t imemstream::Remaining() { return static_cast<std::int64_t>(m_length - m_cursor); }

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
  if (count > m_capacity - m_cursor) {
    setstate(failbit);
    return;
  }
  std::memcpy(m_start + m_cursor, buffer, count);
  m_cursor += count;
}

}  // namespace bin
