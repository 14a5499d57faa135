// The database reader: fills the tables straight from the records after a
// document header, with one change flag per table and no notification, undo
// action or transaction per record.
//
// Waypoints whose name is already taken are parked and given new names when
// the first route arrives (or at the end), and the routes read from then on
// have their points moved to the new keys.
//
// A large document in memory has its track bodies parsed ahead by worker
// threads while the reader takes the records before them; the reader still
// takes every record in stream order, a track's parsed body (or its
// failure) in the place of parsing it, so what it builds and where it stops
// are those of reading alone.

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "bin/BIN_memstream.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_DocInfo.h"
#include "vdb/records/VDB_DocOverlay.h"
#include "vdb/doc/VDB_DocRecords.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/doc/VDB_DocWorkers.h"
#include "vdb/records/VDB_Exception.h"
#include "win/WIN_Error.h"

namespace vdb {

namespace {

// A node of the waypoint table holding a blank key and record.
Database_t::WaypointTable_t::node_type BlankWaypointNode() {
  Database_t::WaypointTable_t scratch;
  return scratch.extract(scratch.try_emplace(WaypointId_t()).first);
}

// The comparison keys of the waypoint names this read put into the table,
// so that a route's points are found without a search of the table each: in
// a large document most steps of such a search miss the cache. Reading only
// ever adds waypoints, so a key held here is in the table; one not held may
// still be there from before the read, and is looked up there. The keys are
// hashed when the first route asks, documents without routes never pay.
class WaypointKeys_t {
 public:
  // The text must stay where it is while this lives: a key in the table.
  void Add(const std::wstring& key) {
    if (m_slots.empty())
      m_waiting.emplace_back(key);
    else
      Insert(key, Hash(key));
  }

  bool Holds(const std::wstring& key) {
    if (!m_waiting.empty()) Build();
    if (m_slots.empty()) return false;
    const std::size_t hash = Hash(key);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      const Slot_t& slot = m_slots[i];
      if (slot.text == nullptr) return false;
      if (slot.hash == hash && std::wstring_view(slot.text, slot.size) == key) return true;
    }
  }

 private:
  struct Slot_t {
    std::size_t hash = 0;
    // Null in a free slot: a text's data never is.
    const wchar_t* text = nullptr;
    std::size_t size = 0;
  };

  static std::size_t Hash(std::wstring_view key) { return std::hash<std::wstring_view>()(key); }

  void Build() {
    Grow(m_waiting.size());
    for (const std::wstring_view key : m_waiting) Insert(key, Hash(key));
    m_waiting.clear();
    m_waiting.shrink_to_fit();
  }

  // Room for more keys at half load at most.
  void Grow(std::size_t more) {
    std::size_t size = std::max<std::size_t>(m_slots.size(), 64);
    while (size / 2 < m_count + more) size *= 2;
    if (size == m_slots.size()) return;
    std::vector<Slot_t> old = std::exchange(m_slots, std::vector<Slot_t>(size));
    m_mask = size - 1;
    for (const Slot_t& slot : old)
      if (slot.text != nullptr) Place(slot);
  }

  void Insert(std::wstring_view key, std::size_t hash) {
    Grow(1);
    Place({hash, key.data(), key.size()});
    ++m_count;
  }

  void Place(const Slot_t& slot) {
    std::size_t i = slot.hash & m_mask;
    while (m_slots[i].text != nullptr) i = (i + 1) & m_mask;
    m_slots[i] = slot;
  }

  std::vector<std::wstring_view> m_waiting;
  std::vector<Slot_t> m_slots;
  std::size_t m_mask = 0;
  std::size_t m_count = 0;
};

// The waypoint, route and track bodies of a document in memory, parsed
// ahead by worker threads (and by the reader, which parses any batch not yet
// begun when it gets there). Each body is parsed exactly as the reader
// parses it, from the same bytes; a track's summary, worked out on its own,
// is the same to the bit. What the bodies mean for the tables (taken names,
// renames, the routes' waypoints) the reader still decides, in stream order.
class RecordParser_t {
 public:
  struct RouteBody_t {
    RouteId_t key;
    Route_t route;
  };
  struct TrackBody_t {
    TrackId_t key;
    Track_t track;
  };
  struct Job_t {
    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
    std::uint8_t type = 0;
    // Small, as a document holds many waypoints: routes and tracks apart.
    std::variant<std::monostate, Database_t::WaypointTable_t::node_type, std::unique_ptr<RouteBody_t>,
                 std::unique_ptr<TrackBody_t>>
        body;
    // The record read whole with the stream still good.
    bool good = false;
    // What parsing threw, thrown again by the reader in the record's place.
    std::exception_ptr error;
  };

  // Workers only for documents large enough to pay for the threads.
  static std::unique_ptr<RecordParser_t> ForDocument(const std::uint8_t* rest, std::size_t size,
                                                      const DocContext_t& context) {
    // The framing as the reader walks it: a length and a type, then the
    // payload; a record running past the end ends the records. Walked twice,
    // so the jobs are made in place once.
    std::size_t count = 0, bytes = 0;
    const auto scan = [&](auto&& found) {
      for (std::size_t at = 0; size - at >= 5;) {
        std::uint32_t length = 0;
        std::memcpy(&length, rest + at, sizeof length);
        const std::uint8_t type = rest[at + 4];
        at += 5;
        if (length > size - at) break;
        if (type == kRecordWaypoint || type == kRecordRoute || type == kRecordTrack) found(rest + at, length, type);
        at += length;
      }
    };
    scan([&](const std::uint8_t*, std::size_t length, std::uint8_t) {
      ++count;
      bytes += length;
    });
    if (bytes < kMinBytes || !OrderedWork_t::HasSpareCores()) return nullptr;
    std::vector<Job_t> jobs(count);
    std::size_t i = 0;
    scan([&](const std::uint8_t* payload, std::size_t length, std::uint8_t type) {
      jobs[i].payload = payload;
      jobs[i].size = length;
      jobs[i++].type = type;
    });
    return std::unique_ptr<RecordParser_t>(new RecordParser_t(std::move(jobs), context));
  }

  // The next parsed record in stream order, which must be this one; nullptr
  // when the reader met a record the scan did not (it then parses it
  // itself, and every record after it).
  Job_t* Take(const std::uint8_t* payload, std::size_t size) {
    if (m_taken >= m_jobs.size()) return nullptr;
    Job_t& job = m_jobs[m_taken];
    if (job.payload != payload || job.size != size) {
      m_taken = m_jobs.size();
      return nullptr;
    }
    if (m_batch < m_firsts.size() && m_firsts[m_batch] == m_taken) m_work->Await(m_batch++);
    ++m_taken;
    Prefetch();
    return &job;
  }

 private:
  static constexpr std::size_t kMinBytes = 1 << 20;
  static constexpr unsigned kMaxWorkers = 6;
  // A batch ends after this many records or bytes: enough that claiming one
  // is rare, few enough that the reader soon has work to take.
  static constexpr std::size_t kBatchRecords = 64;
  static constexpr std::size_t kBatchBytes = 64 * 1024;
  // Records ahead of the reader whose keys are fetched.
  static constexpr std::size_t kPrefetch = 4;

  RecordParser_t(std::vector<Job_t> jobs, const DocContext_t& context) : m_jobs(std::move(jobs)), m_info(context.GetInfo()) {
    for (std::size_t first = 0; first < m_jobs.size();) {
      m_firsts.push_back(first);
      std::size_t bytes = 0;
      const std::size_t start = first;
      while (first < m_jobs.size() && first - start < kBatchRecords && bytes < kBatchBytes) bytes += m_jobs[first++].size;
    }
    m_firsts.push_back(m_jobs.size());
    m_work = std::make_unique<OrderedWork_t>(m_firsts.size() - 1, kMaxWorkers, [this](std::size_t batch) { Parse(batch); });
  }

  // The waypoints the reader takes next were built on other threads: their
  // keys, which it compares first, are fetched into its cache ahead, the
  // node a few records before its text. Only within the batch it holds,
  // which is done.
  void Prefetch() const {
    const std::size_t end = m_firsts[m_batch];
    if (m_taken + 2 * kPrefetch - 1 < end) {
      if (const auto* node = std::get_if<Database_t::WaypointTable_t::node_type>(&m_jobs[m_taken + 2 * kPrefetch - 1].body))
        __builtin_prefetch(&node->key());
    }
    if (m_taken + kPrefetch - 1 < end) {
      if (const auto* node = std::get_if<Database_t::WaypointTable_t::node_type>(&m_jobs[m_taken + kPrefetch - 1].body))
        __builtin_prefetch(node->key().GetName().GetKey().data());
    }
  }

  // The records of a batch share a header of their own: one shared by all
  // threads would have them all count its uses in one place.
  void Parse(std::size_t batch) {
    std::shared_ptr<DocContext_t> header;
    try {
      header = std::make_shared<DocContext_t>(m_none, m_info);
    } catch (...) {
      for (std::size_t i = m_firsts[batch]; i < m_firsts[batch + 1]; ++i) m_jobs[i].error = std::current_exception();
      return;
    }
    for (std::size_t i = m_firsts[batch]; i < m_firsts[batch + 1]; ++i) Parse(m_jobs[i], *header);
  }

  static void Parse(Job_t& job, const DocContext_t& header) {
    try {
      bin::imemstream payload(job.payload, job.size);
      DocContext_t record(payload, header);
      switch (job.type) {
        case kRecordWaypoint: {
          auto& node = job.body.emplace<Database_t::WaypointTable_t::node_type>(BlankWaypointNode());
          node.key().Read(record);
          node.mapped().ReadIntoBlank(record);
          break;
        }
        case kRecordRoute: {
          RouteBody_t& body = *job.body.emplace<std::unique_ptr<RouteBody_t>>(std::make_unique<RouteBody_t>());
          ReadRouteId(body.key, record);
          body.route.Read(record);
          break;
        }
        case kRecordTrack: {
          TrackBody_t& body = *job.body.emplace<std::unique_ptr<TrackBody_t>>(std::make_unique<TrackBody_t>());
          ReadTrackId(body.key, record);
          body.track.Read(record);
          break;
        }
      }
      job.good = !payload.fail();
    } catch (...) {
      job.error = std::current_exception();
    }
  }

  std::vector<Job_t> m_jobs;
  // The first job of each batch, and the end of the last.
  std::vector<std::size_t> m_firsts;
  const doc::Info_t m_info;
  // The stream of the batches' headers, which read nothing themselves.
  bin::imemstream m_none{nullptr, 0};
  // The reader's place among the jobs and the batches.
  std::size_t m_taken = 0;
  std::size_t m_batch = 0;
  // Last: its workers stop before anything they use goes.
  std::unique_ptr<OrderedWork_t> m_work;
};

}  // namespace

class DocReader_t {
 public:
  DocReader_t(Database_t& database, DocContext_t& context)
      : m_db(database), m_context(context), m_memory(dynamic_cast<bin::imemstream*>(&context.GetInput())) {}

  WaypointRenameMap_t Run() {
    bin::istream& in = m_context.GetInput();
    if (m_memory != nullptr && m_memory->good() && m_memory->Remaining() > 0) {
      // The scan looks at the records where they lie; the stream is put back.
      const std::int64_t position = m_memory->Tell();
      const auto rest = static_cast<std::uint32_t>(m_memory->Remaining());
      const std::uint8_t* bytes = m_memory->TakeInPlace(rest);
      m_memory->Seek(static_cast<std::uint32_t>(position));
      if (bytes != nullptr) m_ahead = RecordParser_t::ForDocument(bytes, rest, m_context);
    }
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
    if (RecordParser_t::Job_t* job = Ahead()) {
      AddWaypoint(std::move(std::get<Database_t::WaypointTable_t::node_type>(job->body)));
      return;
    }
    // The record is read straight into a table node of its own, which is
    // then linked into the table: no copy or move of the record. A damaged
    // record throws and the node goes with it.
    auto node = BlankWaypointNode();
    node.key().Read(record);
    node.mapped().ReadIntoBlank(record);
    Check(record);
    AddWaypoint(std::move(node));
  }

  void AddWaypoint(Database_t::WaypointTable_t::node_type&& node) {
    WaypointId_t& key = node.key();
    // Documents hold their waypoints in table order, so the place of a new
    // key is nearly always the end: one comparison instead of a search.
    auto& table = m_db.m_waypoints;
    const auto order = table.key_comp();
    auto place = table.end();
    if (!table.empty() && !order(std::prev(place)->first, key)) place = table.lower_bound(key);
    if (place == table.end() || order(key, place->first)) {
      m_db.SetFlag(kWaypointsChanged);
      m_waypointKeys.Add(table.insert(place, std::move(node))->first.GetName().GetKey());
      return;
    }
    // Routes already read had their points moved by the renaming done for
    // them; a second round could no longer tell which copy they meant.
    if (!m_renames.empty()) throw BadStream_t(__FILE__, __LINE__);
    if (!m_parked.emplace(std::move(key), std::move(node.mapped())).second) throw BadStream_t(__FILE__, __LINE__);
  }

  void OnRoute(DocContext_t& record) {
    if (RecordParser_t::Job_t* job = Ahead()) {
      auto& body = *std::get<std::unique_ptr<RecordParser_t::RouteBody_t>>(job->body);
      AddRoute(std::move(body.key), std::move(body.route));
      return;
    }
    RouteId_t key;
    Route_t route;
    ReadRouteId(key, record);
    route.Read(record);
    Check(record);
    AddRoute(std::move(key), std::move(route));
  }

  void AddRoute(RouteId_t&& key, Route_t&& route) {
    if (!m_parked.empty()) RenameParked();
    if (!m_renames.empty()) m_db.RenameRouteWaypoints(m_renames, route);
    const auto hasWaypoint = [this](const WaypointId_t& waypoint) {
      return m_waypointKeys.Holds(waypoint.GetName().GetKey()) || m_db.m_waypoints.count(waypoint) != 0;
    };
    try {
      try {
        m_db.ValidateNewRoute(key, route, hasWaypoint);
      } catch (const KeyExists_t&) {
        m_db.MakeDistinctRouteId(key);
        m_db.ValidateNewRoute(key, route, hasWaypoint);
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

  // The record parsed ahead, or nullptr to parse it here. What parsing it
  // threw is thrown here; a record that did not read whole is damage.
  RecordParser_t::Job_t* Ahead() {
    RecordParser_t::Job_t* job = m_ahead ? m_ahead->Take(m_record, m_recordSize) : nullptr;
    if (job == nullptr) return nullptr;
    if (job->error) std::rethrow_exception(job->error);
    if (!job->good) throw BadStream_t(__FILE__, __LINE__);
    return job;
  }

  void OnTrack(DocContext_t& record) {
    if (RecordParser_t::Job_t* job = Ahead()) {
      auto& body = *std::get<std::unique_ptr<RecordParser_t::TrackBody_t>>(job->body);
      AddTrack(std::move(body.key), std::move(body.track));
      return;
    }
    TrackId_t key;
    Track_t track;
    ReadTrackId(key, record);
    track.Read(record);
    Check(record);
    AddTrack(std::move(key), std::move(track));
  }

  void AddTrack(TrackId_t&& key, Track_t&& track) {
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
    // Told at the end of the read like every table: the pages show it then.
    m_db.SetFlag(kVolumeLabelChanged);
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
      const auto [placed, added] = m_db.m_waypoints.emplace(newKey, std::move(it->second));
      if (!added) throw BadStream_t(__FILE__, __LINE__);
      m_waypointKeys.Add(placed->first.GetName().GetKey());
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
  WaypointKeys_t m_waypointKeys;
  bool m_anyRecord = false;
  // Bodies parsed ahead (large documents in memory only). Last: its
  // workers are stopped and joined before anything they read goes.
  std::unique_ptr<RecordParser_t> m_ahead;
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
  // The buffer is not zeroed first: the read fills all of it or fails.
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  {
    bin::ifstream file(path);
    if (!file.is_open()) throw win::FileError_t(__FILE__, __LINE__, path, win::GetLastError());
    const std::int64_t remaining = file.Remaining();
    if (remaining < 0 || remaining > 0xFFFFFFFFll)
      throw win::FileError_t(__FILE__, __LINE__, path, win::kErrorNotEnoughMemory);
    size = static_cast<std::size_t>(remaining);
    bytes.reset(new std::uint8_t[size]);
    if (size > 0) file.Read(bytes.get(), static_cast<std::uint32_t>(size));
    if (!file.good() && size > 0) throw win::FileError_t(__FILE__, __LINE__, path, win::kErrorReadFault);
  }
  bin::imemstream in(bytes.get(), size);
  DocReadResult_t result;
  doc::Info_t::Read(in, result.info);
  if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
  result.converted = CheckDocumentVersion(result.info);
  DocContext_t context(in, result.info);
  result.renames = fresh.Read(context);
  return result;
}

}  // namespace vdb
