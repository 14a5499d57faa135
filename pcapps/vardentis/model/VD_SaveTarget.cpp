/*
 * Judges from file status and permissions whether a path can be saved to. Both public checks
 * convert the path, resolve links and test the file found there; IsWritableTarget also accepts a
 * missing file and tests the folder.
 */
#include "VD_SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "win/WIN_Path.h"

namespace vd {

namespace {

// The file a link leads to; the name itself when it leads nowhere (yet).
std::string ResolveSaveTarget(const std::string& name) {
  // realpath allocates the buffer, so free must release it; it returns null when the path cannot
  // be resolved.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : name;
}

std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool MayWrite(const std::string& name, const struct stat& st, int mode) {
  // For a superuser access would accept even a file of mode 0444, hence the test for at least one
  // write bit.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(name.c_str(), mode) == 0;
}

bool IsWritableFolder(const std::string& folder) {
  struct stat st{};
  // Creating or renaming an entry in a folder takes search permission as well as write permission.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && MayWrite(folder, st, W_OK | X_OK);
}

// 1: an existing writable file; 0: no such file; -1: not writable.
int CheckExistingTarget(const std::string& target) {
  struct stat st{};
  // Only ENOENT counts as missing; another failure, such as a folder that may not be searched,
  // means not writable.
  if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
  return S_ISREG(st.st_mode) && MayWrite(target, st, W_OK) ? 1 : -1;
}

}  // namespace

bool IsWritableFile(const std::wstring& path) {
  if (path.empty()) return false;
  const std::string target = ResolveSaveTarget(win::ToSystemPath(path));
  return CheckExistingTarget(target) == 1;
}

bool IsWritableTarget(const std::wstring& path) {
  if (path.empty()) return false;
  const std::string target = ResolveSaveTarget(win::ToSystemPath(path));
  // The folder is that of the resolved target, not the one holding the link.
  return CheckExistingTarget(target) >= 0 && IsWritableFolder(FolderOf(target));
}

}  // namespace vd
