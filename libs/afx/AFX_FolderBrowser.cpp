#include "afx/AFX_FolderBrowser.h"

#include <wx/dirdlg.h>

#include "win/WIN_ResourceString.h"

namespace afx {

namespace {

std::wstring ShowDirDialog(wxWindow* owner, const std::wstring& title, const std::wstring& initialPath) {
  wxDirDialog dialog(owner, wxString(title), wxString(initialPath), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return {};
  return dialog.GetPath().ToStdWstring();
}

FolderDialog_t& CurrentFolderDialog() {
  static FolderDialog_t dialog = ShowDirDialog;
  return dialog;
}

}  // namespace

void SetFolderDialog(FolderDialog_t dialog) { CurrentFolderDialog() = dialog ? std::move(dialog) : ShowDirDialog; }

std::wstring BrowseForFolder(wxWindow* owner, const std::wstring& initialPath, unsigned titleId) {
  // The path is passed as it is, however long (a stored folder of 260
  // characters or more must not end the page that shows it).
  const std::wstring title = win::ResourceString_t(titleId, __FILE__, __LINE__).Get();
  return CurrentFolderDialog()(owner, title, initialPath);
}

}  // namespace afx
