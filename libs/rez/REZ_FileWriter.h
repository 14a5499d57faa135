#pragma once
// Writes the user-data files of a device image from a database: one file per
// call. Every file is built whole and checked (text widths, track lengths,
// times, the file's size) before its first byte is written, so a refused
// write leaves the file untouched; what the file itself raises (a full
// image) is the caller's to handle.

#include "fil/FIL_FileIntf.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace rez {

class FileWriter_t {
 public:
  explicit FileWriter_t(const vdb::Database_t& database) : m_database(database) {}

  // USERDATA.WPT: every user waypoint (types 0 and 14) in table order.
  void WriteWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress);
  // USERDATA.PRX: every waypoint of any type that has a proximity distance.
  // The device transfers write it only when there is one.
  void WriteProximityWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress);
  // USERDATA.RTE: every route, each with its via points.
  void WriteRoutes(fil::FileIntf_t& file, thr::Progress_t& progress);
  // USERDATA.TRK: every track, each as one run of points (segment breaks
  // are not kept). A track of more than 65,535 points raises
  // glo::OutOfRange_t.
  void WriteTracks(fil::FileIntf_t& file, thr::Progress_t& progress);

 private:
  const vdb::Database_t& m_database;
};

}  // namespace rez
