#pragma once
// Whole document streams: the header followed by the database's records.
// These are the entry points of saving and opening document files and of
// the clipboard entries; Database_t::Write and Read do the records alone.
//
// A reader always fills a fresh database: callers replace or merge their
// own data only after a read has succeeded, so a damaged stream never
// leaves half a document behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "doc/DOC_Info.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_DocInfo.h"

namespace vdb {

// The records a partial write takes (a selection being copied). A route
// brings the waypoints it uses, and the route-0 mark goes with its route;
// the map-set name is always written.
class DocSelectionIntf_t {
 public:
  virtual ~DocSelectionIntf_t() = default;
  virtual bool TakeWaypoint(const WaypointId_t& key) const = 0;
  virtual bool TakeRoute(const RouteId_t& key) const = 0;
  virtual bool TakeTrack(const TrackId_t& key) const = 0;
  virtual bool TakeKmlOverlay(const KmlOverlayDataId_t& key) const = 0;
  virtual bool TakeMap(const Map_t& map) const = 0;
};

// What a write left out because the format version cannot carry it. Files
// of version 109 and older hold no KML overlays: a caller that saves a
// document with overlays warns the user.
struct DocWriteReport_t {
  std::size_t droppedKmlOverlays = 0;
};

// The records alone, of the selected items only.
void WriteRecords(DocContext_t& context, const Database_t& database, const DocSelectionIntf_t* selection);

// The header, then the records. The stream's state is not tested: a failed
// output stream stays failed.
DocWriteReport_t WriteDocument(bin::ostream& out, const Database_t& database, const doc::Info_t& info,
                               const DocSelectionIntf_t* selection = nullptr);
// The same into a byte buffer (a clipboard entry).
std::vector<std::uint8_t> WriteDocumentBytes(const Database_t& database, const doc::Info_t& info,
                                             const DocSelectionIntf_t* selection = nullptr,
                                             DocWriteReport_t* report = nullptr);
// Saves a document file: written to a temporary file beside the target,
// flushed and renamed over it, so a failed save (win::FileError_t) leaves
// the old file as it was.
DocWriteReport_t SaveDocumentFile(const std::wstring& path, const Database_t& database, const doc::Info_t& info);

struct DocReadResult_t {
  // The header read.
  doc::Info_t info;
  // Old key -> new key of every waypoint that was given a new name.
  WaypointRenameMap_t renames;
  // The document is older than the current version and was converted (set
  // by OpenDocumentFile only).
  bool converted = false;
};

// True when the header has the current magic and versions this reader
// knows: data version 100 to 102, format version up to 125.
bool IsReadableDocInfo(const doc::Info_t& info);

// Reads a header and the records into fresh, an empty database (a failed
// check otherwise). The versions are not judged (a clipboard entry may be of
// any version the reader knows); a header that cannot be read is
// BadStream_t, a header record of the wrong type
// doc::InvalidRecordTypeException_t.
DocReadResult_t ReadDocument(bin::istream& in, Database_t& fresh);
DocReadResult_t ReadDocumentBytes(const std::uint8_t* data, std::size_t size, Database_t& fresh);
// Opening a document file: the header must carry the current magic
// (BadStream_t) and no newer version (NewerVersion_t); an older version is
// read and converted. A file that cannot be opened raises win::FileError_t.
DocReadResult_t OpenDocumentFile(const std::wstring& path, Database_t& fresh);

}  // namespace vdb
