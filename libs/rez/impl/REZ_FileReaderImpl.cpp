/*
 * Takes one file from raw bytes to database records inside a single transaction. Header, footer
 * and checksum are tested first, then the kind byte selects a waypoint, route or track reader,
 * which follows the list header to the descriptor tables and records. Waypoints already held are
 * kept as they are, while routes and tracks whose key is taken are added under a distinct one.
 * Route points are merged into the waypoint table before the route that uses them is inserted.
 */
#include "rez/impl/REZ_FileReaderImpl.h"

#include "rez/REZ_Exception.h"
#include "rez/REZ_FileReader.h"
#include "rez/impl/REZ_Route.h"
#include "rez/impl/REZ_Track.h"
#include "rez/impl/REZ_Waypoint.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_WaypointType.h"

namespace rez {

namespace {

constexpr std::uint32_t kFirstUnreadVersion = 200;

// An inclusive range test, so it depends on the order of the enumerators from kMapPoint to
// kMapLine.
bool IsMapItemKey(const vdb::WaypointId_t& key) {
  return key.type >= vdb::WaypointType_t::kMapPoint && key.type <= vdb::WaypointType_t::kMapLine;
}

}  // namespace

FileReader_t::FileReader_t(vdb::Database_t& database) : m_impl(std::make_unique<FileReaderImpl_t>(database)) {}

// Defined here, where FileReaderImpl_t is complete, because unique_ptr needs the full type to
// delete it.
FileReader_t::~FileReader_t() = default;

void FileReader_t::Read(fil::FileIntf_t& file, thr::Progress_t& progress) { m_impl->Read(file, progress); }

void FileReaderImpl_t::Read(fil::FileIntf_t& file, thr::Progress_t& progress) {
  try {
    const FileHeaderRecord_t header = FileHeaderRecord_t::Read(file);
    const FileFooterRecord_t footer = FileFooterRecord_t::Read(file, header.footerOffset);
    impl::CheckedFile_t checked(file, header.footerOffset);
    if (checked.GetChecksum() != footer.checksum) throw InvalidFileFormat_t("REZ_FileReaderImpl", 84);
    // Tested after the checksum, so a damaged version field reads as a
    // damaged file rather than as one of a newer program.
    if (header.version >= kFirstUnreadVersion) throw VersionMismatch_t("REZ_FileReaderImpl", 54);
    switch (header.kind) {
      case kWaypointFile:
      case kProximityFile:
        ReadWaypoints(checked, header, progress);
        break;
      case kRouteFile:
        ReadRoutes(checked, header, progress);
        break;
      case kTrackFile:
        ReadTracks(checked, header, progress);
        break;
      default:
        break;  // a kind of a later format: nothing this program can use
    }
  } catch (...) {
    // Everything is caught, the file's own errors included, so records stored before the failure
    // are undone before the caller sees the exception.
    m_journal.RollBackOpenTransaction();
    throw;
  }
  // Reached only when nothing was raised; an unknown kind also ends its transaction here, with
  // nothing added.
  m_database.EndTransaction();
}

void FileReaderImpl_t::ReadWaypoints(impl::CheckedFile_t& file, const FileHeaderRecord_t& header,
                                     thr::Progress_t& progress) {
  const WptListHeaderRecord_t list = WptListHeaderRecord_t::Read(file, header.listOffset);
  const DescriptorTable_t table = file.ReadDescriptorTable(list.tableOffset, list.descriptorCount);
  progress.SetTotal(list.recordCount, true);
  // The whole run of records is checked and charged at once, so each bytes + i * size below stays
  // inside the file's bytes.
  const std::uint8_t* bytes = file.Records(list.firstRecord, list.recordCount, table);
  const std::size_t size = list.recordCount ? static_cast<std::size_t>(GetRecordSize(table)) : 0;
  for (std::uint32_t i = 0; i < list.recordCount; ++i) {
    Waypoint_t record;
    record.Read(table, bytes + i * size);
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    record.ToDatabase(key, waypoint);
    // The first waypoint stored under a key wins, whether it came from the database, an earlier
    // file or an earlier record of this one.
    if (!m_database.HasWaypoint(key)) m_database.InsertWaypoint(key, waypoint);
    progress.Advance(1);
  }
}

template <class Record, class Store>
void FileReaderImpl_t::ReadPointList(impl::CheckedFile_t& file, const FileHeaderRecord_t& header,
                                     thr::Progress_t& progress, Store store) {
  const PointListHeaderRecord_t list = PointListHeaderRecord_t::Read(file, header.listOffset);
  const DescriptorTable_t headerTable = file.ReadDescriptorTable(list.headerTableOffset, list.headerDescriptorCount);
  const DescriptorTable_t pointTable = file.ReadDescriptorTable(list.pointTableOffset, list.pointDescriptorCount);
  progress.SetTotal(list.recordCount, true);
  std::uint32_t offset = list.firstRecord;
  // Each record read is charged against the file's bytes: the loop ends
  // with the file even when the count is larger.
  for (std::uint32_t i = 0; i < list.recordCount; ++i) {
    Record record;
    // Records vary in length with their points, so each one's end offset is the only way to find
    // the next.
    offset = record.Read(file, offset, headerTable, pointTable);
    store(record);
    progress.Advance(1);
  }
}

void FileReaderImpl_t::ReadRoutes(impl::CheckedFile_t& file, const FileHeaderRecord_t& header,
                                  thr::Progress_t& progress) {
  ReadPointList<Route_t>(file, header, progress, [this](const Route_t& record) { StoreRoute(record); });
}

void FileReaderImpl_t::StoreRoute(const Route_t& record) {
  vdb::Route_t route;
  for (const Waypoint_t& point : record.points) {
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    point.ToDatabase(key, waypoint);
    // The merge may return another key than the file's, so the leg and the via point must use the
    // returned one.
    key = MergeRoutePoint(key, waypoint);
    // The first point has no leg before it and gets an empty path; later legs join two waypoints
    // that the merge has already put in the database.
    const vdb::Path_t leg =
        route.points.empty() ? vdb::Path_t() : vdb::Path_t(route.points.back().key, key, m_database);
    route.AppendVia(vdb::RoutePoint_t(key), leg);
  }
  // A route can end up without points when the file gives it none or when its points were dropped
  // for their latitude.
  if (route.points.empty()) return;
  vdb::RouteId_t key = record.GetKey();
  if (m_database.HasRoute(key)) m_database.MakeDistinctRouteId(key);
  try {
    m_database.InsertRoute(key, route);
  } catch (const vdb::InvalidRoute_t&) {
    // A route that starts at a point route calculation made: no route this
    // program can hold, so the file is not one it can take.
    throw InvalidFileFormat_t(__FILE__, __LINE__);
  }
}

// Returns the key under which the point is stored. A free key is used as it is, and an identical
// waypoint is shared rather than duplicated. If the key is held by a different waypoint, one of
// the two gets a distinct key, so the existing data is not overwritten.
vdb::WaypointId_t FileReaderImpl_t::MergeRoutePoint(vdb::WaypointId_t key, const vdb::Waypoint_t& waypoint) {
  const auto found = m_database.GetWaypoints().find(key);
  if (found == m_database.GetWaypoints().end()) {
    m_database.InsertWaypoint(key, waypoint);
    return key;
  }
  // Copied, not referenced, because ChangeWaypointKey below changes the key of the entry it comes
  // from.
  const vdb::WaypointId_t existing = found->first;
  if (!(key < existing) && !(existing < key) && found->second == waypoint) return existing;
  if (key.IsUserWaypoint() && IsMapItemKey(existing)) {
    // The user's own point takes the name; the map point, and every route
    // through it, moves to a free one.
    vdb::WaypointId_t moved = existing;
    m_database.MakeDistinctWaypointId(moved);
    // This has to come before the insertion below, which needs the key to be free.
    m_database.ChangeWaypointKey(existing, moved);
  } else {
    m_database.MakeDistinctWaypointId(key);
  }
  m_database.InsertWaypoint(key, waypoint);
  return key;
}

void FileReaderImpl_t::ReadTracks(impl::CheckedFile_t& file, const FileHeaderRecord_t& header,
                                  thr::Progress_t& progress) {
  ReadPointList<Track_t>(file, header, progress, [this](const Track_t& record) { StoreTrack(record); });
}

void FileReaderImpl_t::StoreTrack(const Track_t& record) {
  if (record.points.empty()) return;
  for (auto& [key, track] : record.ToDatabase()) {
    // ToDatabase can give several tracks for one record, so each is tested for points and given
    // its own distinct key.
    if (track.GetPointCount() == 0) continue;
    vdb::TrackId_t stored = key;
    if (m_database.HasTrack(stored)) m_database.MakeDistinctTrackId(stored);
    // Set after the key is final, so a track stored under a changed key carries the matching name.
    track.name = stored.GetName().GetText();
    m_database.InsertTrack(stored, track);
  }
}

}  // namespace rez
