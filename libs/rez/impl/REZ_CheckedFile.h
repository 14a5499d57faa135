#pragma once
// The bytes of a user-data file before its footer, read whole once the
// file's header, footer and checksum have passed, with the reading budget
// that bounds the work a file can cause.
//
// Offsets inside a file may point anywhere, even back at records already
// read. Every record read is charged against the bytes before the footer
// (a record is charged its size, but at least one byte per descriptor of its
// table and at least one byte), so however its offsets are set a file makes
// the reader do no more than a file whose records lie side by side.

#include <cstdint>
#include <vector>

#include "fil/FIL_FileIntf.h"
#include "rez/impl/REZ_DescriptorTables.h"

namespace rez::impl {

class CheckedFile_t {
 public:
  // Reads the file from its start up to the footer offset, which the caller
  // has checked to lie within the file, in blocks of at most 256 bytes.
  CheckedFile_t(fil::FileIntf_t& file, std::uint32_t footerOffset);

  // The byte sum of everything before the footer, modulo 2^32.
  std::uint32_t GetChecksum() const;
  std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_bytes.size()); }

  // size bytes at offset, which must lie before the footer, else
  // InvalidFileFormat_t.
  const std::uint8_t* Bytes(std::uint32_t offset, std::uint64_t size) const;
  // count descriptors at offset.
  DescriptorTable_t ReadDescriptorTable(std::uint32_t offset, std::uint32_t count) const;
  // count records of the table at offset, charged against the budget (none:
  // null, whatever the offset);
  // InvalidFileFormat_t when they do not lie before the footer or the
  // budget is spent.
  const std::uint8_t* Records(std::uint32_t offset, std::uint64_t count, const DescriptorTable_t& table);

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint64_t m_budget;
};

}  // namespace rez::impl
