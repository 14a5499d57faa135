#pragma once
// Opens a GPX text through the factory (as Open does) and imports it into a
// fresh database.

#include <memory>
#include <string>

#include "GpxexTestFiles.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "vdb/database/VDB_Database.h"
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
  OpenFile(path)->ToDatabase(*database);
  return database;
}

inline std::unique_ptr<vdb::Database_t> Import10(const std::string& body) {
  return ImportFile(WriteTestFile(Gpx10(body)));
}
inline std::unique_ptr<vdb::Database_t> Import11(const std::string& body, const std::string& rootAttributes = "") {
  return ImportFile(WriteTestFile(Gpx11(body, rootAttributes)));
}

}  // namespace gpxtest
