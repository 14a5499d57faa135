/*
 * Builds waypoint keys and defines their order. The name's key is compared first and seven further
 * fields break ties, so waypoints of one name can still have distinct keys. IsSameKey is derived
 * from that order.
 */
#include "vdb/VDB_WaypointId.h"

#include <tuple>

namespace vdb {

namespace {
// Stands in wherever no subclass is given. Its first byte, 0xFF, makes IsAutoRoutePoint false for
// such keys.
const std::vector<std::uint8_t> kDefaultSubclass(8, 0xFF);
}

WaypointId_t::WaypointId_t() : subclass(kDefaultSubclass) {}

WaypointId_t::WaypointId_t(const Name_t& name) : Key_t(name), subclass(kDefaultSubclass) {}

WaypointId_t::WaypointId_t(const Name_t& name, std::int32_t type_, const std::wstring& regionCode_,
                           std::uint32_t number1_, std::uint32_t number2_, const std::vector<std::uint8_t>& subclass_,
                           std::uint16_t number3_, std::uint32_t number4_)
    : Key_t(name),
      type(type_),
      regionCode(regionCode_),
      number1(number1_),
      number2(number2_),
      subclass(subclass_),
      number3(number3_),
      number4(number4_) {}

std::wstring WaypointId_t::Describe() const { return L"Waypoint: " + GetName().GetText(); }

// The empty test comes first because front() on an empty vector is undefined.
bool WaypointId_t::IsAutoRoutePoint() const {
  return !subclass.empty() && (subclass.front() == 0x1F || subclass.front() == 0x21);
}

// A field must sit at the same place in both ties.
bool operator<(const WaypointId_t& a, const WaypointId_t& b) {
  // std::vector<std::uint8_t> compares lexicographically as unsigned bytes,
  // a proper prefix first.
  return std::tie(a.GetName().GetKey(), a.type, a.regionCode, a.number1, a.number2, a.subclass, a.number3, a.number4) <
         std::tie(b.GetName().GetKey(), b.type, b.regionCode, b.number1, b.number2, b.subclass, b.number3, b.number4);
}

bool WaypointId_t::IsSameKey(const WaypointId_t& other) const { return !(*this < other) && !(other < *this); }

}  // namespace vdb
