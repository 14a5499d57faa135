#pragma once
// A file held in memory: the bytes of a file that arrived whole (a device
// reply, a fuzzer's input) or a file a test writes and reads back. Writing
// at the end grows it; positions follow the rules of a file on disk.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fil/FIL_FileIntf.h"

namespace fil {

class MemoryFile_t : public FileIntf_t {
 public:
  // The name only appears in the failures.
  explicit MemoryFile_t(std::vector<std::uint8_t> bytes = {}, const std::wstring& name = L"memory");

  const std::vector<std::uint8_t>& GetBytes() const { return *m_bytes; }

  std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_bytes->size()); }
  std::uint32_t Read(void* buffer, std::uint32_t count) override;
  std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override;
  // Overwrites and extends; a file past 4 GB raises FileError_t.
  void Write(const void* buffer, std::uint32_t count) override;
  std::uint32_t Tell() override { return m_position; }
  // Before the start or beyond the end raises FileError_t.
  std::uint32_t Skip(std::int32_t delta) override;
  // Beyond the end raises BadFilePosition_t.
  std::uint32_t Seek(std::uint32_t position) override;
  // Everything from the position to the end.
  std::uint32_t Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) override;
  // A reader of a copy of the bytes as they are now.
  void Clone(glo::SmartPtr_t<FileIntf_t>& out) override;

 private:
  std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
  std::uint32_t m_position = 0;
  std::wstring m_name;
};

}  // namespace fil
