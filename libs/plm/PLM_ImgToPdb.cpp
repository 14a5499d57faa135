#include "plm/PLM_ImgToPdb.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"

namespace plm {

namespace {

constexpr std::uint32_t kTypeStrm = 0x7374726D;    // 'strm'
constexpr std::uint32_t kTypeData = 0x64617461;    // 'data'
constexpr std::uint32_t kCreator = 0x4B525658;     // 'KRVX'
constexpr std::uint32_t kPalmEpochOffset = 2082844800u;  // 1904-01-01 to 1970-01-01
constexpr std::uint64_t kSlice = 32768;
constexpr std::uint8_t kRecordAttributes = 0x40;

template <std::size_t N>
void Put16(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint16_t v) {
  bytes[at] = static_cast<std::uint8_t>(v >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(v);
}

template <std::size_t N>
void Put32(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void Write(std::ofstream& out, const std::uint8_t* data, std::size_t size, const std::wstring& path) {
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw win::FileError_t(__FILE__, __LINE__, path);
}

template <std::size_t N>
void Write(std::ofstream& out, const std::array<std::uint8_t, N>& bytes, const std::wstring& path) {
  Write(out, bytes.data(), N, path);
}

}  // namespace

PdbHeader_t::PdbHeader_t(const std::wstring& name, std::uint32_t type) {
  const std::string narrow = glo::ToNarrowString(name, win::GetAnsiCodePage());
  std::memcpy(m_bytes.data(), narrow.data(), std::min<std::size_t>(narrow.size(), 31));
  Put16(m_bytes, 32, type == kTypeStrm ? 0x0080 : 0);
  Put16(m_bytes, 34, 1);
  const std::uint32_t now = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::time(nullptr))) + kPalmEpochOffset;
  Put32(m_bytes, 36, now);
  Put32(m_bytes, 40, now);
  Put32(m_bytes, 60, type);
  Put32(m_bytes, 64, kCreator);
}

void ImgToPdb(const std::wstring& imagePath, const std::wstring& databasePath, const std::wstring& databaseName) {
  std::ofstream out(std::filesystem::path(glo::ToUtf8(databasePath)), std::ios::binary | std::ios::trunc);
  if (!out) throw win::FileError_t(__FILE__, __LINE__, databasePath);
  Write(out, PdbHeader_t(databaseName, kTypeData).GetBytes(), databasePath);

  std::ifstream in(std::filesystem::path(glo::ToUtf8(imagePath)), std::ios::binary);
  if (!in) throw win::FileError_t(__FILE__, __LINE__, imagePath);
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(glo::ToUtf8(imagePath), error);
  if (error) throw win::FileError_t(__FILE__, __LINE__, imagePath);
  if (size >= (std::uint64_t(1) << 32)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const std::uint64_t records = size / kSlice + 1 + (size % kSlice != 0 ? 1 : 0);
  if (records > 65535) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const auto n = static_cast<std::uint16_t>(records);

  std::array<std::uint8_t, 6> list{};
  Put16(list, 4, n);
  Write(out, list, databasePath);
  std::uint32_t offset = 78 + 8u * n;
  std::array<std::uint8_t, 8> entry{};
  for (std::uint32_t i = 0; i < n; ++i) {
    Put32(entry, 0, offset);
    entry[4] = kRecordAttributes;
    entry[5] = static_cast<std::uint8_t>(i >> 16);
    entry[6] = static_cast<std::uint8_t>(i >> 8);
    entry[7] = static_cast<std::uint8_t>(i);
    Write(out, entry, databasePath);
    offset += i == 0 ? 6 : static_cast<std::uint32_t>(kSlice);
  }
  std::array<std::uint8_t, 6> first{};
  Put32(first, 0, static_cast<std::uint32_t>(size));
  first[4] = 15;
  Write(out, first, databasePath);

  // The image is streamed, never held whole.
  std::vector<std::uint8_t> buffer(1 << 16);
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(chunk));
    if (in.gcount() != static_cast<std::streamsize>(chunk)) throw win::FileError_t(__FILE__, __LINE__, imagePath);
    Write(out, buffer.data(), chunk, databasePath);
    left -= chunk;
  }
  out.flush();
  if (!out) throw win::FileError_t(__FILE__, __LINE__, databasePath);
}

}  // namespace plm
