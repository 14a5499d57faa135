#include "VD_Document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "VD_ExchangeReaders.h"
#include "VD_ExportDxfLogic.h"
#include "VD_MergeDatabase.h"
#include "VD_Registry.h"
#include "VD_SaveTarget.h"
#include "VD_Selection.h"
#include "fmt/FMT_DxfFormatter.h"
#include "fmt/FMT_TabFormatter.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_WriteGpxFile.h"
#include "kml/KML_Conversion.h"
#include "kml/KML_GoogleEarth.h"
#include "vdb/database/VDB_DatabaseProducts.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"
#include "xml/XML_Exception.h"
#include "xml/XML_IsXmlFile.h"

namespace vd {

namespace {

Document_t* g_document = nullptr;
unsigned g_documentSerial = 0;
unsigned g_categoryFilter = kAllWaypointCategories;

// Texts of the document beyond those the framework and the formats bring.
enum : unsigned {
  kTextUntitled = 37300,
  kTextUndoFailed = 37303,
  kTextRedoFailed = 37304,
  kTextOverlaysNotSaved = 37305,
  kTextPasteFailed = 38100,
  kTextNothingToDraw = 38103,
};

std::wstring DocText(unsigned id) { return win::ResourceString_t(id, "Document", __LINE__).Get(); }
std::wstring DocFormat(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, "Document", __LINE__).FormatArgs(args, "Document", __LINE__);
}
std::wstring AppName() { return win::GetAppMetaData().GetProductName(); }

bool HasExtension(const std::wstring& path, const wchar_t* extension) {
  return glo::NoCaseEqual_t()(win::SplitPath_t(path).GetExtension(), extension);
}

// A name without an extension of its own takes the format's; a name that
// ends in "." is used as typed.
std::wstring WithDefaultExtension(const std::wstring& path, const wchar_t* extension) {
  return win::SplitPath_t(path).GetExtension().empty() ? path + extension : path;
}

// What the framework proves before it reads: the file can be opened for
// reading. A folder is no document.
bool CanOpenForReading(const std::wstring& path) {
  const std::string name = win::ToSystemPath(path);
  struct stat st{};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A well-framed entry whose records are damaged is, to the user, the same
// as any other data this program cannot read.
template <class Read>
void ReadClipboardEntry(const Read& read) {
  try {
    read();
  } catch (const vdb::BadStream_t&) {
    throw vdb::BadClipboardData_t(__FILE__, __LINE__, "The entry's records are damaged.");
  } catch (const doc::InvalidRecordTypeException_t&) {
    throw vdb::BadClipboardData_t(__FILE__, __LINE__, "The entry's header is damaged.");
  }
}

std::wstring FailureText(const std::exception& e) {
  if (const auto* own = dynamic_cast<const glo::Exception_t*>(&e)) return own->GetMessage();
  return glo::ToWideString(e.what(), glo::kCodePageUtf8, true);
}

}  // namespace

// The wait cursor for the length of a scope.
class Document_t::Busy_t {
 public:
  explicit Busy_t(DocumentHostIntf_t& host) : m_host(host) { m_host.SetBusy(true); }
  ~Busy_t() { m_host.SetBusy(false); }
  Busy_t(const Busy_t&) = delete;
  Busy_t& operator=(const Busy_t&) = delete;

 private:
  DocumentHostIntf_t& m_host;
};

unsigned GetWaypointCategoryFilter() { return g_categoryFilter; }
void SetWaypointCategoryFilter(unsigned filter) { g_categoryFilter = filter; }

Document_t::Document_t(DocumentHostIntf_t& host)
    : Document_t(host, vdb::Name_t(vdb::WaypointPreferences_t::Instance().namePrefix.Get()),
                 vdb::WaypointPreferences_t::Instance().nameLength.Get()) {}

Document_t::Document_t(DocumentHostIntf_t& host, const vdb::Name_t& waypointNamePrefix,
                       unsigned maxWaypointNameLength)
    : m_host(host),
      m_serial(++g_documentSerial),
      m_database(waypointNamePrefix, maxWaypointNameLength),
      m_undoJournal(m_database) {
  glo::Assert(g_document == nullptr, "Document", __LINE__);
  g_document = this;
  m_undoJournal.SetOwner(this);
  m_database.GetBroadcaster().Attach(this);
  m_title = DocText(kTextUntitled);
}

Document_t::~Document_t() {
  if (g_document == this) g_document = nullptr;
  try {
    m_database.GetBroadcaster().Detach(this);
  } catch (...) {
    // the database goes with this object anyway
  }
  // The journals drop their actions as they go; nobody is to hear of it.
  m_undoJournal.SetOwner(nullptr);
}

Document_t& Document_t::GetDocument() {
  glo::Assert(g_document != nullptr, "Document", __LINE__);
  return *g_document;
}

bool Document_t::Exists() { return g_document != nullptr; }

void Document_t::SetModifiedFlag(bool modified) { m_modified = modified; }

void Document_t::SetDefaultTitle() { m_title = DocText(kTextUntitled); }

void Document_t::SetPathName(const std::wstring& path, bool addToRecentList) {
  if (m_converted) {
    m_converted = false;
    m_path.clear();
  } else {
    m_path = path;
  }
  if (addToRecentList) m_host.AddToRecentFileList(path);
  m_title = win::SplitPath_t(path).GetFileName();
  m_host.OnTitleChanged();
}

// ---- New and open ----

void Document_t::DeleteContents() {
  m_database.Clear();
  m_database.EndTransaction();
  m_undoJournal.DropAll();
  m_redoJournal.DropAll();
  if (g_categoryFilter != kAllWaypointCategories) {
    g_categoryFilter = kAllWaypointCategories;
    m_host.UpdateAllViews(0);
  }
  // Whatever comes next brings its own origin; a stale mark from a failed
  // open would make the next document of the current version lose its path.
  m_converted = false;
  SetModifiedFlag(false);
  m_path.clear();
  SetDefaultTitle();
}

bool Document_t::OnNewDocument() {
  DeleteContents();
  m_path.clear();
  SetModifiedFlag(false);
  return true;
}

bool Document_t::OnOpenDocument(const std::wstring& path) {
  if (!CanOpenForReading(path)) {
    ReportSaveLoadFailure(61697, path);
    return false;
  }
  if (vdb::IsVdbStream(path)) return OpenDatabaseFile(path);
  const bool ownReader = HasExtension(path, L".loc") || HasExtension(path, L".wlx") || HasExtension(path, L".swx");
  if (!ownReader) return OpenForeignFile(path);
  if (xml::IsXmlFile(path)) {
    if (HasExtension(path, L".loc")) return ImportLoc(path);
    if (HasExtension(path, L".wlx")) return m_host.InstallWebLinkFile(path);
    return ImportSwx(path);
  }
  ReportNotXml(path);
  return false;
}

void Document_t::ReportNotXml(const std::wstring& path) {
  m_host.ShowMessage(DocFormat(8939, {path, AppName()}), win::kMbIconWarning);
}

// ---- Import and paste ----

bool Document_t::OpenForeignFile(const std::wstring& path) {
  // The GPX reader parses the whole file: when its parse proves the file
  // XML, a second parse only to ask would find the same at the cost of the
  // first. When it cannot say (a refusal, a repaired copy), the check still
  // decides, before anything the reader made of the file is shown or kept.
  ExchangeReadersIntf_t& readers = m_host.GetExchangeReaders();
  bool provedXml = false;
  const auto checked = [&] {
    if (provedXml || xml::IsXmlFile(path)) return true;
    ReportNotXml(path);
    return false;
  };
  return ImportWith(path, false, [&](vdb::Database_t& fresh) { provedXml = readers.ReadGpx(path, fresh); }, checked);
}

bool Document_t::ImportSwx(const std::wstring& path) {
  ExchangeReadersIntf_t& readers = m_host.GetExchangeReaders();
  return ImportWith(path, true, [&](vdb::Database_t& fresh) {
    // Removed on every way out, a failed transform or read included.
    const win::SmartTempFile_t gpx(L"tmp", 0);
    readers.TransformSwx(path, gpx.GetPath());
    readers.ReadGpx(gpx.GetPath(), fresh);
  });
}

bool Document_t::ImportLoc(const std::wstring& path) {
  ExchangeReadersIntf_t& readers = m_host.GetExchangeReaders();
  return ImportWith(path, false, [&](vdb::Database_t& fresh) { readers.ReadLoc(path, fresh); });
}

bool Document_t::ImportWith(const std::wstring& path, bool needsData,
                            const std::function<void(vdb::Database_t&)>& read, const std::function<bool()>& checked) {
  const Busy_t busy(m_host);
  vdb::Database_t fresh(m_database.GetWaypointNamePrefix(), m_database.GetMaxWaypointNameLength());
  std::exception_ptr failure;
  try {
    read(fresh);
  } catch (...) {
    failure = std::current_exception();
  }
  // A file the check refuses gets the check's message, whatever the reader
  // made of it.
  if (checked && !checked()) return false;
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const xml::OutOfMemory_t&) {
    m_host.ShowMessage(DocText(9437), win::kMbOk);
    return false;
  } catch (const std::bad_alloc&) {
    m_host.ShowMessage(DocText(9437), win::kMbOk);
    return false;
  } catch (const std::exception& e) {
    // Whatever stopped the reader (XML, the format's own checks, the
    // stylesheet, the file system), the file is not imported and the
    // document stays as it was. The reader's own text (for a parse: the
    // file, line and column) follows the message's last line.
    m_host.ShowMessage(DocFormat(8940, {path}) + FailureText(e), win::kMbOk);
    return false;
  }
  if (needsData && fresh.IsEmpty()) {
    m_host.ShowMessage(DocFormat(9434, {path}), win::kMbOk);
    return false;
  }
  DeleteContents();
  {
    const vdb::SuspendJournal_t nothingToUndo(m_database);
    m_database.TakeContents(fresh);
  }
  m_database.EndTransaction();
  m_undoJournal.DropAll();
  m_redoJournal.DropAll();
  SetModifiedFlag(false);
  m_converted = true;
  m_host.UpdateAllViews(0);
  return true;
}

void Document_t::CreateActiveTrack() {
  const vdb::TrackId_t key = m_database.NewTrackId(DocText(7576));
  vdb::Track_t track;
  m_database.InsertTrack(key, track);
  Selection_t::Instance().SetActiveTrack(key);
}

void Document_t::PasteFromClipboard() {
  const std::unique_ptr<vdb::ClipboardIntf_t> clipboard = m_host.OpenClipboard();
  if (!clipboard) return;
  const std::size_t recorded = m_undoJournal.GetSize();
  m_keepRedo = true;
  try {
    PasteClipboardData(*clipboard);
  } catch (const std::exception& e) {
    // Damaged bytes from another program, or a merge that failed half-way:
    // what was merged goes, and the program goes on.
    m_keepRedo = false;
    RollBackOpenTransaction();
    const std::wstring detail = FailureText(e);
    m_host.ShowMessage(DocText(kTextPasteFailed) + (detail.empty() ? L"" : L"\n\n" + detail), win::kMbIconError);
    return;
  }
  m_keepRedo = false;
  if (m_undoJournal.GetSize() != recorded) m_redoJournal.DropAll();
}

void Document_t::PasteClipboardData(vdb::ClipboardIntf_t& clipboard) {
  vdb::Database_t pasted(m_database.GetWaypointNamePrefix(), m_database.GetMaxWaypointNameLength());
  ReadClipboardEntry([&] { vdb::PasteDatabase(clipboard, pasted); });
  if (pasted.GetTracks().empty() && vdb::ClipboardHasData(clipboard)) {
    // Read once before anything changes: damaged or empty track data leaves
    // no new track behind.
    vdb::Track_t points;
    bool offered = false;
    ReadClipboardEntry([&] { offered = vdb::PasteTrack(clipboard, points); });
    if (!offered || points.GetPointCount() == 0) return;
    Selection_t& selection = Selection_t::Instance();
    if (!selection.IsActiveTrackSet()) CreateActiveTrack();
    // Ends the transaction: a new track and its points are one step.
    selection.PasteTrackpoints(clipboard);
    return;
  }
  MergeDatabase(
      pasted, [this](const std::wstring& question, const std::wstring& caption) { return m_host.AskQuery(question, caption); },
      GetAutoRouterLegs());
  m_database.EndTransaction();
}

bool Document_t::OpenDatabaseFile(const std::wstring& path) {
  const Busy_t busy(m_host);
  if (!CanOpenForReading(path)) {
    ReportSaveLoadFailure(61697, path);
    return false;
  }
  DeleteContents();
  try {
    const vdb::DocReadResult_t read = vdb::OpenDocumentFile(path, m_database);
    m_converted = read.converted;
    const bool removedMaps = ValidateMapSelection();
    m_database.EndTransaction();
    m_undoJournal.DropAll();
    m_redoJournal.DropAll();
    SetModifiedFlag(removedMaps || !read.renames.empty());
    if (!read.renames.empty()) {
      std::vector<RenamedWaypoint_t> names;
      for (const auto& [from, to] : read.renames) names.emplace_back(from.GetName().GetText(), to.GetName().GetText());
      m_host.ShowConvertedNames(names);
    }
    return true;
  } catch (const vdb::NewerVersion_t& e) {
    DeleteContents();
    m_host.ShowMessage(e.GetMessage(), win::kMbIconWarning);
    return false;
  } catch (const std::exception&) {
    // A damaged stream, or anything else that stops the read: the document
    // is left empty and the program goes on.
    DeleteContents();
    m_host.ShowMessage(DocFormat(8939, {path, AppName()}), win::kMbOk);
    return false;
  }
}

bool Document_t::ValidateMapSelection() {
  std::vector<vdb::Map_t> missingMaps;
  std::vector<std::uint32_t> missingProducts;
  std::wstring names;
  if (vdb::CheckMapProducts(m_database, m_host.GetMapProducts(), missingMaps, missingProducts, names)) return false;
  m_host.ShowMessage(DocFormat(8938, {AppName(), names}), win::kMbIconWarning);
  {
    const vdb::SuspendJournal_t noUndo(m_database);
    vdb::RemoveMapsOfMissingProducts(m_database, missingMaps, missingProducts);
  }
  return !missingMaps.empty();
}

const std::wstring& Document_t::GetOpenFilter() {
  if (m_openFilter.empty()) {
    for (unsigned id : {9292u, 9290u, 9268u, 9433u, 10601u}) m_openFilter += DocText(id);
    m_openFilter += DocText(61442) + L"|*.*|";
  }
  return m_openFilter;
}

bool Document_t::FileNew() {
  if (!SaveModified()) return false;
  SetDefaultTitle();
  OnNewDocument();
  m_host.OnTitleChanged();
  return true;
}

bool Document_t::OpenDocumentFile(const std::wstring& path, bool addToRecentList) {
  // A web-link file is installed, never made the document's file.
  if (HasExtension(path, L".wlx")) return OpenChosenFile(path);
  if (!SaveModified()) return false;
  const bool wasModified = IsModified();
  SetModifiedFlag(false);
  if (!OnOpenDocument(path)) {
    if (!IsModified()) {
      SetModifiedFlag(wasModified);  // the document is as it was
    } else {
      SetDefaultTitle();  // an import left part of a file behind
      OnNewDocument();
    }
    m_host.OnTitleChanged();
    return false;
  }
  SetPathName(path, addToRecentList);
  return true;
}

bool Document_t::OpenChosenFile(const std::wstring& path) {
  const bool webLink = HasExtension(path, L".wlx");
  if (!webLink && !SaveModified()) return false;
  const bool opened = OnOpenDocument(path);
  if (opened && !webLink) SetPathName(path, true);
  m_host.OnTitleChanged();
  return opened;
}

// ---- Save ----

bool Document_t::FrameworkSaveModified() {
  if (!IsModified()) return true;
  std::wstring name = m_path.empty() ? m_title : m_path;
  std::wstring prompt = DocText(61699);
  if (const auto at = prompt.find(L"%1"); at != std::wstring::npos) prompt.replace(at, 2, name);
  switch (m_host.ShowMessage(prompt, win::kMbYesNoCancel | win::kMbIconWarning)) {
    case win::kIdCancel:
      return false;
    case win::kIdYes:
      return DoFileSave();
    default:
      return true;
  }
}

bool Document_t::SaveModified() {
  const bool result = FrameworkSaveModified();
  SetModifiedFlag(!result);
  return result;
}

bool Document_t::DoFileSave() {
  if (m_path.empty() || !IsWritableFile(m_path)) return DoSave({});
  return DoSave(m_path);
}

bool Document_t::DoSave(const std::wstring& path, bool replace) {
  std::wstring name = path;
  if (name.empty()) {
    name = m_path;
    if (name.empty() && replace) name = m_title;
    if (!OnFileSaveAs(name)) return false;
  }
  {
    const Busy_t busy(m_host);
    // Nothing was written over the chosen file, so there is nothing to
    // delete after a failure.
    if (!OnSaveDocument(name)) return false;
  }
  if (replace) SetPathName(name, true);
  return true;
}

bool Document_t::OnSaveDocument(const std::wstring& path) {
  const doc::Info_t& current = vdb::GetCurrentDocInfo();
  if (!ConfirmDroppedOverlays(current)) return false;
  if (!IsWritableTarget(path)) {
    ReportSaveLoadFailure(61696, path);
    return false;
  }
  try {
    WriteDatabaseFile(path, m_database, current);
  } catch (const std::exception&) {
    ReportSaveLoadFailure(61698, path);
    return false;
  }
  SetModifiedFlag(false);
  m_host.OnTitleChanged();
  return true;
}

void Document_t::WriteDatabaseFile(const std::wstring& path, const vdb::Database_t& database,
                                   const doc::Info_t& info) {
  if (!IsWritableTarget(path)) throw win::FileError_t(__FILE__, __LINE__, path, win::kErrorAccessDenied);
  vdb::SaveDocumentFile(path, database, info);
}

void Document_t::ShowAccessDenied(const std::wstring& path) {
  m_host.ShowMessage(DocFormat(8928, {path}), win::kMbIconError);
}

const std::wstring& Document_t::GetDefaultExtension() {
  static const std::wstring extension = [] {
    // The document strings: window title, document name, new-file name,
    // filter name, filter extension, ...
    const std::wstring strings = win::ResourceString_t(103, "Document", __LINE__).Get();
    std::size_t start = 0;
    for (int field = 0; field < 4 && start != std::wstring::npos; ++field) {
      start = strings.find(L'\n', start);
      if (start != std::wstring::npos) ++start;
    }
    std::wstring ext;
    if (start != std::wstring::npos) ext = strings.substr(start, strings.find(L'\n', start) - start);
    glo::Assert(ext.empty() || ext[0] == L'.', "Document", __LINE__);
    return ext;
  }();
  return extension;
}

std::vector<SaveAsFormat_t> Document_t::GetSaveAsFormats() const {
  std::vector<SaveAsFormat_t> formats{SaveAsFormat_t::kCurrent, SaveAsFormat_t::kVersion2, SaveAsFormat_t::kVdt,
                                      SaveAsFormat_t::kText};
  if (!m_database.GetWaypoints().empty() || !m_database.GetRoutes().empty() || !m_database.GetTracks().empty()) {
    formats.push_back(SaveAsFormat_t::kDxf);
    formats.push_back(SaveAsFormat_t::kGpx);
  }
  return formats;
}

std::wstring Document_t::GetSaveAsFilter(const std::vector<SaveAsFormat_t>& formats) const {
  std::wstring filter;
  for (SaveAsFormat_t format : formats) {
    switch (format) {
      case SaveAsFormat_t::kCurrent:
        filter += DocFormat(9291, {vdb::GetFormatVersionName(vdb::GetCurrentDocInfo())});
        break;
      case SaveAsFormat_t::kVersion2:
        filter += DocFormat(9291, {vdb::GetFormatVersionName(vdb::GetVersion2DocInfo())});
        break;
      case SaveAsFormat_t::kVdt:
        filter += DocText(9290);
        break;
      case SaveAsFormat_t::kText:
        filter += DocText(9170);
        break;
      case SaveAsFormat_t::kDxf:
        filter += DocText(9172);
        break;
      case SaveAsFormat_t::kGpx:
        filter += DocText(9268);
        break;
    }
  }
  return filter + L"|";
}

bool Document_t::OnFileSaveAs(std::wstring& name) {
  const std::vector<SaveAsFormat_t> formats = GetSaveAsFormats();
  FileChoice_t choice;
  choice.open = false;
  choice.title = DocText(61441);
  choice.filter = GetSaveAsFilter(formats);
  choice.defaultExtension = L"vdb";
  choice.fileName = name.empty() ? m_title : name;
  const std::wstring& folder = Registry_t::Instance().DefaultDirectory().Get();
  if (!folder.empty()) choice.folder = folder;
  choice.filterIndex = 1;
  if (!m_host.ChooseFile(choice)) return false;

  const int index = choice.filterIndex;
  if (index < 1 || index > static_cast<int>(formats.size())) {
    wchar_t code[16];
    std::swprintf(code, 16, L"%x", static_cast<unsigned>(index));
    throw glo::Exception_t(__FILE__, __LINE__, std::wstring(L"Unsupported SaveAs format type ") + code);
  }
  const std::wstring& path = choice.fileName;
  switch (formats[static_cast<std::size_t>(index - 1)]) {
    case SaveAsFormat_t::kCurrent:
      name = WithDefaultExtension(path, GetDefaultExtension().c_str());
      return true;
    case SaveAsFormat_t::kVersion2:
      ExportDatabase(WithDefaultExtension(path, L".vdb"), vdb::GetVersion2DocInfo());
      return false;
    case SaveAsFormat_t::kVdt:
      ExportDatabase(WithDefaultExtension(path, L".vdt"), vdb::GetVdtDocInfo());
      return false;
    case SaveAsFormat_t::kText:
      ExportText(path, win::SplitPath_t(path).GetExtension().empty());
      return false;
    case SaveAsFormat_t::kDxf:
      ExportDxf(path, win::SplitPath_t(path).GetExtension().empty());
      return false;
    case SaveAsFormat_t::kGpx:
      ExportGpx(WithDefaultExtension(path, L".gpx"));
      return false;
  }
  return false;
}

void Document_t::ExportWithFormatter(fmt::Formatter_t& formatter) {
  const Busy_t busy(m_host);
  const vdb::MapProductsIntf_t& products = m_host.GetMapProducts();
  fmt::DriveFormatter(formatter, m_database, [&](const vdb::Map_t& map) { return products.GetMapSize(map); });
}

void Document_t::ExportFormatted(const std::wstring& fileName,
                                 const std::function<std::unique_ptr<fmt::Formatter_t>()>& make) {
  try {
    const std::unique_ptr<fmt::Formatter_t> formatter = make();
    ExportWithFormatter(*formatter);
  } catch (const fmt::NoAccess_t& e) {
    ShowAccessDenied(e.GetFileName());
  } catch (const glo::OutOfRange_t&) {
    m_host.ShowMessage(DocText(8929), win::kMbIconWarning);
  } catch (const std::exception&) {
    // A write that failed (a full disk): the formatter did not finish, so
    // the target is as it was.
    ShowAccessDenied(fileName);
  }
}

void Document_t::ExportText(const std::wstring& path, bool appendExtension) {
  const geo::Settings_t& settings = geo::GetSettings();
  ExportFormatted(appendExtension ? path + L".txt" : path, [&]() -> std::unique_ptr<fmt::Formatter_t> {
    return std::make_unique<fmt::TabFormatter_t>(path, appendExtension, settings);
  });
}

void Document_t::ExportDxf(const std::wstring& path, bool appendExtension) {
  const geo::Box_t box = m_database.GetBounds();
  if (box.IsEmpty()) {
    // Only records without positions (an empty track): nothing to draw.
    m_host.ShowMessage(DocText(kTextNothingToDraw), win::kMbIconWarning);
    return;
  }
  geo::GetSettings();  // the user's datum
  DxfSettings_t settings = DxfSettings_t::Read();
  ExportDxfLogic_t logic(box, geo::GetDefaultDatum(), settings,
                         [this](const std::wstring& text) { m_host.ShowMessage(text, win::kMbIconWarning); });
  if (!m_host.RunDxfExportDialog(logic)) return;
  settings.Write();
  const fmt::DxfOptions_t options = logic.MakeOptions();
  ExportFormatted(appendExtension ? path + L".dxf" : path, [&]() -> std::unique_ptr<fmt::Formatter_t> {
    if (settings.symbols) return std::make_unique<fmt::DxfFormatter_t>(path, appendExtension, options);
    return std::make_unique<fmt::DxfLiteFormatter_t>(path, appendExtension, options);
  });
}

void Document_t::ExportGpx(const std::wstring& path) {
  // The writer replaces the target by a rename, which a read-only file
  // would not stop.
  if (!IsWritableTarget(path)) {
    ShowAccessDenied(path);
    return;
  }
  try {
    const Busy_t busy(m_host);
    gpxex::WriteGpxFile(path, m_database, false);
  } catch (const xml::OutOfMemory_t&) {
    m_host.ShowMessage(DocText(9437), win::kMbOk);
  } catch (const std::bad_alloc&) {
    m_host.ShowMessage(DocText(9437), win::kMbOk);
  } catch (const std::exception&) {
    // The file could not be written; the old one is as it was.
    ShowAccessDenied(path);
  }
}

void Document_t::ExportDatabase(const std::wstring& path, const doc::Info_t& info) {
  if (!ConfirmDroppedOverlays(info)) return;
  try {
    const Busy_t busy(m_host);
    WriteDatabaseFile(path, m_database, info);
  } catch (const std::exception&) {
    ShowAccessDenied(path);
  }
}

bool Document_t::ConfirmDroppedOverlays(const doc::Info_t& info) {
  const std::size_t overlays = m_database.GetKmlOverlays().size();
  if (overlays == 0 || info.formatVersion >= vdb::kFormatVersionOverlays) return true;
  return m_host.ShowMessage(DocFormat(kTextOverlaysNotSaved, {std::to_wstring(overlays)}),
                            win::kMbOkCancel | win::kMbIconWarning) == win::kIdOk;
}

void Document_t::ReportSaveLoadFailure(unsigned defaultTextId, const std::wstring& path) {
  m_host.ShowMessage(DocText(defaultTextId) + L"\n\n" + path, win::kMbIconWarning);
}

// ---- Undo and redo ----

void Document_t::Replay(jnl::Journal_t& from, jnl::Journal_t& recording, unsigned failureTextId) {
  if (!from.IsEmpty()) {
    m_database.SetJournal(&recording);
    try {
      m_database.Replay(from);
    } catch (const std::exception& e) {
      m_database.SetJournal(&m_undoJournal);
      const std::wstring detail = FailureText(e);
      m_host.ShowMessage(DocText(failureTextId) + (detail.empty() ? L"" : L"\n\n" + detail), win::kMbIconError);
    }
    m_database.SetJournal(&m_undoJournal);
  }
  m_host.UpdateAllViews(1);
}

void Document_t::OnEditUndo() { Replay(m_undoJournal, m_redoJournal, kTextUndoFailed); }

void Document_t::OnEditRedo() { Replay(m_redoJournal, m_undoJournal, kTextRedoFailed); }

void Document_t::RollBackOpenTransaction() {
  m_undoJournal.RollBackOpenTransaction();
  m_host.UpdateAllViews(1);
}

void Document_t::OnTransactionStarted() {
  if (m_keepRedo) return;
  const jnl::Journal_t* replaying = m_database.GetReplayingJournal();
  if (replaying != &m_undoJournal && replaying != &m_redoJournal) m_redoJournal.DropAll();
}

void Document_t::OnTransactionComplete(unsigned changeFlags) {
  if (changeFlags == vdb::kVolumeLabelChanged) return;
  try {
    m_host.UpdateFormView((changeFlags & vdb::kMapsChanged) != 0);
  } catch (const glo::WindowDoesNotExist_t&) {
    // no form view to refresh
  }
}

void Document_t::OnJournalChanged(jnl::Journal_t& journal) {
  if (&journal == &m_undoJournal) SetModifiedFlag(!m_undoJournal.IsEmpty());
}

void Document_t::OnViewInGoogleEarth() {
  const kml::GoogleEarth_t& googleEarth = kml::GoogleEarth_t::GetInstance();
  if (!googleEarth.IsInstalled()) {
    m_host.ShowGoogleEarthPrompt();
    return;
  }
  const Busy_t busy(m_host);
  const std::wstring path = win::GetAppTempFolder() + L"temp.kml";
  // A file that could not be written has been reported; whatever stands
  // at the path is not what the user asked to see.
  if (kml::WriteViewFile(m_database, m_host.GetVisibleMapBox(), path)) googleEarth.OpenFile(path);
}

}  // namespace vd
