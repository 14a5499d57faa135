#pragma once
// The Palm database that carries a map image to the handheld's own memory:
// a 72-byte header, the record list, a record with the image size and the
// image in slices of 32768 bytes. All numbers are big-endian.

#include <array>
#include <cstdint>
#include <string>

namespace plm {

class PdbHeader_t {
 public:
  // The name in the ANSI code page, at most 31 bytes and a zero; `type` is
  // the four-character code ('data' for maps). The dates are now.
  PdbHeader_t(const std::wstring& name, std::uint32_t type);
  const std::array<std::uint8_t, 72>& GetBytes() const { return m_bytes; }

 private:
  std::array<std::uint8_t, 72> m_bytes{};
};

// Writes the database for the image file. glo::OutOfRange_t for an image of
// 4 GiB or more (more than 65534 slices); a partly written database is left
// for the caller to delete.
void ImgToPdb(const std::wstring& imagePath, const std::wstring& databasePath, const std::wstring& databaseName);

}  // namespace plm
