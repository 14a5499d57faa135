// The database writer: one framed record per stored item, in table order:
// waypoints, routes, tracks, KML overlays (format 120 on), the route-0 mark,
// the maps of the map set and the map-set name.

#include <set>

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocOverlay.h"
#include "vdb/doc/VDB_DocOutput.h"
#include "vdb/doc/VDB_DocRecords.h"
#include "vdb/doc/VDB_DocStream.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"

namespace vdb {

namespace {

// Into the document's own output the record is built in place, its length
// filled in after the body. Into any other stream the body is built in
// memory under a copy of the caller's header, then appended with its length
// and type, so the length is known before the payload is written. One
// body's memory serves every record of a document: a fresh one would grow
// (and, for a long track, map and unmap) its buffer again for each.
template <class Body>
void WriteRecord(DocContext_t& context, DocOutput_t* direct, DocOutput_t& record, std::uint8_t type, Body&& body) {
  if (direct != nullptr) {
    const std::size_t frame = direct->BeginRecord(type);
    body(context);
    direct->EndRecord(frame);
    return;
  }
  record.Empty();
  DocContext_t recordContext(static_cast<bin::ostream&>(record), context);
  body(recordContext);
  bin::ostream& out = context.GetOutput();
  const auto size = static_cast<std::uint32_t>(record.GetSize());
  out << size << type;
  if (size > 0) out.Write(record.GetData(), size);
}

}  // namespace

void WriteRecords(DocContext_t& context, const Database_t& database, const DocSelectionIntf_t* selection) {
  // Waypoints: the selected ones and those the selected routes use, so the
  // stream reads back whole.
  std::set<WaypointId_t, NameOrder_t> routeWaypoints;
  DocOutput_t* const direct = dynamic_cast<DocOutput_t*>(&context.GetOutput());
  DocOutput_t record;
  if (selection != nullptr) {
    for (const auto& [key, route] : database.GetRoutes())
      if (selection->TakeRoute(key))
        for (const RoutePoint_t& point : route.points) routeWaypoints.insert(point.key);
  }
  for (const auto& item : database.GetWaypoints()) {
    // Named, not bound: the record lambdas capture them.
    const auto& key = item.first;
    const auto& waypoint = item.second;
    if (selection != nullptr && !selection->TakeWaypoint(key) && !routeWaypoints.count(key)) continue;
    WriteRecord(context, direct, record, kRecordWaypoint, [&](DocContext_t& c) {
      key.Write(c);
      waypoint.Write(c);
    });
  }
  for (const auto& item : database.GetRoutes()) {
    // Named, not bound: the record lambdas capture them.
    const auto& key = item.first;
    const auto& route = item.second;
    if (selection != nullptr && !selection->TakeRoute(key)) continue;
    WriteRecord(context, direct, record, kRecordRoute, [&](DocContext_t& c) {
      WriteRouteId(key, c);
      route.Write(c);
    });
  }
  for (const auto& item : database.GetTracks()) {
    // Named, not bound: the record lambdas capture them.
    const auto& key = item.first;
    const auto& track = item.second;
    if (selection != nullptr && !selection->TakeTrack(key)) continue;
    WriteRecord(context, direct, record, kRecordTrack, [&](DocContext_t& c) {
      WriteTrackId(key, c);
      track.Write(c);
    });
  }
  if (context.GetFormatVersion() >= kFormatVersionOverlays) {
    for (const auto& item : database.GetKmlOverlays()) {
      // Named, not bound: the record lambdas capture them.
      const auto& key = item.first;
      const auto& overlay = item.second;
      if (selection != nullptr && !selection->TakeKmlOverlay(key)) continue;
      WriteRecord(context, direct, record, kRecordKmlOverlay, [&](DocContext_t& c) {
        WriteKmlOverlayId(key, c);
        WriteKmlOverlayBody(overlay, c);
      });
    }
  }
  for (const Route0Entry_t& entry : database.GetRoute0()) {
    if (selection != nullptr && !selection->TakeRoute(entry.route)) continue;
    WriteRecord(context, direct, record, kRecordRoute0, [&](DocContext_t& c) { WriteRoute0Entry(entry, c); });
  }
  for (const Map_t& map : database.GetMaps()) {
    if (selection != nullptr && !selection->TakeMap(map)) continue;
    WriteRecord(context, direct, record, kRecordMap, [&](DocContext_t& c) { WriteMap(map, c); });
  }
  WriteRecord(context, direct, record, kRecordVolumeLabel, [&](DocContext_t& c) { WriteVolumeLabel(database.GetVolumeLabel(), c); });
}

void Database_t::Write(DocContext_t& context) const { WriteRecords(context, *this, nullptr); }

DocWriteReport_t WriteDocument(bin::ostream& out, const Database_t& database, const doc::Info_t& info,
                               const DocSelectionIntf_t* selection) {
  doc::Info_t::Write(out, info);
  DocContext_t context(out, info);
  WriteRecords(context, database, selection);
  DocWriteReport_t report;
  if (info.formatVersion < kFormatVersionOverlays) {
    for (const auto& entry : database.GetKmlOverlays())
      if (selection == nullptr || selection->TakeKmlOverlay(entry.first)) ++report.droppedKmlOverlays;
  }
  return report;
}

std::vector<std::uint8_t> WriteDocumentBytes(const Database_t& database, const doc::Info_t& info,
                                             const DocSelectionIntf_t* selection, DocWriteReport_t* report) {
  DocOutput_t stream;
  const DocWriteReport_t written = WriteDocument(stream, database, info, selection);
  if (report != nullptr) *report = written;
  // A document past the 4 GB that positions address cannot be built.
  if (stream.fail()) throw glo::OutOfRange_t(__FILE__, __LINE__, L"The document is too large.");
  return stream.TakeData();
}

DocWriteReport_t SaveDocumentFile(const std::wstring& path, const Database_t& database, const doc::Info_t& info) {
  // Written through to the temporary file as the records are built; a save
  // that fails on the way leaves the old file as it was.
  win::PendingFile_t file(path);
  DocOutput_t stream(&file);
  const DocWriteReport_t report = WriteDocument(stream, database, info, nullptr);
  if (stream.fail()) throw glo::OutOfRange_t(__FILE__, __LINE__, L"The document is too large.");
  stream.Flush();
  file.Commit(true);
  return report;
}

}  // namespace vdb
