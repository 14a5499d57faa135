// Line and area objects: classic records with their classic coordinate
// streams, extended lines and areas with classic or coded streams, network
// lines, read by identifier and enumerated.

#include <gtest/gtest.h>

#include "mpl/tests/NetworkFixture.h"

namespace {

using mapkit::Bytes;
using mpltest::Pos;
using mpltest::PointsOf;
using mpltest::Sub;

// Level 0 units are 0x100 map units around the centre of subdivision 2
// (0x100000, 0x1F0000) and of subdivision 3 (0x100000, 0x210000).
Pos At2(int dlat, int dlon) { return {0x100000 + dlat * 0x100, 0x1F0000 + dlon * 0x100}; }
Pos At3(int dlat, int dlon) { return {0x100000 + dlat * 0x100, 0x210000 + dlon * 0x100}; }

mapkit::ClassicPoly Line(std::uint8_t type, std::uint32_t label, std::int16_t dlon, std::int16_t dlat,
                         std::vector<std::pair<int, int>> deltas) {
  mapkit::ClassicPoly p;
  p.type = type;
  p.label = label;
  p.dlon = dlon;
  p.dlat = dlat;
  p.deltas = std::move(deltas);
  return p;
}

// The network map of the fixture with, in subdivision 2, classic lines
//   1: type 0x06 with a direction, label 0x20;
//   2: type 0x07, a NET road reference 0x1234;
//   3: type 0x08, road reference 0x22 with an extra bit per point and a
//      two-byte stream length;
// classic areas 0x50 (label 0x30) and 0x51, and one extended line (type byte
// 0x10) and extended area (0x11); subdivision 3 has classic line 0x09 and an
// extended area 0x12. Extended geometry is coded when `coded` is set, else a
// classic stream.
mapkit::Map LineMap(bool coded) {
  mapkit::Map m = mpltest::NetworkMap();
  m.tre.lines.records = {{0x05, 0}, {0x06, 0}, {0x07, 0}, {0x08, 0}, {0x09, 0}};
  m.tre.areas.records = {{0x50, 0}, {0x51, 0}};
  mapkit::ClassicPoly l1 = Line(0x06, 0x20, 1, 2, {{3, 0}, {4, -5}, {-2, -2}});
  l1.direction = true;
  mapkit::ClassicPoly l2 = Line(0x07, 0x1234, -4, 0, {{1, 1}, {1, 1}});
  l2.roadReference = true;
  mapkit::ClassicPoly l3 = Line(0x08, 0x22, 0, -3, {{-1, 2}, {-300, 2}, {5, 2}});
  l3.roadReference = true;
  l3.extraBits = true;
  l3.extra = {1, 0, 1, 1};
  l3.twoByteLength = true;
  mapkit::ClassicPoly a1 = Line(0x50, 0x30, 0, 0, {{10, 0}, {0, 10}, {-10, 0}});
  mapkit::ClassicPoly a2 = Line(0x51, 0x31, -20, -20, {{2, 0}, {0, 2}});
  mapkit::ObjectData d2, d3;
  d2.lines = mapkit::ClassicPolyRecord(l1) + mapkit::ClassicPolyRecord(l2) + mapkit::ClassicPolyRecord(l3);
  d2.areas = mapkit::ClassicPolyRecord(a1) + mapkit::ClassicPolyRecord(a2);
  d2.network = mapkit::NetworkSection({{0, 0}, {0, 1}, {1, 0}});
  d3.lines = mapkit::ClassicPolyRecord(Line(0x09, 0x40, 0, 0, {{-1, -1}}));
  const Bytes data2 = mapkit::SubdivisionData(d2), data3 = mapkit::SubdivisionData(d3);
  m.tre.subdivisions[1].kinds = mapkit::Kinds(d2);
  m.tre.subdivisions[2].kinds = mapkit::Kinds(d3);
  m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(data2.size());
  m.tre.endWord = static_cast<std::uint32_t>(data2.size() + data3.size());
  m.rgn.data = data2 + data3;

  // Extended objects of subdivisions 2 and 3.
  const std::vector<std::pair<int, int>> steps = {{2, 1}, {-3, 4}};
  auto geometry = [&](bool line) -> Bytes {
    if (!coded) return mapkit::ClassicStream(steps, nullptr);
    mapkit::CodedPoly c;
    c.line = line;
    for (const auto& [x, y] : steps) c.points.push_back({x, y});
    if (!line) c.endPair = true;
    return mapkit::CodedPolyStream(c, mapkit::Encoder(mapkit::FlatCodeTable(8))).bytes();
  };
  if (coded) m.rgn.flags = 1 << 1;  // table 0 of the code-table section (the network's too)
  mapkit::ExtPoly e1{0x10, 2, 5, 5, geometry(true), 0x51};
  mapkit::ExtPoly e2{0x11, 0, -5, -5, geometry(false), 0x52};
  mapkit::ExtPoly e3{0x12, 0, 1, 1, geometry(false)};
  const Bytes lines2 = mapkit::ExtPolyRecord(e1);
  const Bytes areas2 = mapkit::ExtPolyRecord(e2), areas3 = mapkit::ExtPolyRecord(e3);
  m.rgn.extLines.data = lines2;
  m.rgn.extAreas.data = areas2 + areas3;
  m.tre.extFlags = 0x3;
  m.tre.extRecordSize = 8;
  const auto n = [](const Bytes& b) { return static_cast<std::uint32_t>(b.size()); };
  const std::uint32_t lineOffsets[] = {0, 0, n(lines2), n(lines2)};
  const std::uint32_t areaOffsets[] = {0, 0, n(areas2), n(areas2) + n(areas3)};
  for (int i = 0; i < 4; ++i) {
    mapkit::ExtRecord r;
    r.lines = lineOffsets[i];
    r.areas = areaOffsets[i];
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

const std::vector<Pos> kLine1 = {At2(2, 1), At2(2, 4), At2(-3, 8), At2(-5, 6)};
const std::vector<Pos> kLine2 = {At2(0, -4), At2(1, -3), At2(2, -2)};
const std::vector<Pos> kLine3 = {At2(-3, 0), At2(-1, -1), At2(1, -301), At2(3, -296)};
const std::vector<Pos> kArea1 = {At2(0, 0), At2(0, 10), At2(10, 10), At2(10, 0)};
const std::vector<Pos> kArea2 = {At2(-20, -20), At2(-20, -18), At2(-18, -18)};
const std::vector<Pos> kExt1 = {At2(5, 5), At2(6, 7), At2(10, 4)};
const std::vector<Pos> kExt2 = {At2(-5, -5), At2(-4, -3), At2(0, -6)};
const std::vector<Pos> kExt3 = {At3(1, 1), At3(2, 3), At3(6, 0)};
const std::vector<Pos> kLine9 = {At3(0, 0), At3(-1, -1)};

class Lines : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_map.Open(LineMap(GetParam())), MDB_OK);
    m_map->search.current_level = 0;
    const MDB_rect_type world = mpltest::World();
    MDB_set_search_box(m_map.get(), &world);
  }
  void TearDown() override {
    MDB_poly_clear(&m_line.poly);
    MDB_poly_clear(&m_area);
  }
  int GetLine(std::uint32_t id, std::uint32_t mode = 0x7FFF) {
    m_line.poly.id = id;
    return MDB_get_line(m_map.get(), &m_line, mode, nullptr);
  }
  int GetArea(std::uint32_t id, std::uint32_t mode = 0x7FFF) {
    m_area.id = id;
    return MDB_get_area(m_map.get(), &m_area, mode, nullptr);
  }

  mpltest::OpenMap m_map;
  MDB_uline_type m_line{};
  MDB_poly_type m_area{};
};

TEST_P(Lines, EnumerationGoesClassicNetworkExtendedPerSubdivision) {
  struct Seen {
    std::uint32_t id;
    std::uint16_t type;
    std::vector<Pos> points;
  };
  std::vector<Seen> seen;
  int st = MDB_first_line(m_map.get(), &m_line, 0x7FFF, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 50; ++guard) {
    std::vector<Pos> pts = PointsOf(m_line.poly);
    seen.push_back({m_line.poly.id, m_line.poly.type, pts});
    st = MDB_next_line(m_map.get(), &m_line, 0x7FFF, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  const auto roads = mpltest::RoadPoints();
  const std::vector<Seen> expected = {{0x20001, 0x06, kLine1},         {0x20002, 0x07, kLine2},
                                      {0x20003, 0x08, kLine3},         {0x22001, 0x05, roads[0]},
                                      {0x22002, 0x06, roads[1]},       {0x22003, 0x05, roads[2]},
                                      {0x28001, 0x10 + 64, kExt1},     {0x30001, 0x09, kLine9}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].id, expected[i].id) << i;
    EXPECT_EQ(seen[i].type, expected[i].type) << i;
    EXPECT_EQ(seen[i].points, expected[i].points) << i;
  }
}

TEST_P(Lines, ClassicLinesByIdentifier) {
  ASSERT_EQ(GetLine(0x20001), MDB_OK);
  EXPECT_EQ(m_line.poly.type, 0x06);
  EXPECT_EQ(m_line.direction, 1);
  EXPECT_EQ(m_line.poly.label, 0x20u);
  EXPECT_EQ(m_line.road_reference, -1);
  EXPECT_EQ(PointsOf(m_line.poly), kLine1);
  EXPECT_EQ(m_line.poly.bounds.north, kLine1[0].first);
  EXPECT_EQ(m_line.poly.bounds.south, kLine1[3].first);
  EXPECT_EQ(m_line.poly.bounds.west, kLine1[0].second);
  EXPECT_EQ(m_line.poly.bounds.east, kLine1[2].second);
  // Bit 23 of the label field: a road reference instead of a label.
  ASSERT_EQ(GetLine(0x20002), MDB_OK);
  EXPECT_EQ(m_line.direction, 0);
  EXPECT_EQ(m_line.poly.label, 0xFFFFFFFFu);
  EXPECT_EQ(m_line.road_reference, 0x1234);
  EXPECT_EQ(PointsOf(m_line.poly), kLine2);
}

TEST_P(Lines, TwoByteLengthAndExtraBits) {
  // Without mode bit 15 the extra bits are read and dropped.
  ASSERT_EQ(GetLine(0x20003), MDB_OK);
  EXPECT_EQ(PointsOf(m_line.poly), kLine3);
  EXPECT_EQ(m_line.poly.extra_bits, 1);
  EXPECT_EQ(m_line.road_reference, 0x22);
  // With it, each point keeps its bit in bit 0 of its latitude.
  ASSERT_EQ(GetLine(0x20003, 0x8000 | 0x7FFF), MDB_OK);
  const int extra[] = {1, 0, 1, 1};
  ASSERT_EQ(m_line.poly.count, 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m_line.poly.points[i].lat, kLine3[i].first | extra[i]) << i;
}

TEST_P(Lines, ModesZeroAndOne) {
  ASSERT_EQ(GetLine(0x20001, 1), MDB_OK);
  EXPECT_EQ(m_line.poly.count, 1u);
  EXPECT_EQ(m_line.poly.bounds.north, kLine1[0].first);
  EXPECT_EQ(m_line.poly.bounds.south, kLine1[0].first);
  EXPECT_EQ(m_line.poly.bounds.east, kLine1[0].second);
  ASSERT_EQ(GetLine(0x20001, 0), MDB_OK);
  EXPECT_EQ(m_line.poly.count, 0u);
  EXPECT_EQ(m_line.poly.type, 0x06);
  ASSERT_EQ(GetLine(0x20001, 3), MDB_OK);  // at most three points
  EXPECT_EQ(PointsOf(m_line.poly), std::vector<Pos>(kLine1.begin(), kLine1.begin() + 3));
}

TEST_P(Lines, ExtendedLinesAndAreasByIdentifier) {
  ASSERT_EQ(GetLine(0x28001), MDB_OK);
  EXPECT_EQ(PointsOf(m_line.poly), kExt1);
  EXPECT_EQ(m_line.poly.label, 0x51u);
  EXPECT_EQ(m_line.poly.subtype, 2);
  EXPECT_EQ(m_line.poly.classic, GetParam() ? 0 : 1);
  ASSERT_EQ(GetArea(0x28001), MDB_OK);
  EXPECT_EQ(PointsOf(m_area), kExt2);
  EXPECT_EQ(m_area.type, 0x11 + 128);
  ASSERT_EQ(GetArea(0x38001), MDB_OK);
  EXPECT_EQ(PointsOf(m_area), kExt3);
  EXPECT_EQ(GetLine(0x28002), MDB_ABSENT);
}

TEST_P(Lines, AreasAreEnumeratedClassicThenExtended) {
  std::vector<std::pair<std::uint32_t, std::vector<Pos>>> seen;
  int st = MDB_first_area(m_map.get(), &m_area, 0x7FFF, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 20; ++guard) {
    seen.push_back({m_area.id, PointsOf(m_area)});
    st = MDB_next_area(m_map.get(), &m_area, 0x7FFF, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  const std::vector<std::pair<std::uint32_t, std::vector<Pos>>> expected = {
      {0x20001, kArea1}, {0x20002, kArea2}, {0x28001, kExt2}, {0x38001, kExt3}};
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(GetArea(0x20001), MDB_OK);
  EXPECT_EQ(m_area.type, 0x50);
  EXPECT_EQ(m_area.label, 0x30u);
}

TEST_P(Lines, AnAreaTouchingTheExclusionIsLeftOut) {
  // The exclusion's south-west corner touches area 1's north-east corner.
  const MDB_rect_type world = mpltest::World();
  MDB_set_search_box(m_map.get(), &world);
  m_map->search.exclusion = {kArea1[2].first + 0x1000, kArea1[2].second + 0x1000, kArea1[2].first,
                             kArea1[2].second};
  std::vector<std::uint32_t> ids;
  int st = MDB_first_area(m_map.get(), &m_area, 0x7FFF, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 20; ++guard) {
    ids.push_back(m_area.id);
    st = MDB_next_area(m_map.get(), &m_area, 0x7FFF, nullptr);
  }
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x20002, 0x28001, 0x38001}));
}

// A map's type overview is outside input: listed out of order and with a
// type twice, a search that includes one type still finds that type's areas.
TEST(TypeOverviewOrder, AnIncludeSearchFindsEveryTypeOfAMapListedOutOfOrder) {
  mapkit::Map m = LineMap(false);
  m.tre.areas.records = {{0x51, 0}, {0x50, 0}, {0x51, 0}};
  m.tre.extAreas = {{0x12, 0, 0}, {0x11, 0, 0}, {0x12, 0, 0}};
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  map->search.current_level = 0;
  const MDB_rect_type world = mpltest::World();
  MDB_set_search_box(map.get(), &world);
  const struct {
    int type;
    std::uint32_t id;
  } cases[] = {{0x50, 0x20001}, {0x51, 0x20002}, {0x91, 0x28001}, {0x92, 0x38001}};
  for (const auto& c : cases) {
    map->search.area_filter.Clear();
    map->search.area_filter.SetInclude();
    map->search.area_filter.AddType(static_cast<std::uint16_t>(c.type));
    MDB_poly_type area{};
    std::vector<std::uint32_t> ids;
    int st = MDB_first_area(map.get(), &area, 0x7FFF, nullptr);
    for (int guard = 0; st == MDB_OK && guard < 20; ++guard) {
      ids.push_back(area.id);
      st = MDB_next_area(map.get(), &area, 0x7FFF, nullptr);
    }
    MDB_poly_clear(&area);
    EXPECT_EQ(ids, std::vector<std::uint32_t>{c.id}) << std::hex << c.type;
  }
}

INSTANTIATE_TEST_SUITE_P(ExtendedGeometry, Lines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Coded") : std::string("Classic");
                         });

// A classic stream whose length reaches past its section is bad data.
TEST(ClassicRecords, AStreamLengthBeyondTheSectionIsRefused) {
  mapkit::Map m = LineMap(false);
  mapkit::ObjectData d2;
  Bytes rec = mapkit::ClassicPolyRecord(Line(0x06, 0, 0, 0, {{1, 1}}));
  rec[8] = static_cast<char>(rec.size());  // L + 1 beyond the record and the section
  d2.lines = mapkit::ClassicPolyRecord(Line(0x06, 0, 0, 0, {{1, 1}})) + rec;
  m.rgn.data = mapkit::SubdivisionData(d2);
  m.tre.subdivisions[1].kinds = mapkit::Kinds(d2);
  m.tre.subdivisions[1].networkLines = false;
  m.tre.subdivisions[2].kinds = 0;
  m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(m.rgn.data.size());
  m.tre.endWord = m.tre.subdivisions[2].rgnOffset;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  MDB_uline_type line{};
  line.poly.id = 0x20001;
  EXPECT_EQ(MDB_get_line(map.get(), &line, 0x7FFF, nullptr), MDB_OK);
  line.poly.id = 0x20002;
  EXPECT_EQ(MDB_get_line(map.get(), &line, 0x7FFF, nullptr), MDB_FAIL);
  MDB_poly_clear(&line.poly);
}

// The widths byte: low nibble longitude, high nibble latitude; every width of
// the table with deltas of both fixed and free signs. A file held in memory is
// decoded in place, others through the read callback: both decode alike, and
// a stream that the file's end cuts short decodes nothing either way.
TEST(ClassicStreams, EveryWidthDecodes) {
  const int widths[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};
  for (const bool inPlace : {true, false}) {
    for (int index = 0; index < 16; ++index) {
      SCOPED_TRACE(testing::Message() << (inPlace ? "in place, width " : "read, width ") << widths[index]);
      const int w = widths[index];
      const int big = (1 << w) - 1;
      const std::vector<std::pair<int, int>> deltas = {{big, -big}, {0, -1}, {-big, -3}};
      const Bytes stream = mapkit::ClassicStream(deltas, nullptr);
      mapkit::Map m = mapkit::SmallMap();
      m.rgn.data = stream;
      MDB_file_ops_type readOnly{};
      mpltest::OpenMap map;
      ASSERT_EQ(map.Open(m), MDB_OK);
      if (!inPlace) {
        readOnly = *map->rgn.file.ops;
        readOnly.bytes = nullptr;
        map->rgn.file.ops = &readOnly;
      }
      auto decode = [&](std::uint32_t length, MDB_poly_type* owned) {
        MDB_classic_decoder_type dec{};
        dec.bits = 24;
        dec.flag = 4;
        dec.length = length;
        dec.ctx = map.get();
        dec.pos = map->rgn.data_offset;
        // The list holds the first point, (0, 0), and grows as points come.
        void* block = nullptr;
        MDB_malloc(sizeof(scposn_type), &block, 1);
        owned->points = static_cast<scposn_type*>(block);
        owned->count = owned->capacity = 1;
        return MDB_decode_classic_poly(&dec, owned, 100, 0);
      };
      MDB_poly_type owned{};
      ASSERT_EQ(decode(static_cast<std::uint32_t>(stream.size()), &owned), 4u);
      EXPECT_EQ(owned.points[1].lon, big * 0x100);
      EXPECT_EQ(owned.points[1].lat, -big * 0x100);
      EXPECT_EQ(owned.points[3].lon, 0);
      // The latitude runs past 2^31 map units at 23 bits and wraps, as positions do.
      EXPECT_EQ(owned.points[3].lat, static_cast<std::int32_t>(static_cast<std::uint32_t>(-big - 4) << 8));
      EXPECT_EQ(stream[0] & 0xF, index);
      EXPECT_EQ((stream[0] >> 4) & 0xF, index);
      MDB_poly_clear(&owned);
      // A length that reaches past the file's end.
      const std::uint64_t size = static_cast<std::uint64_t>(MDB_file_seek(map->rgn.file, 0, 2));
      const auto beyond = static_cast<std::uint32_t>(size - map->rgn.data_offset + 16);
      EXPECT_EQ(decode(beyond, &owned), 0u);
      MDB_poly_clear(&owned);
    }
  }
}

}  // namespace

namespace {

// One subdivision of level 0 with two precision bits: a classic line whose
// precision entry is decoded by the map's precision coding.
mapkit::Map PrecisionMap(std::uint32_t coding, const Bytes& entry) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 1}};
  m.tre.subdivisions = {Sub(0x100000, 0x1F0000, 0x40, true)};
  mapkit::ObjectData d;
  d.lines = mapkit::ClassicPolyRecord(Line(0x06, 0x20, 1, 1, {{2, 0}, {0, 3}}));
  m.rgn.data = mapkit::SubdivisionData(d);
  m.tre.subdivisions[0].kinds = mapkit::Kinds(d);
  m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
  m.rgn.common.headerLength = 125;
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{0, 0, coding};
  m.rgn.precision = mapkit::Varnum(static_cast<std::uint32_t>(entry.size())) + entry;
  m.tre.extFlags = (2u << 11) | (1u << 15);
  m.tre.extRecordSize = 4;
  for (std::uint32_t o : {0u, static_cast<std::uint32_t>(m.rgn.precision.size())}) {
    mapkit::ExtRecord r;
    r.precision[4] = o;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

std::vector<Pos> ReadPrecise(const mapkit::Map& m) {
  mpltest::OpenMap map;
  EXPECT_EQ(map.Open(m), MDB_OK);
  MDB_uline_type line{};
  line.poly.id = 0x10001;
  EXPECT_EQ(MDB_get_line(map.get(), &line, 0x7FFF, nullptr), MDB_OK);
  std::vector<Pos> out = PointsOf(line.poly);
  MDB_poly_clear(&line.poly);
  return out;
}

Pos Fine(Pos p, int dlat, int dlon) { return {p.first + dlat * 0x40, p.second + dlon * 0x40}; }

TEST(ClassicPrecision, CodingOneAddsCorrectionsToEachPoint) {
  const Pos p0{0x100100, 0x1F0100}, p1{0x100100, 0x1F0300}, p2{0x100400, 0x1F0300};
  const Bytes entry = mapkit::PrecisionStream(2, {{1, -1}, {-2, 3}, {0, 1}});
  EXPECT_EQ(ReadPrecise(PrecisionMap(1, entry)),
            (std::vector<Pos>{Fine(p0, -1, 1), Fine(p1, 3, -2), Fine(p2, 1, 0)}));
  // An entry one point short drops the last point.
  const Bytes shortEntry = mapkit::PrecisionStream(2, {{1, -1}, {-2, 3}});
  EXPECT_EQ(ReadPrecise(PrecisionMap(1, shortEntry)),
            (std::vector<Pos>{Fine(p0, -1, 1), Fine(p1, 3, -2)}));
}

TEST(ClassicPrecision, CodingZeroDecodesTheEntryAtTheFinerResolution) {
  const Pos p0{0x100100, 0x1F0100};
  const Bytes entry = mapkit::ClassicStream({{9, 1}, {-3, 13}}, nullptr);
  const Pos q1 = Fine(p0, 1, 9), q2 = Fine(q1, 13, -3);
  EXPECT_EQ(ReadPrecise(PrecisionMap(0, entry)), (std::vector<Pos>{p0, q1, q2}));
}

}  // namespace
