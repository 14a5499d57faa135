/*
 * Turns names and references found in KML into local paths: a file name is cut from a reference
 * and made into one path component, and an image reference is resolved only to a regular file that
 * really lies below the given folder.
 */
#include "kml/impl/KML_Paths.h"

#include <cstdlib>
#include <sys/stat.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Path.h"

namespace kml::impl {

namespace {

// A name of at most this many UTF-8 bytes fits every common file system.
constexpr std::size_t kMaxComponentBytes = 200;

bool IsKmlPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// realpath allocates the buffer, freed here; empty stands for a path that cannot be resolved.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result = real;
  std::free(real);
  return result;
}

}  // namespace

std::wstring SafePathComponent(const std::wstring& name) {
  std::wstring safe;
  for (wchar_t c : name) {
    if (IsKmlPathSeparator(c) || static_cast<std::uint32_t>(c) < 0x20 || c == 0x7F) c = L'_';
    // Measured with the next character added, so the cut falls between characters and not inside a
    // UTF-8 sequence.
    if (glo::ToUtf8(safe + c).size() > kMaxComponentBytes) break;
    safe += c;
  }
  if (safe.empty() || safe == L"." || safe == L"..") return L"_";
  return safe;
}

std::wstring HrefFileName(const std::wstring& href) {
  std::size_t start = href.size();
  while (start > 0 && !IsKmlPathSeparator(href[start - 1])) --start;
  return href.substr(start);
}

std::wstring LocalImageOf(const std::wstring& folder, const std::wstring& href) {
  if (href.empty() || IsKmlPathSeparator(href[0]) || href.find(L':') != std::wstring::npos) return {};
  std::size_t start = 0;
  while (start <= href.size()) {
    std::size_t end = start;
    while (end < href.size() && !IsKmlPathSeparator(href[end])) ++end;
    // Refused only as a whole component: "a/../b.png" fails, "a..b.png" passes.
    if (href.compare(start, end - start, L"..") == 0) return {};
    start = end + 1;
  }
  std::wstring base = folder;
  if (!base.empty() && !IsKmlPathSeparator(base.back())) base += L'/';
  const std::wstring candidate = base + href;
  const std::string realFolder = RealPath(win::ToSystemPath(base));
  const std::string realImage = RealPath(win::ToSystemPath(candidate));
  struct stat st;
  if (realFolder.empty() || realImage.empty() || stat(realImage.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  // The added "/" keeps "/maps/files2/a.png" from counting as below "/maps/files". Symbolic links
  // are already resolved in both paths.
  if (realImage.compare(0, realFolder.size() + 1, realFolder + "/") != 0) return {};
  return candidate;
}

std::wstring FolderOf(const std::wstring& path) {
  const win::SplitPath_t split(path);
  return split.GetDrive() + split.GetDirectory();
}

}  // namespace kml::impl
