/*
 * Checks that boxes, positions and optional doubles survive a push and a pop on a byte stack.
 * Since a pop takes the last bytes first, each presence or empty flag is pushed after the data it
 * describes, and the reader learns from it whether more bytes follow. ByteStack_t stands in for
 * the real stack, and its data can be inspected directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geo/GEO_StackForm.h"
#include "glo/GLO_Exception.h"

namespace {

using geo::Box_t;
using geo::Position_t;

// A byte stack with the thread stack's rules: a pop takes the last bytes in
// their pushed order and, when too few are left, throws and changes nothing.
struct ByteStack_t {
  void Push(const void* bytes, std::size_t count) { data.append(static_cast<const char*>(bytes), count); }
  // The size check precedes the copy, so a failed pop leaves both the target and the stack as they
  // were.
  void Pop(void* bytes, std::size_t count, const char* sourceFile, unsigned line) {
    if (count > data.size()) throw glo::Exception_t(sourceFile, line);
    std::memcpy(bytes, data.data() + data.size() - count, count);
    data.resize(data.size() - count);
  }
  std::string data;
};

TEST(StackForm, EmptyBoxIsTheSingleByteOne) {
  ByteStack_t stack;
  geo::PushBox(stack, Box_t());
  EXPECT_EQ(stack.data, std::string("\x01", 1));
  EXPECT_TRUE(geo::PopBox(stack).IsEmpty());
  EXPECT_TRUE(stack.data.empty());
}

TEST(StackForm, BoxKeepsItsCornersExactly) {
  // Corners in the "wrong" order and altitudes on both: nothing is normalised.
  const Box_t box(Position_t(-100, 5, 1.25), Position_t(100, -5, 2.5));
  ByteStack_t stack;
  geo::PushBox(stack, box);
  // Two corners of latitude, longitude, altitude and presence byte, then the flag for "not empty":
  // 2 * 17 + 1 = 35.
  EXPECT_EQ(stack.data.size(), 2u * (4 + 4 + 8 + 1) + 1);
  const Box_t back = geo::PopBox(stack);
  EXPECT_TRUE(stack.data.empty());
  EXPECT_EQ(back.GetNorthEast().GetLatitude(), -100);
  EXPECT_EQ(back.GetSouthWest().GetLongitude(), -5);
  EXPECT_EQ(back.GetMaxAltitude().Get(), 1.25);
  EXPECT_EQ(back.GetMinAltitude().Get(), 2.5);
}

TEST(StackForm, PositionsAndOptionalDoubles) {
  ByteStack_t stack;
  // Both numbers are the extremes, 90 degrees of latitude and -180 of longitude, and must be
  // accepted. Without an altitude the form is 4 + 4 + 1 bytes.
  geo::PushPosition(stack, Position_t(1 << 30, INT32_MIN));
  EXPECT_EQ(stack.data.size(), 9u);
  const Position_t p = geo::PopPosition(stack);
  EXPECT_EQ(p, Position_t(1 << 30, INT32_MIN));
  EXPECT_FALSE(p.GetAltitude().IsSet());

  // Starts with a value, so that popping an absent one has to clear it.
  geo::OptionalDouble_t held = 5.0;
  geo::PushOptionalDouble(stack, geo::OptionalDouble_t());
  geo::PopOptionalDouble(stack, held);
  EXPECT_FALSE(held.IsSet());
  geo::PushOptionalDouble(stack, geo::OptionalDouble_t(-3.5));
  geo::PopOptionalDouble(stack, held);
  EXPECT_EQ(held.Get(), -3.5);
}

TEST(StackForm, BadLatitudeAndShortStackThrow) {
  ByteStack_t stack;
  // One step beyond 90 degrees, the smallest latitude that must be refused.
  const std::int32_t latitude = (1 << 30) + 1, longitude = 0;
  const std::uint8_t absent = 0;
  stack.Push(&latitude, 4);
  stack.Push(&longitude, 4);
  stack.Push(&absent, 1);
  EXPECT_THROW(geo::PopPosition(stack), glo::OutOfRange_t);

  // The flag itself can be popped; the coordinates it promises are missing.
  ByteStack_t shortStack;
  shortStack.Push(&absent, 1);
  EXPECT_THROW(geo::PopPosition(shortStack), glo::Exception_t);
}

}  // namespace
