/*
 * Declares a grid that keeps no data of its own: the zone is worked out from the position, or read
 * from the text, in each call.
 */
#pragma once
// German Gauss-Krueger grid: three-degree zones 0 to 5, "zone easting northing", e.g. "3 500000 5400000".

#include "geo/GEO_Grid.h"
#include "geo/GEO_UtmBase.h"

namespace geo {

class GaussKrueger_t : public Grid_t, public UtmBase_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  // This and FormatLongitude throw glo::Assert_t; callers must use Format, which gives the whole
  // position as one text.
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override;
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
};

}  // namespace geo
