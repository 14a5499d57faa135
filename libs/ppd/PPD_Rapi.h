#pragma once
// The calls of the Windows Mobile remote API as one back-end interface. Each
// answers as the remote API does: results of 0 for success (HRESULT-like),
// handles of kInvalidHandle and false for failures, with the reason in
// GetLastError.
//
// The program's back end is a folder named by the "HandheldFolder" setting
// (unset: no handheld is connected); tests put their own in its place.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/WIN_Error.h"
#include "win/WIN_File.h"

namespace ppd {

constexpr std::uint32_t kInvalidHandle = 0xFFFFFFFFu;

// Last-error codes as the remote API gives them (the Win32 codes).
using win::kErrorAccessDenied;
using win::kErrorAlreadyExists;
using win::kErrorDiskFull;
using win::kErrorFileNotFound;
using win::kErrorInvalidHandle;
using win::kErrorInvalidParameter;
using win::kErrorNotSupported;
using win::kErrorPathNotFound;
// The result of a remote call the back end cannot serve.
constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005);
constexpr std::int32_t kNotConnected = static_cast<std::int32_t>(0x80070015);

// Wait results of the connection's start.
constexpr std::uint32_t kWaitSignalled = 0;
constexpr std::uint32_t kWaitTimeout = 0x102;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;

// File access and creation as the remote API takes them (the Win32 values).
using win::kCreateAlways;
using win::kCreateNew;
using win::kGenericRead;
using win::kGenericWrite;
using win::kOpenAlways;
using win::kOpenExisting;
using win::kTruncateExisting;
constexpr std::uint32_t kFileAttributeNormal = 0x80;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileBegin = 0;
constexpr std::uint32_t kFileCurrent = 1;
constexpr std::uint32_t kFileEnd = 2;

// The remote start record: size, the event the API signals, its result.
struct RapiInit_t {
  std::uint32_t size = 12;
  std::uint32_t event = 0;
  std::int32_t result = 0;
};

// The entry of a file search.
struct FindData_t {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::wstring name;
};

// A remote stream opened by a stream-mode call.
class RapiStreamIntf_t {
 public:
  virtual ~RapiStreamIntf_t() = default;
  // Not 0 is a failure; written is what the far side took.
  virtual std::int32_t Write(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) = 0;
  // Ends the stream: the far side takes what it got as complete.
  virtual void Release() = 0;
};

class RapiIntf_t {
 public:
  virtual ~RapiIntf_t() = default;

  virtual std::int32_t InitEx(RapiInit_t& init) = 0;
  // Waits for the start's event; kWaitSignalled, kWaitTimeout or kWaitFailed.
  virtual std::uint32_t WaitForInit(const RapiInit_t& init, std::uint32_t milliseconds) = 0;
  virtual std::int32_t Uninit() = 0;
  virtual std::uint32_t GetLastError() = 0;

  // Block mode: reply comes in with the size the caller offers (a far side
  // may look at it; the remote API does not) and leaves as the whole reply.
  virtual std::int32_t Invoke(const std::wstring& library, const std::wstring& function,
                              const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& reply) = 0;
  // Stream mode: a stream the caller writes to; null on failure.
  virtual std::int32_t InvokeStream(const std::wstring& library, const std::wstring& function,
                                    const std::vector<std::uint8_t>& input,
                                    std::unique_ptr<RapiStreamIntf_t>& stream) = 0;

  virtual std::uint32_t CreateFile(const std::wstring& path, std::uint32_t access, std::uint32_t share,
                                   std::uint32_t creation, std::uint32_t flags) = 0;
  virtual bool ReadFile(std::uint32_t handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t& read) = 0;
  virtual bool WriteFile(std::uint32_t handle, const std::uint8_t* bytes, std::uint32_t size,
                         std::uint32_t& written) = 0;
  // The new position's low half, or kInvalidHandle on failure.
  virtual std::uint32_t SetFilePointer(std::uint32_t handle, std::int32_t distance, std::uint32_t method) = 0;
  // The low half (kInvalidHandle on failure) and the high half.
  virtual std::uint32_t GetFileSize(std::uint32_t handle, std::uint32_t& high) = 0;
  virtual bool CloseHandle(std::uint32_t handle) = 0;
  virtual std::uint32_t FindFirstFile(const std::wstring& path, FindData_t& data) = 0;
  virtual bool FindClose(std::uint32_t handle) = 0;
  virtual bool CreateDirectory(const std::wstring& path) = 0;
  virtual bool MoveFile(const std::wstring& from, const std::wstring& to) = 0;
  virtual bool DeleteFile(const std::wstring& path) = 0;
  virtual bool CreateProcess(const std::wstring& program, const std::wstring& arguments) = 0;
};

// What serves the handheld map library's calls for the folder back end
// (devsim's simulator in the tests). Plain types only, so the simulator
// needs nothing of this library.
struct HandheldLibrary_t {
  // (function, input, reply) → result; reply comes in with the size offered.
  std::function<std::int32_t(const std::string&, const std::vector<std::uint8_t>&, std::vector<std::uint8_t>&)>
      invoke;
  // (function, input, stream id) → result; then writes and the end.
  std::function<std::int32_t(const std::string&, const std::vector<std::uint8_t>&, std::uint32_t&)> openStream;
  std::function<std::int32_t(std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t&)> writeStream;
  std::function<void(std::uint32_t)> releaseStream;
};

// The folder back end. The folder is the handheld's "/"; a path's
// components ("\" or "/" between them) match names in the folder without
// regard to ASCII case, and no component is ".." or a link, so nothing leads
// outside. The free space of every path is that of the folder's volume. A
// process start is only recorded. The map library's calls fail unless a
// library is registered; the free-space call is answered here.
class FolderRapi_t : public RapiIntf_t {
 public:
  // An empty root connects no handheld.
  explicit FolderRapi_t(std::filesystem::path root);
  // The root is the "HandheldFolder" setting, read at every start.
  FolderRapi_t();
  ~FolderRapi_t() override;

  // The root in use: the setting's, or the one given.
  std::filesystem::path Root() const;

  // Replaces the map library; an empty one takes it away.
  void SetLibrary(HandheldLibrary_t library);
  // The process starts so far: (program, arguments).
  std::vector<std::pair<std::wstring, std::wstring>> GetProcessStarts() const;
  void ClearProcessStarts();

  std::int32_t InitEx(RapiInit_t& init) override;
  std::uint32_t WaitForInit(const RapiInit_t& init, std::uint32_t milliseconds) override;
  std::int32_t Uninit() override;
  std::uint32_t GetLastError() override;
  std::int32_t Invoke(const std::wstring& library, const std::wstring& function,
                      const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& reply) override;
  std::int32_t InvokeStream(const std::wstring& library, const std::wstring& function,
                            const std::vector<std::uint8_t>& input,
                            std::unique_ptr<RapiStreamIntf_t>& stream) override;
  std::uint32_t CreateFile(const std::wstring& path, std::uint32_t access, std::uint32_t share,
                           std::uint32_t creation, std::uint32_t flags) override;
  bool ReadFile(std::uint32_t handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t& read) override;
  bool WriteFile(std::uint32_t handle, const std::uint8_t* bytes, std::uint32_t size,
                 std::uint32_t& written) override;
  std::uint32_t SetFilePointer(std::uint32_t handle, std::int32_t distance, std::uint32_t method) override;
  std::uint32_t GetFileSize(std::uint32_t handle, std::uint32_t& high) override;
  bool CloseHandle(std::uint32_t handle) override;
  std::uint32_t FindFirstFile(const std::wstring& path, FindData_t& data) override;
  bool FindClose(std::uint32_t handle) override;
  bool CreateDirectory(const std::wstring& path) override;
  bool MoveFile(const std::wstring& from, const std::wstring& to) override;
  bool DeleteFile(const std::wstring& path) override;
  bool CreateProcess(const std::wstring& program, const std::wstring& arguments) override;

  // The PC path of a handheld path: existing components matched without
  // regard to case, the rest kept as given; empty when the path is not a
  // plain one below the folder or no handheld is connected.
  std::filesystem::path Resolve(const std::wstring& path) const;

 private:
  bool Fail(std::uint32_t error) const;
  // The registered map library and the function's name for it; false (with
  // the last error set) for another library or none registered.
  bool Library(const std::wstring& library, const std::wstring& function, HandheldLibrary_t& handler,
               std::string& name) const;
  // The descriptor of an open file, -1 for an unknown handle.
  int Descriptor(std::uint32_t handle) const;

  bool m_fromSetting = false;
  std::filesystem::path m_root;
  mutable std::mutex m_lock;
  HandheldLibrary_t m_library;
  std::map<std::uint32_t, int> m_files;
  std::map<std::uint32_t, bool> m_searches;
  std::uint32_t m_next = 1;
  std::vector<std::pair<std::wstring, std::wstring>> m_starts;
};

// The back end the layer calls: the folder back end on the setting unless a
// test put its own in place.
RapiIntf_t& GetRapi();
// The program's folder back end (also when another is in place).
FolderRapi_t& GetFolderRapi();
// Replaces the back end (null: the program's own) and returns the one before.
RapiIntf_t* SetRapi(RapiIntf_t* rapi);

// The last error of the calling thread as the back end set it.
void SetThreadLastError(std::uint32_t error);
std::uint32_t GetThreadLastError();

}  // namespace ppd
