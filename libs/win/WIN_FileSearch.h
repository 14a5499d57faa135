#pragma once
// The wildcard file search of the program and what is built on it. Names are
// matched without case, as on the file systems the program was made for:
// "*.TMP" finds "a.tmp", and a name without wildcards that does not exist as
// written is looked up in its folder without case.

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_Time.h"

namespace win {

// "*" matches any run of characters, "?" exactly one, "*.*" anything; other
// characters compare without case (Unicode simple case folding).
bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern);
// Equal without case.
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

class FoundFile_t {
 public:
  FoundFile_t();
  explicit FoundFile_t(const std::wstring& pattern);
  virtual ~FoundFile_t();
  FoundFile_t(const FoundFile_t&) = delete;
  FoundFile_t& operator=(const FoundFile_t&) = delete;

  // Starts a search; the wildcards may only stand in the last component. A
  // pattern ending in "/" finds the folder's own entry. "." and ".." are
  // found like other entries; entries are found in name order.
  void FindFirst(const std::wstring& pattern);
  bool IsFound() const;
  // The search must be open (else glo::Assert_t); at the end it closes.
  void FindNext();
  // False when the medium of the searched folder is missing (an empty card
  // reader), which tells it apart from a missing file.
  bool IsDriveReady() const;

  // The current entry. Type, size and time are those of the file a symbolic
  // link refers to (a dangling link is a file of its own size).
  const std::wstring& GetName() const;
  bool IsDirectory() const;
  bool IsSymbolicLink() const;
  std::uint64_t GetSize() const;
  // Last-write time; a time outside the program's range (1970 to 2038)
  // throws win::Error_t.
  glo::Time_t GetLastWriteTime() const;
  // Last-write time in seconds since 1970 (UTC) and its nanoseconds.
  std::int64_t GetLastWriteUnixTime() const;
  long GetLastWriteNanoseconds() const;

 private:
  struct Search_t;
  std::unique_ptr<Search_t> m_search;
};

// Size of the first entry the search finds; nothing found throws a plain
// glo::Exception_t with empty texts.
std::uint64_t GetFileSize(const std::wstring& path);

// Every file below the folder prefix (which ends with "/"), listed as prefix
// + name, sub-folders recursively with "/" after their names; with an
// extension (".gpx"), only the files whose extension equals it without case.
// Symbolic links to folders are listed as entries but not descended into.
std::vector<std::wstring> ListFiles(const std::wstring& folderPrefix,
                                    const std::optional<std::wstring>& extension = std::nullopt);

}  // namespace win
