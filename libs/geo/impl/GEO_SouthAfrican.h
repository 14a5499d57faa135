#pragma once
// South African Lo grid: odd two-degree zones 15 to 33, coordinates counted westward (Y) and southward (X), e.g. "19 Y0012345 X3712345".

#include "geo/GEO_Grid.h"
#include "geo/GEO_UtmBase.h"

namespace geo {

class SouthAfrican_t : public Grid_t, public UtmBase_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override;
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
};

}  // namespace geo
