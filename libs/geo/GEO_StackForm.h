#pragma once
// Positions, boxes and optional doubles on the byte stacks that carry the
// arguments of calls between threads (last in, first out, native byte order).
//
// These are templates over the stack type, so that the geodesy library does
// not depend on the thread library (and the same forms serve every byte
// stack of the program). A stack needs
//   Push(const void* bytes, std::size_t count)
//   Pop(void* bytes, std::size_t count, const char* sourceFile, unsigned line)
// where Pop hands back the last count bytes in the order they were pushed and
// throws, leaving the stack as it was, when it holds fewer.

#include <cstdint>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"

namespace geo {

// The value (only when present), then one presence byte.
template <class Stack>
void PushOptionalDouble(Stack& stack, const OptionalDouble_t& value) {
  const std::uint8_t present = value.IsSet() ? 1 : 0;
  if (present) {
    const double v = value.Get();
    stack.Push(&v, sizeof v);
  }
  stack.Push(&present, 1);
}

// A present value overwrites the held one; an absent one clears it.
template <class Stack>
void PopOptionalDouble(Stack& stack, OptionalDouble_t& value) {
  std::uint8_t present = 0;
  stack.Pop(&present, 1, "GEO_StackForm", __LINE__);
  if (present == 0) {
    value.Reset();
    return;
  }
  double v = 0.0;
  stack.Pop(&v, sizeof v, "GEO_StackForm", __LINE__);
  value = v;
}

// Latitude, longitude, then the altitude.
template <class Stack>
void PushPosition(Stack& stack, const Position_t& position) {
  const std::int32_t latitude = position.GetLatitude();
  const std::int32_t longitude = position.GetLongitude();
  stack.Push(&latitude, sizeof latitude);
  stack.Push(&longitude, sizeof longitude);
  PushOptionalDouble(stack, position.GetAltitude());
}

// Rebuilt through the constructor: a bad latitude throws glo::OutOfRange_t.
template <class Stack>
Position_t PopPosition(Stack& stack) {
  OptionalDouble_t altitude;
  PopOptionalDouble(stack, altitude);
  std::int32_t longitude = 0, latitude = 0;
  stack.Pop(&longitude, sizeof longitude, "GEO_StackForm", __LINE__);
  stack.Pop(&latitude, sizeof latitude, "GEO_StackForm", __LINE__);
  return Position_t(latitude, longitude, altitude);
}

// A non-empty box: the south-west corner, the north-east corner, then the
// flag byte 0; the empty box: the flag byte 1 alone.
template <class Stack>
void PushBox(Stack& stack, const Box_t& box) {
  const std::uint8_t empty = box.IsEmpty() ? 1 : 0;
  if (!empty) {
    PushPosition(stack, box.GetSouthWest());
    PushPosition(stack, box.GetNorthEast());
  }
  stack.Push(&empty, 1);
}

// The corners of a non-empty box are taken as they are.
template <class Stack>
Box_t PopBox(Stack& stack) {
  std::uint8_t empty = 0;
  stack.Pop(&empty, 1, "GEO_StackForm", __LINE__);
  if (empty != 0) return Box_t();
  const Position_t northEast = PopPosition(stack);
  const Position_t southWest = PopPosition(stack);
  return Box_t(northEast, southWest);
}

}  // namespace geo
