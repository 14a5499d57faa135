// The road writers of the fixture writer against bytes worked out by hand
// from the record layouts.

#include <gtest/gtest.h>

#include "mapkit/MapKitRoads.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_ROAD_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

TEST(MapKitRoads, ClassicRoadWithPrefixNamesCountsReferencesAndLink) {
  mapkit::ClassicRoad r;
  r.names = {{0x123, 0x456789}, {0x10}};
  r.classByte = 0x35;
  r.extension = 0x0D;  // nibbles, w = 3
  r.nibbles = {1, 2};
  r.languages = {0x2A, 0x15};
  r.flagBits = 0x20;
  r.length = 0x000102;
  r.levels = {{{2, 1}}, {{1, 3}, {1, 4}}};
  r.link = mapkit::RoadLink{2, 1, 0x0304};
  const mapkit::RoadBytes out = mapkit::ClassicRoadBytes(r);
  // Fields 0x2A | 0x15 << 6 over two bytes, nibbles, extension, class byte;
  // then the names, flags, length, counts, references and the link.
  EXPECT_ROAD_BYTES(
      "6A 05 21 0D 35 23 01 40 89 67 45 10 00 80 E0 02 01 00 01 82 01 02 00 03 01 00 04 01 00 05 04 03",
      out.bytes);
  EXPECT_EQ(out.record, 5u);
}

TEST(MapKitRoads, RecordsAreAlignedToTheRoadShift) {
  mapkit::Net net;
  net.roadShift = 2;
  net.roads = Hex("AA");
  mapkit::ClassicRoad r;
  r.names = {{0x21}};
  r.classByte = 0x07;
  EXPECT_EQ(mapkit::AddClassicRoad(net, r), 1u);
  EXPECT_ROAD_BYTES("AA 00 00 07 21 00 80 00 00 00 00 80", net.roads);
}

TEST(MapKitRoads, ClassicAddressHeadAndTail) {
  mapkit::ClassicAddress a;
  a.nodeCount = 3;
  a.postal.form = 2;
  a.postal.single = 0x0102;
  a.postalWidth = 2;
  a.city.form = 0;
  a.city.runs = {{0, 2, {5}}, {7, 40, {}}};
  a.stream1 = Hex("AB CD");
  EXPECT_ROAD_BYTES("02 08 02 01 04 01 05 E7 E1 02 AB CD", mapkit::ClassicAddressHead(a));
  a.extraLists = {mapkit::ExtraSingleList(1, 100, 2)};
  a.secondBlock = true;
  a.stream2 = Hex("EF");
  a.nameMasks = mapkit::NameMaskBytes({{3, 0x05, 1}, {2}});
  a.extraValue = 0x0A0B0C;
  EXPECT_ROAD_BYTES("19 03 07 01 01 EF 07 42 05 01 0C 0B 0A", mapkit::ClassicAddressTail(a));
}

TEST(MapKitRoads, ExtraListsOfBothForms) {
  EXPECT_ROAD_BYTES("3E 00 00 09", mapkit::ExtraRunList(2, 0x07, mapkit::RunListBytes({{0, 1, {9}}}, 1)));
  EXPECT_ROAD_BYTES("05 AA", mapkit::ExtraRunList(1, 0x01, Hex("AA")));
  EXPECT_ROAD_BYTES("00", mapkit::ExtraSingleList(0, 1, 1));
}

TEST(MapKitRoads, FirstNumberingStreamLongFirstNumberNumberStepAndSkip) {
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 2, 3, 1234, 0, 20);
  w.OneSide(4, std::nullopt);
  w.Skip(1024);
  EXPECT_ROAD_BYTES("84 51 9A 00 4A F8 FF", w.bytes());
}

TEST(MapKitRoads, SecondNumberingStreamStyleExtrasAndBothSides) {
  mapkit::NumberStreamWriter w(true);
  w.Header(1, 4, 0, 5, 7, 3);
  w.Style(1, 2, 0x41, std::nullopt, 5, 3);
  w.BothSides(0x07, 3, -3, 10, 0, 0);
  EXPECT_ROAD_BYTES("11 8A 71 B2 41 3D 46 0D", w.bytes());
}

TEST(MapKitRoads, PackedRoadRecordWithAddressAndExtras) {
  mapkit::PackedRoadRecord r;
  r.names = {{0x100, std::nullopt, true}, {0x200}};
  r.address = Hex("AA BB");
  r.flag04 = true;
  r.sideOrder = true;
  mapkit::PackedExtras e;
  e.nibbles = {3, 4};
  e.bitsWidth = 2;
  e.bits = {1, 2};
  e.extraValue = 0x010203;
  e.block1 = Hex("CC");
  e.extCount = 2;
  e.ext = Hex("DD");
  r.extras = e;
  EXPECT_ROAD_BYTES("37 00 01 40 00 02 80 05 AA BB 9B 43 09 03 02 01 03 CC DD",
               mapkit::PackedRoadRecordBytes(r));
}

TEST(MapKitRoads, PackedAddressBodyWithAnExtendedFirstHead) {
  mapkit::PackedAddress a;
  a.postal = mapkit::PackedPlaceList{3, 40, 0x0102, 2, {{1, 1, {0x0304}}}};
  a.stream1 = Hex("11 22");
  a.extraLists = {mapkit::ExtraSingleList(0, 1, 1)};
  EXPECT_ROAD_BYTES("15 0F E7 61 02 01 20 04 03 05 11 22 00", mapkit::PackedAddressBody(a));
}

TEST(MapKitRoads, NodRoadRecordWithBitmapAndAccessTable) {
  mapkit::NodRoadData d;
  d.speed = 5;
  d.roadClass = 3;
  d.firstNode = 0x000102;
  d.candidates = {true, false, false, true, false, true, false, false, true};
  d.access = true;
  d.block2 = Hex("EE");
  d.accessKind = 3;
  mapkit::AccessKind3 t;
  t.carried = 0x03;
  t.entries = {{2, 0x01}, {7, 0x03}};
  d.table = mapkit::AccessKind3Bytes(t);
  EXPECT_ROAD_BYTES("BB 02 01 00 09 00 29 01 0E 03 EE 0F E9 00 04 12 00 37 00", mapkit::NodRoadBytes(d));
  EXPECT_ROAD_BYTES("95", mapkit::AccessKind1(5, 0x21));
  EXPECT_ROAD_BYTES("07 41", mapkit::AccessKind2(7, 0x41));
}

}  // namespace
