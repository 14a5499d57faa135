#pragma once
// Positions, boxes, polylines and optional doubles in the document stream:
// little-endian fields, read field by field. Readers never throw for bad
// content: a latitude out of range puts the stream into its bad state, and
// nothing is assigned unless the stream is still good at the end.
//
// The binary record streams of the core library are not in the build yet;
// these functions use the two narrow stream interfaces below, which hold
// exactly what they need of an input and an output stream (the record streams
// will take their place).

#include <cstddef>
#include <cstdint>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"

namespace geo {

class InStream_t {
 public:
  virtual ~InStream_t() = default;
  // Reads count bytes; a read past the end reads nothing and fails the
  // stream. A stream that is not good reads nothing.
  virtual void Read(void* buffer, std::size_t count) = 0;
  // Neither failed nor bad.
  virtual bool IsGood() const = 0;
  virtual void SetBad() = 0;
};

class OutStream_t {
 public:
  virtual ~OutStream_t() = default;
  virtual void Write(const void* buffer, std::size_t count) = 0;
};

// The data version from which an absent optional value is written as the
// presence byte alone (older versions put an 8-byte placeholder after it).
inline constexpr unsigned kDataVersionWithoutPlaceholders = 102;

void WriteOptionalDouble(OutStream_t& out, unsigned dataVersion, const OptionalDouble_t& value);
void ReadOptionalDouble(InStream_t& in, unsigned dataVersion, OptionalDouble_t& value);

void WritePosition(OutStream_t& out, unsigned dataVersion, const Position_t& position);
void ReadPosition(InStream_t& in, unsigned dataVersion, Position_t& position);

// One byte that is 1 for the empty box, then (only when 0) the north-east and
// the south-west corner.
void WriteBox(OutStream_t& out, unsigned dataVersion, const Box_t& box);
void ReadBox(InStream_t& in, unsigned dataVersion, Box_t& box);

// A 32-bit count of points, then the points.
void WritePolyline(OutStream_t& out, unsigned dataVersion, const Polyline_t& polyline);
void ReadPolyline(InStream_t& in, unsigned dataVersion, Polyline_t& polyline);

}  // namespace geo
