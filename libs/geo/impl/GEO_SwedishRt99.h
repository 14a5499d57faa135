#pragma once
// Swedish SWEREF 99 TM: the user-grid projection about 15 E with scale
// 0.9996 and false easting 500000, written northing first: "N E".

#include "geo/GEO_UserGrid.h"

namespace geo {

class SwedishRt99_t : public UserGrid_t {
 public:
  SwedishRt99_t();
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
};

}  // namespace geo
