#pragma once
// What the icon of one map point depends on. The icon tables and the icon
// composer read these fields only; the feature renderers fill them from the
// map's point record and the point's detail and navaid records
// (MakePointIconFacts, MAP_FeatureRecords.h).

#include <cstdint>
#include <optional>

namespace map {

// The navaid record a point links to.
struct NavaidCodes_t {
  std::uint32_t linkedRecordIndex = 0;
  std::uint8_t patternCode = 0;
  std::uint8_t colourCode = 0;
};

struct PointIconFacts_t {
  // The map's product id (family number in the upper 16 bits) and its
  // 16-bit product code.
  std::uint32_t productId = 0;
  std::uint16_t productCode = 0;
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint8_t recordKind = 0;
  // Present when the point has a linked record.
  std::optional<NavaidCodes_t> navaid;
  // The detail record: its kind (0 none), its pattern and colour code bytes,
  // and for kind 7 its flag word and shape byte.
  std::uint8_t detailKind = 0;
  std::uint8_t detailPatternCode = 0;
  std::uint8_t detailColourCode = 0;
  std::uint16_t detailFlags = 0;
  std::uint8_t detailShape = 0;
  // The marine symbol code the map gives for the point, if any.
  std::optional<std::uint32_t> symbolCode;
  // The engine's value of an extended record; -1 without one.
  std::int32_t extendedValue = -1;
};

}  // namespace map
