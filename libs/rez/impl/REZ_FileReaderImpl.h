#pragma once
// The reading of the user-data files: the checks of a file, then its list
// merged into the database.

#include <cstdint>

#include "fil/FIL_FileIntf.h"
#include "jnl/JNL_UndoJournal.h"
#include "rez/impl/REZ_CheckedFile.h"
#include "rez/impl/REZ_FileRecords.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace rez {

class Route_t;
class Track_t;

class FileReaderImpl_t {
 public:
  explicit FileReaderImpl_t(vdb::Database_t& database) : m_database(database), m_journal(database) {}

  void Read(fil::FileIntf_t& file, thr::Progress_t& progress);

 private:
  void ReadWaypoints(impl::CheckedFile_t& file, const FileHeaderRecord_t& header, thr::Progress_t& progress);
  void ReadRoutes(impl::CheckedFile_t& file, const FileHeaderRecord_t& header, thr::Progress_t& progress);
  void ReadTracks(impl::CheckedFile_t& file, const FileHeaderRecord_t& header, thr::Progress_t& progress);
  template <class Record, class Store>
  void ReadPointList(impl::CheckedFile_t& file, const FileHeaderRecord_t& header, thr::Progress_t& progress,
                     Store store);
  void StoreRoute(const Route_t& record);
  void StoreTrack(const Track_t& record);
  // Stores the waypoint of a route point; the key under which the route
  // finds it.
  vdb::WaypointId_t MergeRoutePoint(vdb::WaypointId_t key, const vdb::Waypoint_t& waypoint);

  vdb::Database_t& m_database;
  jnl::UndoJournal_t m_journal;
};

}  // namespace rez
