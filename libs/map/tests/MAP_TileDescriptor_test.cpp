/*
 * Checks how a tile descriptor derives its lookup key and distance, which fields make two
 * descriptors the same tile, and how it survives two kinds of transfer: the stack form used for
 * calls and the binary record. Equality leaves out the box, the size and the key, so the transfer
 * tests compare those separately. The ordering must agree with equality, because descriptors serve
 * as keys of sorted containers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bin/BIN_stringstream.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileDescriptor.h"
#include "thr/THR_Stack.h"

namespace {

// A box whose centre is (lat, lon).
geo::Box_t BoxAround(std::int32_t lat, std::int32_t lon) { return geo::Box_t(lat + 100, lat - 100, lon + 100, lon - 100); }

// The shift is s = 16 - level / 2, but not below 0. The shifted longitude is cut to 16 bits and
// added to the latitude shifted left by 15, so its top bit carries into the latitude's part:
// 0x18000 + 0xFFFF = 0x27FFF, doubled plus 1 is 327679.
TEST(TileDescriptor, KeyShiftsTheCentreByTheLevel) {
  struct Case {
    std::uint32_t level;
    std::int32_t lat, lon;
    bool detailed;
    std::uint32_t key;
  } cases[] = {
      // s = 16: (3 << 15) + 0xFFFF, doubled, plus the detailed bit.
      {0, 3 << 16, -(1 << 16), true, 327679u},
      {0, 3 << 16, -(1 << 16), false, 327678u},
      // s = 16 - 10 = 6.
      {20, 5 << 6, 7 << 6, false, ((5u << 15) + 7u) * 2u},
      // From level 32 on s stays 0: the centre itself.
      {40, 2, -1, true, ((2u << 15) + 0xFFFFu) * 2u + 1u},
  };
  for (const Case& c : cases) {
    map::TileDescriptor_t d(1, BoxAround(c.lat, c.lon), 0, 0, c.level, c.detailed, 512, 512, 0, 0);
    EXPECT_EQ(d.GetCenter().GetLatitude(), c.lat);
    EXPECT_EQ(d.GetKey(), c.key) << "level " << c.level;
  }
}

// The distance is a plain Pythagorean one in semicircles, with no correction for latitude: 300 and
// 400 give 500. The result is kept with its position, so a new position must replace both.
TEST(TileDescriptor, DistanceIsComputedOnceForEachNewPosition) {
  map::TileDescriptor_t d(1, BoxAround(300, 400), 0, 0, 0, false, 512, 512, 0, 0);
  // The first call computes, also for the position (0, 0) that a default
  // cache would hold.
  EXPECT_DOUBLE_EQ(d.DistanceTo(geo::Position_t(0, 0)), 500.0);
  EXPECT_DOUBLE_EQ(d.DistanceTo(geo::Position_t(0, 0)), 500.0);
  EXPECT_DOUBLE_EQ(d.DistanceTo(geo::Position_t(300, 400)), 0.0);
  EXPECT_DOUBLE_EQ(d.DistanceTo(geo::Position_t(0, 400)), 300.0);
  // Longitudes differ the short way across the date line.
  map::TileDescriptor_t east(1, BoxAround(0, 0x7FFFFF00), 0, 0, 0, false, 512, 512, 0, 0);
  // The 32-bit difference wraps: from 0x7FFFFF00 to 0x80000100 is 0x200, or 512, not nearly a full
  // turn.
  EXPECT_DOUBLE_EQ(east.DistanceTo(geo::Position_t(0, std::int32_t(0x80000100u))), 512.0);
}

TEST(TileDescriptor, IdentityLeavesOutBoxSizeAndKey) {
  const map::TileDescriptor_t a = maptest::MakeTileDescriptor(3, -2, 512, 512);
  const map::TileDescriptor_t b(7, BoxAround(1 << 20, 1 << 20), 3, -2, 20, true, 100, 40, 1, 2);
  EXPECT_TRUE(a == b);
  EXPECT_NE(a.GetKey(), b.GetKey());
  // Each identity field tells descriptors apart, in the order's sequence.
  const map::TileDescriptor_t differing[] = {
      map::TileDescriptor_t(8, a.GetBox(), 3, -2, 20, true, 512, 512, 1, 2),
      map::TileDescriptor_t(7, a.GetBox(), 3, -2, 21, true, 512, 512, 1, 2),
      map::TileDescriptor_t(7, a.GetBox(), 3, -2, 20, false, 512, 512, 1, 2),
      map::TileDescriptor_t(7, a.GetBox(), 3, -2, 20, true, 512, 512, 0, 2),
      map::TileDescriptor_t(7, a.GetBox(), 3, -2, 20, true, 512, 512, 1, -1),
      map::TileDescriptor_t(7, a.GetBox(), 4, -2, 20, true, 512, 512, 1, 2),
      map::TileDescriptor_t(7, a.GetBox(), 3, -3, 20, true, 512, 512, 1, 2),
  };
  // The set uses only the ordering. It reaches 1 + 7 + 1 = 9 entries only if the ordering
  // separates everything that equality separates.
  std::set<map::TileDescriptor_t> all = {a};
  for (const auto& d : differing) {
    EXPECT_FALSE(d == a);
    all.insert(d);
  }
  // What the tile is drawn from: the same cell of a changed product, or of
  // a rebuilt program, is another tile.
  map::TileDescriptor_t redrawn = a;
  redrawn.SetSource(a.GetSource() + 1);
  EXPECT_FALSE(redrawn == a);
  EXPECT_TRUE(a < redrawn);
  all.insert(redrawn);
  EXPECT_EQ(all.size(), 9u);
  // Signed fields sort signed, the product unsigned.
  EXPECT_TRUE(differing[4] < a);
  EXPECT_TRUE(differing[6] < a);
  // Read as signed, 0x80000000 would be negative and sort before product 7.
  EXPECT_TRUE(a < map::TileDescriptor_t(0x80000000u, a.GetBox(), 3, -2, 20, true, 512, 512, 1, 2));
}

TEST(TileDescriptor, StackFormKeepsEveryField) {
  map::TileDescriptor_t d = maptest::MakeTileDescriptor(-5, 9, 300.5f, 12.0f);
  d.SetSource(0x0123456789ABCDEFull);
  d.DistanceTo(geo::Position_t(1, 1));
  thr::Stack_t stack;
  d.Push(stack);
  map::TileDescriptor_t back = map::TileDescriptor_t::Pop(stack);
  // An empty stack shows that Pop took off exactly as many bytes as Push put on; a leftover would
  // shift the arguments of a larger call.
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_TRUE(back == d);
  EXPECT_EQ(back.GetSource(), d.GetSource());
  EXPECT_EQ(back.GetBox(), d.GetBox());
  EXPECT_EQ(back.GetWidth(), 300.5f);
  EXPECT_EQ(back.GetHeight(), 12.0f);
  EXPECT_EQ(back.GetCenter(), d.GetCenter());
  EXPECT_EQ(back.GetKey(), d.GetKey());
  // The default descriptor (empty box) crosses as well.
  map::TileDescriptor_t none;
  none.Push(stack);
  EXPECT_TRUE(map::TileDescriptor_t::Pop(stack).GetBox().IsEmpty());
}

TEST(TileDescriptor, RecordRoundTripsAndRefusesOtherVersionsAndBadEdges) {
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(-5, 9, 300.5f, 12.0f, false);
  bin::stringstream s;
  d.Write(s);
  ASSERT_EQ(s.GetSize(), map::TileDescriptor_t::kRecordSize);
  map::TileDescriptor_t back;
  back.Read(s);
  ASSERT_FALSE(s.fail());
  EXPECT_TRUE(back == d);
  EXPECT_EQ(back.GetBox(), d.GetBox());
  EXPECT_EQ(back.GetKey(), d.GetKey());

  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  } damaged[] = {{"version 12", 0, 12}, {"north beyond the pole", 9, 0x7F}};
  for (const Case& c : damaged) {
    // Each case damages a fresh copy of the intact record, so one byte alone is the cause of the
    // refusal.
    std::vector<std::uint8_t> bytes = s.GetData();
    bytes[c.offset] = c.value;
    bin::stringstream in(bytes);
    map::TileDescriptor_t other;
    other.Read(in);
    EXPECT_TRUE(in.fail()) << c.what;
    // A failed read leaves the descriptor at its default product 0, not half filled from the
    // record.
    EXPECT_EQ(other.GetProduct(), 0u) << c.what;
  }
  // One byte short of the full record must set the stream's fail state as well.
  std::vector<std::uint8_t> shortRecord(s.GetData().begin(), s.GetData().end() - 1);
  bin::stringstream in(shortRecord);
  map::TileDescriptor_t other;
  other.Read(in);
  EXPECT_TRUE(in.fail());
}

}  // namespace
