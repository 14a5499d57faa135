// The database reader: fills the tables straight from the records after a
// document header, with one change flag per table and no notification, undo
// action or transaction per record.
//
// Waypoints whose name is already taken are parked and given new names when
// the first route arrives (or at the end), and the routes read from then on
// have their points moved to the new keys.

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "bin/BIN_memstream.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_DocInfo.h"
#include "vdb/records/VDB_DocOverlay.h"
#include "vdb/doc/VDB_DocRecords.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/records/VDB_Exception.h"
#include "win/WIN_Error.h"

namespace vdb {

class DocReader_t {
 public:
  DocReader_t(Database_t& database, DocContext_t& context)
      : m_db(database), m_context(context), m_memory(dynamic_cast<bin::imemstream*>(&context.GetInput())) {}

  WaypointRenameMap_t Run() {
    bin::istream& in = m_context.GetInput();
    std::uint8_t type = 0;
    for (Next_t next; (next = NextRecord(in, type)) != Next_t::kEnd;) {
      if (next == Next_t::kSkipped) continue;
      bin::imemstream payload(m_record, m_recordSize);
      DocContext_t record(payload, m_context);
      try {
        Handle(type, record);
      } catch (const glo::OutOfRange_t&) {
        // A time no calendar date stands for: the record is damaged.
        throw BadStream_t(__FILE__, __LINE__);
      }
    }
    if (!m_parked.empty()) RenameParked();
    m_db.m_volumeLabel.front().Rebuild(m_db.m_maps);
    if (in.bad() || !m_anyRecord) throw BadStream_t(__FILE__, __LINE__);
    return std::move(m_renames);
  }

 private:
  enum class Next_t { kEnd, kSkipped, kRecord };

  // Reads the next record's type and, for a known type, its payload. The
  // end of the stream (also with one to three stray bytes left) ends the
  // records; a missing type byte, or a record of an unknown type that runs
  // past the end, sets the stream's bad state.
  Next_t NextRecord(bin::istream& in, std::uint8_t& type) {
    std::uint32_t length = 0;
    in >> length;
    if (!in.good()) return Next_t::kEnd;
    in >> type;
    if (!in.good()) {
      in.setstate(bin::ios::badbit);
      return Next_t::kEnd;
    }
    if (IsKnown(type)) {
      ReadPayload(in, type, length);
      return Next_t::kRecord;
    }
    // Skipped by its length without being parsed.
    const std::int64_t remaining = in.Remaining();
    if (remaining >= 0 && length > remaining) {
      in.setstate(bin::ios::badbit);
      return Next_t::kEnd;
    }
    in.Ignore(length);
    return Next_t::kSkipped;
  }

  // The payload is bounded by the bytes the stream still holds. Only the
  // map-set name, which ends every stream this program writes, may be cut
  // short: its missing tail reads as zero bytes. Any other short record is
  // damage.
  void ReadPayload(bin::istream& in, std::uint8_t type, std::uint32_t length) {
    const std::int64_t remaining = in.Remaining();
    if (remaining < 0) {
      ReadUnboundedPayload(in, length);
      return;
    }
    if (length <= remaining) {
      // A document in memory is parsed where it lies.
      if (m_memory == &in) {
        const std::uint8_t* bytes = m_memory->TakeInPlace(length);
        if (!bytes) throw BadStream_t(__FILE__, __LINE__);
        SetRecord(bytes, length);
        return;
      }
      m_payload.resize(length);
      if (length > 0) in.Read(m_payload.data(), length);
      if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
      SetRecord(m_payload.data(), m_payload.size());
      return;
    }
    if (type != kRecordVolumeLabel) throw BadStream_t(__FILE__, __LINE__);
    const std::uint32_t present = static_cast<std::uint32_t>(remaining);
    // The name's body needs at most two bytes past what is there: the
    // text's zero and the flag byte.
    const std::uint32_t padding = std::min<std::uint32_t>(length - present, 2);
    m_payload.assign(present + padding, 0);
    if (present > 0) in.Read(m_payload.data(), present);
    if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
    SetRecord(m_payload.data(), m_payload.size());
  }

  void SetRecord(const std::uint8_t* bytes, std::size_t size) {
    m_record = bytes;
    m_recordSize = size;
  }

  // A stream that cannot tell its size: the payload grows with what arrives.
  void ReadUnboundedPayload(bin::istream& in, std::uint32_t length) {
    constexpr std::uint32_t kChunk = 65536;
    m_payload.clear();
    for (std::uint32_t done = 0; done < length;) {
      const std::uint32_t step = std::min(kChunk, length - done);
      m_payload.resize(done + step);
      in.Read(m_payload.data() + done, step);
      if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
      done += step;
    }
    SetRecord(m_payload.data(), m_payload.size());
  }

  bool IsKnown(std::uint8_t type) const {
    switch (type) {
      case kRecordWaypoint:
      case kRecordRoute:
      case kRecordTrack:
      case kRecordRoute0:
      case kRecordMap:
      case kRecordVolumeLabel:
        return true;
      case kRecordKmlOverlay:
        // Streams before overlays existed have no overlay body to read.
        return m_context.GetFormatVersion() >= kFormatVersionOverlays;
      default:
        return false;
    }
  }

  static void Check(const DocContext_t& record) {
    if (record.GetInput().fail()) throw BadStream_t(__FILE__, __LINE__);
  }

  void Handle(std::uint8_t type, DocContext_t& record) {
    m_anyRecord = true;
    switch (type) {
      case kRecordWaypoint:
        OnWaypoint(record);
        break;
      case kRecordRoute:
        OnRoute(record);
        break;
      case kRecordTrack:
        OnTrack(record);
        break;
      case kRecordKmlOverlay:
        OnKmlOverlay(record);
        break;
      case kRecordMap:
        OnMap(record);
        break;
      case kRecordVolumeLabel:
        OnVolumeLabel(record);
        break;
      case kRecordRoute0:
        OnRoute0(record);
        break;
    }
  }

  void OnWaypoint(DocContext_t& record) {
    // The record is read straight into a table node of its own, which is
    // then linked into the table: no copy or move of the record. A damaged
    // record throws and the node goes with it.
    auto node = BlankWaypointNode();
    WaypointId_t& key = node.key();
    key.Read(record);
    node.mapped().ReadIntoBlank(record);
    Check(record);
    // Documents hold their waypoints in table order, so the place of a new
    // key is nearly always the end: one comparison instead of a search.
    auto& table = m_db.m_waypoints;
    const auto order = table.key_comp();
    auto place = table.end();
    if (!table.empty() && !order(std::prev(place)->first, key)) place = table.lower_bound(key);
    if (place == table.end() || order(key, place->first)) {
      m_db.SetFlag(kWaypointsChanged);
      table.insert(place, std::move(node));
      return;
    }
    // Routes already read had their points moved by the renaming done for
    // them; a second round could no longer tell which copy they meant.
    if (!m_renames.empty()) throw BadStream_t(__FILE__, __LINE__);
    if (!m_parked.emplace(std::move(key), std::move(node.mapped())).second) throw BadStream_t(__FILE__, __LINE__);
  }

  // A node of the waypoint table holding a blank key and record.
  static Database_t::WaypointTable_t::node_type BlankWaypointNode() {
    Database_t::WaypointTable_t scratch;
    return scratch.extract(scratch.try_emplace(WaypointId_t()).first);
  }

  void OnRoute(DocContext_t& record) {
    RouteId_t key;
    Route_t route;
    ReadRouteId(key, record);
    route.Read(record);
    Check(record);
    if (!m_parked.empty()) RenameParked();
    if (!m_renames.empty()) m_db.RenameRouteWaypoints(m_renames, route);
    try {
      try {
        m_db.ValidateNewRoute(key, route);
      } catch (const KeyExists_t&) {
        m_db.MakeDistinctRouteId(key);
        m_db.ValidateNewRoute(key, route);
      }
    } catch (const InvalidRoute_t&) {
      throw BadStream_t(__FILE__, __LINE__);
    } catch (const KeyNotFound_t&) {
      throw BadStream_t(__FILE__, __LINE__);
    } catch (const KeyExists_t&) {
      throw BadStream_t(__FILE__, __LINE__);
    }
    m_db.SetFlag(kRoutesChanged);
    auto [it, inserted] = m_db.m_routes.emplace(std::move(key), std::move(route));
    if (!inserted) throw BadStream_t(__FILE__, __LINE__);
    m_db.LinkRoute(it->first, it->second);
  }

  void OnTrack(DocContext_t& record) {
    TrackId_t key;
    Track_t track;
    ReadTrackId(key, record);
    track.Read(record);
    Check(record);
    // A name that is taken (two tracks of one name, or a track of the
    // database read into) gets the next free numbered name.
    if (m_db.m_tracks.count(key)) {
      m_db.MakeDistinctTrackId(key);
      track.name = key.GetName().GetText();
    }
    m_db.SetFlag(kTracksChanged);
    if (!m_db.m_tracks.emplace(std::move(key), std::move(track)).second) throw BadStream_t(__FILE__, __LINE__);
  }

  void OnKmlOverlay(DocContext_t& record) {
    KmlOverlayDataId_t key;
    KmlOverlayData_t overlay;
    ReadKmlOverlayId(key, record);
    ReadKmlOverlayBody(overlay, record);
    Check(record);
    m_db.SetFlag(kKmlOverlaysChanged);
    if (!m_db.m_kmlOverlays.emplace(std::move(key), std::move(overlay)).second) throw BadStream_t(__FILE__, __LINE__);
  }

  void OnMap(DocContext_t& record) {
    Map_t map;
    ReadMap(map, record);
    Check(record);
    m_db.SetFlag(kMapsChanged);
    if (!m_db.m_maps.insert(std::move(map)).second) throw BadStream_t(__FILE__, __LINE__);
  }

  void OnVolumeLabel(DocContext_t& record) {
    VolumeLabel_t label;
    ReadVolumeLabel(label, record);
    Check(record);
    m_db.m_volumeLabel.front() = label;
  }

  void OnRoute0(DocContext_t& record) {
    Route0Entry_t entry;
    ReadRoute0Entry(entry, record);
    Check(record);
    m_db.SetFlag(kRoute0Changed);
    if (!m_db.m_route0.empty() || !m_db.m_routes.count(entry.route)) throw BadStream_t(__FILE__, __LINE__);
    m_db.m_route0.push_back(entry);
  }

  void RenameParked() {
    glo::Assert(m_renames.empty() && !m_parked.empty(), __FILE__, __LINE__);
    for (auto it = m_parked.begin(); it != m_parked.end(); it = m_parked.erase(it)) {
      WaypointId_t newKey = it->first;
      m_db.MakeDistinctWaypointId(newKey);
      m_db.SetFlag(kWaypointsChanged);
      if (!m_db.m_waypoints.emplace(newKey, std::move(it->second)).second) throw BadStream_t(__FILE__, __LINE__);
      m_renames[it->first] = newKey;
    }
  }

  Database_t& m_db;
  DocContext_t& m_context;
  // The document's stream when it is in memory (its records are parsed in place).
  bin::imemstream* const m_memory;
  // The record being parsed: in the document's own memory, or in
  // m_payload for streams that are not in memory.
  std::vector<std::uint8_t> m_payload;
  const std::uint8_t* m_record = nullptr;
  std::size_t m_recordSize = 0;
  WaypointRenameMap_t m_renames;
  // In the full key order: one name may be parked under several keys.
  std::map<WaypointId_t, Waypoint_t> m_parked;
  bool m_anyRecord = false;
};

WaypointRenameMap_t Database_t::Read(DocContext_t& context) { return DocReader_t(*this, context).Run(); }

bool IsReadableDocInfo(const doc::Info_t& info) {
  return info.magic == GetCurrentDocInfo().magic && info.dataVersion >= kDataVersionVdt &&
         info.dataVersion <= kDataVersionCurrent && info.formatVersion <= kFormatVersionClipboard;
}

DocReadResult_t ReadDocument(bin::istream& in, Database_t& fresh) {
  glo::Assert(fresh.IsEmpty() && fresh.GetRoute0().empty(), __FILE__, __LINE__);
  DocReadResult_t result;
  doc::Info_t::Read(in, result.info);
  if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
  DocContext_t context(in, result.info);
  result.renames = fresh.Read(context);
  return result;
}

DocReadResult_t ReadDocumentBytes(const std::uint8_t* data, std::size_t size, Database_t& fresh) {
  bin::imemstream in(data, size);
  return ReadDocument(in, fresh);
}

}  // namespace vdb

namespace vdb {

DocReadResult_t OpenDocumentFile(const std::wstring& path, Database_t& fresh) {
  glo::Assert(fresh.IsEmpty() && fresh.GetRoute0().empty(), __FILE__, __LINE__);
  // The whole file is read first, so the records are parsed from memory.
  std::vector<std::uint8_t> bytes;
  {
    bin::ifstream file(path);
    if (!file.is_open()) throw win::FileError_t(__FILE__, __LINE__, path, win::GetLastError());
    const std::int64_t size = file.Remaining();
    if (size < 0 || size > 0xFFFFFFFFll) throw win::FileError_t(__FILE__, __LINE__, path, win::kErrorNotEnoughMemory);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0) file.Read(bytes.data(), static_cast<std::uint32_t>(size));
    if (!file.good() && size > 0) throw win::FileError_t(__FILE__, __LINE__, path, win::kErrorReadFault);
  }
  bin::imemstream in(bytes.data(), bytes.size());
  DocReadResult_t result;
  doc::Info_t::Read(in, result.info);
  if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
  result.converted = CheckDocumentVersion(result.info);
  DocContext_t context(in, result.info);
  result.renames = fresh.Read(context);
  return result;
}

}  // namespace vdb
