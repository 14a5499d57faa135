/*
 * Checks the byte form of positions, optional doubles, boxes and polylines in streams, and what
 * reading does with damaged input. Written() turns a value into bytes and Bytes() feeds them,
 * sometimes altered, to the matching read function. In contrast to the stack form, a flag comes
 * before the data it describes. A failed read reports itself through the stream state and leaves
 * the target as it was, which is why targets start with recognisable values.
 */
#include <gtest/gtest.h>

#include <string>

#include "bin/BIN_stringstream.h"
#include "geo/GEO_Stream.h"

namespace {

using geo::Box_t;
using geo::Position_t;

// Copies by iterator, so zero bytes survive. The literals with zeros are given an explicit length
// for the same reason: otherwise the string would end at the first zero.
std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// Takes the write function as a pointer, so one helper serves all types; T must agree between
// function and value.
template <class T>
std::string Written(void (*write)(bin::ostream&, unsigned, const T&), const T& value, unsigned version) {
  bin::stringstream out;
  write(out, version, value);
  return std::string(out.GetData().begin(), out.GetData().end());
}

TEST(Stream, PositionBytesAtEachDataVersion) {
  const Position_t p(1, -1);
  // Little-endian: 1 is 01 00 00 00 and -1 is four times ff. From version 102 on, an absent
  // altitude costs only its presence byte; before that, eight zero bytes follow it, giving 17 in
  // total.
  EXPECT_EQ(Written(geo::WritePosition, p, 102), std::string("\x01\0\0\0\xff\xff\xff\xff\0", 9));
  const std::string old = Written(geo::WritePosition, p, 101);
  EXPECT_EQ(old.size(), 17u);
  EXPECT_EQ(old.substr(8), std::string(9, '\0'));
  EXPECT_EQ(Written(geo::WritePosition, Position_t(0, 0, 1.5), 102).size(), 17u);
  EXPECT_EQ(Written(geo::WritePosition, Position_t(0, 0, 1.5), 101).size(), 17u);

  for (unsigned version : {100u, 101u, 102u}) {
    for (const Position_t& original : {Position_t(1 << 30, INT32_MIN), Position_t(-5, 7, -12.25)}) {
      bin::stringstream in(Bytes(Written(geo::WritePosition, original, version)));
      // Starts with an altitude, so a position stored without one has to remove it.
      Position_t back(3, 3, 99.0);
      geo::ReadPosition(in, version, back);
      EXPECT_TRUE(in.good());
      // Nothing may remain: for the older versions the reader must also consume the eight filler
      // bytes of an absent altitude.
      EXPECT_EQ(in.Remaining(), 0);
      EXPECT_EQ(back.GetLatitude(), original.GetLatitude());
      EXPECT_EQ(back.GetLongitude(), original.GetLongitude());
      EXPECT_EQ(back.GetAltitude().IsSet(), original.GetAltitude().IsSet());
      if (original.GetAltitude().IsSet()) {
        EXPECT_EQ(back.GetAltitude().Get(), original.GetAltitude().Get());
      }
    }
  }
}

TEST(Stream, LatitudeOutOfRangeLeavesStreamBadAndPositionUnchanged) {
  bin::stringstream in(Bytes(std::string("\x01\0\0\x40\0\0\0\0\0", 9)));  // 2^30 + 1
  Position_t p(10, 20, 30.0);
  geo::ReadPosition(in, 102, p);
  // All nine bytes were there, so the bad state comes from the value and not from the end of the
  // data.
  EXPECT_TRUE(in.bad());
  EXPECT_EQ(p, Position_t(10, 20, 30.0));
}

TEST(Stream, AnyNonZeroPresenceByteMeansPresent) {
  // Replaces the presence byte, the first of the nine, by 7 and keeps the double behind it.
  std::string bytes("\x07", 1);
  bytes += Written(geo::WriteOptionalDouble, geo::OptionalDouble_t(2.0), 102).substr(1);
  bin::stringstream in(Bytes(bytes));
  geo::OptionalDouble_t value;
  geo::ReadOptionalDouble(in, 102, value);
  ASSERT_TRUE(value.IsSet());
  EXPECT_EQ(value.Get(), 2.0);
}

TEST(Stream, EmptyBoxIsTheSingleByteOne) {
  EXPECT_EQ(Written(geo::WriteBox, Box_t(), 101), std::string("\x01", 1));
  bin::stringstream in(Bytes(std::string("\x01", 1)));
  // Starts as a real box, so the single byte has to make it empty.
  Box_t box(1, 0, 1, 0);
  geo::ReadBox(in, 102, box);
  EXPECT_TRUE(box.IsEmpty());
}

TEST(Stream, BoxCornersTravelAsStored) {
  // Corners that Normalize would swap come back exactly as they were.
  const Box_t box(Position_t(-100, 5, 1.0), Position_t(100, -5, 2.0));
  const std::string bytes = Written(geo::WriteBox, box, 102);
  EXPECT_EQ(bytes.size(), 1u + 17u + 17u);
  bin::stringstream in(Bytes(bytes));
  Box_t back;
  geo::ReadBox(in, 102, back);
  EXPECT_EQ(back, box);
  EXPECT_EQ(back.GetNorth(), -100);
}

TEST(Stream, ReadBoxAssignsNothingWhenTheStreamFails) {
  const Box_t original(10, 0, 10, 0);
  // Neither corner has an altitude, so this is 1 + 9 + 9 = 19 bytes. Five bytes end after the
  // first latitude, and ten keep the flag and the whole first corner. The latitude then appended
  // is 0x80000000, which is -180 degrees.
  const std::string full = Written(geo::WriteBox, Box_t(20, 5, 20, 5), 102);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no byte", ""},
      {"cut in the first corner", full.substr(0, 5)},
      {"cut in the second corner", full.substr(0, full.size() - 1)},
      {"bad latitude in the second corner", full.substr(0, 10) + std::string("\0\0\0\x80\0\0\0\0\0", 9)},
  };
  for (const Case& c : cases) {
    bin::stringstream in(Bytes(c.bytes));
    Box_t box = original;
    geo::ReadBox(in, 102, box);
    // Only good() is tested, because the cases fail for different reasons: some run out of bytes,
    // one holds a bad value.
    EXPECT_FALSE(in.good()) << c.name;
    EXPECT_EQ(box, original) << c.name;
  }
}

TEST(Stream, PolylineRoundTripAndBadThirdPoint) {
  geo::Polyline_t line;
  for (int i = 0; i < 4; ++i) line.Append(Position_t(i * 100, -i * 100));
  const std::string bytes = Written(geo::WritePolyline, line, 102);
  EXPECT_EQ(bytes.size(), 4u + 4u * 9u);

  geo::Polyline_t back;
  // A point already present shows that reading replaces the list and does not append to it.
  back.Append(Position_t(1, 1));
  bin::stringstream in(Bytes(bytes));
  geo::ReadPolyline(in, 102, back);
  EXPECT_EQ(back.GetPoints(), line.GetPoints());

  std::string broken = bytes;
  // Skips the count and two points of 9 bytes, then 3 more to reach the highest byte of the
  // latitude: 200 becomes 0x410000C8, above the limit of 0x40000000.
  broken[4 + 2 * 9 + 3] = '\x41';  // third latitude above 90 degrees
  geo::Polyline_t kept;
  kept.Append(Position_t(7, 7));
  bin::stringstream bad(Bytes(broken));
  geo::ReadPolyline(bad, 102, kept);
  EXPECT_TRUE(bad.bad());
  ASSERT_EQ(kept.Size(), 1u);
  EXPECT_EQ(kept.GetPoints()[0], Position_t(7, 7));
}

// The count promises 4294967295 points but only one follows. The stream must fail and the old
// point stay.
TEST(Stream, HugePolylineCountWithFewBytesFailsWithoutTakingTheList) {
  std::string bytes("\xff\xff\xff\xff", 4);
  bytes += Written(geo::WritePosition, Position_t(1, 2), 102);
  geo::Polyline_t line;
  line.Append(Position_t(9, 9));
  bin::stringstream in(Bytes(bytes));
  geo::ReadPolyline(in, 102, line);
  EXPECT_FALSE(in.good());
  EXPECT_EQ(line.Size(), 1u);

  // A count of zero is valid and, unlike the failure above, does clear the list.
  bin::stringstream empty(Bytes(std::string("\0\0\0\0", 4)));
  geo::ReadPolyline(empty, 102, line);
  EXPECT_TRUE(line.IsEmpty());
}

}  // namespace
