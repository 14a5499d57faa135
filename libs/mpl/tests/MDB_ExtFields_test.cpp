// Fields of extended objects: presence words, field sizes and the slots
// their positions go to, the information block and the section trailer.

#include <gtest/gtest.h>

#include "mapkit/MapKitObjects.h"
#include "mpl/tests/MapFixture.h"

namespace {

using mapkit::Bytes;

class ExtFields : public ::testing::Test {
 protected:
  // Opens a map whose RGN data section holds `bytes`; the position of its
  // first byte.
  std::uint32_t Open(const Bytes& bytes, std::uint32_t lblWord = 0) {
    mapkit::Map m = mapkit::SmallMap();
    m.rgn.data = bytes;
    if (lblWord) {
      m.lbl.common.headerLength = 498;
      m.lbl.common.fields.push_back({450, 4, lblWord});
    }
    EXPECT_EQ(m_map.Open(m), MDB_OK);
    return m_map->rgn.data_offset;
  }

  MDB_rgn_ext_section_type Section(const std::vector<mapkit::FieldDecl>& fields, bool presence) {
    mapkit::RgnExtSection s;
    mapkit::DeclareFields(s, fields, presence);
    MDB_rgn_ext_section_type out{};
    out.word4 = s.word4;
    out.flags = s.flags;
    out.word6 = s.word6;
    return out;
  }

  mpltest::OpenMap m_map;
};

TEST_F(ExtFields, PresenceByteSelectsTheFieldsOfTheObject) {
  // Fields 0 (2 bytes) and 3 (size and data) with a presence word.
  const MDB_rgn_ext_section_type section = Section({{0, 1}, {3, 3}}, true);
  EXPECT_EQ(section.word4, (1u << 29) | 0x9);
  EXPECT_EQ(section.flags, 0x0Du);
  const struct {
    std::uint8_t presence;
    std::uint32_t advance;
    bool field3;
  } cases[] = {{0x03, 1 + 2, false}, {0x07, 1 + 2 + 1 + 4, true}};
  for (const auto& c : cases) {
    const Bytes bytes = Bytes(1, static_cast<char>(c.presence)) + "\x11\x22" +
                        mapkit::FieldBytes(3, "ABCD") + "\xEE";
    const std::uint32_t at = Open(bytes);
    std::uint32_t pos = at;
    MDB_ext_fields_type block;
    MDB_ext_fields_reset(&block, 4);
    ASSERT_EQ(MDB_ext_read_fields(m_map.get(), &section, &pos, &block), MDB_OK);
    EXPECT_EQ(pos, at + c.advance);
    EXPECT_EQ(block.d, static_cast<std::int32_t>(at + 1));  // point field 0: the label list
    EXPECT_EQ(block.b, c.field3 ? static_cast<std::int32_t>(at + 3) : -1);  // point field 3
  }
}

TEST_F(ExtFields, OneTwoThreeByteAndSizedFieldsInEveryPresenceWordWidth) {
  // Line fields 0 (1 byte), 1 (2 bytes), 2 (3 bytes), 4 (sized); the object
  // has 0, 1 and 4 (presence bits 1011 over the declared fields).
  const MDB_rgn_ext_section_type section = Section({{0, 0}, {1, 1}, {2, 2}, {4, 3}}, true);
  for (int width = 1; width <= 4; ++width) {
    const Bytes bytes = mapkit::PresenceWord(0xB, width) + "\x01" + "\x02\x02" +
                        mapkit::FieldBytes(3, "xyz");
    const std::uint32_t at = Open(bytes);
    std::uint32_t pos = at;
    MDB_ext_fields_type block;
    MDB_ext_fields_reset(&block, 2);
    ASSERT_EQ(MDB_ext_read_fields(m_map.get(), &section, &pos, &block), MDB_OK) << width;
    const auto w = static_cast<std::int32_t>(at) + width;
    EXPECT_EQ(block.a, w) << width;      // field 0
    EXPECT_EQ(block.e, w + 1) << width;  // field 1
    EXPECT_EQ(block.d, -1) << width;     // field 2 is absent
    EXPECT_EQ(block.f, w + 3) << width;  // field 4, at its size prefix
    EXPECT_EQ(pos, at + width + 1 + 2 + 1 + 3) << width;
  }
  // Without a presence word every declared field is there.
  const MDB_rgn_ext_section_type all = Section({{0, 0}, {1, 1}, {2, 2}, {4, 3}}, false);
  const std::uint32_t at = Open(Bytes("\x01\x02\x02\x03\x03\x03", 6) + mapkit::FieldBytes(3, ""));
  std::uint32_t pos = at;
  ASSERT_EQ(MDB_ext_read_fields(m_map.get(), &all, &pos, nullptr), MDB_OK);
  EXPECT_EQ(pos, at + 7);
}

TEST_F(ExtFields, AreaValueOfASizedFieldTakesItsWidthFromTheLabelSubfile) {
  const MDB_rgn_ext_section_type section = Section({{6, 3}}, false);
  const std::uint32_t at = Open(mapkit::FieldBytes(3, Bytes("\x11\x22\x33\x44\x55", 5)), 70000);
  std::uint32_t pos = at;
  MDB_ext_fields_type block;
  MDB_ext_fields_reset(&block, 0);
  ASSERT_EQ(MDB_ext_read_fields(m_map.get(), &section, &pos, &block), MDB_OK);
  EXPECT_EQ(block.value, 0x332211u);
  EXPECT_EQ(pos, at + 6);
}

TEST_F(ExtFields, AlternativeTypeOfAPoint) {
  const MDB_rgn_ext_section_type section = Section({{5, 1}}, false);
  const struct {
    const char* bytes;
    std::uint16_t expected;
  } cases[] = {{"\x35\x10", 0x1035}, {"\x36\x10", 0}, {"\x0C\x05", 0x050C}, {"\x10\x1F", 0x1F10}};
  for (const auto& c : cases) {
    const std::uint32_t at = Open(Bytes(c.bytes, 2));
    std::uint32_t pos = at;
    MDB_ext_fields_type block;
    MDB_ext_fields_reset(&block, 4);
    ASSERT_EQ(MDB_ext_read_fields(m_map.get(), &section, &pos, &block), MDB_OK);
    EXPECT_EQ(block.alt_type, c.expected);
  }
  int accepted = 0;
  for (std::uint32_t v = 0; v <= 0xFFFF; ++v) accepted += MDB_alt_type_accepted(static_cast<std::uint16_t>(v));
  EXPECT_EQ(accepted, 104);
}

TEST_F(ExtFields, InformationBlockInEverySizeClass) {
  for (int sizeClass = 1; sizeClass <= 4; ++sizeClass) {
    const Bytes record = mapkit::InfoRecord(0x1234, 0x4321, "zz");
    const Bytes block = mapkit::InfoBlock(record, sizeClass);
    const std::uint32_t at = Open(block + "\x99");
    std::uint32_t pos = at;
    MDB_point_detail_type detail{};
    ASSERT_EQ(MDB_ext_read_extra(m_map.get(), 18, 0x10B, 0, &pos, &detail), MDB_OK);
    EXPECT_EQ(pos, at + block.size()) << sizeClass;
    EXPECT_EQ(detail.position, static_cast<std::int32_t>(at + block.size() - record.size()));
    EXPECT_EQ(detail.size, record.size());
    EXPECT_EQ(detail.flags, 0x1234u);
    EXPECT_EQ(detail.label, 0x4321);
  }
  // A first byte below 0x80 is no block.
  std::uint32_t pos = Open(Bytes("\x10\x00", 2));
  EXPECT_EQ(MDB_ext_read_extra(m_map.get(), 18, 0x10B, 0, &pos, nullptr), MDB_FAIL);
}

TEST_F(ExtFields, TrailerLengthIsTheSumOfTheTwoBitFields) {
  MDB_rgn_ext_section_type section{};
  section.word3 = 0x3 | (0x2 << 6) | (0x1u << 30);
  std::uint32_t pos = 100;
  ASSERT_EQ(MDB_ext_skip_trailer(m_map.get(), &section, &pos, nullptr), MDB_OK);
  EXPECT_EQ(pos, 106u);
}

}  // namespace
