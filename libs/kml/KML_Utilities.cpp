#include "kml/KML_Utilities.h"

#include "glo/GLO_NoCase.h"
#include "kml/KML_Exception.h"
#include "kml/KML_Schemas.h"
#include "kml/impl/KML_Bindings.h"
#include "kml/impl/KML_Paths.h"
#include "vdb/VDB_Database.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"
#include "xsl/XSL_XmlTransformer.h"
#include "zip/ZIP_UnzipFile.h"

namespace kml {

namespace {

constexpr unsigned kIdsNotImported = 8940;

bool HasExtension(const std::wstring& path, const wchar_t* extension) {
  return glo::NoCaseEqual_t()(win::SplitPath_t(path).GetExtension(), extension);
}

std::wstring WithoutTrailingSeparator(std::wstring folder) {
  while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  return folder;
}

// Refuses an archive of too many entries, or one that unpacks to far more
// than it holds, once it has been measured and before its first file is
// written. (The extractor itself stops at the total size.)
class KmzLimits_t : public zip::ProgressMonitorIntf_t {
 public:
  explicit KmzLimits_t(std::uint64_t archiveBytes) : m_archiveBytes(archiveBytes) {}
  void OnTotals(std::uint32_t fileCount, std::uint64_t totalBytes) override {
    const bool bomb = totalBytes > kKmzRatioFloor && totalBytes / std::max<std::uint64_t>(m_archiveBytes, 1) > kMaxKmzRatio;
    if (fileCount > kMaxKmzEntries || bomb)
      throw Exception_t(__FILE__, __LINE__, L"The KMZ archive unpacks to too much.");
  }
  void OnBegin() override {}
  void OnStart() override {}
  void OnFinish() override {}
  void OnFailure() override {}
  void OnFileBegin(const zip::MonitorEntry_t&, std::uint64_t) override {}
  void OnBytes(std::uint32_t) override {}
  void OnFileEnd() override {}

 private:
  std::uint64_t m_archiveBytes;
};

// Removes a file of ours when the scope ends, however it ends.
class RemovedAtEnd_t {
 public:
  explicit RemovedAtEnd_t(std::wstring path) : m_path(std::move(path)) {}
  ~RemovedAtEnd_t() { win::DeleteFile(m_path); }
  RemovedAtEnd_t(const RemovedAtEnd_t&) = delete;
  RemovedAtEnd_t& operator=(const RemovedAtEnd_t&) = delete;

 private:
  std::wstring m_path;
};

}  // namespace

std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folderIn) {
  if (!HasExtension(path, L".kmz")) return {};
  const std::wstring folder = WithoutTrailingSeparator(folderIn);
  win::CreateFolder(folder + L"/");
  zip::UnzipFile_t archive(path);
  std::uint64_t archiveBytes = 0;
  {
    win::FoundFile_t file(path);
    if (file.IsFound()) archiveBytes = file.GetSize();
  }
  KmzLimits_t limits(archiveBytes);
  archive.monitor = &limits;
  archive.maxUnpackedBytes = kMaxKmzBytes;
  archive.Extract(folder);
  std::wstring kmlPath;
  for (win::FoundFile_t entry(folder + L"/*"); entry.IsFound(); entry.FindNext()) {
    if (!entry.IsDirectory() && HasExtension(entry.GetName(), L".kml"))
      kmlPath = win::SplitPath_t(folder + L"/" + entry.GetName()).GetFullPath();
  }
  return kmlPath;
}

std::unique_ptr<DocumentIntf_t> ParseKml(const std::wstring& normalisedPath, const std::wstring&,
                                         xml::IStream_t& input) {
  try {
    xml::Reader_t reader(input, GetKmlSchemas());
    const xml::DomElement_t root = reader.GetDocumentElement();
    if (!IsKml22Namespace(root.GetNamespaceURI().GetOrEmpty())) return nullptr;
    const auto documents = impl::BindElements<kml22::DocumentType>(*root.Get(), u"Document", true);
    auto groundOverlays = impl::BindElements<kml22::GroundOverlayType>(*root.Get(), u"GroundOverlay", true);
    return std::make_unique<Document2x_t>(normalisedPath, documents, std::move(groundOverlays));
  } catch (const xml::ParseException_t& e) {
    throw InvalidKmlFile_t(__FILE__, __LINE__, e.what());
  }
}

std::unique_ptr<DocumentIntf_t> ReadKmlFile(const std::wstring& path, const std::wstring& baseFolder) {
  GetKmlSchemas();
  // The name is reserved for as long as the copy beside it lives.
  const win::SmartTempFile_t reserved(L"tmp", 0);
  const std::wstring normalisedPath = reserved.GetPath() + L".kml";
  const RemovedAtEnd_t normalised(normalisedPath);
  xsl::TransformXml(path, normalisedPath, kNormalizeStylesheet);
  xml::IFileStream_t input(normalisedPath);
  return ParseKml(normalisedPath, baseFolder, input);
}

bool ImportKmzFile(const std::wstring& path, const std::wstring& relocationFolder, vdb::Database_t& database,
                   const std::wstring& extractionFolder, const MessageFunction_t& showMessage) {
  const bool folderExisted = win::FolderExists(extractionFolder);
  try {
    const vdb::KmlOverlayDataId_t key(vdb::Name_t(win::SplitPath_t(path).GetFileName()));
    // Checked first: unpacking would overwrite the images of the overlay
    // that has the name.
    if (database.FindKmlOverlay(key) != nullptr)
      throw Exception_t(__FILE__, __LINE__, L"A KML overlay of that name exists: " + path);
    std::wstring kmlPath = ExtractKmz(path, extractionFolder);
    if (kmlPath.empty()) kmlPath = path;
    const std::unique_ptr<DocumentIntf_t> document = ReadKmlFile(kmlPath, impl::FolderOf(kmlPath));
    if (!document) throw glo::Exception_t(__FILE__, __LINE__, L"Failed to read the file: " + kmlPath);
    std::vector<vdb::KmlGroundOverlay_t> records;
    document->GetGroundOverlayRecords(records, kmlPath, relocationFolder);
    vdb::KmlOverlayData_t data(records, {});
    database.InsertNewKmlOverlay(key, data);
    return true;
  } catch (...) {
    if (!folderExisted && HasExtension(path, L".kmz")) {
      try {
        win::DeleteFolderTree(extractionFolder, 0);
      } catch (const glo::Exception_t&) {
      }
    }
    showMessage(win::ResourceString_t(kIdsNotImported, __FILE__, __LINE__).Format(path, __FILE__, __LINE__));
    return false;
  }
}

}  // namespace kml
