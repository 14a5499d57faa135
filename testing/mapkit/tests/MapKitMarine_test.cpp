// The marine and record writers of the fixture writer against bytes worked
// out by hand from the record layouts.

#include <gtest/gtest.h>

#include "mapkit/MapKitMarine.h"
#include "mapkit/MapKitRecords.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_RECORD_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

TEST(MapKitMarine, TideRecords) {
  // F = 5 hours | negative | minutes follow; 30 minutes; level 1234.
  EXPECT_RECORD_BYTES("35 1E D2 04", mapkit::TideHeaderBytes({5, true, 30, 1234}));
  // Short constituent: phase bits 8-9 (2) in bits 12-13 of the first word.
  EXPECT_RECORD_BYTES("23 21 07 AB", mapkit::ConstituentBytes({0x123, 7, 0x2AB}));
  // Long, o = 6: W with bits 14 and 15, H with o in its top bits, G = second
  // amplitude | width 9, four value bytes (0x5DE, then -200 as sign 1 and
  // magnitude 200 from bit 12) and one more byte.
  EXPECT_RECORD_BYTES("BC CA 0A 34 D2 26 DE 15 19 00 00",
                      mapkit::ConstituentBytes({0xABC, 10, 0x1234, true, true, 6, 0x5DE, 9, -200}));
  EXPECT_RECORD_BYTES("27 A5", mapkit::StreamTrailer(0x9A5, true));
  // c = base 5 | scale 100 | 4-bit values, packed from each byte's top.
  EXPECT_RECORD_BYTES("2D 12 34 56 78 9A BC",
                      mapkit::MonthlyValues(5, true, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // c = 0x1A1 in 16 bits, a 4-bit first level 9, three 3-bit deltas.
  EXPECT_RECORD_BYTES("A1 01 19 0D", mapkit::LevelTable(0x1A1, 9, {1, 2, 3}));
}

TEST(MapKitMarine, LightLists) {
  EXPECT_RECORD_BYTES("C5 3F 85", mapkit::FlashItems({{5, 3}, {68, 0}}));
  EXPECT_RECORD_BYTES("C2 21 09 46 B5 0C", mapkit::SectorList({{450, 2, 9}, {1350, 3, 12, true}}));
}

TEST(MapKitRecords, TrafficCountryRecord) {
  mapkit::TrfCountry c;
  c.codeA = 0xA5;
  c.codeB = 0x2B;
  c.codeC = 9;
  c.countD = 32;
  c.edges = {0x12345, 0xABCDE, 0x00001, 0xFFFFF};
  c.references = {100, 160, 300};
  c.recordSizes = {10, 10, 10};
  c.recordByte = 0x77;
  c.extra = {1, 2, 3};
  // Width 20: the 80 edge bits end at byte 13, where the 2-byte references
  // (data end 1000) and their counts begin; 1-byte extras (limit 0xFF).
  EXPECT_RECORD_BYTES("A5 6B 7E 45 23 E1 CD AB 01 00 F0 FF FF 64 00 0A 00 A0 00 0A 00 2C 01 0A 00 77 01 02 03",
                      mapkit::TrfCountryRecord(c, 20, 1000, 0xFF));
  mapkit::Trf t;
  t.coordinateWidth = 20;
  t.dataEnd = 1000;
  t.extraLimit = 0xFF;
  t.countries = {c};
  const Bytes file = mapkit::WriteTrf(t);
  // Length 73, type, format 1; the country section right after the header.
  EXPECT_RECORD_BYTES("49 00 4B 4F 52 56 45 58 20 54 52 46 01 00", file.substr(0, 14));
  EXPECT_RECORD_BYTES("49 00 00 00 1D 00 1D 00 00 00", file.substr(49, 10));
}

TEST(MapKitRecords, DrawTypeImage) {
  mapkit::TypImage image;
  image.width = image.height = 4;
  image.day.mode = 1;
  image.day.palette = {0x0000FF, 0x00FF00, 0xFF0000};
  image.day.bitmap = Hex("E4 1B 00 FF");
  const Bytes record = mapkit::TypImageRecord(image);
  EXPECT_RECORD_BYTES("01 04 04 03 10 FF 00 00 00 FF 00 00 00 FF E4 1B 00 FF", record);
  EXPECT_RECORD_BYTES("01 25", mapkit::TypTypeRecord({record}).substr(0, 2));
  EXPECT_RECORD_BYTES("07 00 00 00 10 00 00 00", mapkit::TypIndex({{7, 16}}));
}

TEST(MapKitRecords, LongTextLinkedAndJapaneseRecords) {
  // Head byte (2-byte count), count 1, part of 4 bytes: header 0, "AB".
  EXPECT_RECORD_BYTES("01 01 00 09 00 00 41 42", mapkit::LongTextRecord({{"AB"}}, 2));
  // Three bits of offset, then 24-bit latitude, longitude with bit 23 and
  // the label with kind 1, least significant bit first.
  mapkit::LinkedRecord r{0x123456, 0x7ABCDE, true, 0x2AAAAA, 1};
  EXPECT_RECORD_BYTES("B0 A2 91 F0 E6 D5 57 55 55 03", mapkit::LinkedStreams({r}, true, false, 0, 3));
  // Label with the shared bit, second label, 1-byte child and companion.
  EXPECT_RECORD_BYTES("56 34 92 10 00 00 05 07 00",
                      mapkit::JpnTable({{0x123456, true, 0x10, 5, 7}}, 1, 1, 9));
  EXPECT_RECORD_BYTES("01 00 00 34 12 00 FF FF FF", mapkit::HousingAreaRecord({1, std::nullopt, 0x123400, -0x100}, 9));
  EXPECT_RECORD_BYTES("A2 79 A5", mapkit::SortedList({40, 39, 38, 37}, 6));
}

}  // namespace
