// The TYP writer against bytes worked out by hand from the layout.

#include <gtest/gtest.h>

#include "mapkit/MapKitTyp.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

#define EXPECT_TYP_BYTES(expected, actual) EXPECT_EQ(Dump(expected), Dump(actual))

mapkit::TypImage TwoColourIcon() {
  mapkit::TypImage icon;
  icon.width = 2;
  icon.height = 1;
  icon.day.palette = {0x112233, 0x445566};
  icon.day.bitmap = Hex("02");
  return icon;
}

TEST(MapKitTyp, ElementLabelAndDrawOrderRecords) {
  // 2 x 1 icon, two 24-bit colours, one bit a pixel: flags, size, count,
  // palette, one bitmap byte; the element states 2 colours, 1 bit, 2 x 1
  // and the 12 bytes of the image record.
  mapkit::TypPoint p{0x102, 0x29, 7, TwoColourIcon()};
  EXPECT_TYP_BYTES(Hex("02 01 29 00 07 00 00 00 02 00 00 00 01 00 02 01 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                       "00 00 01 02 01 02 00 33 22 11 66 55 44 02"),
                   mapkit::TypPointRecord(p));
  // A stated size that is not the icon's.
  p.width = 3;
  p.colourCount = 5;
  EXPECT_EQ(mapkit::TypPointRecord(p).substr(8, 8), Hex("05 00 00 00 01 00 03 01"));
  // Without an icon everything stated is 0.
  EXPECT_TYP_BYTES(Hex("10 00 01 00 FF FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                       "00 00"),
                   mapkit::TypPointRecord({0x10, 1}));

  mapkit::TypLine l{0x4A, 0x25, 12, {0xAA, 0xBB}, {0xCC, 0xDD}, 2, Hex("0F 00 00 F0 F0 00 00 0F")};
  const Bytes line = mapkit::TypLineRecord(l);
  ASSERT_EQ(line.size(), 156u);
  EXPECT_TYP_BYTES(Hex("0C 00 00 00 AA 00 00 00 BB 00 00 00 CC 00 00 00 DD 00 00 00 02 25 4A 00 "
                       "0F 00 00 F0 F0 00 00 0F"),
                   line.substr(0, 32));
  EXPECT_EQ(line.substr(32), Bytes(124, '\0'));

  EXPECT_TYP_BYTES(Hex("02 04 03 4C 61 63 00 03 4C 61 6B"),
                   mapkit::TypLabelRecord({{{4, "Lac"}, {0, "Lak"}}}));
  EXPECT_EQ(mapkit::TypLabelReferences({{{{0, "A"}}}, {{{0, "BC"}, {1, "D"}}}, {}}),
            (std::vector<std::int32_t>{0, 4, 12}));
  EXPECT_TYP_BYTES(Hex("02 00 03 00 00 00 00 00 81 00 03 00 00 00 00 00"),
                   mapkit::TypDrawOrder({{{3, 0}, {0x81, 3}}, {}}));
}

TEST(MapKitTyp, TheWholeFile) {
  mapkit::Typ t;
  t.labels = {{{{0, "Lake"}}}};
  t.drawOrder = {{{3, 2}}};
  mapkit::TypArea area{3, 0, -1, {0x112233, 0x445566}, {0x778899, 0}, 2, Bytes(128, '\xAA')};
  t.areas = {area};
  t.points = {{0x102, 0x29, 0, TwoColourIcon()}};
  // Header of 79 bytes, labels at 79 (7 bytes), draw order at 86 (8), data
  // at 94 (the area at 0, the point at 160: 204 bytes), the area index at
  // 298, no lines, the point index at 306, no symbols.
  const Bytes header = Hex(
      "4F 00 4B 4F 52 56 45 58 20 54 59 50 01 00 D9 07 03 0E 0A 14 1E E4 04 "
      "5E 00 00 00 CC 00 00 00 4F 00 00 00 07 00 00 00 56 00 00 00 08 00 00 00 "
      "2A 01 00 00 08 00 00 00 00 00 00 00 00 00 00 00 32 01 00 00 08 00 00 00 "
      "00 00 00 00 00 00 00 00");
  const Bytes areaRecord = Hex("FF FF FF FF 33 22 11 00 66 55 44 00 99 88 77 00 00 00 00 00 02 00 03 00") +
                           Bytes(128, '\xAA') + Bytes(8, '\0');
  const Bytes pointRecord = Hex(
      "02 01 29 00 00 00 00 00 02 00 00 00 01 00 02 01 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "01 02 01 02 00 33 22 11 66 55 44 02");
  const Bytes expected = header + Hex("01 00 04 4C 61 6B 65") + Hex("01 00 03 00 02 00 00 00") + areaRecord +
                         pointRecord + Hex("00 03 00 00 00 00 00 00") + Hex("09 02 01 00 A0 00 00 00");
  EXPECT_TYP_BYTES(expected, mapkit::WriteTyp(t));
}

}  // namespace
