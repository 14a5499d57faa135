#pragma once
// A file opened with the Win32 access, creation and sharing vocabulary, with
// its time stamps; and the share locks that stand for the sharing rules.
//
// Share modes are advisory flock locks: an open that lets others read and
// write takes a shared lock, an open that denies others reading takes an
// exclusive one, and an open that denies others writing takes a shared lock
// when it only reads and an exclusive one when it writes. Two kinds of lock
// cannot express every Windows combination (a reader that denies writing
// does not keep out a writer that shares everything), and programs that take
// no locks are never kept out.

#include <cstdint>
#include <string>

namespace win {

constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kGenericWrite = 0x40000000u;
constexpr std::uint32_t kFileReadAttributes = 0x80u;
constexpr std::uint32_t kFileWriteAttributes = 0x100u;

constexpr std::uint32_t kFileShareRead = 0x1u;
constexpr std::uint32_t kFileShareWrite = 0x2u;
constexpr std::uint32_t kFileShareDelete = 0x4u;

constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kOpenExisting = 3;
constexpr std::uint32_t kOpenAlways = 4;
constexpr std::uint32_t kTruncateExisting = 5;

// Lets a folder be opened (for its time stamps).
constexpr std::uint32_t kFileFlagBackupSemantics = 0x02000000u;

// Takes the share lock for an open descriptor; answers 0, or the Win32 code
// of the failure (kErrorSharingViolation when another open's sharing rules
// keep this one out).
unsigned LockForSharing(int fd, bool othersMayRead, bool othersMayWrite, bool writes);

class File_t {
 public:
  // Opens or creates the file; failure throws win::FileError_t with the name
  // (kErrorSharingViolation when another open keeps this one out).
  File_t(const std::wstring& name, std::uint32_t desiredAccess, std::uint32_t creationDisposition,
         std::uint32_t flagsAndAttributes = 0, std::uint32_t shareMode = kFileShareRead | kFileShareWrite);
  ~File_t();
  File_t(const File_t&) = delete;
  File_t& operator=(const File_t&) = delete;

  std::uint64_t GetSize() const;
  // Reads at the file position; the bytes read (0 at the end).
  std::uint32_t Read(void* buffer, std::uint32_t count);
  // Needs kGenericWrite (else glo::Assert_t).
  std::uint32_t Write(const void* buffer, std::uint32_t count);
  // The same at a byte offset, the file position left as it is: a seek and
  // a transfer in one call.
  std::uint32_t ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count);
  std::uint32_t WriteAt(std::uint64_t offset, const void* buffer, std::uint32_t count);
  // Empties the file.
  void Truncate();
  // Forces the contents to disk; needs kGenericWrite.
  void Flush();
  // Flushes when opened for writing, then closes; a closed file ignores it.
  void Close();

  // These need kFileWriteAttributes (else glo::Assert_t). Times are C time
  // values in UTC. The file system keeps no settable creation time here:
  // SetCreationTime changes nothing, and CopyTimesFrom copies the access and
  // last-write times.
  void CopyTimesFrom(const File_t& other);
  void SetLastWriteTime(std::int32_t time);
  void SetCreationTime(std::int32_t time);

  bool IsOpen() const { return m_fd >= 0; }
  int GetFd() const { return m_fd; }
  const std::wstring& GetName() const { return m_name; }

 private:
  int m_fd = -1;
  std::uint32_t m_desiredAccess = 0;
  std::wstring m_name;
};

}  // namespace win
