/*
 * Keeps a medium's bytes in a vector, with one position shared by reads and writes.
 */
#include "dsk/DSK_Media.h"

#include <algorithm>
#include <cstring>

#include "dsk/DSK_Exception.h"

namespace dsk {

MemoryMedia_t::MemoryMedia_t(const std::wstring& name, std::uint32_t capacity)
    : m_name(name), m_capacity(capacity), m_readOnly(false) {}

// The given bytes are also the capacity, so they can be overwritten but not extended. m_capacity
// reads the size after the move, which works because m_bytes is declared before it.
MemoryMedia_t::MemoryMedia_t(const std::wstring& name, std::vector<std::uint8_t> bytes, bool readOnly)
    : m_name(name),
      m_bytes(std::move(bytes)),
      m_capacity(static_cast<std::uint32_t>(m_bytes.size())),
      m_readOnly(readOnly) {}

void MemoryMedia_t::Write(const void* bytes, std::uint32_t length) {
  if (m_readOnly) throw glo::Assert_t(__FILE__, __LINE__);
  const std::uint64_t end = std::uint64_t(m_position) + length;
  if (end > m_capacity) throw DiskFull_t(__FILE__, __LINE__, m_name);
  // Writing after a Seek past the end fills the gap with zeros.
  if (end > m_bytes.size()) m_bytes.resize(static_cast<std::size_t>(end));
  if (length != 0) std::memcpy(m_bytes.data() + m_position, bytes, length);
  m_position = static_cast<std::uint32_t>(end);
}

std::uint32_t MemoryMedia_t::Read(void* buffer, std::uint32_t length) {
  ++m_reads;
  // Seek does not check its position, so this also keeps the subtraction below from wrapping.
  if (m_position >= m_bytes.size()) return 0;
  const std::uint32_t n = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(m_bytes.size() - m_position));
  std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += n;
  return n;
}

}  // namespace dsk
