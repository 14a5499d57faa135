#pragma once
// The route record of the route files: a header record followed by the
// records of the route's points.

#include <cstdint>
#include <string>
#include <vector>

#include "rez/impl/REZ_CheckedFile.h"
#include "rez/impl/REZ_Waypoint.h"
#include "vdb/database/VDB_Database.h"

namespace rez {

struct RouteHeader_t {
  std::string name;
  std::uint32_t pointCount = 0;
  // Absolute offset of the first point record.
  std::uint32_t pointsOffset = 0;
};

class Route_t {
 public:
  Route_t() = default;
  // The via points of a database route with their waypoints.
  Route_t(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t& route);

  // The key a via point is written with: its subclass bytes become eight
  // 0xFF unless they carry route calculation's mark (first byte 0x1F or
  // 0x21).
  static vdb::WaypointId_t PointKey(const vdb::WaypointId_t& key);

  // As Track_t::Read: the header at offset, then its points; a point whose
  // latitude is out of range is dropped. The offset where the points end.
  std::uint32_t Read(impl::CheckedFile_t& file, std::uint32_t offset, const DescriptorTable_t& headerTable,
                     const DescriptorTable_t& pointTable);
  void Write(impl::ByteWriter_t& out, const DescriptorTable_t& headerTable, const DescriptorTable_t& pointTable) const;
  // The name field of the header table, every text field of the point table.
  void Widen(DescriptorTable_t& headerTable, DescriptorTable_t& pointTable) const;
  vdb::RouteId_t GetKey() const;

  RouteHeader_t header;
  std::vector<Waypoint_t> points;
};

}  // namespace rez
