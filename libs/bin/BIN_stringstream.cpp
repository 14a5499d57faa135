#include "bin/BIN_stringstream.h"

#include <cstring>

namespace bin {

namespace {
// Data held in memory stays addressable by 32-bit positions.
constexpr std::uint64_t kMaxData = 0xFFFFFFFFu;
}  // namespace

stringstream::stringstream(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}

void stringstream::Ignore(std::uint32_t count) {
  if (fail() || count == 0) return;
  std::uint64_t target = static_cast<std::uint64_t>(m_readPosition) + count;
  m_readPosition = static_cast<std::uint32_t>(target < m_data.size() ? target : m_data.size());
  if (m_readPosition == m_data.size()) setstate(eofbit);
}

int stringstream::Peek() {
  if (rdstate() != 0 || m_readPosition >= m_data.size()) return -1;
  return m_data[m_readPosition];
}

void stringstream::SeekRead(std::uint32_t position) {
  if (fail()) return;
  if (position > m_data.size()) {
    setstate(failbit);
    return;
  }
  m_readPosition = position;
  clear(position == m_data.size() ? (rdstate() | eofbit) : (rdstate() & ~eofbit));
}

std::int64_t stringstream::TellRead() { return bad() ? -1 : m_readPosition; }

void stringstream::Read(void* buffer, std::uint32_t count) {
  if (fail()) return;
  if (count == 0) return;
  if (m_readPosition > m_data.size() || count > m_data.size() - m_readPosition) {
    setstate(failbit);
    return;
  }
  std::memcpy(buffer, m_data.data() + m_readPosition, count);
  m_readPosition += count;
  if (m_readPosition == m_data.size()) setstate(eofbit);
}

std::int64_t stringstream::Remaining() {
  return static_cast<std::int64_t>(m_data.size()) - static_cast<std::int64_t>(m_readPosition);
}

void stringstream::SeekWrite(std::uint32_t position) {
  if (position > m_data.size()) m_data.resize(position, 0);
  m_writePosition = position;
}

void stringstream::Write(const void* buffer, std::uint32_t count) {
  if (fail() || count == 0) return;
  const std::uint64_t end = static_cast<std::uint64_t>(m_writePosition) + count;
  if (end > kMaxData) {
    setstate(badbit);
    return;
  }
  if (end > m_data.size()) m_data.resize(end);
  std::memcpy(m_data.data() + m_writePosition, buffer, count);
  m_writePosition = static_cast<std::uint32_t>(end);
}

}  // namespace bin
