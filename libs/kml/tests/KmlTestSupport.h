#pragma once
// Fixtures of the KML tests: small databases, message boxes caught instead
// of shown, and the program's settings of Google Earth.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "VDB_TestSupport.h"
#include "geo/GEO_Position.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"

namespace kmltest {

inline geo::Position_t At(double latitude, double longitude, geo::OptionalDouble_t altitude = {}) {
  geo::Position_t position;
  position.SetLatitude(latitude);
  position.SetLongitude(longitude);
  position.SetAltitude(altitude);
  return position;
}

inline vdb::Waypoint_t WaypointAt(const geo::Position_t& position, const std::wstring& comment = {}) {
  vdb::Waypoint_t waypoint(position);
  waypoint.comment = comment;
  return waypoint;
}

// Catches the message boxes shown while it lives.
class CaughtBoxes_t {
 public:
  CaughtBoxes_t() {
    Boxes().clear();
    win::SetMessageBoxFunction(&Catch);
  }
  ~CaughtBoxes_t() { win::SetMessageBoxFunction(nullptr); }
  const std::vector<std::pair<std::wstring, unsigned>>& Get() const { return Boxes(); }

 private:
  static std::vector<std::pair<std::wstring, unsigned>>& Boxes() {
    static std::vector<std::pair<std::wstring, unsigned>> boxes;
    return boxes;
  }
  static int Catch(void*, const std::wstring& text, const std::wstring&, unsigned style) {
    Boxes().emplace_back(text, style);
    return win::kIdOk;
  }
};

inline win::RegKey_t GoogleEarthKey() { return win::RegKey_t(win::GetSettingsKey(), L"GoogleEarth"); }

// Names the Google Earth program in the settings while it lives.
class GoogleEarthProgram_t {
 public:
  explicit GoogleEarthProgram_t(const std::filesystem::path& program) {
    GoogleEarthKey().SetStringValue(L"Program", program.wstring());
  }
  ~GoogleEarthProgram_t() { GoogleEarthKey().SetStringValue(L"Program", L""); }
};

}  // namespace kmltest
