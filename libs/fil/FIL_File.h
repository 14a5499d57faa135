#pragma once
// A file on disk as a fil::FileIntf_t.
//
// Open modes: 0 "rb", 1 "wb", 2 "ab", 3 "r+b", 4 "w+b", 5 "a+b" (the C
// run-time's meanings: w truncates or creates, a creates and always writes
// at the end). Share modes: 0 deny none, 1 deny read and write, 2 deny
// write, 3 deny read, kept as advisory locks (see win::LockForSharing).

#include <cstdint>
#include <memory>
#include <string>

#include "fil/FIL_FileIntf.h"
#include "glo/GLO_Optional.h"

namespace fil {

class File_t : public FileIntf_t {
 public:
  File_t();
  File_t(const std::wstring& name, int mode, int share);
  ~File_t() noexcept(false) override;

  // Opens, closing any open file first. A failed open leaves the object
  // closed with the name set.
  void Open(const std::wstring& name, int mode, int share);
  // Closes and resets size, position and name; a closed object ignores it.
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  const std::wstring& GetName() const { return m_name; }

  std::uint32_t GetSize() override { return m_size; }
  std::uint32_t Read(void* buffer, std::uint32_t count) override;
  std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override;
  void Write(const void* buffer, std::uint32_t count) override;
  std::uint32_t Tell() override { return m_position; }
  // Moving before the start or beyond the end raises FileError_t.
  std::uint32_t Skip(std::int32_t delta) override;
  // Beyond the end raises BadFilePosition_t.
  std::uint32_t Seek(std::uint32_t position) override;
  // Through a 4096-byte window that later writes do not refresh.
  std::uint32_t Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) override;
  // Opens the same name in mode 0, share 0.
  void Clone(glo::SmartPtr_t<FileIntf_t>& out) override;

 private:
  std::uint32_t ReadHere(void* buffer, std::uint32_t count, unsigned failLine);

  int m_fd = -1;
  std::uint32_t m_size = 0;
  std::uint32_t m_position = 0;
  std::wstring m_name;
  std::unique_ptr<std::uint8_t[]> m_mapWindow;
  std::uint32_t m_mapLength = 0;
  glo::Optional_t<std::uint32_t> m_mappedBlock;
  bool m_append = false;
};

}  // namespace fil
