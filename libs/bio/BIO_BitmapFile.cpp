/*
 * Writes and reads ".bmp" files as a 14-byte header followed by the information block and the
 * pixels. Writing assembles the whole file in memory and hands it over in one call. Reading
 * compares the header's sizes with the real file size first, then reads both parts into local
 * vectors, so the caller's vectors change only on success.
 */
#include "bio/BIO_BitmapFile.h"

#include "glo/GLO_Exception.h"
#include "win/WIN_File.h"
#include "win/WIN_PathSave.h"

namespace win {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int n = 0; n < 4; ++n) bytes[at + n] = static_cast<std::uint8_t>(value >> (8 * n));
}

std::uint32_t GetLe32(const std::uint8_t* bytes) {
  // The top byte is widened to unsigned before the shift, since a value of 0x80 or more shifted by
  // 24 would not fit an int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Reads exactly the count or raises the file error of the caller's line.
void ReadExactly(File_t& file, std::uint8_t* bytes, std::uint64_t count, const std::wstring& path, unsigned line) {
  // A read may deliver less than asked, so the loop goes on until the count is reached; a read of
  // 0 bytes means the file ended early.
  while (count > 0) {
    const std::uint32_t piece = count > (1u << 30) ? (1u << 30) : static_cast<std::uint32_t>(count);
    const std::uint32_t read = file.Read(bytes, piece);
    if (read == 0) throw glo::FileError_t(__FILE__, line, path);
    bytes += read;
    count -= read;
  }
}

}  // namespace

void WriteBitmapFile(const std::wstring& path, const std::vector<std::uint8_t>& information,
                     const std::vector<std::uint8_t>& pixels) {
  // Summed in 64 bits so that the check against the 32-bit size field sees the true total.
  const std::uint64_t total = std::uint64_t{kFileHeaderSize} + information.size() + pixels.size();
  glo::Assert(total <= 0xFFFFFFFFu, __FILE__, __LINE__);
  std::vector<std::uint8_t> bytes(kFileHeaderSize, 0);
  bytes.reserve(total);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe32(bytes, 2, static_cast<std::uint32_t>(total));
  // The pixels' offset: 104 bytes of information give 118.
  PutLe32(bytes, 10, static_cast<std::uint32_t>(kFileHeaderSize + information.size()));
  bytes.insert(bytes.end(), information.begin(), information.end());
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  SaveFileBytes(path, bytes.data(), bytes.size(), true, LinkRule_t::kRegularFileOnly);
}

void ReadBitmapFile(const std::wstring& path, std::vector<std::uint8_t>& information,
                    std::vector<std::uint8_t>& pixels) {
  File_t file(path, kGenericRead, kOpenExisting);
  const std::uint64_t actual = file.GetSize();
  std::uint8_t header[kFileHeaderSize];
  ReadExactly(file, header, kFileHeaderSize, path, __LINE__);
  if (header[0] != 'B' || header[1] != 'M') throw glo::FileError_t(__FILE__, __LINE__, path);
  const std::uint32_t fileSize = GetLe32(header + 2);
  const std::uint32_t pixelOffset = GetLe32(header + 10);
  // Sizes the header claims beyond the file end here, before any allocation.
  if (pixelOffset < kFileHeaderSize || pixelOffset > actual) throw glo::FileError_t(__FILE__, __LINE__, path);
  if (fileSize < pixelOffset || fileSize > actual) throw glo::FileError_t(__FILE__, __LINE__, path);
  std::vector<std::uint8_t> readInformation(pixelOffset - kFileHeaderSize);
  ReadExactly(file, readInformation.data(), readInformation.size(), path, __LINE__);
  // The checks above guarantee fileSize >= pixelOffset, so this cannot wrap; bytes after the
  // announced size are ignored.
  std::vector<std::uint8_t> readPixels(fileSize - pixelOffset);
  ReadExactly(file, readPixels.data(), readPixels.size(), path, __LINE__);
  information = std::move(readInformation);
  pixels = std::move(readPixels);
}

}  // namespace win
