#pragma once
// The program's answers to the document: message boxes, file dialogs, the
// main frame's views, title and recent-file menu, the web-link installer and
// the installed products.

#include "VD_DocumentHost.h"

namespace vd {

class DocumentWindowHost_t : public DocumentHostIntf_t {
 public:
  int ShowMessage(const std::wstring& text, unsigned style) override;
  bool ChooseFile(FileChoice_t& choice) override;
  int AskQuery(const std::wstring& question, const std::wstring& caption) override;
  bool RunDxfExportDialog(ExportDxfLogic_t& logic) override;
  void ShowConvertedNames(const std::vector<RenamedWaypoint_t>& names) override;
  void UpdateAllViews(int hint) override;
  void UpdateFormView(bool mapsChanged) override;
  void OnTitleChanged() override;
  void AddToRecentFileList(const std::wstring& path) override;
  void SetBusy(bool busy) override;
  bool InstallWebLinkFile(const std::wstring& path) override;
  const vdb::MapProductsIntf_t& GetMapProducts() override;
  std::unique_ptr<vdb::ClipboardIntf_t> OpenClipboard() override;
  ExchangeReadersIntf_t& GetExchangeReaders() override;
  void ShowGoogleEarthPrompt() override;
  geo::Box_t GetVisibleMapBox() override;
};

// A filter of the document ("A|*.a|B|*.b||") as the file dialog takes it
// ("A|*.a|B|*.b").
std::wstring ToDialogFilter(const std::wstring& filter);

// The text of the converted-names message: 9032, then one "old\tnew" line
// per renamed waypoint, at most maxLines of them and "..." for the rest.
std::wstring FormatConvertedNames(const std::vector<RenamedWaypoint_t>& names, std::size_t maxLines);

}  // namespace vd
