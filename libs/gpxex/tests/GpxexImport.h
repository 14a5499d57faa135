/*
 * Carries a GPX file through to a database the caller owns, and turns what came out into a string.
 * Import10 and Import11 write the given body to a test file and hand its path to ImportFile, while
 * Outcome takes the import as a callback, so different ways of importing can be run and their
 * strings compared for plain equality.
 */
#pragma once
// Opens a GPX text through the factory (as Open does) and imports it into a
// fresh database.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "GpxexTestFiles.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/records/VDB_DocInfo.h"
#include "vdb/records/VDB_Name.h"

namespace gpxtest {

inline std::unique_ptr<vdb::Database_t> NewDatabase() {
  return std::make_unique<vdb::Database_t>(vdb::Name_t(L"WPT"), 32);
}

// The document of the file, whatever its version; fails on a refusal.
inline std::unique_ptr<gpxex::DocumentIntf_t> OpenFile(const std::filesystem::path& path) {
  return gpxex::CreateDocument(glo::FromUtf8(path.string()));
}

inline std::unique_ptr<vdb::Database_t> ImportFile(const std::filesystem::path& path) {
  auto database = NewDatabase();
  // The document is a temporary that is gone after this statement; only the database is handed on.
  OpenFile(path)->ToDatabase(*database);
  return database;
}

inline std::unique_ptr<vdb::Database_t> Import10(const std::string& body) {
  return ImportFile(WriteTestFile(Gpx10(body)));
}
inline std::unique_ptr<vdb::Database_t> Import11(const std::string& body, const std::string& rootAttributes = "") {
  return ImportFile(WriteTestFile(Gpx11(body, rootAttributes)));
}

// What an import gives: the database's document bytes, or the failure.
inline std::string Outcome(const std::function<void(vdb::Database_t&)>& import) {
  // Made outside the try, so a failure to build the database reaches the caller instead of passing
  // for an import result.
  auto database = NewDatabase();
  try {
    import(*database);
  } catch (const gpxex::InvalidGpxFile_t& e) {
    // Handlers are tried in order, so a refused file gets this prefix even if its type would also
    // match the next one.
    return "refused: " + glo::ToUtf8(e.GetMessage());
  } catch (const glo::Exception_t& e) {
    // type_info names differ between compilers, so compare these texts only within one build.
    return "failed: " + std::string(typeid(e).name()) + " " + glo::ToUtf8(e.GetMessage());
  }
  const std::vector<std::uint8_t> bytes = vdb::WriteDocumentBytes(*database, vdb::GetCurrentDocInfo());
  std::string summary = std::to_string(database->GetWaypoints().size()) + " waypoints, " +
                        std::to_string(database->GetRoutes().size()) + " routes, ";
  std::size_t points = 0;
  for (const auto& [key, track] : database->GetTracks()) points += track.GetPointCount();
  summary += std::to_string(database->GetTracks().size()) + " tracks of " + std::to_string(points) + " points; ";
  return summary + std::string(bytes.begin(), bytes.end());
}

// The tracks' polylines, each position's fields as their bytes.
inline std::string PolylineBytes(const vdb::Database_t& database) {
  std::string bytes;
  // Appends the value's object representation, so equality is bit for bit, with no tolerance.
  auto add = [&bytes](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (const auto& [key, track] : database.GetTracks()) {
    // The count marks where each track starts: without it, tracks of 1 and 2 points could give the
    // same bytes as tracks of 2 and 1.
    add(track.polyline.GetPoints().size());
    for (const geo::Position_t& position : track.polyline.GetPoints()) {
      add(position.GetLatitude());
      add(position.GetLongitude());
      add(position.GetAltitude().IsSet());
      if (position.GetAltitude().IsSet()) add(position.GetAltitude().Get());
    }
  }
  return bytes;
}

}  // namespace gpxtest
