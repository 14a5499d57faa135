// Point objects: classic, indexed and extended points read by identifier and
// enumerated over the current level, on a map written by mapkit.

#include <gtest/gtest.h>

#include "mapkit/MapKitObjects.h"
#include "mpl/tests/NetworkFixture.h"

namespace {

using mapkit::Bytes;

using mpltest::Sub;

// Level 1 (22 bits) with subdivision 1 over level 0 (24 bits, 2 precision
// bits) with subdivisions 2 and 3.
//   1: classic point 0x04.
//   2: indexed points 0x2A, 0x2B; classic points 0x2C (with subtype 5),
//      0x2D (information reference); extended points 0x12F, 0x10B (with an
//      information block and a field), a block of three compact points on
//      its network line 1, and 0x130 whose field gives the alternative type
//      0x0C0F.
//   3: classic point 0x2E; extended point 0x139.
mapkit::Map PointMap() {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.points.records.clear();
  m.tre.levels = {{1, 22, 1}, {0, 24, 2}};
  m.tre.subdivisions = {Sub(0x100000, 0x200000, 0x80, true, 2),
                        Sub(0x100000, 0x1F0000, 0x20, false),
                        Sub(0x100000, 0x210000, 0x20, true)};

  mapkit::PackedNetwork roads = mpltest::Roads();
  roads.codedShift = 26;  // level 0 with its two precision bits
  const auto places = mapkit::AddPackedNetwork(m, roads, 0);
  m.tre.subdivisions[1].networkLines = true;
  mapkit::ObjectData d1, d2, d3;
  d2.network = mapkit::NetworkSection(places);
  d1.points = mapkit::ClassicPoint({0x04, 0x10, false, std::nullopt, 1, 1});
  d2.indexed = mapkit::IndexedPoint({0x2A, 0x20, false, std::nullopt, 2, 3}) +
               mapkit::IndexedPoint({0x2B, 0x21, false, std::nullopt, -2, -3});
  d2.points = mapkit::ClassicPoint({0x2C, 0x30, false, 5, 4, 0}) +
              mapkit::ClassicPoint({0x2D, 0x123, true, std::nullopt, 0, 4});
  d3.points = mapkit::ClassicPoint({0x2E, 0x40, false, std::nullopt, -1, -1});
  Bytes data;
  for (auto [i, d] : {std::pair{0, &d1}, {1, &d2}, {2, &d3}}) {
    m.tre.subdivisions[i].rgnOffset = static_cast<std::uint32_t>(data.size());
    m.tre.subdivisions[i].kinds = mapkit::Kinds(*d);
    data += mapkit::SubdivisionData(*d);
  }
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  m.rgn.data = data;

  // Extended points: fields 0 and 5 (two bytes each) behind a presence word,
  // and a one-byte trailer after every record.
  m.rgn.common.headerLength = 125;
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{0, 0, 0};
  mapkit::DeclareFields(m.rgn.extPoints, {{0, 1}, {5, 1}}, true);
  m.rgn.extPoints.word3 = 1;
  mapkit::ExtPoint a{0x2F, 3, 2, -1, 0x77, {}, {}, "\x00"};
  a.trailer = Bytes(1, '\0');
  mapkit::ExtPoint b{0x0B, 1, 0, 0};
  b.info = mapkit::InfoBlock(mapkit::InfoRecord(7, 0x55), 2);
  b.fields = mapkit::PresenceWord(1, 1) + "ab";
  b.trailer = Bytes(1, '\0');
  mapkit::ExtPoint c{0x30, 0, 1, 1};
  c.fields = mapkit::PresenceWord(2, 1) + Bytes("\x0F\x0C", 2);
  c.trailer = Bytes(1, '\0');
  mapkit::ExtPoint d{0x39, 0, 0, 0, 0x400001};
  d.trailer = Bytes(1, '\0');
  const Bytes ext2 = mapkit::ExtPointRecord(a) + mapkit::ExtPointRecord(b) +
                     mapkit::CompactPointsRecord(1, {{1, 0, 0x61}, {2, 0, 0x62}, {3, 0, 0x63}}) + mapkit::ExtPointRecord(c);
  const Bytes ext3 = mapkit::ExtPointRecord(d);
  m.rgn.extPoints.data = ext2 + ext3;

  // Precision streams (p = 2): classic points of 2 and 3, extended points of
  // 2 and 3.
  const Bytes c2 = mapkit::PrecisionStream(2, {{1, -1}, {-4, 3}, {2, 0}, {0, -2}});
  const Bytes c3 = mapkit::PrecisionStream(2, {{3, 3}});
  const Bytes e2 = mapkit::PrecisionStream(2, {{1, 1}, {-1, -1}, {0, 0}, {2, -3}});
  const Bytes e3 = mapkit::PrecisionStream(2, {{-2, 1}});
  m.rgn.precision = c2 + c3 + e2 + e3;
  const auto n = [](const Bytes& b) { return static_cast<std::uint32_t>(b.size()); };
  const std::uint32_t classic[] = {0, 0, n(c2), n(c2) + n(c3)};
  const std::uint32_t extended[] = {0, 0, n(ext2), n(ext2) + n(ext3)};
  const std::uint32_t extPrecision[] = {n(c2) + n(c3), n(c2) + n(c3), n(c2) + n(c3) + n(e2),
                                        n(m.rgn.precision)};
  m.tre.extFlags = 0x4 | (2u << 11) | (1u << 16);
  m.tre.extRecordSize = 12;
  for (int i = 0; i < 4; ++i) {
    mapkit::ExtRecord r;
    r.points = extended[i];
    r.precision[2] = extPrecision[i];
    r.precision[5] = classic[i];
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

struct ExpectedPoint {
  std::uint32_t id;
  std::uint16_t type;
  std::uint8_t subtype;
  std::int32_t label;
  std::int32_t lat, lon;
};

// Positions: centre + delta x 0x100 + precision correction x 0x40.
const ExpectedPoint kClassic[] = {
    {0x20001, 0x2A, 0, 0x20, 0x1002C0, 0x1F0240},
    {0x20002, 0x2B, 0, 0x21, 0x0FFDC0, 0x1EFD00},
    {0x20003, 0x2C, 5, 0x30, 0x100000, 0x1F0480},
    {0x20004, 0x2D, 0, -1, 0x100380, 0x1F0000},
    {0x30001, 0x2E, 0, 0x40, 0x0FFFC0, 0x20FFC0},
};
const ExpectedPoint kExtended[] = {
    {0x28001, 0x12F, 3, 0x77, 0x0FFF40, 0x1F0240},
    {0x28002, 0x10B, 1, 0x55, 0x0FFFC0, 0x1EFFC0},
    // Compact points: on the first points of network line 1.
    {0x28003, 0x10C, 0, 0x61, 0x100000, 0x1F0000},
    {0x28004, 0x10D, 0, 0x62, 0x100100, 0x1F0200},
    {0x28005, 0x10E, 0, 0x63, 0x100300, 0x1F0500},
    {0x28006, 0x10F, 12, 0, 0x100040, 0x1F0180},
};
const ExpectedPoint kRestricted{0x38001, 0x139, 0, 0, 0x100040, 0x20FF80};

void ExpectPoint(const ExpectedPoint& e, const MDB_point_type& p) {
  EXPECT_EQ(p.id, e.id);
  EXPECT_EQ(p.type, e.type) << std::hex << e.id;
  EXPECT_EQ(p.subtype, e.subtype) << std::hex << e.id;
  EXPECT_EQ(p.label, e.label) << std::hex << e.id;
  EXPECT_EQ(p.lat, e.lat) << std::hex << e.id;
  EXPECT_EQ(p.lon, e.lon) << std::hex << e.id;
}

class Points : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_map.Open(PointMap()), MDB_OK);
    m_map->search.current_level = 0;
  }

  std::vector<MDB_point_type> Enumerate(int* status = nullptr) {
    std::vector<MDB_point_type> out;
    MDB_point_type p{};
    MDB_point_detail_type detail{};
    int st = MDB_first_point(m_map.get(), &p, &detail);
    for (int guard = 0; st == MDB_OK && guard < 100; ++guard) {
      out.push_back(p);
      st = MDB_next_point(m_map.get(), &p, &detail);
    }
    if (status) *status = st;
    return out;
  }

  int Get(std::uint32_t id, MDB_point_type* p, MDB_point_detail_type* detail = nullptr) {
    *p = MDB_point_type{};
    p->id = id;
    return MDB_get_point(m_map.get(), p, detail);
  }

  mpltest::OpenMap m_map;
};

TEST_F(Points, EnumerationYieldsClassicThenExtendedPointsWithTheirPositions) {
  int st = 0;
  const std::vector<MDB_point_type> points = Enumerate(&st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(points.size(), std::size(kClassic) + std::size(kExtended));
  for (std::size_t i = 0; i < std::size(kClassic); ++i) ExpectPoint(kClassic[i], points[i]);
  for (std::size_t i = 0; i < std::size(kExtended); ++i)
    ExpectPoint(kExtended[i], points[std::size(kClassic) + i]);
  EXPECT_EQ(points[3].info, 0x123);  // classic point with an information reference
  EXPECT_EQ(points[0].info, -1);
}

// A context opened again starts without the network-line cursor of the map
// it held: a cursor on a subdivision of the same number, its block's entries
// used up and no block after it, would make the compact points' road line
// unreadable.
TEST_F(Points, OpeningAContextAgainForgetsTheNetworkCursorOfTheMapBefore) {
  MDB_close_map(m_map.get());
  m_map->network = MDB_network_cursor_type{};
  m_map->network.subdiv = 2;
  m_map->network.next_block = 0xFFFFFFFF;
  ASSERT_EQ(m_map.Open(PointMap()), MDB_OK);
  m_map->search.current_level = 0;
  int st = 0;
  const std::vector<MDB_point_type> points = Enumerate(&st);
  EXPECT_EQ(st, MDB_ABSENT);
  ASSERT_EQ(points.size(), std::size(kClassic) + std::size(kExtended));
  for (std::size_t i = 0; i < std::size(kExtended); ++i)
    ExpectPoint(kExtended[i], points[std::size(kClassic) + i]);
}

TEST_F(Points, ReadingByIdentifierGivesTheSamePointAsTheEnumeration) {
  const std::vector<MDB_point_type> points = Enumerate();
  ASSERT_FALSE(points.empty());
  // Backwards, so that every read rewinds its section.
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    MDB_point_type p;
    MDB_point_detail_type detail;
    ASSERT_EQ(Get(it->id, &p, &detail), MDB_OK) << std::hex << it->id;
    EXPECT_EQ(p.type, it->type);
    EXPECT_EQ(p.subtype, it->subtype);
    EXPECT_EQ(p.label, it->label);
    EXPECT_EQ(p.lat, it->lat);
    EXPECT_EQ(p.lon, it->lon);
    EXPECT_EQ(p.info, it->info);
  }
}

TEST_F(Points, ExtendedPointWithInformationBlockAndFields) {
  MDB_point_type p;
  MDB_point_detail_type detail;
  ASSERT_EQ(Get(0x28002, &p, &detail), MDB_OK);
  EXPECT_EQ(detail.label, 0x55);
  EXPECT_EQ(detail.flags, 7u);
  const std::uint32_t ext = m_map->rgn.ext_points.offset;
  EXPECT_EQ(p.info, static_cast<std::int32_t>(ext + 9 + 1 + 6));  // after A and B's fixed part
  EXPECT_EQ(p.fields.d, static_cast<std::int32_t>(ext + 9 + 1 + 6 + 10 + 1));  // field 0
  // Without a detail block the label taken from the record is unknown.
  ASSERT_EQ(Get(0x28002, &p), MDB_OK);
  EXPECT_EQ(p.label, -1);
}

TEST_F(Points, CompactPointsCountAsObjectsOfTheirOwn) {
  MDB_point_type p;
  for (std::uint32_t id : {0x28005u, 0x28003u, 0x28004u}) {
    ASSERT_EQ(Get(id, &p), MDB_OK) << std::hex << id;
    EXPECT_EQ(p.compact_value & 0xFFF, 1u);
  }
  ASSERT_EQ(Get(0x28006, &p), MDB_OK);
  EXPECT_EQ(p.type, 0x10F);
  EXPECT_EQ(Get(0x28007, &p), MDB_ABSENT);
}

TEST_F(Points, RestrictedTypeNeedsItsPermission) {
  m_map->ext_point_permissions = 1;
  const std::vector<MDB_point_type> points = Enumerate();
  ASSERT_EQ(points.size(), std::size(kClassic) + std::size(kExtended) + 1);
  ExpectPoint(kRestricted, points.back());
  m_map->ext_point_permissions = 2;
  MDB_point_type p;
  EXPECT_EQ(Get(0x38001, &p), MDB_ABSENT);
}

TEST_F(Points, PointOfAnUpperLevelHasNoPrecisionCorrection) {
  MDB_point_type p;
  ASSERT_EQ(Get(0x10001, &p), MDB_OK);
  EXPECT_EQ(p.lat, 0x100400);
  EXPECT_EQ(p.lon, 0x200400);
  m_map->search.current_level = 1;
  const std::vector<MDB_point_type> points = Enumerate();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].id, 0x10001u);
}

TEST_F(Points, SearchAreaAndFilterSelectThePoints) {
  // The western half of subdivision 2.
  const MDB_rect_type west{0x110000, 0x1EFFFF, 0x0F0000, 0x1E0000};
  MDB_set_search_box(m_map.get(), &west);
  std::vector<std::uint32_t> ids;
  for (const auto& p : Enumerate()) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x20002, 0x28002}));

  const MDB_rect_type world{0x40000000, 0x7FFFFFFF, -0x40000000,
                            static_cast<std::int32_t>(0x80000000u)};
  MDB_set_search_box(m_map.get(), &world);
  const std::uint16_t types[] = {0x2C, 0x10F};
  MDB_filter_set_types(&m_map->search.point_filter, types, nullptr, 2);
  ids.clear();
  for (const auto& p : Enumerate()) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x20003, 0x28006}));
  // A direct read applies no filter.
  MDB_point_type p;
  EXPECT_EQ(Get(0x20001, &p), MDB_OK);
}

TEST_F(Points, MissingObjectsAndSubdivisions) {
  MDB_point_type p;
  EXPECT_EQ(Get(0x20005, &p), MDB_ABSENT);
  EXPECT_EQ(Get(0x38002, &p), MDB_ABSENT);
  EXPECT_EQ(Get(0x90001, &p), MDB_FAIL);
}

}  // namespace

namespace {

// A map of one subdivision with the given classic points section and
// extended-point section (trailer bytes per record from `trailerWord`).
mapkit::Map OneSubdivision(const Bytes& points, const Bytes& extPoints, std::uint32_t trailerWord) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.points.records.clear();
  m.tre.levels = {{0, 24, 1}};
  mapkit::ObjectData d;
  d.points = points;
  m.rgn.data = mapkit::SubdivisionData(d);
  mapkit::Subdivision s = Sub(0, 0, 0x10, true);
  s.kinds = mapkit::Kinds(d);
  m.tre.subdivisions = {s};
  m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
  m.rgn.common.headerLength = 125;
  m.rgn.extPoints.data = extPoints;
  m.rgn.extPoints.word3 = trailerWord;
  m.tre.extFlags = 0x4;
  m.tre.extRecordSize = 4;
  for (std::uint32_t offset : {0u, static_cast<std::uint32_t>(extPoints.size())}) {
    mapkit::ExtRecord r;
    r.points = offset;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

TEST(PointRecords, ARecordReachingPastItsSectionIsBadData) {
  // A classic point that announces a subtype byte the section does not have.
  Bytes cut = mapkit::ClassicPoint({0x2C, 1, false, 5, 0, 0});
  cut.pop_back();
  // An extended point whose three-byte trailer runs past the section.
  const Bytes ext = mapkit::ExtPointRecord({0x2F, 0, 0, 0}) + "t";
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(OneSubdivision(cut, ext, 3)), MDB_OK);
  MDB_point_type p{};
  p.id = 0x10001;
  EXPECT_EQ(MDB_get_point(map.get(), &p, nullptr), MDB_FAIL);
  p.id = 0x18001;
  EXPECT_EQ(MDB_get_point(map.get(), &p, nullptr), MDB_FAIL);
  // The same records whole are read.
  mpltest::OpenMap whole;
  ASSERT_EQ(whole.Open(OneSubdivision(mapkit::ClassicPoint({0x2C, 1, false, 5, 0, 0}), ext + "tt", 3)),
            MDB_OK);
  p.id = 0x10001;
  EXPECT_EQ(MDB_get_point(whole.get(), &p, nullptr), MDB_OK);
  EXPECT_EQ(p.subtype, 5);
  p.id = 0x18001;
  EXPECT_EQ(MDB_get_point(whole.get(), &p, nullptr), MDB_OK);
  EXPECT_EQ(p.type, 0x12F);
}

}  // namespace
