#pragma once
// Reading custom maps: a KMZ archive (a KML 2.2 document and its images) or
// a plain KML file becomes one KML overlay record of the database.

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

// Reads a KML file of version 2.0, 2.1 or 2.2: a copy moved into the KML 2.2
// namespace is made in the temporary folder, parsed and validated, and
// removed again. Null when the document is not KML after all.
// kml::InvalidKmlFile_t for a file that does not parse or validate,
// glo::XsltException_t for one that cannot be transformed.
std::unique_ptr<DocumentIntf_t> ReadKmlFile(const std::wstring& path, const std::wstring& baseFolder);

// Parses and validates the normalised copy read by input.
std::unique_ptr<DocumentIntf_t> ParseKml(const std::wstring& normalisedPath, const std::wstring& baseFolder,
                                         xml::IStream_t& input);

}  // namespace kml
