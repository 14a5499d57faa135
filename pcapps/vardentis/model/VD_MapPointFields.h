#pragma once
// What the map point dialog shows of a map point, without its window: the
// texts of its read-only fields and unit labels, and whether the address
// rows belong to it. The dialog only transfers these texts.

#include <string>

#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

struct MapPointFields_t {
  std::wstring name;
  std::wstring type;
  // Both empty when the position cannot be shown in the user's grid.
  std::wstring position;
  std::wstring altitude;
  std::wstring depth;
  std::wstring proximity;
  std::wstring comment;
  std::wstring displayMode;
  // Facility, city and country belong to the address-carrying classes 1
  // to 7 only; hasAddress says whether the dialog keeps their rows.
  bool hasAddress = false;
  std::wstring facility;
  std::wstring city;
  std::wstring country;
  // The unit labels beside altitude, depth and proximity.
  std::wstring altitudeUnit;
  std::wstring depthUnit;
  std::wstring proximityUnit;
};

// The classes whose points carry facility, city and country.
bool HasAddressRows(std::int32_t type);
// "City, State", or the city alone when the state is empty.
std::wstring CityWithState(const std::wstring& city, const std::wstring& state);
// The name of the key's region code, or the code itself when it has none.
std::wstring CountryNameOf(const vdb::WaypointId_t& key);
// A class or display mode without a name raises glo::OutOfRange_t.
MapPointFields_t MakeMapPointFields(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint);

}  // namespace vd
