#include "zip/ZIP_UnzipFile.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "glo/GLO_StringConv.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"
#include "zip/ZIP_Exception.h"
#include "zip/impl/ZIP_Crypt.h"
#include "zip/impl/ZIP_DosTime.h"
#include "zip/impl/ZIP_FdIo.h"

namespace zip {

namespace impl {

bool SplitEntryName(const std::wstring& name, std::vector<std::wstring>& components, bool& isFolder) {
  components.clear();
  if (name.empty()) return false;
  if (name[0] == L'/' || name[0] == L'\\') return false;                   // absolute
  if (name.size() >= 2 && name[1] == L':') return false;                   // a drive
  isFolder = name.back() == L'/' || name.back() == L'\\';
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = name.size();
    std::wstring part = name.substr(start, end - start);
    if (part == L"..") return false;
    if (!part.empty() && part != L".") components.push_back(part);
    start = end + 1;
  }
  return isFolder || !components.empty();
}

}  // namespace impl

namespace {

constexpr std::uint32_t kBlockSize = 8192;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kUtf8NameFlag = 0x800;
// Longest entry name the format can hold.
constexpr uLong kMaxNameBytes = 0xFFFF;

void Check(int rc) {
  if (rc != UNZ_OK) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
}

// Raw inflate (or a copy, for stored entries) of data fed in blocks.
class Inflater_t {
 public:
  explicit Inflater_t(bool deflated) : m_deflated(deflated) {
    if (m_deflated && inflateInit2(&m_z, -MAX_WBITS) != Z_OK) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
  }
  ~Inflater_t() {
    if (m_deflated) inflateEnd(&m_z);
  }
  Inflater_t(const Inflater_t&) = delete;
  Inflater_t& operator=(const Inflater_t&) = delete;

  // Hands each produced block, in out, to give.
  template <class Give>
  void Feed(const std::uint8_t* data, std::uint32_t n, std::vector<std::uint8_t>& out, Give give) {
    if (!m_deflated) {
      for (std::uint32_t done = 0; done < n;) {
        const std::uint32_t step = std::min<std::uint32_t>(n - done, static_cast<std::uint32_t>(out.size()));
        std::memcpy(out.data(), data + done, step);
        give(step);
        done += step;
      }
      return;
    }
    if (m_ended) return;  // anything after the end of the stream is ignored
    m_z.next_in = const_cast<std::uint8_t*>(data);
    m_z.avail_in = n;
    for (;;) {
      m_z.next_out = out.data();
      m_z.avail_out = static_cast<uInt>(out.size());
      int rc = inflate(&m_z, Z_NO_FLUSH);
      if (rc == Z_BUF_ERROR && m_z.avail_in == 0) break;  // wants the next block
      if (rc != Z_OK && rc != Z_STREAM_END) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      const std::uint32_t produced = static_cast<std::uint32_t>(out.size() - m_z.avail_out);
      if (produced) give(produced);
      if (rc == Z_STREAM_END) {
        m_ended = true;
        break;
      }
      // A full output block may leave more output behind: go round again.
      if (m_z.avail_in == 0 && m_z.avail_out != 0) break;
    }
  }
  bool Done() const { return !m_deflated || m_ended; }

 private:
  bool m_deflated;
  bool m_ended = false;
  z_stream m_z{};
};

struct Entry_t {
  std::wstring name;
  std::vector<std::wstring> components;
  bool isFolder = false;
  std::uint64_t headerSize = 0;  // what the header says
  std::uint64_t size = 0;        // what decompressing gave
  std::uint32_t dosTime = 0;
};

// Entry names are UTF-8; an old archive without the UTF-8 flag whose name is
// not valid UTF-8 was written in the ANSI code page.
std::wstring DecodeName(const std::string& raw, uLong flag) {
  if (flag & kUtf8NameFlag) return glo::ToWideString(raw.data(), raw.size(), glo::kCodePageUtf8, true);
  try {
    return glo::ToWideString(raw.data(), raw.size(), glo::kCodePageUtf8, false);
  } catch (const glo::Exception_t&) {
    return glo::ToWideString(raw.data(), raw.size(), win::GetAnsiCodePage(), true);
  }
}

// The archive, opened once and read through our own descriptor.
class Archive_t {
 public:
  explicit Archive_t(const std::wstring& path) {
    m_io.fd = open(win::ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (m_io.fd < 0) throw InvalidZipFileException_t(__FILE__, __LINE__, path);
    zlib_filefunc64_def io = impl::MakeFdFileFunctions(&m_io);
    m_uf = unzOpen2_64(win::ToSystemPath(path).c_str(), &io);
    if (!m_uf) {
      close(m_io.fd);
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    }
  }
  ~Archive_t() {
    unzClose(m_uf);
    close(m_io.fd);
  }
  Archive_t(const Archive_t&) = delete;
  Archive_t& operator=(const Archive_t&) = delete;
  unzFile Get() const { return m_uf; }

  // Calls visit(entry header) for each entry, in order, as many as the
  // archive's directory says and no more.
  template <class Visit>
  void ForEach(Visit visit) {
    unz_global_info64 global{};
    Check(unzGetGlobalInfo64(m_uf, &global));
    if (global.number_entry == 0) return;
    Check(unzGoToFirstFile(m_uf));
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
      unz_file_info64 info{};
      Check(unzGetCurrentFileInfo64(m_uf, &info, nullptr, 0, nullptr, 0, nullptr, 0));
      if (info.size_filename > kMaxNameBytes) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      std::string raw(info.size_filename + 1, '\0');
      Check(unzGetCurrentFileInfo64(m_uf, &info, raw.data(), static_cast<uLong>(raw.size()), nullptr, 0, nullptr, 0));
      raw.resize(info.size_filename);
      if (raw.find('\0') != std::string::npos) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      visit(info, raw);
      int rc = unzGoToNextFile(m_uf);
      if (rc == UNZ_END_OF_LIST_OF_FILE) break;
      Check(rc);
    }
  }

  // Where the current entry's compressed data starts in the archive (its
  // local header read and checked).
  ZPOS64_T CurrentDataStart() {
    Check(unzOpenCurrentFile3(m_uf, nullptr, nullptr, 1, nullptr));
    const ZPOS64_T start = unzGetCurrentFileZStreamPos64(m_uf);
    Check(unzCloseCurrentFile(m_uf));
    return start;
  }

  // Reads the current entry through, handing each block (in buffer) to take.
  template <class Take>
  void ReadCurrent(const unz_file_info64& info, const std::string& password, std::vector<std::uint8_t>& buffer,
                   Take take) {
    if (info.flag & kEncryptedFlag) {
      ReadEncrypted(info, password, buffer, take);
      return;
    }
    Check(unzOpenCurrentFilePassword(m_uf, nullptr));
    for (;;) {
      int n = unzReadCurrentFile(m_uf, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (n < 0) {
        unzCloseCurrentFile(m_uf);
        throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      }
      if (n == 0) break;
      take(static_cast<std::uint32_t>(n));
    }
    Check(unzCloseCurrentFile(m_uf));  // a CRC mismatch fails here
  }

 private:
  // Encrypted entries are read raw and decrypted here (see ZIP_Crypt.h); a
  // wrong or missing password fails on the header's check byte.
  template <class Take>
  void ReadEncrypted(const unz_file_info64& info, const std::string& password, std::vector<std::uint8_t>& buffer,
                     Take take) {
    int method = 0, level = 0;
    Check(unzOpenCurrentFile3(m_uf, &method, &level, 1, nullptr));
    struct Closer_t {
      unzFile uf;
      ~Closer_t() { unzCloseCurrentFile(uf); }
    } closer{m_uf};
    if (method != 0 && method != Z_DEFLATED) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    impl::ZipCrypto_t crypto(password);
    std::uint8_t header[impl::ZipCrypto_t::kHeaderSize];
    if (unzReadCurrentFile(m_uf, header, sizeof header) != static_cast<int>(sizeof header))
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    // With a data descriptor the check byte comes from the time, not the CRC.
    const std::uint8_t check = (info.flag & 0x8) ? static_cast<std::uint8_t>(info.dosDate >> 8)
                                                 : static_cast<std::uint8_t>(info.crc >> 24);
    if (password.empty() || !crypto.CheckHeader(header, check))
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    Inflater_t inflater(method == Z_DEFLATED);
    std::vector<std::uint8_t> raw(buffer.size());
    uLong crc = crc32(0L, Z_NULL, 0);
    auto give = [&](std::uint32_t n) {
      crc = crc32(crc, buffer.data(), n);
      take(n);
    };
    for (;;) {
      int n = unzReadCurrentFile(m_uf, raw.data(), static_cast<unsigned>(raw.size()));
      if (n < 0) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      if (n == 0) break;
      crypto.Decrypt(raw.data(), static_cast<std::size_t>(n));
      inflater.Feed(raw.data(), static_cast<std::uint32_t>(n), buffer, give);
    }
    if (!inflater.Done() || crc != info.crc) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
  }

  impl::FdIo_t m_io;
  unzFile m_uf = nullptr;
};

// An open folder descriptor that closes itself.
class Folder_t {
 public:
  explicit Folder_t(int fd = -1) : m_fd(fd) {}
  ~Folder_t() {
    if (m_fd >= 0) close(m_fd);
  }
  Folder_t(Folder_t&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
  Folder_t& operator=(Folder_t&& o) noexcept {
    std::swap(m_fd, o.m_fd);
    return *this;
  }
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Opens (creating when missing) the folders of components[0, count) below
// the output folder, never through a symbolic link.
Folder_t OpenFolders(const Folder_t& output, const std::wstring& outputPath, const std::vector<std::wstring>& components,
                     std::size_t count) {
  Folder_t current(fcntl(output.Get(), F_DUPFD_CLOEXEC, 0));
  std::wstring path = outputPath;
  for (std::size_t i = 0; i < count; ++i) {
    path += components[i] + L"/";
    const std::string name = win::ToSystemPath(components[i]);
    if (mkdirat(current.Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
      throw CreateDirectoryException_t(__FILE__, __LINE__, path);
    int fd = openat(current.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw CreateDirectoryException_t(__FILE__, __LINE__, path);
    current = Folder_t(fd);
  }
  return current;
}

// Entries whose compressed data overlap are damage: one block shared by many
// entries would be inflated once for each. Checked before anything inflates.
void CheckDataRanges(std::vector<std::pair<ZPOS64_T, ZPOS64_T>>& ranges) {
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].first < ranges[i - 1].second) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
}

void PollCancel(thr::CancelRequested_t* cancel) {
  if (cancel != nullptr && cancel->IsRequested()) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
}

void SetTimes(int folderFd, const std::string& name, int fd, std::uint32_t dosTime) {
  const struct timespec t = {static_cast<time_t>(impl::UnixTimeOfDosTime(dosTime)), 0};
  const struct timespec times[2] = {t, t};
  if (fd >= 0)
    futimens(fd, times);
  else
    utimensat(folderFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

void UnzipFile_t::Extract(const std::wstring& outputFolderIn) {
  ProgressMonitorManager_t progress(monitor);
  progress.OnBegin();
  if (!win::FileExists(zipPath)) throw InvalidZipFileException_t(__FILE__, __LINE__, zipPath);
  if (!win::FolderExists(outputFolderIn)) throw InvalidOutputDirectoryException_t(__FILE__, __LINE__, outputFolderIn);
  std::wstring outputFolder = outputFolderIn;
  if (!outputFolder.empty() && (outputFolder.back() == L'/' || outputFolder.back() == L'\\')) outputFolder.pop_back();
  const std::wstring outputPrefix = outputFolder + L"/";
  const std::string pass = glo::ToUtf8(password);
  std::vector<std::uint8_t> buffer(kBlockSize);

  // Look: what the headers declare, and where each entry's data lies.
  Archive_t archive(zipPath);
  std::uint64_t declared = 0;
  std::vector<std::pair<ZPOS64_T, ZPOS64_T>> ranges;
  archive.ForEach([&](const unz_file_info64& info, const std::string&) {
    PollCancel(cancel);
    declared += std::min<std::uint64_t>(info.uncompressed_size, maxUnpackedBytes + 1);
    if (declared > maxUnpackedBytes) throw TooLargeException_t(__FILE__, __LINE__, zipPath);
    if (info.compressed_size == 0) return;
    const ZPOS64_T start = archive.CurrentDataStart();
    if (info.compressed_size > std::numeric_limits<ZPOS64_T>::max() - start)
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    ranges.emplace_back(start, start + info.compressed_size);
  });
  CheckDataRanges(ranges);

  // Measure: every entry is decompressed and every name checked before any
  // byte is written; inflating stops at the first block past the limit.
  std::vector<Entry_t> entries;
  std::uint64_t total = 0;
  archive.ForEach([&](const unz_file_info64& info, const std::string& raw) {
    Entry_t e;
    e.name = DecodeName(raw, info.flag);
    if (!impl::SplitEntryName(e.name, e.components, e.isFolder))
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    e.headerSize = info.uncompressed_size;
    e.dosTime = static_cast<std::uint32_t>(info.dosDate);
    if (!e.isFolder) {
      archive.ReadCurrent(info, pass, buffer, [&](std::uint32_t n) {
        e.size += n;
        if (total + e.size > maxUnpackedBytes) throw TooLargeException_t(__FILE__, __LINE__, zipPath);
        PollCancel(cancel);
      });
    }
    total += e.size;
    entries.push_back(std::move(e));
  });
  const std::uint64_t freeBytes = freeSpaceOf ? freeSpaceOf(outputFolderIn) : win::GetDiskFreeSpace(outputFolderIn);
  if (freeBytes < total)
    throw NotEnoughSpaceException_t(__FILE__, __LINE__, outputFolderIn);
  progress.OnTotals(static_cast<std::uint32_t>(entries.size()), total);

  progress.OnStart();
  try {
    Folder_t output(open(win::ToSystemPath(outputFolderIn).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (output.Get() < 0) throw InvalidOutputDirectoryException_t(__FILE__, __LINE__, outputFolderIn);
    std::size_t index = 0;
    archive.ForEach([&](const unz_file_info64& info, const std::string& raw) {
      if (index >= entries.size() || DecodeName(raw, info.flag) != entries[index].name)
        throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      const Entry_t& e = entries[index++];
      progress.OnFileBegin({e.name, L""}, e.headerSize);
      const std::size_t folders = e.isFolder ? e.components.size() : e.components.size() - 1;
      Folder_t folder = OpenFolders(output, outputPrefix, e.components, folders);
      if (!e.isFolder) {
        const std::string last = win::ToSystemPath(e.components.back());
        struct stat st;
        const bool folderThere = fstatat(folder.Get(), last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        if (!folderThere) {
          win::PendingFile_t file(folder.Get(), last);
          std::uint64_t written = 0;
          archive.ReadCurrent(info, pass, buffer, [&](std::uint32_t n) {
            PollCancel(cancel);
            // Never more than the measuring pass found.
            written += n;
            if (written > e.size) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
            for (std::uint32_t done = 0; done < n;) {
              ssize_t w = write(file.GetFd(), buffer.data() + done, n - done);
              if (w < 0 && errno == EINTR) continue;
              if (w <= 0) throw win::FileError_t(__FILE__, __LINE__, outputPrefix + e.name,
                                                 win::SetLastErrorFromErrno(w < 0 ? errno : ENOSPC));
              done += static_cast<std::uint32_t>(w);
            }
            progress.OnBytes(n);
          });
          SetTimes(-1, {}, file.GetFd(), e.dosTime);
          // Made durable with all the others at the end: a sync per file
          // made thousands of small entries take minutes.
          file.Commit(true, false);
        }
      }
      progress.OnFileEnd();
      PollCancel(cancel);
    });
    if (syncfs(output.Get()) != 0)
      throw win::FileError_t(__FILE__, __LINE__, outputFolderIn, win::SetLastErrorFromErrno(errno));
    // Folder entries get their times last: writing into a folder changes them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (!it->isFolder || it->components.empty()) continue;
      try {
        Folder_t parent = OpenFolders(output, outputPrefix, it->components, it->components.size() - 1);
        SetTimes(parent.Get(), win::ToSystemPath(it->components.back()), -1, it->dosTime);
      } catch (const glo::Exception_t&) {
      }
    }
  } catch (...) {
    progress.OnFailure();
    throw;
  }
  progress.OnFinish();
}

}  // namespace zip
