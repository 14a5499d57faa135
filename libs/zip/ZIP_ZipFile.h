#pragma once
// Writes a zip archive from a list of files.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zip/ZIP_ProgressMonitor.h"

namespace zip {

class ZipFile_t {
 public:
  explicit ZipFile_t(const std::wstring& zipPath) : zipPath(zipPath) {}

  // Adds a file, stored as its name (and extension) inside the folder (none
  // when empty): "files" and "/x/a.png" give "files/a.png".
  void AddFile(const std::wstring& sourcePath, const std::wstring& folder) { entries.emplace_back(sourcePath, folder); }

  // Checks every file and the archive path before anything is written, then
  // writes the archive. The archive is written to a temporary file beside it
  // and only takes the archive's name when complete: a failed job leaves no
  // partial archive and an existing archive as it was.
  void Create();

  std::wstring zipPath;
  // Traditional zip encryption when not empty.
  std::wstring password;
  // zlib's compression level; -1 its default, 0 stores without compression.
  int level = -1;
  // Drop files that do not exist instead of failing.
  bool skipMissing = false;
  // An existing archive may be replaced.
  bool overwrite = false;
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  // Not owned; may be null.
  ProgressMonitorIntf_t* monitor = nullptr;
};

}  // namespace zip
