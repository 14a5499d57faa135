// The label and LBL table writers of the fixture writer against bytes worked
// out by hand from the layouts.

#include <gtest/gtest.h>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_LABEL_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

TEST(MapKitLabels, LabelTextsInEveryEncoding) {
  // Codes 1, 2, then the top of an end code: the text ends inside byte 1.
  EXPECT_LABEL_BYTES("04 2F", mapkit::SixBitLabel("AB"));
  // 27 1 (set 1) and 28 32 (set 2), then a byte of ones.
  EXPECT_LABEL_BYTES("6C 17 20 FF", mapkit::SixBitLabel("a\xB0"));
  EXPECT_LABEL_BYTES("41 C2", mapkit::SevenBitLabel("AB"));
  EXPECT_LABEL_BYTES("41 00", mapkit::EightBitLabel("A"));
  const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
  EXPECT_LABEL_BYTES("41 42 00", mapkit::CodedLabel("AB", flat));
  mapkit::LabelData data(2);
  EXPECT_EQ(data.Add(Hex("41 00")), 1u);
  EXPECT_EQ(data.Add(Hex("42 00")), 2u);
  EXPECT_LABEL_BYTES("00 00 00 00 41 00 00 00 42 00", data.bytes());
}

TEST(MapKitLabels, DictionaryTaggedRecordsAndTokens) {
  const Bytes dict = mapkit::WordDictionary({{0x41, 0x800012}}, 3);
  EXPECT_EQ(dict.size(), 768u);
  EXPECT_LABEL_BYTES("12 00 80", dict.substr(0xC3, 3));
  EXPECT_LABEL_BYTES("07 52 01 02", mapkit::TaggedRecord({1, 2}, 1, 0x52));
  EXPECT_LABEL_BYTES("41 00 00 00 00 00 80 00", mapkit::TokenTable({0x41, 0x800000}, 4));
}

TEST(MapKitLabels, SortRecordsAndContractions) {
  const Bytes e = mapkit::SortElement({0x41, 2, 1}, {8, 4, 4}, 2);
  EXPECT_LABEL_BYTES("41 12", e);
  EXPECT_LABEL_BYTES("0C 05 41 12", mapkit::SortRecord(0x08, e, 4, 5u));
  EXPECT_LABEL_BYTES("20 41 12 00", mapkit::SortRecord(0x20, e, 4));
  EXPECT_LABEL_BYTES("01 43 48 43 11 48 11", mapkit::ContractionEntry("CH", {Hex("43 11"), Hex("48 11")}));
}

TEST(MapKitLabels, PlaceAndServiceRecords) {
  EXPECT_LABEL_BYTES("10 00 40 04 03", mapkit::CountryRecord(0x10, 1, 4, 2u, 1));
  EXPECT_LABEL_BYTES("02 00 20 00 C0", mapkit::RegionRecord(2, 0x20, 3, std::nullopt));
  mapkit::CityRecordSpec c;
  c.subdivision = 3;
  c.point = 0x105;
  c.extendedPoint = true;
  c.place = 7;
  c.extension = 0x4002;
  EXPECT_LABEL_BYTES("05 03 00 07 80 02 61", mapkit::CityRecord(c));
  mapkit::CityRecordSpec named;
  named.label = 0x123;
  named.place = 9;
  named.country = true;
  EXPECT_LABEL_BYTES("23 01 00 09 40", mapkit::CityRecord(named));
  EXPECT_LABEL_BYTES("30 00 80 45 09", mapkit::ExitServiceRecord(0x30, true, 5, 2, 9));
  EXPECT_LABEL_BYTES("11 00 00 05 00 00", mapkit::HighwayRecord(0x11, 5));
  mapkit::MapRecordSpec m;
  m.value2 = 1;
  m.code = 2;
  m.label1 = 0x111;
  m.years[0] = 2009;
  m.months[0] = 3;
  const Bytes r = mapkit::MapRecord(m);
  EXPECT_EQ(r.size(), 46u);
  EXPECT_LABEL_BYTES("09 11 01 00", r.substr(0, 4));
  EXPECT_LABEL_BYTES("D9 37", r.substr(35, 2));  // 2009 | 3 << 12
}

}  // namespace
