#pragma once
// The one remote-API connection of the process, the remote calls of the
// handheld map library, and the handheld's files and folders.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NonCopyable.h"
#include "ppd/PPD_Rapi.h"

namespace ppd {

// The handheld map library's name, and its spelling in the free-space call.
inline constexpr const wchar_t* kLibrary = L"ZelRAPI";
inline constexpr const wchar_t* kLibraryFile = L"ZelRapi.dll";
// How long a start may take to answer.
constexpr std::uint32_t kConnectTimeout = 2000;

class ConnectionIntf_t {
 public:
  virtual ~ConnectionIntf_t() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void SetDeviceName(const std::wstring& name) = 0;
  virtual std::wstring GetDeviceName() const = 0;
};

// Counted uses of the remote API: started by the first, ended by the last.
// The count and the name are guarded: finders, options windows and transfer
// workers use it from their own threads.
class Connection_t : public ConnectionIntf_t, public glo::NonCopyable_t {
 public:
  Connection_t() = default;
  ~Connection_t() override;

  void Open() override;
  void Close() override;
  void SetDeviceName(const std::wstring& name) override;
  std::wstring GetDeviceName() const override;

  // After a failed transfer: the next Open starts the connection again.
  void SetResetPending(bool pending);
  bool ResetPending() const;
  int GetUseCount() const;

 private:
  // Called with the lock held.
  void Connect();

  mutable std::recursive_mutex m_lock;
  int m_uses = 0;
  std::wstring m_deviceName;
  bool m_resetPending = false;
};

Connection_t& GetConnection();

// One use of the connection for the object's lifetime.
class ConnectionUse_t : public glo::NonCopyable_t {
 public:
  explicit ConnectionUse_t(ConnectionIntf_t& connection = GetConnection());
  ~ConnectionUse_t();

 private:
  ConnectionIntf_t& m_connection;
};

// A block-mode call; the reply goes to the start of reply (whose size is
// what is offered) and its length is returned. A longer reply than offered
// raises MemoryOverflow_t, a failed call Error_t.
std::size_t Invoke(const std::wstring& library, const std::wstring& function, std::size_t inputSize,
                   const std::uint8_t* input, std::vector<std::uint8_t>& reply);
std::size_t Invoke(const std::wstring& library, const std::wstring& function, std::vector<std::uint8_t>& reply);

// A call without input whose reply is exactly size bytes (glo::Assert_t
// otherwise).
std::vector<std::uint8_t> InvokeForBytes(const std::wstring& library, const std::wstring& function,
                                         std::size_t size);
// The 4-byte little-endian number of such a call.
std::int32_t InvokeForValue(const std::wstring& library, const std::wstring& function);

// One handheld file.
class File_t : public glo::NonCopyable_t {
 public:
  File_t() = default;
  ~File_t();
  // Replaces an open handle. A missing file opened with kOpenExisting is
  // FileNotFound_t, other failures FileError_t.
  void Open(const std::wstring& path, std::uint32_t access, std::uint32_t creation, std::uint32_t flags,
            std::uint32_t share);
  std::uint64_t GetSize() const;
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t size);
  std::uint32_t Write(const std::uint8_t* bytes, std::uint32_t size);
  void Seek(std::int32_t distance, std::uint32_t method);
  void Close();
  bool IsOpen() const { return m_handle != kInvalidHandle; }

 private:
  std::uint32_t m_handle = kInvalidHandle;
};

// One file search.
class FoundFile_t : public glo::NonCopyable_t {
 public:
  FoundFile_t() = default;
  ~FoundFile_t();
  // A trailing separator is dropped. No match is no exception.
  void FindFirst(const std::wstring& path);
  bool IsFound() const { return m_handle != kInvalidHandle; }
  const FindData_t& GetData() const { return m_data; }
  void Close();

 private:
  std::uint32_t m_handle = kInvalidHandle;
  FindData_t m_data;
};

// True when created, false when it was there; other failures Error_t.
bool CreateDirectory(const std::wstring& path);
// True when any folder on the path was created; the last component after a
// separator is a folder too.
bool CreateDirectories(const std::wstring& path);
// Moves a file over its target in one step; failures Error_t.
void MoveFile(const std::wstring& from, const std::wstring& to);
// Deletes a file; a missing file is no failure, others Error_t.
void DeleteFile(const std::wstring& path);
// Starts a program on the handheld; failures Error_t.
void CreateProcess(const std::wstring& program, const std::wstring& arguments);
// Free bytes of the volume holding the path; nothing when they cannot be read.
std::optional<std::uint64_t> GetDiskFreeSpace(const std::wstring& path);

// Little-endian helpers of the records.
std::uint32_t ReadU32(const std::uint8_t* at);
void WriteU32(std::uint8_t* at, std::uint32_t value);

}  // namespace ppd
