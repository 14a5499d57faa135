// The directory index writer against bytes worked out by hand from the
// layouts: the header and its descriptors, city and feature records, short
// street records and packed street lists.

#include <gtest/gtest.h>

#include "mapkit/MapKitMdr.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_MDR_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

// The bytes of a section as written.
Bytes SectionBytes(const mapkit::Mdr& m, int section, std::size_t length) {
  std::map<int, std::uint32_t> at;
  const Bytes bytes = mapkit::WriteMdr(m, &at);
  return bytes.substr(at.at(section), length);
}

TEST(MapKitMdr, HeaderEndsAfterTheDescriptorItCuts) {
  mapkit::Mdr m;
  m.common.headerLength = 50;
  m.maps = {0x01020304};
  // The second descriptor starts at 43, inside the header, and is written
  // whole; the map table follows it at 57.
  EXPECT_MDR_BYTES(
      "32 00 4B 4F 52 56 45 58 20 4D 44 52 01 00 D9 07 "
      "03 0E 0A 14 1E E4 04 01 00 01 00 00 00 39 00 00 "
      "00 04 00 00 00 04 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 04 03 02 01",
      mapkit::WriteMdr(m));
}

TEST(MapKitMdr, CityRecordFields) {
  mapkit::Mdr m;
  m.maps = {1, 2, 3};
  m.cityFlags = 0x8 | 0x4 | 0x200 | 0x800 | 0x400 | 0x1000 | 0x2000;
  m.cities = {{2, 5, true, 0x800010, 0x4001, 7, 3, 1, 0x41, 2}};
  m.section44Count = 2;
  // map, index with its flag bit, label, place, string, offset link,
  // reference, flag byte, section 44 index.
  EXPECT_MDR_BYTES("02 85 10 00 80 01 40 07 00 00 03 01 41 02", SectionBytes(m, 5, 14));
  EXPECT_EQ(mapkit::Get(mapkit::WriteMdr(m), 85 + 8, 2), 14u);  // the record size
  m.section44Count = 1;  // the index is implied: no byte
  EXPECT_EQ(mapkit::Get(mapkit::WriteMdr(m), 85 + 8, 2), 13u);
}

TEST(MapKitMdr, FeatureRecordFields) {
  mapkit::Mdr m;
  m.maps = {1};
  m.featureFlags = 0x1 | (1 << 2) | 0x400 | (1 << 14) | (2 << 17);
  m.features = {{1, 0x1234, 0x56, 0x80000022, 0x8002, 0, 0xC2, 5, 7}};
  // map, object (index, subdivision), label with bit 31 as bit 23, place of
  // 3 bytes, flag byte, next record, extra value of 2 bytes.
  EXPECT_MDR_BYTES("01 56 34 12 22 00 80 02 80 00 C2 05 07 00", SectionBytes(m, 11, 14));
  m.featureFlags = 0x100 | 0x200;
  m.features = {{1, 0xABCD, 0x8123, 0x12345678}};
  // 4-byte object: subdivision in bits 12-27, index bits 0-11, index bit 15
  // in bit 31; 4-byte label as it stands.
  EXPECT_MDR_BYTES("01 23 D1 BC 8A 78 56 34 12", SectionBytes(m, 11, 9));
}

TEST(MapKitMdr, ShortStreetRecordsAndPackedLists) {
  mapkit::Mdr m;
  m.byCity.flags = 0x800 | 0x8000;
  m.byCity.shorts = {{0x100, true, false}};
  m.byCountry.flags = 0x1000 | 0x10000 | 0x20000;
  m.byCountry.shortSize = 1;
  m.byCountry.shorts = {{5, true, false}};
  EXPECT_MDR_BYTES("01 02", SectionBytes(m, 20, 2));
  EXPECT_MDR_BYTES("15", SectionBytes(m, 22, 1));
  EXPECT_MDR_BYTES("21 43 65", mapkit::PackedEntries({1, 2, 3, 4, 5, 6}, 4));
  EXPECT_MDR_BYTES("8F 00", mapkit::PackedEntries({7, 1, 2}, 3));
}

}  // namespace
