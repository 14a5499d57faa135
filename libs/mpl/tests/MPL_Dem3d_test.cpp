// The configuration record of the 3-D elevation work area, the vertex
// post-processing, the elevation grid of a tile's vertices, the work area
// over maps with elevation data, and the owner of an engine tile cache.

#include <gtest/gtest.h>
#include <malloc.h>

#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Sanitizers.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_Dem3d.h"
#include "mpl/MPL_Exception.h"
#include "mpl/tests/DemFixture.h"

namespace {

TEST(Dem3d, TheConfigurationRecord) {
  mpl::Dem3dConfig_t c;
  mpl::FillDem3dConfig(c, 0x1000, -0x2000, 0.25, 0.004, {5, 17, 3, 2, 0.5});
  EXPECT_EQ(c.count, 5u);
  EXPECT_EQ(c.vertexCount, 289);
  EXPECT_EQ(c.detail, 3);
  EXPECT_EQ(c.state, 2);
  EXPECT_EQ(c.lat, 0x1000);
  EXPECT_EQ(c.lon, -0x2000);
  EXPECT_EQ(c.inverseScale, 250u);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.mode, 2);
  EXPECT_EQ(c.postProcess, &mpl::Dem3dPostProcessVertices);
  EXPECT_EQ(c.postProcessContext, &c);
  EXPECT_EQ(c.flag1, 1);
  EXPECT_EQ(c.flag0, 0);
  EXPECT_EQ(c.marker, 0x80000000u);
  EXPECT_EQ(c.scale, 0.25);
  EXPECT_EQ(c.exaggeration, 0.5);
  // A mode outside 0 to 2 is 0.
  mpl::FillDem3dConfig(c, 0, 0, 1, 1, {0, 2, 0, 3, 0});
  EXPECT_EQ(c.mode, 0);
}

TEST(Dem3d, VerticesLoseTheNoDataValueAndAreExaggerated) {
  mpl::Dem3dConfig_t c;
  mpl::FillDem3dConfig(c, 0, 0, 1, 1, {0, 2, 0, 0, 0.5});
  ASSERT_EQ(c.inverseScale, 1u);
  std::vector<float> v = {1, 2, -1070000, 3, 4, 100, 5, 6, -20, 7, 8, 0};
  c.postProcess(v.data(), 4, c.postProcessContext);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 0, 3, 4, 150, 5, 6, -30, 7, 8, 0}));
  // The no-data value follows the scale word: at 2 it is -535000.
  mpl::FillDem3dConfig(c, 0, 0, 1, 0.5, {0, 2, 0, 0, 0});
  v = {0, 0, -535000, 0, 0, -1070000};
  mpl::Dem3dPostProcessVertices(v.data(), 2, &c);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[5], -1070000.0f);
  EXPECT_THROW(mpl::Dem3dPostProcessVertices(nullptr, 1, &c), glo::Assert_t);
  EXPECT_THROW(mpl::Dem3dPostProcessVertices(v.data(), 1, nullptr), glo::Assert_t);
}

TEST(Dem3d, ElevationGridsOfVertexArrays) {
  // Four vertices, z = 10, 20, 30, 40.
  const std::vector<float> v = {0, 0, 10, 1, 0, 20, 0, 1, 30, 1, 1, 40};
  struct Case {
    std::uint32_t lastRow, floats, columns;
    std::vector<float> values;
  };
  const Case cases[] = {
      {1, 12, 2, {10, 20, 30, 40}},
      {3, 12, 1, {10, 20, 30, 40}},
      {0, 12, 4, {10, 20, 30, 40}},
      {2, 12, 2, {10, 20, 30, 40, 0, 0}},  // a vertex count that is no multiple of the rows: the tail is 0
      {1, 11, 2, {10, 20, 30, 0}},         // nor a float count; the part of a vertex is no vertex
      {1, 7, 1, {10, 20}},
      {0, 3, 1, {10}},
      {5, 4, 0, {}},  // more rows than vertices
      {UINT32_MAX, 12, 0, {}},
      {0, 2, 0, {}},
  };
  for (const Case& c : cases) {
    const mpl::ElevationGrid_t grid = mpl::ElevationGridOfVertices(v.data(), c.lastRow, c.floats);
    EXPECT_EQ(grid.columns, c.columns) << c.lastRow << "/" << c.floats;
    EXPECT_EQ(grid.rows, c.values.empty() ? 0u : c.lastRow + 1) << c.lastRow << "/" << c.floats;
    EXPECT_EQ(grid.values, c.values) << c.lastRow << "/" << c.floats;
  }
}

// One tile of 6 x 5 samples, code 10 x + y metres; (2, 1) is void and
// (4, 3) has no data.
class Dem3dWorkArea : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::DemLevel l = mpltest::DemGrid(6, 5, 1, 1, 6, 5);
    l.tileFlags = 16;
    std::vector<std::uint16_t> codes;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        codes.push_back(static_cast<std::uint16_t>(x == 2 && y == 1 ? 99 : x == 4 && y == 3 ? 100 : 10 * x + y));
    mapkit::SetDemTiles(l, {{0, 100, 3, codes}});
    m_level = l;
    ASSERT_EQ(m_map.Open(mpltest::DemMap(l)), MDB_OK);
  }

  geo::Position_t At(std::int32_t x, std::int32_t y) const {
    return geo::Position_t(static_cast<std::int32_t>(m_level.north - y * m_level.latStep),
                           static_cast<std::int32_t>(m_level.west + x * m_level.lonStep));
  }
  // The box from sample (x0, y0) to sample (x1, y1).
  geo::Box_t Box(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    return geo::Box_t(At(x0, y0).GetLatitude(), At(x1, y1).GetLatitude(), At(x1, y1).GetLongitude(),
                      At(x0, y0).GetLongitude());
  }

  // Hands over the map once, or fails with m_failWith.
  static int NextMap(std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** ctx, void* user) {
    auto* self = static_cast<Dem3dWorkArea*>(user);
    ++self->m_asked;
    if (!rect || !ctx) return MDB_FAIL;
    if (self->m_failWith) return self->m_failWith;
    if (after) return MDB_ABSENT;
    *ctx = self->m_map.get();
    return MDB_OK;
  }

  mpl::Dem3dSettings_t Settings(std::uint16_t n, std::uint8_t mode, double e) const { return {1, n, 0, mode, e}; }

  mapkit::DemLevel m_level;
  mpltest::DemContext m_map;
  int m_asked = 0;
  int m_failWith = 0;
};

TEST_F(Dem3dWorkArea, TheGridHoldsTheElevationsAtTheVertices) {
  struct Case {
    const char* what;
    std::int32_t x0, y0, x1, y1;
    std::uint16_t n;
    std::uint8_t mode;
  };
  const Case cases[] = {
      {"one vertex per sample", 0, 0, 4, 4, 5, 2},
      {"every fourth sample, past the map's edges", 0, 0, 8, 8, 3, 2},
      {"interpolating on the samples", 0, 0, 3, 3, 4, 0},
      {"one vertex", 1, 1, 2, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const geo::Position_t centre = At(2, 2);
    mpl::Dem3d_t dem(Box(c.x0, c.y0, c.x1, c.y1), centre, 1.0, 1.0, Settings(c.n, c.mode, 0.5), NextMap, this);
    dem.Compute();
    std::vector<mpl::Dem3dTile_t> tiles;
    std::uint32_t count = 0;
    dem.GetTiles(tiles, count);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].north, At(c.x0, c.y0).GetLatitude());
    EXPECT_EQ(tiles[0].west, At(c.x0, c.y0).GetLongitude());
    if (c.n > 1) {
      EXPECT_EQ(tiles[0].south, At(c.x1, c.y1).GetLatitude());
      EXPECT_EQ(tiles[0].east, At(c.x1, c.y1).GetLongitude());
    }
    mpl::ElevationGrid_t grid;
    dem.GetElevationGrid(tiles[0], grid);
    ASSERT_EQ(grid.columns, c.n);
    ASSERT_EQ(grid.rows, c.n);
    const std::int32_t step = (c.x1 - c.x0) / (c.n > 1 ? c.n - 1 : 1);
    for (std::uint32_t row = 0; row < c.n; ++row)
      for (std::uint32_t col = 0; col < c.n; ++col) {
        const std::int32_t x = c.x0 + static_cast<std::int32_t>(col) * step;
        const std::int32_t y = c.y0 + static_cast<std::int32_t>(row) * ((c.y1 - c.y0) / (c.n > 1 ? c.n - 1 : 1));
        const scposn_type p{At(x, y).GetLatitude(), At(x, y).GetLongitude()};
        std::int32_t e = MDB_ELEV_UNKNOWN;
        const int st = MDB_dem_elevation_at(m_map.get(), &p, c.mode != 2, &e);
        const bool none = st != MDB_OK || e == MDB_ELEV_UNKNOWN || e == MDB_ELEV_VOID;
        const float want = none ? 0.0f : static_cast<float>(e / 256.0) * 1.5f;
        EXPECT_FLOAT_EQ(grid.values[row * c.n + col], want) << x << "," << y;
        // Sample values where the map has them: 10 x + y metres.
        if (x < 6 && y < 5 && !(x == 2 && y == 1) && !(x == 4 && y == 3))
          EXPECT_FLOAT_EQ(grid.values[row * c.n + col], (10 * x + y) * 1.5f) << x << "," << y;
        else
          EXPECT_EQ(grid.values[row * c.n + col], 0.0f) << x << "," << y;
      }
  }
}

TEST_F(Dem3dWorkArea, TheEngineLaysVerticesAroundThePosition) {
  // The engine's own calls on a block of its work size: 3 x 3 vertices over
  // samples 0 to 2, around sample (1, 1); z in metres divided by the inverse
  // of the second scale (4), no exaggeration.
  mpl::Dem3dConfig_t config;
  const geo::Position_t centre = At(1, 1);
  mpl::FillDem3dConfig(config, centre.GetLatitude(), centre.GetLongitude(), 1.0, 0.25, Settings(3, 2, 0));
  ASSERT_EQ(config.inverseScale, 4u);
  const std::uint32_t size = MDB_3d_work_size(&config);
  EXPECT_EQ(size, MDB_3D_MIN_WORK_BYTES);
  std::vector<std::uint64_t> block(size / 8 + 1);
  MDB_work_area_tag_type ctx;
  MDB_init_map_ctx(&ctx);
  MDB_dem_cache_type cache{};
  ASSERT_EQ(MDB_dem_cache_init(&cache, 4), MDB_OK);
  EXPECT_EQ(MDB_3d_init(block.data(), size - 1, &config, NextMap, this, &ctx, &cache, nullptr), MDB_FAIL);
  EXPECT_EQ(MDB_3d_init(block.data(), size, &config, NextMap, this, &ctx, nullptr, nullptr), MDB_FAIL);
  EXPECT_EQ(MDB_3d_init(nullptr, size, &config, NextMap, this, &ctx, &cache, nullptr), MDB_FAIL);
  ASSERT_EQ(MDB_3d_init(block.data(), size, &config, NextMap, this, &ctx, &cache, nullptr), MDB_OK);
  auto* head = reinterpret_cast<MDB_3d_head_type*>(block.data());
  const geo::Box_t box = Box(0, 0, 2, 2);
  head->north = box.GetNorth();
  head->east = box.GetEast();
  head->south = box.GetSouth();
  head->west = box.GetWest();
  head->lat = centre.GetLatitude();
  head->lon = centre.GetLongitude();
  const MDB_3d_tile_type* tiles = nullptr;
  std::uint32_t count = 0;
  EXPECT_EQ(MDB_3d_get_tiles(block.data(), &tiles, &count), MDB_FAIL);
  ASSERT_EQ(MDB_3d_compute(block.data()), MDB_OK);
  ASSERT_EQ(MDB_3d_get_tiles(block.data(), &tiles, &count), MDB_OK);
  ASSERT_EQ(count, 1u);
  const float* v = nullptr;
  std::uint32_t lastRow = 0, floats = 0;
  ASSERT_EQ(MDB_3d_get_tile_vertices(block.data(), tiles, &v, &lastRow, &floats), MDB_OK);
  EXPECT_EQ(lastRow, 2u);
  ASSERT_EQ(floats, 27u);
  const float s = static_cast<float>(m_level.lonStep);
  const std::vector<float> want = {-s, s, 0,     0, s, 2.5f,  s, s, 5,      //
                                   -s, 0, 0.25f, 0, 0, 2.75f, s, 0, 0,      // (2, 1) is void
                                   -s, -s, 0.5f, 0, -s, 3,    s, -s, 5.5f};
  EXPECT_EQ(std::vector<float>(v, v + floats), want);
  EXPECT_EQ(MDB_3d_release(block.data()), MDB_OK);
  EXPECT_EQ(MDB_3d_get_tiles(block.data(), &tiles, &count), MDB_FAIL);
  EXPECT_EQ(MDB_3d_compute(block.data()), MDB_FAIL);
  MDB_dem_cache_free(&cache);
  // Work sizes: none without a grid, and room for the largest grid.
  mpl::FillDem3dConfig(config, 0, 0, 1, 1, Settings(255, 0, 0));
  EXPECT_EQ(MDB_3d_work_size(&config), 176u + 255u * 255 * 12 + 255 * 12 + 64);
  EXPECT_EQ(MDB_3d_work_size(nullptr), 0u);
}

TEST_F(Dem3dWorkArea, FailuresOfTheWorkArea) {
  // A grid size of 0, and one whose n x n does not fit the record's 16 bits.
  for (std::uint16_t n : {0, 256}) {
    try {
      mpl::Dem3d_t dem(Box(0, 0, 4, 4), At(2, 2), 1.0, 1.0, Settings(n, 0, 0), NextMap, this);
      FAIL() << "no work area was refused for " << n;
    } catch (const mpl::MdbException_t&) {
      FAIL() << "an engine failure for " << n;
    } catch (const mpl::Exception_t& e) {
      EXPECT_EQ(e.GetMessage(), L"Failed to obtain memory for 3D Work Area Initialization");
      EXPECT_EQ(e.GetSourceFile(), "MPL_Dem3d");
    }
  }
  // Tiles before the computation: none, and the engine's status.
  mpl::Dem3d_t dem(Box(0, 0, 4, 4), At(2, 2), 1.0, 1.0, Settings(5, 0, 0), NextMap, this);
  std::vector<mpl::Dem3dTile_t> tiles(3);
  std::uint32_t count = 7;
  EXPECT_THROW(dem.GetTiles(tiles, count), mpl::MdbException_t);
  EXPECT_TRUE(tiles.empty());
  EXPECT_EQ(count, 0u);
  // A next-map callback that fails fails the computation with its status.
  m_failWith = 6;
  try {
    dem.Compute();
    FAIL() << "the callback's failure was lost";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetCode(), 6);
  }
  m_failWith = 0;
  dem.Compute();
  dem.GetTiles(tiles, count);
  ASSERT_EQ(tiles.size(), 1u);
  // Only the work area's own tile: records that claim other vertices fail.
  mpl::ElevationGrid_t grid;
  for (auto spoil : {+[](mpl::Dem3dTile_t& t) { t.float_count += 3; }, +[](mpl::Dem3dTile_t& t) { t.vertex_offset = 0; },
                     +[](mpl::Dem3dTile_t& t) { t.last_row = 0xFFFFFFFFu; }, +[](mpl::Dem3dTile_t& t) { t.columns = 50; }}) {
    mpl::Dem3dTile_t t = tiles[0];
    spoil(t);
    EXPECT_THROW(dem.GetElevationGrid(t, grid), mpl::MdbException_t);
  }
  // A box without room between its edges.
  mpl::Dem3d_t flat(Box(0, 0, 4, 0), At(2, 2), 1.0, 1.0, Settings(5, 0, 0), NextMap, this);
  EXPECT_THROW(flat.Compute(), mpl::MdbException_t);
  // After the release nothing is left to ask for.
  dem.Release();
  EXPECT_THROW(dem.GetTiles(tiles, count), mpl::MdbException_t);
  EXPECT_THROW(dem.Compute(), mpl::MdbException_t);
}

TEST(DemTileCaches, InitReleaseAndDestruction) {
  try {
    mpl::DemTileCache_t none(0);
    FAIL() << "a cache of no slots was made";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetCode(), 1);
    EXPECT_EQ(e.GetSourceFile(), "MPL_DemTileCache");
  }
  mpl::DemTileCache_t cache(4);
  EXPECT_EQ(cache.GetSlotCount(), 4u);
  EXPECT_THROW(cache.Init(0), mpl::MdbException_t);
  EXPECT_EQ(cache.GetSlotCount(), 0u);  // the old slots went first
  cache.Release();                      // nothing to release
  cache.Init(2);
  EXPECT_EQ(cache.GetSlotCount(), 2u);

  // A release the engine fails raises from Release, never from the
  // destructor. The record is damaged by hand and mended afterwards.
  MDB_dem_cache_type kept = *cache.GetRecord();
  cache.GetRecord()->block = cache.GetRecord()->first = nullptr;
  try {
    cache.Release();
    FAIL() << "the failed release was not reported";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_EQ(cache.GetSlotCount(), 0u);
  EXPECT_EQ(MDB_dem_cache_free(&kept), MDB_OK);
  EXPECT_NO_THROW({
    mpl::DemTileCache_t doomed(3);
    kept = *doomed.GetRecord();
    doomed.GetRecord()->first = nullptr;
  });
  EXPECT_EQ(MDB_dem_cache_free(&kept), MDB_OK);
}

TEST_F(Dem3dWorkArea, InitialisingACacheAgainFreesItsSlotsAndTiles) {
  // The bytes the allocator hands out (its heap's and its mapped blocks')
  // show whether the first slot block went: served from either, it counts.
  // The address sanitizer's heap keeps no such count; its leak check covers
  // the same ground there.
  constexpr bool kHeapCounts = !glo::kAddressSanitizer;
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const std::size_t before = inUse();
  mpl::DemTileCache_t cache(4096);
  const std::size_t one = inUse() - before;
  if (kHeapCounts) { ASSERT_GE(one, 4096 * sizeof(MDB_dem_cache_entry_type)); }
  MDB_dem_cache_entry_type* entry = nullptr;
  ASSERT_EQ(MDB_dem_cache_get(cache.GetRecord(), m_map.get(), 0, &entry), MDB_OK);
  ASSERT_NE(entry->data, nullptr);
  cache.Init(4096);
  // One slot block is held, not two, and the tile went with the first.
  if (kHeapCounts) { EXPECT_LT(inUse() - before, one + 4096 * sizeof(MDB_dem_cache_entry_type) / 2); }
  EXPECT_EQ(cache.GetRecord()->index.count, 0u);
  for (std::uint32_t i = 0; i < 4096; ++i) {
    EXPECT_EQ(cache.GetRecord()->first[i].map_id, 0u);
    EXPECT_EQ(cache.GetRecord()->first[i].data, nullptr);
  }
  cache.Release();
  if (kHeapCounts) { EXPECT_LT(inUse(), before + 4096 * sizeof(MDB_dem_cache_entry_type) / 2); }
}

}  // namespace
