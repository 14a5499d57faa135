#include "mpl/MPL_CardMedia.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_Drives.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_Path.h"

namespace mpl {

CardMedia_t::CardMedia_t(const std::wstring& path, bool cacheFirstSector)
    : m_path(path), m_cacheFirstSector(cacheFirstSector) {
  Open();
}

CardMedia_t::~CardMedia_t() { Close(); }

void CardMedia_t::Close() {
  if (m_stream != nullptr) std::fclose(m_stream);
  m_stream = nullptr;
}

void CardMedia_t::ThrowUnavailable(unsigned line) const {
  throw fil::MediaUnavailable_t(__FILE__, line, L"Drive: " + win::GetDriveOfPath(m_path).mountPoint);
}

void CardMedia_t::Open() {
  Close();
  m_firstSector.clear();
  m_stream = std::fopen(win::ToSystemPath(m_path).c_str(), "rbe");
  if (m_stream == nullptr) throw fil::FileNotFound_t(__FILE__, __LINE__, m_path);
  // The container above keeps its own block cache; a second buffer here
  // would only copy the bytes once more.
  std::setvbuf(m_stream, nullptr, _IONBF, 0);
  const unsigned lock = win::LockForSharing(fileno(m_stream), true, false, false);
  if (lock != 0) {
    Close();
    if (lock == win::kErrorSharingViolation)
      throw fil::FileInUse_t(__FILE__, __LINE__, m_path, fil::SharingViolationMessage(m_path));
    throw fil::FileNotFound_t(__FILE__, __LINE__, m_path);
  }
  if (fseeko(m_stream, 0, SEEK_END) != 0) {
    Close();
    ThrowUnavailable(__LINE__);
  }
  const off_t size = ftello(m_stream);
  if (size < 0) {
    Close();
    ThrowUnavailable(__LINE__);
  }
  if (static_cast<std::uint64_t>(size) >= 0x100000000ull) {
    Close();
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  m_size = static_cast<std::uint32_t>(size);
  if (fseeko(m_stream, 0, SEEK_SET) != 0) {
    Close();
    ThrowUnavailable(__LINE__);
  }
  m_position = 0;
}

void CardMedia_t::Write(const void*, std::uint32_t) { throw glo::Assert_t(__FILE__, __LINE__); }

std::uint32_t CardMedia_t::Read(void* buffer, std::uint32_t length) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t total = 0;
  // An image shorter than a sector keeps what it has: its first sector is
  // all of it.
  const std::uint32_t cached = std::min(kCachedBytes, m_size);
  if (m_cacheFirstSector && m_position < cached) {
    if (m_firstSector.empty()) {
      std::vector<std::uint8_t> sector(cached);
      if (fseeko(m_stream, 0, SEEK_SET) != 0 || std::fread(sector.data(), 1, cached, m_stream) != cached)
        ThrowUnavailable(__LINE__);
      m_firstSector = std::move(sector);
    }
    const std::uint32_t n = std::min(cached - m_position, length);
    std::memcpy(out, m_firstSector.data() + m_position, n);
    m_position += n;
    total = n;
    if (n == length) return total;
  }
  if (fseeko(m_stream, static_cast<off_t>(m_position), SEEK_SET) != 0)
    throw fil::BadFilePosition_t(__FILE__, __LINE__, m_path, m_position);
  // Never past the size found at opening: a file that grew since is read as
  // it was.
  const std::size_t want = std::min(length - total, m_position < m_size ? m_size - m_position : 0u);
  const std::size_t got = std::fread(out + total, 1, want, m_stream);
  if (got < want && !std::feof(m_stream)) ThrowUnavailable(__LINE__);
  m_position += static_cast<std::uint32_t>(got);
  return total + static_cast<std::uint32_t>(got);
}

void CardMedia_t::Seek(std::uint32_t position) {
  if (position == m_position) return;
  if (position > m_size) throw fil::BadFilePosition_t(__FILE__, __LINE__, m_path, position);
  m_position = position;
}

bool CardMedia_t::IsSlow() {
  const unsigned speed = win::GetUsbSpeedOfPath(m_path);
  return speed == win::kUsbLowSpeed || speed == win::kUsbFullSpeed;
}

}  // namespace mpl
