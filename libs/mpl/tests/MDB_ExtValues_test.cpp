// The contents of single extended-object fields: the packed values of the
// first line and area fields, the flag record and the point value, each read
// at a field position and never beyond the field.

#include <gtest/gtest.h>

#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/tests/MapFixture.h"

namespace {

using mapkit::Bytes;
using mapkit::FieldDecl;

class ExtValues : public ::testing::Test {
 protected:
  // Opens a map whose extended sections declare the fields given and whose
  // RGN data section is a filler byte followed by `bytes`; the position of
  // the first of `bytes`.
  std::int32_t Open(const Bytes& bytes, const std::vector<FieldDecl>& lines, const std::vector<FieldDecl>& areas,
                    const std::vector<FieldDecl>& points) {
    mapkit::Map m = mapkit::SmallMap();
    m.rgn.common.headerLength = 125;
    mapkit::DeclareFields(m.rgn.extLines, lines, false);
    mapkit::DeclareFields(m.rgn.extAreas, areas, false);
    mapkit::DeclareFields(m.rgn.extPoints, points, false);
    m.rgn.data = "\x7F" + bytes;
    EXPECT_EQ(m_map.Open(m), MDB_OK);
    return static_cast<std::int32_t>(m_map->rgn.data_offset + 1);
  }

  mpltest::OpenMap m_map;
};

TEST_F(ExtValues, LinePairUnpacksTheTwoByteFirstField) {
  // 0x03C5: bits 6-9 are 0xF, bits 0-5 are 5.
  const struct {
    Bytes bytes;
    std::uint8_t high, low;
  } cases[] = {{Bytes("\xC5\x03", 2), 0x0F, 0x05}, {mapkit::LinePair(0x0A, 0x25), 0x0A, 0x25},
               {Bytes("\xFF\xFF", 2), 0x0F, 0x3F}};
  for (const auto& c : cases) {
    const std::int32_t at = Open(c.bytes, {{0, 1}}, {}, {});
    std::uint8_t high = 99, low = 99;
    ASSERT_EQ(MDB_ext_line_pair(m_map.get(), at, &high, &low), MDB_OK);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(low, c.low);
  }
}

TEST_F(ExtValues, LinePairRefusesAbsentFieldsAndOtherWidths) {
  const struct {
    const char* what;
    std::vector<FieldDecl> lines;
    bool absent;
  } cases[] = {
      {"position -1", {{0, 1}}, true},
      {"1-byte field", {{0, 0}}, false},
      {"3-byte field", {{0, 2}}, false},
      {"sized field", {{0, 3}}, false},
  };
  for (const auto& c : cases) {
    const std::int32_t at = Open(mapkit::LinePair(3, 4) + "\x01", c.lines, {}, {});
    std::uint8_t high = 99, low = 99;
    EXPECT_EQ(MDB_ext_line_pair(m_map.get(), c.absent ? -1 : at, &high, &low), MDB_FAIL) << c.what;
    EXPECT_EQ(high, 0) << c.what;
    EXPECT_EQ(low, 0) << c.what;
  }
  std::uint8_t high = 99, low = 99;
  EXPECT_EQ(MDB_ext_line_pair(m_map.get(), 0, &high, &low), MDB_FAIL);
  // Past the end of the subfile.
  EXPECT_EQ(MDB_ext_line_pair(m_map.get(), 0x7FFFFFF0, &high, &low), MDB_FAIL);
  EXPECT_EQ(high + low, 0);
}

TEST_F(ExtValues, AreaTripleUnpacksTheFirstTwoBytesInEveryWideForm) {
  // 0xB5C7: bits 10-15 are 0x2D, bits 0-5 are 0x07, bits 6-9 are 0x07.
  const struct {
    int sizeCode;
    Bytes bytes;
    std::uint8_t first, second, third;
  } cases[] = {
      {1, Bytes("\xC7\xB5", 2), 0x2D, 0x07, 0x07},
      {1, mapkit::AreaTriple(0x3F, 0x01, 0x0E), 0x3F, 0x01, 0x0E},
      {2, mapkit::AreaTriple(0x11, 0x22, 0x03, 2), 0x11, 0x22, 0x03},
      // A sized field holds the two bytes after its size.
      {3, mapkit::AreaTriple(0x05, 0x3E, 0x09, 3), 0x05, 0x3E, 0x09},
  };
  for (const auto& c : cases) {
    const std::int32_t at = Open(c.bytes, {}, {{0, c.sizeCode}}, {});
    std::uint8_t a = 99, b = 99, d = 99;
    ASSERT_EQ(MDB_ext_area_triple(m_map.get(), at, &a, &b, &d), MDB_OK) << c.sizeCode;
    EXPECT_EQ(a, c.first) << c.sizeCode;
    EXPECT_EQ(b, c.second) << c.sizeCode;
    EXPECT_EQ(d, c.third) << c.sizeCode;
  }
}

TEST_F(ExtValues, AreaTripleRefusesOneByteFieldsAbsentFieldsAndShortSizedFields) {
  const struct {
    const char* what;
    Bytes bytes;
    int sizeCode;
    bool absent;
  } cases[] = {
      {"1-byte field", Bytes("\x12\x34\x56", 3), 0, false},
      {"position -1", mapkit::AreaTriple(1, 2, 3), 1, true},
      // A sized field of one byte does not hold the two; the next byte
      // belongs to something else.
      {"sized field of one byte", mapkit::FieldBytes(3, "\x12") + "\x34", 3, false},
      {"sized field of no bytes", mapkit::FieldBytes(3, "") + "\x12\x34", 3, false},
  };
  for (const auto& c : cases) {
    const std::int32_t at = Open(c.bytes, {}, {{0, c.sizeCode}}, {});
    std::uint8_t a = 99, b = 99, d = 99;
    EXPECT_EQ(MDB_ext_area_triple(m_map.get(), c.absent ? -1 : at, &a, &b, &d), MDB_FAIL) << c.what;
    EXPECT_EQ(a + b + d, 0) << c.what;
  }
}

TEST_F(ExtValues, FlagRecordReadsTheValuesItsFlagsAnnounce) {
  // f = 0x594: 2 bytes (bits 1-2), 1 byte (bits 4-5), 3 bytes (bits 7-8)
  // and, with bit 10 set, 1 byte (bits 10-11).
  const std::uint32_t f = (2u << 1) | (1u << 4) | (3u << 7) | (1u << 10);
  ASSERT_EQ(f, 0x594u);
  const struct {
    const char* what;
    Bytes bytes;
    std::uint32_t expected[5];
  } cases[] = {
      {"hand-made: one byte after f = 2", Bytes("\x0B\x02\x00\x00\x00\x7B", 6), {2, 0x7B, 0, 0, 0}},
      {"all four values", mapkit::FlagRecord(f, {0xBEEF, 0x12, 0x345678, 0x9A}), {f, 0xBEEF, 0x12, 0x345678, 0x9A}},
      // Without bits 10-11 the fourth value is not there, whatever follows.
      {"no fourth value", mapkit::FlagRecord(0x182, {0x44, 0, 0x010203}, "\x55"), {0x182, 0x44, 0, 0x010203, 0}},
      {"flags alone", mapkit::FlagRecord(0x1000, {}), {0x1000, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const std::int32_t at = Open(c.bytes + "\xAA\xAA\xAA\xAA", {}, {}, {});
    std::uint32_t out[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(MDB_ext_flag_record(m_map.get(), at, out), MDB_OK) << c.what;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.what << " " << i;
  }
  std::uint32_t out[5] = {9, 9, 9, 9, 9};
  ASSERT_EQ(MDB_ext_flag_record(m_map.get(), -1, out), MDB_OK);
  for (std::uint32_t v : out) EXPECT_EQ(v, 0u);
}

TEST_F(ExtValues, FlagRecordStaysInsideItsRecord) {
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      // Sizes in the 1-byte form: 2n + 1.
      {"size 0", Bytes("\x01\x02\x00\x00\x00\x7B", 6)},
      {"size too small for the flag word", Bytes("\x07\x02\x00\x00\x00", 5)},
      // The flags ask for one more byte than the record holds: the byte
      // after the record is not read as its value.
      {"size too small for the values", Bytes("\x09\x02\x00\x00\x00\x7B", 6)},
      {"size too small for the fourth value", Bytes("\x09\x00\x04\x00\x00\x7B", 6)},
      {"record cut by the end of the subfile", Bytes("\x0D\x02\x00\x00\x00", 5)},
  };
  for (const auto& c : cases) {
    const std::int32_t at = Open(c.bytes, {}, {}, {});
    std::uint32_t out[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(MDB_ext_flag_record(m_map.get(), at, out), MDB_FAIL) << c.what;
    for (std::uint32_t v : out) EXPECT_EQ(v, 0u) << c.what;
  }
}

TEST_F(ExtValues, PointValueTakesItsWidthFromTheFourthSizeCode) {
  // Word 5 bits 6-7 are the size code of the fourth declared field.
  const struct {
    int sizeCode;
    std::uint32_t expected;
    int status;
  } cases[] = {{0, 0x34, MDB_OK}, {1, 0x5634, MDB_OK}, {2, 0, MDB_FAIL}, {3, 0, MDB_FAIL}};
  for (const auto& c : cases) {
    const std::int32_t at = Open(Bytes("\x34\x56\x78\x9A", 4), {}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, c.sizeCode}});
    ASSERT_EQ((m_map->rgn.ext_points.flags >> 6) & 3, static_cast<std::uint32_t>(c.sizeCode));
    std::uint32_t value = 9;
    EXPECT_EQ(MDB_ext_point_value(m_map.get(), at, &value), c.status) << c.sizeCode;
    EXPECT_EQ(value, c.expected) << c.sizeCode;
  }
  std::uint32_t value = 9;
  EXPECT_EQ(MDB_ext_point_value(m_map.get(), -1, &value), MDB_FAIL);
  EXPECT_EQ(value, 0u);
}

TEST_F(ExtValues, APointsExtendedValueIsItsFourthFieldUnlessItIsRoadLinked) {
  const std::int32_t at = Open(Bytes("\x34\x56\x78\x9A", 4), {}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}});
  struct Case {
    const char* what;
    std::uint16_t type;
    std::uint32_t compact;
    std::int32_t field;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"a point with the field", 0x101, 0, at, 0x5634},
      {"no field", 0x101, 0, -1, -1},
      {"road-linked 0x10B", 0x10B, 1, at, -1},
      {"road-linked 0x139", 0x139, 0x10000, at, -1},
      {"0x10B without a road", 0x10B, 0x20000, at, 0x5634},  // bits above 16 name no road
      {"0x138 is not road-linked", 0x138, 1, at, 0x5634},
  };
  for (const Case& c : cases) {
    MDB_point_type p{};
    p.type = c.type;
    p.compact_value = c.compact;
    MDB_ext_fields_reset(&p.fields, 4);
    p.fields.b = c.field;
    std::int32_t value = 7;
    EXPECT_EQ(MDB_get_point_ext_value(m_map.get(), &p, &value), MDB_OK) << c.what;
    EXPECT_EQ(value, c.expected) << c.what;
  }
}

TEST_F(ExtValues, FieldsWalkedFromAnObjectAreReadAtTheirSlots) {
  // An area with field 0 (2 bytes) and field 1 (a flag record), a line with
  // the same two, walked first and read at the recorded positions.
  const Bytes fields = mapkit::AreaTriple(0x15, 0x2A, 0x06) + mapkit::FlagRecord(0x02, {0x33});
  const std::vector<FieldDecl> declared = {{0, 1}, {1, 3}};
  const std::int32_t at = Open(fields, declared, declared, {});
  for (std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{2}}) {
    const MDB_rgn_ext_section_type& section = kind == 0 ? m_map->rgn.ext_areas : m_map->rgn.ext_lines;
    std::uint32_t pos = static_cast<std::uint32_t>(at);
    MDB_ext_fields_type block;
    MDB_ext_fields_reset(&block, kind);
    ASSERT_EQ(MDB_ext_read_fields(m_map.get(), &section, &pos, &block), MDB_OK);
    EXPECT_EQ(pos, static_cast<std::uint32_t>(at) + fields.size());
    std::uint32_t out[5] = {};
    ASSERT_EQ(MDB_ext_flag_record(m_map.get(), block.e, out), MDB_OK);
    EXPECT_EQ(out[0], 0x02u);
    EXPECT_EQ(out[1], 0x33u);
    if (kind == 0) {
      std::uint8_t a = 0, b = 0, d = 0;
      ASSERT_EQ(MDB_ext_area_triple(m_map.get(), block.a, &a, &b, &d), MDB_OK);
      EXPECT_EQ(a, 0x15);
      EXPECT_EQ(b, 0x2A);
      EXPECT_EQ(d, 0x06);
    } else {
      // The same bytes read as a line's pair: bits 6-9 and 0-5.
      std::uint8_t high = 0, low = 0;
      ASSERT_EQ(MDB_ext_line_pair(m_map.get(), block.a, &high, &low), MDB_OK);
      EXPECT_EQ(high, 0x06);
      EXPECT_EQ(low, 0x2A);
    }
  }
}

}  // namespace
