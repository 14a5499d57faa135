#pragma once
// The one document of the program: the user-data database with its undo and
// redo journals, the file it came from, and how files are opened, saved and
// exported. Plain C++: what it needs from the user and the windows it asks
// of its host (VD_DocumentHost.h).
//
// The modified mark follows the undo journal: a recorded change sets it,
// emptying the journal (open, import, new) clears it, Undo leaves it, and a
// save at the current version clears it until the next change.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VD_DocumentHost.h"
#include "doc/DOC_Info.h"
#include "jnl/JNL_Journal.h"
#include "jnl/JNL_JournalOwner.h"
#include "jnl/JNL_UndoJournal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"

namespace fmt {
class Formatter_t;
}

namespace vd {

// The formats of Save As, in the order of its filter list.
enum class SaveAsFormat_t : int {
  kCurrent = 1,  // document version 3 (format 109)
  kVersion2 = 2,  // document version 2 (format 108)
  kVdt = 3,  // the older own format (format 105)
  kText = 4,
  kDxf = 5,
  kGpx = 6,
};

class Document_t : public vdb::StdObserver_t, public jnl::JournalOwner_t {
 public:
  // The database takes the name prefix and longest made-up name of the
  // waypoint preferences.
  explicit Document_t(DocumentHostIntf_t& host);
  Document_t(DocumentHostIntf_t& host, const vdb::Name_t& waypointNamePrefix, unsigned maxWaypointNameLength);
  ~Document_t() override;
  Document_t(const Document_t&) = delete;
  Document_t& operator=(const Document_t&) = delete;

  // The document of the program; glo::Assert_t (source "Document") when
  // there is none.
  static Document_t& GetDocument();
  static bool Exists();
  // Tells documents apart over the run (each construction takes the next
  // number), for objects that outlive one.
  unsigned GetSerial() const { return m_serial; }

  vdb::Database_t& GetDatabase() { return m_database; }
  const vdb::Database_t& GetDatabase() const { return m_database; }
  DocumentHostIntf_t& GetHost() const { return m_host; }

  // ---- The file and the title ----
  // Empty while the document has no file (new, imported, older version).
  const std::wstring& GetPathName() const { return m_path; }
  // The file name without folder and extension, or "Untitled".
  const std::wstring& GetTitle() const { return m_title; }
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified);
  // Takes the path as the document's file and its name as the title. A
  // document whose content was converted keeps no path (the next Save asks
  // for a name); the path still goes to the recent-file list when asked.
  void SetPathName(const std::wstring& path, bool addToRecentList = true);
  // True when the content did not come from a file of the current version.
  bool IsConverted() const { return m_converted; }

  // ---- New and open ----
  // Empties the database and both journals; no path, the default title,
  // not modified, the list filter back to all categories.
  void DeleteContents();
  bool OnNewDocument();
  // Opens a file by its content: a document file, an XML exchange file by
  // its extension (a web-link file is installed and leaves the document
  // alone), anything else is refused with message 8939. Every failure is
  // reported here; false leaves the document unchanged or emptied as the
  // message says.
  bool OnOpenDocument(const std::wstring& path);
  // Reads a document file (current, older or the older own format).
  bool OpenDatabaseFile(const std::wstring& path);
  // Removes, without undo, the maps of products that are not installed and
  // says so (8938). True when a map of a missing product was removed.
  bool ValidateMapSelection();
  // The filter of the File Open dialog.
  const std::wstring& GetOpenFilter();

  // The framework's ways in: File New (save changes first, then empty) and
  // opening a file from the command line or the recent-file list (save
  // changes first, then open; a failed open that emptied the document
  // leaves a new one). False when nothing was opened.
  bool FileNew();
  bool OpenDocumentFile(const std::wstring& path, bool addToRecentList = true);
  // File Open's and a dropped file's way in: a web-link file is installed
  // without asking to save changes and without becoming the document's file.
  bool OpenChosenFile(const std::wstring& path);

  // ---- Import and paste ----
  // Replace the content by the exchange file's (GPX of either version, a
  // fitness log through its stylesheet, LOC): the file is read into a fresh
  // database, which the document takes over only when the read succeeded.
  // Afterwards the document is not modified, has no history and is
  // converted (Save asks for a name). A refused file is reported (8940
  // followed by the reader's text, 9437; 9434 for a fitness log without
  // data) and changes nothing.
  bool OpenForeignFile(const std::wstring& path);
  bool ImportSwx(const std::wstring& path);
  bool ImportLoc(const std::wstring& path);
  // The Paste command: a "Database" entry merges into the document as one
  // undoable step, asking before records are replaced; a "Track" entry
  // alone (or beside a database without tracks) adds its points to the
  // active track, or to a new one. Damaged clipboard data and a failure
  // half-way are reported and leave the document and both histories as they
  // were.
  void PasteFromClipboard();
  // Inserts an empty track named "Track" (made distinct) and makes it the
  // active track; the transaction stays open.
  void CreateActiveTrack();

  // ---- Save ----
  // Asks "Save changes to ...?" when modified; Yes saves. False when the
  // user cancels or the save fails.
  bool SaveModified();
  // The Save command: Save As when there is no file or it is read-only.
  bool DoFileSave();
  // The Save As command.
  bool FileSaveAs() { return DoSave({}, true); }
  // Saves at the current version under the path; an empty path asks for a
  // name (Save As). With replace the path becomes the document's file.
  bool DoSave(const std::wstring& path, bool replace = true);
  // Writes the current version; false after a refusal or failure (reported).
  bool OnSaveDocument(const std::wstring& path);
  // The Save As dialog and the exports: true only when the caller is to save
  // the current version under the returned name.
  bool OnFileSaveAs(std::wstring& name);
  // Writes a document stream through a temporary file; the target must be
  // writable (a read-only file is refused although a rename could replace
  // it). Failures throw win::FileError_t and leave the old file as it was.
  static void WriteDatabaseFile(const std::wstring& path, const vdb::Database_t& database, const doc::Info_t& info);
  // 8928 "Access to ... was denied."
  void ShowAccessDenied(const std::wstring& path);
  // ".vdb".
  static const std::wstring& GetDefaultExtension();
  // The export driver: Start, WriteHeader, then each table that holds
  // records (waypoints, routes with the database, tracks, maps with the size
  // of their installed tile) in key order between its begin and end, then
  // Finish, under the wait cursor. Failures pass on; a formatter that does
  // not reach Finish leaves its target as it was.
  void ExportWithFormatter(fmt::Formatter_t& formatter);
  // Save As's text and DXF rows: makes the formatter and drives it, then
  // reports a file that cannot be written (8928 with the formatter's file
  // name), a position outside the UTM zone (8929) or any other failure
  // (8928 with fileName). The document itself never changes.
  void ExportFormatted(const std::wstring& fileName, const std::function<std::unique_ptr<fmt::Formatter_t>()>& make);
  // The Save As filter rows this document offers, by code.
  std::vector<SaveAsFormat_t> GetSaveAsFormats() const;
  std::wstring GetSaveAsFilter(const std::vector<SaveAsFormat_t>& formats) const;

  // ---- Undo and redo ----
  bool CanUndo() const { return !m_undoJournal.IsEmpty(); }
  bool CanRedo() const { return !m_redoJournal.IsEmpty(); }
  // A failed replay is reported; the views refresh in any case.
  void OnEditUndo();
  void OnEditRedo();
  // Withdraws the open transaction of an operation that failed half-way.
  void RollBackOpenTransaction();
  const jnl::Journal_t& GetUndoJournal() const { return m_undoJournal; }
  const jnl::Journal_t& GetRedoJournal() const { return m_redoJournal; }

  // ---- Google Earth ----
  // "View in Google Earth" (32907): without Google Earth its prompt; else
  // the user data as "temp.kml" in the program's temporary folder, with the
  // map window's area as the view, opened in Google Earth once the file is
  // complete.
  void OnViewInGoogleEarth();

  // ---- Notifications ----
  void OnTransactionStarted() override;
  void OnTransactionComplete(unsigned changeFlags) override;
  void OnJournalChanged(jnl::Journal_t& journal) override;

 private:
  class Busy_t;
  // The framework's question before the document is replaced or closed.
  bool FrameworkSaveModified();
  // The framework's report of an open or save failure: its default text
  // and the file's path.
  void ReportSaveLoadFailure(unsigned defaultTextId, const std::wstring& path);
  void SetDefaultTitle();
  // Export rows 2 and 3 of Save As.
  void ExportDatabase(const std::wstring& path, const doc::Info_t& info);
  // Rows 4 to 6: the name as chosen, and whether the format's extension is
  // to be appended.
  void ExportText(const std::wstring& path, bool appendExtension);
  void ExportDxf(const std::wstring& path, bool appendExtension);
  void ExportGpx(const std::wstring& path);

  // The user's go-ahead when the format drops the document's KML overlays.
  bool ConfirmDroppedOverlays(const doc::Info_t& info);
  // Reads the file into a fresh database and takes it over; a fitness log
  // must bring data. `checked`, when given, is asked after the read and
  // before any message: false ends the import (it has said why).
  bool ImportWith(const std::wstring& path, bool needsData, const std::function<void(vdb::Database_t&)>& read,
                  const std::function<bool()>& checked = {});
  void ReportNotXml(const std::wstring& path);
  // Merges the clipboard's database, or pastes its track points.
  void PasteClipboardData(vdb::ClipboardIntf_t& clipboard);
  void Replay(jnl::Journal_t& from, jnl::Journal_t& recording, unsigned failureTextId);

  DocumentHostIntf_t& m_host;
  unsigned m_serial;
  vdb::Database_t m_database;
  jnl::UndoJournal_t m_undoJournal;
  jnl::Journal_t m_redoJournal;
  bool m_converted = false;
  // While a paste runs, the redo history waits: it goes only once the paste
  // has succeeded and changed something.
  bool m_keepRedo = false;
  bool m_modified = false;
  std::wstring m_path;
  std::wstring m_title;
  std::wstring m_openFilter;
};

// The waypoint category filter of the lists; 16 shows all categories.
unsigned GetWaypointCategoryFilter();
void SetWaypointCategoryFilter(unsigned filter);
inline constexpr unsigned kAllWaypointCategories = 16;

}  // namespace vd
