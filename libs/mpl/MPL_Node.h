#pragma once
// A node of a calculated route, as the user-data side sees it. Route
// calculation adds points to a route for the turns it finds; each becomes a
// waypoint key built from what its node reports here. The route builder
// supplies the concrete nodes.

#include <array>
#include <cstdint>

namespace mpl {

class AbstNode_t {
 public:
  // The three numbers a node gives a waypoint key, in the widths the key
  // stores them.
  struct WaypointKeyNumbers_t {
    std::uint32_t number1 = 0;
    std::uint16_t number3 = 0;
    std::uint32_t number4 = 0;
  };
  // The node's subclass record; bytes 8 to 15 are the key's subclass, whose
  // first byte the node sets to 0x1F, or 0x21 for maneuver types 20 to 23.
  using SubclassRecord_t = std::array<std::uint8_t, 16>;

  // Maneuver types 20 to 23 are turns onto or off a line feature.
  static constexpr std::uint8_t kFirstLineManeuver = 20;
  static constexpr std::uint8_t kLastLineManeuver = 23;

  virtual ~AbstNode_t() = default;

  virtual std::uint8_t GetManeuverType() const = 0;
  virtual WaypointKeyNumbers_t GetWaypointKeyNumbers() const = 0;
  virtual SubclassRecord_t GetSubclassRecord() const = 0;
};

}  // namespace mpl
