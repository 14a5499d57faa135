// Tide and current stations: headers and constituents, reference station
// records with their tables, monthly values, the records of station points
// and the filling of missing table values.

#include <gtest/gtest.h>

#include <array>

#include "mpl/MDB_pub_tide.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

MDB_station_point_type StationPoint(std::uint8_t subtype, std::int32_t info, std::uint32_t flags = 0) {
  return MDB_station_point_type{0x1D, subtype, info, flags};
}

TEST(Tides, ReferenceWidthFollowsTheSectionLength) {
  const struct {
    std::uint32_t length;
    std::uint8_t width;
  } cases[] = {{1, 1}, {256, 1}, {257, 2}, {65536, 2}, {65537, 3}, {0x1000000, 3}, {0x1000001, 0}};
  for (const auto& c : cases) EXPECT_EQ(MDB_tide_ref_width(c.length), c.width) << c.length;

  // A link point stores its reference in one byte in a section of 256 bytes
  // and in two bytes in one of 257.
  for (std::uint32_t length : {256u, 257u}) {
    mapkit::Map m = mpltest::RecordsMap();
    const Bytes properties = length == 256 ? Bytes("\xF0\x01", 2) : Bytes("\x34\x01", 2);
    mpltest::PutTideSection(m, Bytes(length, '\0'), properties);
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK);
    const MDB_station_point_type p = StationPoint(2, 0);
    std::int32_t ref = 0;
    ASSERT_EQ(MDB_tide_read_link(map.get(), &p, &ref), MDB_OK);
    EXPECT_EQ(ref, length == 256 ? 0xF0 : 0x134);
  }
}

class TideStations : public ::testing::Test {
 protected:
  // Station 0: a header (5 h 30 min west) and four constituents; station at
  // `m_stream`: a current station with negative level, two constituents and
  // a trailer.
  void SetUp() override {
    Bytes tide = mapkit::TideHeaderBytes({5, true, 30, 1234});
    m_first = static_cast<std::uint32_t>(tide.size());
    tide += mapkit::ConstituentBytes({0x123, 7, 0x2AB});
    mapkit::Constituent zero{0x456, 8, 0x7ABC, false, true};
    tide += mapkit::ConstituentBytes(zero);
    mapkit::Constituent one{0x789, 9, 0xF123, false, true, 1};
    tide += mapkit::ConstituentBytes(one);
    mapkit::Constituent six{0xABC, 10, 0x1234, true, true, 6, 0x5DE, 9, -200};
    m_sixAt = static_cast<std::uint32_t>(tide.size());
    tide += mapkit::ConstituentBytes(six);
    m_stream = static_cast<std::uint32_t>(tide.size());
    mapkit::TideHeader stream{2, false, std::nullopt, 77, true, true};
    tide += mapkit::TideHeaderBytes(stream);
    tide += mapkit::ConstituentBytes({0x111, 1, 0x11});
    tide += mapkit::ConstituentBytes({0x222, 2, 0x22, true});
    tide += mapkit::StreamTrailer(0x9A5, true);
    // A constituent list that the section's end cuts short.
    m_open = static_cast<std::uint32_t>(tide.size());
    tide += mapkit::TideHeaderBytes({0, false, std::nullopt, 1});
    tide += mapkit::ConstituentBytes({0x333, 3, 0x33});
    m_map = mpltest::RecordsMap();
    mpltest::PutTideSection(m_map, tide);
    ASSERT_EQ(m_ctx.Open(m_map), MDB_OK);
  }

  mapkit::Map m_map;
  mpltest::OpenMap m_ctx;
  std::uint32_t m_first = 0, m_sixAt = 0, m_stream = 0, m_open = 0;
};

TEST_F(TideStations, HeaderAndConstituents) {
  MDB_tide_ref_info_type info{};
  info.reference = 0;
  ASSERT_EQ(MDB_tide_read_header(m_ctx.get(), &info), MDB_OK);
  EXPECT_EQ(info.time_zone, -330);
  EXPECT_EQ(info.level, 1234);
  EXPECT_EQ(info.header_size, 4);

  MDB_tide_constituent_ws_type w{};
  ASSERT_EQ(MDB_tide_first_constituent(m_ctx.get(), &info, &w), MDB_OK);
  // Short form: 10 phase bits, bits 8-9 from the first word.
  EXPECT_EQ(w.constituent.amplitude, 0x123u << 20);
  EXPECT_EQ(w.constituent.number, 7);
  EXPECT_EQ(w.constituent.phase, 0x2AB);
  EXPECT_EQ(w.constituent.correction, 0);
  // Long form, o = 0: 15 phase bits.
  ASSERT_EQ(MDB_tide_next_constituent(m_ctx.get(), &w), MDB_OK);
  EXPECT_EQ(w.constituent.phase, 0x7ABC);
  EXPECT_EQ(w.constituent.amplitude2, 0u);
  // o = 1: the flags byte alone gives phase bit 15.
  ASSERT_EQ(MDB_tide_next_constituent(m_ctx.get(), &w), MDB_OK);
  EXPECT_EQ(w.constituent.phase, 0xF123);
  // o = 6: an 11-byte record, 4 value bytes with the second amplitude and a
  // 9-bit correction; it is the last, so the walk ends.
  const std::int64_t at = w.position;
  EXPECT_EQ(at, std::int64_t{m_ctx->lbl.tide_offset} + m_sixAt);
  ASSERT_EQ(MDB_tide_next_constituent(m_ctx.get(), &w), MDB_OK);
  EXPECT_EQ(w.constituent.amplitude2, 0x5DEu << 20);
  EXPECT_EQ(w.constituent.correction, -200);
  EXPECT_EQ(w.constituent.number, 10);
  EXPECT_EQ(w.position, -1);
  EXPECT_EQ(MDB_tide_next_constituent(m_ctx.get(), &w), MDB_ABSENT);

  // The section's end ends a list whose last record has no end bit.
  info.reference = static_cast<std::int32_t>(m_open);
  ASSERT_EQ(MDB_tide_read_header(m_ctx.get(), &info), MDB_OK);
  ASSERT_EQ(MDB_tide_first_constituent(m_ctx.get(), &info, &w), MDB_OK);
  EXPECT_EQ(w.constituent.number, 3);
  EXPECT_EQ(w.position, -1);
}

TEST_F(TideStations, StreamHeaderWalksToItsTrailer) {
  MDB_tide_ref_info_type info{};
  info.reference = static_cast<std::int32_t>(m_stream);
  ASSERT_EQ(MDB_tide_read_stream_header(m_ctx.get(), &info), MDB_OK);
  EXPECT_EQ(info.level, -77);
  EXPECT_EQ(info.time_zone, 120);
  EXPECT_EQ(info.stream_flag, 0x80000000u);
  EXPECT_EQ(info.default_amplitude2, 0x9A5u << 20);
  MDB_tide_constituent_ws_type w{};
  ASSERT_EQ(MDB_tide_first_constituent(m_ctx.get(), &info, &w), MDB_OK);
  EXPECT_EQ(w.constituent.amplitude2, 0x9A5u << 20);  // the station's default
  // The plain reader keeps the level's sign.
  ASSERT_EQ(MDB_tide_read_header(m_ctx.get(), &info), MDB_OK);
  EXPECT_EQ(info.level, 77);
}

TEST_F(TideStations, ReferencesOutsideTheSectionAreAbsent) {
  for (std::int32_t ref : {-1, -5, static_cast<std::int32_t>(m_ctx->lbl.tide_length), 0x7FFFFFFF}) {
    MDB_tide_ref_info_type info{};
    info.reference = ref;
    EXPECT_EQ(MDB_tide_read_header(m_ctx.get(), &info), MDB_ABSENT) << ref;
    EXPECT_EQ(MDB_tide_read_stream_header(m_ctx.get(), &info), MDB_ABSENT) << ref;
    MDB_tide_constituent_ws_type w{};
    EXPECT_EQ(MDB_tide_first_constituent(m_ctx.get(), &info, &w), MDB_ABSENT);
    MDB_tide_station_type s;
    EXPECT_EQ(MDB_tide_read_station(m_ctx.get(), ref, &s), MDB_ABSENT);
    std::int32_t v = 0;
    std::uint16_t scale = 0;
    EXPECT_EQ(MDB_tide_monthly_value(m_ctx.get(), ref, 1, &v, &scale), MDB_ABSENT);
  }
}

TEST(Tides, CorrectionWiderThanItsBytesIsBadData) {
  // o = 2 carries one value byte: a 9-bit correction cannot fit.
  mapkit::Constituent c{1, 1, 0, true, true, 2, std::nullopt, 9, 0};
  Bytes tide = mapkit::TideHeaderBytes({}) + mapkit::ConstituentBytes(c);
  tide[5 + 3] = static_cast<char>(9 << 2);
  mapkit::Map m = mpltest::RecordsMap();
  mpltest::PutTideSection(m, tide);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  MDB_tide_ref_info_type info{};
  ASSERT_EQ(MDB_tide_read_header(map.get(), &info), MDB_OK);
  MDB_tide_constituent_ws_type w{};
  EXPECT_EQ(MDB_tide_first_constituent(map.get(), &info, &w), MDB_FAIL);
}

TEST(Tides, FillTable) {
  std::int32_t t[13];
  for (auto& v : t) v = 511;
  EXPECT_FALSE(MDB_tide_fill_table(t, 511));
  t[1] = 3;
  ASSERT_TRUE(MDB_tide_fill_table(t, 511));
  for (std::int32_t v : t) EXPECT_EQ(v, 3);
  // Entries 1-6 take the next entry (else the previous), 7-11 the previous
  // one (else the next), in table order.
  std::int32_t u[13] = {9999, 1, 9999, 4, 9999, 9999, 9999, 9999, 9, 9999, 9999, 12, 9999};
  ASSERT_TRUE(MDB_tide_fill_table(u, 9999));
  const std::int32_t expected[13] = {1, 1, 4, 4, 4, 4, 4, 4, 9, 9, 9, 12, 12};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(u[i], expected[i]) << i;
}

class ReferenceStation : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::TideStation s;
    s.hours = 3;
    s.minutes = 15;
    s.valueA = 300;
    s.wideA = true;
    s.p = {0x100, 0x200, 0x300, 0x400, 0x500, 0x600};
    s.k = {150, 250, 350, 450};
    s.wideK = true;
    s.extended = true;
    s.k5 = 55;
    s.k6 = 66;
    s.further = 0x10;
    s.tableA = {{0x08, {1, 2, 3, -4, 5, 6, 7, 8}}};
    s.tableB = {{0x3 | (1 << 2) | (2 << 4), {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110},
                                               {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11},
                                               {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}}}};
    Bytes tide = mapkit::TideStationBytes(s);
    m_monthly = static_cast<std::uint32_t>(tide.size());
    tide += mapkit::MonthlyValues(5, true, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    m_map = mpltest::RecordsMap();
    mpltest::PutTideSection(m_map, tide);
    ASSERT_EQ(m_ctx.Open(m_map), MDB_OK);
    ASSERT_EQ(MDB_tide_read_station(m_ctx.get(), 0, &m_station), MDB_OK);
  }

  mapkit::Map m_map;
  mpltest::OpenMap m_ctx;
  MDB_tide_station_type m_station{};
  std::uint32_t m_monthly = 0;
};

TEST_F(ReferenceStation, Fields) {
  const MDB_tide_station_type& s = m_station;
  EXPECT_EQ(s.time_zone, 195);
  EXPECT_EQ(s.value_a, 300);
  EXPECT_EQ(s.p[0], 0x100u << 20);
  EXPECT_EQ(s.p[5], 0x600u << 20);
  EXPECT_EQ(s.k[3], 450);
  EXPECT_EQ(s.k5, 55);
  EXPECT_EQ(s.k6, 66);
  EXPECT_EQ(s.further, 0x10);
  EXPECT_EQ(s.g, 0x08);
  EXPECT_EQ(s.h, 0x3 | (1 << 2) | (2 << 4));
}

TEST_F(ReferenceStation, OffsetTablesAndMonthlyValues) {
  std::int32_t v = 0;
  std::uint16_t scale = 0;
  // Table A with G bit 3: scale 1000, A x 10 + sum.
  ASSERT_EQ(MDB_tide_offset_a(m_ctx.get(), &m_station, 3, &v, &scale), MDB_OK);
  EXPECT_EQ(scale, 1000);
  EXPECT_EQ(v, 300 * 10 + (1 + 2 + 3 - 4));
  EXPECT_EQ(MDB_tide_offset_a(m_ctx.get(), &m_station, 8, &v, &scale), MDB_ABSENT);
  // List 0 (code 3: tenths of a degree): the first five sum to 15.0 degrees,
  // 170.67 angle units, rounded to 171 and added to P1.
  ASSERT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 6, 0, &v, &scale), MDB_OK);
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(0x100 + 171) << 20);
  // List 2 (code 1: degrees, signed bytes): -10 degrees = -113.8 -> -114.
  ASSERT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 5, 2, &v, &scale), MDB_OK);
  EXPECT_EQ(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(0x200 - 114) << 20);
  // List 4 (code 2): K1 + sum at scale 100.
  ASSERT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 3, 4, &v, &scale), MDB_OK);
  EXPECT_EQ(scale, 100);
  EXPECT_EQ(v, 150 + 100 + 200);
  // List 6 is absent, counts outside 1-12 are beyond the list.
  EXPECT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 3, 6, &v, &scale), MDB_ABSENT);
  EXPECT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 13, 0, &v, &scale), MDB_ABSENT);
  EXPECT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 0, 0, &v, &scale), MDB_ABSENT);
  EXPECT_EQ(MDB_tide_offset_b(m_ctx.get(), &m_station, 1, 3, &v, &scale), MDB_ABSENT);
  // Monthly values of 4 bits: base 5 plus the first n.
  ASSERT_EQ(MDB_tide_monthly_value(m_ctx.get(), static_cast<std::int32_t>(m_monthly), 4, &v, &scale), MDB_OK);
  EXPECT_EQ(v, 5 + 1 + 2 + 3 + 4);
  EXPECT_EQ(scale, 100);
  ASSERT_EQ(MDB_tide_monthly_value(m_ctx.get(), static_cast<std::int32_t>(m_monthly), 12, &v, &scale), MDB_OK);
  EXPECT_EQ(v, 5 + 78);
  EXPECT_EQ(MDB_tide_monthly_value(m_ctx.get(), static_cast<std::int32_t>(m_monthly), 13, &v, &scale), MDB_ABSENT);
  // A station without table A.
  MDB_tide_station_type none = m_station;
  none.flags &= ~0x2000;
  EXPECT_EQ(MDB_tide_offset_a(m_ctx.get(), &none, 0, &v, &scale), MDB_ABSENT);
}

TEST(Tides, StationPoints) {
  // Tide point (subtype 1): 16-bit X with a minutes byte, a 16-bit L and a
  // Y of mode 1; current point (subtype 5); tidal stream (subtype 7).
  Bytes props;
  auto add = [&](const Bytes& b) {
    const auto at = static_cast<std::int32_t>(props.size());
    props += b;
    return at;
  };
  const std::uint32_t x = 5 | (6u << 3) | (2u << 6) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13) |
                          (1u << 14);
  Bytes tp;
  mapkit::Append(tp, 0x20, 1);
  mapkit::Append(tp, x, 2);
  mapkit::Append(tp, 45, 1);
  mapkit::Append(tp, 0x80 | (0x10 << 8), 2);
  mapkit::Append(tp, 120 | (0xFF << 8), 2);
  const std::int32_t tideAt = add(tp);
  Bytes cp;
  mapkit::Append(cp, 0x21, 1);
  mapkit::Append(cp, 0x10 | (0x20 << 8), 2);
  const std::uint32_t cx = 4 | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 8) | (3u << 10) | (1u << 12);
  mapkit::Append(cp, cx, 2);
  mapkit::Append(cp, 10, 1);
  mapkit::Append(cp, 0x34 | (0x12 << 8), 2);
  mapkit::Append(cp, 0x02 | (0x01 << 8) | (0x03u << 16) | (0x05u << 24), 4);
  const std::int32_t currentAt = add(cp);
  mapkit::TideStation station;
  station.hours = 1;
  Bytes tide = mapkit::TideStationBytes(station);
  mapkit::TidalStream ts;
  ts.reference = 0;
  ts.levels = static_cast<std::uint32_t>(tide.size());
  ts.flags = (7u << 4) | 1;
  for (int i = 0; i < 13; ++i) {
    ts.tables[0][i] = i == 2 ? 511 : 100 + i;
    ts.tables[2][i] = i == 5 ? 511 : 50;  // 9 bits: all ones is missing
  }
  ts.tables[2][6] = 77;
  const std::int32_t streamAt = add(mapkit::TidalStreamBytes(ts));

  tide += mapkit::LevelTable(0x80 | (2 << 4) | 1 | (1 << 8), 9, {1, 2, 3});
  mapkit::Map m = mpltest::RecordsMap();
  mpltest::PutTideSection(m, tide, props);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);

  MDB_station_point_type p = StationPoint(1, tideAt);
  MDB_tide_point_type t{};
  ASSERT_EQ(MDB_tide_read_point(map.get(), &p, &t), MDB_OK);
  EXPECT_EQ(t.reference, 0x20);
  EXPECT_EQ(t.time_zone, -(2 * 60 + 45));
  EXPECT_EQ(t.time_offset[0], ((5 << 8) | 0x80) - 2048);
  EXPECT_EQ(t.time_offset[1], ((6 << 8) | 0x10) - 2048);
  EXPECT_EQ(t.height_factor[0], 120 + 256);
  EXPECT_EQ(t.height_factor[1], 120 + 256);
  EXPECT_EQ(t.height_offset[0], (0xFF + 256) - 512);
  // Subtype 6 reads only the reference, with the defaults.
  p.subtype = 6;
  ASSERT_EQ(MDB_tide_read_point(map.get(), &p, &t), MDB_OK);
  EXPECT_EQ(t.height_factor[0], 100);
  EXPECT_EQ(t.time_zone, 0);
  // Another type or subtype is absent without reading.
  p.subtype = 3;
  EXPECT_EQ(MDB_tide_read_point(map.get(), &p, &t), MDB_ABSENT);
  p = StationPoint(0, tideAt);
  p.type = 0x1E;
  EXPECT_EQ(MDB_tide_read_point(map.get(), &p, &t), MDB_ABSENT);

  p = StationPoint(5, currentAt, 1 | 8);
  MDB_current_point_type c{};
  ASSERT_EQ(MDB_current_read_point(map.get(), &p, &c), MDB_OK);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.direction[0], 0x110);
  EXPECT_EQ(c.direction[1], 0x20);
  EXPECT_EQ(c.time_zone, -(4 * 60 + 10));
  EXPECT_EQ(c.factor[0], 0x112);
  EXPECT_EQ(c.factor[1], 0x34);
  EXPECT_EQ(c.time_offset[0], 0x102);
  EXPECT_EQ(c.time_offset[2], 0x102 - (0x301 - 1024));
  EXPECT_EQ(c.time_offset[1], 0x102 - 0x103);
  EXPECT_EQ(c.time_offset[3], 0x102 - 5);

  p = StationPoint(7, streamAt);
  MDB_tidal_stream_type s{};
  ASSERT_EQ(MDB_tidal_stream_read(map.get(), &p, &s), MDB_OK);
  EXPECT_EQ(s.table[0][2], 103);  // filled from the next entry
  EXPECT_EQ(s.table[1][0], 100);  // table 2 absent: a copy of table 1
  EXPECT_EQ(s.table[2][5], 77);   // 9999, then filled from the next entry
  EXPECT_EQ(s.table[3][12], 50);  // table 4 absent: a copy of table 3
  // c = 0x181: 4-bit first level, negated; deltas of 3 bits.
  EXPECT_EQ(s.level[0], -9);
  EXPECT_EQ(s.level[3], -9 + 1 + 2 + 3);
  ASSERT_TRUE(s.has_station);
  EXPECT_EQ(s.time_zone, 60);
}

}  // namespace
