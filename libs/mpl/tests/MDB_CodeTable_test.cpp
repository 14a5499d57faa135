// Code tables, coded bit streams and the coded coordinate streams of
// extended lines and areas, over tables and streams written by mapkit.

#include <gtest/gtest.h>

#include "mapkit/MapKitObjects.h"
#include "mpl/tests/MapFixture.h"

namespace {

using mapkit::Bytes;

// Each pair is a symbol and its code length. The codes are 0, 10, 110 and 111, which leave no bit
// pattern unused. The streams below that are written as plain bytes rely on them.
mapkit::CodeTable FourCodes() { return {{{0, 1}, {1, 2}, {2, 3}, {3, 3}}}; }

// A parsed table over its own copy of the block.
struct Table {
  explicit Table(const mapkit::CodeTable& t) : block(mapkit::CodeTableBlock(t)) {}
  explicit Table(Bytes b) : block(std::move(b)) {}
  // Starts from a zeroed table on each call, so that nothing of an earlier parse is left, and then
  // sets cached, which the reset has just cleared.
  int Parse() {
    table = MDB_code_table_type{};
    table.cached = 1;  // the test owns the block
    return MDB_code_table_parse(&table, reinterpret_cast<std::uint8_t*>(block.data()),
                                static_cast<std::uint32_t>(block.size()));
  }
  // Parse hands over a pointer to these bytes, not a copy, so they are kept beside the table and
  // live as long as it does.
  Bytes block;
  MDB_code_table_type table{};
};

struct Decoded {
  std::uint32_t symbol, length;
};

// The bits are left-aligned: the next bit of the stream is bit 31, and what follows the code is
// ignored. The length tells the caller how far to advance. 0xDEAD is not a symbol of the tables
// used here, so an unset result shows.
Decoded Decode(const MDB_code_table_type& t, std::uint32_t bits) {
  Decoded d{0xDEAD, 0};
  EXPECT_EQ(MDB_code_table_decode(&t, bits, &d.symbol, &d.length), MDB_OK);
  return d;
}

TEST(MDB_CodeTable, WithoutLookupEveryCodeGoesThroughTheRows) {
  Table t(FourCodes());
  ASSERT_EQ(t.Parse(), MDB_OK);
  EXPECT_EQ(t.table.index_bits, 0);
  // Three rows serve four codes: there is one row for each code length, and 110 and 111 share the
  // row of length 3.
  EXPECT_EQ(t.table.row_count, 3);
  // Codes 0 and 10 are tried with the lowest and the highest word that starts with them, such as
  // 0x80000000 and 0xBFFFFFFF for 10, which checks both borders of a row.
  const struct {
    std::uint32_t bits;
    std::uint32_t symbol, length;
  } cases[] = {{0x00000000u, 0, 1}, {0x7FFFFFFFu, 0, 1}, {0x80000000u, 1, 2},
               {0xBFFFFFFFu, 1, 2}, {0xC0000000u, 2, 3}, {0xE0000000u, 3, 3}};
  for (const auto& c : cases) {
    const Decoded d = Decode(t.table, c.bits);
    EXPECT_EQ(d.symbol, c.symbol) << std::hex << c.bits;
    EXPECT_EQ(d.length, c.length) << std::hex << c.bits;
  }
}

TEST(MDB_CodeTable, LookupHitAndBitPackedFiveBitSymbols) {
  // With one lookup bit the first bit picks one of two entries. 0 is a whole code and is answered
  // there; 1 starts codes of two or three bits, so the search goes on in the rows.
  mapkit::CodeTable packed{{{17, 1}, {1, 2}, {31, 3}, {3, 3}}, 1, true, 5};
  Table t(packed);
  ASSERT_EQ(t.Parse(), MDB_OK);
  EXPECT_EQ(t.table.mode, 1);
  // "0": a complete lookup entry; the others through the rows, each symbol
  // only its own five bits (31 lies between 1 and 3 in the packed table).
  const struct {
    std::uint32_t bits, symbol, length;
  } cases[] = {{0x00000000u, 17, 1}, {0x80000000u, 1, 2}, {0xC0000000u, 31, 3},
               {0xE0000000u, 3, 3}};
  for (const auto& c : cases) {
    const Decoded d = Decode(t.table, c.bits);
    EXPECT_EQ(d.symbol, c.symbol);
    EXPECT_EQ(d.length, c.length);
  }
}

TEST(MDB_CodeTable, MalformedTablesAreRejected) {
  const Bytes good = mapkit::CodeTableBlock(FourCodes());
  // Byte positions in the block: prefix 0, header 1-4, k 5, rows 6-14
  // (first code, length, index), lookup 15-16, symbols 17-20.
  const struct {
    const char* name;
    std::size_t at;
    char value;
  } cases[] = {{"zero-length code", 10, 0},     {"code longer than L", 13, 4},
               {"symbol index past the table", 14, 4}, {"no rows", 3, 0},
               {"longest length 0", 2, 0},      {"longest length 33", 2, 33}};
  // Each case changes one byte of a fresh copy, so the failure belongs to that byte. The rows take
  // three bytes each: 10 is the second row's length, 13 and 14 are the third row's length and
  // symbol index. Length 4 exceeds the longest length 3, and index 4 is one past the symbols 0 to
  // 3.
  for (const auto& c : cases) {
    Bytes bad = good;
    bad[c.at] = c.value;
    Table t(bad);
    EXPECT_EQ(t.Parse(), MDB_FAIL) << c.name;
  }
  // A lookup entry naming a row beyond the rows.
  mapkit::CodeTable withLookup = FourCodes();
  withLookup.lookupBits = 1;
  Bytes bad = mapkit::CodeTableBlock(withLookup);
  // Lookup entries at 15-16 (prefix 0, complete) and 17-18 (prefix 1, rows).
  bad[18] = 7;
  EXPECT_EQ(Table(bad).Parse(), MDB_FAIL);
  // A block cut short.
  EXPECT_EQ(Table(good.substr(0, good.size() - 6)).Parse(), MDB_FAIL);
}

// Coded streams over a file of the in-memory files.
class CodedStream : public ::testing::Test {
 protected:
  void Open(const Bytes& bytes) {
    m_files.Put("S.BIN", bytes);
    ASSERT_EQ(MDB_file_open(m_files.GetPlatform(), &m_file, "S.BIN"), MDB_OK);
  }
  // Runs before the fixture's members are destroyed, so the file is closed while m_files still
  // exists.
  void TearDown() override { MDB_file_close(&m_file); }

  mpl::MemoryFiles_t m_files{4};
  MDB_file_hndl_type m_file{};
};

TEST_F(CodedStream, ACodeThatExactlyFillsTheStreamIsDecoded) {
  Table t(FourCodes());
  ASSERT_EQ(t.Parse(), MDB_OK);
  Open(Bytes("\xB7\x00\x00", 3));  // 10 110 111
  MDB_coded_stream_type s;
  // The stream's length is given in bits: 8 here, although the file has 24.
  ASSERT_EQ(MDB_coded_open(&s, m_file, 0, 8, &t.table), MDB_OK);
  std::uint32_t symbol = 0;
  for (std::uint32_t expected : {1u, 2u, 3u}) {
    ASSERT_EQ(MDB_coded_read(&s, &symbol), MDB_OK);
    EXPECT_EQ(s.end, 0);
    EXPECT_EQ(symbol, expected);
  }
  // The end is not an error: the call returns MDB_OK and sets end, so a caller has to test end
  // before it uses the symbol. The zero bytes behind the stream would decode as symbol 0, so only
  // the bit count can show the end.
  ASSERT_EQ(MDB_coded_read(&s, &symbol), MDB_OK);
  EXPECT_EQ(s.end, 1);
}

TEST_F(CodedStream, ACodeThatRunsPastTheEndEndsTheStream) {
  Table t(FourCodes());
  ASSERT_EQ(t.Parse(), MDB_OK);
  Open(Bytes("\xB7\xFF\xFF", 3));
  MDB_coded_stream_type s;
  // The eighth bit of 0xB7 is a 1. Were it counted, the rest would be 111 and decode as symbol 3
  // instead of ending the stream.
  ASSERT_EQ(MDB_coded_open(&s, m_file, 0, 7, &t.table), MDB_OK);  // 10 110 11
  std::uint32_t symbol = 0;
  ASSERT_EQ(MDB_coded_read(&s, &symbol), MDB_OK);
  ASSERT_EQ(MDB_coded_read(&s, &symbol), MDB_OK);
  EXPECT_EQ(symbol, 2u);
  EXPECT_EQ(s.end, 0);
  ASSERT_EQ(MDB_coded_read(&s, &symbol), MDB_OK);
  EXPECT_EQ(s.end, 1);  // "11" needs one bit more: the bits after the stream do not count
}

// --- coded line and area streams --------------------------------------------------

// Deltas 0-3 and a nine-bit attribute value.
mapkit::CodeTable DeltaCodes() {
  // The codes are 0, 10, 110, 1110 and 1111. The symbols are sizes without a sign, so a delta's
  // direction has to come from fixed signs or from sign bits.
  mapkit::CodeTable t{{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0x1FF, 4}}};
  // 0x1FF does not fit into a byte, so the symbols are stored 16 bits wide.
  t.symbolWidth = 16;
  return t;
}

class CodedPoly : public ::testing::Test {
 protected:
  // Opens a map whose RGN data holds the stream and whose code-table section
  // holds the delta table as block 1 (block 0 is a table that is not used).
  void Open(const mapkit::MsbBits& stream, std::uint32_t rgnFlags = 0) {
    mapkit::Map map = mapkit::SmallMap();
    map.rgn.common.headerLength = 125;
    // The field from bit 1 upwards holds the block number plus one: 2 selects block 1 here, and
    // the ExtPoly fixture, whose only table is block 0, stores 1.
    map.rgn.flags = (2u << 1) | rgnFlags;
    // A block's number is its place in this chain, so the decoder has to step over block 0 to
    // reach the delta table.
    map.rgn.fifth = mapkit::CodeTableBlock(FourCodes()) + mapkit::CodeTableBlock(DeltaCodes());
    map.rgn.data = stream.bytes();
    m_length = static_cast<std::uint32_t>(stream.bytes().size());
    ASSERT_EQ(m_map.Open(map), MDB_OK);
  }
  ~CodedPoly() override { MDB_poly_clear(&m_poly); }

  // Prepares the polygon as the record reader would leave it, with one point, and runs the decoder
  // on the stream stored by Open. levelBits and p together set the size of a unit: a delta is
  // shifted left by 32 - levelBits - p, which is 8 for 24 and 0.
  int Decode(bool area, std::uint32_t request, std::uint8_t levelBits = 24, std::uint8_t p = 0,
             scposn_type first = {0x100000, 0x200000}) {
    // Frees the points of an earlier call, since some tests decode twice with the same fixture.
    MDB_poly_clear(&m_poly);
    m_poly.points = nullptr;
    // The first point comes from the record; the decoder appends the rest.
    void* block = nullptr;
    // The block comes from the library's own allocator because the library later frees or replaces
    // it. With capacity and count both 1 it is already full, so the next point needs a larger one.
    MDB_malloc(sizeof(scposn_type), &block, 0);
    m_poly.points = static_cast<scposn_type*>(block);
    m_poly.capacity = 1;
    m_poly.points[0] = first;
    m_poly.count = 1;
    // The box starts as the first point alone, in the order north, east, south, west, and the
    // decoder widens it from there.
    m_poly.bounds = {first.lat, first.lon, first.lat, first.lon};
    // In the low bits of request, 1 stops after the first point and 2 takes the whole geometry.
    // Bit 15 adds the attributes.
    return MDB_decode_coded_poly(m_map.get(), m_map->rgn.data_offset, levelBits, p, m_length,
                                 &m_poly, request, area ? 1 : 0);
  }

  // Gives latitude first, while the deltas in the mapkit lists are longitude first: {-1, 2} moves
  // the longitude by -1 and the latitude by +2.
  std::vector<std::pair<std::int32_t, std::int32_t>> Points() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::uint32_t i = 0; i < m_poly.count; ++i)
      out.emplace_back(m_poly.points[i].lat, m_poly.points[i].lon);
    return out;
  }

  mpltest::OpenMap m_map;
  MDB_poly_type m_poly{};
  std::uint32_t m_length = 0;
  // Encodes with the same table that Open stores as block 1. If the two differed, the decoder
  // would read other symbols than those written.
  mapkit::Encoder m_codes{DeltaCodes()};
};

using LatLon = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_F(CodedPoly, LineWithFixedSignsReadsNoSignBits) {
  mapkit::CodedPoly line;
  // One sign covers the whole line, so the stream carries only sizes. The second delta adds to the
  // first: longitude 0x1FFF00 - 0x300 = 0x1FFC00, latitude 0x100200 + 0x100 = 0x100300.
  line.lonSign = -1;
  line.latSign = +1;
  line.points = {{-1, 2}, {-3, 1}};
  line.endPair = true;
  Open(mapkit::CodedPolyStream(line, m_codes));
  ASSERT_EQ(Decode(false, 2), MDB_OK);
  // One level unit at 24 bits is 0x100 map units.
  EXPECT_EQ(Points(), (LatLon{{0x100000, 0x200000}, {0x100200, 0x1FFF00}, {0x100300, 0x1FFC00}}));
  EXPECT_EQ(m_poly.bounds.north, 0x100300);
  EXPECT_EQ(m_poly.bounds.south, 0x100000);
  EXPECT_EQ(m_poly.bounds.east, 0x200000);
  EXPECT_EQ(m_poly.bounds.west, 0x1FFC00);
}

TEST_F(CodedPoly, LineWithSignBitsPerDelta) {
  mapkit::CodedPoly line;
  // The longitude goes up and then down, so no fixed sign would fit and the nonzero deltas bring
  // their own sign bits.
  line.points = {{2, -1}, {-1, 0}};
  line.endPair = true;
  Open(mapkit::CodedPolyStream(line, m_codes));
  ASSERT_EQ(Decode(false, 2), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100000, 0x200000}, {0x0FFF00, 0x200200}, {0x0FFF00, 0x200100}}));
}

TEST_F(CodedPoly, ZeroPairEndsALineOnlyAfterMoreThanOnePoint) {
  mapkit::CodedPoly line;
  // The first zero pair arrives when the line has one point and is kept as a second, equal point.
  // The end pair then finds two points and ends the line.
  line.points = {{0, 0}};
  line.endPair = true;
  Open(mapkit::CodedPolyStream(line, m_codes));
  ASSERT_EQ(Decode(false, 2), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100000, 0x200000}, {0x100000, 0x200000}}));
}

TEST_F(CodedPoly, ZeroPairEndsAnAreaOnlyAfterMoreThanTwoPoints) {
  mapkit::CodedPoly area;
  area.line = false;
  // The zero pair in the list comes when the area has two points, so it adds a third. The end pair
  // is the first one to find more than two and stops the decoding.
  area.points = {{1, 0}, {0, 0}};
  area.endPair = true;
  mapkit::MsbBits stream = mapkit::CodedPolyStream(area, m_codes);
  stream.Put(0x55, 8);  // after the end: never read
  Open(stream);
  ASSERT_EQ(Decode(true, 2), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100000, 0x200000}, {0x100000, 0x200100}, {0x100000, 0x200100}}));
}

TEST_F(CodedPoly, AttributesArePutIntoTheLowBitsOfTheLatitude) {
  mapkit::CodedPoly line;
  line.attributes = true;
  line.presenceBits = true;
  line.explicitWidth = 4;
  line.firstAttribute = 5;
  // An absent attribute leaves the low byte 0; the 5 of the first point is not carried over. 15 is
  // the largest value that four bits can hold, and it gives 0x100200 + 0x0F.
  line.points = {{1, 1, std::nullopt}, {1, 1, 15}};
  line.endPair = true;
  Open(mapkit::CodedPolyStream(line, m_codes));
  // At 24 level bits the low eight bits of a coordinate are free, and that is where the attribute
  // goes.
  ASSERT_EQ(Decode(false, 2 | 0x8000), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100005, 0x200000}, {0x100100, 0x200100}, {0x10020F, 0x200200}}));
  // Without request bit 15 the attributes are read and dropped.
  ASSERT_EQ(Decode(false, 2), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100000, 0x200000}, {0x100100, 0x200100}, {0x100200, 0x200200}}));
}

TEST_F(CodedPoly, AnAttributeWiderThanTheFreeBitsIsStoredAndFails) {
  mapkit::CodedPoly line;
  line.attributes = true;
  line.codedAttributes = true;
  line.firstAttribute = 0x1FF;  // nine bits; 24-bit levels leave eight
  line.points = {{1, 1}};
  Open(mapkit::CodedPolyStream(line, m_codes));
  EXPECT_EQ(Decode(false, 2 | 0x8000), MDB_FAIL);
  // The ninth bit runs into bit 8, the lowest bit of the coordinate itself: 0x100000 + 0x1FF. The
  // value is still in the point after the failure, so the points of a failed decode must not be
  // used as positions.
  EXPECT_EQ(m_poly.points[0].lat, 0x1001FF);
}

TEST_F(CodedPoly, DefaultAttributeWidthOfEightMakesCodedAttributes) {
  mapkit::CodedPoly line;
  line.attributes = true;
  line.attributeWidth = 8;  // RGN flags bits 5-7 = 7
  line.firstAttribute = 3;
  line.points = {{1, 0, 2}};
  line.endPair = true;
  Open(mapkit::CodedPolyStream(line, m_codes), 7u << 5);
  ASSERT_EQ(Decode(false, 2 | 0x8000), MDB_OK);
  // The second latitude is 0x100002, not 0x100005: attributes are put into the finished point and
  // do not enter the running position that later deltas build on.
  EXPECT_EQ(Points(), (LatLon{{0x100003, 0x200000}, {0x100002, 0x200100}}));
}

TEST_F(CodedPoly, PrecisionSymbolsRefineTheFirstPoint) {
  mapkit::CodedPoly line;
  // Longitude 3, latitude 1, added to the record's point in the finer unit before the other
  // deltas.
  line.precision = {{3, 1}};
  line.points = {{1, -2}};
  line.endPair = true;
  Open(mapkit::CodedPolyStream(line, m_codes));
  // 22 level bits and 2 precision bits: one unit is 0x100 map units.
  ASSERT_EQ(Decode(false, 1, 22, 2, {0x100000, 0x200000}), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100100, 0x200300}}));
  ASSERT_EQ(Decode(false, 2, 22, 2, {0x100000, 0x200000}), MDB_OK);
  // The later deltas start from the refined point: latitude 0x100100 - 0x200 = 0x0FFF00.
  EXPECT_EQ(Points(), (LatLon{{0x100100, 0x200300}, {0x0FFF00, 0x200400}}));
}

TEST_F(CodedPoly, StreamEndingBeforeThePrecisionSymbolsIsAnError) {
  mapkit::MsbBits stream;
  // Fixed signs (1 0, 1 0), attributes (1) without presence bits (0), coded
  // (1 1): the eight bits end where the precision symbols would start.
  stream.Put(0xAB, 8);
  Open(stream);
  EXPECT_EQ(Decode(false, 2, 22, 2), MDB_FAIL);
}

TEST_F(CodedPoly, LineWithoutGeometryIsAnError) {
  Open(mapkit::MsbBits{});
  // Set after Open, which assigns m_length from the stream.
  m_length = 0;
  EXPECT_EQ(Decode(false, 2), MDB_FAIL);
}

}  // namespace

namespace {

// --- extended line and area records ---------------------------------------------

class ExtPoly : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::Map m = mapkit::SmallMap();
    m.tre.levels = {{0, 24, 1}};
    // The subdivision's centre is the origin of the records' positions. One unit at 24 bits is
    // again 0x100.
    m.tre.subdivisions = {mpltest::Sub(0x100000, 0x200000, 0x40, true)};
    m.rgn.common.headerLength = 125;
    m.rgn.flags = 1u << 1;
    m.rgn.fifth = mapkit::CodeTableBlock(DeltaCodes());
    const mapkit::Encoder codes(DeltaCodes());
    // Writes deltas with sign bits and a closing zero pair. The first point is not among them: it
    // comes from the record's own position.
    auto line = [&](std::vector<mapkit::CodedPoint> points) {
      mapkit::CodedPoly poly;
      poly.points = std::move(points);
      poly.endPair = true;
      return mapkit::CodedPolyStream(poly, codes).bytes();
    };
    // Type 0x10, subtype 2, position one unit east and two north of the centre, so the line starts
    // at 0x100200, 0x200100. Lines are reported with 0x40 added to the type, here as 0x50.
    mapkit::ExtPoly l1{0x10, 2, 1, 2, line({{1, 1}}), 0x33};
    mapkit::ExtPoly l2{0x11, 0, 0, 0, line({{2, 0}}), 0x400001};
    // The info block makes this record longer than its neighbours. A reader that did not step over
    // it would look for the third line in the wrong place.
    l2.info = mapkit::InfoBlock(mapkit::InfoRecord(1, 2), 1);
    mapkit::ExtPoly l3{0x12, 0, -1, 0, line({{0, 3}})};
    m.rgn.extLines.data = mapkit::ExtPolyRecord(l1) + mapkit::ExtPolyRecord(l2) + mapkit::ExtPolyRecord(l3);
    mapkit::CodedPoly area;
    area.line = false;
    area.points = {{1, 0}, {0, 1}};
    area.endPair = true;
    m.rgn.extAreas.data =
        mapkit::ExtPolyRecord({0x05, 1, 0, 0, mapkit::CodedPolyStream(area, codes).bytes()});
    m.tre.extFlags = 0x3;
    m.tre.extRecordSize = 8;
    // Two records for one subdivision: the first holds the start offsets of its lines and areas,
    // and the second, with the data sizes, marks where they end.
    for (std::uint32_t i = 0; i < 2; ++i) {
      mapkit::ExtRecord r;
      r.lines = i ? static_cast<std::uint32_t>(m.rgn.extLines.data.size()) : 0;
      r.areas = i ? static_cast<std::uint32_t>(m.rgn.extAreas.data.size()) : 0;
      m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
    }
    ASSERT_EQ(m_map.Open(m), MDB_OK);
  }
  ~ExtPoly() override { MDB_poly_clear(&m_poly); }

  // n counts from 1 within the subdivision. The polygon is used again for each read, so the checks
  // also show that nothing of the former record stays behind.
  int Read(std::uint32_t n, std::uint32_t request = 2, bool area = false) {
    m_poly.id = MDB_make_id(1, n, true);
    return MDB_read_ext_poly(m_map.get(), &m_poly, request, nullptr, area ? 1 : 0);
  }
  LatLon Points() const {
    LatLon out;
    for (std::uint32_t i = 0; i < m_poly.count; ++i) out.emplace_back(m_poly.points[i].lat, m_poly.points[i].lon);
    return out;
  }

  mpltest::OpenMap m_map;
  MDB_poly_type m_poly{};
};

TEST_F(ExtPoly, RecordsInOrderAndBackwards) {
  // The records differ in length, so going back from 3 to 2 and then to 1 cannot be done by
  // arithmetic and means walking from the start again.
  const struct {
    std::uint32_t n;
    std::uint16_t type;
    std::uint8_t subtype;
    std::uint32_t label;
    LatLon points;
  } cases[] = {
      {1, 0x50, 2, 0x33, {{0x100200, 0x200100}, {0x100300, 0x200200}}},
      {2, 0x51, 0, 0, {{0x100000, 0x200000}, {0x100000, 0x200200}}},  // label with bit 22: none
      {3, 0x52, 0, 0, {{0x100000, 0x1FFF00}, {0x100300, 0x1FFF00}}},
      {2, 0x51, 0, 0, {{0x100000, 0x200000}, {0x100000, 0x200200}}},  // rewinds
      {1, 0x50, 2, 0x33, {{0x100200, 0x200100}, {0x100300, 0x200200}}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.n), MDB_OK) << c.n;
    EXPECT_EQ(m_poly.type, c.type);
    EXPECT_EQ(m_poly.subtype, c.subtype);
    EXPECT_EQ(m_poly.label, c.label);
    EXPECT_EQ(Points(), c.points);
  }
  // There are three records. A number past the last is reported as absent, not as a failure.
  EXPECT_EQ(Read(4), MDB_ABSENT);
}

TEST_F(ExtPoly, RequestsAndArea) {
  // Request 0 reads the record without producing points.
  ASSERT_EQ(Read(1, 0), MDB_OK);
  EXPECT_EQ(m_poly.count, 0u);
  ASSERT_EQ(Read(1, 1), MDB_OK);
  EXPECT_EQ(Points(), (LatLon{{0x100200, 0x200100}}));
  ASSERT_EQ(Read(1, 2, true), MDB_OK);
  // The area's type 0x05 is reported with 0x80 added, where lines get 0x40.
  EXPECT_EQ(m_poly.type, 0x85);
  EXPECT_EQ(Points(), (LatLon{{0x100000, 0x200000}, {0x100000, 0x200100}, {0x100100, 0x200100}}));
}

TEST_F(ExtPoly, ARejectedRecordStillMovesTheCursor) {
  mpl::FeatureTypeFilter_t onlySecond;
  onlySecond.SetInclude();
  onlySecond.AddType(0x51);
  m_map->search.active_filter = &onlySecond;
  // The filter lets only type 0x51 through, so record 1 is reported as absent, yet the cursor
  // already stands at record 2. Otherwise the next read would meet the rejected record again.
  EXPECT_EQ(Read(1), MDB_ABSENT);
  EXPECT_EQ(m_map->subdiv.ext[MDB_EXT_LINES].next, 2);
  ASSERT_EQ(Read(2), MDB_OK);
  EXPECT_EQ(m_poly.type, 0x51);
  // The filter is a local of this test, while the map outlives the test body, so the pointer is
  // taken out before the filter goes.
  m_map->search.active_filter = nullptr;
}

TEST_F(ExtPoly, AHookDecidesWhetherTheGeometryIsDecoded) {
  int calls = 0;
  struct Hook {
    static int Call(void* data, const void*) {
      ++*static_cast<int*>(data);
      // Returning 0 skips the geometry: the read still succeeds, but without points.
      return 0;
    }
  };
  m_map->search.line_hook = Hook::Call;
  m_map->search.line_hook_data = &calls;
  ASSERT_EQ(Read(1), MDB_OK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m_poly.count, 0u);
  m_map->search.line_hook = nullptr;
}

// One extended area whose fields 2 (a sized attribute) and 3 (a label list)
// are declared with a presence word; `fields` are the area's field bytes.
struct SmallAreaCase {
  const char* what;
  std::uint8_t on;
  std::uint32_t threshold;
  Bytes fields;
  int status;
};

TEST(ExtPolySmallArea, AreasBelowTheThresholdAreLeftOut) {
  // Presence bit 0 stands for the first declared field, the size attribute, and bit 1 for the
  // label list. So 1 means the attribute alone, 3 both and 0 neither.
  const auto onlyAttr = [](const Bytes& attr) { return mapkit::PresenceWord(1, 1) + attr; };
  // In the attribute's flag byte, bit 0 marks a usable size, bits 1-2 give the unit (factors 33,
  // 3, 107 and 11) and bits 3-4 the value's byte count less one. 0x0D is 01 10 1: two bytes, unit
  // 2, so 300 x 107 = 32100. An area is left out only when the product is below the threshold; an
  // equal one stays. 0x20000000 x 11 = 0x160000000 must not be cut to 32 bits: 0x60000000 would
  // fall below the threshold.
  const SmallAreaCase cases[] = {
      {"switch off", 0, 1000, onlyAttr(mapkit::SizedAttribute(0x01, 10)), MDB_OK},
      {"unit 0: 10 x 33 below", 1, 331, onlyAttr(mapkit::SizedAttribute(0x01, 10)), MDB_ABSENT},
      {"unit 0: 10 x 33 equal", 1, 330, onlyAttr(mapkit::SizedAttribute(0x01, 10)), MDB_OK},
      {"unit 1: 10 x 3 below", 1, 31, onlyAttr(mapkit::SizedAttribute(0x03, 10)), MDB_ABSENT},
      {"unit 1: 10 x 3 above", 1, 29, onlyAttr(mapkit::SizedAttribute(0x03, 10)), MDB_OK},
      {"unit 2: 2-byte 300 x 107 below", 1, 32101, onlyAttr(mapkit::SizedAttribute(0x0D, 300)),
       MDB_ABSENT},
      {"unit 2: 2-byte 300 x 107 equal", 1, 32100, onlyAttr(mapkit::SizedAttribute(0x0D, 300)),
       MDB_OK},
      {"unit 3: 10 x 11 below", 1, 111, onlyAttr(mapkit::SizedAttribute(0x07, 10)), MDB_ABSENT},
      {"unit 3: 4-byte value whose product passes 32 bits", 1, 0xFFFFFFFFu,
       onlyAttr(mapkit::SizedAttribute(0x1F, 0x20000000)), MDB_OK},
      {"flag bit 0 clear", 1, 1000, onlyAttr(mapkit::SizedAttribute(0x00, 10)), MDB_OK},
      {"label list present: not tested", 1, 1000,
       mapkit::PresenceWord(3, 1) + mapkit::SizedAttribute(0x01, 10) + mapkit::FieldBytes(3, "\x01"),
       MDB_OK},
      {"no size attribute", 1, 1000, mapkit::PresenceWord(0, 1), MDB_OK},
      {"size 0", 1, 1000, onlyAttr(mapkit::FieldBytes(3, {})), MDB_FAIL},
      {"size shorter than its value", 1, 1000, onlyAttr(mapkit::FieldBytes(3, "\x09\x01")),
       MDB_FAIL},
  };
  const mapkit::Encoder codes(DeltaCodes());
  mapkit::CodedPoly geometry;
  geometry.line = false;
  geometry.points = {{1, 0}, {0, 1}};
  geometry.endPair = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mapkit::Map m = mapkit::SmallMap();
    m.tre.levels = {{0, 24, 1}};
    m.tre.subdivisions = {mpltest::Sub(0x100000, 0x200000, 0x40, true)};
    m.rgn.common.headerLength = 125;
    m.rgn.flags = 1u << 1;
    m.rgn.fifth = mapkit::CodeTableBlock(DeltaCodes());
    mapkit::DeclareFields(m.rgn.extAreas, {{2, 3}, {3, 3}}, true);
    mapkit::ExtPoly area{0x05, 1, 0, 0, mapkit::CodedPolyStream(geometry, codes).bytes()};
    area.fields = c.fields;
    m.rgn.extAreas.data = mapkit::ExtPolyRecord(area);
    m.tre.extFlags = 0x3;
    m.tre.extRecordSize = 8;
    for (std::uint32_t i = 0; i < 2; ++i) {
      mapkit::ExtRecord r;
      r.areas = i ? static_cast<std::uint32_t>(m.rgn.extAreas.data.size()) : 0;
      m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
    }
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK);
    map->search.small_area_switch = c.on;
    map->search.small_area_threshold = c.threshold;
    MDB_poly_type poly{};
    // The test for small areas gives the same answer whether or not the geometry is asked for.
    for (std::uint32_t request : {0u, 2u}) {
      poly.id = MDB_make_id(1, 1, true);
      EXPECT_EQ(MDB_read_ext_poly(map.get(), &poly, request, nullptr, 1), c.status) << request;
    }
    if (c.status == MDB_OK) {
      // Checks the last request, 2: the record's own point and the two deltas.
      EXPECT_EQ(poly.count, 3u);
    }
    MDB_poly_clear(&poly);
  }
}

TEST(ExtPolySmallArea, ByteRecordReadsTheFlagAndItsSizedValue) {
  mapkit::Map m = mapkit::SmallMap();
  // The 0x7F in front puts the record at offset 1, so reading from the start of the data would
  // give another flag. 0x0B is 01 01 1: two bytes, unit 1, size present. The value comes back as
  // stored, without the unit's factor.
  m.rgn.data = "\x7F" + mapkit::SizedAttribute(0x0B, 0x1234);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  std::uint32_t flag = 7, value = 7;
  // A negative offset stands for no record. That is a success with both results set to 0, and the
  // 7s show that they are really written.
  ASSERT_EQ(MDB_ext_byte_record(map.get(), -1, &flag, &value), MDB_OK);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(value, 0u);
  const auto at = static_cast<std::int32_t>(map->rgn.data_offset + 1);
  ASSERT_EQ(MDB_ext_byte_record(map.get(), at, &flag, &value), MDB_OK);
  EXPECT_EQ(flag, 0x0Bu);
  EXPECT_EQ(value, 0x1234u);
}

}  // namespace

// --- coded point positions ------------------------------------------------------

TEST(MDB_CodedPosition, DeltasWithSignBitsOrStepsUntilTheEnd) {
  const mapkit::Encoder codes{DeltaCodes()};
  mapkit::MsbBits bits;
  bits.Put(0xAA, 8);  // a byte before the stream: the adjustment steps over it
  // The longitude comes before the latitude, and a sign bit of 1 means negative. The zero on the
  // next line has no sign bit. So the first pair takes 3 + 1 + 2 + 1 = 7 bits and the second 1 + 4
  // + 1 = 6.
  codes.Put(bits, 2), bits.Put(1, 1), codes.Put(bits, 1), bits.Put(0, 1);  // -2, +1
  codes.Put(bits, 0), codes.Put(bits, 3), bits.Put(0, 1);                  // 0, +3
  mapkit::Map map = mapkit::SmallMap();
  map.rgn.common.headerLength = 125;
  map.rgn.fifth = mapkit::CodeTableBlock(FourCodes()) + mapkit::CodeTableBlock(DeltaCodes());
  map.rgn.data = bits.bytes();
  map.net = mapkit::Net{};
  // Here the field holds the block number itself, unlike the RGN flags, which store it plus one.
  map.net->flags = 1u << 2;  // table 1
  mpltest::OpenMap m;
  ASSERT_EQ(m.Open(map), MDB_OK);
  // A reference to the state inside the map: each call goes on from the position and bit count
  // that the last one left there.
  MDB_coded_position_type& p = m->coded_position;
  // The stream starts one byte after the data offset, because of the adjustment of 1, and ends at
  // offset 3, which leaves 16 bits for codes.
  const MDB_coded_position_type start{m->rgn.data_offset, 1, 0, m->rgn.data_offset + 3, 0, 0,
                                      0x1000, 0x2000, 24, 0};
  p = start;
  const struct {
    int status;
    std::int32_t lat, lon;
    std::uint32_t bitPos;
  } steps[] = {{MDB_OK, 0x1000 + 0x100, 0x2000 - 0x200, 7},
               {MDB_OK, 0x1000 + 0x400, 0x2000 - 0x200, 13},
               {MDB_OK, 0x1000 + 0x400, 0x2000 - 0x200, 15},  // the padding zeros
               {MDB_FAIL, 0x1000 + 0x400, 0x2000 - 0x200, 15}};  // latitude code past the end
  // Thirteen bits are real codes and three are padding. The third call reads two padding zeros as
  // a pair of zero deltas. The fourth finds one bit for the longitude and none for the latitude;
  // it fails and leaves the position and bit_pos as they were.
  for (const auto& s : steps) {
    EXPECT_EQ(MDB_read_coded_position(m.get()), s.status);
    EXPECT_EQ(p.lat, s.lat);
    EXPECT_EQ(p.lon, s.lon);
    EXPECT_EQ(p.bit_pos, s.bitPos);
  }
  p.bit_pos = 16;  // at the end offset
  EXPECT_EQ(MDB_read_coded_position(m.get()), MDB_FAIL);
  // Steps instead of sign bits: 110 -> 2 x -3, 110 -> 2 x 2.
  p = start;
  // The same bits are now split differently: without sign bits, the 1 that was the longitude's
  // sign begins the latitude's code, 110. Each symbol is multiplied by its step, so the longitude
  // moves by 2 x -3 units, or -0x600.
  p.lon_step = -3;
  p.lat_step = 2;
  ASSERT_EQ(MDB_read_coded_position(m.get()), MDB_OK);
  EXPECT_EQ(p.lon, 0x2000 - 0x600);
  EXPECT_EQ(p.lat, 0x1000 + 0x400);
  EXPECT_EQ(p.bit_pos, 6u);
  // Level and precision bits leaving no shift are refused.
  p = start;
  // 24 + 8 = 32 bits would make a unit of one map unit, with a shift of 0.
  p.precision_bits = 8;
  EXPECT_EQ(MDB_read_coded_position(m.get()), MDB_FAIL);
}
