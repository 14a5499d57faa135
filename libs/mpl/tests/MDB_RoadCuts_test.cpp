// Bounds and termination of the road readers: road records, NOD road records
// and nodes, address blocks and packed records cut at every byte give a
// status, never a crash, a hang or a read outside the files.

#include <gtest/gtest.h>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/NetworkFixture.h"
#include "mpl/tests/RoadExercise.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using mapkit::Bytes;

// Builds an address with both blocks filled: two number streams, two extra lists, name masks and
// an extra value, so that cuts made at every length fall inside each of these parts.
// TheWholeMapReadsWell reads some of the values back, so a change here has to be matched there.
mapkit::ClassicAddress RichAddress() {
  mapkit::ClassicAddress a;
  a.nodeCount = 4;
  a.postal.form = 0;
  a.postal.runs = {{0, 2, {5}}, {3, 1, {6, 7}}, {7, 40, {}}};
  a.city.form = 2;
  a.city.single = 9;
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 2, 6, 12, 5);
  w.BothSides(0x01, 0, 0, 4, 1, 4);
  w.Skip(1);
  w.Style(3, 0);
  w.OneSide(std::nullopt, -3);
  // The bytes are taken only after the last write to the stream, so a field added later belongs
  // above this line.
  a.stream1 = w.bytes();
  // Two lists, one single and one of runs, which the reader reports as an extra_count of 2.
  a.extraLists = {mapkit::ExtraSingleList(1, 7, 1), mapkit::ExtraRunList(2, 7, mapkit::RunListBytes({{0, 3, {9}}}, 1))};
  a.secondBlock = true;
  mapkit::NumberStreamWriter v(true);
  v.Header(0, 6, 0, 6, 30, 6);
  v.Style(3, 3, 0x10, std::nullopt, 1, 2);
  v.BothSides(0x01, 0, 1, 3, 2, 3, false);
  v.BothSides(0x03, 1, 1, 3, 0, 3, true);
  a.stream2 = v.bytes();
  a.nameMasks = mapkit::NameMaskBytes({{1, 0x12, 1}, {2}});
  a.extraValue = 0x123456;
  return a;
}

// Returns a map with two roads that split the load: the first carries the address and the side
// speeds, the second the access table, the exits and the signs. The references go to *placed in
// the order of n.roads, and placed must not be null.
mapkit::Map RichClassicMap(std::vector<mapkit::PlacedRoad>* placed) {
  mapkit::Map m = mpltest::ThreeLevelMap();
  mapkit::ClassicNetwork n;
  n.roads = {mpltest::RoadA(), mpltest::CandidateRoad(5, {true, false, true, true})};
  n.roads[0].address = RichAddress();
  n.roads[0].classByte = 0x08;
  // Read back as the two direction speeds, 5 first and then 6.
  n.roads[0].sides = std::make_pair(std::uint8_t{5}, std::uint8_t{6});
  mapkit::AccessKind3 t;
  t.entries = {{1, 0x03}, {2, 0x40}};
  n.roads[1].accessKind = 3;
  n.roads[1].accessTable = mapkit::AccessKind3Bytes(t);
  n.roads[1].accessBlock1 = mapkit::test::Hex("01 02");
  mapkit::RoadTables tables;
  tables.extraBlock = true;
  tables.exits = mapkit::RoadExitTable{2, 3, true, true, {{2, 7, 1, 1, 2}, {9, 7, 0, 1, 0}}};
  mapkit::RoadSign sign;
  sign.groups[0] = {{0x000123}};
  // Group 1 keeps its default, so the filled groups are not neighbours.
  sign.groups[2] = {{0x40, true}, {0x41}};
  sign.languages = {2, 5, 5};
  sign.languageList = true;
  tables.signs = mapkit::RoadSignTable{2, 2, true, {{7, {sign, sign}}}};
  n.roads[1].tables = tables;
  *placed = mapkit::AddClassicNetwork(m, n);
  m.net->addressOption = 1;
  m.net->addressGateBase = 15;
  m.net->flags = 1;
  m.nod->flags = 0x4000;
  return m;
}

// Cuts the bytes that `part` selects at every length and runs every road
// reader over each damaged map.
template <typename Part>
void CutEverywhere(const mapkit::Map& whole, const std::vector<std::int32_t>& refs, Part part) {
  // part needs a map it may change, and whole is const, so the size is taken from a copy.
  mapkit::Map probe = whole;
  const std::size_t size = part(probe).size();
  // With an empty section the loop would not run, and the count below would match at 0 without one
  // cut made.
  ASSERT_GT(size, 0u);
  int opened = 0;
  // The lengths run from 0 to size - 1: a section of 4 bytes is cut to 0, 1, 2 and 3 bytes, and
  // its whole length is not tried here.
  for (std::size_t length = 0; length < size; ++length) {
    // Each cut starts from a fresh copy, so damage does not add up from one length to the next.
    mapkit::Map m = whole;
    Bytes& bytes = part(m);
    bytes.resize(length);
    mpltest::OpenMap map;
    // Readers need an open map, so this length is passed over, but it is then missing from the
    // count and fails the check at the end.
    if (map.Open(m) != MDB_OK) continue;
    for (std::int32_t ref : refs) mpltest::ExerciseRoad(map.get(), ref);
    ++opened;
  }
  // Every cut map must still open, which leaves it to the readers to meet the damage.
  EXPECT_EQ(opened, static_cast<int>(size));
}

// Two placed roads give three references. They come from the whole map and stay the same for every
// cut.
std::vector<std::int32_t> Refs(const std::vector<mapkit::PlacedRoad>& placed) {
  std::vector<std::int32_t> refs;
  for (const mapkit::PlacedRoad& p : placed) refs.push_back(static_cast<std::int32_t>(p.reference));
  refs.push_back(1);  // inside a record
  return refs;
}

TEST(RoadCuts, TheWholeMapReadsWell) {
  std::vector<mapkit::PlacedRoad> placed;
  const mapkit::Map m = RichClassicMap(&placed);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  MDB_ulnk_hdr_type road{};
  road.road_ref = static_cast<std::int32_t>(placed[0].reference);
  ASSERT_EQ(MDB_net_read_road(map.get(), &road, 0, nullptr, 0), MDB_OK);
  MDB_road_addr_type a{};
  ASSERT_EQ(MDB_road_read_address(map.get(), &road, &a, nullptr), MDB_OK);
  EXPECT_EQ(a.extra_value, 0x123456);
  EXPECT_EQ(a.extra_count, 2);
  MDB_road_attr_type attr{};
  ASSERT_EQ(MDB_road_get_link_record(map.get(), &road, &attr), MDB_OK);
  EXPECT_EQ(attr.k8, 0);
  std::uint8_t first = 0, second = 0;
  ASSERT_EQ(MDB_road_get_dir_speeds(map.get(), &road, &first, &second), MDB_OK);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  std::uint32_t offset = 0;
  std::uint8_t tables = 0;
  // The second road is the one that was given exits and signs.
  EXPECT_EQ(MDB_net_find_road(map.get(), placed[1].reference, &offset, &tables), MDB_OK);
  EXPECT_EQ(tables, 3);
  for (std::int32_t ref : Refs(placed)) mpltest::ExerciseRoad(map.get(), ref);
}

TEST(RoadCuts, RoadRecordsAndAddressBlocks) {
  std::vector<mapkit::PlacedRoad> placed;
  const mapkit::Map m = RichClassicMap(&placed);
  // The return type has to be spelled out: a deduced one would be a copy, which CutEverywhere
  // could not bind to its Bytes&.
  CutEverywhere(m, Refs(placed), [](mapkit::Map& x) -> Bytes& { return x.net->roads; });
}

TEST(RoadCuts, NodRoadRecordsAndNodes) {
  std::vector<mapkit::PlacedRoad> placed;
  const mapkit::Map m = RichClassicMap(&placed);
  CutEverywhere(m, Refs(placed), [](mapkit::Map& x) -> Bytes& { return x.nod->section2; });
  // The sections are cut one at a time, so section2 is whole again here.
  CutEverywhere(m, Refs(placed), [](mapkit::Map& x) -> Bytes& { return x.nod->section1; });
}

TEST(RoadCuts, PackedRecords) {
  mapkit::PackedNetwork n = mpltest::Roads();
  mapkit::PackedRoadRecord r;
  r.names = {{0x10, {}, true}, {0x20}};
  mapkit::PackedAddress a;
  a.postal = mapkit::PackedPlaceList{3, 34, 0x44, 1, {{0, 2, {1}}}};
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 8, 5);
  w.BothSides(0x01, 0, 0, 4, 1, 4);
  a.stream1 = w.bytes();
  a.extraLists = {mapkit::ExtraSingleList(1, 3, 1)};
  r.address = mapkit::PackedAddressBody(a);
  mapkit::PackedExtras e;
  e.nibbles = {1, 2};
  e.bitsWidth = 4;
  e.bits = {3, 4};
  e.extraValue = 5;
  e.extCount = 1;
  e.ext = mapkit::AccessKind1(1, 0x01);
  r.extras = e;
  // All roads share one record, so each reference leads to names, an address and extras.
  for (mapkit::PackedRoad& road : n.roads) road.record = mapkit::PackedRoadRecordBytes(r);
  const mapkit::Map m = mpltest::NetworkMap({}, n);
  std::vector<std::int32_t> refs;
  {
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK);
    // Group 0 has two roads and group 1 has one, which gives three references in that order.
    for (std::uint32_t group : {0u, 1u})
      for (std::uint32_t road = 0; road < (group ? 1u : 2u); ++road) {
        MDB_shape_state_type s;
        ASSERT_EQ(MDB_network_shape_begin(map.get(), group, road, &s), MDB_OK);
        refs.push_back(static_cast<std::int32_t>(s.position));
      }
    MDB_ulnk_hdr_type road{};
    road.road_ref = refs[0];
    ASSERT_EQ(MDB_net_read_road(map.get(), &road, 0, nullptr, 0), MDB_OK);
    MDB_road_addr_type addr{};
    ASSERT_EQ(MDB_road_read_address(map.get(), &road, &addr, nullptr), MDB_OK);
    EXPECT_EQ(addr.node_count, 2);  // between the road's three routing nodes
  }
  CutEverywhere(m, refs, [](mapkit::Map& x) -> Bytes& { return x.net->packed; });
  // Here packed stays whole and the index from roads to groups is cut, also in the middle of an
  // entry.
  CutEverywhere(m, refs, [](mapkit::Map& x) -> Bytes& { return x.net->last; });
}

}  // namespace
