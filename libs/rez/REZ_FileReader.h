#pragma once
// Reads the user-data files of a device image into a database, merging them
// with what it holds. Each file is one transaction: a file that fails part
// way is rolled back whole, while the files read before it stay. While the
// reader lives its own journal records every change; when it is destroyed
// those changes join the journal that recorded before (the document's undo
// history).
//
// Read raises InvalidFileFormat_t and VersionMismatch_t for files it cannot
// take, glo::OutOfRange_t for a waypoint file with a latitude out of range,
// and the file's own errors.

#include <memory>

#include "fil/FIL_FileIntf.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace rez {

class FileReaderImpl_t;

class FileReader_t {
 public:
  explicit FileReader_t(vdb::Database_t& database);
  ~FileReader_t();
  FileReader_t(const FileReader_t&) = delete;
  FileReader_t& operator=(const FileReader_t&) = delete;

  // One file of any kind, by the kind byte of its header; a kind this
  // program does not know adds nothing. The device transfers read
  // USERDATA.PRX before USERDATA.WPT, so a waypoint in both comes with its
  // proximity distance.
  void Read(fil::FileIntf_t& file, thr::Progress_t& progress);

 private:
  std::unique_ptr<FileReaderImpl_t> m_impl;
};

}  // namespace rez
