// The 3-D map manager's map callback: the loaded elevation maps in
// ascending id order, each once, then the basemap, then no further map.

#include "map/tiles/MAP_MapManager3d.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "mpl/MPL_MapReference.h"

namespace {

using maptest::DetailSpec_t;
using maptest::FlatElevation_t;

// Builds a map manager over a cache of three installed detail maps and asks it for maps one call
// at a time, the way a drawing library would through a plain callback. Load sets the view box
// first, because the cache update takes its maps from that box, and the manager is made afterwards
// so that it sees them. Ask wraps the callback and returns status and context together, which lets
// the expected answers stand in tables. The grid tests read heights through the same manager.
class MapManagers3d : public maptest::MapCacheProducts {
 protected:
  void SetUp() override {
    MapCacheProducts::SetUp();
    // Maps 1 and 3 carry elevation data, map 2 none.
    std::vector<DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 3; ++k) {
      DetailSpec_t d = Column(k, k);
      // Each height follows from the id: map 1 lies at 30 m and map 3 at 90 m.
      if (k != 2) d.elevation = FlatElevation_t{static_cast<std::int16_t>(k * 30), d.north, d.west, 0x80000, 0x10000};
      details.push_back(d);
    }
    InstallMaps(details);
  }
  void Load(map::MapCache_t& cache, std::uint32_t first, std::uint32_t last) {
    Factory().SetViewBox(ColumnsBox(first, last));
    maptest::CountdownCancel_t never(-1);
    cache.Update(Topo(), 20, never);
  }
  MDB_work_area_tag_type* ContextOf(map::MapCache_t& cache, std::uint32_t mapId) {
    // The map must be loaded in the cache, since the result of the search is dereferenced
    // unchecked.
    return (*cache.FindReference(mapId))->GetMap().GetMdbContext();
  }
  MDB_work_area_tag_type* Basemap() { return Factory().GetBaseMap().GetMdbContext(); }

  struct Answer_t {
    int status;
    MDB_work_area_tag_type* context;
    // Contexts compare by address, so an answer is equal only if it names the very same open map.
    friend bool operator==(const Answer_t&, const Answer_t&) = default;
  };
  static Answer_t Ask(map::MapManager3d_t& manager, std::uint32_t previous, const MDB_rect_type& rect) {
    // Starts as a non-null marker that is never dereferenced. An expected null therefore shows
    // that the callback cleared the pointer itself.
    MDB_work_area_tag_type* context = reinterpret_cast<MDB_work_area_tag_type*>(1);
    const int status = map::MapManager3d_t::NextMap(previous, &rect, &context, &manager);
    return {status, context};
  }
};

// North, east, south, west.
constexpr MDB_rect_type kOverAll{0x12000000, 0x0C000000, 0x10000000, 0x09800000};
// Column 3 runs from 0x0A800000 to 0x0AC00000 in longitude, so this rectangle lies inside it and
// misses map 1.
constexpr MDB_rect_type kOverColumn3{0x11800000, 0x0A900000, 0x10800000, 0x0A880000};
constexpr MDB_rect_type kBeyondBasemap{0x30000000, 0x30000000, 0x28000000, 0x28000000};

TEST_F(MapManagers3d, ElevationMapsInAscendingIdOrderThenTheBasemap) {
  map::MapCache_t cache(Factory(), 0);
  Load(cache, 1, 3);
  map::MapManager3d_t manager(cache);
  ASSERT_EQ(manager.GetElevationMaps().size(), 2u);
  const std::uint32_t basemapId = Factory().GetBaseMap().GetMapId();
  struct Case_t {
    std::uint32_t previous;
    MDB_rect_type rect;
    Answer_t expected;
  };
  // Status 0 comes with a map. Status 3 comes without one, after the basemap or where the basemap
  // does not reach either. Status 1 answers a previous id of 7, which is above both elevation ids
  // and is not the basemap's.
  const Case_t cases[] = {
      {0, kOverAll, {0, ContextOf(cache, 1)}},
      {1, kOverAll, {0, ContextOf(cache, 3)}},
      {3, kOverAll, {0, Basemap()}},
      {basemapId, kOverAll, {3, nullptr}},
      {2, kOverAll, {0, Basemap()}},  // the map after the first not below 2
      {7, kOverAll, {1, nullptr}},
      {0, kOverColumn3, {0, ContextOf(cache, 3)}},
      {3, kOverColumn3, {0, Basemap()}},
      {0, kBeyondBasemap, {3, nullptr}},
  };
  for (const Case_t& c : cases) EXPECT_EQ(Ask(manager, c.previous, c.rect), c.expected) << c.previous;
}

TEST_F(MapManagers3d, WithoutElevationMapsOnlyTheBasemapIsGiven) {
  map::MapCache_t cache(Factory(), 0);
  // Map 2 is loaded but has no elevation, so the empty list comes from the manager's choice and
  // not from an empty cache.
  Load(cache, 2, 2);
  map::MapManager3d_t manager(cache);
  EXPECT_TRUE(manager.GetElevationMaps().empty());
  EXPECT_EQ(Ask(manager, 0, kOverAll), (Answer_t{0, Basemap()}));
  EXPECT_EQ(Ask(manager, Factory().GetBaseMap().GetMapId(), kOverAll), (Answer_t{3, nullptr}));
  EXPECT_EQ(Ask(manager, 0, kBeyondBasemap), (Answer_t{3, nullptr}));
}

TEST_F(MapManagers3d, TheGridHoldsTheHeightsOfTheElevationMaps) {
  map::MapCache_t cache(Factory(), 0);
  Load(cache, 1, 3);
  map::MapManager3d_t manager(cache);
  const mpl::Dem3dSettings_t settings{1, 5, 0, 0, 0.0};
  struct Case_t {
    // Given as north, south, east, west, unlike the rectangles above. Column 1 ends at 0x0A400000:
    // the first box stops short of it at 0x0A380000, the second goes on to 0x0A780000 in column 2
    // and so also meets ground without heights.
    geo::Box_t box;
    std::vector<float> heights;  // the values the grid holds
  };
  // Column 1 lies at 30 m; column 2 has no elevation and the basemap none.
  const Case_t cases[] = {{geo::Box_t(0x11800000, 0x10800000, 0x0A380000, 0x0A080000), {30.0f}},
                          {geo::Box_t(0x11800000, 0x10800000, 0x0A780000, 0x0A080000), {0.0f, 30.0f}}};
  for (const Case_t& c : cases) {
    mpl::ElevationGrid_t grid;
    // A leftover value that must vanish: if the grid were appended to, the size would be 26 and 7
    // would be among the heights found.
    grid.values = {7.0f};
    const geo::Position_t centre((c.box.GetNorth() + c.box.GetSouth()) / 2, (c.box.GetEast() + c.box.GetWest()) / 2);
    manager.BuildGrid(c.box, centre, 1.0, 1.0, settings, grid);
    EXPECT_EQ(grid.rows, 5u);
    EXPECT_EQ(grid.columns, 5u);
    ASSERT_EQ(grid.values.size(), 25u);
    std::set<float> found(grid.values.begin(), grid.values.end());
    EXPECT_EQ(found, std::set<float>(c.heights.begin(), c.heights.end()));
  }
}

TEST_F(MapManagers3d, AClosedBasemapIsAFailedCheck) {
  // A private factory has no basemap open, unlike the fixture's own, which InstallMaps has
  // prepared.
  map::MapCache_t cache(mpl::MapFactory_t::CreatePrivate(), 0);
  map::MapManager3d_t manager(cache);
  mpl::ElevationGrid_t grid;
  try {
    manager.BuildGrid(ColumnsBox(1, 1), geo::Position_t(0x11000000, 0x0A200000), 1.0, 1.0, {1, 5, 0, 0, 0.0}, grid);
    ADD_FAILURE();
  } catch (const glo::Assert_t& e) {
    // The value tells which check failed, so it has to follow when that check moves within its
    // source.
    EXPECT_EQ(e.GetLine(), 152);
  }
}

TEST_F(MapManagers3d, MissingArgumentsAreFailedChecks) {
  map::MapCache_t cache(Factory(), 0);
  map::MapManager3d_t manager(cache);
  MDB_work_area_tag_type* context = nullptr;
  // Each case leaves out one argument and keeps the other two valid, so the check that fails can
  // only be the one for that argument.
  const struct {
    const MDB_rect_type* rect;
    MDB_work_area_tag_type** context;
    void* manager;
    int line;
  } cases[] = {{nullptr, &context, &manager, 44},
               {&kOverAll, nullptr, &manager, 45},
               {&kOverAll, &context, nullptr, 46}};
  for (const auto& c : cases) {
    try {
      map::MapManager3d_t::NextMap(0, c.rect, c.context, c.manager);
      ADD_FAILURE() << c.line;
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
}

}  // namespace
