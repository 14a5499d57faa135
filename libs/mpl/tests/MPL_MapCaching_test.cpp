// Map references and the map cache: level choice, the index of background
// areas, loading and unloading, the open-map limit, parked references and
// the per-thread caches.

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <thread>
#include <vector>

#include "CachingFixture.h"
#include "glo/GLO_Exception.h"

namespace {

using References = std::vector<mpl::MapReference_t*>;

void ExpectAssertAt(const std::function<void()>& call, int line) {
  try {
    call();
    ADD_FAILURE() << "no failed check";
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), line);
  }
}

std::vector<std::uint32_t> HeaderIdsOf(const mpl::MapCachingBase_t::Parked_t& parked) {
  std::vector<std::uint32_t> ids;
  for (const auto& r : parked) ids.push_back(r->GetHeaderMapId());
  return ids;
}

TEST(MapReference, TheFirstLevelNotAboveTheResolutionIsSelected) {
  MDB_map_info_type info{};
  info.level_count = 4;
  const std::uint8_t levels[] = {24, 22, 20, 18};
  std::copy(std::begin(levels), std::end(levels), info.levels);
  const std::pair<int, int> cases[] = {{23, 22}, {30, 24}, {10, 18}, {22, 22}, {18, 18}};
  for (const auto& [wanted, selected] : cases)
    EXPECT_EQ(mpl::MapReference_t::SelectLevel(info, static_cast<std::uint8_t>(wanted)), selected) << wanted;
  info.level_count = 0;
  EXPECT_EQ(mpl::MapReference_t::SelectLevel(info, 21), 21);
}

class MapReferences : public CachingProducts {};

TEST_F(MapReferences, BackgroundAreasFollowTheResolution) {
  mpl::MapCaching_t cache(Factory(), 40);
  mpl::MapReference_t* ref = Add(cache, 2, false);
  EXPECT_EQ(ref->GetMapId(), 2u);
  EXPECT_EQ(ref->GetHeaderMapId(), 2u);
  EXPECT_EQ(ref->GetMapInfo().level_count, 2);
  EXPECT_EQ(ref->GetSelectedResolution(), 20);
  EXPECT_EQ(ref->GetCoarsestResolution(), 18);
  ASSERT_TRUE(ref->HasAreas());
  const geo::Box_t overMap(0x12000000, 0x10000000, (2 << 22) + 0x100000, (2 << 22) - 0x100000);
  ASSERT_EQ(ref->QueryAreas(overMap).size(), 1u);
  EXPECT_EQ(ref->QueryAreas(overMap)[0].second->type, 0x4B);
  EXPECT_TRUE(ref->QueryAreas(geo::Box_t(-0x100000, -0x200000, 0x100000, 0)).empty());

  // The same resolution again rebuilds nothing (the closed map stays
  // closed); another one searches the map again.
  cache.UnloadMap(*ref);
  ref->SetResolution(20);
  EXPECT_FALSE(ref->IsLoaded());
  ref->SetResolution(19);
  EXPECT_TRUE(ref->IsLoaded());
  EXPECT_EQ(ref->GetSelectedResolution(), 18);
  EXPECT_TRUE(ref->HasAreas());

  // Below the coarsest level a hiding product's maps have no areas, and a
  // query answers with the definition area; other products' maps keep theirs.
  for (std::uint32_t key : {kTopo, kHiding}) {
    Factory().SetProduct(key);
    mpl::MapCaching_t own(Factory(), 40);
    mpl::MapReference_t* coarse = Add(own, 3, false);
    coarse->SetResolution(17);
    EXPECT_EQ(coarse->HasAreas(), key == kTopo);
    if (key == kHiding) {
      const auto& results = coarse->QueryAreas(overMap);
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0].first, 0u);
      EXPECT_EQ(results[0].second, &coarse->GetDefinitionArea());
      coarse->SetResolution(18);
      EXPECT_TRUE(coarse->HasAreas());
    }
  }
}

TEST_F(MapReferences, TheElevationLevelIsLoadedAgainAfterTheMapWasClosed) {
  mpl::MapCaching_t cache(Factory(), 40);
  mpl::MapReference_t* ref = Add(cache, 1, false);
  ASSERT_TRUE(ref->HasElevationData());
  ref->SetResolution(19);
  ref->ApplyElevationLevel();
  EXPECT_EQ(ref->GetAppliedElevationResolution(), 18);
  EXPECT_EQ(ref->GetMap().GetMdbContext()->dem.current_level, 1);  // the 18-bit level

  cache.UnloadMap(*ref);
  EXPECT_EQ(ref->GetAppliedElevationResolution(), 0);
  EXPECT_NE(ref->GetMap().GetMdbContext()->dem.current_level, 1);  // loaded afresh
  ref->ApplyElevationLevel();
  EXPECT_EQ(ref->GetMap().GetMdbContext()->dem.current_level, 1);
}

TEST_F(MapReferences, LoadingWantsTheOwnersProductAndAnOwner) {
  mpl::MapCaching_t cache(Factory(), 40);
  mpl::MapReference_t* ref = Add(cache, 4, false);
  cache.UnloadMap(*ref);
  Factory().SetProduct(kOther);
  ExpectAssertAt([&] { ref->Load(); }, 123);
  ExpectAssertAt([&] { mpl::MapReference_t(cache, Find(kTopo), 5, Definition(5), 20); }, 53);
  Factory().SetProduct(kTopo);
  EXPECT_EQ(ref->GetMap().GetMapId(), 4u);

  // A reference of a map opened elsewhere shares that map and never closes it.
  mpl::Map_t map;
  Factory().OpenNamedMap(map, L"00000006", geo::Position_t(0, 0), L"", 20);
  mpl::MapReference_t shared(map);
  EXPECT_EQ(shared.GetOwner(), nullptr);
  EXPECT_EQ(shared.GetMapId(), 0xFFFFFFFFu);
  EXPECT_EQ(shared.GetHeaderMapId(), 6u);
  EXPECT_EQ(shared.GetRequestedResolution(), map.GetResolution());
  EXPECT_TRUE(shared.HasAreas());
  shared.Unload();
  EXPECT_TRUE(shared.IsLoaded());
  EXPECT_EQ(shared.GetMap().GetMdbContext(), map.GetMdbContext());

  // Ordered by selected resolution (priority and date being equal), then
  // by header map id.
  const std::unique_ptr<mpl::MapReference_t> fine = Make(cache, 7, 20), coarse = Make(cache, 8, 19),
                                             fineToo = Make(cache, 9, 20);
  EXPECT_TRUE(*coarse < *fine);
  EXPECT_TRUE(*fine < *fineToo);
  EXPECT_FALSE(*fineToo < *fine);
}

class MapCaches : public CachingProducts {};

TEST_F(MapCaches, TheFirstMapLoadedIsTheFirstClosed) {
  mpl::MapCaching_t cache(Factory(), 40);
  References refs;
  for (std::uint32_t id = 1; id <= 40; ++id) refs.push_back(Add(cache, id, false));
  ASSERT_EQ(cache.GetOpenList().size(), 40u);
  EXPECT_EQ(refs[0]->GetMap().GetMapId(), 1u);  // used last, loaded first

  mpl::MapReference_t* r41 = Add(cache, 41, true);
  EXPECT_FALSE(refs[0]->IsLoaded());
  EXPECT_TRUE(r41->IsLoaded());
  EXPECT_EQ(cache.GetOpenList().size(), 40u);
  EXPECT_EQ(cache.GetOpenList().front(), refs[1]);

  // Without the load flag into a full list the new map closes at once; its
  // next use loads it and closes the oldest.
  mpl::MapReference_t* r42 = Add(cache, 42, false);
  EXPECT_FALSE(r42->IsLoaded());
  EXPECT_EQ(r42->GetMap().GetMapId(), 42u);
  EXPECT_FALSE(refs[1]->IsLoaded());
  EXPECT_EQ(cache.GetOpenList().back(), r42);
  EXPECT_EQ(cache.GetOpenList().size(), 40u);

  // A header map id held already: the held reference answers, loaded only
  // when asked, and the open list stays as it is.
  cache.UnloadMap(*refs[5]);
  const std::size_t open = cache.GetOpenList().size();
  for (bool load : {false, true}) {
    const auto [position, inserted] = cache.Insert(Make(cache, 6), load);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(*position, refs[5]);
    EXPECT_EQ(refs[5]->IsLoaded(), load);
    EXPECT_EQ(cache.GetOpenList().size(), open);
  }
  EXPECT_EQ(cache.GetSize(), 42u);

  // Only the set's own reference can be loaded through the cache.
  const std::unique_ptr<mpl::MapReference_t> loose = Make(cache, 43), twin = Make(cache, 3);
  ExpectAssertAt([&] { cache.LoadMap(*loose); }, 122);
  ExpectAssertAt([&] { cache.LoadMap(*twin); }, 123);
  EXPECT_THROW(cache.Insert(nullptr, true), glo::Assert_t);

  cache.UnloadAll();
  EXPECT_TRUE(cache.GetOpenList().empty());
  EXPECT_FALSE(r41->IsLoaded());
  EXPECT_EQ(cache.GetSize(), 42u);
}

TEST_F(MapCaches, ParkedReferencesComeBackOrGo) {
  mpl::MapCaching_t cache(Factory(), 40);
  for (std::uint32_t id = 1; id <= 60; ++id) Add(cache, id, false);
  cache.ParkAll();
  EXPECT_TRUE(cache.IsEmpty());
  EXPECT_TRUE(cache.GetOpenList().empty());
  // The 51 parked last, most recent first, all closed.
  ASSERT_EQ(cache.GetParked().size(), 51u);
  EXPECT_EQ(cache.GetParked().front()->GetHeaderMapId(), 60u);
  EXPECT_EQ(cache.GetParked().back()->GetHeaderMapId(), 10u);
  for (const auto& r : cache.GetParked()) EXPECT_FALSE(r->IsLoaded());
  EXPECT_EQ(cache.ReviveByMapId(9), nullptr);

  // By map id only under the product it was parked under.
  Factory().SetProduct(kOther);
  EXPECT_EQ(cache.ReviveByMapId(60), nullptr);
  Factory().SetProduct(kTopo);
  mpl::MapReference_t* r60 = cache.ReviveByMapId(60);
  ASSERT_NE(r60, nullptr);
  EXPECT_EQ(*cache.FindByMapId(60), r60);
  EXPECT_FALSE(r60->IsLoaded());
  EXPECT_EQ(r60->GetMap().GetMapId(), 60u);
  EXPECT_EQ(cache.GetOpenList().front(), r60);

  // A parked reference whose id the set holds meanwhile is dropped; the
  // set's reference answers.
  mpl::MapReference_t* fresh59 = Add(cache, 59, true);
  EXPECT_EQ(cache.ReviveByHeaderMapId(59), fresh59);
  EXPECT_EQ(cache.GetParked().size(), 49u);
  EXPECT_EQ(cache.GetSize(), 2u);

  cache.Remove(*r60);
  EXPECT_EQ(cache.GetParked().front().get(), r60);
  EXPECT_FALSE(r60->IsLoaded());
  EXPECT_EQ(cache.GetOpenList(), std::list<mpl::MapReference_t*>{fresh59});

  // Clear deletes all and leaves no open-list entry behind.
  cache.Clear();
  EXPECT_TRUE(cache.IsEmpty());
  EXPECT_TRUE(cache.GetParked().empty());
  EXPECT_TRUE(cache.GetOpenList().empty());
  cache.UnloadAll();

  // Reset drops the set and the product's parked references and keeps the
  // other product's, again with an empty open list.
  for (std::uint32_t key : {kTopo, kOther}) {
    Factory().SetProduct(key);
    for (std::uint32_t id : {1u, 2u}) Add(cache, id, true);
    cache.ParkAll();
  }
  Add(cache, 3, true);
  EXPECT_EQ(HeaderIdsOf(cache.GetParked()), (std::vector<std::uint32_t>{2, 1, 2, 1}));
  cache.Reset(kOther);
  EXPECT_TRUE(cache.IsEmpty());
  EXPECT_TRUE(cache.GetOpenList().empty());
  EXPECT_EQ(HeaderIdsOf(cache.GetParked()), (std::vector<std::uint32_t>{2, 1}));
  for (const auto& r : cache.GetParked()) EXPECT_EQ(r->GetProductKey(), kTopo);
  cache.UnloadAll();
}

TEST(MapCacheRegistry, EachThreadHasItsOwnCacheUntilItEnds) {
  mpl::MapCacheRegistry_t& registry = mpl::MapCacheRegistry_t::Instance();
  const std::size_t before = registry.GetCount();
  const std::size_t factories = mpl::MapFactoryRegistry_t::Instance().GetCount();
  mpl::MapCaching_t* first = nullptr;
  std::thread([&] {
    first = &registry.GetForCurrentThread();
    EXPECT_EQ(&registry.GetForCurrentThread(), first);
    EXPECT_EQ(first->GetOpenLimit(), 40u);
    EXPECT_EQ(registry.GetCount(), before + 1);
    // Its factory is the thread's shared one.
    first->GetMapFactory().SetProduct(0x00080001);
    EXPECT_EQ(mpl::MapFactory_t().GetProduct(), 0x00080001u);
  }).join();
  // Gone with its thread, and with it the thread's factory.
  EXPECT_EQ(registry.GetCount(), before);
  EXPECT_EQ(mpl::MapFactoryRegistry_t::Instance().GetCount(), factories);
  std::thread([&] {
    mpl::MapCaching_t& second = registry.GetForCurrentThread();
    EXPECT_EQ(second.GetMapFactory().GetProduct(), 0u);
    EXPECT_EQ(registry.GetCount(), before + 1);
  }).join();
  EXPECT_EQ(registry.GetCount(), before);
}

}  // namespace
