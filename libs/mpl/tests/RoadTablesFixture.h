/*
 * Collects road tables in one byte string and serves it as an in-memory NET file, with Find
 * answering the lookups of the table readers. Add the tables first, then call Open, then use src.
 * Open stores the object's own address in src, so it must not be copied or moved afterwards.
 */
#pragma once
// Exit and sign tables of roads written by mapkit into one file, found
// through a road lookup of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRoadTables.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"

namespace mpltest {

struct TableFile {
  mpl::MemoryFiles_t files{32};
  std::map<std::uint32_t, std::uint32_t> offsets;
  mapkit::Bytes bytes = mapkit::Bytes(7, '\0');
  MDB_road_table_src src{};

  // The offset is taken before the bytes are appended. The first table starts at 7, after the
  // leading zeros, so offset 0 is never a table.
  void Add(std::uint32_t road, const mapkit::RoadTables& t) {
    offsets[road] = static_cast<std::uint32_t>(bytes.size());
    bytes += mapkit::WriteRoadTables(t);
  }
  void Open(std::uint8_t language = 5) {
    files.Put("T.NET", bytes);
    ASSERT_EQ(MDB_file_open(files.GetPlatform(), &src.file, "T.NET"), 0);
    src.find_road = Find;
    src.data = this;
    src.language = language;
  }
  ~TableFile() {
    if (MDB_file_is_open(src.file)) MDB_file_close(&src.file);
  }
  // An unknown road gives status 3 and leaves both outputs untouched.
  static int Find(void* data, std::uint32_t road, std::uint32_t* offset, std::uint8_t* tables) {
    auto* self = static_cast<TableFile*>(data);
    const auto it = self->offsets.find(road);
    if (it == self->offsets.end()) return 3;
    *offset = it->second;
    return MDB_road_tables_at(self->src.file, offset, tables);
  }
};

}  // namespace mpltest
