#include "VD_FileLocationPreferences.h"

#include <filesystem>
#include <system_error>

#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// The rules of the other system (backslashes, drive letters) would refuse
// every folder here: an absolute path that names a directory is what the
// file dialogs can start in.
bool IsUsableStartFolder(const std::wstring& text) {
  if (text.empty()) return true;
  const std::filesystem::path path(text);
  std::error_code error;
  return path.is_absolute() && std::filesystem::is_directory(path, error);
}

}  // namespace

FileLocationPreferences_t::FileLocationPreferences_t(Registry_t& registry)
    : m_registry(registry), m_folder(registry.DefaultDirectory().Get()) {}

std::wstring FileLocationPreferences_t::Save(const std::wstring& editText, bool userModified) {
  if (!userModified) return {};
  if (!IsUsableStartFolder(editText)) {
    return win::ResourceString_t(8956, "FileLocationPreferences", __LINE__)
        .Format(editText, "FileLocationPreferences", __LINE__);
  }
  m_folder = editText;
  return {};
}

std::wstring FileLocationPreferences_t::Browse(const FolderChooser_t& choose) const {
  return choose(win::ResourceString_t(4121, "FileLocationPreferences", __LINE__).Get(), m_folder);
}

void FileLocationPreferences_t::OnOK() {
  if (!m_dirty) return;
  m_registry.DefaultDirectory().Set(m_folder);
  m_dirty = false;
}

}  // namespace vd
