/*
 * Declares the UTM grid as a Grid_t built on the zone arithmetic of UtmGridBase_t. Position text
 * goes through Format and Parse, grid lines through GetGridLines, and the class itself holds no
 * data members.
 */
#pragma once
// The UTM grid: "zone band easting northing", e.g. "31 U 448251 5411932".

#include "geo/GEO_Grid.h"
#include "geo/GEO_UtmGridBase.h"

namespace geo {

class Utm_t : public UtmGridBase_t, public Grid_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  // This and FormatLongitude throw glo::Assert_t on every call; Format gives the position as one
  // text.
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  // Eastings beyond 1000000 and northings beyond 10000000 are refused with
  // the messages for negative values (5250, 5252): no zone holds them.
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override { return kGridUtm; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  bool HasGridLines() const override { return true; }
  GridLines_t GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const override;

  // Appends to lines and leaves the entries already there, so zones can be collected one after
  // another.
  void AddZoneGridLines(wchar_t band, int zone, std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                        std::int32_t southNorthing, std::int32_t northNorthing, const Box_t& cell,
                        const Datum_t& datum, GridLines_t& lines) const override;
  std::uint64_t CountZoneGridLines(std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                                   std::int32_t southNorthing, std::int32_t northNorthing) const override;

  // Upper limits that Parse passes to the reader, in metres.
  static constexpr double kMaxEasting = 1000000.0;
  static constexpr double kMaxNorthing = 10000000.0;
};

}  // namespace geo
