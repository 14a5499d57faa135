#pragma once
// A north-up box on the map as two double points: the south-west corner
// first, the north-east corner second (x = longitude, y = latitude).

#include "geo/GEO_Box.h"
#include "map/geometry/MAP_DoublePoint.h"

namespace map {

struct DoubleBox_t {
  DoubleBox_t() = default;
  DoubleBox_t(const DoublePoint_t& southWest, const DoublePoint_t& northEast) : first(southWest), second(northEast) {}
  // The corners of a box that is not empty (else glo::OutOfRange_t).
  explicit DoubleBox_t(const geo::Box_t& box) : first(box.GetSouthWest()), second(box.GetNorthEast()) {}

  // The box of the two corners as positions (see DoublePoint_t::ToPosition).
  geo::Box_t ToBox() const { return geo::Box_t(second.ToPosition(), first.ToPosition()); }
  DoublePoint_t GetCenter() const { return {(first.x + second.x) / 2, (first.y + second.y) / 2}; }

  DoublePoint_t first;
  DoublePoint_t second;
};

}  // namespace map
