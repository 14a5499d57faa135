#pragma once
// Tab-separated text for spreadsheets: one line per record, its first column
// the kind of record, each group after a "Header" line naming the columns.
// Values are texts in the user's units; texts lose their tabs and line
// breaks (made blanks), so a line always has the columns its header names.
// The file is UTF-8.

#include <cstdint>
#include <string>

#include "fmt/FMT_Formatter.h"
#include "fmt/FMT_OutputFile.h"

namespace geo {
class Settings_t;
class Position_t;
class Vector_t;
}  // namespace geo
namespace mat {
class UnitConverterIntf_t;
}

namespace fmt {

class TabFormatter_t : public Formatter_t {
 public:
  // The file is the name with ".txt" appended when asked; one that cannot be
  // written raises fmt::NoAccess_t. The settings give the heading reference
  // of course texts.
  TabFormatter_t(const std::wstring& fileName, bool appendExtension, const geo::Settings_t& settings);

  void WriteHeader() override;
  void StartWaypoints() override;
  void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void EndWaypoints() override;
  void StartRoutes() override;
  void WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void EndRoutes() override;
  void StartTracks() override;
  void WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
  void StartMaps() override;
  void WriteMap(const std::wstring& name, const std::wstring& area, std::uint32_t size) override;
  // Completes the file and puts it in place of the target.
  void Finish() override;

  const std::wstring& GetFileName() const { return m_file.GetName(); }

 private:
  // Moves to the column (tabs for the columns passed) and writes the text.
  void Field(unsigned column, const std::string& text);
  void EndLine();
  // Lines of text; "\n" in them becomes CR LF.
  void Lines(const char* text);
  std::string Measure(const mat::UnitConverterIntf_t& converter, double value, int decimals = -1) const;
  std::string CourseText(const geo::Vector_t& vector) const;

  const geo::Settings_t* m_settings;
  const mat::UnitConverterIntf_t& m_depth;
  const mat::UnitConverterIntf_t& m_distance;
  const mat::UnitConverterIntf_t& m_elevation;
  const mat::UnitConverterIntf_t& m_speed;
  const mat::UnitConverterIntf_t& m_temperature;
  unsigned m_column = 0;
  OutputFile_t m_file;
};

}  // namespace fmt
