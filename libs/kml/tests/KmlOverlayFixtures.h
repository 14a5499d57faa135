#pragma once
// KML texts and KMZ archives for the custom-map tests, made by code.

#include <filesystem>
#include <string>
#include <vector>

#include "WIN_TestSupport.h"
#include "support/TestEnv.h"

namespace kmltest {

inline const char kKml22Head[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">";

// A KML 2.2 file around a body (the content of the kml element).
inline std::string Kml22(const std::string& body) { return std::string(kKml22Head) + body + "</kml>\n"; }

// A document of that name holding the given features.
inline std::string NamedDocument(const std::string& name, const std::string& features) {
  return "<Document><name>" + name + "</name>" + features + "</Document>";
}

// A ground overlay with a name, an icon href and a box.
inline std::string GroundOverlay(const std::string& name, const std::string& href) {
  return "<GroundOverlay><name>" + name + "</name><Icon><href>" + href +
         "</href></Icon><LatLonBox><north>47.6</north><south>47.5</south><east>-122.1</east><west>-122.3</west>"
         "</LatLonBox></GroundOverlay>";
}

// A network link to the address.
inline std::string NetworkLink(const std::string& href) {
  return "<NetworkLink><Link><href>" + href + "</href></Link></NetworkLink>";
}

// A KMZ archive's bytes: doc.kml and the given images below "files/".
inline std::string KmzBytes(const std::string& docKml, const std::vector<std::pair<std::string, std::string>>& images);

inline std::filesystem::path WriteText(const std::filesystem::path& path, const std::string& text) {
  vdtest::WriteFileBytes(path, text);
  return path;
}

inline std::filesystem::path WriteKmz(const std::filesystem::path& path, const std::vector<wintest::ZipEntry_t>& entries) {
  wintest::WriteZipEntries(path, entries);
  return path;
}

inline std::string KmzBytes(const std::string& docKml, const std::vector<std::pair<std::string, std::string>>& images) {
  const std::filesystem::path path = vdtest::MakeTempDir("kmzbytes") / "a.kmz";
  std::vector<wintest::ZipEntry_t> entries = {{"doc.kml", docKml}};
  for (const auto& [name, bytes] : images) entries.push_back({"files/" + name, bytes});
  wintest::WriteZipEntries(path, entries);
  return vdtest::ReadFileBytes(path);
}

inline std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// A tiny stand-in picture.
inline std::string Picture(const std::string& tag) { return "\x89PNG\r\n\x1a\n" + tag; }

}  // namespace kmltest
