// Object references: the 16-byte keys of search hits and route points.

#include <gtest/gtest.h>

#include <cstring>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/MapFixture.h"

namespace {

std::string Key(std::uint8_t kind, const void* hit, int expected = MDB_OK) {
  MDB_object_ref_type ref;
  std::memset(&ref, 0x5A, sizeof ref);
  EXPECT_EQ(MDB_make_object_ref(kind, &ref, hit), expected) << int(kind);
  return mapkit::test::Dump(std::string(reinterpret_cast<const char*>(ref.bytes), 16));
}

std::string Hex(const char* text) { return mapkit::test::Dump(mapkit::test::Hex(text)); }

TEST(ObjectRef, PointHitsPackTheirFlagBytesAndPosition) {
  MDB_ref_hit_type hit{};
  hit.words[0] = 0x11223344;
  hit.words[3] = 0x00ABCDEF;
  hit.flags[0] = 0x3A;  // low 5 bits
  hit.flags[1] = 0x07;  // bits 0-1 to bits 5-6, bit 2 to the attribute's bit 31
  hit.flags[2] = 0x0C;  // bits 28-31 of the position word
  hit.flags[3] = 0x01;  // bit 7
  hit.index = 0x5566;
  hit.position = 0xFABCDEF1;
  EXPECT_EQ(Key(1, &hit), Hex("44 33 22 11  EF CD AB 80  01 FA 66 55  F1 DE BC CA"));
}

TEST(ObjectRef, KindsWithWordsAndLevels) {
  MDB_ref_hit_type hit{};
  hit.words[0] = 1;
  hit.words[1] = 0x00123400;
  hit.words[2] = 0x00567800;
  hit.words[3] = 9;
  hit.bytes[0] = 0xAA;
  hit.bytes[1] = 0xBB;
  hit.level = 0x13;
  EXPECT_EQ(Key(3, &hit), Hex("01 00 00 00  09 00 00 00  03 AA BB 00  34 12 78 56"));
  // Kind 30 is stored as 15 and both keep the level's low bits.
  EXPECT_EQ(Key(30, &hit), Hex("01 00 00 00  09 00 00 00  0F AA BB 03  34 12 78 56"));
  EXPECT_EQ(Key(5, &hit), Hex("01 00 00 00  09 00 00 00  05 00 00 00  00 00 00 00"));
  // A map without roads adds its current level in bits 4-7.
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mapkit::SmallMap()), MDB_OK);
  map->search.current_level = 2;
  hit.ctx = map.get();
  EXPECT_EQ(Key(15, &hit), Hex("01 00 00 00  09 00 00 00  0F AA BB 23  34 12 78 56"));
}

TEST(ObjectRef, RouteKeysByteForByte) {
  MDB_route_key_type k{};
  k.map_id = 0x12345678;
  k.road = 0x1234;
  k.length = 0x00020000;
  k.node = 0x00ABCDEF;
  k.road_offset = 0x01000000;
  k.maneuver = 0x15;
  for (std::uint8_t& f : k.flags) f = 1;
  k.road_class = 2;
  // Kind 31 with a node: the node's bits, every flag.
  EXPECT_EQ(Key(31, &k), Hex("78 56 34 12  34 12 C0 6F  1F 15 AB 00  EF CD 00 02"));
  // Kind 33: no first flag; the road offset plus 128 instead of the node.
  EXPECT_EQ(Key(33, &k), Hex("78 56 34 12  34 12 80 6F  21 15 01 00  00 00 00 02"));
  // The suppress flag leaves the sixth and seventh flags out.
  k.suppress = 1;
  EXPECT_EQ(Key(31, &k), Hex("78 56 34 12  34 12 C0 27  1F 15 AB 00  EF CD 00 02"));
  // Kind 31 without a node takes the offset too.
  k.node = -1;
  k.suppress = 0;
  k.road_offset = 0x00123400;
  EXPECT_EQ(Key(31, &k), Hex("78 56 34 12  34 12 80 6F  1F 15 00 00  34 12 00 02"));
}

TEST(ObjectRef, KindsOfTheirOwnLayoutAndUnknownKinds) {
  MDB_ref_hit_type hit{};
  hit.words[0] = 7;
  hit.words[1] = 0xFFFFFFFF;
  hit.words[2] = 0xABCD1234;
  hit.words[3] = 0x01020304;
  hit.flags[0] = 2;
  hit.flags[1] = 5;
  hit.flags[2] = 1;
  hit.flags[3] = 9;
  hit.bytes[0] = 0x11;
  hit.bytes[1] = 0x22;
  hit.index = 0x3344;
  hit.position = 0x55667788;
  EXPECT_EQ(Key(43, &hit), Hex("07 00 00 00  FF FF BF E8  2B 11 22 09  44 33 88 77"));
  EXPECT_EQ(Key(44, &hit), Hex("07 00 00 00  FF FF CD AB  2C 11 22 02  88 77 66 55"));
  EXPECT_EQ(Key(45, &hit), Hex("07 00 00 00  FF FF FF FF  2D 52 00 00  04 03 02 01"));
  hit.flags[0] = 3;  // the second byte only for 2 and 4
  EXPECT_EQ(Key(45, &hit), Hex("07 00 00 00  FF FF FF FF  2D 03 00 00  04 03 02 01"));
  for (std::uint8_t kind : {0, 2, 4, 99, 255})
    EXPECT_EQ(Key(kind, &hit, MDB_FAIL), Hex("00 00 00 00  FF FF FF FF  00 00 00 00  00 00 00 00"));
}

}  // namespace
