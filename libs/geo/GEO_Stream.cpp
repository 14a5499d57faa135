#include "geo/GEO_Stream.h"

#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// Reads a position into result, which is changed only when the whole
// position was read; a bad latitude turns into a bad stream. The values are
// read into locals first so that reading allocates nothing beyond the
// altitude cell the result keeps.
bool ReadPositionInto(bin::istream& in, unsigned dataVersion, Position_t& result) {
  if (!in.good()) return false;
  std::int32_t latitude = 0, longitude = 0;
  in >> latitude >> longitude;
  bool hasAltitude = false;
  double altitude = 0.0;
  if (!ReadOptionalParts(in, dataVersion, hasAltitude, altitude)) return false;
  if (latitude < kMinLatitude || latitude > kMaxLatitude) {
    in.setstate(bin::ios::badbit);
    return false;
  }
  result.SetLatitude(latitude);
  result.SetLongitude(longitude);
  if (hasAltitude)
    result.SetAltitudeMetres(altitude);
  else
    result.ResetAltitude();
  return true;
}

}  // namespace

void WriteOptionalDouble(bin::ostream& out, unsigned dataVersion, const OptionalDouble_t& value) {
  if (value.IsSet()) {
    out << std::uint8_t{1} << value.Get();
    return;
  }
  out << std::uint8_t{0};
  if (dataVersion < kDataVersionWithoutPlaceholders) out << 0.0;
}

void ReadOptionalDouble(bin::istream& in, unsigned dataVersion, OptionalDouble_t& value) {
  bool present = false;
  double v = 0.0;
  if (!ReadOptionalParts(in, dataVersion, present, v)) return;
  if (present)
    value = v;
  else
    value.Reset();
}

void WritePosition(bin::ostream& out, unsigned dataVersion, const Position_t& position) {
  out << position.GetLatitude() << position.GetLongitude();
  WriteOptionalDouble(out, dataVersion, position.GetAltitude());
}

void ReadPosition(bin::istream& in, unsigned dataVersion, Position_t& position) {
  ReadPositionInto(in, dataVersion, position);
}

void WriteBox(bin::ostream& out, unsigned dataVersion, const Box_t& box) {
  out << static_cast<std::uint8_t>(box.IsEmpty() ? 1 : 0);
  if (box.IsEmpty()) return;
  WritePosition(out, dataVersion, box.GetNorthEast());
  WritePosition(out, dataVersion, box.GetSouthWest());
}

void ReadBox(bin::istream& in, unsigned dataVersion, Box_t& box) {
  if (!in.good()) return;
  std::uint8_t empty = 0;
  in >> empty;
  if (!in.good()) return;
  if (empty != 0) {
    box = Box_t();
    return;
  }
  // The corners are taken as stored, without normalising; a box whose
  // second corner failed is not assigned at all.
  Position_t northEast, southWest;
  if (!ReadPositionInto(in, dataVersion, northEast)) return;
  if (!ReadPositionInto(in, dataVersion, southWest)) return;
  box = Box_t(northEast, southWest);
}

void WritePolyline(bin::ostream& out, unsigned dataVersion, const Polyline_t& polyline) {
  const auto& points = polyline.GetPoints();
  out << static_cast<std::uint32_t>(points.size());
  for (const Position_t& p : points) WritePosition(out, dataVersion, p);
}

void ReadPolyline(bin::istream& in, unsigned dataVersion, Polyline_t& polyline) {
  if (!in.good()) return;
  std::uint32_t count = 0;
  in >> count;
  if (!in.good()) return;
  // No room is reserved from the stored count: the list grows with the
  // points actually read, and the first failed point ends the loop.
  Polyline_t::Points_t points;
  for (std::uint32_t i = 0; i < count; ++i) {
    Position_t p;
    if (!ReadPositionInto(in, dataVersion, p)) return;
    points.push_back(std::move(p));
  }
  polyline.GetPoints() = std::move(points);
}

}  // namespace geo
