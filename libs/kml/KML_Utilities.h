#pragma once
// Reading custom maps: a KMZ archive (a KML 2.2 document and its images) or
// a plain KML file becomes one KML overlay record of the database.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kml/KML_Document2x.h"

namespace vdb {
class Database_t;
}
namespace xml {
class IStream_t;
}

namespace kml {

// Shows a message to the user; the device transfers pass their worker's
// message-box proxy, as no worker may touch a window itself.
using MessageFunction_t = std::function<void(const std::wstring&)>;

// The most a KMZ archive may hold, checked before anything is written: a
// custom map is a document and a few hundred images.
inline constexpr std::uint32_t kMaxKmzEntries = 2000;
inline constexpr std::uint64_t kMaxKmzBytes = std::uint64_t(512) << 20;
// Unpacked bytes per archive byte, for archives that unpack to more than
// kKmzRatioFloor: images hardly compress, so a far higher ratio is a bomb.
inline constexpr std::uint64_t kMaxKmzRatio = 100;
inline constexpr std::uint64_t kKmzRatioFloor = std::uint64_t(1) << 20;

// Reads one .kmz or .kml file into the database as one KML overlay named
// after the file (its base name, trimmed); a .kmz is unpacked into the
// extraction folder first, images not found beside the KML file are looked
// for below relocationFolder (relative to the overlay image folder). Any
// failure shows "<path>" could not be imported. (8940) through showMessage,
// adds nothing and answers false; it never throws. An overlay of that name
// already present (in any letter case) is a failure found before any file
// is touched.
bool ImportKmzFile(const std::wstring& path, const std::wstring& relocationFolder, vdb::Database_t& database,
                   const std::wstring& extractionFolder, const MessageFunction_t& showMessage);

// For a path ending in ".kmz" (any case): unpacks the archive into the
// folder (made when missing) and answers the path of the top-level KML file
// there, the last in name order when there are several; empty when there is
// none. Empty for any other path. The archive is bounded (kMaxKmz...)
// before anything is written; a bad archive throws.
std::wstring ExtractKmz(const std::wstring& path, const std::wstring& folder);

// Writes the overlay record as a KMZ archive: "doc.kml" first (WriteKmlFile),
// then one "files/<name>" entry per ground overlay in the record's order,
// the names as GetArchiveImageNames gives them. The document is made in a
// private folder of its own, removed again however the export ends; an
// existing archive is replaced only by a complete one. kml::Exception_t for
// a record without ground overlays, vdb::InvalidOverlay_t for an image that
// cannot be located ("No icon specified." ...), and the zip and file
// failures.
void ExportKmzFile(const vdb::KmlOverlayData_t& overlay, const std::wstring& archivePath);

// Writes the overlay record as the KML 2.2 document of a KMZ archive.
void WriteKmlFile(const std::wstring& path, const vdb::KmlOverlayData_t& overlay);

// The bounds of following a document's network links, which name files on
// servers: how deep links may lead (a link in a linked file is one level
// deeper), how many one file may follow in all, and each download's size and
// time. Only http and https are followed; a link to a file being read
// already (a cycle) is skipped.
struct NetworkLinkLimits_t {
  unsigned maxDepth = 4;
  unsigned maxLinks = 32;
  std::uint64_t maxBytes = std::uint64_t(64) << 20;
  std::chrono::milliseconds maxTime = std::chrono::seconds(60);
};
const NetworkLinkLimits_t& GetNetworkLinkLimits();
// Tests shorten them.
void SetNetworkLinkLimits(const NetworkLinkLimits_t& limits);

// Reads a KML file of version 2.0, 2.1 or 2.2: a copy moved into the KML 2.2
// namespace is made in the temporary folder, parsed and validated, and
// removed again. The ground overlays of the files its network links name
// follow its own, link by link in document order (a link that fails is
// skipped); their images are copied below baseFolder's "files" folder. Null
// when the document is not KML after all.
// kml::InvalidKmlFile_t for a file that does not parse or validate,
// glo::XsltException_t for one that cannot be transformed.
std::unique_ptr<DocumentIntf_t> ReadKmlFile(const std::wstring& path, const std::wstring& baseFolder);

// Parses and validates the normalised copy read by input, following its
// network links.
std::unique_ptr<DocumentIntf_t> ParseKml(const std::wstring& normalisedPath, const std::wstring& baseFolder,
                                         xml::IStream_t& input);

}  // namespace kml
