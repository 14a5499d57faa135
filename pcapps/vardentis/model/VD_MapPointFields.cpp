/*
 * Turns a waypoint and its key into display texts, using the user's unit converters and position
 * format. MakeMapPointFields does the work and calls the three small helpers for the address part;
 * they can also be used alone. Optional values that are not set leave their text empty, while the
 * unit labels do not depend on them.
 */
#include "VD_MapPointFields.h"

#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_ResourceString.h"

namespace vd {

bool HasAddressRows(std::int32_t type) { return vdb::WaypointType_t::IsAviation(type); }

std::wstring CityWithState(const std::wstring& city, const std::wstring& state) {
  if (state.empty()) return city;
  return city + win::ResourceString_t(9050, "NonUserWaypointDialog", __LINE__).Get() + state;
}

std::wstring CountryNameOf(const vdb::WaypointId_t& key) {
  const auto& names = vdb::GetRegionNames();
  const auto found = names.find(key.regionCode);
  return found != names.end() ? found->second : key.regionCode;
}

MapPointFields_t MakeMapPointFields(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  const mat::Units_t& units = mat::GetUnitSettings();
  const mat::UnitConverterIntf_t& elevation = units.GetElevationConverter();
  const mat::UnitConverterIntf_t& depth = units.GetDepthConverter();
  const mat::UnitConverterIntf_t& distance = units.GetDistanceConverter();
  MapPointFields_t fields;
  fields.name = key.GetName().GetText();
  fields.type = vdb::GetWaypointTypeName(key.type);
  fields.comment = waypoint.comment;
  // Position and altitude share one try, so an out-of-range failure in either clears both: the
  // position may already be filled when the altitude throws.
  try {
    geo::FormatPosition(fields.position, waypoint.position);
    const auto& altitude = waypoint.position.GetAltitude();
    if (altitude.IsSet()) fields.altitude = elevation.FormatInSmallUnit(altitude.Get(), true, {});
  } catch (const glo::OutOfRange_t&) {
    fields.position.clear();
    fields.altitude.clear();
  }
  if (waypoint.depth.IsSet()) fields.depth = depth.FormatInSmallUnit(waypoint.depth.Get(), true, 1);
  if (waypoint.proximity.IsSet()) fields.proximity = distance.FormatInLargeUnit(waypoint.proximity.Get(), true, {});
  fields.displayMode = vdb::GetDisplayModeName(waypoint.displayMode);
  // Decided by the key's type, not by the waypoint's contents. For other types the three address
  // texts stay empty even if the waypoint holds some.
  fields.hasAddress = HasAddressRows(key.type);
  if (fields.hasAddress) {
    fields.facility = waypoint.facility;
    fields.city = CityWithState(waypoint.city, waypoint.state);
    fields.country = CountryNameOf(key);
  }
  fields.altitudeUnit = elevation.GetSmallUnitName();
  fields.depthUnit = depth.GetSmallUnitName();
  fields.proximityUnit = distance.GetLargeUnitName();
  return fields;
}

}  // namespace vd
