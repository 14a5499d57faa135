#pragma once
// The image file of a data-card product as a read-only medium, optionally
// keeping its first sector in memory (the container reads it again and
// again, and the card may sit behind a slow link).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dsk/DSK_Media.h"

namespace mpl {

class CardMedia_t : public dsk::Media_t {
 public:
  static constexpr std::uint32_t kCachedBytes = 512;

  // Opens the file, denying writers: fil::FileInUse_t when a writer keeps
  // it, fil::FileNotFound_t for any other failure to open,
  // fil::MediaUnavailable_t ("Drive: " + drive) when its size cannot be
  // found, glo::OutOfRange_t for 4 GiB or more.
  CardMedia_t(const std::wstring& path, bool cacheFirstSector);
  ~CardMedia_t() override;
  CardMedia_t(const CardMedia_t&) = delete;
  CardMedia_t& operator=(const CardMedia_t&) = delete;

  std::uint32_t GetSize() override { return m_size; }
  // Card images are read-only: a failed check.
  void Write(const void* bytes, std::uint32_t length) override;
  // Fewer bytes at the end, 0 there; a read that fails before the end
  // raises fil::MediaUnavailable_t.
  std::uint32_t Read(void* buffer, std::uint32_t length) override;
  // Up to the size; beyond it fil::BadFilePosition_t.
  void Seek(std::uint32_t position) override;
  std::wstring GetName() override { return m_path; }
  bool IsReadOnly() override { return true; }
  // Behind a low- or full-speed USB port.
  bool IsSlow() override;

 private:
  void Open();
  void Close();
  [[noreturn]] void ThrowUnavailable(unsigned line) const;

  std::FILE* m_stream = nullptr;
  std::uint32_t m_size = 0;
  std::uint32_t m_position = 0;
  std::wstring m_path;
  bool m_cacheFirstSector;
  std::vector<std::uint8_t> m_firstSector;
};

}  // namespace mpl
