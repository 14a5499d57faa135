#include "rez/impl/REZ_CheckedFile.h"

#include <algorithm>

#include "rez/REZ_Exception.h"

namespace rez::impl {

namespace {
constexpr std::uint32_t kSumBlock = 256;
}

CheckedFile_t::CheckedFile_t(fil::FileIntf_t& file, std::uint32_t footerOffset) : m_budget(footerOffset) {
  file.Seek(0);
  // Grown as the bytes arrive, so a file that claims more than it holds
  // costs no more memory than it has.
  std::uint8_t block[kSumBlock];
  while (m_bytes.size() < footerOffset) {
    const std::uint32_t want = std::min<std::uint32_t>(kSumBlock, footerOffset - GetSize());
    if (file.Read(block, want) != want) throw InvalidFileFormat_t("REZ_FileReaderImpl", 84);
    m_bytes.insert(m_bytes.end(), block, block + want);
  }
}

std::uint32_t CheckedFile_t::GetChecksum() const {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : m_bytes) sum += byte;
  return sum;
}

const std::uint8_t* CheckedFile_t::Bytes(std::uint32_t offset, std::uint64_t size) const {
  if (offset > m_bytes.size() || size > m_bytes.size() - offset) throw InvalidFileFormat_t(__FILE__, __LINE__);
  return m_bytes.data() + offset;
}

DescriptorTable_t CheckedFile_t::ReadDescriptorTable(std::uint32_t offset, std::uint32_t count) const {
  ByteReader_t in(Bytes(offset, 4ull * count), 4ull * count);
  DescriptorTable_t table(count);
  for (Descriptor_t& d : table) {
    d.id = in.U16();
    d.width = in.U16();
  }
  return table;
}

const std::uint8_t* CheckedFile_t::Records(std::uint32_t offset, std::uint64_t count, const DescriptorTable_t& table) {
  if (count == 0) return nullptr;
  const std::uint64_t size = GetRecordSize(table);
  const std::uint64_t cost = std::max<std::uint64_t>({size, table.size(), 1});
  // Both products stay far below 2^64: every factor is checked against the
  // 32-bit file size first.
  if (count > m_budget || cost > m_budget || count * cost > m_budget) throw InvalidFileFormat_t(__FILE__, __LINE__);
  if (size > m_bytes.size()) throw InvalidFileFormat_t(__FILE__, __LINE__);
  const std::uint8_t* bytes = Bytes(offset, count * size);
  m_budget -= count * cost;
  return bytes;
}

}  // namespace rez::impl
