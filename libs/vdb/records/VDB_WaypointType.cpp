/*
 * Maps waypoint types and display modes to names taken from string resources. Each table is filled
 * by LoadNames on the first request and then kept for the run, so the references handed out stay
 * valid. The single-name lookups search the same tables and throw for a number that has no row.
 */
#include "vdb/records/VDB_WaypointType.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
// The map orders the names by value, whatever the order of the rows. Should two rows share a
// value, emplace keeps the first.
std::map<std::int32_t, std::wstring> LoadNames(std::initializer_list<std::pair<std::int32_t, unsigned>> rows) {
  std::map<std::int32_t, std::wstring> m;
  for (const auto& [value, stringId] : rows) m.emplace(value, win::ResourceString_t(stringId, __FILE__, __LINE__).Get());
  return m;
}
}  // namespace

const std::map<std::int32_t, std::wstring>& GetWaypointTypeNames() {
  // Photo waypoints are named too: the key's stream form admits them, so
  // lists and dialogs meet them.
  static const std::map<std::int32_t, std::wstring> names = LoadNames({
      {WaypointType_t::kUserWaypoint, 4839},
      {WaypointType_t::kAirport, 4827},
      {WaypointType_t::kAviationIntersection, 4840},
      {WaypointType_t::kNdb, 4841},
      {WaypointType_t::kVor, 4842},
      {WaypointType_t::kRunwayThreshold, 4843},
      {WaypointType_t::kAirportIntersection, 4844},
      {WaypointType_t::kAirportNdb, 4845},
      {WaypointType_t::kMapPoint, 4846},
      {WaypointType_t::kMapArea, 4847},
      {WaypointType_t::kMapIntersection, 4848},
      {WaypointType_t::kMapAddress, 4849},
      {WaypointType_t::kMapLine, 4850},
      {WaypointType_t::kPoi, 7641},
      {WaypointType_t::kPhoto, 7644},
  });
  return names;
}

const std::wstring& GetWaypointTypeName(std::int32_t type) {
  const auto& names = GetWaypointTypeNames();
  auto it = names.find(type);
  // Type 15 or -1 has no row and ends here, so the iterator is dereferenced only when it points at
  // an entry.
  if (it == names.end()) throw glo::OutOfRange_t("VDB_WaypointType", 69);
  return it->second;
}

const std::map<std::int32_t, std::wstring>& GetDisplayModeNames() {
  static const std::map<std::int32_t, std::wstring> names = LoadNames({
      {kDisplaySymbol, 4717},
      {kDisplaySymbolAndName, 4718},
      {kDisplaySymbolAndComment, 4719},
      {kDisplayImage, 7642},
      {kDisplayImageAndName, 7643},
  });
  return names;
}

const std::wstring& GetDisplayModeName(std::int32_t mode) {
  const auto& names = GetDisplayModeNames();
  auto it = names.find(mode);
  // Modes run from 0 to 4; a mode of 5 throws instead of yielding an empty name.
  if (it == names.end()) throw glo::OutOfRange_t("VDB_Waypoint", 253);
  return it->second;
}

}  // namespace vdb
