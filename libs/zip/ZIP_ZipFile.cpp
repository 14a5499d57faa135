/*
 * Writes a list of source files into a zip archive through MiniZip in two passes: the first only
 * looks at the sources and the archive path and adds up the totals, the second writes into a
 * pending file that gets the archive's name at the commit. Without a password MiniZip compresses
 * the blocks it is handed; with one they pass through Compressor_t and ZipCrypto_t here and
 * MiniZip stores the result raw. The pending file, MiniZip's file functions and the error check
 * share one fdIo, from which the check takes the errno of a refused write.
 */
#include "zip/ZIP_ZipFile.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"
#include "zip/ZIP_Exception.h"
#include "zip/impl/ZIP_Crypt.h"
#include "zip/impl/ZIP_DosTime.h"
#include "zip/impl/ZIP_FdIo.h"

namespace zip {

namespace {

// Source_t::Read asks for this many bytes whatever buffer it is given, so a buffer passed to it
// must be at least this large.
constexpr std::uint32_t kWriteBlockSize = 16384;
// General purpose flags: the entry is encrypted; its name is UTF-8.
constexpr uLong kWriteEncryptedFlag = 0x1;
constexpr uLong kWriteUtf8NameFlag = 0x800;
// Made by a Unix program (format version 2.0): tools then take the names as
// they are (UTF-8) instead of translating them from a DOS code page, and the
// files come out as ordinary files readable by everyone (mode 0644).
constexpr uLong kMadeByUnix = (3u << 8) | 20u;
constexpr uLong kUnixRegularFile = 0100644;

// Reads a source file block by block; any failure is the file's.
class Source_t {
 public:
  explicit Source_t(const std::wstring& path) : m_path(path) {
    m_fd = open(win::ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) throw InvalidFileException_t(__FILE__, __LINE__, path);
  }
  ~Source_t() { close(m_fd); }
  Source_t(const Source_t&) = delete;
  Source_t& operator=(const Source_t&) = delete;
  // Returns 0 only at the end of the file, so callers loop until then; a short count before that
  // is normal. A read interrupted by a signal is tried again.
  std::uint32_t Read(std::uint8_t* buffer) {
    for (;;) {
      ssize_t n = read(m_fd, buffer, kWriteBlockSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw InvalidFileException_t(__FILE__, __LINE__, m_path);
      return static_cast<std::uint32_t>(n);
    }
  }

 private:
  std::wstring m_path;
  int m_fd;
};

// Reads the whole file ahead of the real pass, because the encrypted header carries a byte of the
// CRC and goes out before the data. An empty file gives 0.
uLong FileCrc(const std::wstring& path, std::vector<std::uint8_t>& buffer) {
  Source_t source(path);
  uLong crc = crc32(0L, Z_NULL, 0);
  while (std::uint32_t n = source.Read(buffer.data())) crc = crc32(crc, buffer.data(), n);
  return crc;
}

// The bytes are taken as unsigned char: a signed char would be negative from 0x80 on and pass the
// test.
bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Raw deflate (or nothing, for stored entries) of a stream fed in blocks.
class Compressor_t {
 public:
  // The negative window size asks zlib for a raw stream without its own header and trailer, the
  // form zip entries hold.
  Compressor_t(int method, int level) : m_deflate(method == Z_DEFLATED) {
    if (m_deflate && deflateInit2(&m_z, level, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
  }
  ~Compressor_t() {
    if (m_deflate) deflateEnd(&m_z);
  }
  Compressor_t(const Compressor_t&) = delete;
  Compressor_t& operator=(const Compressor_t&) = delete;

  // Hands one block on to emit, in several pieces or none, since deflate may hold input back. The
  // stream must end with one call that has finish set, which drains the rest. For stored entries
  // emit gets the caller's own buffer and may change it.
  template <class Emit>
  void Feed(std::uint8_t* data, std::uint32_t n, bool finish, Emit emit) {
    if (!m_deflate) {
      if (n) emit(data, n);
      return;
    }
    m_z.next_in = data;
    m_z.avail_in = n;
    for (;;) {
      m_z.next_out = m_out;
      m_z.avail_out = sizeof m_out;
      int rc = deflate(&m_z, finish ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is no failure: it comes when the round before filled m_out exactly and nothing
      // is left to do, and the test below then ends the loop.
      if (rc == Z_STREAM_ERROR) throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
      const std::uint32_t produced = static_cast<std::uint32_t>(sizeof m_out - m_z.avail_out);
      if (produced) emit(m_out, produced);
      // A full m_out may mean that more output waits, so a block is done only when its input is
      // used up and room is left. When finishing, only Z_STREAM_END tells that the last bytes are
      // out.
      if (finish ? rc == Z_STREAM_END : m_z.avail_in == 0 && m_z.avail_out != 0) break;
    }
  }

 private:
  bool m_deflate;
  z_stream m_z{};
  std::uint8_t m_out[kWriteBlockSize];
};

}  // namespace

void ZipFile_t::Create() {
  ProgressMonitorManager_t progress(monitor);
  progress.OnBegin();

  // Every check is made before the archive is touched.
  std::uint64_t total = 0;
  std::uint32_t count = 0;
  for (auto it = entries.begin(); it != entries.end();) {
    win::FoundFile_t found(it->first);
    if (found.IsFound()) {
      if (found.IsDirectory()) throw InvalidFileException_t(__FILE__, __LINE__, it->first);
      total += found.GetSize();
      ++count;
      ++it;
    } else if (skipMissing) {
      // The entry leaves the public list for good, so a later Create() on this object does not
      // look for it again.
      it = entries.erase(it);
    } else {
      throw InvalidFileException_t(__FILE__, __LINE__, it->first);
    }
  }
  win::FoundFile_t archive(zipPath);
  if (archive.IsFound()) {
    if (archive.IsDirectory()) throw InvalidZipFileException_t(__FILE__, __LINE__, zipPath);
    if (!overwrite) throw FileAlreadyExistsException_t(__FILE__, __LINE__, zipPath);
  } else {
    win::SplitPath_t split(zipPath);
    std::wstring folder = split.GetDrive() + split.GetDirectory();
    if (!folder.empty() && !win::FolderExists(folder)) throw InvalidZipFileException_t(__FILE__, __LINE__, zipPath);
  }
  progress.OnTotals(count, total);

  progress.OnStart();
  // Outlives the archive handle, which the failure path below still closes.
  impl::FdIo_t fdIo;
  // Not null only while MiniZip has the archive open; the catch at the end decides by it whether
  // there is a handle to close.
  zipFile zf = nullptr;
  try {
    std::unique_ptr<win::PendingFile_t> pendingFile;
    try {
      pendingFile = std::make_unique<win::PendingFile_t>(zipPath);
    } catch (const win::FileError_t&) {
      throw InvalidZipFileException_t(__FILE__, __LINE__, zipPath);
    }
    win::PendingFile_t& pending = *pendingFile;
    fdIo.fd = pending.GetFd();
    zlib_filefunc64_def io = impl::MakeFdFileFunctions(&fdIo);
    // A write the system refused (a full disk) is said as such, not as a
    // damaged archive.
    auto CheckWrite = [&](int rc) {
      if (rc == ZIP_OK) return;
      if (fdIo.writeError != 0)
        throw win::FileError_t(__FILE__, __LINE__, zipPath, win::SetLastErrorFromErrno(fdIo.writeError));
      throw InvalidZipFileFormatException_t(__FILE__, __LINE__);
    };
    zf = zipOpen2_64(glo::ToUtf8(zipPath).c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    // ZIP_ERRNO makes CheckWrite throw, so zf is valid after this line.
    if (!zf) CheckWrite(ZIP_ERRNO);
    const std::string pass = glo::ToUtf8(password);
    std::vector<std::uint8_t> buffer(kWriteBlockSize);
    for (const auto& entry : entries) {
      win::FoundFile_t found(entry.first);
      // The file was there in the first pass. One that vanished since fails the job, even with
      // skipMissing.
      if (!found.IsFound()) throw Exception_t(__FILE__, __LINE__, entry.first);
      progress.OnFileBegin(entry, found.GetSize());
      zip_fileinfo info{};
      info.dosDate = impl::DosTimeOfFile(found.GetLastWriteUnixTime());
      // The Unix mode belongs in the high 16 bits of the external attributes.
      info.external_fa = kUnixRegularFile << 16;
      const uLong crc = pass.empty() ? 0 : FileCrc(entry.first, buffer);
      std::wstring name = win::SplitPath_t(entry.first).GetFullFileName();
      if (!entry.second.empty()) name = entry.second + L"/" + name;
      const std::string utf8 = glo::ToUtf8(name);
      const uLong flags = IsAscii(utf8) ? 0 : kWriteUtf8NameFlag;
      const int method = level != 0 ? Z_DEFLATED : 0;
      // The 32-bit size fields end here, and 0xFFFFFFFF itself is the zip64 mark: a file of
      // 4294967294 bytes goes without zip64, one byte more needs it.
      const int zip64 = found.GetSize() >= 0xFFFFFFFFu;
      Source_t source(entry.first);
      if (pass.empty()) {
        CheckWrite(zipOpenNewFileInZip4_64(zf, utf8.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 0,
                                      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, flags,
                                      zip64));
        while (std::uint32_t n = source.Read(buffer.data())) {
          CheckWrite(zipWriteInFileInZip(zf, buffer.data(), n));
          progress.OnBytes(n);
        }
        CheckWrite(zipCloseFileInZip(zf));
      } else {
        // Encrypted entries are compressed and encrypted here and handed to
        // the zip layer as raw data (see ZIP_Crypt.h).
        CheckWrite(zipOpenNewFileInZip4_64(zf, utf8.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                                      flags | kWriteEncryptedFlag, zip64));
        // The keys move on with each byte, so the header and then the data must pass through this
        // one object in the order they are written. The next entry starts with fresh keys.
        impl::ZipCrypto_t crypto(pass);
        std::uint8_t header[impl::ZipCrypto_t::kHeaderSize];
        crypto.MakeHeader(static_cast<std::uint32_t>(crc), header);
        CheckWrite(zipWriteInFileInZip(zf, header, sizeof header));
        Compressor_t compressor(method, level);
        uLong streamedCrc = crc32(0L, Z_NULL, 0);
        std::uint64_t size = 0;
        auto emit = [&](std::uint8_t* data, std::uint32_t n) {
          crypto.Encrypt(data, n);
          CheckWrite(zipWriteInFileInZip(zf, data, n));
        };
        while (std::uint32_t n = source.Read(buffer.data())) {
          // The CRC must be taken before Feed: for a stored entry emit encrypts this very buffer
          // in place.
          streamedCrc = crc32(streamedCrc, buffer.data(), n);
          size += n;
          compressor.Feed(buffer.data(), n, false, emit);
          progress.OnBytes(n);
        }
        // Needed for an empty file too, whose deflate stream still has to be ended.
        compressor.Feed(nullptr, 0, true, emit);
        // The header's check byte was made from the CRC of the first reading.
        if (streamedCrc != crc) throw Exception_t(__FILE__, __LINE__, entry.first);
        // MiniZip saw only encrypted bytes, so it must be told the plain size and CRC.
        CheckWrite(zipCloseFileInZipRaw64(zf, size, crc));
      }
      progress.OnFileEnd();
    }
    // zipClose ends the handle whatever it returns, so zf is cleared first; otherwise the catch
    // below would close it again when CheckWrite throws.
    zipFile done = zf;
    zf = nullptr;
    CheckWrite(zipClose(done, nullptr));
    // The commit has to follow zipClose, which writes the central directory; before that the file
    // is no readable archive.
    try {
      pending.Commit(overwrite);
    } catch (const win::FileError_t& e) {
      // Someone made the archive since the check: it is not replaced.
      if (e.GetErrorCode() == win::kErrorFileExists) throw FileAlreadyExistsException_t(__FILE__, __LINE__, zipPath);
      throw;
    }
  } catch (...) {
    // The pending file is already destroyed here, but the stream works on its own duplicate of the
    // descriptor, so closing it still works and frees the handle.
    if (zf) zipClose(zf, nullptr);
    progress.OnFailure();
    throw;
  }
  progress.OnFinish();
}

}  // namespace zip
