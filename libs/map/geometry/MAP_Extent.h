#pragma once
// A span on the map: latitude and longitude extents in semicircles, unsigned,
// so that a span of half the world or more stays positive (a position could
// not hold a latitude span beyond 90 degrees).

#include <cstdint>

namespace map {

struct Extent_t {
  std::uint32_t latitude = 0;
  std::uint32_t longitude = 0;
  friend constexpr bool operator==(const Extent_t&, const Extent_t&) = default;
};

}  // namespace map
