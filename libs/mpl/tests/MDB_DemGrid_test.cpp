// Elevation grids over a rectangle.

#include <gtest/gtest.h>

#include <vector>

#include "mpl/MDB_pub_dem.h"
#include "mpl/tests/DemFixture.h"

namespace {


// One tile of 6 x 5 samples, code 10 x + y; (2, 1) is void (code 99) and
// (4, 3) has no data (code 100).
class DemGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::DemLevel l = mpltest::DemGrid(6, 5, 1, 1, 6, 5);
    // A flags byte per tile lets the tile below reserve its top codes: with MAXVAL 100 and flags
    // 3, 99 reads as void and 100 as no data. The largest ordinary code here is 10 * 5 + 4 = 54,
    // so no elevation collides with them.
    l.tileFlags = 16;
    std::vector<std::uint16_t> codes;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        codes.push_back(static_cast<std::uint16_t>(x == 2 && y == 1 ? 99 : x == 4 && y == 3 ? 100 : 10 * x + y));
    mapkit::SetDemTiles(l, {{0, 100, 3, codes}});
    m_level = l;
    ASSERT_EQ(m_ctx.Open(mpltest::DemMap(l)), MDB_OK);
    ASSERT_EQ(MDB_dem_cache_init(&m_cache, 2), MDB_OK);
  }
  void TearDown() override { MDB_dem_cache_free(&m_cache); }

  // Turns sample coordinates, which may be fractional or outside the tile, into a position.
  // Latitude falls as y grows because row 0 is the northernmost; the cast drops any fraction of a
  // map unit.
  scposn_type At(double x, double y) {
    return scposn_type{static_cast<std::int32_t>(m_level.north - y * m_level.latStep),
                       static_cast<std::int32_t>(m_level.west + x * m_level.lonStep)};
  }

  // Offers the fixture's map on the first request, where `after` is 0, and then reports the end of
  // the list. With m_endless set it offers the same map on every call, so only the caller's own
  // limit can stop the search.
  static int OneMap(std::uint32_t after, const MDB_rect_type*, MDB_work_area_tag_type** ctx, void* user) {
    auto* self = static_cast<DemGrid*>(user);
    ++self->m_asked;
    if (self->m_endless) {
      *ctx = self->m_ctx.get();
      return MDB_OK;
    }
    if (after) return MDB_ABSENT;
    *ctx = self->m_ctx.get();
    return MDB_OK;
  }
  // Appends the values to m_out, since the chunk buffer is filled again for the next rows. `count`
  // is in values, not points or bytes: two rows of four points arrive as 24.
  static int Chunk(const std::int32_t* chunk, std::uint32_t count, void* user) {
    auto* self = static_cast<DemGrid*>(user);
    self->m_chunks.push_back(count);
    self->m_out.insert(self->m_out.end(), chunk, chunk + count);
    return MDB_OK;
  }

  // A grid of columns x rows from sample (x, y) in steps of `step` samples.
  int Fill(std::uint32_t columns, std::uint32_t rows, double x, double y, double step, std::uint8_t mode,
           std::uint32_t chunkRows = 100) {
    m_out.clear();
    m_chunks.clear();
    // Each grid point takes three values, so this holds `chunkRows` full rows.
    m_chunk.assign(std::size_t{columns} * 3 * chunkRows, 0);
    m_window.assign(64, 0);
    MDB_dem_grid_request_type r{};
    r.mode = mode;
    r.chunk = m_chunk.data();
    // This capacity is in bytes, four for each value, while the window's below is passed as its
    // element count.
    r.chunk_capacity = static_cast<std::uint32_t>(m_chunk.size() * 4);
    r.window = m_window.data();
    r.window_capacity = 64;
    r.columns = columns;
    r.rows = rows;
    r.north_west = At(x, y);
    // The corner lies one step past the last point: four columns in steps of 1 from x = 0 end at x
    // = 4, but the points are at 0, 1, 2 and 3.
    r.south_east = At(x + step * columns, y + step * rows);
    r.chunk_fn = Chunk;
    r.map_fn = OneMap;
    r.user_data = this;
    r.cache = &m_cache;
    return MDB_dem_fill_grid(&r);
  }
  // Points are stored row by row. `k` picks the difference to the right (0), the difference
  // downwards (1) or the elevation (2), in 1/256 metre.
  std::int32_t Value(std::uint32_t columns, std::uint32_t row, std::uint32_t col, int k) const {
    return m_out[(std::size_t{row} * columns + col) * 3 + k];
  }

  mapkit::DemLevel m_level;
  mpltest::DemContext m_ctx;
  MDB_dem_cache_type m_cache{};
  std::vector<std::int32_t> m_chunk, m_window, m_out;
  std::vector<std::uint32_t> m_chunks;
  // gtest builds a new fixture for each test, so this count and m_endless start afresh.
  int m_asked = 0;
  bool m_endless = false;
};

TEST_F(DemGrid, ARectangleInsideOneTileInChunks) {
  ASSERT_EQ(Fill(4, 3, 0, 0, 1, 0, 2), MDB_OK);
  ASSERT_EQ(m_out.size(), 4u * 3 * 3);
  // Three rows with room for two: 4 * 2 * 3 = 24 values, then the remaining row's 12.
  EXPECT_EQ(m_chunks, (std::vector<std::uint32_t>{24, 12}));
  for (std::uint32_t row = 0; row < 3; ++row)
    for (std::uint32_t col = 0; col < 4; ++col) {
      // The void sample has no elevation of the form 10 x + y.
      if ((col == 2 && row == 1)) continue;
      EXPECT_EQ(Value(4, row, col, 2), static_cast<std::int32_t>(10 * col + row) * 256) << col << " " << row;
    }
  EXPECT_EQ(Value(4, 0, 0, 0), 10 * 256);  // right minus left
  EXPECT_EQ(Value(4, 0, 0, 1), 1 * 256);   // lower minus upper
  // Output room for less than a row; missing parts of the request.
  MDB_dem_grid_request_type r{};
  r.chunk = m_chunk.data();
  // One byte short of a row: 4 points of 3 values of 4 bytes need 48.
  r.chunk_capacity = 4 * 3 * 4 - 1;
  r.window = m_window.data();
  r.window_capacity = 16;
  r.columns = 4;
  r.rows = 3;
  r.north_west = At(0, 0);
  r.south_east = At(4, 3);
  r.chunk_fn = Chunk;
  r.map_fn = OneMap;
  r.user_data = this;
  r.cache = &m_cache;
  EXPECT_EQ(MDB_dem_fill_grid(&r), MDB_NO_ROOM);
  // Room for exactly one row is enough for the whole grid, delivered in pieces.
  r.chunk_capacity = 4 * 3 * 4;
  m_out.clear();
  EXPECT_EQ(MDB_dem_fill_grid(&r), MDB_OK);
  EXPECT_EQ(m_out.size(), 4u * 3 * 3);
  struct Case {
    const char* what;
    void (*spoil)(MDB_dem_grid_request_type&);
  };
  const Case cases[] = {
      {"no chunk callback", [](MDB_dem_grid_request_type& q) { q.chunk_fn = nullptr; }},
      {"no map callback", [](MDB_dem_grid_request_type& q) { q.map_fn = nullptr; }},
      {"no window", [](MDB_dem_grid_request_type& q) { q.window = nullptr; }},
      {"window below 16", [](MDB_dem_grid_request_type& q) { q.window_capacity = 15; }},
      {"no columns", [](MDB_dem_grid_request_type& q) { q.columns = 0; }},
      {"rectangle within one step", [](MDB_dem_grid_request_type& q) { q.rows = 100000000; }},
  };
  for (const Case& c : cases) {
    // Each case spoils a copy of the request that has just succeeded, so the changed field alone
    // accounts for the refusal.
    MDB_dem_grid_request_type q = r;
    c.spoil(q);
    EXPECT_EQ(MDB_dem_fill_grid(&q), MDB_ABSENT) << c.what;
  }
}

TEST_F(DemGrid, DifferencesWithUnknownAndVoidNeighbours) {
  ASSERT_EQ(Fill(5, 4, 0, 0, 1, 0), MDB_OK);
  // (1, 1): its right neighbour (2, 1) is void, which counts as 0.
  EXPECT_EQ(Value(5, 1, 1, 0), -11 * 256);
  // (3, 3): its right neighbour (4, 3) has no data: the difference is unknown.
  EXPECT_EQ(Value(5, 3, 3, 0), MDB_ELEV_UNKNOWN);
  // The two differences are judged separately: the sample below, (3, 4), is known, so 34 - 33
  // gives one metre although the right one is unknown.
  EXPECT_EQ(Value(5, 3, 3, 1), 256);
  EXPECT_EQ(Value(5, 1, 2, 2), MDB_ELEV_VOID);
  EXPECT_EQ(Value(5, 3, 4, 2), MDB_ELEV_UNKNOWN);
}

TEST_F(DemGrid, NearestSamplesForLargeSteps) {
  // Two samples per output step: mode 1 takes the nearest samples, mode 0
  // interpolates.
  ASSERT_EQ(Fill(2, 2, 0.4, 0.4, 2, 1), MDB_OK);
  // The points lie at 0.4 and 2.4 samples both ways, so the nearest columns and rows are 0 and 2.
  EXPECT_EQ(Value(2, 0, 0, 2), 0);
  EXPECT_EQ(Value(2, 0, 1, 2), (10 * 2) * 256);
  EXPECT_EQ(Value(2, 1, 0, 2), 2 * 256);
  ASSERT_EQ(Fill(2, 2, 0.4, 0.4, 2, 0), MDB_OK);
  // Interpolated at (0.4, 0.4) the slope gives about 4.4 metres, not sample (0, 0)'s 0.
  EXPECT_NE(Value(2, 0, 0, 2), 0);
  // An unsupported mode is a failure, unlike the missing parts of a request, which give
  // MDB_ABSENT.
  EXPECT_EQ(Fill(2, 2, 0, 0, 1, 3), MDB_FAIL);
}

TEST_F(DemGrid, AMapCallbackThatNeverEnds) {
  m_endless = true;
  // Outside the level: every point asks at most the bounded number of maps.
  ASSERT_EQ(Fill(2, 1, -20, -20, 1, 0), MDB_OK);
  EXPECT_EQ(Value(2, 0, 0, 2), MDB_ELEV_UNKNOWN);
  EXPECT_LE(m_asked, static_cast<int>(3 * MDB_DEM_GRID_MAX_MAPS));
}

}  // namespace

namespace {

// With alternative values asked for and present, the first value of each
// point is the alternative byte of its nearest sample; without the flag it
// stays the horizontal difference.
struct GridAltSink {
  // Both callbacks receive the same user pointer, so it carries the map to offer as well as the
  // collected output.
  mpltest::DemContext* ctx;
  std::vector<std::int32_t> out;
};

TEST(DemGridAlternative, TheFirstValueIsTheNearestAlternativeByte) {
  mpltest::DemContext ctx;
  ASSERT_EQ(ctx.Open(mpltest::SampleDemMap()), MDB_OK);
  // Elevation and alternative entries live in caches of their own.
  MDB_dem_cache_type cache{}, alt{}, check{}, checkAlt{};
  // The expected values are read through the two check caches, so they don't come from entries the
  // grid itself loaded.
  for (MDB_dem_cache_type* c : {&cache, &alt, &check, &checkAlt}) ASSERT_EQ(MDB_dem_cache_init(c, 4), MDB_OK);
  const MDB_dem_level_type& l = ctx->dem.main[0];
  const std::int32_t dlat = 5 * l.lat_step / 2, dlon = 5 * l.lon_step / 2;  // 2.5 samples
  std::vector<std::int32_t> chunk(3 * 3 * 3), window(16);
  GridAltSink sink{&ctx, {}};
  MDB_dem_grid_request_type r{};
  r.chunk = chunk.data();
  r.chunk_capacity = static_cast<std::uint32_t>(chunk.size() * 4);
  r.window = window.data();
  r.window_capacity = 16;
  r.columns = r.rows = 3;
  // Starting a quarter sample in puts the points at 0.25, 2.75 and 5.25 samples, nearest to 0, 3
  // and 5. None falls halfway between two samples, where the nearest would depend on rounding.
  r.north_west = {l.north - l.lat_step / 4, l.west + l.lon_step / 4};
  r.south_east = {r.north_west.lat - 3 * dlat, r.north_west.lon + 3 * dlon};
  r.chunk_fn = [](const std::int32_t* c, std::uint32_t n, void* user) {
    auto& out = static_cast<GridAltSink*>(user)->out;
    out.insert(out.end(), c, c + n);
    // The explicit int fixes the lambda's return type, which must match the callback's for the
    // conversion to a function pointer.
    return int{MDB_OK};
  };
  r.map_fn = [](std::uint32_t after, const MDB_rect_type*, MDB_work_area_tag_type** m, void* user) {
    if (after) return int{MDB_ABSENT};
    *m = static_cast<GridAltSink*>(user)->ctx->get();
    return int{MDB_OK};
  };
  r.user_data = &sink;
  r.cache = &cache;
  r.alt_cache = &alt;
  // The second pass reuses the caches the first one filled.
  for (std::uint8_t flag : {0, 1}) {
    sink.out.clear();
    r.alternative = flag;
    ASSERT_EQ(MDB_dem_fill_grid(&r), MDB_OK);
    ASSERT_EQ(sink.out.size(), 27u);
    for (std::int32_t row = 0; row < 3; ++row)
      for (std::int32_t col = 0; col < 3; ++col) {
        const scposn_type p{r.north_west.lat - row * dlat, r.north_west.lon + col * dlon};
        MDB_dem_place_type nearest{}, exact{};
        ASSERT_EQ(MDB_dem_locate(ctx.get(), &p, 0, &nearest), MDB_OK);
        // The nearest place names a single sample; this one keeps the position between samples, as
        // the block of four around it needs.
        ASSERT_EQ(MDB_dem_locate(ctx.get(), &p, 1, &exact), MDB_OK);
        std::int32_t expected = 0;
        if (flag) {
          ASSERT_EQ(MDB_dem_cache_alt_value(&checkAlt, ctx.get(), &nearest, &expected, 0), MDB_OK);
        } else {
          std::int32_t c[4];
          ASSERT_EQ(MDB_dem_cache_block(&check, ctx.get(), &exact, c), MDB_OK);
          // Unknown is tested before void: one unknown side makes the difference unknown, while a
          // void side merely counts as 0.
          const bool unknown = c[0] == MDB_ELEV_UNKNOWN || c[1] == MDB_ELEV_UNKNOWN;
          expected = unknown ? MDB_ELEV_UNKNOWN
                             : (c[1] == MDB_ELEV_VOID ? 0 : c[1]) - (c[0] == MDB_ELEV_VOID ? 0 : c[0]);
        }
        EXPECT_EQ(sink.out[(row * 3 + col) * 3], expected) << int(flag) << " " << row << " " << col;
      }
  }
  for (MDB_dem_cache_type* c : {&cache, &alt, &check, &checkAlt}) MDB_dem_cache_free(c);
}

}  // namespace
