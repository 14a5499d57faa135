/*
 * Decides whether a path lies below the overlay image folder and deletes image files and folders
 * that do. Both delete functions ask IsInOverlayImageFolder first and report refusal or failure as
 * false.
 */
#include "vdb/records/VDB_OverlayFiles.h"

#include <filesystem>
#include <system_error>

#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace vdb {

namespace {

namespace fs = std::filesystem;

// The resolved form of a path; empty when it cannot be resolved.
fs::path Resolved(const std::wstring& path) {
  if (path.empty()) return {};
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::path(win::ToSystemPath(path)), error);
  if (error) return {};
  return resolved;
}

// Compares whole components, not characters: with the folder /a/b, the path /a/b/c passes, while
// /a/bc and /a/b itself do not. An unresolved path arrives empty and is refused.
bool IsStrictlyBelow(const fs::path& path, const fs::path& folder) {
  if (path.empty() || folder.empty() || !path.is_absolute()) return false;
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing separator of the folder
    if (p == path.end() || *p != *f) return false;
  }
  // At least one further, non-empty component.
  for (; p != path.end(); ++p)
    if (!p->empty()) return true;
  return false;
}

}  // namespace

const std::wstring& GetOverlayImageFolder() {
  static const std::wstring folder = win::GetAppUserDataFolder();
  return folder;
}

bool IsInOverlayImageFolder(const std::wstring& path) {
  return IsStrictlyBelow(Resolved(path), Resolved(GetOverlayImageFolder()));
}

bool DeleteOverlayImageFile(const std::wstring& path) {
  if (!IsInOverlayImageFolder(path)) return false;
  std::error_code error;
  const fs::path target(win::ToSystemPath(path));
  // symlink_status does not follow a link, so a path that names a symbolic link is not a regular
  // file here and is left in place.
  if (!fs::is_regular_file(fs::symlink_status(target, error))) return false;
  return fs::remove(target, error) && !error;
}

bool DeleteOverlayImageFolder(const std::wstring& path) {
  if (!IsInOverlayImageFolder(path)) return false;
  try {
    win::DeleteFolderTree(path, win::kFileAttributeReadOnly);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vdb
