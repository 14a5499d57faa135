/*
 * Runs the open dialog with the stored folder and filter, then hands the chosen file to the
 * document, whose result is returned.
 */
#include "VD_FileOpen.h"

#include "VD_Document.h"
#include "VD_Registry.h"
#include "win/WIN_ResourceString.h"

namespace vd {

bool RunFileOpen(Document_t& document) {
  Registry_t& settings = Registry_t::Instance();
  FileChoice_t choice;
  choice.open = true;
  choice.title = win::ResourceString_t(61440, "Application", __LINE__).Get();
  choice.filter = document.GetOpenFilter();
  const std::wstring& folder = settings.DefaultDirectory().Get();
  if (!folder.empty()) choice.folder = folder;
  choice.filterIndex = settings.FileOpenFormat().Get();
  if (!document.GetHost().ChooseFile(choice)) return false;
  // Stored before the open is tried, so a file that fails to open still leaves its filter
  // remembered.
  settings.FileOpenFormat().Set(static_cast<short>(choice.filterIndex));
  return document.OpenChosenFile(choice.fileName);
}

}  // namespace vd
