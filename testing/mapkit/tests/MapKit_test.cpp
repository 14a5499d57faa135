// The fixture writer against bytes written out by hand from the file layouts,
// so that the writer and the map engine cannot share a misreading.

#include <gtest/gtest.h>

#include <sstream>

#include "mapkit/MapKit.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

// Gives hex text, not bytes, with a trailing space so that it can be joined to other text before
// Hex reads it.
std::string Zeros(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "00 ";
  return out;
}

// Unlike the macros of the sibling tests, this one takes bytes on both sides, so hex text has to
// go through Hex first.
#define EXPECT_BYTES(expected, actual) EXPECT_EQ(Dump(expected), Dump(actual))

// Type, format word and creation date 2009-03-14 10:20:30 of every header.
const char* kDate = "D9 07 03 0E 0A 14 1E";
// Builds the 21 bytes that open every header: length (2), type (10), format word (2) and date (7).
// Fields of the subfile's own therefore start at 21. The length is passed as little-endian text,
// "31 00" for 49.
std::string Head(const char* length, const char* type) {
  return std::string(length) + " " + type + " 01 00 " + kDate + " ";
}
// Seven bytes shared by all the types, then three ASCII letters that tell them apart.
const char* kTre = "4B 4F 52 56 45 58 20 54 52 45";
const char* kRgn = "4B 4F 52 56 45 58 20 52 47 4E";
const char* kLbl = "4B 4F 52 56 45 58 20 4C 42 4C";
const char* kNet = "4B 4F 52 56 45 58 20 4E 45 54";
const char* kNod = "4B 4F 52 56 45 58 20 4E 4F 44";
const char* kMar = "4B 4F 52 56 45 58 20 4D 41 52";

TEST(MapKit, TreWithTwoLevelsAndTheirSubdivisions) {
  mapkit::Tre t;
  // 49 = 21 common bytes + 12 of bounds + two 8-byte offset and size pairs, so the levels follow
  // directly at 49.
  t.common.headerLength = 49;
  t.levels = {{1, 22, 1}, {0, 24, 1}};
  mapkit::Subdivision upper;
  upper.rgnOffset = 0x10;
  // Kinds go in the high half of the fourth byte, after the 3-byte RGN offset: 0x5 becomes 50, and
  // 0x8 below becomes 80.
  upper.kinds = 0x5;  // points and lines
  upper.lat = 0x11223300;
  upper.lon = 0x0ABCDE00;
  upper.halfWidth = 0x100;
  upper.halfHeight = 0x80;
  // Bit 15 of the half width marks the end of a chain: 0x100 | 0x8000 = 0x8100. Coordinates lose
  // their low 8 bits, so 0x11223300 is stored as 0x112233.
  upper.lastInChain = true;
  // Only the upper record carries this 2-byte field; the lowest level has no children, which makes
  // its record 14 bytes instead of 16.
  upper.firstChild = 2;
  mapkit::Subdivision lower;
  lower.rgnOffset = 0x20;
  lower.kinds = 0x8;  // areas
  lower.lat = 0x100;
  lower.lon = -0x100;
  lower.halfWidth = 0x40;
  lower.halfHeight = 0x20;
  lower.lastInChain = true;
  // Sets bit 15 of the half height: 0x20 | 0x8000 = 0x8020.
  lower.networkLines = true;
  t.subdivisions = {upper, lower};
  // Follows the last subdivision and is not counted in the section size, 16 + 14 = 30.
  t.endWord = 0x30;
  const mapkit::Subfile f = mapkit::WriteTre(t);
  EXPECT_BYTES(Hex(Head("31 00", kTre) +
                   "56 34 12  DE BC 0A  00 00 10  00 00 0A "    // bounds N E S W
                   "31 00 00 00  08 00 00 00 "                  // levels at 49, 8 bytes
                   "39 00 00 00  1E 00 00 00 "                  // subdivisions at 57, 30 bytes
                   "01 16 01 00  00 18 01 00 "                  // level 1 (22 bits), level 0 (24)
                   "10 00 00 50 DE BC 0A 33 22 11 00 81 80 00 02 00 "  // 16-byte record
                   "20 00 00 80 FF FF FF 01 00 00 40 80 20 80 "        // 14-byte record
                   "30 00 00 00"),                                     // end word
               f.bytes);
  // Where the two offset fields lie in the file, 21 + 12 = 33 and 33 + 8 = 41. A container needs
  // them to move the offsets along with the subfile.
  EXPECT_EQ((std::vector<std::uint32_t>{33, 41}), f.positions);
}

TEST(MapKit, TreFieldReachingPastItsHeaderLengthIsWrittenWhole) {
  mapkit::Tre t;
  t.common.headerLength = 117;
  t.levels = {{0, 24, 1}};
  mapkit::Subdivision s;
  s.lastInChain = true;
  t.subdivisions = {s};
  t.flags = 0x11;
  t.flags2 = 0x1200;
  // Only the first of its four bytes, at 116, lies within the 117 of the header length. As the
  // field is written whole, the data starts at 120 and all offsets are counted from there.
  t.mapId = 0x0ABCDEF1;
  t.value120 = 99;  // starts beyond the header: not written
  t.points.option = 0x47;
  t.points.records = {{0x2C, 0, 5}};
  const mapkit::Subfile f = mapkit::WriteTre(t);
  EXPECT_BYTES(Hex(Head("75 00", kTre) +
                   "56 34 12  DE BC 0A  00 00 10  00 00 0A "
                   "78 00 00 00  04 00 00 00  7C 00 00 00  0E 00 00 00 "
                   "00 00 00 00  00 00 00 00  03 00  00 00 00 00 "  // references, empty
                   "11 00 00 00  00 12 00 00  00 00 00 "           // flags, second flags
                   "00 00 00 00  00 00 00 00  02 00  00  00 00 00 "  // lines, empty
                   "00 00 00 00  00 00 00 00  02 00  00  00 00 00 "  // areas, empty
                   "8E 00 00 00  03 00 00 00  03 00  47  00 00 00 "  // points at 142
                   "F1 DE BC 0A "                                   // map id at 116
                   "00 18 01 00 "                                   // levels at 120
                   "00 00 00 00 00 00 00 00 00 00 01 80 01 00 "     // subdivision at 124
                   "00 00 00 00 "                                   // end word
                   "2C 00 05"),                                     // point overview
               f.bytes);
}

TEST(MapKit, RgnHeaderAndItsBlockAfterTheHeader) {
  mapkit::Rgn r;
  r.data = "ABCD";
  EXPECT_BYTES(Hex(Head("1D 00", kRgn) + "1D 00 00 00  04 00 00 00  41 42 43 44"),
               mapkit::WriteRgn(r).bytes);

  // The flags at 121 now end exactly at the header length. The data set above is kept, so only its
  // offset changes.
  r.common.headerLength = 125;
  r.flags = 1;
  r.postWords = std::vector<std::uint32_t>{0x11111111, 0x22222222, 0x33333333};
  const Bytes b = mapkit::WriteRgn(r).bytes;
  // Data offset after the header (125) and the 14-byte block.
  EXPECT_BYTES(Hex("8B 00 00 00  04 00 00 00"), b.substr(21, 8));
  EXPECT_BYTES(Hex("01 00 00 00"), b.substr(121, 4));
  // The block's leading length counts its own two bytes: 2 + 3 x 4 = 14. The data offset has to
  // skip the block, 125 + 14 = 139 = 0x8B.
  EXPECT_BYTES(Hex("0E 00  11 11 11 11  22 22 22 22  33 33 33 33  41 42 43 44"), b.substr(125));
}

TEST(MapKit, LblLabelsAndCountrySection) {
  mapkit::Lbl l;
  l.common.headerLength = 45;
  // The explicit length is needed because the text starts with a NUL, at which a plain C string
  // would end.
  l.labels = Bytes("\0AB\0", 4);
  l.encoding = 9;
  // The key is the position of the descriptor in the header. Its 14 bytes (offset, size, record
  // size, a 4-byte value) run from 31 to the header end at 45.
  l.sections[31] = {"XY", 2, 3};
  l.codePage = 1250;  // beyond the header: not written
  EXPECT_BYTES(Hex(Head("2D 00", kLbl) +
                   "2D 00 00 00  04 00 00 00  00  09 "
                   "31 00 00 00  02 00 00 00  02 00  03 00 00 00 "
                   "00 41 42 00  58 59"),
               mapkit::WriteLbl(l).bytes);
}

TEST(MapKit, NetRoadsIndexAndAddressGate) {
  mapkit::Net n;
  n.common.headerLength = 55;
  n.roads = "RR";
  n.roadShift = 2;
  n.index = "II";
  n.indexRecordSize = 1;
  n.addressOption = 1;
  n.addressGateBase = 10;
  // A field that starts exactly at the header length is already outside; it has to start at least
  // one byte earlier to be written.
  n.flags = 0xFFFFFFFF;  // at 55: beyond the header
  EXPECT_BYTES(Hex(Head("37 00", kNet) +
                   "37 00 00 00  02 00 00 00  02 "
                   "00 00 00 00  00 00 00 00  00 "
                   "39 00 00 00  02 00 00 00  01 00  00 00 00 00  01  0A "
                   "52 52  49 49"),
               mapkit::WriteNet(n).bytes);
}

TEST(MapKit, NodSectionsFlagsAndRecordSize) {
  mapkit::Nod n;
  n.common.headerLength = 63;
  n.section1 = "N1";
  n.flags = 0x100;
  n.section2 = "N2";
  n.section3 = "333";
  n.section3RecordSize = 3;
  // The three sections follow the header without gaps, at 63, 65 and 67 (0x3F, 0x41, 0x43).
  EXPECT_BYTES(Hex(Head("3F 00", kNod) +
                   "3F 00 00 00  02 00 00 00  00 01 00 00  00  00  00 00 "
                   "41 00 00 00  02 00 00 00  00 00  00 00 "
                   "43 00 00 00  03 00 00 00  03 00  00  00 00 00 "
                   "4E 31  4E 32  33 33 33"),
               mapkit::WriteNod(n).bytes);
}

TEST(MapKit, MarRecordWithItsSection) {
  mapkit::Mar m;
  mapkit::MarRecord r;
  r.firstWord = 7;
  r.kind = 2;
  r.sections[0] = {"S", 1};
  r.options[0] = 1;
  r.options[1] = 2;
  r.options[2] = 3;
  r.options[3] = 4;
  m.records = {r};
  const mapkit::Subfile f = mapkit::WriteMar(m);
  // The one record takes 92 bytes (0x5C) after the 37-byte header, so its section's data lands at
  // 37 + 92 = 129 = 0x81.
  EXPECT_BYTES(Hex(Head("25 00", kMar) +
                   "25 00 00 00  5C 00 00 00  5C 00 00 00  00 00 00 00 "
                   "07 00 00 00  02 00 00 00  81 00 00 00  01 00 00 00  01 00 00 00 " +
                   Zeros(4 * 12 + 2 * 4 + 3 * 4) +  // sections 2-5, 6 and 7: none
                   "01 02 03 04  53"),
               f.bytes);
  // The table offset, and the offset of the one section that has data (37 + 8). Empty sections are
  // not listed, so their zero offsets stay zero when a container moves the rest.
  EXPECT_EQ((std::vector<std::uint32_t>{21, 45}), f.positions);
}

TEST(MapKit, ContainerRelocatesPositionsAndFillsItsDirectory) {
  // The last member lists the offsets to move. The word at 0 holds 4 and the subfile is placed at
  // 53, after the container's header, so it becomes 57 = 0x39; the RGN lists none and is copied
  // unchanged.
  mapkit::Subfile tre{".TRE", Hex("04 00 00 00 57 58 59 5A"), {0}};
  mapkit::Subfile rgn{".RGN", "rgn!", {}};
  EXPECT_BYTES(Hex("35 00  4B 4F 52 56 45 58 20 4B 4D 50  01 00 " + std::string(kDate) +
                   " 00 00 00 00 "
                   "35 00 00 00  3D 00 00 00  00 00 00 00  00 00 00 00 "
                   "00 00 00 00  00 00 00 00  00 00 00 00 "
                   "39 00 00 00 57 58 59 5A  72 67 6E 21"),
               mapkit::WriteContainer({tre, rgn}));
}

TEST(MapKit, SeparateFilesAreNamedAfterTheMap) {
  mapkit::Map m = mapkit::SmallMap();
  m.net = mapkit::Net{};
  // The MAR part is set but gets no file of its own, while the NET part gets one even when empty.
  m.mar = mapkit::Mar{};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : mapkit::SeparateFiles(m)) names.push_back(name);
  EXPECT_EQ((std::vector<std::string>{"12345678.LBL", "12345678.NET", "12345678.RGN",
                                      "12345678.TRE"}),
            names);
}

}  // namespace
