/*
 * Writes and reads positions as a northing and easting pair in one projection fixed by the
 * constructor, leaving the mathematics to the inherited Project and Unproject.
 */
#include "geo/impl/GEO_SwedishRt99.h"

#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"

namespace geo {

SwedishRt99_t::SwedishRt99_t() : UserGrid_t(kGridSwedishSweref99, 15.0, 0.9996, 500000.0, 0.0) {}

PositionText_t SwedishRt99_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  std::uint32_t easting = 0;
  std::uint32_t northing = 0;
  Project(r, datum.GetEllipsoid(), easting, northing);
  std::wostringstream out;
  // The classic locale keeps grouping marks out of the numbers, whatever the global locale is.
  out.imbue(std::locale::classic());
  out << northing << L' ' << easting;
  return PositionText_t(out.str(), r.height);
}

Position_t SwedishRt99_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  // Northing is read first, as Format writes it; swapping the two reads would exchange the
  // coordinates.
  const double northing = in.ReadCoordinate(5251, 5252, kMaxCoordinate);
  const double easting = in.ReadCoordinate(5249, 5250, kMaxCoordinate);
  RadianPosition_t r;
  Unproject(r, datum.GetEllipsoid(), easting, northing);
  return impl::PositionFromText(r, text.altitude, datum, 5252);
}

}  // namespace geo
