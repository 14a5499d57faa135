// The database writer: one framed record per stored item, in table order:
// waypoints, routes, tracks, KML overlays (format 120 on), the route-0 mark,
// the maps of the map set and the map-set name.

#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocOverlay.h"
#include "vdb/doc/VDB_DocOutput.h"
#include "vdb/doc/VDB_DocRecords.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/doc/VDB_DocWorkers.h"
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

// The tracks of a large document are written ahead on worker threads, a
// batch of them into an output of its own; the document takes the batches
// in table order, so its bytes are those of writing the tracks one by one.
// What writing a batch threw is thrown when the document gets to it.
class TrackRecords_t {
 public:
  static std::unique_ptr<TrackRecords_t> For(const DocContext_t& context, const Database_t& database,
                                             const DocSelectionIntf_t* selection) {
    std::vector<const Database_t::TrackTable_t::value_type*> tracks;
    std::size_t points = 0;
    for (const auto& item : database.GetTracks()) {
      if (selection != nullptr && !selection->TakeTrack(item.first)) continue;
      tracks.push_back(&item);
      points += item.second.GetPointCount();
    }
    if (points < kMinPoints || tracks.size() < 2 || !OrderedWork_t::HasSpareCores()) return nullptr;
    return std::unique_ptr<TrackRecords_t>(new TrackRecords_t(context, std::move(tracks)));
  }

  void WriteTo(DocOutput_t& out) {
    for (std::size_t b = 0; b < m_batches.size(); ++b) {
      m_work->Await(b);
      Batch_t& batch = m_batches[b];
      if (batch.error) std::rethrow_exception(batch.error);
      if (batch.failed) out.setstate(bin::ios::badbit);
      out.AppendRecords(batch.records.data(), batch.records.size());
      batch.records = {};
    }
  }

 private:
  // Points per batch: a batch's records stay in one buffer of under a
  // megabyte or so.
  static constexpr std::size_t kBatchPoints = 20000;
  static constexpr std::size_t kMinPoints = 100000;
  static constexpr unsigned kMaxWorkers = 6;

  struct Batch_t {
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<std::uint8_t> records;
    bool failed = false;
    std::exception_ptr error;
  };

  TrackRecords_t(const DocContext_t& context, std::vector<const Database_t::TrackTable_t::value_type*> tracks)
      : m_tracks(std::move(tracks)), m_info(context.GetInfo()) {
    for (std::size_t first = 0; first < m_tracks.size();) {
      Batch_t& batch = m_batches.emplace_back();
      batch.first = first;
      for (std::size_t points = 0; first < m_tracks.size() && points < kBatchPoints;)
        points += m_tracks[first++]->second.GetPointCount();
      batch.end = first;
    }
    m_work = std::make_unique<OrderedWork_t>(m_batches.size(), kMaxWorkers, [this](std::size_t b) { Write(b); });
  }

  void Write(std::size_t b) {
    Batch_t& batch = m_batches[b];
    try {
      DocOutput_t out;
      DocContext_t context(out, m_info);
      for (std::size_t i = batch.first; i < batch.end; ++i) {
        const std::size_t frame = out.BeginRecord(kRecordTrack);
        WriteTrackId(m_tracks[i]->first, context);
        m_tracks[i]->second.Write(context);
        out.EndRecord(frame);
      }
      batch.failed = out.fail();
      batch.records = out.TakeData();
    } catch (...) {
      batch.error = std::current_exception();
    }
  }

  const std::vector<const Database_t::TrackTable_t::value_type*> m_tracks;
  const doc::Info_t m_info;
  std::vector<Batch_t> m_batches;
  // Last: its workers stop before anything they use goes.
  std::unique_ptr<OrderedWork_t> m_work;
};

}  // namespace

void WriteRecords(DocContext_t& context, const Database_t& database, const DocSelectionIntf_t* selection) {
  // Waypoints: the selected ones and those the selected routes use, so the
  // stream reads back whole.
  std::set<WaypointId_t, NameOrder_t> routeWaypoints;
  DocOutput_t* const direct = dynamic_cast<DocOutput_t*>(&context.GetOutput());
  DocOutput_t record;
  // Begun now, so the tracks are written while the waypoints and routes are.
  const std::unique_ptr<TrackRecords_t> tracksAhead =
      direct != nullptr ? TrackRecords_t::For(context, database, selection) : nullptr;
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
  if (tracksAhead) tracksAhead->WriteTo(*direct);
  for (const auto& item : database.GetTracks()) {
    if (tracksAhead) break;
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
