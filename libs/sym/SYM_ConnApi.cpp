#include "sym/SYM_ConnApi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_RegKey.h"

namespace sym {

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kCardPrefix = L"\\\\E:";
// More phones than anyone connects; a folder with more is not read further.
constexpr std::size_t kMaxPhones = 256;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxComponents = 64;

std::filesystem::path SettingRoot() {
  try {
    const win::RegKey_t& key = win::GetSettingsKey();
    if (!key.HasValue(L"PhoneFolder")) return {};
    return fs::path(glo::ToUtf8(key.GetStringValue(L"PhoneFolder")));
  } catch (const glo::Exception_t&) {
    return {};
  }
}

// One name of a folder or file: not empty, no separator, not "." or "..".
bool IsPlainName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(std::wstring(L"\\/\0", 3)) == std::wstring::npos;
}

// The PC path of a phone folder on the card: the components below "\\E:",
// none of them a link, so nothing leads outside the card.
std::optional<fs::path> OnCard(const fs::path& card, const std::wstring& phonePath) {
  const std::wstring prefix(kCardPrefix);
  if (phonePath.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  fs::path path = card;
  std::size_t start = prefix.size();
  std::size_t components = 0;
  while (start <= phonePath.size()) {
    std::size_t end = phonePath.find(L'\\', start);
    if (end == std::wstring::npos) end = phonePath.size();
    const std::wstring part = phonePath.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (!IsPlainName(part) || ++components > kMaxComponents) return std::nullopt;
    path /= glo::ToUtf8(part);
    std::error_code error;
    if (fs::is_symlink(path, error)) return std::nullopt;
  }
  return path;
}

std::wstring FriendlyName(const fs::path& phone) {
  std::ifstream in(phone / FolderConnApi_t::kNameFile, std::ios::binary);
  if (!in) return {};
  std::string line(kMaxNameBytes, '\0');
  in.read(line.data(), static_cast<std::streamsize>(line.size()));
  line.resize(static_cast<std::size_t>(in.gcount()));
  line = line.substr(0, line.find_first_of("\r\n"));
  try {
    return glo::FromUtf8(line);
  } catch (const glo::Exception_t&) {
    return {};
  }
}

// Another open file holds a lock on the file.
bool HeldByAnother(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool held = false;
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK) held = true;
  if (!held) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      held = errno == EWOULDBLOCK;
    } else {
      ::flock(fd, LOCK_UN);
    }
  }
  ::close(fd);
  return held;
}

// Copies the file whole to the target through a temporary file beside it,
// telling the listener after each chunk.
std::int32_t CopyWhole(const fs::path& from, const fs::path& to, const std::wstring& name,
                       FsNotifyIntf_t* listener, std::uint32_t chunk) {
  std::error_code error;
  if (!fs::is_regular_file(from, error)) return kFileNotFound;
  if (!fs::is_directory(to.parent_path(), error)) return kFolderNotFound;
  std::ifstream in(from, std::ios::binary);
  if (!in) return kFailed;
  const fs::path temporary = to.parent_path() / ("." + to.filename().string() + ".part");
  fs::remove(temporary, error);
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (out < 0) return kFailed;
  const auto fail = [&](std::int32_t code) {
    ::close(out);
    fs::remove(temporary, error);
    return code;
  };
  std::vector<char> buffer(chunk);
  std::uint64_t copied = 0;
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::size_t count = static_cast<std::size_t>(in.gcount());
    if (count == 0) break;
    for (std::size_t done = 0; done < count;) {
      const ssize_t written = ::write(out, buffer.data() + done, count - done);
      if (written <= 0) {
        if (written < 0 && errno == EINTR) continue;
        return fail(kFailed);
      }
      done += static_cast<std::size_t>(written);
    }
    copied += count;
    if (listener && listener->Notify(0, 0, static_cast<std::uint32_t>(std::min<std::uint64_t>(copied, 0xFFFFFFFFu)),
                                     name) != 0)
      return fail(kCancelled);
  }
  if (in.bad()) return fail(kFailed);
  if (::fsync(out) != 0) return fail(kFailed);
  if (::close(out) != 0) {
    fs::remove(temporary, error);
    return kFailed;
  }
  fs::rename(temporary, to, error);
  if (error) {
    fs::remove(temporary, error);
    return kFailed;
  }
  return 0;
}

}  // namespace

FolderConnApi_t::FolderConnApi_t(std::filesystem::path root) : m_root(std::move(root)) {}

FolderConnApi_t::FolderConnApi_t() : m_fromSetting(true) {}

fs::path FolderConnApi_t::Root() const { return m_fromSetting ? SettingRoot() : m_root; }

std::vector<fs::path> FolderConnApi_t::Phones() const {
  std::vector<fs::path> phones;
  const fs::path root = Root();
  if (root.empty()) return phones;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kind;
    if (it->is_symlink(kind) || !it->is_directory(kind)) continue;
    phones.push_back(it->path());
    if (phones.size() == kMaxPhones) break;
  }
  std::sort(phones.begin(), phones.end());
  return phones;
}

std::optional<FolderConnApi_t::Open_t> FolderConnApi_t::Find(std::uint32_t handle) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return std::nullopt;
  return it->second;
}

std::int32_t FolderConnApi_t::OpenDeviceManagement(std::uint32_t& handle) {
  handle = 1;
  return 0;
}

std::int32_t FolderConnApi_t::GetDeviceCount(std::uint32_t, std::uint32_t& count) {
  count = static_cast<std::uint32_t>(Phones().size());
  return 0;
}

std::int32_t FolderConnApi_t::GetDevices(std::uint32_t, std::uint32_t& count, std::vector<DeviceRecord_t>& records) {
  const std::vector<fs::path> phones = Phones();
  const std::size_t filled = std::min<std::size_t>({phones.size(), count, records.size()});
  for (std::size_t i = 0; i < filled; ++i) {
    try {
      records[i].serialNumber = glo::FromUtf8(phones[i].filename().string());
    } catch (const glo::Exception_t&) {
      return kFailed;
    }
    records[i].friendlyName = FriendlyName(phones[i]);
  }
  count = static_cast<std::uint32_t>(filled);
  return 0;
}

std::int32_t FolderConnApi_t::OpenFileSystem(const std::wstring& serialNumber, std::uint32_t&, std::uint32_t& handle,
                                             std::uint32_t&) {
  const fs::path root = Root();
  if (root.empty() || !IsPlainName(serialNumber)) return kNoDevice;
  const fs::path card = root / glo::ToUtf8(serialNumber);
  std::error_code error;
  if (fs::is_symlink(card, error) || !fs::is_directory(card, error)) return kNoDevice;
  std::lock_guard<std::mutex> guard(m_lock);
  handle = m_next++;
  if (m_next == 0) m_next = 1;
  m_open[handle] = Open_t{card, nullptr};
  return 0;
}

std::int32_t FolderConnApi_t::CloseFileSystem(std::uint32_t handle) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_open.erase(handle) == 1 ? 0 : kFailed;
}

std::int32_t FolderConnApi_t::GetMemoryValues(std::uint32_t handle, const std::wstring& memory, std::uint64_t& free,
                                              std::uint64_t& total, std::uint64_t& used) {
  const auto open = Find(handle);
  if (!open || memory != L"MMC") return kFailed;
  struct statvfs volume {};
  if (::statvfs(open->card.c_str(), &volume) != 0) return kFailed;
  free = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
  total = static_cast<std::uint64_t>(volume.f_blocks) * volume.f_frsize;
  used = total - static_cast<std::uint64_t>(volume.f_bfree) * volume.f_frsize;
  return 0;
}

std::int32_t FolderConnApi_t::CreateFolder(std::uint32_t handle, const std::wstring& name, const std::wstring& parent) {
  const auto open = Find(handle);
  if (!open) return kFailed;
  const auto folder = OnCard(open->card, parent);
  if (!folder || !IsPlainName(name)) return kBadPath;
  std::error_code error;
  if (!fs::is_directory(*folder, error)) return kFolderNotFound;
  const fs::path made = *folder / glo::ToUtf8(name);
  if (::mkdir(made.c_str(), 0755) == 0) return 0;
  return errno == EEXIST ? kFolderExists : kFailed;
}

std::int32_t FolderConnApi_t::GetFileInfo(std::uint32_t handle, const std::wstring& name, FileInfoRecord_t& info,
                                          const std::wstring& folder) {
  const auto open = Find(handle);
  if (!open) return kFailed;
  const auto place = OnCard(open->card, folder);
  if (!place || !IsPlainName(name)) return kBadPath;
  std::error_code error;
  if (!fs::is_directory(*place, error)) return kFolderNotFound;
  const fs::path file = *place / glo::ToUtf8(name);
  if (fs::is_symlink(file, error) || !fs::is_regular_file(file, error)) return kFileNotFound;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return kFailed;
  info.size = static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, 0xFFFFFFFFu));
  return 0;
}

std::int32_t FolderConnApi_t::CopyFile(std::uint32_t handle, std::uint32_t options, const std::wstring& name,
                                       const std::wstring& source, const std::wstring& target) {
  const auto open = Find(handle);
  if (!open || !IsPlainName(name)) return kFailed;
  const bool toPhone = options == kCopyToPhone;
  if (!toPhone && options != kCopyFromPhone) return kFailed;
  const auto folder = OnCard(open->card, toPhone ? target : source);
  if (!folder) return kBadPath;
  const fs::path phoneFile = *folder / glo::ToUtf8(name);
  std::error_code error;
  if (fs::is_symlink(phoneFile, error)) return kBadPath;
  const fs::path pcFile(glo::ToUtf8(toPhone ? source : target));
  if (toPhone && HeldByAnother(phoneFile)) return kFileInUse;
  return toPhone ? CopyWhole(pcFile, phoneFile, name, open->listener, kChunk)
                 : CopyWhole(phoneFile, pcFile, name, open->listener, kChunk);
}

std::int32_t FolderConnApi_t::StartListening(std::uint32_t handle, FsNotifyIntf_t& listener) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return kFailed;
  it->second.listener = &listener;
  return 0;
}

std::int32_t FolderConnApi_t::StopListening(std::uint32_t handle) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return kFailed;
  it->second.listener = nullptr;
  return 0;
}

}  // namespace sym
