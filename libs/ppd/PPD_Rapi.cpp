/*
 * Plays the remote API against a local folder that stands for the handheld's file system. Device
 * paths go through one resolver that maps them to entries below the root; the file calls then run
 * POSIX operations on the result and translate errno into the API's codes. Calls to the map
 * library go to a replaceable set of handlers, copied under the lock and run outside it. Failures
 * leave their code in a per-thread slot. A process-wide pointer decides whether this folder or
 * another implementation answers.
 */
#include "ppd/PPD_Rapi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_RegKey.h"

namespace ppd {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxComponents = 64;
// A folder with more entries than this is not searched further for a name.
constexpr std::size_t kMaxEntries = 100000;

// One slot per thread: the code must be read on the thread whose call failed. Successful file
// calls do not reset it, so it means something only after a failure.
thread_local std::uint32_t t_lastError = 0;

// A missing value and an unreadable one both give an empty path, which the callers treat as no
// handheld being connected.
fs::path SettingRoot() {
  try {
    const win::RegKey_t& key = win::GetSettingsKey();
    if (!key.HasValue(L"HandheldFolder")) return {};
    return fs::path(glo::ToUtf8(key.GetStringValue(L"HandheldFolder")));
  } catch (const glo::Exception_t&) {
    return {};
  }
}

// Folds A to Z only, so the result does not depend on the locale; other letters must match
// exactly.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::uint32_t FromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kErrorAccessDenied;
    case EEXIST:
    case ENOTEMPTY:
      return kErrorAlreadyExists;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case EBADF:
      return kErrorInvalidHandle;
    // Codes not listed, such as EINVAL from a seek before the start of a file, all end up here.
    default:
      return kErrorInvalidParameter;
  }
}

std::vector<std::uint8_t> FreeSpaceReply(const fs::path& root) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return {};
  const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  std::vector<std::uint8_t> reply(8);
  // Lowest byte first, whatever the host's byte order: 258 free bytes become 2, 1 and six zeros.
  // An empty reply marks failure, since success has eight bytes.
  for (int i = 0; i < 8; ++i) reply[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(free >> (8 * i));
  return reply;
}

// Carries one stream of the map library by its id. It holds its own copy of the handlers, so a
// later SetLibrary does not change a stream that is already open.
class FolderStream_t : public RapiStreamIntf_t {
 public:
  FolderStream_t(HandheldLibrary_t library, std::uint32_t id) : m_library(std::move(library)), m_id(id) {}
  ~FolderStream_t() override {
    // A stream dropped without its end is abandoned: the far side keeps what
    // it had.
  }
  std::int32_t Write(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) override {
    written = 0;
    if (!m_library.writeStream) return kFailed;
    return m_library.writeStream(m_id, bytes, count, written);
  }
  void Release() override {
    if (m_library.releaseStream) m_library.releaseStream(m_id);
  }

 private:
  HandheldLibrary_t m_library;
  std::uint32_t m_id;
};

}  // namespace

void SetThreadLastError(std::uint32_t error) { t_lastError = error; }
std::uint32_t GetThreadLastError() { return t_lastError; }

FolderRapi_t::FolderRapi_t(fs::path root) : m_root(std::move(root)) {}
FolderRapi_t::FolderRapi_t() : m_fromSetting(true) {}

// Closes the descriptors of handles the callers left open.
FolderRapi_t::~FolderRapi_t() {
  for (const auto& [handle, fd] : m_files) ::close(fd);
}

// With the setting as source the folder is looked up again at each call, so a changed setting
// takes effect without a new object.
fs::path FolderRapi_t::Root() const { return m_fromSetting ? SettingRoot() : m_root; }

void FolderRapi_t::SetLibrary(HandheldLibrary_t library) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_library = std::move(library);
}

std::vector<std::pair<std::wstring, std::wstring>> FolderRapi_t::GetProcessStarts() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_starts;
}

void FolderRapi_t::ClearProcessStarts() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_starts.clear();
}

bool FolderRapi_t::Library(const std::wstring& library, const std::wstring& function, HandheldLibrary_t& handler,
                           std::string& name) const {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The copy lets the handler run without m_lock, which is not recursive: a handler that calls
    // back into this object would otherwise block itself.
    handler = m_library;
  }
  // The invoke handler is required even when the caller wants a stream. The library name is
  // compared with its exact case.
  if (library != L"ZelRAPI" || !handler.invoke) return Fail(kErrorNotSupported);
  try {
    name = glo::ToUtf8(function);
  } catch (const glo::Exception_t&) {
    return Fail(kErrorInvalidParameter);
  }
  return true;
}

int FolderRapi_t::Descriptor(std::uint32_t handle) const {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_files.find(handle);
  return it == m_files.end() ? -1 : it->second;
}

// Returns false so that a caller can store the code and leave in one expression. It takes no lock,
// and may thus be called with m_lock held.
bool FolderRapi_t::Fail(std::uint32_t error) const {
  SetThreadLastError(error);
  return false;
}

// Walks the path one component at a time from the root and returns the host path, or an empty one
// when it is refused. Names match without regard to ASCII case, as entries on the host may be
// spelled differently. Components that do not exist are appended as given, so that a file or
// folder can be created there. An empty path, or one of separators alone, yields the root itself.
fs::path FolderRapi_t::Resolve(const std::wstring& path) const {
  const fs::path root = Root();
  if (root.empty()) return {};
  fs::path result = root;
  bool matching = true;
  std::size_t start = 0;
  std::size_t components = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring part = path.substr(start, end - start);
    start = end + 1;
    // Leading, doubled and trailing separators produce empty parts: "\a//b" has just the
    // components a and b.
    if (part.empty()) continue;
    // Dot components are refused instead of resolved, because ".." could lead above the root.
    if (part == L"." || part == L".." || part.find(L'\0') != std::wstring::npos) return {};
    if (++components > kMaxComponents) return {};
    std::error_code error;
    // Covers the root on the first pass; later components are checked as soon as they are
    // appended.
    if (fs::is_symlink(result, error)) return {};
    fs::path next;
    if (matching) {
      std::size_t seen = 0;
      for (fs::directory_iterator it(result, error), done; !error && it != done && seen < kMaxEntries;
           it.increment(error), ++seen) {
        std::wstring name;
        try {
          name = glo::FromUtf8(it->path().filename().string());
        } catch (const glo::Exception_t&) {
          continue;
        }
        // An exact match ends the search, while one that differs in case is only kept as a
        // fallback. With entries "maps" and "MAPS", asking for "MAPS" finds "MAPS" in whatever
        // order the folder lists them.
        if (name == part) {
          next = it->path();
          break;
        }
        if (next.empty() && EqualNoCase(name, part)) next = it->path();
      }
    }
    if (next.empty()) {
      // Nothing can exist below a missing component, so the remaining ones are appended without
      // searching.
      matching = false;
      try {
        next = result / glo::ToUtf8(part);
      } catch (const glo::Exception_t&) {
        return {};
      }
    }
    result = next;
    if (fs::is_symlink(result, error)) return {};
  }
  return result;
}

std::int32_t FolderRapi_t::InitEx(RapiInit_t& init) {
  std::error_code error;
  const fs::path root = Root();
  if (root.empty() || !fs::is_directory(root, error)) return kNotConnected;
  // The folder is ready at once; a nonzero event is what WaitForInit takes as signalled, without
  // using its timeout.
  init.event = 1;
  init.result = 0;
  return 0;
}

std::uint32_t FolderRapi_t::WaitForInit(const RapiInit_t& init, std::uint32_t) {
  return init.event != 0 ? kWaitSignalled : kWaitFailed;
}

std::int32_t FolderRapi_t::Uninit() { return 0; }

std::uint32_t FolderRapi_t::GetLastError() { return GetThreadLastError(); }

std::int32_t FolderRapi_t::Invoke(const std::wstring& library, const std::wstring& function,
                                  const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& reply) {
  // Free space is answered from the host's file system and needs no handlers. This name is
  // distinct from the "ZelRAPI" that Library accepts.
  if (library == L"ZelRapi.dll" && function == L"GetDiskFreeSpace") {
    const fs::path root = Root();
    if (root.empty()) return kNotConnected;
    reply = FreeSpaceReply(root);
    if (reply.empty()) {
      SetThreadLastError(FromErrno(errno));
      return kFailed;
    }
    return 0;
  }
  HandheldLibrary_t handler;
  std::string name;
  if (!Library(library, function, handler, name) || !handler.invoke) return kFailed;
  return handler.invoke(name, input, reply);
}

std::int32_t FolderRapi_t::InvokeStream(const std::wstring& library, const std::wstring& function,
                                        const std::vector<std::uint8_t>& input,
                                        std::unique_ptr<RapiStreamIntf_t>& stream) {
  // Cleared first, so the caller holds a stream only when the result is 0.
  stream.reset();
  HandheldLibrary_t handler;
  std::string name;
  if (!Library(library, function, handler, name) || !handler.openStream) return kFailed;
  std::uint32_t id = 0;
  const std::int32_t result = handler.openStream(name, input, id);
  if (result == 0) stream = std::make_unique<FolderStream_t>(handler, id);
  return result;
}

std::uint32_t FolderRapi_t::CreateFile(const std::wstring& path, std::uint32_t access, std::uint32_t,
                                       std::uint32_t creation, std::uint32_t) {
  const fs::path file = Resolve(path);
  // The comma stores the error and then yields kInvalidHandle; the other calls that return a
  // handle or number use the same form.
  if (file.empty()) return Fail(kErrorPathNotFound), kInvalidHandle;
  int flags = O_CLOEXEC | O_NOFOLLOW;
  const bool read = (access & kGenericRead) != 0;
  const bool write = (access & kGenericWrite) != 0;
  // Access with neither flag set opens the file for reading.
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (creation) {
    case kCreateNew:
      // O_EXCL makes an existing file fail with EEXIST, reported as kErrorAlreadyExists.
      flags |= O_CREAT | O_EXCL;
      break;
    case kCreateAlways:
      flags |= O_CREAT | O_TRUNC;
      break;
    case kOpenExisting:
      break;
    case kOpenAlways:
      flags |= O_CREAT;
      break;
    case kTruncateExisting:
      flags |= O_TRUNC;
      break;
    default:
      return Fail(kErrorInvalidParameter), kInvalidHandle;
  }
  const int fd = ::open(file.c_str(), flags, 0644);
  if (fd < 0) return Fail(FromErrno(errno)), kInvalidHandle;
  struct stat info {};
  // A folder can be opened for reading, so the type is checked on the descriptor and anything but
  // a regular file is turned away.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(kErrorAccessDenied), kInvalidHandle;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  const std::uint32_t handle = m_next++;
  // kInvalidHandle is skipped because callers read it as failure; the count goes on from 1.
  if (m_next == kInvalidHandle) m_next = 1;
  m_files[handle] = fd;
  return handle;
}

bool FolderRapi_t::ReadFile(std::uint32_t handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t& read) {
  read = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return Fail(kErrorInvalidHandle);
  const ssize_t got = ::read(fd, buffer, size);
  if (got < 0) return Fail(FromErrno(errno));
  // True with 0 bytes read is the end of the file. One call may deliver fewer bytes than asked
  // for, so callers have to go by this count.
  read = static_cast<std::uint32_t>(got);
  return true;
}

bool FolderRapi_t::WriteFile(std::uint32_t handle, const std::uint8_t* bytes, std::uint32_t size,
                             std::uint32_t& written) {
  written = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return Fail(kErrorInvalidHandle);
  // The system may take only part of the bytes, so the rest is offered again. After a failure,
  // written still tells how many went out.
  while (written < size) {
    const ssize_t put = ::write(fd, bytes + written, size - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return Fail(FromErrno(errno));
    }
    written += static_cast<std::uint32_t>(put);
  }
  return true;
}

std::uint32_t FolderRapi_t::SetFilePointer(std::uint32_t handle, std::int32_t distance, std::uint32_t method) {
  const int fd = Descriptor(handle);
  if (fd < 0) return Fail(kErrorInvalidHandle), kInvalidHandle;
  // Any method other than begin or current counts from the end.
  const int whence = method == kFileBegin ? SEEK_SET : method == kFileCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd, distance, whence);
  if (at < 0) return Fail(FromErrno(errno)), kInvalidHandle;
  return static_cast<std::uint32_t>(at);
}

std::uint32_t FolderRapi_t::GetFileSize(std::uint32_t handle, std::uint32_t& high) {
  high = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return Fail(kErrorInvalidHandle), kInvalidHandle;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Fail(FromErrno(errno)), kInvalidHandle;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The size is split into two halves: 5,368,709,120 bytes give high 1 and a returned low half of
  // 1,073,741,824.
  high = static_cast<std::uint32_t>(size >> 32);
  return static_cast<std::uint32_t>(size);
}

bool FolderRapi_t::CloseHandle(std::uint32_t handle) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_files.find(handle);
  if (it == m_files.end()) return Fail(kErrorInvalidHandle);
  const int result = ::close(it->second);
  // The entry goes even when close reports an error, so the handle is spent either way and must
  // not be closed again.
  m_files.erase(it);
  return result == 0 || Fail(FromErrno(errno));
}

// Looks up a single path, with no wildcards, and reports the name as spelled on the host. The root
// itself counts as not found.
std::uint32_t FolderRapi_t::FindFirstFile(const std::wstring& path, FindData_t& data) {
  const fs::path found = Resolve(path);
  std::error_code error;
  if (found.empty() || found == Root()) return Fail(kErrorFileNotFound), kInvalidHandle;
  const fs::file_status status = fs::symlink_status(found, error);
  if (error || !fs::exists(status)) return Fail(kErrorFileNotFound), kInvalidHandle;
  data = FindData_t();
  const bool folder = fs::is_directory(status);
  data.attributes = folder ? kFileAttributeDirectory : kFileAttributeNormal;
  if (!folder) data.size = fs::file_size(found, error);
  try {
    data.name = glo::FromUtf8(found.filename().string());
  } catch (const glo::Exception_t&) {
  }
  std::lock_guard<std::mutex> lock(m_lock);
  const std::uint32_t handle = m_next++;
  if (m_next == kInvalidHandle) m_next = 1;
  // Search handles share the counter with file handles but live in their own map, so FindClose has
  // to end them, not CloseHandle.
  m_searches[handle] = true;
  return handle;
}

bool FolderRapi_t::FindClose(std::uint32_t handle) {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_searches.erase(handle) > 0 || Fail(kErrorInvalidHandle);
}

bool FolderRapi_t::CreateDirectory(const std::wstring& path) {
  const fs::path folder = Resolve(path);
  if (folder.empty()) return Fail(kErrorPathNotFound);
  if (::mkdir(folder.c_str(), 0755) != 0) return Fail(FromErrno(errno));
  return true;
}

// Replaces an existing target in one step, so a file written beside its
// target and moved over it is either the old one or the whole new one.
bool FolderRapi_t::MoveFile(const std::wstring& from, const std::wstring& to) {
  const fs::path source = Resolve(from);
  const fs::path target = Resolve(to);
  if (source.empty() || target.empty()) return Fail(kErrorPathNotFound);
  if (::rename(source.c_str(), target.c_str()) != 0) return Fail(FromErrno(errno));
  return true;
}

bool FolderRapi_t::DeleteFile(const std::wstring& path) {
  const fs::path file = Resolve(path);
  if (file.empty()) return Fail(kErrorPathNotFound);
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return Fail(FromErrno(errno));
  // Folders and special files are refused here with one fixed code, before unlink is tried.
  if (!S_ISREG(info.st_mode)) return Fail(kErrorAccessDenied);
  if (::unlink(file.c_str()) != 0) return Fail(FromErrno(errno));
  return true;
}

// Starts nothing: a program that exists as a regular file is only noted, with the path as the
// caller wrote it, for GetProcessStarts to return.
bool FolderRapi_t::CreateProcess(const std::wstring& program, const std::wstring& arguments) {
  const fs::path file = Resolve(program);
  std::error_code error;
  if (file.empty() || !fs::is_regular_file(file, error)) return Fail(kErrorFileNotFound);
  std::lock_guard<std::mutex> lock(m_lock);
  m_starts.emplace_back(program, arguments);
  return true;
}

namespace {

std::mutex g_rapiLock;
RapiIntf_t* g_rapi = nullptr;

}  // namespace

FolderRapi_t& GetFolderRapi() {
  static FolderRapi_t folder;
  return folder;
}

RapiIntf_t& GetRapi() {
  std::lock_guard<std::mutex> lock(g_rapiLock);
  return g_rapi ? *g_rapi : GetFolderRapi();
}

// Takes no ownership: the object must outlive its use, including references GetRapi has already
// handed out. The previous pointer is returned so that it can be put back; null selects the folder
// again.
RapiIntf_t* SetRapi(RapiIntf_t* rapi) {
  std::lock_guard<std::mutex> lock(g_rapiLock);
  return std::exchange(g_rapi, rapi);
}

}  // namespace ppd
