#include "geo/GEO_Stream.h"

#include <cstring>
#include <vector>

#include "glo/GLO_Exception.h"

namespace geo {
namespace {

void WriteU8(OutStream_t& out, std::uint8_t v) { out.Write(&v, 1); }

void WriteU32(OutStream_t& out, std::uint32_t v) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  out.Write(bytes, 4);
}

void WriteU64(OutStream_t& out, std::uint64_t v) {
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
  out.Write(bytes, 8);
}

void WriteDouble(OutStream_t& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteU64(out, bits);
}

// Each reader leaves its value alone when the stream fails.
std::uint8_t ReadU8(InStream_t& in) {
  std::uint8_t v = 0;
  in.Read(&v, 1);
  return v;
}

std::uint32_t ReadU32(InStream_t& in) {
  std::uint8_t b[4] = {};
  in.Read(b, 4);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

double ReadDouble(InStream_t& in) {
  std::uint8_t b[8] = {};
  in.Read(b, 8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Reads the corners of a position into a fresh value; the latitude test
// turns a bad latitude into a bad stream.
bool ReadPositionInto(InStream_t& in, unsigned dataVersion, Position_t& result) {
  if (!in.IsGood()) return false;
  const auto latitude = static_cast<std::int32_t>(ReadU32(in));
  const auto longitude = static_cast<std::int32_t>(ReadU32(in));
  OptionalDouble_t altitude;
  ReadOptionalDouble(in, dataVersion, altitude);
  if (!in.IsGood()) return false;
  try {
    result = Position_t(latitude, longitude, altitude);
  } catch (const glo::OutOfRange_t&) {
    in.SetBad();
    return false;
  }
  return true;
}

}  // namespace

void WriteOptionalDouble(OutStream_t& out, unsigned dataVersion, const OptionalDouble_t& value) {
  if (value.IsSet()) {
    WriteU8(out, 1);
    WriteDouble(out, value.Get());
    return;
  }
  WriteU8(out, 0);
  if (dataVersion < kDataVersionWithoutPlaceholders) WriteDouble(out, 0.0);
}

void ReadOptionalDouble(InStream_t& in, unsigned dataVersion, OptionalDouble_t& value) {
  if (!in.IsGood()) return;
  const std::uint8_t present = ReadU8(in);
  if (!in.IsGood()) return;
  if (present != 0) {
    const double v = ReadDouble(in);
    if (in.IsGood()) value = v;
    return;
  }
  if (dataVersion < kDataVersionWithoutPlaceholders) ReadDouble(in);  // the placeholder
  if (in.IsGood()) value.Reset();
}

void WritePosition(OutStream_t& out, unsigned dataVersion, const Position_t& position) {
  WriteU32(out, static_cast<std::uint32_t>(position.GetLatitude()));
  WriteU32(out, static_cast<std::uint32_t>(position.GetLongitude()));
  WriteOptionalDouble(out, dataVersion, position.GetAltitude());
}

void ReadPosition(InStream_t& in, unsigned dataVersion, Position_t& position) {
  Position_t result;
  if (ReadPositionInto(in, dataVersion, result)) position = result;
}

void WriteBox(OutStream_t& out, unsigned dataVersion, const Box_t& box) {
  WriteU8(out, box.IsEmpty() ? 1 : 0);
  if (box.IsEmpty()) return;
  WritePosition(out, dataVersion, box.GetNorthEast());
  WritePosition(out, dataVersion, box.GetSouthWest());
}

void ReadBox(InStream_t& in, unsigned dataVersion, Box_t& box) {
  if (!in.IsGood()) return;
  const std::uint8_t empty = ReadU8(in);
  if (!in.IsGood()) return;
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

void WritePolyline(OutStream_t& out, unsigned dataVersion, const Polyline_t& polyline) {
  const auto& points = polyline.GetPoints();
  WriteU32(out, static_cast<std::uint32_t>(points.size()));
  for (const Position_t& p : points) WritePosition(out, dataVersion, p);
}

void ReadPolyline(InStream_t& in, unsigned dataVersion, Polyline_t& polyline) {
  if (!in.IsGood()) return;
  const std::uint32_t count = ReadU32(in);
  if (!in.IsGood()) return;
  // No room is reserved from the stored count: the list grows with the
  // points actually read, and the first failed point ends the loop.
  Polyline_t::Points_t points;
  for (std::uint32_t i = 0; i < count; ++i) {
    Position_t p;
    if (!ReadPositionInto(in, dataVersion, p)) return;
    points.push_back(p);
  }
  polyline.GetPoints() = std::move(points);
}

}  // namespace geo
