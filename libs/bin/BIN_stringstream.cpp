#include "bin/BIN_stringstream.h"

#include <algorithm>
#include <cstring>

namespace bin {

namespace {
// Data held in memory stays addressable by 32-bit positions.
constexpr std::uint64_t kMaxData = 0xFFFFFFFFu;

// Reads an n-byte payload, checking n against what the stream has left
// first; false (with fail or bad set on the stream) when it cannot.
bool ReadPayload(istream& s, std::uint32_t n, std::vector<std::uint8_t>& data) {
  if (n == 0) {
    data.clear();
    return true;
  }
  const std::int64_t remaining = s.Remaining();
  if (remaining >= 0) {
    if (static_cast<std::uint64_t>(remaining) < n) {
      s.setstate(ios::failbit);
      return false;
    }
    std::vector<std::uint8_t> payload(n);
    s.Read(payload.data(), n);
    if (!s.good()) {
      s.setstate(ios::badbit);
      return false;
    }
    data = std::move(payload);
    return true;
  }
  // A stream that cannot tell what is left: grow with what actually arrives,
  // so a huge length read from outside costs no more than the real data.
  constexpr std::uint32_t kChunk = 65536;
  std::vector<std::uint8_t> payload;
  for (std::uint32_t done = 0; done < n;) {
    std::uint32_t step = std::min(kChunk, n - done);
    payload.resize(done + step);
    s.Read(payload.data() + done, step);
    if (!s.good()) {
      s.setstate(ios::failbit);
      return false;
    }
    done += step;
  }
  data = std::move(payload);
  return true;
}

}  // namespace

stringstream::stringstream(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}

std::vector<std::uint8_t> stringstream::TakeData() {
  std::vector<std::uint8_t> data = std::move(m_data);
  m_data.clear();
  m_readPosition = 0;
  m_writePosition = 0;
  return data;
}

void stringstream::Empty() {
  m_data.clear();
  m_readPosition = 0;
  m_writePosition = 0;
  clear();
}

void stringstream::Ignore(std::uint32_t count) {
  if (fail() || count == 0) return;
  const std::uint32_t size = GetSize();
  std::uint64_t target = static_cast<std::uint64_t>(m_readPosition) + count;
  m_readPosition = static_cast<std::uint32_t>(target < size ? target : size);
  if (m_readPosition == size) setstate(eofbit);
}

int stringstream::Peek() {
  if (rdstate() != 0 || m_readPosition >= m_data.size()) return -1;
  return m_data[m_readPosition];
}

void stringstream::SeekRead(std::uint32_t position) {
  if (fail()) return;
  const std::uint32_t size = GetSize();
  if (position > size) {
    setstate(failbit);
    return;
  }
  m_readPosition = position;
  clear(position == size ? (rdstate() | eofbit) : (rdstate() & ~eofbit));
}

std::int64_t stringstream::TellRead() { return bad() ? -1 : m_readPosition; }

void stringstream::Read(void* buffer, std::uint32_t count) {
  if (fail()) return;
  if (count == 0) return;
  const std::uint32_t size = GetSize();
  if (m_readPosition > size || count > size - m_readPosition) {
    setstate(failbit);
    return;
  }
  std::memcpy(buffer, m_data.data() + m_readPosition, count);
  m_readPosition += count;
  if (m_readPosition == size) setstate(eofbit);
}

std::int64_t stringstream::Remaining() {
  return static_cast<std::int64_t>(m_data.size()) - static_cast<std::int64_t>(m_readPosition);
}

void stringstream::SeekWrite(std::uint32_t position) {
  if (position > m_data.size()) m_data.resize(position);
  m_writePosition = position;
}

void stringstream::Write(const void* buffer, std::uint32_t count) {
  if (fail() || count == 0) return;
  const std::uint64_t end = static_cast<std::uint64_t>(m_writePosition) + count;
  if (end > kMaxData) {
    setstate(badbit);
    return;
  }
  const auto* from = static_cast<const std::uint8_t*>(buffer);
  // Over the data first (a field patched after a seek back), then past it.
  const std::size_t over = std::min<std::size_t>(count, m_data.size() - m_writePosition);
  if (over > 0) std::memcpy(m_data.data() + m_writePosition, from, over);
  if (over < count) m_data.insert(m_data.end(), from + over, from + count);
  m_writePosition = static_cast<std::uint32_t>(end);
}

bool stringstream::LoadPayload(istream& s, std::uint32_t n, std::uint32_t readPosition) {
  if (!ReadPayload(s, n, m_data)) return false;
  clear();
  m_readPosition = readPosition;
  m_writePosition = n;
  SetCodePage(s.GetCodePage());
  return true;
}

}  // namespace bin
