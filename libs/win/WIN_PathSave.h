#pragma once
// Saving a file without ever leaving a half-written target: the contents go
// to a fresh temporary file in the target's folder, which is flushed to disk
// and then renamed over (or, without overwrite, next to nothing at) the
// target. Until Commit succeeds the target is untouched; an object destroyed
// without a successful Commit removes its temporary file.

#include <string>

namespace win {

class PendingFile_t {
 public:
  // The target is given by its folder (an open folder descriptor, which the
  // object duplicates) and its name within that folder, so no symbolic link
  // in the folder's path can redirect the rename once the folder is open.
  PendingFile_t(int folderFd, const std::string& name);
  // The target as a full path; its folder is opened without following a
  // symbolic link in the last component. Failures throw win::FileError_t.
  explicit PendingFile_t(const std::wstring& path);
  ~PendingFile_t();
  PendingFile_t(const PendingFile_t&) = delete;
  PendingFile_t& operator=(const PendingFile_t&) = delete;

  // Write end of the temporary file (open for reading and writing).
  int GetFd() const { return m_fd; }
  const std::wstring& GetTargetPath() const { return m_targetPath; }

  // Flushes, closes and renames the temporary file to the target. Without
  // overwrite an existing target makes it fail with kErrorFileExists (80) or
  // kErrorAlreadyExists (183) and the target is left as it was. Failures
  // throw win::FileError_t naming the target; the temporary file is removed.
  void Commit(bool overwrite);

  // Removes the temporary file now (done by the destructor too).
  void Discard() noexcept;

 private:
  void Create();

  int m_folderFd = -1;
  int m_fd = -1;
  std::string m_name;
  std::string m_tempName;
  std::wstring m_targetPath;
};

// Renames within or across folders without replacing an existing target;
// returns 0 or the errno of the failure. Uses RENAME_NOREPLACE and, where the
// file system lacks it, a hard link followed by removing the old name.
int RenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to);

}  // namespace win
