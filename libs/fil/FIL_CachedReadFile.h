#pragma once
// A read-only fil::FileIntf_t that reads its file in pages of 4096 bytes and
// keeps the twelve most recently used pages. Map files are read in many small
// pieces at scattered offsets: the cache turns them into whole-page reads and
// lets the map engine decode straight from cached memory through Map.
//
// One object per thread; Clone opens another with its own cache.

#include <cstdint>
#include <string>

#include "fil/FIL_FileIntf.h"
#include "fil/FIL_Page.h"
#include "glo/GLO_MRUCache.h"

namespace fil {

class CachedReadFile_t : public FileIntf_t {
 public:
  static constexpr std::size_t kCachedPages = 12;

  // Opens the file for reading. Another open that denies reading makes it
  // raise FileInUse_t; any other failure FileNotFound_t; a file of 4 GB or
  // more FileError_t ("File size: " and the size).
  explicit CachedReadFile_t(const std::wstring& name);
  ~CachedReadFile_t() noexcept(false) override;

  // Releases the file and forgets every page (a page handed out by Map
  // stays valid until then).
  void Close();
  const std::wstring& GetName() const { return m_name; }
  std::size_t GetCachedPageCount() const { return m_pages.Size(); }

  std::uint32_t GetSize() override { return m_size; }
  // Reads up to count bytes; fewer at the end of the file. A read that starts
  // beyond the last byte's page raises FileError_t.
  std::uint32_t Read(void* buffer, std::uint32_t count) override;
  // A position beyond the size raises BadFilePosition_t.
  std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override;
  // Not supported: glo::Assert_t.
  void Write(const void* buffer, std::uint32_t count) override;
  // FileError_t when no file is open.
  std::uint32_t Tell() override;
  // A result before the start or beyond the size raises FileError_t.
  std::uint32_t Skip(std::int32_t delta) override;
  // Beyond the size raises BadFilePosition_t; the file itself is not touched.
  std::uint32_t Seek(std::uint32_t position) override;
  // The bytes of the position's page from the position on, without copying.
  std::uint32_t Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) override;
  void Clone(glo::SmartPtr_t<FileIntf_t>& out) override;

 private:
  // The page at the offset, through the last-page shortcut or the cache.
  const glo::SmartPtr_t<Page_t>& FetchPage(std::uint32_t pageOffset);

  static constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;

  int m_fd = -1;
  std::uint32_t m_size = 0;
  std::uint32_t m_position = 0;
  std::wstring m_name;
  glo::MRUCache_t<std::uint32_t, glo::SmartPtr_t<Page_t>> m_pages{kCachedPages};
  std::uint32_t m_lastPageOffset = kNoPage;
  glo::SmartPtr_t<Page_t> m_lastPage;
  std::uint32_t m_mappedPageOffset = kNoPage;
  glo::SmartPtr_t<Page_t> m_mappedPage;
};

}  // namespace fil
