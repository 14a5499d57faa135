#pragma once
// The interface Save As drives to export the document's database as a text
// format: one call per section boundary and record, in a fixed order (the
// driver's), each section only when its table is not empty:
// Start, WriteHeader, [StartWaypoints, WriteWaypoint..., EndWaypoints],
// [StartRoutes, WriteRoute..., EndRoutes], [StartTracks, WriteTrack...,
// EndTracks], [StartMaps, WriteMap..., EndMaps], Finish.

#include <cstdint>
#include <functional>
#include <string>

#include "glo/GLO_Exception.h"

namespace vdb {
class Database_t;
class Map_t;
class Route_t;
class RouteId_t;
class Track_t;
class TrackId_t;
class Waypoint_t;
class WaypointId_t;
}  // namespace vdb

namespace fmt {

class Formatter_t {
 public:
  virtual ~Formatter_t() = default;
  virtual void Start() {}
  virtual void WriteHeader() = 0;
  virtual void StartWaypoints() {}
  virtual void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) = 0;
  virtual void EndWaypoints() {}
  virtual void StartRoutes() {}
  // The database gives the waypoints of the route's points.
  virtual void WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t& route) = 0;
  virtual void EndRoutes() {}
  virtual void StartTracks() {}
  virtual void WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) = 0;
  virtual void EndTracks() {}
  virtual void StartMaps() {}
  // The size is that of the installed map tile, in bytes.
  virtual void WriteMap(const std::wstring& name, const std::wstring& area, std::uint32_t size) = 0;
  virtual void EndMaps() {}
  // Ends the export. The formatters of this library complete their file
  // here (checked, then put in place of the target); one destroyed without
  // Finish leaves the target as it was.
  virtual void Finish() {}
};

// The driver's order over a database, one section per table that holds
// records, each in key order; mapSize gives the size in bytes of a map-set
// entry's installed tile. Failures pass on, so Finish is reached only after
// every record was written.
using MapSize_t = std::function<std::uint32_t(const vdb::Map_t& map)>;
void DriveFormatter(Formatter_t& formatter, const vdb::Database_t& database, const MapSize_t& mapSize);

// The output file cannot be written (a bad name, a read-only file or folder);
// raised by the formatters' constructors, with the name including any
// appended extension.
class NoAccess_t : public glo::Exception_t {
 public:
  NoAccess_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : glo::Exception_t(sourceFile, line), m_fileName(fileName) {}
  const std::wstring& GetFileName() const { return m_fileName; }

 private:
  std::wstring m_fileName;
};

}  // namespace fmt
