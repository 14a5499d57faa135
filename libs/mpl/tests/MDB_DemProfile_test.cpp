// Elevation profiles along a line across tiles and maps.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/tests/DemFixture.h"

namespace {

constexpr std::int32_t kStep = 0x1000;
constexpr std::int32_t kWest = 0x100000, kNorth = 0x200000;

// A map of `tiles` tiles of 4 x 4 samples side by side, its first sample
// column `first` samples east of kWest; the sample at global column x and
// row y has the elevation 10 x + y metres.
mapkit::Map ProfileMap(std::uint32_t mapId, std::uint32_t first, std::uint32_t tiles) {
  mapkit::DemLevel l = mpltest::DemGrid(4, 4, tiles, 1, 4, 4);
  l.west = kWest + static_cast<std::int32_t>(first) * kStep;
  l.tileFlags = 1 | 8;  // two-byte offsets and ranges
  std::vector<mapkit::DemTileSpec> specs;
  for (std::uint32_t t = 0; t < tiles; ++t) {
    std::vector<std::uint16_t> codes;
    for (std::uint32_t y = 0; y < 4; ++y)
      for (std::uint32_t x = 0; x < 4; ++x) codes.push_back(static_cast<std::uint16_t>(10 * (first + 4 * t + x) + y));
    specs.push_back({0, 400, {}, codes});
  }
  mapkit::SetDemTiles(l, specs);
  mapkit::Map m = mpltest::DemMap(l);
  m.tre.mapId = mapId;
  m.tre.north = kNorth;
  m.tre.west = l.west;
  m.tre.south = kNorth - 3 * kStep;
  m.tre.east = l.west + static_cast<std::int32_t>(4 * tiles) * kStep - 1;
  return m;
}

scposn_type At(double x, double y) {
  return scposn_type{static_cast<std::int32_t>(kNorth - y * kStep), static_cast<std::int32_t>(kWest + x * kStep)};
}

std::int32_t Metres(double m) { return static_cast<std::int32_t>(m * 256); }

// Map 1: two tiles (columns 0 to 7); map 2 to its east: one tile (8 to 11).
class DemProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [id, first, tiles] : {std::tuple{1u, 0u, 2u}, std::tuple{2u, 8u, 1u}}) {
      m_maps.push_back(std::make_unique<mpltest::DemContext>());
      ASSERT_EQ(m_maps.back()->Open(ProfileMap(id, first, tiles)), MDB_OK);
    }
  }

  static int Maps(std::uint32_t after, const MDB_rect_type*, MDB_work_area_tag_type** ctx, void* user) {
    auto* self = static_cast<DemProfile*>(user);
    ++self->m_asked;
    if (self->m_endless) {
      *ctx = self->m_maps[0]->get();
      return MDB_OK;
    }
    for (auto& m : self->m_maps)
      if ((*m)->map_id > after) {
        *ctx = m->get();
        return MDB_OK;
      }
    return MDB_ABSENT;
  }
  static int Open(std::uint32_t mapId, MDB_work_area_tag_type** ctx, void* user) {
    for (auto& m : static_cast<DemProfile*>(user)->m_maps)
      if ((*m)->map_id == mapId) {
        *ctx = m->get();
        return MDB_OK;
      }
    return MDB_ABSENT;
  }
  static int Fallback(MDB_work_area_tag_type** ctx, void* user) {
    ++static_cast<DemProfile*>(user)->m_fallbacks;
    *ctx = nullptr;
    return MDB_ABSENT;
  }

  // A request over this fixture's maps with a fresh work area.
  MDB_profile_request_type Request(std::uint32_t workSize, std::uint8_t mode = 0) {
    m_work.assign(workSize, 0);
    MDB_profile_request_type r{};
    r.mode = mode;
    r.work = m_work.data();
    r.work_size = workSize;
    r.map_fn = Maps;
    r.map_data = this;
    r.open_fn = Open;
    r.open_data = this;
    r.fallback_map_fn = Fallback;
    r.fallback_map_data = this;
    return r;
  }
  int Profile(const std::vector<scposn_type>& line, std::uint32_t wanted, const MDB_profile_request_type& r) {
    m_out.assign(wanted, 0);
    m_result = MDB_profile_result_type{};
    m_result.wanted = wanted;
    m_result.elevations = m_out.data();
    return MDB_calc_profile(&r, line.data(), static_cast<std::uint32_t>(line.size()), &m_result);
  }
  int Profile(const std::vector<scposn_type>& line, std::uint32_t wanted, std::uint32_t workSize = 1 << 20,
              std::uint8_t mode = 0) {
    return Profile(line, wanted, Request(workSize, mode));
  }

  std::vector<std::unique_ptr<mpltest::DemContext>> m_maps;
  std::vector<std::uint8_t> m_work;
  std::vector<std::int32_t> m_out;
  MDB_profile_result_type m_result{};
  int m_asked = 0, m_fallbacks = 0;
  bool m_endless = false;
};

TEST_F(DemProfile, TwoSamplesGiveTheEndPoints) {
  for (std::uint8_t mode : {0, 2}) {
    ASSERT_EQ(Profile({At(1, 1), At(6, 2)}, 2, 1 << 20, mode), MDB_OK) << int(mode);
    EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(11), Metres(62)})) << int(mode);
  }
  // Evenly spaced along a line of three points; the last lies at the end.
  ASSERT_EQ(Profile({At(0, 0), At(4, 0), At(4, 2)}, 4), MDB_OK);
  EXPECT_EQ(m_result.length, 6u * kStep);
  EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(0), Metres(20), Metres(40), Metres(42)}));
  // One wanted sample is the line's start.
  ASSERT_EQ(Profile({At(2, 1), At(6, 2)}, 1), MDB_OK);
  EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(21)}));
}

TEST_F(DemProfile, MalformedRequests) {
  EXPECT_EQ(Profile({At(1, 1), At(1, 1)}, 2), MDB_FAIL);
  EXPECT_EQ(Profile({At(1, 1)}, 2), MDB_FAIL);
  EXPECT_EQ(Profile({At(1, 1), At(2, 1)}, 0), MDB_FAIL);
  MDB_profile_request_type r{};
  r.map_fn = Maps;
  std::vector<scposn_type> line{At(1, 1), At(2, 1)};
  std::int32_t out[2];
  MDB_profile_result_type res{};
  res.wanted = 2;
  res.elevations = out;
  EXPECT_EQ(MDB_calc_profile(&r, line.data(), 2, &res), MDB_FAIL);  // no open callback
}

TEST_F(DemProfile, AWorkAreaOneByteTooSmall) {
  const std::vector<scposn_type> line{At(0.5, 0.5), At(7.5, 2.5)};
  const std::uint32_t wanted = 50;
  const std::uint32_t need = 8 * 1 + MDB_PROFILE_SAMPLE_BYTES * wanted + MDB_PROFILE_TABLE_MIN_BYTES +
                             MDB_dem_buffer_size(m_maps[0]->get(), 0);
  ASSERT_EQ(Profile(line, wanted, need - 1), MDB_NO_ROOM);
  ASSERT_EQ(Profile(line, wanted, 2 * (need - 1)), MDB_OK);
  const std::vector<std::int32_t> doubled = m_out;
  EXPECT_EQ(doubled[0], Metres(5.5));
  EXPECT_EQ(doubled[49], Metres(77.5));
  ASSERT_EQ(Profile(line, wanted, need), MDB_OK);
  EXPECT_EQ(m_out, doubled);
  // Less than the records need fails before any map is asked.
  m_asked = 0;
  EXPECT_EQ(Profile(line, wanted, 8 + MDB_PROFILE_SAMPLE_BYTES * wanted), MDB_NO_ROOM);
  EXPECT_EQ(m_asked, 0);
}

TEST_F(DemProfile, BlocksAcrossTilesAndMaps) {
  struct Case {
    double x, y;
  };
  // Values grow linearly, so each interpolated block gives 10 x + y.
  const Case cases[] = {
      {3.5, 1.25},   // across the two tiles of map 1
      {7.5, 0.5},    // across the edge of map 1 into map 2
      {5.25, 2.75},  // inside one tile
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Profile({At(c.x, c.y), At(c.x + 0.25, c.y)}, 2), MDB_OK) << c.x;
    EXPECT_EQ(m_out[0], Metres(10 * c.x + c.y)) << c.x << " " << c.y;
  }
  // The last row of a map has no row below it: it is taken on that row.
  ASSERT_EQ(Profile({At(9.5, 3), At(10.5, 3)}, 2), MDB_OK);
  EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(98), Metres(108)}));
}

TEST_F(DemProfile, SamplesNothingCoversStayUnknown) {
  ASSERT_EQ(Profile({At(10, 1), At(20, 1)}, 3), MDB_OK);
  EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(101), MDB_ELEV_UNKNOWN, MDB_ELEV_UNKNOWN}));
  EXPECT_EQ(m_fallbacks, 2);
  // A map callback that never answers 3 is cut off.
  m_endless = true;
  m_asked = 0;
  ASSERT_EQ(Profile({At(30, 1), At(40, 1)}, 2), MDB_OK);
  EXPECT_EQ(m_out, (std::vector<std::int32_t>{MDB_ELEV_UNKNOWN, MDB_ELEV_UNKNOWN}));
  EXPECT_LE(m_asked, static_cast<int>(2 * MDB_PROFILE_MAX_MAPS));
}

TEST_F(DemProfile, TheMapsKeepTheirDemState) {
  MDB_work_area_tag_type* ctx = m_maps[0]->get();
  const void* decoder = ctx->dem.decoder;
  ASSERT_EQ(Profile({At(0.5, 0.5), At(11, 2)}, 20), MDB_OK);
  EXPECT_EQ(ctx->dem.decoder, decoder);
  EXPECT_EQ(ctx->dem.current_level, 0);
  // Its own decoder still serves it.
  const scposn_type p = At(6, 1);
  std::int32_t e = 0;
  ASSERT_EQ(MDB_dem_elevation_at(ctx, &p, 0, &e), MDB_OK);
  EXPECT_EQ(e, Metres(61));
}

}  // namespace

namespace {

// A segment's length in map units: its east-west part shrinks with the
// cosine of its mean latitude. The lengths below are worked out by hand.
// Each is the root rounded to the nearest unit, also where it lies a hair
// below or above a half: k^4 + k^2 = r^2 + r for r = k^2 rounds down,
// (k^2 - 1)^2 + k^2 = r^2 + r + 1 for r = k^2 - 1 rounds up (k = 128).
TEST(LineLengths, EachSegmentMeasuredOnTheGroundAtItsMeanLatitude) {
  constexpr std::int32_t kSixty = 715827883;      // 60 degrees north
  constexpr std::int32_t kFortyFive = 536870912;  // 45 degrees north
  struct Case_t {
    scposn_type from, to;
    std::uint32_t length;
  };
  const Case_t cases[] = {
      {{0, 0}, {0, 0}, 0},
      {{0, 0}, {3, 4}, 5},
      {{0, 0}, {-3, -4}, 5},
      {{-1000, 0}, {1000, 1500}, 2500},  // across the equator: its mean latitude is 0
      {{kSixty, 0}, {kSixty, 1000}, 500},
      {{-kSixty, 5000}, {-kSixty, 3000}, 1000},
      {{kSixty, 0}, {kSixty + 1000, 0}, 1000},  // north alone is never shortened
      {{kFortyFive, 0}, {kFortyFive, 1414214}, 1000000},
      {{kSixty, 0}, {kSixty, 1 << 30}, 1u << 29},
      {{0, 0x7FFFFFF0}, {0, static_cast<std::int32_t>(0x80000010u)}, 32},  // the short way round 180 degrees
      // Mean latitude 0 and half a unit off it, the cosine 1 in both.
      {{-8192, 0}, {8192, 128}, 16384},
      {{-8191, 0}, {8192, 128}, 16384},
  };
  for (const Case_t& c : cases) {
    const scposn_type points[] = {c.from, c.to};
    MDB_line_length_type length{};
    std::uint64_t total = 0;
    ASSERT_EQ(MDB_line_lengths(points, 2, &length, &total), MDB_OK);
    EXPECT_EQ(length.length, c.length) << c.from.lat << " " << c.to.lon;
    EXPECT_EQ(length.start, 0u);
    EXPECT_EQ(total, c.length);
  }
  // Along a line each segment starts where the one before ended.
  const std::vector<scposn_type> line{{kSixty, 0}, {kSixty, 1000}, {kSixty + 1000, 1000}, {kSixty + 1000, 3000}};
  std::vector<MDB_line_length_type> lengths(line.size() - 1);
  std::uint64_t total = 0;
  ASSERT_EQ(MDB_line_lengths(line.data(), static_cast<std::uint32_t>(line.size()), lengths.data(), &total), MDB_OK);
  EXPECT_EQ(lengths[0].start, 0u);
  EXPECT_EQ(lengths[1].start, 500u);
  EXPECT_EQ(lengths[2].start, 1500u);
  EXPECT_EQ(lengths[2].length, 1000u);
  EXPECT_EQ(total, 2500u);
}

// A long line's entries are its segments measured one at a time, each
// starting where the one before ends; a line longer than 2^32 - 1 units
// fails, however its length is reached.
TEST(LineLengths, ALongLineIsItsSegmentsOneAfterAnother) {
  // A walk from 30 degrees south some 38 degrees north and back, steps of
  // every direction and a few thousand units, some of them none.
  std::vector<scposn_type> walk{{-357913941, 12345}};
  std::uint32_t seed = 1;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  while (walk.size() < 900001) {
    const scposn_type& last = walk.back();
    const std::int32_t north = walk.size() < 450000 ? 1000 : -1000;
    const std::int32_t dlat = north + static_cast<std::int32_t>(next() >> 20) - 2048;
    const std::int32_t dlon = next() % 7 == 0 ? 0 : static_cast<std::int32_t>(next() >> 20) - 2048;
    walk.push_back(next() % 11 == 0 ? last : scposn_type{last.lat + dlat, last.lon + dlon});
  }
  const auto count = static_cast<std::uint32_t>(walk.size());
  std::vector<MDB_line_length_type> lengths(count - 1, MDB_line_length_type{7, 7});
  std::uint64_t total = 0;
  ASSERT_EQ(MDB_line_lengths(walk.data(), count, lengths.data(), &total), MDB_OK);
  std::uint64_t start = 0;
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    MDB_line_length_type alone{};
    std::uint64_t length = 0;
    ASSERT_EQ(MDB_line_lengths(&walk[i], 2, &alone, &length), MDB_OK);
    ASSERT_EQ(lengths[i].start, start) << i;
    ASSERT_EQ(lengths[i].length, length) << i;
    start += length;
  }
  EXPECT_EQ(total, start);
  std::uint64_t alone = 0;
  EXPECT_EQ(MDB_line_lengths(walk.data(), count, nullptr, &alone), MDB_OK);
  EXPECT_EQ(alone, total);

  // North and south by 14316 units: 2^32 - 1 in all after the last
  // segment, and one unit too long.
  constexpr std::uint32_t kSegments = 300000;
  constexpr std::uint64_t kLast = 0xFFFFFFFFull - std::uint64_t{14316} * (kSegments - 1);
  for (const std::uint64_t last : {kLast, kLast + 1}) {
    std::vector<scposn_type> zigzag;
    for (std::uint32_t i = 0; i < kSegments; ++i) zigzag.push_back({i % 2 == 0 ? 0 : 14316, 0});
    zigzag.push_back({zigzag.back().lat == 0 ? static_cast<std::int32_t>(last) : 14316 - static_cast<std::int32_t>(last), 0});
    std::vector<MDB_line_length_type> out(kSegments);
    std::uint64_t sum = 1;
    const int st = MDB_line_lengths(zigzag.data(), kSegments + 1, out.data(), &sum);
    if (last == kLast) {
      ASSERT_EQ(st, MDB_OK);
      EXPECT_EQ(sum, 0xFFFFFFFFull);
      EXPECT_EQ(out.back().start, 0xFFFFFFFFull - kLast);
      EXPECT_EQ(out.back().length, kLast);
    } else {
      EXPECT_EQ(st, MDB_FAIL);
      EXPECT_EQ(sum, 0u);
    }
  }
}

// The position at a distance lies on the segment whose span holds it (one
// of no length holds none), the last beyond the end, wherever the search
// starts; a segment's start is its first point, beyond the end the last.
TEST(LinePosition, TheSegmentHoldingTheDistanceFromAnyStart) {
  std::vector<scposn_type> line{{0, 0}};
  std::uint32_t seed = 7;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  while (line.size() < 5001) {
    const scposn_type& last = line.back();
    line.push_back(next() % 5 == 0 ? last
                                   : scposn_type{last.lat + static_cast<std::int32_t>(next() >> 22) - 512,
                                                 last.lon + static_cast<std::int32_t>(next() >> 22) - 512});
  }
  const auto count = static_cast<std::uint32_t>(line.size());
  std::vector<MDB_line_length_type> lengths(count - 1);
  std::uint64_t total = 0;
  ASSERT_EQ(MDB_line_lengths(line.data(), count, lengths.data(), &total), MDB_OK);
  constexpr std::uint64_t kUnit = 32768;
  const auto holding = [&](std::uint64_t distance) {
    for (std::uint32_t s = 0; s + 1 < count; ++s)
      if (distance < (std::uint64_t{lengths[s].start} + lengths[s].length) * kUnit) return s;
    return count - 2;
  };
  std::uint32_t previous = 0;
  for (std::uint64_t distance = 0; distance <= (total + 2) * kUnit; distance += 997 * kUnit + 12345) {
    const std::uint32_t expected = holding(distance);
    scposn_type first{};
    for (const std::uint32_t from : {expected, 0u, previous, count, expected / 2}) {
      std::uint32_t segment = from;
      scposn_type p{};
      MDB_line_position_at(line.data(), count, distance, lengths.data(), &segment, &p);
      ASSERT_EQ(segment, expected) << distance << " from " << from;
      if (from == expected) first = p;
      EXPECT_EQ(p.lat, first.lat) << distance << " from " << from;
      EXPECT_EQ(p.lon, first.lon) << distance << " from " << from;
    }
    previous = expected;
  }
  for (std::uint32_t s = 0; s + 1 < count; ++s) {
    if (lengths[s].length == 0) continue;
    std::uint32_t segment = 0;
    scposn_type p{};
    MDB_line_position_at(line.data(), count, std::uint64_t{lengths[s].start} * kUnit, lengths.data(), &segment, &p);
    ASSERT_EQ(segment, s);
    EXPECT_EQ(p.lat, line[s].lat) << s;
    EXPECT_EQ(p.lon, line[s].lon) << s;
  }
  std::uint32_t segment = 0;
  scposn_type end{};
  MDB_line_position_at(line.data(), count, (total + 1) * kUnit, lengths.data(), &segment, &end);
  EXPECT_EQ(end.lat, line.back().lat);
  EXPECT_EQ(end.lon, line.back().lon);
}

TEST(DemProfileLevel, TheLevelAndInterpolationBySpacingAndMode) {
  mapkit::Map m = ProfileMap(1, 0, 1);
  mapkit::DemLevel coarse = mpltest::DemGrid(2, 2, 1, 1, 2, 2);
  coarse.level = 1;
  coarse.latStep = coarse.lonStep = 0x4000;
  mapkit::SetDemTiles(coarse, {{0, 0, {}, {}}});
  m.dem->levels.push_back(coarse);
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(m), MDB_OK);
  const std::uint64_t fine = std::uint64_t{0x1000} * 32768, middle = std::uint64_t{0x2000} * 32768,
                      wide = std::uint64_t{0x8000} * 32768;
  struct Case {
    std::uint8_t mode;
    std::uint64_t spacing;
    std::uint8_t level, interpolate;
  };
  const Case cases[] = {
      {0, fine, 0, 1},   {0, middle, 1, 1}, {0, wide, 1, 1},  // the last level with data when none reaches
      {1, fine, 0, 1},   {1, middle, 0, 0},                   // the more detailed level, not interpolated
      {2, middle, 1, 0}, {3, wide, 0, 1},                   // modes 3 and 4 take the most detailed level
      {4, fine, 0, 1},   {4, middle, 0, 0},                 // interpolated while the spacing is within reach
  };
  for (const Case& c : cases) {
    std::uint8_t level = 9, interpolate = 9, noData = 9;
    map->dem.current_level = 9;
    MDB_profile_select_level(map.get(), c.mode, c.spacing, &level, &interpolate, &noData);
    EXPECT_EQ(noData, 0) << int(c.mode) << " " << c.spacing;
    EXPECT_EQ(level, c.level) << int(c.mode) << " " << c.spacing;
    EXPECT_EQ(interpolate, c.interpolate) << int(c.mode) << " " << c.spacing;
    EXPECT_EQ(map->dem.current_level, c.level);
  }
  mpltest::OpenMap plain;
  ASSERT_EQ(plain.Open(mapkit::SmallMap()), MDB_OK);
  std::uint8_t level = 9, interpolate = 9, noData = 0;
  MDB_profile_select_level(plain.get(), 0, fine, &level, &interpolate, &noData);
  EXPECT_EQ(noData, 1);
}

}  // namespace

namespace {

constexpr std::int32_t kProfileCentreLat = 0x100000, kProfileCentreLon = 0x200000;

// Flat elevation data of `metres` over 4 x 4 samples `step` apart from
// (north, west), the map's bounds around it.
mapkit::Map FlatDemMap(std::uint32_t mapId, std::int32_t north, std::int32_t west, std::int32_t step,
                       std::int16_t metres) {
  mapkit::DemLevel l = mpltest::DemGrid(4, 4, 1, 1, 4, 4);
  l.north = north;
  l.west = west;
  l.latStep = l.lonStep = step;
  l.tileFlags = 1 | 4 | 8 | 16;  // two-byte offsets, bases and ranges, flags bytes
  mapkit::SetDemTiles(l, {{metres, 0, 0, {}}});
  mapkit::Map m = mpltest::DemMap(l);
  m.tre.mapId = mapId;
  m.tre.north = north;
  m.tre.west = west;
  m.tre.south = north - 3 * step;
  m.tre.east = west + 3 * step;
  return m;
}

// Map 1: 500 m from 0x1800 north-west of the centre to the centre, its
// data bounded by an area of type 98 of 0x1000 round the centre when its
// flags say so; map 2: 300 m over a wider square.
mapkit::Map AreaBoundedMap(std::uint32_t treFlags) {
  mapkit::Map m = FlatDemMap(1, kProfileCentreLat + 0x1800, kProfileCentreLon - 0x1800, 0x800, 500);
  m.tre.flags = treFlags;
  m.tre.levels = {{1, 22, 1}, {0, 24, 1}};
  m.tre.subdivisions = {mpltest::Sub(kProfileCentreLat, kProfileCentreLon, 0x400, true, 2),
                        mpltest::Sub(kProfileCentreLat, kProfileCentreLon, 0x1000, true)};
  m.tre.lines.records = {};
  m.tre.areas.records = {{0x62, 0}};
  mapkit::ClassicPoly p;
  p.type = 0x62;
  p.dlon = -16;
  p.dlat = -16;
  p.deltas = {{32, 0}, {0, 32}, {-32, 0}};
  mapkit::ObjectData d;
  d.areas = mapkit::ClassicPolyRecord(p);
  m.rgn.data = mapkit::SubdivisionData(d);
  m.tre.subdivisions[1].kinds = mapkit::Kinds(d);
  m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
  return m;
}

class DemProfileAreas : public DemProfile {
 protected:
  void SetUp() override {}
  void Load(std::uint32_t treFlags) {
    m_maps.clear();
    m_maps.push_back(std::make_unique<mpltest::DemContext>());
    ASSERT_EQ(m_maps.back()->Open(AreaBoundedMap(treFlags)), MDB_OK);
    m_maps.push_back(std::make_unique<mpltest::DemContext>());
    ASSERT_EQ(m_maps.back()->Open(FlatDemMap(2, kProfileCentreLat + 0x2000, kProfileCentreLon - 0x2000, 0x1000, 300)), MDB_OK);
  }
};

TEST_F(DemProfileAreas, AreasBoundTheDataWhereTheMapSaysSo) {
  // Inside the area, then inside map 1's data but outside its area.
  const std::vector<scposn_type> line{{kProfileCentreLat + 0x800, kProfileCentreLon - 0x800},
                                      {kProfileCentreLat + 0x1400, kProfileCentreLon - 0x1400}};
  struct Case {
    std::uint32_t treFlags;
    std::int16_t outside;
  };
  const Case cases[] = {{1, 300}, {0, 500}, {3, 500}};
  for (const Case& c : cases) {
    Load(c.treFlags);
    ASSERT_EQ(Profile(line, 2), MDB_OK) << c.treFlags;
    EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(500), Metres(c.outside)})) << c.treFlags;
  }
  // A filter of the caller's without the area's type: nothing of map 1
  // covers.
  Load(1);
  MDB_profile_request_type r = Request(1 << 20);
  r.area_filter = mpl::FeatureTypeFilter_t(mpl::FeatureTypeFilter_t::kInclude);
  r.area_filter.AddType(99);
  ASSERT_EQ(Profile(line, 2, r), MDB_OK);
  EXPECT_EQ(m_out, (std::vector<std::int32_t>{Metres(300), Metres(300)}));
}

}  // namespace
