#pragma once
// Path splitting, existence tests and the simple file operations of the
// program. Paths are wide strings; on this system the separator is "/" and a
// path has no drive part (the drive of a Windows path is always empty here).

#include <cstdint>
#include <string>
#include <utility>

namespace win {

// A path split into drive (always empty here), directory (with its trailing
// "/"), file name without extension, and extension with its dot. The
// extension starts at the last dot of the last component; a name that starts
// with its only dot (".profile") is all extension, as the C run-time splits it.
class SplitPath_t {
 public:
  explicit SplitPath_t(const std::wstring& path);

  const std::wstring& GetDrive() const { return m_drive; }
  const std::wstring& GetDirectory() const { return m_directory; }
  const std::wstring& GetFileName() const { return m_fileName; }
  const std::wstring& GetExtension() const { return m_extension; }
  std::wstring GetFullFileName() const { return m_fileName + m_extension; }
  std::wstring GetFullPath() const { return m_drive + m_directory + m_fileName + m_extension; }

 private:
  std::wstring m_drive;
  std::wstring m_directory;
  std::wstring m_fileName;
  std::wstring m_extension;
};

// UTF-8 bytes of a wide path, as the system calls take them.
std::string ToSystemPath(const std::wstring& path);
std::wstring FromSystemPath(const std::string& path);

// None of these throws; any failure answers false.
bool FileExists(const std::wstring& path);    // exists and is not a folder
bool FolderExists(const std::wstring& path);  // exists and is a folder
bool IsDirectory(const std::wstring& path);

// True for the root of the file system ("/"); an empty path is a failed check.
bool IsRootPath(const std::wstring& path);

bool DeleteFile(const std::wstring& path);

// Copies contents, permission bits and last-write time. The copy is written
// to a temporary file beside the target and renamed into place, so a failed
// copy never leaves a partial target; without overwrite an existing target
// is never replaced, not even by a racing writer.
bool CopyFile(const std::wstring& from, const std::wstring& to, bool overwrite);

// Renames without ever replacing an existing target (as the C run-time's
// rename does on the original platform).
bool RenameFile(const std::wstring& from, const std::wstring& to);

// (free bytes available to the caller, total bytes) of the volume that holds
// the path; failure throws win::Error_t.
std::pair<std::uint64_t, std::uint64_t> GetDiskSpace(const std::wstring& path);
std::uint64_t GetDiskFreeSpace(const std::wstring& path);
// Free space of the volume of a file path's folder.
std::uint64_t GetVolumeFreeSpaceOfPath(const std::wstring& filePath);

// A size for people: "0 KB" to "1024 KB" (rounded to whole KB), then
// "1.50 MB", "10.0 MB", "1.00 GB", "10.0 GB" (two decimals below 10, else one),
// through the string resources 10101, 10102 and 10109.
std::wstring FormatFileSize(std::uint64_t bytes);

}  // namespace win
