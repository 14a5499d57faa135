// Elevation at a position: raster positions, samples and interpolation.

#include <gtest/gtest.h>

#include "mpl/MDB_pub_dem.h"
#include "mpl/tests/DemFixture.h"

namespace {

constexpr std::int32_t U = MDB_ELEV_UNKNOWN;

TEST(DemInterpolation, CornersAndRounding) {
  const struct {
    std::uint32_t fx, fy;
    std::int32_t c[4];
    std::int32_t expected;
  } cases[] = {
      {0, 0, {256, 512, 768, 1024}, 256},
      {0x8000, 0, {256, 513, 0, 0}, 385},       // mean 384.5, half away from zero
      {0x8000, 0, {-256, -513, 0, 0}, -385},
      {0x4000, 0x4000, {0, 1024, 1024, 2048}, 512},
      {0x9000, 0, {100, U, 300, 400}, U},       // the nearest corner is unknown
      {0x1000, 0x1000, {100, U, 300, 400}, 113},  // the unknown corner counts as 100
      {0, 0, {MDB_ELEV_VOID, 5, 5, 5}, MDB_ELEV_VOID},
  };
  for (const auto& c : cases) EXPECT_EQ(MDB_dem_interpolate(c.fx, c.fy, c.c), c.expected) << c.fx << " " << c.fy;
  const std::int32_t fast[4] = {0, 1024, 1024, 2048};
  EXPECT_EQ(MDB_dem_interpolate_fast(0x4000, 0x4000, fast), 512);
  const std::int32_t unknown[4] = {U, 1, 1, 1};
  EXPECT_EQ(MDB_dem_interpolate_fast(0, 0, unknown), U);
}

// 2 x 2 tiles of 4 x 4 samples (the last column 3 wide, the last row 2
// high); sample (column x, row y) of the whole raster holds 10 x + y.
class DemPositions : public ::testing::Test {
 protected:
  void SetUp() override { Build(false); }
  void Build(bool wraps, bool unknownAt33 = false) {
    mapkit::DemLevel l = mpltest::DemGrid(4, 4, 2, 2, 3, 2);
    if (wraps) {
      l.west = static_cast<std::int32_t>(0x80000000u);
      l.lonStep = 1 << 29;  // 8 samples of 2^29: once round the earth
      l.lastColWidthMinus1 = 3;
      l.tileFlags = 16;
    }
    l.tileFlags = 16;
    std::vector<mapkit::DemTileSpec> tiles;
    const int widths[] = {4, wraps ? 4 : 3, 4, wraps ? 4 : 3}, heights[] = {4, 4, 2, 2};
    for (int t = 0; t < 4; ++t) {
      std::vector<std::uint16_t> codes;
      for (int y = 0; y < heights[t]; ++y)
        for (int x = 0; x < widths[t]; ++x) {
          const int gx = (t % 2) * 4 + x, gy = (t / 2) * 4 + y;
          codes.push_back(static_cast<std::uint16_t>(unknownAt33 && gx == 3 && gy == 3 ? 255 : 10 * gx + gy));
        }
      tiles.push_back({0, 255, 1, codes});  // flags 1: code 255 is void
    }
    mapkit::SetDemTiles(l, tiles);
    m_level = l;
    ASSERT_EQ(m_ctx.Open(mpltest::DemMap(l)), MDB_OK);
  }
  // Longitudes wrap round the earth; a position west of the level (x < 0)
  // wraps through the signed offset, which an unsigned one cannot hold.
  scposn_type At(double x, double y) {
    const auto offset = static_cast<std::int64_t>(x * m_level.lonStep);
    return scposn_type{static_cast<std::int32_t>(m_level.north - y * m_level.latStep),
                       static_cast<std::int32_t>(static_cast<std::uint32_t>(m_level.west) +
                                                 static_cast<std::uint32_t>(offset))};
  }
  int Elevation(double x, double y, bool fractions, std::int32_t* e) {
    const scposn_type p = At(x, y);
    return MDB_dem_elevation_at(m_ctx.get(), &p, fractions ? 1 : 0, e);
  }

  mapkit::DemLevel m_level;
  mpltest::DemContext m_ctx;
};

TEST_F(DemPositions, OnASampleWithAndWithoutFractions) {
  for (auto [x, y] : {std::pair{0, 0}, {2, 3}, {5, 1}, {4, 4}, {6, 4}}) {
    std::int32_t a = 0, b = 0;
    ASSERT_EQ(Elevation(x, y, false, &a), MDB_OK) << x << " " << y;
    ASSERT_EQ(Elevation(x, y, true, &b), MDB_OK) << x << " " << y;
    EXPECT_EQ(a, (10 * x + y) * 256);
    EXPECT_EQ(a, b);
  }
  MDB_dem_place_type place{};
  const scposn_type p = At(5.25, 1.5);
  ASSERT_EQ(MDB_dem_locate(m_ctx.get(), &p, 1, &place), MDB_OK);
  EXPECT_EQ(place.tile, 1u);
  EXPECT_EQ(place.column, 0x14000u);
  EXPECT_EQ(place.row, 0x18000u);
  scposn_type back{};
  ASSERT_EQ(MDB_dem_sample_to_position(m_ctx.get(), 3, 1, 1, &back), MDB_OK);
  const scposn_type expected = At(5, 5);
  EXPECT_EQ(back.lat, expected.lat);
  EXPECT_EQ(back.lon, expected.lon);
}

TEST_F(DemPositions, HalfwayAndAcrossTiles) {
  std::int32_t e = 0;
  // Between columns 1 and 2: the mean of 10 and 20 (x 256).
  ASSERT_EQ(Elevation(1.5, 0, true, &e), MDB_OK);
  EXPECT_EQ(e, 15 * 256);
  // Between columns 3 and 4 and rows 3 and 4: a 2 x 2 block over four tiles.
  ASSERT_EQ(Elevation(3.5, 3.5, true, &e), MDB_OK);
  EXPECT_EQ(e, (35 + 3) * 256 + 128);
  // Rounding to the nearest sample without fractions.
  ASSERT_EQ(Elevation(1.6, 0.4, false, &e), MDB_OK);
  EXPECT_EQ(e, 20 * 256);
  // Outside the level, and in its last sample row.
  EXPECT_EQ(Elevation(-1, 0, true, &e), MDB_ABSENT);
  EXPECT_EQ(Elevation(1, 5.5, true, &e), MDB_ABSENT);
  // The last sample column of a level that does not go round the earth is
  // taken on that column.
  ASSERT_EQ(Elevation(6.5, 1, true, &e), MDB_OK);
  EXPECT_EQ(e, 61 * 256);
}

TEST_F(DemPositions, UnknownCorners) {
  Build(false, true);
  std::int32_t e = 0;
  // The nearest corner (3, 3) is void: unknown.
  ASSERT_EQ(Elevation(3.4, 3.4, true, &e), MDB_OK);
  EXPECT_EQ(e, U);
  // Another corner is void: the nearest corner's value stands in for it.
  ASSERT_EQ(Elevation(3.75, 3.75, true, &e), MDB_OK);
  const std::int32_t c[4] = {44 * 256, 43 * 256, 34 * 256, 44 * 256};
  EXPECT_EQ(e, MDB_dem_interpolate(0xC000, 0xC000, c));
  std::int32_t direct = 0;
  ASSERT_EQ(Elevation(3, 3, false, &direct), MDB_OK);
  EXPECT_EQ(direct, U);
}

TEST_F(DemPositions, ALevelRoundTheEarthInterpolatesAcrossItsSeam) {
  Build(true);
  ASSERT_TRUE(MDB_dem_level_wraps(&m_ctx->dem.main[0]));
  std::int32_t e = 0;
  // Between the last column (7) and the first (0) of row 1.
  ASSERT_EQ(Elevation(7.5, 1, true, &e), MDB_OK);
  EXPECT_EQ(e, (71 + 1) * 128);
}

}  // namespace
