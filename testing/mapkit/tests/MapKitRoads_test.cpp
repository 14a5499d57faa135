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

// Two roads meeting at X's middle node: four nodes in one group (node shift
// 0, group shift 6), X's middle node with arcs of both roads (back first), targets as
// signed 14-bit deltas, lengths of 4 x 256 units, headings (+128) east C0,
// west 40, north 80, south 00.
TEST(MapKitRoads, ClassicNetworkAsNodesArcsAndAGroup) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 1}};
  mapkit::Subdivision sub;
  sub.lat = 0x100000;
  sub.lon = 0x200000;
  sub.halfWidth = sub.halfHeight = 0x1000;
  sub.lastInChain = true;
  m.tre.subdivisions = {sub};
  mapkit::NetworkRoad x, y;
  x.routing = true;
  x.speed = 2;
  x.roadClass = 1;
  x.levels = {{{1, {{0x100000, 0x200000}, {0x100000, 0x200400}, {0x100000, 0x200800}}, {true, true, false}}}};
  y.routing = true;
  y.speed = 3;
  y.oneWay = true;
  y.toll = true;
  y.levels = {{{1, {{0x0FFC00, 0x200400}, {0x100000, 0x200400}}, {true, false}}}};
  mapkit::ClassicNetwork n;
  n.roads = {x, y};
  const std::vector<mapkit::PlacedRoad> placed = mapkit::AddClassicNetwork(m, n);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].reference, 0u);
  EXPECT_EQ(placed[1].reference, 0x0Eu);  // after X's NET record of 14 bytes
  EXPECT_EQ(placed[0].nodes, (std::vector<std::uint32_t>{0, 11, 33}));
  EXPECT_EQ(placed[1].nodes, (std::vector<std::uint32_t>{44, 11}));
  EXPECT_EQ(m.nod->byte33, 0);
  EXPECT_EQ(m.nod->byte34, 6);
  EXPECT_EQ(m.nod->word35, 5);
  EXPECT_ROAD_BYTES(
      // X0: group delta, flags (arcs), deltas 0; east to X1 (+11) by link 0
      "00 40 00 00 00  80 80 0B 00 04 C0 "
      // X1 (lon + 4): west to X0 (-11); east to X2 (+22), link kept; Y south to Y0 (+33)
      "00 40 04 00 00  C0 3F F5 00 04 40  00 00 16 04 C0  C0 80 21 01 04 00 "
      // X2 (lon + 8): west to X1 (-22)
      "00 40 08 00 00  C0 BF EA 00 04 40 "
      // Y0 (lat - 4, lon + 4): north to X1 (-33) by link 1
      "00 40 04 C0 FF  80 BF DF 01 04 80 "
      "00 00 00 00 00 00 00 00 00 "
      // group 1: flags, base longitude and latitude, 2 links, no targets
      "00 00 20 00 00 10 00 02 00 "
      // X: road 0, speed class 2, road class 1, class speed; Y: road 0x0E one-way, speed 3, toll
      "00 00 00 12 07  0E 00 40 83 07",
      m.nod->section1);
}

}  // namespace
