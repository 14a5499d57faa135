#pragma once
// Asking the user for a folder.

#include <functional>
#include <string>

class wxWindow;

namespace afx {

// Asks for a folder starting at initialPath (any length) with the title
// string titleId; the chosen folder, empty when the user cancels.
std::wstring BrowseForFolder(wxWindow* owner, const std::wstring& initialPath, unsigned titleId);

// The dialog BrowseForFolder shows: (owner, title, initial path) -> the
// chosen folder or empty. Tests put their own in place (null: the toolkit's
// directory dialog again).
using FolderDialog_t = std::function<std::wstring(wxWindow*, const std::wstring&, const std::wstring&)>;
void SetFolderDialog(FolderDialog_t dialog);

}  // namespace afx
