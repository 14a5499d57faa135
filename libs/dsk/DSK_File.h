#pragma once
// A file inside a partition of an image, as a random-access file.

#include <cstdint>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "fil/FIL_FileIntf.h"

namespace dsk {

class File_t : public fil::FileIntf_t {
 public:
  enum Mode_t { kRead = 0, kWrite = 1, kAppend = 2 };
  // Chunk of the copies in and out of the container.
  static constexpr std::uint32_t kCopyChunk = 65536;

  // The named file of the directory, not yet open.
  File_t(const std::wstring& name, DirectoryImpl_t& directory, int mode, Disk_t& disk);
  ~File_t() noexcept(false) override;

  // kRead: the file must exist (fil::FileNotFound_t); kWrite: created, or
  // emptied when it exists; kAppend: created when missing, positioned at
  // its end. Writing on a read-only disk raises fil::BadFile_t.
  void Open();
  void Close();
  bool IsOpen() const { return m_open; }
  int GetMode() const { return m_mode; }
  // The stored name, case kept; fil::FileNotOpen_t when not open.
  std::wstring GetName() const;

  std::uint32_t GetSize() override;
  std::uint32_t Read(void* buffer, std::uint32_t count) override;
  std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override;
  // DiskFull_t when the partition has no room; what was written before stays.
  void Write(const void* buffer, std::uint32_t count) override;
  std::uint32_t Tell() override;
  // Beyond the end: fil::BadFilePosition_t.
  std::uint32_t Skip(std::int32_t delta) override;
  std::uint32_t Seek(std::uint32_t position) override;
  std::uint32_t Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) override;
  void Clone(glo::SmartPtr_t<fil::FileIntf_t>& out) override;

 private:
  void CheckOpen() const;
  void CheckWritable() const;

  glo::SmartPtr_t<Disk_t> m_disk;
  Partition_t* m_partition;
  std::wstring m_name;
  int m_mode;
  bool m_open = false;
  int m_entry = -1;
  std::vector<std::uint16_t> m_chain;
  std::uint32_t m_size = 0;
  std::uint32_t m_position = 0;
  std::vector<std::uint8_t> m_mapped;
  std::int64_t m_mappedBlock = -1;
};

// Copies a file on disk into a container file open for writing, from its
// start in kCopyChunk pieces: fil::BadFile_t when the target is not open
// for writing, fil::FileError_t when the disk file cannot be read.
void CopyFileIn(const std::wstring& path, File_t& target);
// The same from another container file (any image).
void CopyFile(File_t& source, File_t& target);
// Writes the file's contents to a file on disk, through a temporary file in
// the same folder renamed over the target on success; failures raise
// fil::FileError_t and leave the target as it was.
void ExtractFile(File_t& source, const std::wstring& path);

}  // namespace dsk
