// The transfer to a unit that shows up as a drive: the update file (or the
// first region of a region file other than the boot region) is copied into
// the folder and under the name its device description gives for the
// update's part number. The unit installs whatever file it finds there, so
// the copy goes under a temporary name and replaces the destination only
// when it is whole and flushed: a stop, a short write or any failure leaves
// the unit's old file and no completion.
#include "PWY_XferThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "PWY_RegionFiles.h"
#include "PWY_UpdateFiles.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::mutex g_ioMutex;
MassStorageIo_t g_io;

std::size_t SystemWrite(int fd, const char* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  return written;
}

// The file's data and then its whole file system on the medium.
void SystemFlushVolume(int fd) {
  if (::fsync(fd) != 0 || ::syncfs(fd) != 0) throw win::Error_t(__FILE__, __LINE__, static_cast<unsigned>(errno));
}

MassStorageIo_t CurrentIo() {
  MassStorageIo_t io;
  {
    std::lock_guard<std::mutex> lock(g_ioMutex);
    io = g_io;
  }
  if (!io.write) io.write = &SystemWrite;
  if (!io.flushVolume) io.flushVolume = &SystemFlushVolume;
  return io;
}

// Closes the descriptor and removes the file unless it was kept.
class PartFile_t {
 public:
  explicit PartFile_t(std::string path) : m_path(std::move(path)) {}
  ~PartFile_t() {
    Close();
    if (!m_kept) std::remove(m_path.c_str());
  }
  PartFile_t(const PartFile_t&) = delete;
  PartFile_t& operator=(const PartFile_t&) = delete;
  void Open(int fd) { m_fd = fd; }
  int Get() const { return m_fd; }
  const std::string& Path() const { return m_path; }
  bool Close() {
    if (m_fd < 0) return true;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return closed;
  }
  void Keep() { m_kept = true; }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_kept = false;
};

// The destination on the unit's drive: the description's path below the
// root. An empty path (a part number the description does not list), a ".."
// step, a component with a drive designator, or a link leading out of the
// drive is refused before anything is written.
std::string UnitDestination(const kdx::KorvexMassStorage_t& unit, const std::string& partNumber) {
  const std::wstring location = unit.GetDescription().GetUpdateFilePath(glo::FromUtf8(partNumber),
                                                                        kMassStorageFolder, kMassStorageFile);
  const std::wstring root = unit.GetDeviceRoot();
  const std::vector<std::wstring> components = kdx::SplitLocation(location, __FILE__, __LINE__);
  if (components.empty() || root.empty()) throw kdx::MSTORException_t(__FILE__, __LINE__);
  const std::wstring inside = kdx::ResolveInside(root, components, __FILE__, __LINE__);
  // What exists of the path must still lie below the drive's mount point.
  std::error_code error;
  const fs::path mount = fs::weakly_canonical(fs::path(glo::ToUtf8(root)), error);
  if (error) throw kdx::MSTORException_t(__FILE__, __LINE__);
  const fs::path resolved = fs::weakly_canonical(fs::path(glo::ToUtf8(inside)), error);
  if (error) throw kdx::MSTORException_t(__FILE__, __LINE__);
  const fs::path relative = resolved.lexically_relative(mount);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") throw kdx::MSTORException_t(__FILE__, __LINE__);
  return glo::ToUtf8(inside);
}

// The destination's folder, opened once and checked to lie below the drive's
// mount point: the temporary file is made in it and renamed in it, so a
// folder swapped for a link after the check leads nowhere else.
class UnitFolder_t {
 public:
  UnitFolder_t(const fs::path& folder, const std::string& driveRoot) {
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(folder.string()), static_cast<unsigned>(errno));
    std::error_code error;
    const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(m_fd), error);
    const fs::path mount = fs::canonical(driveRoot, error);
    const fs::path relative = opened.lexically_relative(mount);
    if (error || relative.empty() || *relative.begin() == "..")
      throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(folder.string()), EXDEV);
  }
  ~UnitFolder_t() { ::close(m_fd); }
  UnitFolder_t(const UnitFolder_t&) = delete;
  UnitFolder_t& operator=(const UnitFolder_t&) = delete;
  int Get() const { return m_fd; }

  // A link at the name is refused: the unit's drive is not the user's, and
  // whatever it points at is not ours to write.
  void RefuseLink(const std::string& name, const std::string& shown) const {
    struct stat status {};
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
      throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(shown), ELOOP);
  }

 private:
  int m_fd = -1;
};

}  // namespace

MassStorageIo_t SetMassStorageIo(MassStorageIo_t io) {
  std::lock_guard<std::mutex> lock(g_ioMutex);
  return std::exchange(g_io, std::move(io));
}

void XferThread_t::UpdateMassStorageUnit() {
  glo::Assert(m_params.unit.kind == UnitConnection_t::Kind_t::kUsb && m_params.unit.unitId.IsSet(), __FILE__,
              __LINE__);
  const std::uint32_t unitId = m_params.unit.unitId.Get();
  // Units found, none of them this one: as when there is none (the unit
  // may have restarted under another drive).
  std::unique_ptr<kdx::KorvexMassStorage_t> unit = kdx::FindMassStorageUnit(unitId);
  if (!unit) throw glo::Timeout_t("XferThread", 1199);
  glo::Assert(m_params.options.partNumber.IsSet(), "XferThread", 1173);
  const std::string source = m_params.candidates->GetExplicitFile();
  std::string destination;
  try {
    destination = UnitDestination(*unit, m_params.options.partNumber.Get());
  } catch (const kdx::MSTORException_t&) {
    Exit(kIdsNoUnitPath, kMbWarning);
  }
  const std::string driveRoot = glo::ToUtf8(unit->GetDeviceRoot());
  unit.reset();

  const std::string extension = LowerExtension(destination);
  if (extension == ".kcd" || extension == ".ktt") {
    CopyFileToUnit(source, destination, driveRoot);
    return;
  }
  std::string pattern = glo::ToUtf8(win::GetTempFolder());
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += "tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(pattern), static_cast<unsigned>(errno));
  ::close(fd);
  // The extract goes whatever way the copy ends.
  PartFile_t extract(name.data());
  if (!ExtractRegion(source, extract.Path(), [this](unsigned message, unsigned flags) { Show(message, flags); }))
    Exit(kRegionNotFoundMessage, kMbWarning);
  CopyFileToUnit(extract.Path(), destination, driveRoot);
}

void XferThread_t::EnsureFolderOf(const std::string& path) {
  std::error_code error;
  if (fs::exists(path, error)) return;
  const fs::path folder = fs::path(path).parent_path();
  if (folder.empty() || fs::is_directory(folder, error)) return;
  fs::create_directories(folder, error);
  if (error) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(folder.string()), static_cast<unsigned>(error.value()));
}

void XferThread_t::CopyFileToUnit(const std::string& source, const std::string& destination,
                                  const std::string& driveRoot) {
  tui::ProgressDlgIntf_t& dialog = m_ui.GetProgressDlg();
  dialog.HideCancel();
  const MassStorageIo_t io = CurrentIo();
  {
    XferStepProgress_t progress(m_accessPoint, *m_stopEvent, m_uiFactory);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(source), static_cast<unsigned>(errno));
    PartFile_t input(source);
    input.Open(in);
    input.Keep();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(source, error);
    if (error) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(source), static_cast<unsigned>(error.value()));
    if (size > 0xFFFFFFFFu) throw glo::OutOfRange_t("XferThread", 876);
    progress.Get().SetPhase(kPhaseStart, static_cast<unsigned>(size));

    EnsureFolderOf(destination);
    const fs::path target(destination);
    const std::string name = target.filename().string();
    const std::string partName = "~" + name + ".part";
    const UnitFolder_t folder(target.parent_path(), driveRoot);
    folder.RefuseLink(name, destination);
    folder.RefuseLink(partName, destination);
    // A file left at the temporary name by an earlier copy goes: it may be a
    // second name of a file elsewhere, which truncating would change.
    if (::unlinkat(folder.Get(), partName.c_str(), 0) != 0 && errno != ENOENT)
      throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(destination), static_cast<unsigned>(errno));
    const int out =
        ::openat(folder.Get(), partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(destination), static_cast<unsigned>(errno));
    PartFile_t part((target.parent_path() / partName).string());
    part.Open(out);

    std::vector<char> chunk(kMassStorageChunk);
    for (std::uintmax_t left = size; left > 0;) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(left, kMassStorageChunk));
      std::size_t got = 0;
      while (got < want) {
        const ssize_t n = ::read(in, chunk.data() + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      if (got != want) throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(source), EIO);
      // A stop between chunks ends the copy; the unit keeps its old file.
      if (m_stopEvent->Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
      if (io.write(out, chunk.data(), want) != want) throw InternalExit_t();
      progress.Get().Advance(static_cast<unsigned>(want));
      if (io.advanced) io.advanced(progress.Get().GetPosition(), progress.Get().GetTotal());
      left -= want;
    }
    // The file's own data reaches the medium before it takes the
    // destination's place.
    if (::fsync(out) != 0 || !part.Close()) throw InternalExit_t();
    folder.RefuseLink(name, destination);
    if (::renameat(folder.Get(), partName.c_str(), folder.Get(), name.c_str()) != 0)
      throw win::FileError_t(__FILE__, __LINE__, glo::FromUtf8(destination), static_cast<unsigned>(errno));
    part.Keep();

    PartFile_t written(destination);
    written.Keep();
    try {
      const int fd = ::openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) throw win::Error_t(__FILE__, __LINE__, static_cast<unsigned>(errno));
      written.Open(fd);
      io.flushVolume(fd);
    } catch (const win::Error_t&) {
      // The system writes the drive in its own time: it gets that time.
      Wait(kFlushFailedWait);
    }
    progress.Finish();
  }
  ShowCompletion();
}

}  // namespace app
