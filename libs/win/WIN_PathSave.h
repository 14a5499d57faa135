#pragma once
// Saving a file without ever leaving a half-written target: the contents go
// to a fresh temporary file in the target's folder, which is flushed to disk
// and then renamed over (or, without overwrite, next to nothing at) the
// target. Until Commit succeeds the target is untouched; an object destroyed
// without a successful Commit removes its temporary file.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "glo/GLO_AutoPtr.h"

namespace win {

// What a save by path does with a symbolic link at the target's name.
enum class LinkRule_t {
  // Documents: the file the link names is the one replaced; the link stays.
  kFollow,
  // Files written into a folder the user chose for what a unit sends
  // (pictures, screenshots): only a regular file or nothing may be at the
  // name; a link or any other kind of file is refused with
  // kErrorAccessDenied before anything is written.
  kRegularFileOnly,
};

class PendingFile_t {
 public:
  // The target is given by its folder (an open folder descriptor, which the
  // object duplicates) and its name within that folder, so no symbolic link
  // in the folder's path can redirect the rename once the folder is open.
  PendingFile_t(int folderFd, const std::string& name);
  // The target as a full path. A symbolic link there is followed to the file
  // it names, which is the one replaced (the link stays), unless the rule
  // refuses links. An existing target that is read-only (no write permission
  // bit, or not writable by us) or a folder is refused with
  // kErrorAccessDenied before anything is written. Failures throw
  // win::FileError_t naming the path given.
  explicit PendingFile_t(const std::wstring& path, LinkRule_t links = LinkRule_t::kFollow);
  ~PendingFile_t();
  PendingFile_t(const PendingFile_t&) = delete;
  PendingFile_t& operator=(const PendingFile_t&) = delete;

  // Write end of the temporary file (open for reading and writing).
  int GetFd() const { return m_fd; }
  // Appends the bytes to the temporary file; a failure (a full disk, the
  // size limit) throws win::FileError_t naming the target.
  void WriteAll(const void* data, std::size_t size);
  const std::wstring& GetTargetPath() const { return m_targetPath; }

  // Flushes, closes and renames the temporary file to the target. Without
  // overwrite an existing target makes it fail with kErrorFileExists (80) or
  // kErrorAlreadyExists (183) and the target is left as it was. Failures
  // throw win::FileError_t naming the target; the temporary file is removed.
  // Unless durable is off, the file and the rename are flushed to disk
  // first; a caller that writes many files syncs them once itself.
  void Commit(bool overwrite, bool durable = true);

  // Removes the temporary file now (done by the destructor too).
  void Discard() noexcept;

  // Commit gives the new file the mode of the target it replaces (a private
  // file stays private); CopyFile turns this off to keep the source's mode.
  void KeepTargetMode(bool keep) { m_keepTargetMode = keep; }

 private:
  void Create();

  int m_folderFd = -1;
  int m_fd = -1;
  std::string m_name;
  std::string m_tempName;
  std::wstring m_targetPath;
  bool m_keepTargetMode = true;
};

// Saves the bytes as the whole file through a PendingFile_t: the old file
// stays as it was unless all of them were written. Failures throw
// win::FileError_t naming the path. Without durable the file and the rename
// are not flushed to disk first (for caches that check what they read).
void SaveFileBytes(const std::wstring& path, const void* data, std::size_t size, bool durable = true,
                   LinkRule_t links = LinkRule_t::kFollow);

// A narrow output stream that saves its file through a PendingFile_t: the
// target is replaced only when the stream is committed in a good state.
// Commit happens explicitly or when the stream is destroyed normally; a
// stream destroyed while an exception unwinds the writer, or in a failed
// state, leaves the old file as it was.
class OutputFileStream_t : public std::ostream {
 public:
  explicit OutputFileStream_t(const std::wstring& path);
  ~OutputFileStream_t() override;

  // Flushes and replaces the target; false (failbit set) when that fails.
  bool Commit();

 private:
  class Buffer_t : public std::streambuf {
   public:
    explicit Buffer_t(int fd) : m_fd(fd) { setp(m_data, m_data + sizeof m_data); }
    int sync() override;
    int_type overflow(int_type c) override;

   private:
    int m_fd;
    char m_data[65536];
  };
  std::unique_ptr<PendingFile_t> m_file;
  std::unique_ptr<Buffer_t> m_buffer;
  int m_uncaught;
};

// The output stream of the GPX and KML writers (see OutputFileStream_t); a
// path that cannot be written leaves the stream in its failed state.
glo::AutoPtr_t<OutputFileStream_t> CreateOutputFileStream(const std::wstring& path);

// Renames within or across folders without replacing an existing target;
// returns 0 or the errno of the failure. Uses RENAME_NOREPLACE and, where the
// file system lacks it, a hard link followed by removing the old name.
int RenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to);

}  // namespace win
