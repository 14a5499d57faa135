/*
 * Moves KML overlays between files and the database, both ways. An import unpacks a KMZ,
 * transforms the KML into a temporary copy, parses that against the schemas and stores the
 * resulting ground overlay records. Reading is recursive: a network link's file is downloaded and
 * read by the same functions, its overlays are appended to those of the file naming it, and one
 * LinkState_t is passed down to bound the whole tree. An export writes the document and any
 * renamed images into a private folder and builds the archive from there. Temporary copies belong
 * to scope objects, which act on an exception too.
 */
#include "kml/KML_Utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "kml/KML_Exception.h"
#include "kml/KML_Schemas.h"
#include "kml/impl/KML_Bindings.h"
#include "kml/impl/KML_Paths.h"
#include "net/NET_BinaryDownloader.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Error.h"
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
#include "zip/ZIP_ZipFile.h"

namespace kml {

namespace {

constexpr unsigned kIdsNotImported = 8940;

// The extension includes its dot, and letter case does not count: "Map.KMZ" matches ".kmz".
bool HasExtension(const std::wstring& path, const wchar_t* extension) {
  return glo::NoCaseEqual_t()(win::SplitPath_t(path).GetExtension(), extension);
}

// Cuts "maps//" to "maps" but keeps at least one character, so the root "/" does not become an
// empty path.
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
    // Whole-number division: a 20000-byte archive may unpack to 2019999 bytes (ratio 100), while
    // 2020000 bytes (ratio 101) are refused. Up to 1 MiB the ratio does not count. An archive size
    // of 0 is taken as 1 to avoid dividing by zero.
    const bool bomb = totalBytes > kKmzRatioFloor && totalBytes / std::max<std::uint64_t>(m_archiveBytes, 1) > kMaxKmzRatio;
    if (fileCount > kMaxKmzEntries || bomb)
      throw Exception_t(__FILE__, __LINE__, L"The KMZ archive unpacks to too much.");
  }
  // The decision falls in OnTotals; the other events need no action here.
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
  // Not copyable: a second object with the same path would delete the file while the first still
  // needs it.
  RemovedAtEnd_t(const RemovedAtEnd_t&) = delete;
  RemovedAtEnd_t& operator=(const RemovedAtEnd_t&) = delete;

 private:
  std::wstring m_path;
};

}  // namespace

// Unpacks first, then looks for the KML in the folder itself and not in the archive's list, so a
// .kml file that was already there counts as well. Subfolders are not searched.
std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folderIn) {
  if (!HasExtension(path, L".kmz")) return {};
  const std::wstring folder = WithoutTrailingSeparator(folderIn);
  win::CreateFolder(folder + L"/");
  zip::UnzipFile_t archive(path);
  std::uint64_t archiveBytes = 0;
  {
    // This size is the divisor of the ratio check; it stays 0 when the file is not found.
    win::FoundFile_t file(path);
    if (file.IsFound()) archiveBytes = file.GetSize();
  }
  KmzLimits_t limits(archiveBytes);
  // A plain pointer to a local object: limits must live until Extract has returned.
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

namespace {

// The network links being followed for one top-level file.
struct LinkState_t {
  std::vector<std::wstring> chain;  // the addresses being read, outermost first
  // Counts over the whole tree of links and is never lowered, unlike chain, which shrinks again as
  // files are finished.
  unsigned followed = 0;
};

// One set of limits for the whole process, made on first use.
NetworkLinkLimits_t& LinkLimits() {
  static NetworkLinkLimits_t limits;
  return limits;
}

// A fresh folder of our own in the private temporary folder (with a
// trailing "/"), removed with everything in it when the scope ends.
class PrivateFolder_t {
 public:
  PrivateFolder_t() {
    // mkdtemp replaces the six X in place with a unique ending and creates the folder for its
    // owner alone. The pattern must therefore be a writable buffer, and it holds the real name
    // afterwards.
    std::string pattern = win::ToSystemPath(win::GetTempFolder()) + "kml-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw Exception_t(__FILE__, __LINE__, L"No private folder.");
    m_path = win::FromSystemPath(pattern) + L"/";
  }
  ~PrivateFolder_t() {
    // An exception leaving a destructor would end the program, so a folder that cannot be removed
    // is left behind quietly.
    try {
      win::DeleteFolderTree(m_path, win::kFileAttributeReadOnly);
    } catch (const glo::Exception_t&) {
    }
  }
  PrivateFolder_t(const PrivateFolder_t&) = delete;
  PrivateFolder_t& operator=(const PrivateFolder_t&) = delete;
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
};

bool IsWebAddress(const std::wstring& href) {
  std::wstring lower = href.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + 32 : c; });
  return lower.rfind(L"http://", 0) == 0 || lower.rfind(L"https://", 0) == 0;
}

bool StartsLikeZip(const std::wstring& path) {
  std::ifstream in(win::ToSystemPath(path), std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // The signature of a ZIP archive's first entry. A file shorter than four bytes, or one that
  // cannot be opened, is not taken for an archive.
  return in.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

bool SameBytes(const std::wstring& a, const std::wstring& b) {
  std::ifstream first(win::ToSystemPath(a), std::ios::binary), second(win::ToSystemPath(b), std::ios::binary);
  // This form of equal compares the lengths too, so a file that is only the beginning of the other
  // differs. A file that cannot be opened counts as different.
  return first && second && std::equal(std::istreambuf_iterator<char>(first), {}, std::istreambuf_iterator<char>(second), {});
}

// Copies the images of a linked file's "files" folder below the top-level
// file's one. An image of the same name and other bytes keeps the name it
// has there; the linked one takes a free name, noted in renamed.
void CopyLinkedImages(const std::wstring& linkedFolder, const std::wstring& baseFolder,
                      std::map<std::wstring, std::wstring>& renamed) {
  const std::wstring from = linkedFolder + L"files/";
  if (!win::FolderExists(from)) return;
  const std::wstring to = (baseFolder.empty() || baseFolder.back() == L'/' ? baseFolder : baseFolder + L"/") + L"files/";
  win::CreateFolder(to);
  for (win::FoundFile_t entry(from + L"*"); entry.IsFound(); entry.FindNext()) {
    // Subfolders are not descended into, and a symbolic link is passed over so that the file it
    // points at is not copied in its place.
    if (entry.IsDirectory() || entry.IsSymbolicLink()) continue;
    const std::wstring& name = entry.GetName();
    std::wstring target = name;
    const win::SplitPath_t split(name);
    // With "a.png" taken by other bytes the loop tries "a-2.png", then "a-3.png" and so on. It
    // stops at a free name or at a file with the same bytes, which is then shared instead of
    // copied.
    for (unsigned n = 2; win::FileExists(to + target) && !SameBytes(from + name, to + target); ++n)
      target = split.GetFileName() + L"-" + std::to_wstring(n) + split.GetExtension();
    if (!win::FileExists(to + target)) win::CopyFile(from + name, to + target, false);
    // Noted even when nothing was copied: the overlay must still point at the name under which the
    // bytes were found.
    if (target != name) renamed[name] = target;
  }
}

// The overlays with their icons pointed at the names their images were
// given below the top-level file.
GroundOverlayList_t WithRenamedImages(const GroundOverlayList_t& overlays,
                                      const std::map<std::wstring, std::wstring>& renamed) {
  GroundOverlayList_t result;
  for (const auto& overlay : overlays) {
    const auto& icon = overlay->Icon();
    if (icon.present() && icon.get().href().present()) {
      const std::wstring href = impl::FromBinding(icon.get().href().get());
      // With "a.png" renamed to "a-2.png", the reference "files/a.png" is looked up as "a.png" and
      // becomes "files/a-2.png". A reference that does not start with "files/" is left alone.
      const auto found = href.rfind(L"files/", 0) == 0 ? renamed.find(href.substr(6)) : renamed.end();
      if (found != renamed.end()) {
        // The bound overlays are shared and const, so the change goes into a copy; unchanged
        // overlays keep sharing the object.
        auto copy = std::make_shared<kml22::GroundOverlayType>(*overlay);
        copy->Icon().get().href(glo::ToUtf8(L"files/" + found->second));
        result.push_back(std::move(copy));
        continue;
      }
    }
    result.push_back(overlay);
  }
  return result;
}

std::unique_ptr<DocumentIntf_t> ReadLinkedKmlFile(const std::wstring& path, const std::wstring& baseFolder,
                                                  LinkState_t& state);

// Fetches the file a network link names and appends its ground overlays.
void AppendLinkedOverlays(const std::wstring& href, const std::wstring& baseFolder, LinkState_t& state,
                          GroundOverlayList_t& overlays) {
  const NetworkLinkLimits_t& limits = LinkLimits();
  if (!IsWebAddress(href)) throw Exception_t(__FILE__, __LINE__, L"Only web addresses are followed: " + href);
  // The chain is empty while the top-level file is read. With maxDepth 4, links in that file and
  // in linked files one to three levels down are followed, and a link in a fourth-level file is
  // refused.
  if (state.chain.size() >= limits.maxDepth) throw Exception_t(__FILE__, __LINE__, L"Links lead too deep: " + href);
  if (state.followed >= limits.maxLinks) throw Exception_t(__FILE__, __LINE__, L"Too many links: " + href);
  // Compares the exact text of the address, and only with files still being read. The same address
  // named twice side by side is no cycle and is fetched twice.
  if (std::find(state.chain.begin(), state.chain.end(), href) != state.chain.end())
    throw Exception_t(__FILE__, __LINE__, L"The link leads back to a file being read: " + href);
  // Counted before the download, so a link that fails uses up its share of maxLinks too.
  ++state.followed;
  const PrivateFolder_t folder;
  net::DownloadItem_t item;
  item.url = href;
  net::BinaryDownloader_t downloader({item});
  downloader.maxBytes = limits.maxBytes;
  downloader.maxTime = limits.maxTime;
  thr::CancelRequestedFunctor_t never;
  downloader.Download(never, nullptr, {});
  if (downloader.GetSucceeded().empty() || downloader.GetDownloadedFiles().empty())
    throw Exception_t(__FILE__, __LINE__, L"The link could not be fetched: " + href);
  const std::wstring downloaded = downloader.GetDownloadedFiles().front()->GetPath();
  // The name comes from the address: one path component, its kind from the
  // bytes when the address does not say.
  std::wstring name = impl::SafePathComponent(impl::HrefFileName(href.substr(0, href.find_first_of(L"?#"))));
  // An address ending in "maps/trail?x=1" gives "trail", which becomes "trail.kmz" or "trail.kml"
  // by its bytes. The bytes win over a wrong ending: a "trail.kmz" that is no archive becomes
  // "trail.kmz.kml", so ExtractKmz passes it by.
  const bool zip = StartsLikeZip(downloaded);
  const std::wstring extension = win::SplitPath_t(name).GetExtension();
  if (zip && !glo::NoCaseEqual_t()(extension, L".kmz")) name += L".kmz";
  if (!zip && !glo::NoCaseEqual_t()(extension, L".kml")) name += L".kml";
  const std::wstring linkedPath = folder.GetPath() + name;
  // Moved into the private folder, so that it goes away with it.
  if (!win::RenameFile(downloaded, linkedPath)) throw Exception_t(__FILE__, __LINE__, L"Cannot keep " + href);
  std::wstring linkedKml = ExtractKmz(linkedPath, folder.GetPath() + L"unpacked");
  // ExtractKmz answers empty for a plain KML file, which is then read directly.
  if (linkedKml.empty()) linkedKml = linkedPath;
  std::map<std::wstring, std::wstring> renamed;
  // For an archive this is the unpacked folder; a plain KML file lies alone in the private folder,
  // so there are no images to copy.
  CopyLinkedImages(impl::FolderOf(linkedKml), baseFolder, renamed);
  // The address is in the chain only while its file is read, so links inside see it as an
  // ancestor. It is taken out on both ways out; otherwise the next link of the parent would count
  // as one level deeper.
  state.chain.push_back(href);
  std::unique_ptr<DocumentIntf_t> child;
  try {
    child = ReadLinkedKmlFile(linkedKml, baseFolder, state);
  } catch (...) {
    state.chain.pop_back();
    throw;
  }
  state.chain.pop_back();
  if (!child) throw Exception_t(__FILE__, __LINE__, L"The link does not name a KML file: " + href);
  // Appended last, once the child has been read whole: a link that fails adds no overlays. The
  // child's list already includes those of its own links.
  for (auto& overlay : WithRenamedImages(child->GetGroundOverlays(), renamed)) overlays.push_back(std::move(overlay));
}

// Binds the elements of one normalised document and then follows its links through
// AppendLinkedOverlays, which comes back here by way of ReadLinkedKmlFile. The state must be the
// one of the top-level call, or the limits would start afresh at each level.
std::unique_ptr<DocumentIntf_t> ParseLinkedKml(const std::wstring& normalisedPath, const std::wstring& baseFolder,
                                               xml::IStream_t& input, LinkState_t& state) {
  try {
    xml::Reader_t reader(input, GetKmlSchemas());
    const xml::DomElement_t root = reader.GetDocumentElement();
    // Null tells the caller that the file is well-formed XML but not KML, as opposed to a broken
    // file, which throws.
    if (!IsKml22Namespace(root.GetNamespaceURI().GetOrEmpty())) return nullptr;
    const auto documents = impl::BindElements<kml22::DocumentType>(*root.Get(), u"Document", true);
    // Not const, because the overlays of the links are appended behind the file's own.
    auto groundOverlays = impl::BindElements<kml22::GroundOverlayType>(*root.Get(), u"GroundOverlay", true);
    const auto links = impl::BindElements<kml22::NetworkLinkType>(*root.Get(), u"NetworkLink", false);
    for (const auto& link : links) {
      // The deprecated Url element is not looked at.
      if (!link->Link().present() || !link->Link().get().href().present()) continue;
      const std::wstring href = impl::FromBinding(link->Link().get().href().get());
      // Caught link by link: a failure is reported on the error output and the next link is still
      // tried.
      try {
        AppendLinkedOverlays(href, baseFolder, state, groundOverlays);
      } catch (const glo::Exception_t& e) {
        std::fprintf(stderr, "%s %s %d\n", e.what(), e.GetSourceFile().c_str(), static_cast<int>(e.GetLine()));
      } catch (const xsd::cxx::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
    return std::make_unique<Document2x_t>(normalisedPath, documents, std::move(groundOverlays));
  } catch (const xml::ParseException_t& e) {
    throw InvalidKmlFile_t(__FILE__, __LINE__, e.what());
  }
}

std::unique_ptr<DocumentIntf_t> ReadLinkedKmlFile(const std::wstring& path, const std::wstring& baseFolder,
                                                  LinkState_t& state) {
  // Called for its side effect: it registers the custom resources, among them the stylesheet the
  // transform loads below.
  GetKmlSchemas();
  // The name is reserved for as long as the copy beside it lives.
  const win::SmartTempFile_t reserved(L"tmp", 0);
  const std::wstring normalisedPath = reserved.GetPath() + L".kml";
  // Set up before the transform writes, so a half-written copy is removed as well. Objects end in
  // reverse order: first the input stream, then the copy, and the reserved name last.
  const RemovedAtEnd_t normalised(normalisedPath);
  xsl::TransformXml(path, normalisedPath, kNormalizeStylesheet);
  xml::IFileStream_t input(normalisedPath);
  return ParseLinkedKml(normalisedPath, baseFolder, input, state);
}

}  // namespace

const NetworkLinkLimits_t& GetNetworkLinkLimits() { return LinkLimits(); }
void SetNetworkLinkLimits(const NetworkLinkLimits_t& limits) { LinkLimits() = limits; }

std::unique_ptr<DocumentIntf_t> ParseKml(const std::wstring& normalisedPath, const std::wstring& baseFolder,
                                         xml::IStream_t& input) {
  // The caller's file has no entry in the chain, which holds fetched addresses only. A link to
  // that file's own web address is thus followed once before the cycle is noticed.
  LinkState_t state;
  return ParseLinkedKml(normalisedPath, baseFolder, input, state);
}

std::unique_ptr<DocumentIntf_t> ReadKmlFile(const std::wstring& path, const std::wstring& baseFolder) {
  // A fresh state for each top-level file: its links are counted from zero.
  LinkState_t state;
  return ReadLinkedKmlFile(path, baseFolder, state);
}

void WriteKmlFile(const std::wstring& path, const vdb::KmlOverlayData_t& overlay) {
  Document2x_t document;
  document.SetOverlayData(overlay);
  document.SetFilePath(path);
  document.Write(path);
}

void ExportKmzFile(const vdb::KmlOverlayData_t& overlay, const std::wstring& archivePath) {
  if (overlay.groundOverlays.empty())
    throw Exception_t(__FILE__, __LINE__, L"A KML overlay without ground overlays cannot be exported: " + archivePath);
  // Asked before anything is made, so an image that cannot be located ends the export with nothing
  // written. The names stand in the order of groundOverlays, which the loop below relies on.
  const std::vector<glo::Optional_t<std::wstring>> names = GetArchiveImageNames(overlay);
  // Declared before the archive, so the document and the copies outlive it.
  const PrivateFolder_t folder;
  const std::wstring docPath = folder.GetPath() + L"doc.kml";
  WriteKmlFile(docPath, overlay);
  zip::ZipFile_t archive(archivePath);
  archive.overwrite = true;
  archive.AddFile(docPath, L"");
  std::size_t i = 0;
  for (const auto& [index, record] : overlay.groundOverlays) {
    const std::wstring image = record.GetImagePath();
    const glo::Optional_t<std::wstring>& name = names[i++];
    // The entry takes its name from the file on disk, so the image can be added directly only when
    // both names are equal.
    if (win::SplitPath_t(image).GetFullFileName() == name.Get()) {
      archive.AddFile(image, L"files");
      continue;
    }
    // Under another name: a copy of that name is what the archive takes.
    const std::wstring renamedFolder = folder.GetPath() + L"renamed" + std::to_wstring(i) + L"/";
    // Each renamed image gets its own folder. The index has already moved on, so the first overlay
    // uses "renamed1".
    win::CreateFolder(renamedFolder);
    if (!win::CopyFile(image, renamedFolder + name.Get(), false))
      throw win::FileError_t(__FILE__, __LINE__, image, win::GetLastError());
    archive.AddFile(renamedFolder + name.Get(), L"files");
  }
  archive.Create();
}

bool ImportKmzFile(const std::wstring& path, const std::wstring& relocationFolder, vdb::Database_t& database,
                   const std::wstring& extractionFolder, const MessageFunction_t& showMessage) {
  // Must be asked before ExtractKmz, which creates the folder.
  const bool folderExisted = win::FolderExists(extractionFolder);
  try {
    // Made inside the try block, so a file name that is refused as an overlay name also ends in
    // the message.
    const vdb::KmlOverlayDataId_t key(vdb::Name_t(win::SplitPath_t(path).GetFileName()));
    // Checked first: unpacking would overwrite the images of the overlay
    // that has the name.
    if (database.FindKmlOverlay(key) != nullptr)
      throw Exception_t(__FILE__, __LINE__, L"A KML overlay of that name exists: " + path);
    std::wstring kmlPath = ExtractKmz(path, extractionFolder);
    // Empty for a plain .kml, which is read where it lies.
    if (kmlPath.empty()) kmlPath = path;
    const std::unique_ptr<DocumentIntf_t> document = ReadKmlFile(kmlPath, impl::FolderOf(kmlPath));
    if (!document) throw glo::Exception_t(__FILE__, __LINE__, L"Failed to read the file: " + kmlPath);
    std::vector<vdb::KmlGroundOverlay_t> records;
    document->GetGroundOverlayRecords(records, kmlPath, relocationFolder);
    vdb::KmlOverlayData_t data(records, {});
    // The last step, so a failure in reading leaves the database unchanged.
    database.InsertNewKmlOverlay(key, data);
    return true;
  } catch (...) {
    // A folder that was there before may hold other files, so it is kept along with anything
    // unpacked into it. A plain .kml unpacks nothing, so there is nothing to remove.
    if (!folderExisted && HasExtension(path, L".kmz")) {
      // A failed clean-up must not keep the user from seeing the message.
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
