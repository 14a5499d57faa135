#pragma once
// Waypoint types (part of the waypoint key) and display modes (how a
// waypoint is drawn), with their names for lists and dialogs.

#include <cstdint>
#include <map>
#include <string>

namespace vdb {

struct WaypointType_t {
  enum Type_t : std::int32_t {
    kUserWaypoint = 0,
    kAirport = 1,
    kAviationIntersection = 2,
    kNdb = 3,
    kVor = 4,
    kRunwayThreshold = 5,
    kAirportIntersection = 6,
    kAirportNdb = 7,
    kMapPoint = 8,
    kMapArea = 9,
    kMapIntersection = 10,
    kMapAddress = 11,
    kMapLine = 12,
    kPoi = 13,
    // Waypoints made from geotagged photos of a mass-storage device.
    kPhoto = 14,
  };
  static constexpr std::int32_t kLast = kPhoto;
  // Types 1 to 7.
  static bool IsAviation(std::int32_t type) { return type >= kAirport && type <= kAirportNdb; }
};

enum DisplayMode_t : std::int32_t {
  kDisplaySymbol = 0,
  kDisplaySymbolAndName = 1,
  kDisplaySymbolAndComment = 2,
  kDisplayImage = 3,
  kDisplayImageAndName = 4,
};
inline constexpr std::int32_t kLastDisplayMode = kDisplayImageAndName;

// Every type 0 to 14 with its name, in value order.
const std::map<std::int32_t, std::wstring>& GetWaypointTypeNames();
// A type without a name raises glo::OutOfRange_t.
const std::wstring& GetWaypointTypeName(std::int32_t type);

// The five display modes with their names, in value order.
const std::map<std::int32_t, std::wstring>& GetDisplayModeNames();
// A mode without a name raises glo::OutOfRange_t.
const std::wstring& GetDisplayModeName(std::int32_t mode);

}  // namespace vdb
