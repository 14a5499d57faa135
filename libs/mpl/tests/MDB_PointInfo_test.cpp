// Point information: the point-properties records of the label subfile,
// the RGN information records with phone templates, and the points that
// take their address from their road.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "mpl/tests/NetworkFixture.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MPL_LabelServices.h"
#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/PointInfoFixture.h"

namespace {

using mapkit::Bytes;
using mpltest::InfoLabels;
using mpltest::InfoPoint;

constexpr std::uint32_t kNarrow = MDB_TXT_NARROW;

class LblInfo : public ::testing::Test {
 protected:
  // Opens the map with the records laid out one after the other; their
  // references are their offsets.
  void Open(const std::vector<Bytes>& records, std::uint32_t flags, std::uint32_t cities = 3) {
    Bytes props;
    m_refs.clear();
    for (const Bytes& r : records) {
      m_refs.push_back(static_cast<std::int32_t>(props.size()));
      props += r;
    }
    ASSERT_EQ(m_map.Open(mpltest::InfoMap(m_labels, props, flags, cities)), MDB_OK);
  }
  int Get(std::size_t record, MDB_upinfo_type* info, std::uint16_t type = 0x2F, std::uint32_t options = kNarrow) {
    const MDB_point_type p = InfoPoint(m_refs.at(record), type);
    return MDB_get_upinfo(m_map.get(), info, &p, options);
  }
  InfoLabels m_labels;
  mpltest::OpenMap m_map;
  std::vector<std::int32_t> m_refs;
};

TEST_F(LblInfo, WithoutAPresenceMaskEveryDeclaredPropertyIsThere) {
  const std::uint32_t main = m_labels.Add("MAIN ST"), number = m_labels.Add("12-1A"), name = m_labels.Add("CAFE");
  mapkit::PointProperties p;
  p.label = name;
  p.number = mapkit::NumberLabel(number);
  p.street = main;
  p.city = 2;
  p.postal = 3;
  p.phone = mapkit::PackedNumber("5551234");
  Open({mapkit::PointPropertiesRecord(p)}, 0x1F);
  MDB_upinfo_type info{};
  ASSERT_EQ(Get(0, &info), MDB_OK);
  EXPECT_EQ(info.label, static_cast<std::int32_t>(name));
  EXPECT_EQ(std::string(info.address), "12 MAIN ST APT A");
  EXPECT_EQ(info.lengths[0], 2);
  EXPECT_EQ(info.lengths[1], 16);
  EXPECT_EQ(info.lengths[2], 7);
  EXPECT_EQ(info.street, static_cast<std::int32_t>(main));
  EXPECT_EQ(info.city, 2);
  EXPECT_EQ(info.postal, 3);
  EXPECT_EQ(std::string(info.number), "5551234");  // the phone replaces the number
  EXPECT_EQ(mpltest::FromWide(info.phone, sizeof info.phone), "5551234");  // UTF-16 in every form
  EXPECT_EQ(info.category, 0);  // type 0x2F
  // Without narrow output the address and the phone are UTF-16.
  ASSERT_EQ(Get(0, &info, 0x2F, 0), MDB_OK);
  EXPECT_EQ(mpltest::FromWide(info.address, sizeof info.address), "12 MAIN ST APT A");
  EXPECT_EQ(mpltest::FromWide(info.number, sizeof info.number), "5551234");
  EXPECT_EQ(mpltest::FromWide(info.phone, sizeof info.phone), "5551234");
}

TEST_F(LblInfo, NumberTextsAndUnits) {
  const std::uint32_t dashes = m_labels.Add("5--7"), unit9 = m_labels.Add("3-9B");
  struct Case {
    Bytes number;
    const char* address;
  } cases[] = {
      {mapkit::NumberLabel(dashes), "5-7"},
      {Bytes("\x8C\x8D", 2), "1112"},               // packed: 12 -> "11", 13 -> "12"
      {mapkit::PackedNumber("1234-"), "1234"},       // trailing '-' dropped
      {mapkit::PackedNumber("7"), "7"},
      {Bytes("\xFF\x80", 2), "?600"},                // v 127: 127 / 11 = 11 reads '?'
      {mapkit::NumberLabel(unit9), "3 # B"},         // a unit digit above 7 counts as 0
  };
  std::vector<Bytes> records;
  for (const Case& c : cases) {
    mapkit::PointProperties p;
    p.number = c.number;
    records.push_back(mapkit::PointPropertiesRecord(p));
  }
  Open(records, 0x01);
  for (std::size_t i = 0; i < records.size(); ++i) {
    MDB_upinfo_type info{};
    ASSERT_EQ(Get(i, &info), MDB_OK) << i;
    EXPECT_EQ(std::string(info.address), cases[i].address) << i;
  }
}

// Every combination of house number, street and unit, each there or not:
// the parts there are joined by one space, none before the first.
TEST_F(LblInfo, TheAddressTextJoinsThePartsThereByOneSpace) {
  const std::uint32_t main = m_labels.Add("MAIN ST"), plain = m_labels.Add("12"), withUnit = m_labels.Add("12-1A"),
                      unitOnly = m_labels.Add("-1A");
  struct Case {
    std::optional<std::uint32_t> number;
    bool street;
    const char* address;
  } cases[] = {
      {{}, false, ""},
      {{}, true, "MAIN ST"},
      {plain, false, "12"},
      {plain, true, "12 MAIN ST"},
      {withUnit, false, "12 APT A"},
      {withUnit, true, "12 MAIN ST APT A"},
      {unitOnly, false, "APT A"},
      {unitOnly, true, "MAIN ST APT A"},
  };
  std::vector<Bytes> records;
  for (const Case& c : cases) {
    mapkit::PointProperties p;
    p.presence = (c.number ? 0x01u : 0u) | (c.street ? 0x02u : 0u);
    if (c.number) p.number = mapkit::NumberLabel(*c.number);
    if (c.street) p.street = main;
    records.push_back(mapkit::PointPropertiesRecord(p));
  }
  Open(records, 0x03);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(cases[i].address);
    MDB_upinfo_type info{};
    ASSERT_EQ(Get(i, &info), MDB_OK);
    EXPECT_EQ(std::string(info.address), cases[i].address);
    EXPECT_EQ(info.lengths[1], std::strlen(cases[i].address));
    EXPECT_EQ(info.lengths[2], cases[i].street ? 7u : 0u);
    // The same in UTF-16.
    ASSERT_EQ(Get(i, &info, 0x2F, 0), MDB_OK);
    EXPECT_EQ(mpltest::FromWide(info.address, sizeof info.address), cases[i].address);
  }
}

TEST_F(LblInfo, APresenceMaskSelectsTheFieldsAndWidthsFollowTheTables) {
  mapkit::PointProperties p;
  p.presence = 0x0C;  // city and postal code of the five declared fields
  p.city = 299;
  p.postal = 1;
  mapkit::PropertyWidths w;
  w.city = 2;
  // The city field of a map with 300 cities takes two bytes.
  Open({mapkit::PointPropertiesRecord(p, w)}, 0x1F, 300);
  MDB_upinfo_type info{};
  ASSERT_EQ(Get(0, &info), MDB_OK);
  EXPECT_EQ(info.city, 299);
  EXPECT_EQ(info.postal, 1);
  EXPECT_EQ(info.street, -1);
  EXPECT_EQ(std::string(info.address), "");
}

TEST_F(LblInfo, CategoriesFollowTheType) {
  Open({mapkit::PointPropertiesRecord({})}, 0);
  struct Case {
    std::uint16_t type;
    std::uint8_t category;
  } cases[] = {{0x20, 1}, {0x27, 1}, {0x12, 4}, {0x29, 0}, {0x32, 0}, {0x16, 2}, {0x1B, 2}, {0x1D, 3}, {0x28, 5},
               {0x33, 5}};
  for (const Case& c : cases) {
    MDB_upinfo_type info{};
    ASSERT_EQ(Get(0, &info, c.type), MDB_OK);
    EXPECT_EQ(info.category, c.category) << std::hex << c.type;
  }
}

TEST_F(LblInfo, ExitBlocksExtrasAndTrailingValue) {
  const std::uint32_t exit = m_labels.Add("EXIT 5");
  mapkit::PointProperties p;
  p.exit = mapkit::ExitField{exit, true, 2, 1u};
  p.attached = mapkit::AttachedBlock(Bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\xAA\xBB\xCC", 19), 4);
  // Extras: both values, the two small bytes, the 32-bit value, and g with
  // two skipped values and a second position.
  p.extras = mapkit::test::Hex("FF 01 02 03 04 05 06 07 08 09 0A 0B 0C 0A 11 11 11 11 22 22 22 22 33");
  p.second = mapkit::test::Hex("5A 00 00");
  p.further = 0x123;
  p.trailing = 0x4321;
  mapkit::PropertyWidths w;
  w.trailing = 2;
  // Trailing width: ((flags >> 14) & 0x1F) + 8 bits, here 16.
  const std::uint32_t flags = 0x20 | 0x40 | 0x80 | 0x100 | 0x2000 | 0x80000 | (8u << 14);
  Open({mapkit::PointPropertiesRecord(p, w)}, flags);
  MDB_upinfo_type info{};
  ASSERT_EQ(Get(0, &info), MDB_OK);
  EXPECT_EQ(info.exit_label, static_cast<std::int32_t>(exit));
  EXPECT_EQ(info.exit_flag, 1);
  EXPECT_EQ(info.highway, 2);
  EXPECT_EQ(info.exit_services, 1);
  EXPECT_EQ(info.block_length, 19);
  EXPECT_EQ(info.block_flags, 4u);
  EXPECT_EQ(info.block_tail, 0xCCBBAA);
  EXPECT_EQ(info.extras_flags, 0xFF);
  EXPECT_EQ(info.extra[0], 0x030201);
  EXPECT_EQ(info.extra[1], 0x060504);
  EXPECT_EQ(info.extras_small[0], 7);
  EXPECT_EQ(info.extras_small[1], 8);
  EXPECT_EQ(info.extras_value, 0x0C0B0A09);
  EXPECT_EQ(info.extras_byte, 0x0A);
  EXPECT_EQ(info.extras_pos[1] - info.extras_pos[0], 8u);
  EXPECT_EQ(info.second_byte, 0x5A);
  EXPECT_EQ(info.further_label, 0x123);
  EXPECT_EQ(info.trailing, 0x4321);
}

TEST_F(LblInfo, CapsAndEndsGiveStatusOne) {
  mapkit::PointProperties tooLongMask;
  tooLongMask.presence = 0;
  Bytes mask = mapkit::PointPropertiesRecord(tooLongMask);
  mask.back() = 0x00;  // the mask goes on: six bytes without an end
  mask += Bytes(5, '\0') + Bytes("\x80", 1);
  Bytes header = mapkit::PointPropertiesRecord({});
  header += Bytes(4, '\x0F') + Bytes("\x80", 1);  // an attached-block header of five bytes
  mapkit::PointProperties extras;
  extras.extras = mapkit::test::Hex("80 07");  // g asks for seven values the block does not hold
  Bytes cut = mapkit::PointPropertiesRecord({});
  cut += mapkit::test::Hex("8C");  // packed digits running into the section's end
  struct Case {
    Bytes record;
    std::uint32_t flags;
  } cases[] = {{mask, 0x01}, {header, 0x40}, {mapkit::PointPropertiesRecord(extras), 0x80}, {cut, 0x01}};
  for (const Case& c : cases) {
    Open({c.record}, c.flags);
    MDB_upinfo_type info{};
    EXPECT_EQ(Get(0, &info), MDB_FAIL) << c.flags;
  }
  // References past the section, and none.
  Open({mapkit::PointPropertiesRecord({})}, 0);
  MDB_upinfo_type info{};
  MDB_point_type p = InfoPoint(100);
  EXPECT_EQ(MDB_get_upinfo(m_map.get(), &info, &p, kNarrow), MDB_ABSENT);
  p.info = -1;
  EXPECT_EQ(MDB_get_upinfo(m_map.get(), &info, &p, kNarrow), MDB_ABSENT);
  // A city field in a map without cities.
  mapkit::PointProperties c;
  c.city = 1;
  Open({mapkit::PointPropertiesRecord(c)}, 0x04, 0);
  EXPECT_EQ(Get(0, &info), MDB_FAIL);
}

// --- RGN information records --------------------------------------------------------

class RgnInfo : public ::testing::Test {
 protected:
  // Opens the map with the records appended to the RGN data; their
  // references are their file positions.
  void Open(const std::vector<Bytes>& records, std::uint32_t flags, const std::vector<std::uint32_t>& templates = {},
            std::uint32_t templateFlags = 0) {
    mapkit::Map m = mpltest::InfoMap(m_labels, {}, flags, 3, templates, templateFlags);
    const std::size_t base = m.rgn.data.size();
    std::vector<std::size_t> offsets;
    for (const Bytes& r : records) {
      offsets.push_back(m.rgn.data.size() - base);
      m.rgn.data += r;
    }
    ASSERT_EQ(m_map.Open(m), MDB_OK);
    m_refs.clear();
    for (std::size_t o : offsets) m_refs.push_back(static_cast<std::int32_t>(m_map->rgn.data_offset + base + o));
  }
  int Get(std::size_t record, MDB_upinfo_type* info, std::uint32_t options = kNarrow) {
    MDB_point_type p = InfoPoint(m_refs.at(record), 0x10B);
    p.label = 7;
    p.id = MDB_ID_EXTENDED | (1u << 16) | 1;
    return MDB_get_upinfo(m_map.get(), info, &p, options);
  }
  InfoLabels m_labels;
  mpltest::OpenMap m_map;
  std::vector<std::int32_t> m_refs;
};

TEST_F(RgnInfo, FieldsAndAnOptionalPartOnlyBehindASize) {
  const std::uint32_t main = m_labels.Add("ELM ST");
  mapkit::RgnInfo r;
  r.labelSkip = 0;
  r.number = "42";
  r.street = main;
  r.city = 1;  // city 2 of 3 (two bits)
  r.cityBits = 2;
  r.postal = 2;
  r.postalBits = 2;
  r.phone = "5551234";
  mapkit::LsbBits bits = mapkit::RgnInfoBits(r);
  bits.Put(1, 1);       // trailing value present
  bits.Put(0x2A, 9);    // ((flags >> 14) & 0x1F) + 1 = 9 bits
  const std::uint32_t flags = 8u << 14;
  Open({mapkit::RgnInfoRecord(bits.bytes(), false, true), mapkit::RgnInfoRecord(bits.bytes(), false, false)}, flags);
  for (std::size_t i = 0; i < 2; ++i) {
    MDB_upinfo_type info{};
    ASSERT_EQ(Get(i, &info), MDB_OK) << i;
    EXPECT_EQ(std::string(info.address), "42 ELM ST");
    EXPECT_EQ(info.street, static_cast<std::int32_t>(main));
    EXPECT_EQ(info.city, 2);
    EXPECT_EQ(info.postal, 3);
    EXPECT_EQ(std::string(info.number), "5551234");
    EXPECT_EQ(mpltest::FromWide(info.phone, sizeof info.phone), "5551234");
    EXPECT_EQ(info.label, 7);
    EXPECT_EQ(info.category, 0);
    EXPECT_EQ(info.exit_label, -1);
    // Only the sized record (first byte 0xF0-0xFF) has an optional part.
    EXPECT_EQ(info.trailing, i == 0 ? 0x2A : -1) << i;
  }
}

TEST_F(RgnInfo, PhonesFormattedByTheirTemplates) {
  const std::uint32_t area = m_labels.Add("(3)3-4"), quiet = m_labels.Add("3 0 4");
  auto record = [](std::uint32_t prefix, int n, std::uint32_t extra = 0, int extraBits = 0) {
    mapkit::RgnInfo r;
    r.labelSkip = 0;
    r.phone = "555-123-4567";
    mapkit::LsbBits body = mapkit::RgnInfoBits(r);
    body.Put(0, 1);  // no trailing value
    body.Put(prefix, n);
    if (extraBits) body.Put(extra, extraBits);
    return mapkit::RgnInfoRecord(body.bytes(), false, true);
  };
  struct Case {
    Bytes record;
    int status;
    const char* phone;
  } cases[] = {
      {record(0b01, 2), MDB_OK, "(555)123-4567"},       // one 1 bit: template 1
      {record(0b011, 3), MDB_OK, "555  123-"},         // template 2: "0" writes nothing
      {record(0b0, 1), MDB_OK, "555-123-4567"},        // no template: the number as it is
      {record(0b0111, 4), MDB_FAIL, ""},               // template 3 of a table of two
  };
  // Flag 0x400000 places the template right after the trailing value.
  Open({cases[0].record, cases[1].record, cases[2].record, cases[3].record}, 0x400000, {area, quiet}, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    MDB_upinfo_type info{};
    ASSERT_EQ(Get(i, &info), cases[i].status) << i;
    if (cases[i].status == MDB_OK) {
      EXPECT_EQ(mpltest::FromWide(info.phone, sizeof info.phone), cases[i].phone) << i;
    }
  }
}

TEST_F(RgnInfo, AnAddressThatDoesNotFitIsTwo) {
  const std::uint32_t longStreet = m_labels.Add(std::string(140, 'X'));
  mapkit::RgnInfo r;
  r.labelSkip = 0;
  r.number = "1234567890123";
  r.street = longStreet;
  Open({mapkit::RgnInfoRecord(mapkit::RgnInfoBits(r).bytes(), false, false)}, 0);
  MDB_upinfo_type info{};
  EXPECT_EQ(Get(0, &info), MDB_NO_ROOM);
  // Number and unit alone: joined when they fit.
  const std::uint32_t withUnit = m_labels.Add("12-5B");
  mapkit::RgnInfo u;
  u.labelSkip = 0;
  u.numberLabel = withUnit;
  Open({mapkit::RgnInfoRecord(mapkit::RgnInfoBits(u).bytes(), false, false)}, 0);
  ASSERT_EQ(Get(0, &info), MDB_OK);
  EXPECT_EQ(std::string(info.address), "12 RM B");
  EXPECT_EQ(info.lengths[0], 2);
  EXPECT_EQ(info.lengths[1], 4);
}

TEST_F(RgnInfo, LanguageListsReplaceTheAddressAndTheStreet) {
  const std::uint32_t french = m_labels.Add("RUE DU PORT"), english = m_labels.Add("HARBOUR ST");
  auto entry = [](std::uint32_t label, std::uint32_t language, bool more) {
    return label | (language << 22) | (more ? 1u << 28 : 0u);
  };
  auto record = [&](int entries) {
    mapkit::RgnInfo r;
    r.labelSkip = 0;
    r.number = "9";
    mapkit::LsbBits bits = mapkit::RgnInfoBits(r);
    bits.Put(0, 1);  // no trailing value
    bits.Put(0, 1);  // no address list
    bits.Put(1, 1);  // a street list
    for (int i = 0; i < entries; ++i)
      bits.Put(entry(i % 2 ? english : french, i % 2 ? 4 : 1, i + 1 < entries), 29);
    return mapkit::RgnInfoRecord(bits.bytes(), false, true);
  };
  MPL_MdbSetLanguage(4);
  // A list of 33 entries runs past the cap of 32.
  Open({record(2), record(33)}, 0x100000 | 0x200000);
  MDB_upinfo_type info{};
  ASSERT_EQ(Get(0, &info), MDB_OK);
  EXPECT_EQ(info.street, static_cast<std::int32_t>(english));
  EXPECT_EQ(std::string(info.address), "9 HARBOUR ST");
  EXPECT_EQ(Get(1, &info), MDB_FAIL);
  MPL_MdbSetLanguage(-1);
}

TEST(SplitUnit, PrefixesAndDigitsAboveSeven) {
  struct Case {
    const char* in;
    const char* number;
    const char* unit;
  } cases[] = {{"12-1A", "12", "APT A"}, {"12-7", "12", "UNIT "}, {"1--2", "1-2", ""},
               {"9-8X", "9-8X", ""},      {"5", "5", ""},         {"-0", "", "# "}};
  for (const Case& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.in);
    char unit[32];
    ASSERT_EQ(MDB_split_unit(text, unit, sizeof unit), MDB_OK) << c.in;
    EXPECT_EQ(std::string(text), c.number) << c.in;
    EXPECT_EQ(std::string(unit), c.unit) << c.in;
  }
  char text[] = "1-2LONGUNITNUMBER";
  char unit[8];
  EXPECT_EQ(MDB_split_unit(text, unit, sizeof unit), MDB_NO_ROOM);
}

// --- points on roads -------------------------------------------------------------------

// A compact point on network line 1 of the packed network, whose road
// (MAIN STREET) numbers 100-110 on side X and 101-111 on side Y.
struct RoadPoiMap {
  mapkit::Map map;
  RoadPoiMap(const mapkit::RoadPoi& poi, std::uint8_t high, bool falling = false) {
    mapkit::PackedNetwork net = mpltest::Roads();
    mapkit::PackedRoadRecord r;
    r.names = {{1}, {6}};  // MAIN STREET, STREET
    mapkit::PackedAddress a;
    a.postal = mapkit::PackedPlaceList{3, 2, 7, 1};
    a.city = mapkit::PackedPlaceList{3, 2, 2, 1};
    mapkit::NumberStreamWriter w(false);
    if (falling) {
      // Lengths as signed values: 110 down to 102 on side X, 111 to 103 on Y.
      w.Header(0, 6, 2, 6, 110, 7);
      w.BothSides(0x01, 0, 0, -10, 1, -10);
    } else {
      w.Header(0, 6, 0, 6, 100, 7);
      w.BothSides(0x01, 0, 0, 11, 1, 11);
      w.BothSides(0x01, 0, 0, 11, 0, 11);
    }
    a.stream1 = w.bytes();
    r.address = mapkit::PackedAddressBody(a);
    r.sideOrder = true;
    net.roads[0].record = mapkit::PackedRoadRecordBytes(r);
    for (std::size_t i = 1; i < net.roads.size(); ++i) net.roads[i].record = mapkit::PackedRoadRecordBytes({});
    mapkit::CompactPoint p;
    p.label = 1;
    p.rest = mapkit::RoadPoiBits(poi).bytes();
    map = mpltest::NetworkMap(mapkit::CompactPointsRecord(1, {p}, high), net);
    map.net->addressOption = 1;
    map.net->addressGateBase = 15;
    map.lbl.encoding = 9;  // the small map's labels are 8-bit texts
  }
};

int FirstPoint(mpltest::OpenMap& map, MDB_point_type* p) {
  map->search.current_level = 0;
  const MDB_rect_type world = mpltest::World();
  MDB_set_search_box(map.get(), &world);
  return MDB_first_point(map.get(), p, nullptr);
}

TEST(RoadPoi, TheHouseNumberIsTheRunStartPlusTheOffset) {
  struct Case {
    std::uint8_t high;       // bits 17 and up of the block's compact-point value
    mapkit::RoadPoi poi;
    const char* address;
    std::int32_t city, postal;  // kind-3 runs: side X given, side Y none
  } cases[] = {
      {0x04, {false, {}, {}, 4, 6, {}, {}}, "107 MAIN STREET", -1, -1},  // side code 1: side Y from 101
      {0x00, {false, {}, {}, 8, 10, {}, {}}, "110 MAIN STREET", 2, 7},    // side X from 100
      {0x0C, {false, 1, {}, 12, 0, {}, {}}, "101 MAIN STREET", -1, -1},  // side code 3: two bits give side 1
      {0x10, {false, {}, 1, 4, 2, {}, {}}, "102 STREET", 2, 7},          // bit 21: the road's second name
      {0x00, {false, {}, {}, 22, 6, {}, {}}, "STREET MAIN STREET", 2, 7},  // a label as the number
  };
  for (const Case& c : cases) {
    RoadPoiMap m(c.poi, c.high);
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m.map), MDB_OK);
    MDB_point_type p{};
    ASSERT_EQ(FirstPoint(map, &p), MDB_OK);
    MDB_upinfo_type info{};
    ASSERT_EQ(MDB_get_upinfo(map.get(), &info, &p, kNarrow), MDB_OK) << c.address;
    EXPECT_EQ(std::string(info.address), c.address);
    EXPECT_EQ(info.street, c.poi.name ? 6 : 1);
    EXPECT_EQ(info.city, c.city);
    EXPECT_EQ(info.postal, c.postal);
  }
}

TEST(RoadPoi, AFallingRunCountsDown) {
  for (std::uint8_t high : {0x00, 0x04}) {
    RoadPoiMap m({false, {}, {}, 4, 4, {}, {}}, high, true);
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m.map), MDB_OK);
    MDB_point_type p{};
    ASSERT_EQ(FirstPoint(map, &p), MDB_OK);
    MDB_upinfo_type info{};
    ASSERT_EQ(MDB_get_upinfo(map.get(), &info, &p, kNarrow), MDB_OK);
    EXPECT_EQ(std::string(info.address), high ? "107 MAIN STREET" : "106 MAIN STREET");
  }
}

}  // namespace
