#pragma once
// A geographic box: a latitude band and a longitude span that may cross the
// antimeridian. Longitudes are compared modulo 2^32, so a box works in 32-bit
// integer arithmetic only (it sits in the inner loops of drawing and search).

#include <cstdint>

#include "geo/GEO_Position.h"

namespace geo {

class Polyline_t;

// A search area: a centre and a radius in semicircles.
struct Circle_t {
  Position_t centre;
  std::uint32_t radius = 0;
};

class Box_t {
 public:
  // The empty box.
  Box_t() = default;
  // Not empty; the corners are taken as they are.
  Box_t(const Position_t& northEast, const Position_t& southWest);
  // Not empty; the corners (north, east, greatest altitude) and (south,
  // west, least altitude). A latitude out of range throws glo::OutOfRange_t.
  Box_t(std::int32_t north, std::int32_t south, std::int32_t east, std::int32_t west,
        const OptionalDouble_t& maxAltitude = {}, const OptionalDouble_t& minAltitude = {});
  // The box of a polyline: each step between consecutive points takes the
  // shorter way around.
  explicit Box_t(const Polyline_t& polyline);
  // The box around a circle, its radius as half-width and half-height.
  explicit Box_t(const Circle_t& circle);

  // The box of two positions given in any order, normalised.
  static Box_t FromCorners(const Position_t& a, const Position_t& b);
  // The box of every longitude between two latitudes.
  static Box_t AllLongitudes(std::int32_t north, std::int32_t south);

  bool IsEmpty() const { return m_empty; }

  // Every accessor from here to GetCenter throws glo::OutOfRange_t on the
  // empty box.
  const Position_t& GetNorthEast() const;
  const Position_t& GetSouthWest() const;
  std::int32_t GetNorth() const { return GetNorthEast().GetLatitude(); }
  std::int32_t GetSouth() const { return GetSouthWest().GetLatitude(); }
  std::int32_t GetEast() const { return GetNorthEast().GetLongitude(); }
  std::int32_t GetWest() const { return GetSouthWest().GetLongitude(); }
  const OptionalDouble_t& GetMaxAltitude() const { return GetNorthEast().GetAltitude(); }
  const OptionalDouble_t& GetMinAltitude() const { return GetSouthWest().GetAltitude(); }
  // East minus west modulo 2^32 (2^32 - 1 for the box of all longitudes).
  std::uint32_t Width() const;
  std::int64_t Height() const;
  Position_t GetCenter() const;

  // The walk east from west to east, both edges included.
  bool ContainsLongitude(std::int32_t longitude) const;
  // Latitude between south and north and longitude in the walk east; never
  // in the empty box.
  bool ContainsPosition(const Position_t& position) const;
  bool OverlapsLongitude(const Box_t& other) const;
  // The boxes share a point, edges included; never with an empty box.
  bool Meets(const Box_t& other) const;

  Box_t Union(const Box_t& other) const;
  // In place: the union with other, and the union with the box of the leg
  // from a to b (FromCorners(a, b)), without building any box or position.
  void Extend(const Box_t& other);
  void ExtendToLeg(const Position_t& a, const Position_t& b);
  Box_t Intersection(const Box_t& other) const;

  // Grows the box by margins in semicircles; latitudes stop at the poles and
  // a longitude span that closes on itself becomes every longitude. Throws
  // glo::OutOfRange_t on the empty box.
  void Inflate(std::uint32_t latitudeMargin, std::uint32_t longitudeMargin);
  // Sets the corners around a centre (with the centre's altitude); the empty
  // flag is left as it is. The half-width must stay below 2^31.
  void SetAround(const Position_t& centre, std::int32_t halfWidth, std::uint32_t halfHeight);
  // Orders the latitudes, takes the shorter way between the longitudes and
  // pairs up the altitudes. The empty box is left alone.
  void Normalize();

  // Both empty, or both not empty with equal corners.
  bool operator==(const Box_t& other) const;
  bool operator!=(const Box_t& other) const { return !(*this == other); }

 private:
  friend class LegBox_t;
  bool m_empty = true;
  Position_t m_northEast;
  Position_t m_southWest;
};

// A box's edges and altitudes as plain numbers.
struct BoxEdges_t {
  std::int32_t north, south, east, west;
  bool altitudes;  // both altitudes present
  double maxAltitude, minAltitude;
  bool stray;  // an altitude on one corner only, which a union drops
};

// A box grown by leg after leg as ExtendToLeg grows it, to the same box,
// its edges held as plain numbers in between: most legs of a track fall
// inside the box so far, and then cost a few comparisons. The box is
// written back by Finish (left alone when no leg was added).
class LegBox_t {
 public:
  explicit LegBox_t(Box_t& box);
  void Add(const Position_t& a, const Position_t& b);
  void Finish();

 private:
  Box_t& m_box;
  bool m_empty;
  bool m_grown = false;
  BoxEdges_t m_edges{};
};

}  // namespace geo
