#pragma once
// The key of a waypoint. Beside the name it carries the parts that devices,
// maps and route calculation give a waypoint; user waypoints keep the
// defaults.

#include <cstdint>
#include <string>
#include <vector>

#include <map>

#include "bin/BIN_istream.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_Key.h"

namespace mpl {
class AbstNode_t;
}

namespace vdb {

class WaypointId_t : public Key_t {
 public:
  // Types 0 (user waypoint) and 14 outlive the routes that use them; every
  // other type is a route-only point.
  static constexpr std::int32_t kUserWaypoint = 0;
  static constexpr std::int32_t kUserWaypoint14 = 14;
  static constexpr std::uint32_t kUnset = 0xFFFFFFFF;

  // A user waypoint of an empty name with the default parts.
  WaypointId_t();
  // A user waypoint of that name with the default parts.
  explicit WaypointId_t(const Name_t& name);
  WaypointId_t(const Name_t& name, std::int32_t type, const std::wstring& regionCode, std::uint32_t number1,
               std::uint32_t number2, const std::vector<std::uint8_t>& subclass, std::uint16_t number3,
               std::uint32_t number4);
  // The key of a point route calculation added: an unnamed map intersection
  // (a map line for maneuvers 20 to 23) carrying the node's numbers and the
  // second half of its subclass record.
  explicit WaypointId_t(const mpl::AbstNode_t& node);

  std::wstring Describe() const override;

  // The mark route calculation gives the points it generates: the first
  // subclass byte is 0x1F or 0x21. No subclass bytes: no such point.
  bool IsAutoRoutePoint() const;
  // A waypoint that no route keeps alive: type 0 or 14.
  bool IsUserWaypoint() const { return type == kUserWaypoint || type == kUserWaypoint14; }

  // The full order, for maps that must tell apart keys of one name: name,
  // type (signed), region code, number1, number2, subclass bytes (unsigned,
  // a proper prefix first), number3, number4.
  friend bool operator<(const WaypointId_t& a, const WaypointId_t& b);
  // Every part equal (names by comparison key).
  bool IsSameKey(const WaypointId_t& other) const;

  // The key in the document stream: name, type, region code, number1,
  // number2, 8 subclass bytes, number3 (u16; one byte up to format 100),
  // number4 (from format 103). Before format 109 a type of 13 or more is
  // written as 0. The reader accepts types 0 to 14, repairs the swapped
  // numbers of format 102's route-calculation points and assigns the key
  // only when every field was read.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  std::int32_t type = kUserWaypoint;
  std::wstring regionCode;
  std::uint32_t number1 = 0;
  std::uint32_t number2 = kUnset;
  std::vector<std::uint8_t> subclass;
  std::uint16_t number3 = 0;
  std::uint32_t number4 = kUnset;
};

// Reads the 8 subclass bytes of a device record and replaces subclass only
// when all 8 were read.
bin::istream& ReadSubclass(bin::istream& in, std::vector<std::uint8_t>& subclass);

// The aviation region table: 250 two-character codes ("P " with its blank)
// and their region names in the program's language.
inline constexpr std::size_t kRegionCodeCount = 250;
// The code of row index; an index of 250 or more is a failed check.
const std::wstring& GetRegionCode(std::size_t index);
// Code to region name, by the exact code text.
const std::map<std::wstring, std::wstring>& GetRegionNames();

}  // namespace vdb
