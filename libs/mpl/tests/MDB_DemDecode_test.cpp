// Elevation tiles: the decoder, rows, tile records and values.

#include <gtest/gtest.h>

#include <random>

#include "mapkit/tests/GoldenBytes.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/tests/DemFixture.h"

namespace {

using mapkit::Bytes;
using mapkit::test::Dump;
using mapkit::test::Hex;

// Terrain-like codes: a smooth slope with noise and flat stretches.
std::vector<std::uint16_t> Terrain(int w, int h, int maxval, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint16_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = (x * 7 + y * 5) % (maxval + 1);
      if ((x / 5 + y / 3) % 3 == 0) v = 40 % (maxval + 1);
      v += static_cast<int>(rng() % 3) - 1;
      out.push_back(static_cast<std::uint16_t>(std::clamp(v, 0, maxval)));
    }
  return out;
}

std::vector<std::uint16_t> DecodeTile(mpltest::DemContext& ctx, std::uint32_t tile, int rows, int* status) {
  std::vector<std::uint16_t> out;
  for (int r = 0; r < rows; ++r) {
    const auto row = ctx.Row(tile, static_cast<std::uint32_t>(r), status);
    if (*status) return out;
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

TEST(DemCoder, HandCodedTiles) {
  // Lossless 4 x 4, MAXVAL 15: runs of 4 and 4 samples (run index 0 to 6),
  // then a run of 0, an interruption sample 3 and three regular samples,
  // then a run of 4.
  const std::vector<std::uint16_t> lossless = {0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3};
  EXPECT_EQ(Dump(mapkit::DemTileCode(lossless, 4, 4, 15, 0).bytes), Dump(Hex("FC 3B C0")));
  // NEAR 2, MAXVAL 20, 2 x 2: 10 11 / 12 1 comes back as 10 10 / 10 0.
  const mapkit::DemCoded near = mapkit::DemTileCode({10, 11, 12, 1}, 2, 2, 20, 2);
  EXPECT_EQ(Dump(near.bytes), Dump(Hex("3A 40")));
  EXPECT_EQ(near.decoded, (std::vector<std::uint16_t>{10, 10, 10, 0}));

  mapkit::DemLevel l = mpltest::DemGrid(4, 4, 2, 1, 2, 4);
  mapkit::SetDemTiles(l, {{100, 15, std::nullopt, {}, Hex("FC 3B C0")}, {0, 20, std::nullopt, {}, Hex("3A 40 00 00")}});
  l.nearBound = 0;
  mpltest::DemContext ctx;
  ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
  int st = 0;
  EXPECT_EQ(DecodeTile(ctx, 0, 4, &st), lossless);
  EXPECT_EQ(st, MDB_OK);
}

TEST(DemCoder, NearTwoTileDecodes) {
  mapkit::DemLevel l = mpltest::DemGrid(2, 2, 1, 1, 2, 2, 2);
  mapkit::SetDemTiles(l, {{0, 20, std::nullopt, {}, Hex("3A 40")}});
  mpltest::DemContext ctx;
  ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
  int st = 0;
  EXPECT_EQ(DecodeTile(ctx, 0, 2, &st), (std::vector<std::uint16_t>{10, 10, 10, 0}));
  EXPECT_EQ(st, MDB_OK);
}

TEST(DemCoder, RoundTripsAtNearZeroAndTwo) {
  for (std::uint16_t nearBound : {0, 2}) {
    for (int maxval : {1, 255, 4000, 65535}) {
      mapkit::DemLevel l = mpltest::DemGrid(37, 23, 2, 2, 19, 11, nearBound);
      std::vector<mapkit::DemTileSpec> tiles;
      std::vector<std::vector<std::uint16_t>> codes;
      const int widths[] = {37, 19, 37, 19}, heights[] = {23, 23, 11, 11};
      for (int t = 0; t < 4; ++t) {
        codes.push_back(Terrain(widths[t], heights[t], maxval, static_cast<unsigned>(t + maxval)));
        tiles.push_back({static_cast<std::int16_t>(t), static_cast<std::uint16_t>(maxval), std::nullopt, codes.back()});
      }
      l.tileFlags = 1 | 8;  // 2-byte offsets and ranges
      mapkit::SetDemTiles(l, tiles);
      mpltest::DemContext ctx;
      ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
      for (int t = 0; t < 4; ++t) {
        int st = 0;
        const auto decoded = DecodeTile(ctx, static_cast<std::uint32_t>(t), heights[t], &st);
        ASSERT_EQ(st, MDB_OK) << nearBound << " " << maxval << " " << t;
        const auto expected = mapkit::DemTileCode(codes[t], widths[t], heights[t], maxval, nearBound).decoded;
        EXPECT_EQ(decoded, expected) << nearBound << " " << maxval << " " << t;
        for (std::size_t i = 0; i < decoded.size(); ++i)
          ASSERT_LE(std::abs(int{decoded[i]} - int{codes[t][i]}), nearBound) << i;
      }
    }
  }
}

TEST(DemCoder, RunsReachingTheRowEndAndTheLastRunIndex) {
  // A row of equal samples is one run to its end: the run index rises with
  // it and no interruption sample follows. Rows 1 and 2 of 40000 samples
  // take the index through all 32 increases (65820 samples of whole steps).
  const int w = 40000, h = 3;
  std::vector<std::uint16_t> codes(static_cast<std::size_t>(w) * h, 7);
  mapkit::DemLevel l = mpltest::DemGrid(w, h, 1, 1, w, h);
  mapkit::SetDemTiles(l, {{0, 9, std::nullopt, codes}});
  mpltest::DemContext ctx;
  ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
  int st = 0;
  EXPECT_EQ(DecodeTile(ctx, 0, h, &st), codes);
  ASSERT_EQ(st, MDB_OK);
  // Past the 32nd increase the index stays at 32, where a 1 bit is one sample.
  EXPECT_EQ(ctx.decoder()->run_index, 32);
  EXPECT_EQ(ctx.decoder()->rg, 1);
  // Four samples of row 0 are one run of 1-bit steps.
  mapkit::DemLevel small = mpltest::DemGrid(4, 1, 1, 1, 4, 1);
  mapkit::SetDemTiles(small, {{0, 3, std::nullopt, {}, Hex("F0")}});
  mpltest::DemContext four;
  ASSERT_EQ(four.Open(mpltest::DemMap(small)), MDB_OK);
  EXPECT_EQ(four.Row(0, 0, &st), (std::vector<std::uint16_t>{0, 0, 0, 0}));
  EXPECT_EQ(four.decoder()->run_index, 4);
}

TEST(DemCoder, RowsAreKeptAndRestarted) {
  const int w = 9, h = 8;
  const auto codes = Terrain(w, h, 200, 3);
  mapkit::DemLevel l = mpltest::DemGrid(w, h, 1, 1, w, h);
  mapkit::SetDemTiles(l, {{0, 200, std::nullopt, codes}});
  mpltest::DemContext ctx;
  ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
  int st = 0;
  const auto row5 = ctx.Row(0, 5, &st);
  ASSERT_EQ(st, MDB_OK);
  EXPECT_EQ(ctx.decoder()->rows, 5);
  // Row 4 is the kept previous row: an elevation read of it decodes nothing.
  MDB_dem_place_type place{0, 2u << 16, 4u << 16};
  std::int32_t e = 0;
  ASSERT_EQ(MDB_dem_read_samples(ctx.get(), &place, 0, &e), MDB_OK);
  EXPECT_EQ(e, codes[4 * w + 2] * 256);
  EXPECT_EQ(ctx.decoder()->rows, 5);
  // Row 3 restarts the tile.
  const auto row3 = ctx.Row(0, 3, &st);
  ASSERT_EQ(st, MDB_OK);
  EXPECT_EQ(ctx.decoder()->rows, 3);
  EXPECT_EQ(row3, std::vector<std::uint16_t>(codes.begin() + 3 * w, codes.begin() + 4 * w));
  EXPECT_EQ(row5, std::vector<std::uint16_t>(codes.begin() + 5 * w, codes.begin() + 6 * w));
  EXPECT_EQ(ctx.Row(0, 8, &st).size(), 0u);
  EXPECT_EQ(st, MDB_ABSENT);
}

TEST(DemCoder, FlatTilesAndReservedCodes) {
  // Flat tiles read no coded data: their data offset lies past the file.
  mapkit::DemLevel l = mpltest::DemGrid(3, 2, 4, 1, 3, 2);
  l.tileFlags = 3 | 4 | 16;  // 4-byte offsets, 2-byte bases, a flags byte
  std::vector<std::uint16_t> codes = {0, 1, 2, 3, 4, 5};
  mapkit::SetDemTiles(l, {{120, 0, 0}, {120, 0, 1}, {120, 0, 2}, {-20, 10, 1 | 2, codes}});
  mapkit::Bytes table = l.table;
  mapkit::Put(l.table, 0, 0x7FFFFF00, 4);
  mpltest::DemContext ctx;
  ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
  const std::int32_t expected[] = {120, MDB_DEM_VOID, MDB_DEM_NO_DATA};
  for (std::uint32_t tile = 0; tile < 3; ++tile) {
    int st = 0;
    EXPECT_EQ(ctx.Row(tile, 1, &st), (std::vector<std::uint16_t>{0, 0, 0}));
    ASSERT_EQ(st, MDB_OK);
    std::int32_t v = 0;
    MDB_dem_sample_value(ctx.get(), &v);
    EXPECT_EQ(v, expected[tile]);
  }
  // MAXVAL 10, NEAR 0, flags 3: reserved codes start at 10 and one more bit
  // lowers them by 1: 9 is void, 10 no data, 8 and below base + code.
  int st = 0;
  ctx.Row(3, 0, &st);
  ASSERT_EQ(st, MDB_OK);
  const struct {
    std::int32_t code, value;
  } cases[] = {{0, -20}, {8, -12}, {9, MDB_DEM_VOID}, {10, MDB_DEM_NO_DATA}};
  for (const auto& c : cases) {
    std::int32_t v = c.code;
    MDB_dem_sample_value(ctx.get(), &v);
    EXPECT_EQ(v, c.value) << c.code;
  }
}

TEST(DemCoder, FeetAndUnknownValues) {
  mapkit::DemLevel l = mpltest::DemGrid(2, 2, 1, 1, 2, 2);
  mapkit::SetDemTiles(l, {{0, 0}});
  mpltest::DemContext feet;
  ASSERT_EQ(feet.Open(mpltest::DemMap(l, true)), MDB_OK);
  EXPECT_EQ(MDB_dem_value_to_elevation(feet.get(), 100), 7803);
  EXPECT_EQ(MDB_dem_value_to_elevation(feet.get(), -1), -79);
  EXPECT_EQ(MDB_dem_value_to_elevation(feet.get(), MDB_DEM_VOID), MDB_ELEV_UNKNOWN);
  mpltest::DemContext metres;
  ASSERT_EQ(metres.Open(mpltest::DemMap(l)), MDB_OK);
  EXPECT_EQ(MDB_dem_value_to_elevation(metres.get(), -3), -768);
  EXPECT_EQ(MDB_dem_value_to_elevation(metres.get(), MDB_DEM_NO_DATA), MDB_ELEV_UNKNOWN);
}

TEST(DemCoder, BuffersLevelsAndDamagedData) {
  mapkit::DemLevel l = mpltest::DemGrid(16, 4, 2, 1, 5, 4);
  const auto codes = Terrain(16, 4, 900, 5);
  mapkit::SetDemTiles(l, {{0, 900, std::nullopt, codes}, {0, 900, std::nullopt, {}, Hex("00 00 00 00")}});
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::DemMap(l)), MDB_OK);
  const std::uint32_t need = MDB_dem_buffer_size(map.get(), 0);
  EXPECT_EQ(need, 588u + 4 * 16);
  EXPECT_EQ(MDB_dem_buffer_size(map.get(), 1), 0u);  // no DEM level 1
  std::vector<std::uint8_t> buffer(need + 100);
  std::uint32_t used = 0;
  EXPECT_EQ(MDB_dem_begin(map.get(), 0, buffer.data(), need - 1, &used), MDB_NO_ROOM);
  ASSERT_EQ(MDB_dem_begin(map.get(), 0, buffer.data(), need, &used), MDB_OK);
  EXPECT_EQ(used, need);  // no room for the table copy
  EXPECT_EQ(MDB_dem_begin(map.get(), 1, buffer.data(), need, &used), MDB_ABSENT);
  ASSERT_EQ(MDB_dem_begin(map.get(), 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &used), MDB_OK);
  EXPECT_GT(used, need);  // the table is copied behind the rows
  // A unary prefix longer than its escape limit is corrupt data; codes that
  // run past the end of the file are 3.
  EXPECT_EQ(MDB_dem_load_row(map.get(), 1, 0), MDB_NO_ROOM);
  EXPECT_EQ(MDB_dem_load_row(map.get(), 2, 0), MDB_ABSENT);
  mapkit::DemLevel cut = l;
  cut.data.resize(cut.data.size() - 4);  // the second tile's data is gone
  mapkit::SetDemTiles(cut, {{0, 900, std::nullopt, codes}, {0, 900, std::nullopt, {}, Bytes()}});
  mpltest::DemContext c;
  ASSERT_EQ(c.Open(mpltest::DemMap(cut)), MDB_OK);
  int st = 0;
  c.Row(1, 0, &st);
  EXPECT_EQ(st, MDB_ABSENT);
}

// A prediction error no encoder writes: larger than the range the coder
// reduces errors in. The same code (a run of none, then an interruption
// sample whose unary prefix is 22 zeros, ones after it) is an error of some
// twenty codes or more;
// where the range is smaller than that, it is corrupt data, and with the
// NEAR a damaged map gave it would have overflowed the decoder's arithmetic.
TEST(DemCoder, AnErrorPastTheCodersRangeIsCorruptData) {
  struct Case_t {
    std::uint16_t nearBound, maxval;
    int status;
  };
  const Case_t cases[] = {
      {65281, 20, MDB_NO_ROOM},  // RANGE 2
      {65535, 65535, MDB_NO_ROOM},  // RANGE 2
      {0, 1000, MDB_OK},  // RANGE 1001
      {2, 65535, MDB_OK},  // RANGE 13108
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "NEAR " << c.nearBound << ", MAXVAL " << c.maxval);
    mapkit::DemLevel l = mpltest::DemGrid(2, 2, 1, 1, 2, 2, c.nearBound);
    mapkit::SetDemTiles(l, {{0, c.maxval, std::nullopt, {}, Hex("00 00 01 FF FF FF FF FF")}});
    mpltest::DemContext ctx;
    ASSERT_EQ(ctx.Open(mpltest::DemMap(l)), MDB_OK);
    int st = 0;
    const std::vector<std::uint16_t> row = DecodeTile(ctx, 0, 1, &st);
    EXPECT_EQ(st, c.status);
    for (std::uint16_t v : row) EXPECT_LE(v, c.maxval);
  }
}

TEST(DemCoder, LevelRecordsWithoutTilesAreLeftOut) {
  for (int which = 0; which < 3; ++which) {
    mapkit::DemLevel l = mpltest::DemGrid(4, 4, 1, 1, 4, 4);
    if (which == 0) l.tileWidth = 0;
    if (which == 1) l.tileHeight = 0;
    if (which == 2) l.latStep = 0;
    mapkit::SetDemTiles(l, {{0, 0}});
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(mpltest::DemMap(l)), MDB_OK);
    EXPECT_FALSE(MDB_file_is_open(map->dem.file)) << which;
    EXPECT_EQ(MDB_dem_buffer_size(map.get(), 0), 0u);
  }
}

}  // namespace
