#pragma once
// One 4096-byte page of a file read by the paged read cache.

#include <cstdint>
#include <string>

#include "glo/GLO_SmartPtr.h"

namespace fil {

class Page_t : public glo::RefCounter_t {
 public:
  static constexpr std::uint32_t kSize = 4096;

  // Reads the page at the offset of the open descriptor; a page of which no
  // byte can be read (at or beyond the end) or a read error raises
  // FileError_t naming the file.
  Page_t(const std::wstring& fileName, int fd, std::uint32_t offset);

  std::uint32_t GetValidBytes() const { return m_validBytes; }
  const std::uint8_t* GetData() const { return m_data; }

 private:
  std::uint32_t m_validBytes = 0;
  std::uint8_t m_data[kSize];
};

}  // namespace fil
