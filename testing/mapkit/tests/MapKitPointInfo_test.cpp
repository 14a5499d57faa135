// The point-information writers of the fixture writer against bytes worked
// out by hand from the layouts.

#include <gtest/gtest.h>

#include "mapkit/MapKitPointInfo.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_INFO_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

TEST(MapKitPointInfo, NumberTexts) {
  // "1112": 1 x 11 + 1 = 12 and 1 x 11 + 2 = 13, bit 7 on both.
  EXPECT_INFO_BYTES("8C 8D", mapkit::PackedNumber("1112"));
  // Odd counts end in "-": "3-" is 3 x 11 + 10 = 43; inner bytes have no
  // bit 7.
  EXPECT_INFO_BYTES("8D AB", mapkit::PackedNumber("123"));
  EXPECT_INFO_BYTES("8D 25 C1", mapkit::PackedNumber("12345"));
  // One character: "7-" (87) and a "--" byte (10 x 11 + 10 = 120).
  EXPECT_INFO_BYTES("D7 F8", mapkit::PackedNumber("7"));
  EXPECT_INFO_BYTES("12 56 34", mapkit::NumberLabel(0x123456));
  EXPECT_THROW(mapkit::PackedNumber("1A"), std::invalid_argument);
  mapkit::LsbBits bits;
  mapkit::PutNumberLabel(bits, 0x3F1234);
  EXPECT_INFO_BYTES("3F 34 12", bits.bytes());
}

TEST(MapKitPointInfo, PropertiesRecords) {
  mapkit::PointProperties p;
  p.label = 0x10;
  p.presence = 0x85;  // 7 bits a byte: 05, then 01 with bit 7
  p.number = mapkit::PackedNumber("1112");
  p.city = 0x0102;
  p.exit = mapkit::ExitField{0x20, true, 3, 4u};
  p.trailing = 0xAB;
  mapkit::PropertyWidths w;
  w.city = 2;
  EXPECT_INFO_BYTES("10 00 80  05 81  8C 8D  02 01  20 00 C0 03 04  AB", mapkit::PointPropertiesRecord(p, w));
  EXPECT_INFO_BYTES("80", mapkit::PresenceMask(0));
  EXPECT_INFO_BYTES("00 80", mapkit::PresenceMask(0, 2));
  // Length 19 = 3 + 1 x 16, flags 4: 43 then 81.
  EXPECT_INFO_BYTES("43 81 AA", mapkit::AttachedBlock(Bytes(19, '\xAA'), 4).substr(0, 3));
  EXPECT_INFO_BYTES("80", mapkit::AttachedBlock({}, 0));
  mapkit::PointProperties blocks;
  blocks.extras = Hex("01 02 03 04");
  blocks.second = Hex("5A");
  blocks.further = 0x654321;
  // Sizes as variable-length numbers: 4 is 09, 1 is 03.
  EXPECT_INFO_BYTES("00 00 00  09 01 02 03 04  03 5A  21 43 25", mapkit::PointPropertiesRecord(blocks));
}

TEST(MapKitPointInfo, RgnRecordsReadAlikeByBothRules) {
  // A short body: h = 0x80 | length, padded to the parity of the label
  // flag; the size class 0x80-0x9F skips the same bytes.
  EXPECT_INFO_BYTES("82 AA BB", mapkit::RgnInfoRecord(Hex("AA BB"), false, false));
  EXPECT_INFO_BYTES("83 AA BB 00", mapkit::RgnInfoRecord(Hex("AA BB"), true, false));
  // With an optional part: 0xF0 and a variable-length size.
  EXPECT_INFO_BYTES("F0 07 AA BB CC", mapkit::RgnInfoRecord(Hex("AA BB CC"), false, true));
  EXPECT_INFO_BYTES("F1 05 AA BB", mapkit::RgnInfoRecord(Hex("AA BB"), true, true));
  // Fields: label skip 22 bits, house number (bit and a label number), no
  // street, city (bit and 2 bits), no postal code, no phone.
  mapkit::RgnInfo r;
  r.labelSkip = 0x3FFFFF;
  r.numberLabel = 0x010203;
  r.city = 2;
  r.cityBits = 2;
  // Bits from bit 0: 22 ones; 1 (bit 22); 0x01 (bit 23 set); 0x0203 (bits
  // 31, 32, 40); street 0; city 1 (bit 48) and 2 (bit 50); postal 0; phone 0.
  EXPECT_INFO_BYTES("FF FF FF 80 01 01 05", mapkit::RgnInfoBits(r).bytes());
  EXPECT_INFO_BYTES("05 00 00 06 00 00", mapkit::PhoneTemplateTable({5, 6}));
}

TEST(MapKitPointInfo, RoadPoints) {
  mapkit::RoadPoi p;
  p.flag = true;
  p.side = 2;
  p.numberBits = 8;
  p.number = 0xA5;
  // Flag 1; side 2 (bits 1-2: 0, 1); prefix 1, 0 (8 bits); A5 at bits 5-12;
  // no phone (bit 13).
  EXPECT_INFO_BYTES("AD 14", mapkit::RoadPoiBits(p).bytes());
  p.numberBits = 22;
  p.side.reset();
  p.flag = false;
  p.number = 1;
  // 0; four ones; 22 bits 1; 0.
  EXPECT_INFO_BYTES("3E 00 00 00", mapkit::RoadPoiBits(p).bytes());
  p.numberBits = 5;
  EXPECT_THROW(mapkit::RoadPoiBits(p), std::invalid_argument);
}

}  // namespace
