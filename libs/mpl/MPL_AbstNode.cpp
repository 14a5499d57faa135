/*
 * Builds the object key of a route point and converts route lengths. MakeKey gathers the point's
 * values through the virtual getters into a descriptor, picks the kind from the manoeuvre, and has
 * the engine pack both into the key bytes.
 */
#include "mpl/MPL_AbstNode.h"

#include <cmath>
#include <cstring>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Exception.h"

namespace mpl {

namespace {
// Metres per circle unit: the Earth's circumference over 2^32.
constexpr double kMetresPerCircleUnit = 40075016.68557844 / 4294967296.0;
}  // namespace

std::uint32_t MetresToCircleUnits(std::uint32_t metres) {
  const double units = std::round(static_cast<double>(metres) / kMetresPerCircleUnit);
  // Saturates because casting a double beyond 32 bits is undefined: 1 metre gives 107 units,
  // 40075017 metres or more give 0xFFFFFFFF.
  return units >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(units);
}

std::uint8_t AbstNode_t::KeyKindOf(const Maneuver_t& maneuver) {
  switch (maneuver.GetKind()) {
    case Maneuver_t::kLeaveMap:
    case Maneuver_t::kEnterMap:
    case Maneuver_t::kStart:
    case Maneuver_t::kEnd:
      return kGoalKeyKind;
    default:
      return kNodeKeyKind;
  }
}

void AbstNode_t::FillKeyDescriptor(MDB_route_key_type& d) const {
  // Clears fields not set below, since MakeKey passes the descriptor uninitialised.
  std::memset(&d, 0, sizeof d);
  d.map_id = GetMapId();
  d.road = GetRoadNumber();
  d.length = GetLength();
  // A node id of 0xFFFFFFFF (none) becomes -1 here.
  d.node = static_cast<std::int32_t>(GetNodeId());
  d.road_offset = GetRoadOffset();
  d.maneuver = GetManeuver().GetByte();
}

AbstNode_t::Key_t AbstNode_t::MakeKeyFrom(std::uint8_t kind, const MDB_route_key_type& descriptor, const char* source,
                                          unsigned line) {
  MDB_object_ref_type ref{};
  const int code = MDB_make_object_ref(kind, &ref, &descriptor);
  // Throws before any bytes are copied, so a failed call never yields a key.
  if (code != 0) throw MdbException_t(source, line, code);
  Key_t key{};
  std::memcpy(key.data(), ref.bytes, key.size());
  return key;
}

AbstNode_t::Key_t AbstNode_t::MakeKey() const {
  MDB_route_key_type descriptor;
  FillKeyDescriptor(descriptor);
  return MakeKeyFrom(KeyKindOf(GetManeuver()), descriptor, "MPL_AbstNode", 42);
}

}  // namespace mpl
