#pragma once
// The Maidenhead locator of the amateur radio world: field, square and
// subsquare in six characters ("JO22NC"), counted from 180 W and 90 S.

#include "geo/GEO_Grid.h"

namespace geo {

class Maidenhead_t : public Grid_t {
 public:
  // The north pole, which would be one field past R, is written in the
  // topmost subsquare (R 9 X), as is the easternmost edge.
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  // The centre of the subsquare; upper-case letters only.
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override { return kGridMaidenhead; }
  double GetConvergence(const Position_t&, const Datum_t&) const override { return 0.0; }
};

}  // namespace geo
