/*
 * Carries out the document's requests on the user interface. File, query, export and
 * renamed-waypoint dialogs open over the live main window, and choices made in them go back to the
 * caller. UpdateAllViews, the title, the recent files and the visible box look the application up
 * at each call and accept that there is no main window yet.
 */
#include "frame/VD_DocumentWindowHost.h"

#include <wx/utils.h>

#include "frame/VD_Application.h"
#include "VD_ExchangeReaders.h"
#include "dialogs/VD_ExportDxfDialog.h"
#include "VD_InstalledMapProducts.h"
#include "frame/VD_MainFrame.h"
#include "frame/VD_SystemClipboard.h"
#include "dialogs/VD_WayPtIdsConvertedDlg.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_GenericQueryDialog.h"
#include "afx/AFX_WindowSystem.h"
#include "glo/GLO_Exception.h"
#include "kmlw/KMLW_InstallGoogleEarthDialog.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "wlx/WLX_Utilities.h"

namespace vd {

std::wstring ToDialogFilter(const std::wstring& filter) {
  // The dialog reads a filter as pairs of description and pattern, so closing bars would count as
  // extra empty parts. A string of bars alone comes out empty.
  std::wstring result = filter;
  while (!result.empty() && result.back() == L'|') result.pop_back();
  return result;
}

std::wstring FormatConvertedNames(const std::vector<RenamedWaypoint_t>& names, std::size_t maxLines) {
  std::wstring text = win::ResourceString_t(9032, __FILE__, __LINE__).Get() + L"\n";
  std::size_t shown = 0;
  for (const auto& [from, to] : names) {
    // With maxLines 2 and three names, the third finds shown at 2 and writes the dots; exactly two
    // names end without them.
    if (shown++ == maxLines) {
      text += L"\n...";
      break;
    }
    text += L"\n" + from + L"\t" + to;
  }
  return text;
}

int DocumentWindowHost_t::ShowMessage(const std::wstring& text, unsigned style) {
  return win::ShowMessageBox(text, style);
}

bool DocumentWindowHost_t::ChooseFile(FileChoice_t& choice) {
  long style = choice.open ? wxFD_FILE_MUST_EXIST : wxFD_OVERWRITE_PROMPT;
  const win::SplitPath_t proposed(choice.fileName);
  afx::FileDialog_t dialog(choice.open, wxString(choice.defaultExtension), wxString(proposed.GetFullFileName()), style,
                           wxString(ToDialogFilter(choice.filter)), afx::GetLiveMainWindow());
  dialog.SetMessage(wxString(choice.title));
  std::wstring folder = choice.folder;
  // The caller's folder wins; the proposed file's own folder is only the fallback.
  if (folder.empty()) folder = proposed.GetDrive() + proposed.GetDirectory();
  if (!folder.empty()) dialog.SetDirectory(wxString(folder));
  // The document counts filters from 1 and wxWidgets from 0: 2 goes in as 1 and comes back as 2.
  // An index of 0 leaves the dialog's default.
  if (choice.filterIndex >= 1) dialog.SetFilterIndex(choice.filterIndex - 1);
  // Cancel returns before choice is written, so the caller keeps its proposal.
  if (dialog.ShowModal() != wxID_OK) return false;
  choice.fileName = dialog.GetPath().ToStdWstring();
  choice.filterIndex = dialog.GetFilterIndex() + 1;
  return true;
}

int DocumentWindowHost_t::AskQuery(const std::wstring& question, const std::wstring& caption) {
  afx::GenericQueryDialog_t dialog(question, caption, afx::GetLiveMainWindow());
  return dialog.DoModal();
}

bool DocumentWindowHost_t::RunDxfExportDialog(ExportDxfLogic_t& logic) {
  ExportDxfDialog_t dialog(logic, afx::GetLiveMainWindow());
  return dialog.DoModal() == wxID_OK;
}

void DocumentWindowHost_t::ShowConvertedNames(const std::vector<RenamedWaypoint_t>& names) {
  WayPtIdsConvertedDlg_t dialog(names, afx::GetLiveMainWindow());
  dialog.DoModal();
}

void DocumentWindowHost_t::UpdateAllViews(int /*hint*/) {
  Application_t* app = GetApplication();
  if (app == nullptr || app->GetMainWnd() == nullptr) return;
  app->GetMainWnd()->Refresh();
  // Each pane has its own try block, so a missing map pane does not keep the list pane from being
  // updated.
  try {
    app->GetMainWnd()->GetMapView().OnUpdate();
  } catch (const glo::WindowDoesNotExist_t&) {
    // no map pane yet
  }
  try {
    app->GetMainWnd()->GetFormView().OnUpdate();
  } catch (const glo::WindowDoesNotExist_t&) {
    // no list pane yet
  }
}

void DocumentWindowHost_t::UpdateFormView(bool /*mapsChanged*/) {
  // The list pages come with the form view.
  throw glo::WindowDoesNotExist_t("MainFrame", __LINE__);
}

void DocumentWindowHost_t::OnTitleChanged() {
  Application_t* app = GetApplication();
  if (app != nullptr && app->GetMainWnd() != nullptr) app->GetMainWnd()->UpdateTitle();
}

void DocumentWindowHost_t::AddToRecentFileList(const std::wstring& path) {
  Application_t* app = GetApplication();
  if (app == nullptr) return;
  // The path is recorded even without a main window; only the menu needs one.
  app->GetRecentFiles().Add(path);
  if (app->GetMainWnd() != nullptr) app->GetMainWnd()->BuildRecentFileMenu();
}

void DocumentWindowHost_t::SetBusy(bool busy) {
  if (busy) {
    // wxWidgets counts nested busy cursors, so each call with true needs a matching call with
    // false.
    wxBeginBusyCursor();
  } else {
    wxEndBusyCursor();
  }
}

bool DocumentWindowHost_t::InstallWebLinkFile(const std::wstring& path) { return wlx::InstallWebLinkFile(path, true); }

const vdb::MapProductsIntf_t& DocumentWindowHost_t::GetMapProducts() {
  // Made on the first call and kept until the program ends, so the returned reference stays valid
  // between calls.
  static const InstalledMapProducts_t products;
  return products;
}

std::unique_ptr<vdb::ClipboardIntf_t> DocumentWindowHost_t::OpenClipboard() {
  try {
    return std::make_unique<SystemClipboard_t>(SystemClipboard_t::Mode_t::kRead);
  } catch (const glo::Assert_t&) {
    // Another program holds it: nothing is pasted.
    return nullptr;
  }
}

// The vd:: is needed: the plain name would find this method and call it again without end.
ExchangeReadersIntf_t& DocumentWindowHost_t::GetExchangeReaders() { return vd::GetExchangeReaders(); }

void DocumentWindowHost_t::ShowGoogleEarthPrompt() {
  kmlw::InstallGoogleEarthDialog_t prompt;
  prompt.DoModal();
}

geo::Box_t DocumentWindowHost_t::GetVisibleMapBox() {
  Application_t* app = GetApplication();
  if (app == nullptr || app->GetMainWnd() == nullptr) return {};
  return app->GetMainWnd()->GetMapWindow().GetVisibleBox();
}

}  // namespace vd
