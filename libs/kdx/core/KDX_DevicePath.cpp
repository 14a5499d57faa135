#include "kdx/core/KDX_DevicePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "kdx/core/KDX_Exception.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "win/WIN_Path.h"

namespace kdx {

namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool HasWildcard(const std::wstring& name) { return name.find_first_of(L"*?") != std::wstring::npos; }

// The user sees only the message's detail, so it says which path and why.
[[noreturn]] void Refuse(const std::wstring& path, const wchar_t* why, const char* sourceFile, unsigned line) {
  throw MSTORTroubleCommunicating_t(sourceFile, line, L"\"" + path + L"\" " + why);
}

// The entry of the folder that names the component without ASCII case, or
// the component itself when the folder holds it as written or not at all.
std::wstring MatchInFolder(const std::wstring& folder, const std::wstring& component) {
  if (HasWildcard(component)) return component;
  const std::string system = win::ToSystemPath(folder.empty() ? L"." : folder);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(system.c_str()), closedir);
  if (!dir) return component;
  std::wstring match;
  // The folder's own listing bounds the walk.
  while (const dirent* entry = readdir(dir.get())) {
    const std::wstring name = win::FromSystemPath(entry->d_name);
    if (name == L"." || name == L"..") continue;
    if (name == component) return component;
    if (match.empty() && SameAsciiNoCase(name, component)) match = name;
  }
  return match.empty() ? component : match;
}

}  // namespace

bool SameAsciiNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::vector<std::wstring> SplitLocation(const std::wstring& location, const char* sourceFile, unsigned line) {
  std::vector<std::wstring> components;
  std::wstring current;
  auto take = [&] {
    if (current == L"..") Refuse(location, kClimbsOut, sourceFile, line);
    if (current.find(L':') != std::wstring::npos) Refuse(location, kNamesDrive, sourceFile, line);
    if (!current.empty() && current != L".") components.push_back(current);
    current.clear();
  };
  for (wchar_t c : location) {
    if (c == L'/' || c == L'\\')
      take();
    else
      current += c;
  }
  take();
  return components;
}

namespace {

// A symbolic link or not there (or not to be looked at).
bool IsLink(const std::wstring& path) {
  struct stat st;
  return lstat(win::ToSystemPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::wstring Resolve(const std::wstring& folder, const std::vector<std::wstring>& components, const char* sourceFile,
                     unsigned line) {
  std::wstring path = folder;
  bool present = true;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Below a component that is not there nothing can match.
    const std::wstring name = present ? MatchInFolder(path, components[i]) : components[i];
    if (sourceFile && present && !HasWildcard(name) && IsLink(path + name))
      Refuse(path + name, kIsLink, sourceFile, line);
    if (present && !HasWildcard(name)) present = win::FolderExists(path + name) || i + 1 == components.size();
    path += name;
    if (i + 1 < components.size()) path += L'/';
  }
  return path;
}

}  // namespace

std::wstring ResolveUnder(const std::wstring& folder, const std::vector<std::wstring>& components) {
  return Resolve(folder, components, nullptr, 0);
}

std::wstring ResolveInside(const std::wstring& root, const std::vector<std::wstring>& components,
                           const char* sourceFile, unsigned line) {
  return Resolve(root, components, sourceFile, line);
}

std::wstring FoundFileInside(const std::wstring& folder, const std::wstring& name, const char* sourceFile,
                             unsigned line) {
  const std::wstring path = folder + name;
  // A name with a separator is not one entry of the folder.
  if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos || name == L"." || name == L"..")
    Refuse(path, kClimbsOut, sourceFile, line);
  struct stat st;
  if (lstat(win::ToSystemPath(path).c_str(), &st) != 0) return path;
  if (S_ISLNK(st.st_mode)) Refuse(path, kIsLink, sourceFile, line);
  if (!S_ISREG(st.st_mode)) Refuse(path, kNotAFile, sourceFile, line);
  return path;
}

}  // namespace kdx
