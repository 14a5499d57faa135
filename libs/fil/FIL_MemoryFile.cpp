/*
 * Serves the file interface from a byte vector. Seek, Skip, Read and Write all keep the position
 * between 0 and the size, and Read and Map rely on that when they subtract it from the size.
 */
#include "fil/FIL_MemoryFile.h"

#include <algorithm>
#include <cstring>

#include "fil/FIL_FileError.h"

namespace fil {

MemoryFile_t::MemoryFile_t(std::vector<std::uint8_t> bytes, const std::wstring& name)
    : m_bytes(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes))), m_name(name) {
  if (m_bytes->size() > UINT32_MAX) throw FileError_t(__FILE__, __LINE__, m_name);
}

std::uint32_t MemoryFile_t::Read(void* buffer, std::uint32_t count) {
  const std::uint32_t n = std::min<std::uint32_t>(count, GetSize() - m_position);
  // An empty vector may have a null data pointer, which memcpy must not get even for 0 bytes.
  if (n) std::memcpy(buffer, m_bytes->data() + m_position, n);
  m_position += n;
  return n;
}

std::uint32_t MemoryFile_t::ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) {
  Seek(position);
  return Read(buffer, count);
}

void MemoryFile_t::Write(const void* buffer, std::uint32_t count) {
  const std::uint64_t end = static_cast<std::uint64_t>(m_position) + count;
  if (end > UINT32_MAX) throw FileError_t(__FILE__, __LINE__, m_name);
  // Growing may move the bytes, so a pointer from an earlier Map does not survive it.
  if (end > m_bytes->size()) m_bytes->resize(static_cast<std::size_t>(end));
  if (count) std::memcpy(m_bytes->data() + m_position, buffer, count);
  m_position = static_cast<std::uint32_t>(end);
}

std::uint32_t MemoryFile_t::Skip(std::int32_t delta) {
  const std::int64_t target = static_cast<std::int64_t>(m_position) + delta;
  if (target < 0 || target > static_cast<std::int64_t>(GetSize())) throw FileError_t(__FILE__, __LINE__, m_name);
  m_position = static_cast<std::uint32_t>(target);
  return m_position;
}

std::uint32_t MemoryFile_t::Seek(std::uint32_t position) {
  if (position > GetSize()) throw BadFilePosition_t(__FILE__, __LINE__, m_name, position);
  m_position = position;
  return m_position;
}

std::uint32_t MemoryFile_t::Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) {
  const std::uint32_t n = GetSize() - m_position;
  data = n ? m_bytes->data() + m_position : nullptr;
  // The whole file counts as one block starting at 0, hence position + 1.
  if (bytesBefore) *bytesBefore = m_position + 1;
  return n;
}

// Copies the vector rather than sharing the pointer, so later writes here do not reach the clone,
// which starts at position 0.
void MemoryFile_t::Clone(glo::SmartPtr_t<FileIntf_t>& out) { out = new MemoryFile_t(*m_bytes, m_name); }

}  // namespace fil
