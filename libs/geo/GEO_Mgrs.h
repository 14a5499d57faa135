#pragma once
// The Military Grid Reference System and the U.S. National Grid: UTM zone
// and band, two letters for the 100-kilometre square, and the easting and
// northing within it ("31UDQ4825111932"); north of 84 and south of 80
// degrees the polar letters on the UPS projection ("ZAH0000000000": no zone
// number, so that the reader can take the text back).

#include "geo/GEO_Grid.h"
#include "geo/GEO_Ups.h"
#include "geo/GEO_Utm.h"
#include "geo/GEO_UtmGridBase.h"

namespace geo {

class Mgrs_t : public UtmGridBase_t, public Grid_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  // Letters are read without regard to case. A polar reference may be
  // written with or without a zone number; a UTM one needs it.
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override { return kGridMgrs; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  bool HasGridLines() const override { return true; }
  GridLines_t GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const override;

  void AddZoneGridLines(wchar_t band, int zone, std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                        std::int32_t southNorthing, std::int32_t northNorthing, const Box_t& cell,
                        const Datum_t& datum, GridLines_t& lines) const override;
  std::uint64_t CountZoneGridLines(std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                                   std::int32_t southNorthing, std::int32_t northNorthing) const override;

  // Column letters of the polar areas.
  static const std::wstring& PolarColumnLetters();
  // The row-letter offset of a datum and zone: 10 or 15 for the NAD27
  // datums and the Clarke 1880 and Bessel ellipsoids, 0 or 5 for the rest
  // (odd or even zone).
  static int RowLetterOffset(const Datum_t& datum, int zone);
  // The letters of the 100-kilometre square of a UTM easting and northing.
  static void SquareLetters(int zone, std::int32_t easting, std::int32_t northing, int rowOffset, wchar_t& column,
                            wchar_t& row);

 private:
  Ups_t m_ups;
  Utm_t m_utm;
};

class Usng_t : public Mgrs_t {
 public:
  Grids_t GetId() const override { return kGridUsng; }
};

}  // namespace geo
