#pragma once
// DXF drawings of the document: positions in decimal degrees or in one UTM
// zone, times scales. The full formatter adds to each waypoint, route,
// route point, track and track point a block symbol whose attributes carry
// the record's details; the lite one writes points and polylines only.

#include <cstdint>
#include <string>
#include <vector>

#include "fmt/FMT_Formatter.h"
#include "fmt/FMT_OutputFile.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"

namespace mat {
class UnitConverterIntf_t;
}

namespace fmt {

struct DxfOptions_t {
  bool includeElevation = true;
  std::int32_t coordinateFormat = 0;  // 0 decimal degrees, 1 UTM
  bool westernLongitudesPositive = false;
  geo::Box_t extents;
  std::int32_t zone = 1;
  bool southern = false;
  double xyScale = 1.0;
  double proximityScale = 1.0;
  double zScale = 1.0;
  double textHeight = 1.0;
};

// What both DXF formatters share: the header, the projection and polylines.
class DxfFormatterBase_t : public Formatter_t {
 public:
  struct Point_t {
    double x = 0, y = 0;
    glo::Optional_t<double> z;
  };

  void Start() override;
  void WriteMap(const std::wstring&, const std::wstring&, std::uint32_t) override {}
  // Ends the entities and the file, then puts it in place of the target.
  void Finish() override;
  const std::wstring& GetFileName() const { return m_file.GetName(); }

  // Drawing coordinates of a position (z from the altitude, when it has one).
  Point_t Project(const geo::Position_t& position) const;

 protected:
  // The file is the name with ".dxf" appended when asked; one that cannot be
  // written raises fmt::NoAccess_t.
  DxfFormatterBase_t(const std::wstring& fileName, bool appendExtension, const DxfOptions_t& options);
  // The HEADER section; the scale comments of proximity circles and text
  // height only with symbols. May clear include elevation (2-D drawing).
  void WriteHeaderSection(bool withSymbolComments);
  void WritePolyline(const std::vector<Point_t>& points, const char* layer);
  void WritePoint(const Point_t& point, const char* layer);
  std::string& Out() { return m_file.Buffer(); }

  DxfOptions_t m_options;
  const mat::UnitConverterIntf_t& m_elevation;
  OutputFile_t m_file;
};

class DxfFormatter_t : public DxfFormatterBase_t {
 public:
  DxfFormatter_t(const std::wstring& fileName, bool appendExtension, const DxfOptions_t& options);

  void WriteHeader() override;
  void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) override;

 private:
  void Insert(const char* block, const Point_t& point, const char* layer);
  std::string Measure(const mat::UnitConverterIntf_t& converter, double value, int decimals = -1) const;

  const mat::UnitConverterIntf_t& m_depth;
  const mat::UnitConverterIntf_t& m_distance;
  const mat::UnitConverterIntf_t& m_speed;
  const mat::UnitConverterIntf_t& m_temperature;
};

class DxfLiteFormatter_t : public DxfFormatterBase_t {
 public:
  DxfLiteFormatter_t(const std::wstring& fileName, bool appendExtension, const DxfOptions_t& options);

  void WriteHeader() override;
  void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
};

}  // namespace fmt
