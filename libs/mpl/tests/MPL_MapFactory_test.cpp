// The map factory over a product of image files: the basemap's definition
// areas as the map index, the maps in view and opening detail maps by leaf,
// by name and by position, and the handles that share a thread's factory.

#include "mpl/MPL_MapFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "AreaMapFixture.h"
#include "MplInstalledProducts.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapSorting.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kTopo = 0x00070001;
constexpr std::int32_t kCentreLat = 0x11000000, kCentreLon = 0x0B000000;

using Definition_t = mpltest::AreaShape_t;

// A basemap of one 20-bit subdivision around the centre holding definition
// areas (type 0x4A) with these labels.
std::string Basemap(const std::vector<Definition_t>& definitions) {
  mpltest::AreaMap_t basemap;
  basemap.areas = definitions;
  return mpltest::AreaMapImage(basemap);
}

// Map 2 west of the centre (lon 0x0A000000-0x0AC00000), map 3 east of it
// (0x0B000000-0x0C000000), both over latitudes 0x10000000-0x12000000.
const Definition_t kMap2{"00000002", -4096, -4096, {{0, 8192}, {3072, 0}, {0, -8192}}};
const Definition_t kMap3{"3 East", 0, -4096, {{0, 8192}, {4096, 0}, {0, -8192}}};

std::string DetailImage(std::uint32_t id, std::int32_t west, std::int32_t east) {
  mapkit::Map m = mapkit::SmallMap();
  char name[16];
  std::snprintf(name, sizeof name, "%08u", id);
  m.name = name;
  m.tre.mapId = id;
  m.tre.west = west;
  m.tre.east = east;
  m.tre.south = 0x10000000;
  m.tre.north = 0x12000000;
  return mapkit::MapImage(m.name, mapkit::WriteSubfiles(m));
}

class Factory : public InstalledProducts {
 protected:
  // The product with regions 0, 2 and 3 and a basemap of these definitions.
  void InstallTopo(const std::vector<Definition_t>& definitions) {
    const fs::path maps = Dir() / "maps";
    fs::create_directories(maps);
    vdtest::WriteFileBytes(maps / "basemap.img", Basemap(definitions));
    vdtest::WriteFileBytes(maps / "00000002.img", DetailImage(2, 0x0A000000, 0x0AC00000));
    vdtest::WriteFileBytes(maps / "00000003.img", DetailImage(3, 0x0B000000, 0x0C000000));
    prodkit::ProductFile topo = Product(kTopo, 0, maps, (maps / "basemap.img").string());
    for (std::uint32_t id : {0u, 2u, 3u}) {
      prodkit::Region r;
      r.id = id;
      r.name = "Tile " + std::to_string(id);
      r.productId = kTopo;
      topo.regions.push_back(r);
    }
    Install({topo});
  }
  static geo::Position_t At(std::int32_t lat, std::int32_t lon) { return geo::Position_t(lat, lon); }
};

std::set<std::uint32_t> IdsOf(const mpl::MapsInView_t& maps) {
  std::set<std::uint32_t> ids;
  for (const auto& [id, area] : maps) ids.insert(id);
  return ids;
}

TEST_F(Factory, TheBasemapsDefinitionAreasBecomeTheMapIndex) {
  const Definition_t fewer{"2", -100, -100, {{10, 0}, {0, 10}}};
  const Definition_t equalPoints{"00000002 again", -200, -200, {{10, 0}, {0, 10}, {-10, 0}}};
  const Definition_t noDigits{"North", 100, 100, {{10, 0}, {0, 10}}};
  const Definition_t notOurs{"99", 300, 300, {{10, 0}, {0, 10}}};
  InstallTopo({fewer, kMap2, equalPoints, kMap3, noDigits, notOurs});
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kTopo);
  factory.OpenBaseMap(At(kCentreLat, kCentreLon), 20, L"");
  ASSERT_TRUE(factory.GetBaseMap().IsOpen());
  const mpl::SpatialAreaIndex_t& index = factory.GetMapIndex();
  EXPECT_EQ(index.GetSize(), 3u);  // 0, 2 and 3; 99 is no region of the product
  ASSERT_NE(index.Find(2), nullptr);
  // Of three areas of map 2 the one with the most points, the first of equals.
  EXPECT_EQ(index.Find(2)->area.polygon.size(), 4u);
  EXPECT_EQ(index.Find(2)->area.bounds.west, 0x0A000000);
  EXPECT_NE(index.Find(0), nullptr);
  EXPECT_EQ(index.Find(99), nullptr);
}

TEST_F(Factory, MapsInViewAndOpeningByPosition) {
  InstallTopo({kMap2, kMap3});
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kTopo);
  // Closed basemap: nothing in view, no cost, no map by position.
  mpl::MapsInView_t maps;
  const geo::Box_t overBoth(0x11800000, 0x10800000, 0x0B800000, 0x0A800000);
  factory.SetViewBox(overBoth);
  EXPECT_TRUE(factory.GetMapsInView().empty());
  EXPECT_EQ(factory.GetTileJobCost(overBoth), 0u);
  mpl::Map_t map;
  EXPECT_THROW(factory.OpenMapAt(map, At(0x11000000, 0x0A400000), L"", 24), mpl::MapException_t);

  factory.OpenBaseMap(At(kCentreLat, kCentreLon), 20, L"");
  factory.SetViewBox(overBoth);
  EXPECT_EQ(IdsOf(factory.GetMapsInView()), (std::set<std::uint32_t>{2, 3}));
  EXPECT_EQ(factory.GetViewBox(), overBoth);
  EXPECT_EQ(factory.GetTileJobCost(overBoth), 16u);
  factory.FindMapsInBoxBeyond(overBoth, geo::Box_t(0x12100000, 0x0FF00000, 0x0C100000, 0x0AF00000), maps);
  EXPECT_EQ(IdsOf(maps), std::set<std::uint32_t>{2});

  factory.OpenMapAt(map, At(0x11000000, 0x0A400000), L"", 24);
  EXPECT_EQ(map.GetMapId(), 2u);
  factory.OpenMapAt(map, At(0x11000000, 0x0B800000), L"", 24);
  EXPECT_EQ(map.GetMapId(), 3u);
  try {
    factory.OpenMapAt(map, At(0x11000000, 0x0AE00000), L"", 24);
    FAIL();
  } catch (const mpl::MapException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Labels (0):\n");
  }
  factory.ClearView();
  EXPECT_TRUE(factory.GetMapsInView().empty());
  EXPECT_TRUE(factory.GetViewBox().IsEmpty());
}

TEST_F(Factory, OpeningByLeafTakesTheFirstMapOrTheOneOfTheMapId) {
  InstallTopo({kMap2, kMap3});
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kTopo);
  mpl::Map_t map;
  factory.OpenMap(map, 3, {}, L"");
  EXPECT_EQ(map.GetMapId(), 3u);
  factory.OpenMap(map, 2, 2u, L"");
  EXPECT_EQ(map.GetMapId(), 2u);
  try {
    factory.OpenMap(map, 2, 5u, L"");
    FAIL();
  } catch (const mpl::MapException_t& e) {
    EXPECT_EQ(e.GetMessage(),
              L"Couldn't find map in 00000002\nMap names (1):\n00000002, \nOpening map\nMap product, leaf: 458753, "
              L"2\nMap id: 5\n");
  }
  EXPECT_FALSE(map.IsOpen());
  factory.OpenNamedMap(map, L"00000003", At(0x11000000, 0x0B800000), L"", 24);
  EXPECT_EQ(map.GetMapId(), 3u);
  try {
    factory.OpenNamedMap(map, L"00000009", At(1 << 29, -(1 << 30)), L"", 24);
    FAIL();
  } catch (const mpl::MapException_t& e) {
    EXPECT_NE(e.GetMessage().find(L"Opening map at (lat,lon): 45, -90\nResolution: 24\n"), std::wstring::npos)
        << e.GetMessage();
  }
}

TEST_F(Factory, ProductsComeAndGoAndEachThreadSharesOneFactory) {
  InstallTopo({kMap2, kMap3});
  mpl::MapFactoryRegistry_t& registry = mpl::MapFactoryRegistry_t::Instance();
  const std::size_t threads = registry.GetCount();
  {
    mpl::MapFactory_t factory;
    EXPECT_EQ(registry.GetCount(), threads + 1);
    factory.SetProduct(kTopo);
    factory.OpenBaseMap(At(kCentreLat, kCentreLon), 20, L"");
    factory.SetViewBox(geo::Box_t(0x11800000, 0x10800000, 0x0B800000, 0x0A800000));
    // The same product again keeps everything; a copy and a second handle
    // of the thread see the same factory.
    factory.SetProduct(kTopo);
    EXPECT_TRUE(factory.GetBaseMap().IsOpen());
    EXPECT_EQ(factory.GetMapsInView().size(), 2u);
    const mpl::MapFactory_t copy = factory;
    mpl::MapFactory_t second;
    EXPECT_EQ(second.GetProduct(), kTopo);
    EXPECT_EQ(&second.GetBaseMap(), &copy.GetBaseMap());
    // A private factory does not disturb it, nor does another thread's.
    mpl::MapFactory_t own = mpl::MapFactory_t::CreatePrivate();
    own.SetProduct(0x00070002);
    EXPECT_EQ(registry.GetCount(), threads + 1);  // registered nowhere
    std::thread([] { EXPECT_EQ(mpl::MapFactory_t().GetProduct(), 0u); }).join();
    EXPECT_EQ(second.GetProduct(), kTopo);
    // Without a sort table the descriptor stays empty.
    EXPECT_FALSE(MDB_file_is_open(factory.GetSortDescriptor()->file));
    // Product 0 closes everything.
    second.SetProduct(0);
    EXPECT_FALSE(factory.GetBaseMap().IsOpen());
    EXPECT_TRUE(factory.GetMapsInView().empty());
    EXPECT_TRUE(factory.GetMapIndex().IsEmpty());
    factory.SetProduct(kTopo);
  }
  // The thread's last handle went, and its factory with it: a new one
  // starts without a product.
  EXPECT_EQ(registry.GetCount(), threads);
  EXPECT_EQ(mpl::MapFactory_t().GetProduct(), 0u);
}

// --- sort keys -------------------------------------------------------------------------------

// A product of family 0x0153 whose search index (a folder) holds a
// directory with its sort file, and no basemap.
class SortKeys : public Factory {
 protected:
  static constexpr std::uint32_t kIndexed = 0x01530001;
  void InstallIndexed() {
    mapkit::Mdr mdr;
    mdr.maps = {1, 2};
    const fs::path folder = Dir() / "index";
    mapkit::WriteMdrIndexFolder(folder, "FAMILY01", mdr, true);
    prodkit::ProductFile file = Product(kIndexed, 0, Dir());
    file.family = prodkit::SearchIndexFamily(0x0153, folder, 1);
    Install({file});
  }
};

TEST_F(SortKeys, AnOpenDirectoryGivesTheKeyWithoutOpeningAMap) {
  InstallIndexed();
  // Bit 15 of the product is not part of the key; the product has no maps,
  // so any attempt to open one would fail.
  const mpl::MapSortKey_t key = mpl::MapSorting_t::Instance().Get(kIndexed | 0x8000);
  EXPECT_EQ(key.fromDirectory, 1u);
  EXPECT_EQ(key.familyId, 0x0153);
  EXPECT_EQ(key.productId, 1);
  EXPECT_EQ(key.name, "FAMILY01");
  EXPECT_EQ(key.codePage, 1252u);

  // The factory opens the directory's sort table with the product.
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kIndexed);
  EXPECT_TRUE(MDB_file_is_open(factory.GetSortDescriptor()->file));
  EXPECT_EQ(*factory.GetSortCodePage(), 1252u);
}

TEST_F(SortKeys, AProductWithoutADirectoryTakesItsFirstMapOnceAndKeepsTheKey) {
  constexpr std::uint32_t kPlain = 0x01540001;
  const fs::path maps = Dir() / "maps";
  fs::create_directories(maps);
  vdtest::WriteFileBytes(maps / "basemap.img", Basemap({kMap2}));
  Install({Product(kPlain, 0, maps, (maps / "basemap.img").string())});
  const mpl::MapSortKey_t key = mpl::MapSorting_t::Instance().Get(kPlain);
  EXPECT_EQ(key.fromDirectory, 0u);
  EXPECT_EQ(key.familyId, 0x0154);
  EXPECT_TRUE(key.name.empty());
  // Asked again, nothing is opened: the basemap may be gone.
  fs::remove(maps / "basemap.img");
  EXPECT_EQ(mpl::MapSorting_t::Instance().Get(kPlain).familyId, 0x0154);
  // A product that is not installed keeps nothing, and the factory sorts
  // its names without a table.
  EXPECT_THROW(mpl::MapSorting_t::Instance().Get(0x01550001), tdb::ProductDir_t::ProductNotFound_t);
  EXPECT_FALSE(mpl::GetMapSortInfo(0x01550001).hasTable);
}

}  // namespace

TEST_F(SortKeys, AKeyWorkedOutBeforeTheDirectoryWasBuiltAnewIsWorkedOutAgain) {
  InstallIndexed();
  EXPECT_EQ(mpl::MapSorting_t::Instance().Get(kIndexed).fromDirectory, 1u);
  // The same key now names a product of plain maps and no search index, as
  // when another store is read: its key comes from its own first map, and
  // the factory opens it without looking for the family's index.
  const fs::path maps = Dir() / "plain";
  fs::create_directories(maps);
  vdtest::WriteFileBytes(maps / "basemap.img", Basemap({kMap2}));
  Install({Product(kIndexed, 0, maps, (maps / "basemap.img").string())});
  const mpl::MapSortKey_t key = mpl::MapSorting_t::Instance().Get(kIndexed);
  EXPECT_EQ(key.fromDirectory, 0u);
  EXPECT_TRUE(key.name.empty());
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  EXPECT_NO_THROW(factory.SetProduct(kIndexed));
}
