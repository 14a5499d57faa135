#pragma once
// The model of the "File Location" preference page (template 169): the
// folder in which the file dialogs start. The page reads the folder when it
// is built and writes it only from OnOK after the user changed it.
//
// The folder is a path of this system: an empty text (no folder: the file
// dialogs start where the system puts them) or an absolute path naming an
// existing directory. Slashes are kept as they are typed.

#include <functional>
#include <string>

#include "VD_Registry.h"

namespace vd {

class FileLocationPreferences_t {
 public:
  static constexpr unsigned kTemplateId = 169;
  enum Control_t : int { kFolderEdit = 1175, kBrowse = 1266 };

  explicit FileLocationPreferences_t(Registry_t& registry);
  FileLocationPreferences_t(const FileLocationPreferences_t&) = delete;
  FileLocationPreferences_t& operator=(const FileLocationPreferences_t&) = delete;

  // The last accepted folder: what the edit shows and where Browse starts.
  const std::wstring& GetFolder() const { return m_folder; }
  void OnInitDialog() { m_dirty = false; }
  // The data exchange when the page is left or applied. An edit the user
  // did not change is not looked at. An accepted text becomes the folder;
  // otherwise the message to show ("Invalid directory: ...") is returned and
  // the folder stays. Empty: accepted.
  std::wstring Save(const std::wstring& editText, bool userModified);
  // Any change of the edit's text.
  void OnEditChange() { m_dirty = true; }
  // "Browse...": the chooser gets the picker's title and the folder to start
  // in and gives the chosen folder, or nothing when the user cancelled.
  using FolderChooser_t = std::function<std::wstring(const std::wstring& title, const std::wstring& start)>;
  std::wstring Browse(const FolderChooser_t& choose) const;
  // The sheet's OK or Apply: writes the folder after a change.
  void OnOK();
  bool IsDirty() const { return m_dirty; }

 private:
  Registry_t& m_registry;
  std::wstring m_folder;
  bool m_dirty = false;
};

}  // namespace vd
