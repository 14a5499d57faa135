#pragma once
// What the document asks of the program around it: the user (messages,
// questions, file choices), the windows (view updates, the title, the
// recent-file list) and the services it hands files to. The program answers
// with its windows; tests answer from a script, without a display.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geo/GEO_Box.h"

namespace vdb {
class ClipboardIntf_t;
class MapProductsIntf_t;
}  // namespace vdb

namespace vd {

class ExchangeReadersIntf_t;
class ExportDxfLogic_t;

// A file dialog's question and, once answered, the user's choice.
struct FileChoice_t {
  bool open = true;
  std::wstring title;
  // Pairs of name and pattern, each followed by "|", and one more "|" at
  // the end ("VDT Files (*.vdt)|*.vdt||").
  std::wstring filter;
  // Without the dot; empty for none.
  std::wstring defaultExtension;
  // In: the name to start with (may be empty). Out: the chosen file's full
  // path.
  std::wstring fileName;
  // The folder to start in; empty leaves it to the dialog.
  std::wstring folder;
  // In and out: the chosen filter, counted from 1.
  int filterIndex = 1;
};

// A waypoint renamed while a document was read: old name, new name.
using RenamedWaypoint_t = std::pair<std::wstring, std::wstring>;

class DocumentHostIntf_t {
 public:
  virtual ~DocumentHostIntf_t() = default;

  // A message box with the program's caption; style and result are the
  // message-box numbers of win/WIN_MessageBox.h.
  virtual int ShowMessage(const std::wstring& text, unsigned style) = 0;
  // A modal file dialog; false when the user cancels.
  virtual bool ChooseFile(FileChoice_t& choice) = 0;
  // The question of the query dialog (Yes, Yes to All, No, No to All): the
  // id of the button pressed (the MergeAnswer_t numbers), another id when it
  // was closed.
  virtual int AskQuery(const std::wstring& question, const std::wstring& caption) = 0;
  // The DXF options dialog over its logic (VD_ExportDxfLogic.h): Init when
  // it opens, the clicks as they come, OnOk until it accepts. True for OK.
  virtual bool RunDxfExportDialog(ExportDxfLogic_t& logic) = 0;
  // Lists the waypoints renamed while a document was read.
  virtual void ShowConvertedNames(const std::vector<RenamedWaypoint_t>& names) = 0;

  // Every view of the document refreshes (hint 0: new content; 1: after an
  // undo or redo).
  virtual void UpdateAllViews(int hint) = 0;
  // The list pages refresh after a change; mapsChanged tells whether the
  // map set took part. glo::WindowDoesNotExist_t when there is no form view.
  virtual void UpdateFormView(bool mapsChanged) = 0;
  // The document's title or modified mark changed.
  virtual void OnTitleChanged() = 0;
  // The path goes to the head of the recent-file list.
  virtual void AddToRecentFileList(const std::wstring& path) = 0;
  // Long work starts (true) and ends (false): the wait cursor.
  virtual void SetBusy(bool busy) = 0;

  // Installs a web-link file, announcing success; reports its own
  // failures. True when it was installed.
  virtual bool InstallWebLinkFile(const std::wstring& path) = 0;
  // The installed map products a document's map set is checked against.
  virtual const vdb::MapProductsIntf_t& GetMapProducts() = 0;
  // The clipboard opened for reading until the object goes; null when it
  // cannot be opened.
  virtual std::unique_ptr<vdb::ClipboardIntf_t> OpenClipboard() = 0;
  // The readers of exchange files (VD_ExchangeReaders.h).
  virtual ExchangeReadersIntf_t& GetExchangeReaders() = 0;

  // The "Google Earth required" prompt, modal and owned by no window.
  virtual void ShowGoogleEarthPrompt() = 0;
  // The geographic box that the main frame's map window shows.
  virtual geo::Box_t GetVisibleMapBox() = 0;
};

}  // namespace vd
