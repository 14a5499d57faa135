#pragma once
// Positions, boxes, polylines and optional doubles in the document stream:
// little-endian fields, read field by field. Readers never throw for bad
// content: a latitude out of range puts the stream into its bad state, and
// nothing is assigned unless the stream is still good at the end.
//
// The document contexts live above this library, so each function takes the
// stream and the stream's data version.

#include <cstdint>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"

namespace geo {

// The data version from which an absent optional value is written as the
// presence byte alone (older versions put an 8-byte placeholder after it).
inline constexpr unsigned kDataVersionWithoutPlaceholders = 102;

// The optional form of any field: a presence byte (present when not 0), then
// the value, or before kDataVersionWithoutPlaceholders a placeholder in its
// place when absent. Reads the flag and the value (T{} when absent); false
// when the stream failed on the way.
template <class T>
bool ReadOptionalParts(bin::istream& in, unsigned dataVersion, bool& present, T& value) {
  if (!in.good()) return false;
  std::uint8_t flag = 0;
  in >> flag;
  if (!in.good()) return false;
  present = flag != 0;
  value = T{};
  if (present || dataVersion < kDataVersionWithoutPlaceholders) in >> value;
  return in.good();
}

void WriteOptionalDouble(bin::ostream& out, unsigned dataVersion, const OptionalDouble_t& value);
void ReadOptionalDouble(bin::istream& in, unsigned dataVersion, OptionalDouble_t& value);

void WritePosition(bin::ostream& out, unsigned dataVersion, const Position_t& position);
void ReadPosition(bin::istream& in, unsigned dataVersion, Position_t& position);

// One byte that is 1 for the empty box, then (only when 0) the north-east and
// the south-west corner.
void WriteBox(bin::ostream& out, unsigned dataVersion, const Box_t& box);
void ReadBox(bin::istream& in, unsigned dataVersion, Box_t& box);

// A 32-bit count of points, then the points.
void WritePolyline(bin::ostream& out, unsigned dataVersion, const Polyline_t& polyline);
void ReadPolyline(bin::istream& in, unsigned dataVersion, Polyline_t& polyline);

}  // namespace geo
