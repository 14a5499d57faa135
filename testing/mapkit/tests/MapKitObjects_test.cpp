// The object writers of the fixture writer against bytes worked out by hand
// from the record layouts.

#include <gtest/gtest.h>

#include <sstream>

#include "mapkit/MapKitObjects.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;

using mapkit::test::Dump;
using mapkit::test::Hex;

// The expected side is hex text, turned into bytes and dumped again, so its spacing does not
// matter and a mismatch prints as hex.
#define EXPECT_HEX_BYTES(expected, actual) EXPECT_EQ(Dump(Hex(expected)), Dump(actual))

// Four codes: 0 -> "0", 1 -> "10", 2 -> "110", 3 -> "111".
mapkit::CodeTable FourCodes() { return {{{0, 1}, {1, 2}, {2, 3}, {3, 3}}}; }

TEST(MapKitObjects, ClassicAndIndexedPoints) {
  mapkit::PointRecord p{0x2C, 0x123, false, 5, 0x10, -2};
  // The subtype sets bit 23 of the label word, 0x000123 | 0x800000, and adds a ninth byte at the
  // end; the indexed form leaves out both.
  EXPECT_HEX_BYTES("2C 23 01 80 10 00 FE FF 05", mapkit::ClassicPoint(p));
  EXPECT_HEX_BYTES("2C 23 01 00 10 00 FE FF", mapkit::IndexedPoint(p));
  // The flag is bit 22, just above a full 22-bit label: 0x3FFFFF | 0x400000 = 0x7FFFFF. Without a
  // subtype the record stays at 8 bytes.
  mapkit::PointRecord info{0x64, 0x3FFFFF, true, std::nullopt, -1, 1};
  EXPECT_HEX_BYTES("64 FF FF 7F FF FF 01 00", mapkit::ClassicPoint(info));
}

TEST(MapKitObjects, SubdivisionDataHasAPointerPerKindAfterTheFirst) {
  mapkit::ObjectData d;
  d.points = Bytes(9, '\x11');
  d.indexed = Bytes(8, '\x22');
  d.lines = Hex("AB");
  const Bytes out = mapkit::SubdivisionData(d);
  // Pointers count from the start of the data, themselves included: 4 + 9 = 0x0D for the indexed
  // points, 0x0D + 8 = 0x15 for the lines. The points need none, since they start right after the
  // pointers.
  EXPECT_EQ(Dump(out.substr(0, 4)), "0D 00 15 00");
  EXPECT_EQ(out.size(), 4u + 9 + 8 + 1);
  EXPECT_EQ(mapkit::Kinds(d), 0x7);
  EXPECT_TRUE(mapkit::SubdivisionData({}).empty());
}

TEST(MapKitObjects, ExtensionRecordWritesTheDeclaredFieldsInOrder) {
  mapkit::ExtRecord r;
  r.points = 0x10;
  r.categories = 0x0102;
  r.precision[2] = 0x20;  // extended points
  r.precision[5] = 0x30;  // classic points
  // These bits, not the values in the record, decide which fields are written.
  const std::uint32_t flags = 0x4 | 0x10 | 0x400 | (1u << 11) | (1u << 16);
  EXPECT_HEX_BYTES("10 00 00 00 02 01 20 00 00 00 30 00 00 00", mapkit::ExtRecordBytes(r, flags));
  // Without precision bits no precision offsets are written.
  EXPECT_HEX_BYTES("10 00 00 00", mapkit::ExtRecordBytes(r, 0x4 | (1u << 16)));
}

TEST(MapKitObjects, PrecisionStreamPacksLowBitsFirst) {
  // p = 2: 3-bit fields 1, -1 (7), -4 (4), 3.
  EXPECT_HEX_BYTES("39 07", mapkit::PrecisionStream(2, {{1, -1}, {-4, 3}}));
}

// The top three bits of the first byte are the class. The first three classes keep the low 5 bits
// of the size beside it and the rest in zero, one or two more bytes; the fourth writes a
// variable-length number, 8 x 2 + 1 = 0x11.
TEST(MapKitObjects, InformationBlocksInEverySizeClass) {
  const Bytes record = mapkit::InfoRecord(1, 0x55);
  const std::string body = "01 00 00 00 55 00 00 00";
  EXPECT_HEX_BYTES("88 " + body, mapkit::InfoBlock(record, 1));
  EXPECT_HEX_BYTES("A8 00 " + body, mapkit::InfoBlock(record, 2));
  EXPECT_HEX_BYTES("C8 00 00 " + body, mapkit::InfoBlock(record, 3));
  EXPECT_HEX_BYTES("E0 11 " + body, mapkit::InfoBlock(record, 4));
  // Size 33 = 1 + (1 << 5) in the two-byte class.
  EXPECT_HEX_BYTES("A1 01", mapkit::InfoBlock(Bytes(33, '\0'), 2).substr(0, 2));
}

TEST(MapKitObjects, FieldDeclarationsPresenceWordsAndFields) {
  mapkit::RgnExtSection s;
  mapkit::DeclareFields(s, {{3, 3}, {0, 1}}, true);
  EXPECT_EQ(s.word4, (1u << 29) | 0x9);
  // Two-bit width codes, packed by field number and not in the order declared: 1 for field 0, 3
  // for field 3, so 1 + (3 << 2) = 0x0D.
  EXPECT_EQ(s.flags, 0x0Du);
  // The low bits tell the length: v << 1 | 1 for one byte, v << 2 | 2 for two, v << 3 | 4 for
  // three, and v << 3 with three clear bits for four.
  EXPECT_HEX_BYTES("03", mapkit::PresenceWord(1, 1));
  EXPECT_HEX_BYTES("07", mapkit::PresenceWord(3, 1));
  EXPECT_HEX_BYTES("0E 00", mapkit::PresenceWord(3, 2));
  EXPECT_HEX_BYTES("1C 00 00", mapkit::PresenceWord(3, 3));
  EXPECT_HEX_BYTES("18 00 00 00", mapkit::PresenceWord(3, 4));
  EXPECT_HEX_BYTES("05 AA BB", mapkit::FieldBytes(3, Hex("AA BB")));
  EXPECT_HEX_BYTES("05 03 2A", mapkit::SizedAttribute(0x03, 0x2A));
  // The size counts the code byte, 5 x 2 + 1 = 0x0B; the value takes four bytes although two would
  // hold it.
  EXPECT_HEX_BYTES("0B 19 34 12 00 00", mapkit::SizedAttribute(0x19, 0x1234));
}

TEST(MapKitObjects, ExtendedPointRecord) {
  mapkit::ExtPoint p;
  p.type = 0x2F;
  p.subtype = 3;
  p.dlon = 2;
  p.dlat = -1;
  p.label = 0x77;
  EXPECT_HEX_BYTES("2F 23 02 00 FF FF 77 00 00", mapkit::ExtPointRecord(p));
  EXPECT_HEX_BYTES("0A 1F 00 00 00 00 E0 05 00 04", mapkit::CompactBlockRecord(31, 4, {}));
}

TEST(MapKitObjects, ExtendedLineRecord) {
  mapkit::ExtPoly p;
  p.type = 0x10;
  p.subtype = 2;
  p.dlon = 1;
  p.dlat = -2;
  p.geometry = Hex("CB 00");
  p.label = 0x33;
  EXPECT_HEX_BYTES("10 22 01 00 FE FF 05 CB 00 33 00 00", mapkit::ExtPolyRecord(p));
}

TEST(MapKitObjects, CodeTableBlockWithRowsLookupAndSymbols) {
  // Rows: length 1 from code 000, length 2 from 100, length 3 from 110; the
  // single lookup entry (n = 0) spans rows 0 to 2.
  EXPECT_HEX_BYTES("29 00 03 03 08 01 00 01 00 04 02 01 06 03 02 00 02 00 01 02 03",
               mapkit::CodeTableBlock(FourCodes()));
}

// The first byte after the size joins the lookup bits (1) and 0x10 for packed symbols. The direct
// lookup entry 03 11 is odd and carries symbol 17; the range entry 02 02 is twice the first row,
// then the last row.
TEST(MapKitObjects, CodeTableWithLookupAndBitPackedSymbols) {
  mapkit::CodeTable t = FourCodes();
  t.lookupBits = 1;
  t.bitPacked = true;
  t.symbolWidth = 5;
  t.codes = {{17, 1}, {1, 2}, {31, 3}, {3, 3}};
  // Lookup: prefix 0 is the whole code of 17; prefix 1 needs rows 1 to 2.
  // Symbols 17, 1, 31, 3 in 5-bit fields: 10001 00001 11111 00011.
  EXPECT_HEX_BYTES("2B 11 03 03 05 01 00 01 00 04 02 01 06 03 02 03 11 02 02 31 FC 01",
               mapkit::CodeTableBlock(t));
}

TEST(MapKitObjects, CodedLineStream) {
  // Fixed negative longitudes (1 1), latitudes with sign bits (0), no
  // attributes (0); the point (-1, 2): "10", "110" and sign 0; the end pair
  // "0" "0".
  mapkit::CodedPoly poly;
  poly.lonSign = -1;
  poly.points = {{-1, 2}};
  poly.endPair = true;
  // Bits fill each byte from the top, unlike the precision stream: 1100 1011 is CB, and the sign,
  // the end pair and the padding make 00.
  EXPECT_HEX_BYTES("CB 00", mapkit::CodedPolyStream(poly, mapkit::Encoder(FourCodes())).bytes());
}

}  // namespace
