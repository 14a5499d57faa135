/*
 * Carries files between the PC and a Windows Mobile handheld through the ppd remote calls.
 * WMDTransfer_t drives a transfer: it starts a program on the handheld, waits for files, copies
 * them in chunks and tells the program when the transfer ends. It hands its base a HandheldFiles_t
 * for finding, writing, moving and deleting files, while WindowsMobileMedia_t presents a handheld
 * file as a medium, so that a file can be taken out of an image in place. Failures change type on
 * the way: file access turns ppd errors into win::FileError_t, and the transfer steps turn them
 * into the MSTOR exceptions.
 */
#include "kdx/transfer/KDX_WMDTransfer.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "glo/GLO_Exception.h"
#include "dsk/DSK_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "ppd/PPD_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"

namespace kdx {

namespace {

constexpr const char* kWmdSource = "KDX_WMDTransfer";
constexpr const wchar_t* kHandheldDirectoryFile = L"VARDENTI.VDT";

// The remote API's last error of a handheld failure, as the shared copy's
// file errors carry it.
[[noreturn]] void ThrowHandheldFileError(const ppd::Error_t& error, const std::wstring& path, unsigned line) {
  // A last error of 0 would read as success, so 31 is reported in its place.
  throw win::FileError_t(kWmdSource, line, path, error.GetLastError() != 0 ? error.GetLastError() : 31u);
}

// Compares without regard to case, one character at a time, so "storage" equals "Storage". Names
// of different length never match.
bool SameHandheldName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// Gives the first match, or nothing when there is none. Failures of the remote call itself pass
// through as exceptions, so an empty result means only that nothing was found.
std::optional<ppd::FindData_t> FindOnHandheld(const std::wstring& path) {
  ppd::FoundFile_t found;
  found.FindFirst(path);
  if (!found.IsFound()) return std::nullopt;
  return found.GetData();
}

// Goes through a signed 32-bit value on purpose: a file larger than 2147483647 bytes is refused
// rather than having its size cut off.
std::uint32_t HandheldFileSize32(const ppd::FindData_t& data) {
  std::int32_t size = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(data.size), size, kWmdSource, __LINE__);
  return static_cast<std::uint32_t>(size);
}

// Runs the piece with the handheld's and the PC's file failures as the
// strategies report them.
template <class Body_t>
void TranslatingHandheldFailures(const Body_t& body) {
  // The missing file is caught before the general ppd error, because it has a message of its own.
  // Exceptions of other types pass through unchanged.
  try {
    body();
  } catch (const ppd::FileNotFound_t&) {
    throw MSTORFileNotFound_t(kWmdSource, __LINE__);
  } catch (const ppd::Error_t& error) {
    throw MSTORTroubleCommunicating_t(kWmdSource, __LINE__, error.GetMessage());
  } catch (const win::FileError_t& error) {
    throw MSTORTroubleCommunicating_t(kWmdSource, __LINE__, SystemText(error.GetErrorCode()));
  }
}

// Opens the file as new in the constructor, so a failure to create it shows before any byte is
// sent. Each ppd error leaves as a win::FileError_t that carries the path. Write returns the count
// that was taken, which the caller has to compare with what it asked for.
class HandheldWriter_t : public DeviceWriterIntf_t {
 public:
  explicit HandheldWriter_t(const std::wstring& path) : m_path(path) {
    try {
      m_file.Open(path, ppd::kGenericWrite, ppd::kCreateNew, ppd::kFileAttributeNormal, 0);
    } catch (const ppd::Error_t& error) {
      ThrowHandheldFileError(error, path, __LINE__);
    }
  }
  std::uint32_t Write(const void* bytes, std::uint32_t count) override {
    try {
      return m_file.Write(static_cast<const std::uint8_t*>(bytes), count);
    } catch (const ppd::Error_t& error) {
      ThrowHandheldFileError(error, m_path, __LINE__);
    }
  }
  // Closes the handheld file, so this is the last call on a writer. Closing here rather than in
  // the destructor lets a failure reach the caller.
  void Flush() override {
    try {
      m_file.Close();
    } catch (const ppd::Error_t& error) {
      ThrowHandheldFileError(error, m_path, __LINE__);
    }
  }

 private:
  std::wstring m_path;
  ppd::File_t m_file;
};

}  // namespace

// Keeps the leading slash and cuts at the next one: "/Storage Card/Maps/a.img" gives "/Storage
// Card". A path without a further slash comes back whole, and an empty one stays empty.
std::wstring HandheldRootFolder(const std::wstring& path) {
  const std::size_t from = !path.empty() && path[0] == L'/' ? 1 : 0;
  const std::size_t end = path.find(L'/', from);
  return end == std::wstring::npos ? path : path.substr(0, end);
}

// Keeps the candidates whose root folder exists on the handheld, in the order given. The candidate
// file itself need not exist; its size is then 0.
std::vector<WindowsMobileLocation_t> FindWindowsMobileLocations(const std::wstring& descriptionPath,
                                                                const std::vector<std::wstring>& candidates) {
  std::wstring top = descriptionPath;
  if (!top.empty() && top[0] == L'/') top.erase(0, 1);
  top = top.substr(0, top.find(L'/'));
  // For "/Storage/Korvex/a.xml" the top folder is "Storage", so this is true; it decides below
  // whether that folder counts as the main memory.
  const bool underStorage = SameHandheldName(top, L"Storage");
  std::vector<WindowsMobileLocation_t> locations;
  for (const std::wstring& candidate : candidates) {
    if (candidate.empty()) continue;
    const std::size_t end = candidate.find(L'/', 1);
    const std::wstring root = end == std::wstring::npos ? candidate : candidate.substr(0, end);
    if (!FindOnHandheld(root)) continue;
    std::wstring name = !root.empty() && root[0] == L'/' ? root.substr(1) : root;
    // A "Korvex" root is shown as "Memory" in any case, a "Storage" root only when the description
    // lies there too. Otherwise "Storage" keeps its name, as does any other root.
    if (SameHandheldName(name, L"Korvex") || (SameHandheldName(name, L"Storage") && underStorage)) name = L"Memory";
    std::uint32_t size = 0;
    if (const auto existing = FindOnHandheld(candidate)) size = HandheldFileSize32(*existing);
    // Stays unset when the handheld gives no figure, which keeps unknown space apart from a full
    // disk.
    glo::Optional_t<std::uint64_t> free;
    if (const auto bytes = ppd::GetDiskFreeSpace(root)) free = *bytes;
    locations.emplace_back(candidate, name, free, size);
  }
  return locations;
}

// At most one entry comes back, for the first match; no match gives an empty list.
std::vector<DeviceEntry_t> HandheldFiles_t::Find(const std::wstring& pattern) {
  const std::optional<ppd::FindData_t> data = FindOnHandheld(pattern);
  if (!data) return {};
  DeviceEntry_t entry;
  entry.name = data->name;
  entry.size = data->size;
  entry.isDirectory = (data->attributes & ppd::kFileAttributeDirectory) != 0;
  return {entry};
}

// Has no way to return "unknown", so a missing figure becomes a not-ready error.
// WMDTransfer_t::GetAvailableSpace returns an unset value in the same case.
std::uint64_t HandheldFiles_t::GetFreeSpace(const std::wstring& path) {
  const std::optional<std::uint64_t> free = ppd::GetDiskFreeSpace(HandheldRootFolder(path));
  if (!free) throw win::Error_t(kWmdSource, __LINE__, win::kErrorNotReady);
  return *free;
}

void HandheldFiles_t::CreateFolders(const std::wstring& folder) {
  try {
    ppd::CreateDirectories(folder);
  } catch (const ppd::Error_t& error) {
    ThrowHandheldFileError(error, folder, __LINE__);
  }
}

std::unique_ptr<DeviceWriterIntf_t> HandheldFiles_t::CreateNew(const std::wstring& path) {
  return std::make_unique<HandheldWriter_t>(path);
}

// The error carries the target path, not the source.
void HandheldFiles_t::Replace(const std::wstring& from, const std::wstring& to) {
  try {
    ppd::MoveFile(from, to);
  } catch (const ppd::Error_t& error) {
    ThrowHandheldFileError(error, to, __LINE__);
  }
}

void HandheldFiles_t::Remove(const std::wstring& path) {
  try {
    ppd::DeleteFile(path);
  } catch (const ppd::Error_t& error) {
    ThrowHandheldFileError(error, path, __LINE__);
  }
}

// A read-only medium needs an existing file; a writable one creates the file when it is missing.
// Errors leave here as ppd exceptions, which ExtractDirectoryFile translates.
WindowsMobileMedia_t::WindowsMobileMedia_t(const std::wstring& path, bool readOnly)
    : m_path(path), m_readOnly(readOnly) {
  if (readOnly)
    m_file.Open(path, ppd::kGenericRead, ppd::kOpenExisting, ppd::kFileAttributeNormal, 0);
  else
    m_file.Open(path, ppd::kGenericRead | ppd::kGenericWrite, ppd::kOpenAlways, ppd::kFileAttributeNormal, 0);
}

std::uint32_t WindowsMobileMedia_t::GetSize() {
  std::int32_t size = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(m_file.GetSize()), size, kWmdSource, __LINE__);
  return static_cast<std::uint32_t>(size);
}

// Returns no count, so a short write has to be thrown or it would go unnoticed.
void WindowsMobileMedia_t::Write(const void* bytes, std::uint32_t length) {
  glo::Assert(!m_readOnly, kWmdSource, __LINE__);
  if (m_file.Write(static_cast<const std::uint8_t*>(bytes), length) < length)
    throw ppd::FileError_t(kWmdSource, __LINE__);
}

std::uint32_t WindowsMobileMedia_t::Read(void* buffer, std::uint32_t length) {
  return m_file.Read(static_cast<std::uint8_t*>(buffer), length);
}

void WindowsMobileMedia_t::Seek(std::uint32_t position) {
  // Positions past 2 GB do not occur: GetSize refuses such files.
  m_file.Seek(static_cast<std::int32_t>(position), ppd::kFileBegin);
}

// The base receives the address of m_files before that member is constructed, so the base
// constructor may store the pointer but not use it. The location may be unset until
// GetSupplementalMapsPath is called.
WMDTransfer_t::WMDTransfer_t(glo::Optional_t<WindowsMobileLocation_t> location, const std::wstring& deviceName)
    : FileTransfer_t(deviceName, &m_files), m_location(std::move(location)) {}

// Creates everything before the last separator of either kind: "/Korvex/Maps/a.img" creates
// "/Korvex/Maps". A bare name or a file directly under the root needs no folder.
void WMDTransfer_t::CreateFolderFor(const std::wstring& devicePath) {
  const std::size_t last = devicePath.find_last_of(L"\\/");
  if (last == std::wstring::npos || last == 0) return;
  try {
    ppd::CreateDirectories(devicePath.substr(0, last));
  } catch (const ppd::Error_t& error) {
    throw MSTORTroubleCommunicating_t(kWmdSource, __LINE__, SystemText(error.GetLastError()));
  }
}

// Without wait, a single lookup decides and an empty file counts as present. With wait, there is
// no time limit: the loop ends when the file has content, on a cancel, or on a failed lookup.
bool WMDTransfer_t::Exists(const std::wstring& devicePath, thr::CancelRequested_t& cancel, bool wait) {
  if (!wait) return FindOnHandheld(devicePath).has_value();
  for (;;) {
    const std::optional<ppd::FindData_t> found = FindOnHandheld(devicePath);
    // A file of size 0 may have been created but not yet filled, so the wait goes on.
    if (found && found->size > 0) return true;
    cancel.Sleep(kPollMilliseconds);
    if (cancel.IsRequested()) throw glo::Terminate_t(kWmdSource, __LINE__);
  }
}

// A file already at the path is going to be replaced, so its size counts as room: 10 MB free and
// an old file of 4 MB give 14 MB. If that lookup fails, the free space alone is returned, which
// errs on the low side.
glo::Optional_t<std::uint64_t> WMDTransfer_t::GetAvailableSpace(const std::wstring& devicePath) {
  const std::optional<std::uint64_t> free = ppd::GetDiskFreeSpace(HandheldRootFolder(devicePath));
  if (!free) return glo::Optional_t<std::uint64_t>();
  std::uint64_t room = *free;
  try {
    if (const auto existing = FindOnHandheld(devicePath)) room += existing->size;
  } catch (const ppd::Error_t&) {
  }
  return glo::Optional_t<std::uint64_t>(room);
}

void WMDTransfer_t::BeginTransfer(const KorvexDeviceFileIntf_t& description, std::int32_t direction) {
  glo::Assert(direction == KorvexDeviceFileIntf_t::kToUnit || direction == KorvexDeviceFileIntf_t::kFromUnit,
              kWmdSource, __LINE__);
  // A program named by the description is used as it stands. Without one, kProgram is taken if it
  // is on the handheld, else kStorageProgram, whose presence is checked only below.
  const glo::Optional_t<std::wstring> named = description.GetAppPath();
  std::wstring program;
  if (named.IsSet())
    program = named.Get();
  else
    program = FindOnHandheld(kProgram) ? kProgram : kStorageProgram;
  // Cleared before anything can fail and set again only after a successful start, so EndTransfer
  // never signals a program that this call did not start. A handheld without the program is no
  // error; the transfer simply goes on without it.
  m_program.clear();
  if (!FindOnHandheld(program)) return;
  try {
    ppd::CreateProcess(program, direction == KorvexDeviceFileIntf_t::kToUnit ? L"-entergpximport"
                                                                             : L"-entergpxexport");
  } catch (const ppd::Error_t&) {
    throw MSTORException_t(kWmdSource, __LINE__);
  }
  m_program = program;
}

// Does nothing unless BeginTransfer started a program. A failure to signal the end is dropped,
// since the files have been dealt with by then.
void WMDTransfer_t::EndTransfer() {
  if (m_program.empty()) return;
  try {
    ppd::CreateProcess(m_program, L"-exitgpx");
  } catch (const glo::Exception_t&) {
  }
}

// The place was chosen at construction, so the arguments play no part; without a location the
// assertion fails.
std::wstring WMDTransfer_t::GetSupplementalMapsPath(const KorvexDeviceFileIntf_t&, const std::vector<std::wstring>&,
                                                    std::int32_t) {
  glo::Assert(m_location.IsSet(), kWmdSource, __LINE__);
  return m_location.Get().GetPath();
}

// Opens and measures the handheld file before creating the local one, so a missing source leaves
// an existing local file untouched.
void WMDTransfer_t::Receive(const std::wstring& devicePath, const std::wstring& localPath, int phase,
                            Progress_t& progress, thr::CancelRequested_t& cancel) {
  TranslatingHandheldFailures([&] {
    ppd::File_t source;
    source.Open(devicePath, ppd::kGenericRead, ppd::kOpenExisting, ppd::kFileAttributeNormal, 0);
    std::int32_t size = 0;
    glo::NarrowToInt(static_cast<std::int64_t>(source.GetSize()), size, kWmdSource, __LINE__);
    // The total is two more than the bytes: a file of 1000 bytes counts to 1000 of 1002, so
    // copying alone does not complete the phase, and an empty file still has a total above 0.
    progress.SetPhase(static_cast<ioa::Phase_t>(phase), static_cast<unsigned>(size) + 2);
    win::File_t destination(localPath, win::kGenericWrite, win::kCreateAlways);
    std::vector<std::uint8_t> buffer(kFileChunk);
    for (;;) {
      const std::uint32_t count = source.Read(buffer.data(), kFileChunk);
      // A cancel is noticed between chunks and ends the loop just as the end of the file does.
      // Receive then returns normally with a partial local file, so the caller must ask the cancel
      // object before using it.
      if (count == 0 || cancel.IsRequested()) break;
      if (destination.Write(buffer.data(), count) < count) throw MSTORException_t(kWmdSource, __LINE__);
      progress.Advance(count);
    }
  });
}

void WMDTransfer_t::ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                                thr::CancelRequested_t& cancel) {
  Receive(devicePath, localPath, kReceivePhase, progress, cancel);
}

// Differs from ReceiveFile only in the phase number. That number must be in the table of the
// progress thread showing it, or ShowPhase fails.
void WMDTransfer_t::ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath,
                                     Progress_t& progress, thr::CancelRequested_t& cancel) {
  Receive(devicePath, localPath, kMstorReceivePhase, progress, cancel);
}

// Reads the directory file straight out of the image on the handheld, without copying the image to
// the PC first. The inner handler turns a malformed image into its own exception, while failures
// to open or read go to the outer translation. The cancel request is not consulted here.
void WMDTransfer_t::ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                                         thr::CancelRequested_t&) {
  TranslatingHandheldFailures([&] {
    try {
      ExtractImageRootFile(glo::SmartPtr_t<dsk::Media_t>(new WindowsMobileMedia_t(imagePath, true)),
                           kHandheldDirectoryFile, localPath);
    } catch (const dsk::BadStream_t&) {
      throw MSTORBadStream_t(kWmdSource, __LINE__);
    }
  });
}

}  // namespace kdx
