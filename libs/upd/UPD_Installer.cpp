/*
 * Takes a downloaded update from the private folder to a running program. The paths come from
 * GetUpdatesFolderFile, which makes the folder first. A download is meant to pass
 * CheckDownloadedFile before PlaceInstaller moves it to its final name and makes it executable,
 * and LaunchProgram can then start it; the functions don't enforce that order themselves. The
 * state kept between calls is the two cached paths and the replaceable launcher, which a mutex
 * guards.
 */
#include "upd/UPD_Installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "glo/GLO_StringConv.h"
#include "upd/UPD_Update.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Md5.h"
#include "win/WIN_Process.h"

namespace upd {

namespace {

constexpr const wchar_t* kUpdatesFolder = L"Korvex Software Updates";
// The byte length may differ this much from the offer's size in kilobytes.
constexpr std::uint64_t kSizeTolerance = 1024;

// A local static is constructed on first use, so the lock also works for a caller that runs during
// static initialisation.
std::mutex& LauncherLock() {
  static std::mutex lock;
  return lock;
}

LauncherFunction_t& Launcher() {
  static LauncherFunction_t launcher;
  return launcher;
}

// Folds A to Z only and ignores the locale, which is enough for a URL scheme and hexadecimal
// digits; other characters stay as they are.
std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

}  // namespace

std::wstring GetUpdatesFolderFile(const std::wstring& fileName) {
  try {
    // The name is appended without a separator, so GetTempFolder has to return a path ending in a
    // slash.
    const std::wstring folder = win::GetTempFolder() + kUpdatesFolder;
    win::EnsurePrivateFolder(glo::ToUtf8(folder), 0700);
    return folder + L"/" + fileName;
  } catch (const win::Error_t& e) {
    throw UpdateFailure_t("UPD_Utilities", 71, e.GetErrorCode());
  }
}

std::wstring GetInstallerPath() {
  // If the computation throws, the static stays uninitialised and the next call tries again. After
  // a success the path is fixed and the folder is not checked again.
  static const std::wstring path = GetUpdatesFolderFile(win::GetAppMetaData().GetProductName() + L".exe");
  return path;
}

namespace {

// unlink removes a link itself, and a read-only file as well; a missing file
// is nothing to do.
void RemoveDownload(std::wstring (*path)()) {
  // The path is passed as a function so that computing it, which can throw, happens inside this
  // try.
  try {
    ::unlink(glo::ToUtf8(path()).c_str());
  } catch (const win::Error_t&) {
  }
}

}  // namespace

void DeleteOldInstaller() { RemoveDownload(&GetInstallerPath); }

std::wstring GetUnitUpdateDownloadPath() {
  static const std::wstring path = GetUpdatesFolderFile(L"Update.RGN");
  return path;
}

void DeleteUnitUpdateDownload() { RemoveDownload(&GetUnitUpdateDownloadPath); }

bool IsSecureLocation(const std::wstring& url) { return LowerAscii(url.substr(0, 8)) == L"https://"; }

void CheckDownloadedFile(const std::wstring& path, const AvailableUpdate_t& update) {
  struct stat info {};
  const std::string narrow = glo::ToUtf8(path);
  // lstat looks at the entry itself, so a symbolic link is refused like a folder or a missing
  // file.
  if (::lstat(narrow.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    throw InvalidResponse_t(__FILE__, __LINE__, path, {}, {});
  const std::uint64_t length = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t expected = update.GetSizeBytes();
  // The lengths are unsigned; subtracting the larger from the smaller would wrap round to a huge
  // number.
  const std::uint64_t difference = length > expected ? length - expected : expected - length;
  // An offer of 5 KB is 5120 bytes, so lengths from 4096 to 6144 pass.
  if (difference > kSizeTolerance)
    throw InvalidResponse_t(__FILE__, __LINE__, std::to_wstring(length), {}, {});
  if (update.md5Sum.IsSet()) {
    const std::wstring sum = win::CreateMD5Sum(path);
    if (LowerAscii(sum) != LowerAscii(update.md5Sum.Get())) throw InvalidResponse_t(__FILE__, __LINE__, sum, {}, {});
  }
}

// Both paths must be on the same file system, as rename can't move a file across. If a later step
// fails, the file already stands at the target.
void PlaceInstaller(const std::wstring& downloadedPath, const std::wstring& installerPath) {
  const std::string target = glo::ToUtf8(installerPath);
  // rename replaces whatever stands at the target, a link included, and
  // never writes through it.
  if (::rename(glo::ToUtf8(downloadedPath).c_str(), target.c_str()) != 0)
    throw UpdateFailure_t("UPD_SoftwareUpdatesDialog", 152, static_cast<unsigned>(errno));
  // O_NOFOLLOW makes the open fail if the target is a link, and fchmod on the descriptor changes
  // the very file that was opened, whatever happens to the name meanwhile.
  const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw UpdateFailure_t(__FILE__, __LINE__, static_cast<unsigned>(errno));
  const int result = ::fchmod(fd, 0700);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (result != 0) throw UpdateFailure_t(__FILE__, __LINE__, static_cast<unsigned>(error));
}

LauncherFunction_t SetLauncherFunction(LauncherFunction_t launcher) {
  std::lock_guard<std::mutex> hold(LauncherLock());
  LauncherFunction_t old = std::move(Launcher());
  Launcher() = std::move(launcher);
  return old;
}

// The launcher is copied under the lock and called after its release, so it may call
// SetLauncherFunction itself without a deadlock, and a slow start blocks nobody.
bool LaunchProgram(const std::vector<std::wstring>& arguments) {
  LauncherFunction_t launcher;
  {
    std::lock_guard<std::mutex> hold(LauncherLock());
    launcher = Launcher();
  }
  if (launcher) return launcher(arguments);
  return win::StartProgram(arguments);
}

}  // namespace upd
