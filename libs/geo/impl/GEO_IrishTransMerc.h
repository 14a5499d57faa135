#pragma once
// Irish National Grid: "I", the 100 km square letter, and five-digit easting and northing, e.g. "IO 15904 34671".

#include "geo/GEO_Grid.h"
#include "geo/GEO_UtmBase.h"

namespace geo {

class IrishTransMerc_t : public Grid_t, public UtmBase_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override;
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
};

}  // namespace geo
