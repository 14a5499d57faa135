/*
 * Connects the document's reader interface to the exchange libraries through one shared object
 * without state.
 */
#include "VD_ExchangeReaders.h"

#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Swx.h"
#include "loc/LOC_Document.h"

namespace vd {

namespace {

class LibraryReaders_t : public ExchangeReadersIntf_t {
 public:
  bool ReadGpx(const std::wstring& path, vdb::Database_t& database) override {
    bool wellFormed = false;
    // The factory sets the flag while it creates the document. If filling the database raises an
    // error, the flag is never returned.
    gpxex::CreateDocument(path, wellFormed)->ToDatabase(database);
    return wellFormed;
  }
  void ReadLoc(const std::wstring& path, vdb::Database_t& database) override {
    loc::Document_t(path).AddToDatabase(database);
  }
  void TransformSwx(const std::wstring& swxPath, const std::wstring& gpxPath) override {
    gpxex::TransformSwxToGpx(swxPath, gpxPath);
  }
};

}  // namespace

ExchangeReadersIntf_t& GetExchangeReaders() {
  // Created on the first call and kept until the program ends, so callers may hold the reference.
  static LibraryReaders_t readers;
  return readers;
}

}  // namespace vd
