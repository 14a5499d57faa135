// The tile renderers' map cache: references stay open when parked, at most
// five of them are kept, and a revived one is ready at once.

#include "map/maps/MAP_MapCachingTile.h"

#include <gtest/gtest.h>

#include "mpl/tests/CachingFixture.h"

namespace {

class TileMapCaches : public CachingProducts {};

TEST_F(TileMapCaches, ParkedReferencesStayOpenAndAtMostFiveAreKept) {
  map::MapCachingTile_t cache(Factory());
  for (std::uint32_t id = 1; id <= 8; ++id) Add(cache, id, false);
  // Insert ignores the load flag: every reference stays as it came, open.
  EXPECT_EQ(cache.GetSize(), 8u);
  cache.ParkAll();
  ASSERT_EQ(cache.GetParked().size(), 5u);
  EXPECT_EQ(cache.GetParked().front()->GetHeaderMapId(), 8u);
  for (const auto &r : cache.GetParked()) EXPECT_TRUE(r->IsLoaded());

  mpl::MapReference_t *r8 = cache.ReviveByMapId(8);
  ASSERT_NE(r8, nullptr);
  EXPECT_TRUE(r8->IsLoaded());
  // Nothing here closes a map.
  cache.UnloadAll();
  cache.UnloadMap(*r8);
  EXPECT_TRUE(r8->IsLoaded());
  cache.Remove(*r8);
  EXPECT_TRUE(cache.IsEmpty());
  EXPECT_EQ(cache.GetParked().front().get(), r8);
  EXPECT_TRUE(r8->IsLoaded());
}

}  // namespace
