// The road index and street writers of the fixture writer against bytes
// worked out by hand from the layouts.

#include <gtest/gtest.h>

#include "mapkit/MapKitStreets.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_STREET_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

TEST(MapKitStreets, IndexEntriesSortedByTheirKeysBytes) {
  const std::vector<mapkit::IndexedName> names = mapkit::SortedNames(
      {{"OAK", 1, 0}, {"\xC4" "LM", 2, 1}, {"ELM", 3, 2}, {"OAK", 0x3FFFFF, 3}, {"ELM", 4, 0}});
  ASSERT_EQ(names.size(), 5u);
  // Bytes compare unsigned (0xC4 after O); equal keys keep their order.
  EXPECT_STREET_BYTES("03 00 80  04 00 00  01 00 00  FF FF FF  02 00 40", mapkit::RoadIndexBytes(names));
  EXPECT_THROW(mapkit::RoadIndexBytes({{"X", 0x400000, 0}}), std::invalid_argument);
  EXPECT_THROW(mapkit::RoadIndexBytes({{"X", 1, 4}}), std::invalid_argument);
}

TEST(MapKitStreets, BitPackedEntries) {
  // 2 bits name 1, 3 bits road 5, 2 bits postal 2, 1 bit city 1: 1 + 5 << 2
  // + 2 << 5 + 1 << 7 = 0xD5; then 4 bits of padding, the next entry at bit
  // 12: name 0, road 2, no postal, city 0.
  mapkit::IndexedName a{"A", 5, 1, 2, 1}, b{"B", 2, 0, 0, 0};
  EXPECT_STREET_BYTES("D5 80 00", mapkit::BitRoadIndexBytes({a, b}, 3, 2, 1, 12));
  // Without postal and city fields.
  EXPECT_STREET_BYTES("15", mapkit::BitRoadIndexBytes({a}, 3, 0, 0, 5));
  EXPECT_THROW(mapkit::BitRoadIndexBytes({a}, 3, 2, 1, 7), std::invalid_argument);
}

TEST(MapKitStreets, StreetsWriteTheirNamesPlacesAndIndex) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 1}};
  mapkit::Subdivision s;
  s.lat = 0x100000;
  s.lon = 0x200000;
  s.halfWidth = s.halfHeight = 0x100;
  s.lastInChain = true;
  m.tre.subdivisions = {s};
  mapkit::PlaceNames places;
  places.countries = {"C"};
  places.regions = {{"R", 1}};
  places.cities = {{"T", 1}};
  places.postalCodes = {"P"};
  mapkit::NetworkRoad road;
  road.levels = {{{1, {{0x100000, 0x200000}, {0x100100, 0x200000}}, {}}}};
  const mapkit::PlacedStreets placed = mapkit::AddStreets(m, {{{"B", "A"}, road}, {{"A"}, road}}, places);
  // Labels in order of first use: places first, then the road names.
  EXPECT_STREET_BYTES("00 43 00 52 00 54 00 50 00 42 00 41 00", m.lbl.labels);
  EXPECT_EQ(placed.labels.at("A"), 11u);
  EXPECT_EQ(m.lbl.encoding, 9);
  EXPECT_STREET_BYTES("01 00 00", m.lbl.sections.at(31).data);
  EXPECT_STREET_BYTES("01 00 03 00 00", m.lbl.sections.at(45).data);
  EXPECT_STREET_BYTES("05 00 00 01 00", m.lbl.sections.at(59).data);
  EXPECT_STREET_BYTES("07 00 00", m.lbl.sections.at(114).data);
  ASSERT_EQ(placed.roads.size(), 2u);
  // Index: A of road 0 (its second name), A of road 1, B of road 0.
  Bytes index;
  for (auto [road, name] : {std::pair{0, 1}, {1, 0}, {0, 0}})
    mapkit::Append(index, placed.roads[road].reference | (std::uint32_t(name) << 22), 3);
  EXPECT_EQ(Dump(m.net->index), Dump(index));
  EXPECT_EQ(m.net->indexRecordSize, 3);
  EXPECT_THROW(mapkit::AddStreets(m, {{{}, road}}, {}), std::invalid_argument);
}

}  // namespace
