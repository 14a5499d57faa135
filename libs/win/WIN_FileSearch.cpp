#include "win/WIN_FileSearch.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_Path.h"

namespace win {

namespace {

wchar_t Fold(wchar_t c) { return static_cast<wchar_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

bool HasWildcard(const std::wstring& s) { return s.find_first_of(L"*?") != std::wstring::npos; }

// Names compare by folded text first, so "a" and "B" keep the order a user
// expects; exact text breaks ties for a stable order.
bool NameLess(const std::wstring& a, const std::wstring& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    wchar_t fa = Fold(a[i]), fb = Fold(b[i]);
    if (fa != fb) return fa < fb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool MatchesWildcard(const std::wstring& name, const std::wstring& patternIn) {
  const std::wstring pattern = patternIn == L"*.*" ? std::wstring(L"*") : patternIn;
  // Greedy match with one backtrack point: linear in practice, bounded by
  // name length x pattern length in the worst case.
  std::size_t n = 0, p = 0, starP = std::wstring::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::wstring::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

struct FoundFile_t::Search_t {
  std::string folder;                 // system path of the searched folder, ends with "/"
  std::vector<std::wstring> names;    // the matches, in order
  std::size_t index = 0;
  bool open = false;
  bool driveNotReady = false;
  // The current entry.
  std::wstring name;
  bool isDirectory = false;
  bool isSymlink = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  long mtimeNs = 0;

  // Loads the entry at index, skipping entries that vanished since listing;
  // closes the search at the end.
  void Load() {
    while (index < names.size()) {
      const std::wstring& candidate = names[index];
      std::string path = folder + ToSystemPath(candidate);
      struct stat lst, st;
      if (lstat(path.c_str(), &lst) != 0) {
        ++index;
        continue;
      }
      isSymlink = S_ISLNK(lst.st_mode);
      if (!isSymlink || stat(path.c_str(), &st) != 0) st = lst;
      name = candidate;
      isDirectory = S_ISDIR(st.st_mode);
      size = isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
      mtime = st.st_mtim.tv_sec;
      mtimeNs = st.st_mtim.tv_nsec;
      return;
    }
    open = false;
  }
};

FoundFile_t::FoundFile_t() : m_search(std::make_unique<Search_t>()) {}

FoundFile_t::FoundFile_t(const std::wstring& pattern) : FoundFile_t() { FindFirst(pattern); }

FoundFile_t::~FoundFile_t() = default;

void FoundFile_t::FindFirst(const std::wstring& patternIn) {
  *m_search = Search_t{};
  if (patternIn.empty()) return;
  std::wstring pattern = patternIn;
  if (pattern.size() > 1 && pattern.back() == L'/') pattern.pop_back();

  SplitPath_t split(pattern);
  std::wstring folder = split.GetDirectory();
  std::wstring last = split.GetFullFileName();
  Search_t& s = *m_search;
  s.folder = ToSystemPath(folder);

  if (pattern == L"/") {
    // The root has no entry of its own in its parent; it is found as "/".
    struct stat st;
    if (stat("/", &st) != 0) return;
    s.names = {L""};
    s.folder = "/";
    s.open = true;
    s.Load();
    if (s.open) s.name = L"/";
    return;
  }

  if (!HasWildcard(last)) {
    struct stat st;
    std::string exact = s.folder + ToSystemPath(last);
    if (lstat(exact.c_str(), &st) == 0) {
      s.names = {last};
      s.open = true;
      s.Load();
      return;
    }
    if (errno == ENOMEDIUM) {
      s.driveNotReady = true;
      SetLastError(kErrorNotReady);
      return;
    }
  }

  DIR* dir = opendir(s.folder.empty() ? "." : s.folder.c_str());
  if (!dir) {
    s.driveNotReady = errno == ENOMEDIUM;
    SetLastError(s.driveNotReady ? kErrorNotReady : ErrnoToWin32(errno));
    return;
  }
  const bool wild = HasWildcard(last);
  while (dirent* e = readdir(dir)) {
    std::wstring entry = FromSystemPath(e->d_name);
    if (wild ? MatchesWildcard(entry, last) : EqualNoCase(entry, last)) s.names.push_back(entry);
  }
  closedir(dir);
  if (s.names.empty()) {
    SetLastError(kErrorFileNotFound);
    return;
  }
  std::sort(s.names.begin(), s.names.end(), [](const std::wstring& a, const std::wstring& b) {
    // "." and ".." come first, as the original file systems list them.
    bool da = a == L"." || a == L"..", db = b == L"." || b == L"..";
    if (da != db) return da;
    return NameLess(a, b);
  });
  s.open = true;
  s.Load();
}

bool FoundFile_t::IsFound() const { return m_search->open; }

void FoundFile_t::FindNext() {
  glo::Assert(m_search->open, __FILE__, __LINE__);
  ++m_search->index;
  m_search->Load();
}

bool FoundFile_t::IsDriveReady() const { return !m_search->driveNotReady; }

const std::wstring& FoundFile_t::GetName() const { return m_search->name; }
bool FoundFile_t::IsDirectory() const { return m_search->isDirectory; }
bool FoundFile_t::IsSymbolicLink() const { return m_search->isSymlink; }
std::uint64_t FoundFile_t::GetSize() const { return m_search->size; }
glo::Time_t FoundFile_t::GetLastWriteTime() const {
  try {
    return glo::Time_t::FromSeconds(m_search->mtime);
  } catch (const glo::OutOfRange_t&) {
    throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  }
}
std::int64_t FoundFile_t::GetLastWriteUnixTime() const { return m_search->mtime; }
long FoundFile_t::GetLastWriteNanoseconds() const { return m_search->mtimeNs; }

std::uint64_t GetFileSize(const std::wstring& path) {
  FoundFile_t found(path);
  if (!found.IsFound()) throw glo::Exception_t(__FILE__, __LINE__);
  return found.GetSize();
}

std::vector<std::wstring> ListFiles(const std::wstring& folderPrefix, const std::optional<std::wstring>& extension) {
  std::vector<std::wstring> result;
  for (FoundFile_t found(folderPrefix + L"*"); found.IsFound(); found.FindNext()) {
    const std::wstring& name = found.GetName();
    if (found.IsDirectory()) {
      if (name == L"." || name == L".." || found.IsSymbolicLink()) continue;
      auto sub = ListFiles(folderPrefix + name + L"/", extension);
      result.insert(result.end(), sub.begin(), sub.end());
    } else if (!extension || EqualNoCase(SplitPath_t(name).GetExtension(), *extension)) {
      result.push_back(folderPrefix + name);
    }
  }
  return result;
}

}  // namespace win
