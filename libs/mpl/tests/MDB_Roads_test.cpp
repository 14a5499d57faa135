// NET road records in the classic and packed layouts, road labels, the first
// polyline of a road and its link into NOD.

#include <gtest/gtest.h>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

using mapkit::Bytes;

// The value of a label offset or extra value that is not there; the label and first-polyline
// readers also write it when they find nothing.
constexpr std::int32_t kNoName = -1;

// Fixture that builds a small road section, opens it and reads one record into m_road. Expected
// positions are worked out by adding up the sizes of the record's parts from RecordPos.
class RoadRecords : public ::testing::Test {
 protected:
  // Opens the map and reads road `ref` at `level`.
  int Read(const mapkit::Map& m, std::int32_t ref, std::uint8_t level, std::uint8_t reverse = 0) {
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    EXPECT_EQ(m_map.Open(m), MDB_OK);
    m_map->search.current_level = level;
    // Tests read several times in a row, so the header starts blank and no field of an earlier
    // read can pass for a result.
    m_road = MDB_ulnk_hdr_type{};
    m_road.road_ref = ref;
    return MDB_net_read_road(m_map.get(), &m_road, reverse, nullptr, 0);
  }
  // A map holding one classic road at the start of the road section, after
  // `before` bytes; its reference.
  mapkit::Map OneRoad(const mapkit::ClassicRoad& r, std::int32_t* ref, const Bytes& before = {},
                      const Bytes& after = {}) {
    // The reference is the value AddClassicRoad returns, and it points at the name list; optional
    // bytes such as the class byte lie before it. A caller therefore gets a usable reference
    // whatever comes first in the section.
    mapkit::Net net;
    net.roads = before;
    *ref = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, r));
    mapkit::Map m = mpltest::RoadRecordMap(net.roads + after);
    return m;
  }
  std::uint32_t RecordPos(std::int32_t ref) {
    // Turns a reference into a position in the opened map, comparable with seg_ref_pos and
    // tail_pos. It adds the reference as it stands, without applying a road shift.
    return m_map.get()->net.road_offset + static_cast<std::uint32_t>(ref);
  }

  mpltest::OpenMap m_map;
  MDB_ulnk_hdr_type m_road{};
};

// One level with a single polyline reference is the least a test needs for the counts to be
// present; tests that care about levels replace them.
mapkit::ClassicRoad Named(std::vector<mapkit::RoadName> names) {
  mapkit::ClassicRoad r;
  r.names = std::move(names);
  r.levels = {{{3, 1}}};
  return r;
}

TEST_F(RoadRecords, NameListEndsAfterTheFourthNameWhateverItsLastBit) {
  mapkit::ClassicRoad r = Named({{0x101}, {0x102}, {0x103}, {0x104}});
  // The fourth entry carries no end mark here, so the reader must stop because four is the limit.
  // If it went on, it would take the flag byte and length for a fifth name.
  r.lastBit = false;
  r.length = 0x000ABC;
  std::int32_t ref = 0;
  const mapkit::Map built = OneRoad(r, &ref);
  ASSERT_EQ(Read(built, ref, 0), MDB_OK);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m_road.names[i].label_offset, 0x101 + i);
    EXPECT_EQ(m_road.names[i].label_extra, kNoName);
  }
  // The flag byte, length and counts follow the fourth entry.
  EXPECT_EQ(m_road.length, 0xABC00u);
  EXPECT_EQ(m_road.level_seg_count, 1);
  // Four names of 3 bytes, the flag byte, the 3-byte length and one count byte put the references
  // 17 bytes into the record.
  EXPECT_EQ(m_road.seg_ref_pos, RecordPos(ref) + 12 + 1 + 3 + 1);
}

TEST_F(RoadRecords, AnExtraValueMovesTheNextNameSixBytesOn) {
  std::int32_t ref = 0;
  // The first name takes 3 bytes and its extra value another 3, so the second name starts at byte
  // 6 instead of 3.
  const mapkit::Map m = OneRoad(Named({{0x11, 0x123456}, {0x22}}), &ref);
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.names[0].label_offset, 0x11);
  EXPECT_EQ(m_road.names[0].label_extra, 0x123456);
  EXPECT_EQ(m_road.names[1].label_offset, 0x22);
  EXPECT_EQ(m_road.names[1].label_extra, kNoName);
  EXPECT_EQ(m_road.names[2].label_offset, kNoName);
  EXPECT_EQ(MDB_road_name_count(&m_road), 2u);
  // The label reader skips the extra value too, and finds a name by it.
  std::int32_t label = 0;
  EXPECT_EQ(MDB_net_road_label(m_map.get(), ref, -1, 1, &label, nullptr), MDB_OK);
  EXPECT_EQ(label, 0x22);
  EXPECT_EQ(MDB_net_road_label(m_map.get(), ref, 0x123456, 0, &label, nullptr), MDB_OK);
  EXPECT_EQ(label, 0x11);
  // No name has this extra value. The output must be reset to -1 as well, so the 0x11 from the
  // call before does not linger.
  EXPECT_EQ(MDB_net_road_label(m_map.get(), ref, 0x123457, 0, &label, nullptr), MDB_ABSENT);
  EXPECT_EQ(label, kNoName);
}

TEST_F(RoadRecords, WithoutAClassByteNoPrefixIsRead) {
  // The record is the first byte of the section: a prefix would lie below.
  std::int32_t ref = 0;
  mapkit::ClassicRoad r = Named({{0x33}});
  const mapkit::Map built = OneRoad(r, &ref);
  ASSERT_EQ(Read(built, ref, 0), MDB_OK);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(m_road.class_byte, 0xF0);
  // With a class byte the same record at the section's start is bad data.
  r.classByte = 0x12;
  const mapkit::RoadBytes rb = mapkit::ClassicRoadBytes(r);
  // Cutting off everything before the record leaves its flags announcing a class byte that would
  // have to lie before the section. The next read keeps those bytes and moves the reference by the
  // same amount, and then succeeds.
  EXPECT_EQ(Read(mpltest::RoadRecordMap(rb.bytes.substr(rb.record)), 0, 0), MDB_FAIL);
  EXPECT_EQ(Read(mpltest::RoadRecordMap(rb.bytes), static_cast<std::int32_t>(rb.record), 0), MDB_OK);
  EXPECT_EQ(m_road.class_byte, 0x12);
}

TEST_F(RoadRecords, PerNameFieldsOfSixBitsSpanThreeBytesForThreeNames) {
  mapkit::ClassicRoad r = Named({{0x1}, {0x2}, {0x3}});
  r.classByte = 0x40;
  r.extension = 0x0F;  // nibbles, extension flag, w = 3
  r.nibbles = {1, 2, 3};
  r.languages = {0x3F, 0x01, 0x2A};
  // Fields (3 bytes), two nibble bytes, extension and class byte.
  EXPECT_EQ(mapkit::ClassicRoadBytes(r).record, 7u);
  std::int32_t ref = 0;
  const mapkit::Map built = OneRoad(r, &ref);
  ASSERT_EQ(Read(built, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.ext_flag, 1);
  EXPECT_EQ(m_road.class_byte, 0x40);
  // The fourth place stays 0 in both lists because the road has three names.
  const std::uint8_t bits[4] = {0x3F, 0x01, 0x2A, 0}, nibbles[4] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m_road.label_bits[i], bits[i]) << i;
    EXPECT_EQ(m_road.label_nibble[i], nibbles[i]) << i;
  }
}

TEST_F(RoadRecords, FlagsOfTheRecord) {
  mapkit::ClassicRoad r = Named({{0x1}});
  r.flagBits = 0x2A;  // flag 0x02, flag 0x08, side order
  std::int32_t ref = 0;
  mapkit::Map m = OneRoad(r, &ref);
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.flag02, 1);
  EXPECT_EQ(m_road.side_order, 1);
  EXPECT_EQ(m_road.flag08, 0);  // honoured only with NET flags bit 1
  EXPECT_EQ(m_road.has_link, 0);
  // The record is unchanged; setting bit 1 in the NET flags alone makes the same 0x08 bit count.
  m.net->flags = 2;
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.flag08, 1);
}

TEST_F(RoadRecords, TwoByteLevelCountsHold200) {
  mapkit::ClassicRoad r = Named({{0x1}});
  r.wideCounts = true;
  r.levels = {std::vector<mapkit::PolylineRef>(200, {3, 1}), {{2, 1}}};
  std::int32_t ref = 0;
  const mapkit::Map built = OneRoad(r, &ref);
  ASSERT_EQ(Read(built, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.level_seg_count, 200);
  // The name takes 3 bytes, the flags 1, the length 3, and the two counts 2 bytes each.
  EXPECT_EQ(m_road.seg_ref_pos, RecordPos(ref) + 3 + 1 + 3 + 4);
  // The tail starts after the references of both levels, 200 and 1, at 3 bytes each.
  EXPECT_EQ(m_road.tail_pos, m_road.seg_ref_pos + 3 * 201);
}

TEST_F(RoadRecords, TheCurrentLevelPicksItsReferences) {
  mapkit::ClassicRoad r = Named({{0x1}});
  // Levels 0, 1 and 2 have 2, 3 and 1 references in one run. Level 1 therefore starts after 2 of
  // them and level 2 after 5, while the tail lies after all 6 whichever level is current.
  r.levels = {{{3, 1}, {3, 2}}, {{2, 1}, {2, 2}, {2, 3}}, {{1, 1}}};
  std::int32_t ref = 0;
  const mapkit::Map m = OneRoad(r, &ref);
  const std::uint32_t refs = 3 + 1 + 3 + 3;  // name, flags, length, three counts
  struct Case {
    std::uint8_t level;
    std::uint16_t count;
    std::uint32_t skipped;
  } cases[] = {{0, 2, 0}, {1, 3, 2}, {2, 1, 5}};
  for (const Case& c : cases) {
    ASSERT_EQ(Read(m, ref, c.level), MDB_OK);
    EXPECT_EQ(m_road.level_seg_count, c.count) << int(c.level);
    EXPECT_EQ(m_road.seg_ref_pos, RecordPos(ref) + refs + 3 * c.skipped) << int(c.level);
    EXPECT_EQ(m_road.tail_pos, RecordPos(ref) + refs + 3 * 6);
    EXPECT_EQ(m_road.top_level, 2);
  }
  // A reversed walk starts at the last reference.
  ASSERT_EQ(Read(m, ref, 1, 1), MDB_OK);
  // Level 1 has three references, numbered from 0, so the last one is 2.
  EXPECT_EQ(m_road.cur_seg, 2);
  EXPECT_EQ(m_road.reverse, 1);
}

TEST_F(RoadRecords, ALevelPastTheListHasNoPolylines) {
  std::int32_t ref = 0;
  const mapkit::Map built = OneRoad(Named({{0x1}}), &ref);
  // The road has level 0 only. Asking for level 2 is no error: the read succeeds with a count of
  // 0, and top_level still tells the last level there is.
  ASSERT_EQ(Read(built, ref, 2), MDB_OK);
  EXPECT_EQ(m_road.level_seg_count, 0);
  EXPECT_EQ(m_road.top_level, 0);
}

TEST_F(RoadRecords, ARecordAtTheSectionsEndIsReadShort) {
  // Bytes of another section follow the road section.
  mapkit::Net net;
  net.roads = Bytes(40, '\0');
  const auto ref = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, Named({{0x7}})));
  mapkit::Map m = mpltest::RoadRecordMap(net.roads);
  // The index bytes are all ones, so a read that ran on past the road section would bring in
  // values unlike those expected.
  m.net->index = Bytes(60, '\xFF');
  m.net->indexRecordSize = 3;
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.names[0].label_offset, 7);
  EXPECT_EQ(m_road.level_seg_count, 1);
  // The record is the last thing in its section, so the position after its references is exactly
  // the section's end.
  EXPECT_EQ(m_road.tail_pos, m_map->net.road_offset + m_map->net.road_length);
}

TEST_F(RoadRecords, ReferencesThatNameNoRecord) {
  std::int32_t ref = 0;
  mapkit::Map m = OneRoad(Named({{0x1}}), &ref);
  EXPECT_EQ(Read(m, -1, 0), MDB_ABSENT);
  EXPECT_EQ(m_road.box.north, 0x40000000);  // the whole world
  EXPECT_EQ(Read(m, 1000, 0), MDB_ABSENT);
  // A shift of 32 or more reaches past any section.
  for (std::uint8_t shift : {32, 33, 200}) {
    // Reference 0 stays 0 under any shift, so the absent result has to come from the shift itself.
    // It must be checked before use, since C++ leaves a shift of a 32-bit value by 32 or more
    // undefined.
    m.net->roadShift = shift;
    EXPECT_EQ(Read(m, 0, 0), MDB_ABSENT) << int(shift);
  }
}

TEST_F(RoadRecords, ReferencesPastTheSectionAreBadData) {
  mapkit::ClassicRoad r = Named({{0x1}});
  r.levels = {std::vector<mapkit::PolylineRef>(100, {3, 1})};
  const mapkit::RoadBytes rb = mapkit::ClassicRoadBytes(r);
  // The 100 references fill the end of the record. Losing one byte cuts the last of them and the
  // read fails; the next line shows that the full record passes.
  EXPECT_EQ(Read(mpltest::RoadRecordMap(rb.bytes.substr(0, rb.bytes.size() - 1)), 0, 0), MDB_FAIL);
  EXPECT_EQ(Read(mpltest::RoadRecordMap(rb.bytes), 0, 0), MDB_OK);
}

TEST_F(RoadRecords, ALevelCountListWithoutItsLastEntryIsBadData) {
  // Name, flags (two-byte counts), length, then ten counts without a last bit.
  Bytes rec = mapkit::test::Hex("01 00 80 05 00 00 00");
  // With no entry marked as last, the scan of the counts runs to the end of the section and must
  // report bad data there.
  for (int i = 0; i < 10; ++i) rec += mapkit::test::Hex("00 00");
  EXPECT_EQ(Read(mpltest::RoadRecordMap(rec), 0, 0), MDB_FAIL);
}

// --- labels ---------------------------------------------------------------------------

TEST_F(RoadRecords, LabelsByIndexAndAll) {
  std::int32_t ref = 0;
  const mapkit::Map m = OneRoad(Named({{0x10}, {0x20}}), &ref);
  ASSERT_EQ(m_map.Open(m), MDB_OK);
  // The values start at 9, so an output that was left alone cannot be mistaken for -1 or a label.
  std::int32_t labels[4] = {9, 9, 9, 9};
  // The road has names 0 and 1, so index 2 asks for one that is not there.
  EXPECT_EQ(MDB_net_road_label(m_map.get(), ref, -1, 2, labels, nullptr), MDB_ABSENT);
  EXPECT_EQ(labels[0], kNoName);
  // Index 4 asks for all names at once and fills four outputs, so the array must have room for
  // four.
  EXPECT_EQ(MDB_net_road_label(m_map.get(), ref, -1, 4, labels, nullptr), MDB_OK);
  const std::int32_t all[4] = {0x10, 0x20, kNoName, kNoName};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(labels[i], all[i]) << i;
  labels[0] = 9;
  EXPECT_EQ(MDB_net_road_label(m_map.get(), -1, -1, 0, labels, nullptr), MDB_ABSENT);
  EXPECT_EQ(labels[0], kNoName);
  EXPECT_EQ(MDB_net_road_label(m_map.get(), 5000, -1, 0, labels, nullptr), MDB_ABSENT);
}

TEST_F(RoadRecords, ClassValueOfTheLabelReader) {
  // The value is taken from the low bits of the class byte, and 8 is added when either bit 0x0C of
  // the extension is set. 0x35 gives 5, with extension 0x04 it gives 13, and 0x0C without a class
  // byte gives 8.
  struct Case {
    std::optional<std::uint8_t> classByte, extension;
    std::uint8_t value;
  } cases[] = {{0x35, std::nullopt, 5}, {0x35, 0x04, 13}, {0x32, 0x08, 10},
               {0x35, 0x03, 5},  // nibbles and the extension flag only
               {std::nullopt, 0x0C, 8}, {std::nullopt, std::nullopt, 0}};
  for (const Case& c : cases) {
    mapkit::ClassicRoad r = Named({{0x10}});
    r.classByte = c.classByte;
    r.extension = c.extension;
    std::int32_t ref = 0;
    ASSERT_EQ(m_map.Open(OneRoad(r, &ref, Bytes(8, '\0'))), MDB_OK);
    std::int32_t label = 0;
    // Starts at 0xFF so that the case expecting 0 proves the value was written.
    std::uint8_t value = 0xFF;
    EXPECT_EQ(MDB_net_road_label(m_map.get(), ref, -1, 0, &label, &value), MDB_OK);
    EXPECT_EQ(label, 0x10);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(RoadRecords, FirstPolylineReference) {
  // The extra value and the two-byte counts change how far the first reference lies from the start
  // of the record, so the reader has to work its way over both.
  mapkit::ClassicRoad r = Named({{0x10, 0x55}});
  r.wideCounts = true;
  r.levels = {{{3, 7}, {4, 1}}, {{2, 9}}};
  std::int32_t ref = 0;
  mapkit::Map m = OneRoad(r, &ref);
  ASSERT_EQ(m_map.Open(m), MDB_OK);
  std::int32_t id = 0;
  EXPECT_EQ(MDB_net_first_polyline(m_map.get(), ref, &id), MDB_OK);
  // The id puts the subdivision above the polyline's number: 3 and 7 give 0x30007.
  EXPECT_EQ(id, (3 << 16) | 7);
  EXPECT_EQ(MDB_net_first_polyline(m_map.get(), -1, &id), MDB_ABSENT);
  EXPECT_EQ(id, kNoName);
  // A road without references has no first one.
  mapkit::ClassicRoad empty = Named({{0x10}});
  empty.levels.clear();
  // The bytes of 0x01 after the record look like a usable reference, so a reader that skipped the
  // check for an empty list would return one instead of nothing.
  ASSERT_EQ(m_map.Open(OneRoad(empty, &ref, {}, Bytes(8, '\x01'))), MDB_OK);
  EXPECT_EQ(MDB_net_first_polyline(m_map.get(), ref, &id), MDB_ABSENT);
  EXPECT_EQ(id, kNoName);
}

TEST_F(RoadRecords, LinkIntoNodSectionTwo) {
  mapkit::ClassicRoad r = Named({{0x10}});
  r.link = mapkit::RoadLink{3, 2, 0x000005};
  std::int32_t ref = 0;
  mapkit::Map m = OneRoad(r, &ref);
  m.nod = mapkit::Nod{};
  m.nod->section2 = Bytes(8, '\0');
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(m_road.has_link, 1);
  std::uint32_t pos = 0;
  std::uint8_t link = 0;
  EXPECT_EQ(MDB_net_get_nod_link(m_map.get(), &m_road, &pos, &link), MDB_OK);
  // The stored pointer counts from the start of the second NOD section and comes back as a
  // position in the map.
  EXPECT_EQ(pos, m_map->nod.section2_offset + 5);
  // The width code sits in the low two bits and the link's own value of 2 above them: 0x02 | 0x08
  // = 0x0A.
  EXPECT_EQ(link, 0x02 | (2 << 2));
  // A pointer at or past the section's end, and a link without NOD.
  r.link->pointer = 8;
  m = OneRoad(r, &ref);
  m.nod = mapkit::Nod{};
  m.nod->section2 = Bytes(8, '\0');
  // Reading the road succeeds although its pointer is bad; the pointer is first checked when the
  // link is asked for.
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(MDB_net_get_nod_link(m_map.get(), &m_road, &pos, nullptr), MDB_FAIL);
  m.nod.reset();
  ASSERT_EQ(Read(m, ref, 0), MDB_OK);
  EXPECT_EQ(MDB_net_get_nod_link(m_map.get(), &m_road, &pos, nullptr), MDB_ABSENT);
  // A link byte of width code 0.
  Bytes bytes = mapkit::ClassicRoadBytes(Named({{0x10}})).bytes;
  // One name takes bytes 0 to 2, so byte 3 is the flag byte. The bit is set by hand and the link
  // bytes appended, with a first byte of 0.
  bytes[3] = static_cast<char>(bytes[3] | 0x40);  // routing link
  m = mpltest::RoadRecordMap(bytes + mapkit::test::Hex("00 01 00"));
  m.nod = mapkit::Nod{};
  m.nod->section2 = Bytes(8, '\0');
  ASSERT_EQ(Read(m, 0, 0), MDB_OK);
  EXPECT_EQ(MDB_net_get_nod_link(m_map.get(), &m_road, &pos, nullptr), MDB_FAIL);
}

// --- packed records ---------------------------------------------------------------------

class PackedRoads : public RoadRecords {
 protected:
  // A map whose packed road section holds `pad` bytes and the record.
  mapkit::Map PackedMap(const mapkit::PackedRoadRecord& r, std::size_t pad = 3) {
    mapkit::Map m = mpltest::ThreeLevelMap();
    // A fresh NET holds only the packed section, so the record read cannot come from classic road
    // data.
    m.net = mapkit::Net{};
    // The default pad of 3 bytes puts the record at offset 3, which is the reference the tests
    // pass to Read.
    m.net->packed = Bytes(pad, '\x55') + mapkit::PackedRoadRecordBytes(r);
    return m;
  }
};

TEST_F(PackedRoads, WithoutNamesTheRoadHasOneNameOfOffsetZero) {
  ASSERT_EQ(Read(PackedMap({}), 3, 0), MDB_OK);
  EXPECT_EQ(m_road.names[0].label_offset, 0);
  EXPECT_EQ(m_road.names[1].label_offset, kNoName);
  EXPECT_EQ(m_road.class_byte, 0xF0);
  // A packed record read by its reference gives no polyline count and no place in a node group, so
  // these fields hold 0xFFFF and -1.
  EXPECT_EQ(m_road.level_seg_count, 0xFFFF);
  EXPECT_EQ(m_road.has_link, 1);
  EXPECT_EQ(m_road.node_group, -1);
  EXPECT_EQ(m_road.node_index, 0xFFFF);
  // The record brings no box of its own; the bounds of the whole map stand in for it.
  EXPECT_EQ(m_road.box.north, m_map->bounds.north);
  EXPECT_EQ(m_road.box.west, m_map->bounds.west);
}

TEST_F(PackedRoads, TheFirstNameWithoutBit22SetsTheClass) {
  // Bit 22 clear in the first name gives 0xF0. Otherwise the class is 0xF0 plus the place, counted
  // from 1, of the first name with the bit clear. With the bit set in all four names it is 0xF5,
  // as if a fifth name ended the search.
  struct Case {
    std::vector<bool> bit22;
    std::uint8_t classByte;
  } cases[] = {{{false}, 0xF0},
               {{true, false}, 0xF2},
               {{true, true, false}, 0xF3},
               {{false, true}, 0xF0},
               {{true, true, true, true}, 0xF5}};
  for (const Case& c : cases) {
    mapkit::PackedRoadRecord r;
    for (std::size_t i = 0; i < c.bit22.size(); ++i) r.names.push_back({0x100u + std::uint32_t(i), {}, c.bit22[i]});
    ASSERT_EQ(Read(PackedMap(r), 3, 0), MDB_OK);
    EXPECT_EQ(m_road.class_byte, c.classByte) << c.bit22.size();
    EXPECT_EQ(MDB_road_name_count(&m_road), c.bit22.size());
    // Bits 22 and 23 are not part of the offsets.
    EXPECT_EQ(m_road.names[c.bit22.size() - 1].label_offset, 0x100 + std::int32_t(c.bit22.size()) - 1);
  }
}

TEST_F(PackedRoads, FlagsAddressAndExtras) {
  mapkit::PackedRoadRecord r;
  r.names = {{0x100}, {0x200}};
  r.address = mapkit::test::Hex("AA BB");
  // These three flags are expected back in separate fields, so setting them together also shows
  // that they do not disturb the address and extras that follow.
  r.flag04 = r.extFlag = r.sideOrder = true;
  mapkit::PackedExtras e;
  e.nibbles = {3, 4};
  e.bitsWidth = 6;
  e.bits = {0x21, 0x3F};
  e.extraValue = 0x010203;
  e.block1 = mapkit::test::Hex("CC");
  e.block2 = mapkit::test::Hex("C1 C2");
  e.extCount = 2;
  e.ext = mapkit::test::Hex("DD");
  r.extras = e;
  ASSERT_EQ(Read(PackedMap(r), 3, 0), MDB_OK);
  const std::uint32_t base = m_map->net.packed_offset + 3;
  EXPECT_EQ(m_road.packed_flag04, 1);
  EXPECT_EQ(m_road.ext_flag, 1);
  EXPECT_EQ(m_road.side_order, 1);
  EXPECT_EQ(m_road.has_address, 1);
  EXPECT_EQ(m_road.tail_pos, base + 7);  // F and two names
  EXPECT_EQ(m_road.label_nibble[0], 3);
  EXPECT_EQ(m_road.label_nibble[1], 4);
  EXPECT_EQ(m_road.label_bits[0], 0x21);
  EXPECT_EQ(m_road.label_bits[1], 0x3F);
  EXPECT_EQ(m_road.extra_value, 0x010203);
  EXPECT_EQ(m_road.class_byte, 0xF8);
  // F, names, address (size and 2 bytes), G, nibbles, 12 bits, extra value.
  const std::uint32_t block1 = base + 7 + 3 + 1 + 1 + 2 + 3;
  EXPECT_EQ(m_road.packed_block_pos[0], block1);
  // Each block position points at a size byte. The first block takes 1 + 1 bytes and the second 1
  // + 2, so the extension part starts 5 bytes after the first block.
  EXPECT_EQ(m_road.packed_block_pos[1], block1 + 2);
  EXPECT_EQ(m_road.packed_ext_count, 2);
  EXPECT_EQ(m_road.packed_ext_pos, block1 + 5);
  std::uint8_t class_value = 0;
  std::int32_t labels[4];
  EXPECT_EQ(MDB_net_road_label(m_map.get(), 3, -1, 4, labels, &class_value), MDB_OK);
  EXPECT_EQ(labels[1], 0x200);
  EXPECT_EQ(labels[2], kNoName);
  EXPECT_EQ(class_value, 8);
  EXPECT_EQ(MDB_net_road_label(m_map.get(), 3, -1, 2, labels, nullptr), MDB_ABSENT);
  // 0x200 is a name's offset, not an extra value, so the search by extra value finds nothing.
  EXPECT_EQ(MDB_net_road_label(m_map.get(), 3, 0x200, 0, labels, nullptr), MDB_ABSENT);
}

TEST_F(PackedRoads, RecordsPastTheSectionAreBadData) {
  mapkit::PackedRoadRecord r;
  r.names = {{0x100}, {0x200}};
  const mapkit::Map m = PackedMap(r);
  // A packed reference past the section is bad data, whereas the classic layout reports such a
  // road as absent. The box is set to the map's bounds even though the read fails.
  EXPECT_EQ(Read(m, 100, 0), MDB_FAIL);
  EXPECT_EQ(m_road.box.north, m_map->bounds.north);
  // A record cut anywhere inside its names ends with 1.
  mapkit::Map cut = m;
  cut.net->packed.resize(cut.net->packed.size() - 2);
  EXPECT_EQ(Read(cut, 3, 0), MDB_FAIL);
  mapkit::Map shifted = m;
  // Reference 0 would still be 0 after shifting, so the failure has to come from the oversized
  // shift, as in the classic layout but with a different status.
  shifted.net->packedShift = 40;
  EXPECT_EQ(Read(shifted, 0, 0), MDB_FAIL);
}

}  // namespace
