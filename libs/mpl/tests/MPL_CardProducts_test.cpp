// Card products: their ".card" files in the cache folder, each thread's own
// containers over a card, and opening a card product's maps.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "MplInstalledProducts.h"
#include "fil/FIL_FileError.h"
#include "mapkit/MapKitCard.h"
#include "mpl/MPL_CardProductCache.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapCaching.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "tdb/TDB_ProductImageFiles.h"
#include "tdb/TDB_Region.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::wstring>;

// Builds a test area whose box runs from at to at + size on both axes. Square(0x4B, 1000, 50) has
// south and west 1000, north and east 1050, and its four corners as latitude and longitude pairs.
// Subtype, first and second are the same in every square unless a test changes them afterwards.
mapkit::CardArea Square(std::uint16_t type, std::int32_t at, std::int32_t size) {
  mapkit::CardArea a;
  a.type = type;
  a.subtype = 3;
  a.first = 0x11111111;
  a.second = 0x22222222;
  a.north = at + size;
  a.east = at + size;
  a.south = at;
  a.west = at;
  a.points = {{at, at}, {at + size, at}, {at + size, at + size}, {at, at + size}};
  return a;
}

// A card product of the key whose image and basemap lie in the folder.
mapkit::CardFile Card(std::uint32_t key, std::uint32_t kind, const fs::path& folder) {
  // The upper 16 bits of the key are the family id, so key 0x002C0003 belongs to family 0x2C. The
  // names carry the key in decimal, which makes this card "Card 2883587"; tests that look for the
  // name must use that form.
  prodkit::Family family;
  family.id = static_cast<std::uint16_t>(key >> 16);
  family.name = "Charts";
  family.searchIndexKind = 1;
  family.paths[0] = (folder / "index").string();
  family.paths[4] = (folder / "charts.jcv").string();
  prodkit::Product product;
  product.key = key;
  product.name = "Charts " + std::to_string(key);
  product.storageKind = kind;
  product.card = true;
  product.folder = (folder / "card.img").string();
  // For storage kinds 3 and 5 the basemap field is a folder path. For the other kinds used here it
  // is a map name, and that map is found in the image that basemapImage names.
  product.basemap = kind == 3 || kind == 5 ? (folder / "basemap").string() : "00000001";
  mapkit::CardFile card;
  card.family = prodkit::FamilyBytes(family);
  card.product = prodkit::ProductBytes(product);
  card.cardName = "Card " + std::to_string(key);
  card.mapNames = {{1234, "00001234"}};
  card.basemapImage = (folder / "basemap.img").string();
  return card;
}

// Fixture that adds a card folder to the installed products. A test first writes its files with
// Put and then calls Cache to have them read; files written after that need another call to Cache.
class CardCache : public InstalledProducts {
 protected:
  void SetUp() override {
    InstalledProducts::SetUp();
    m_cards = Dir() / "CardProductCache";
    fs::create_directories(m_cards);
  }
  void TearDown() override {
    // The cache is process-wide and outlives the test object. Without this reset the next test
    // could meet a cache that still describes this test's folder.
    mpl::CardProductCache_t::ResetInstance();
    InstalledProducts::TearDown();
  }
  const fs::path& Cards() const { return m_cards; }
  void Put(const std::string& name, const std::string& bytes) { vdtest::WriteFileBytes(m_cards / name, bytes); }
  // The process-wide cache, read anew from the folder.
  mpl::CardProductCache_t& Cache() {
    // ResetInstance takes a pointer, so the path needs a named string, and Instance is called
    // while that string is still in scope. References taken from an earlier call belong to the
    // instance that is replaced here.
    const std::wstring folder = m_cards.wstring();
    mpl::CardProductCache_t::ResetInstance(&folder);
    return mpl::CardProductCache_t::Instance();
  }
  // The card image holding the map 00001234 and the basemap image holding
  // the map 00000001.
  void WriteImages() {
    vdtest::WriteFileBytes(Dir() / "card.img", mpltest::SmallMapImage("00001234", 1234));
    vdtest::WriteFileBytes(Dir() / "basemap.img", mpltest::SmallMapImage("00000001", 1));
    fs::create_directories(Dir() / "basemap");
    // The one byte of content is enough because the test that opens this folder asks only for the
    // map names, which come from the file name: 00000001.TRE gives 00000001.
    vdtest::WriteFileBytes(Dir() / "basemap" / "00000001.TRE", "t");
  }

 private:
  fs::path m_cards;
};

void ExpectArea(const mpl::Area_t& area, const mapkit::CardArea& written) {
  EXPECT_EQ(area.type, written.type);
  EXPECT_EQ(area.subtype, written.subtype);
  EXPECT_EQ(area.id, written.first);
  EXPECT_EQ(area.label, written.second);
  EXPECT_EQ(area.bounds.north, written.north);
  EXPECT_EQ(area.bounds.east, written.east);
  EXPECT_EQ(area.bounds.south, written.south);
  EXPECT_EQ(area.bounds.west, written.west);
  // The loop below indexes both lists by the written count, so a differing size has to stop here.
  // The assertion leaves only this helper; the calling test carries on after it.
  ASSERT_EQ(area.polygon.size(), written.points.size());
  for (std::size_t i = 0; i < written.points.size(); ++i) {
    EXPECT_EQ(area.polygon[i].GetLatitude(), written.points[i].first);
    EXPECT_EQ(area.polygon[i].GetLongitude(), written.points[i].second);
  }
}

// Writes two cards, one with every list filled and one nearly empty, and compares what the cache
// returns with the structures they were written from. Values are read both through the product and
// through the cache's shortcuts that take a key.
TEST_F(CardCache, ACardFileReadsBackFieldByField) {
  mapkit::CardFile card = Card(0x002C0003, 4, Dir());
  card.definitionAreas = {{1234, Square(0x4B, 1000, 50)}, {99, Square(0x4A, -2000, 10)}};
  // The nesting is map id, then bits, then areas. Level 20 of map 1234 has no areas and map 99 has
  // no levels; both must still come back as keys with empty contents, which the at calls below
  // rely on.
  card.backgroundAreas = {{1234, {{24, {Square(0x4B, 10, 5), Square(0x4B, 20, 5)}}, {20, {}}}}, {99, {}}};
  card.areaList = {Square(0x10, 7, 3)};
  card.mediumKind = 2;
  Put("a.card", mapkit::CardFileBytes(card));
  mapkit::CardFile empty = Card(0x002C0004, 2, Dir());
  empty.mapNames.clear();
  empty.backgroundAreas = {{5, {}}};
  // The upper-case extension is deliberate: the count of 2 below holds only if the extension is
  // matched without regard to case.
  Put("b.CARD", mapkit::CardFileBytes(empty));

  const mpl::CardProductCache_t& cache = Cache();
  ASSERT_EQ(cache.GetCount(), 2u);
  const mpl::CardProduct_t& p = cache.Get(0x002C0003);
  EXPECT_EQ(p.GetCardName(), L"Card 2883587");
  EXPECT_EQ(p.GetFamily().GetId(), 0x2C);
  EXPECT_EQ(p.GetFamily().GetName(), L"Charts");
  EXPECT_EQ(p.GetFamily().GetSearchIndexKind(), 1u);
  EXPECT_EQ(p.GetFamily().GetJcvPath().Get(), (Dir() / "charts.jcv").wstring());
  EXPECT_EQ(p.GetProduct().GetKey(), 0x002C0003u);
  EXPECT_EQ(p.GetProduct().GetStorageKind(), 4u);
  EXPECT_EQ(p.GetProduct().GetFolder(), (Dir() / "card.img").wstring());
  EXPECT_EQ(p.GetProduct().GetBasemap(), L"00000001");
  ASSERT_EQ(p.GetDefinitionAreas().size(), 2u);
  ExpectArea(p.GetDefinitionAreas().at(1234), card.definitionAreas[0].second);
  ExpectArea(p.GetDefinitionAreas().at(99), card.definitionAreas[1].second);
  const auto& backgrounds = cache.GetBackgroundAreas(0x002C0003);
  ASSERT_EQ(backgrounds.size(), 2u);
  ASSERT_EQ(backgrounds.at(1234).size(), 2u);
  ASSERT_EQ(backgrounds.at(1234).at(24).size(), 2u);
  ExpectArea(backgrounds.at(1234).at(24)[1], Square(0x4B, 20, 5));
  EXPECT_TRUE(backgrounds.at(1234).at(20).empty());
  EXPECT_TRUE(backgrounds.at(99).empty());
  ASSERT_EQ(cache.GetAreaList(0x002C0003).size(), 1u);
  ExpectArea(cache.GetAreaList(0x002C0003).front(), card.areaList[0]);
  EXPECT_EQ(cache.GetMapName(0x002C0003, 1234), L"00001234");
  EXPECT_EQ(p.GetBasemapImagePath(), (Dir() / "basemap.img").wstring());
  EXPECT_EQ(p.GetMediumKind(), 2u);

  const mpl::CardProduct_t& q = cache.Get(0x002C0004);
  EXPECT_TRUE(q.GetMapNames().empty());
  EXPECT_TRUE(q.GetBackgroundAreas().at(5).empty());
  try {
    // The product is known and only the map is not, so the exception carries the map id 1234. An
    // unknown product key is reported as ProductNotFound_t instead, as the empty folder test
    // shows.
    cache.GetMapName(0x002C0004, 1234);
    FAIL();
  } catch (const tdb::RegionDir_t::RegionNotFound_t& e) {
    EXPECT_EQ(e.GetId(), 1234u);
  }
}

// Derives every bad file from one good card, so that each differs from a readable file in a single
// respect. The cache must skip them without throwing, and must leave them on disk.
TEST_F(CardCache, FilesThatCannotBeReadArePassedOverAndKept) {
  mapkit::CardFile card = Card(0x002C0001, 2, Dir());
  card.definitionAreas = {{1234, Square(0x4B, 1000, 50)}};
  const std::string good = mapkit::CardFileBytes(card);
  std::vector<std::pair<std::string, std::string>> bad;
  mapkit::CardFile version11 = card;
  version11.version = 11;
  bad.emplace_back("version11.card", mapkit::CardFileBytes(version11));
  // The cuts end the file after its first byte, after 40 bytes, in the middle and one byte before
  // its end. The last one shows that even a single missing byte makes the whole card unreadable.
  for (std::size_t cut : {std::size_t(1), std::size_t(40), good.size() / 2, good.size() - 1})
    bad.emplace_back("cut" + std::to_string(cut) + ".card", good.substr(0, cut));
  // Counts far beyond the bytes that follow: definition areas, the points of
  // an area, map names.
  mapkit::CardFile huge = card;
  huge.definitionAreas.clear();
  std::string hugeBytes = mapkit::CardFileBytes(huge);
  // "Card 2883585" has 12 characters and its terminator makes 13, so this is the offset just
  // behind the card name, where the count of definition areas starts. If the name's form changes,
  // the 13 has to change with it.
  const std::size_t countAt = mapkit::CardFileBytes(huge).find(std::string("Card 2883585") + '\0') + 13;
  mapkit::Put(hugeBytes, countAt, 0xFFFFFFFFu, 4);
  bad.emplace_back("count.card", hugeBytes);
  mapkit::CardFile manyPoints = card;
  std::string pointBytes = mapkit::CardFileBytes(manyPoints);
  // Behind the area count (4 bytes) and the map id (4) come the 31 fixed bytes of the first area,
  // whose last 4 are its point count: countAt + 35. The offset found in the other file fits here
  // because the two cards are alike up to the count.
  mapkit::Put(pointBytes, countAt + 4 + 4 + 31 - 4, 0x7FFFFFFFu, 4);
  bad.emplace_back("points.card", pointBytes);
  mapkit::CardFile farNorth = card;
  // One more than 2 to the power of 30, in the latitude of a single point. The file is whole and
  // its counts are right, so it is the value alone that gets the card refused.
  farNorth.definitionAreas[0].second.points[0].first = (1 << 30) + 1;
  bad.emplace_back("north.card", mapkit::CardFileBytes(farNorth));
  for (const auto& [name, bytes] : bad) Put(name, bytes);

  EXPECT_EQ(Cache().GetCount(), 0u);
  for (const auto& [name, bytes] : bad) EXPECT_TRUE(fs::exists(Cards() / name)) << name;
  try {
    mpl::CardProductCache_t::Instance().Get(0x002C0001);
    FAIL();
  } catch (const tdb::ProductDir_t::ProductNotFound_t& e) {
    EXPECT_EQ(e.GetId(), 0x002C0001u);
  }
  // The unaltered bytes load while all the bad files still lie in the folder. This proves that bad
  // files do not end the scan, and that the refusals above come from the alterations and not from
  // the card they share.
  Put("zz.card", good);
  EXPECT_EQ(Cache().GetCount(), 1u);
}

TEST_F(CardCache, OfTwoFilesOfOneProductTheFirstListedStays) {
  mapkit::CardFile first = Card(0x002C0001, 2, Dir()), second = first;
  first.cardName = "First";
  second.cardName = "Second";
  // Written before 1.card on purpose: the winner is decided by the order in which the files are
  // listed, not by which was written first. Both have the key 0x002C0001, so the count stays 1.
  Put("2.card", mapkit::CardFileBytes(second));
  Put("1.card", mapkit::CardFileBytes(first));
  Put("notes.txt", "not a card");
  EXPECT_EQ(Cache().GetCount(), 1u);
  EXPECT_EQ(mpl::CardProductCache_t::Instance().Get(0x002C0001).GetCardName(), L"First");
}

// With no cards read, each getter that takes a key must throw rather than return something empty,
// so callers can tell an unknown product from a product without areas.
TEST_F(CardCache, AnEmptyFolderKnowsNoProduct) {
  const mpl::CardProductCache_t& cache = Cache();
  EXPECT_EQ(cache.GetCount(), 0u);
  const thr::CancelRequestedFunctor_t cancel;
  EXPECT_THROW(cache.GetMapsDisk(7, cancel), tdb::ProductDir_t::ProductNotFound_t);
  EXPECT_THROW(cache.GetDefinitionAreas(7), tdb::ProductDir_t::ProductNotFound_t);
  EXPECT_THROW(cache.GetMapName(7, 1), tdb::ProductDir_t::ProductNotFound_t);
  // A folder that is not there yet is made.
  const fs::path fresh = Dir() / "fresh";
  // Built directly, so the process-wide instance that the reference above points to is left alone.
  const mpl::CardProductCache_t made(fresh.wstring());
  EXPECT_TRUE(fs::is_directory(fresh));
}

// Containers are kept per thread: asking again on one thread gives the same disk, another thread
// gets a different one, and a thread's disks are closed when it ends. The open count is followed
// through all three stages.
TEST_F(CardCache, EachThreadGetsItsOwnContainersReleasedWhenItEnds) {
  WriteImages();
  Put("c.card", mapkit::CardFileBytes(Card(0x002C0002, 2, Dir())));
  mpl::CardProduct_t& card = Cache().Get(0x002C0002);
  const thr::CancelRequestedFunctor_t cancel;
  const glo::SmartPtr_t<dsk::Disk_t> mine = card.GetMapsDisk(cancel);
  EXPECT_EQ(card.GetMapsDisk(cancel).Get(), mine.Get());
  const dsk::Disk_t* theirs = nullptr;
  std::thread other([&] {
    // Only the address is kept. The disk itself goes with its thread, so after the join this
    // pointer may be compared but not followed. The comparison means something because mine was
    // alive all the time.
    theirs = card.GetMapsDisk(cancel).Get();
    card.GetBasemapDisk(cancel);
    // Three are open here: the main thread's maps disk and this thread's maps and basemap disks.
    EXPECT_EQ(card.GetOpenDiskCount(), 3u);
  });
  other.join();
  EXPECT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine.Get());
  EXPECT_EQ(card.GetOpenDiskCount(), 1u);  // the other thread's two are gone
  EXPECT_EQ(card.GetBasemapDisk(cancel)->GetMediaName(), (Dir() / "basemap.img").wstring());
}

// Four cards, each failing for its own reason, show that reading a card and opening its disks are
// separate steps: all four are listed, and errors appear only when a disk is asked for.
TEST_F(CardCache, DiskRequestsFailByMediumKindStorageKindOrAMissingImage) {
  WriteImages();
  mapkit::CardFile kind3 = Card(0x002C0003, 2, Dir());
  kind3.mediumKind = 3;
  Put("3.card", mapkit::CardFileBytes(kind3));
  Put("5.card", mapkit::CardFileBytes(Card(0x002C0005, 5, Dir())));
  mapkit::CardFile missing = Card(0x002C0006, 2, Dir());
  missing.basemapImage = (Dir() / "nowhere.img").string();
  Put("6.card", mapkit::CardFileBytes(missing));
  mapkit::CardFile programmer = Card(0x002C0007, 2, Dir());
  programmer.mediumKind = 2;
  Put("7.card", mapkit::CardFileBytes(programmer));
  const mpl::CardProductCache_t& cache = Cache();
  ASSERT_EQ(cache.GetCount(), 4u);  // medium kind 3 reads without complaint
  const thr::CancelRequestedFunctor_t cancel;
  try {
    cache.GetMapsDisk(0x002C0003, cancel);
    FAIL();
  } catch (const mpl::MapException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"");
  }
  // Storage kind 5 has its basemap in a folder, so asking for a basemap disk breaks a precondition
  // and asserts. Its maps still come from an image, which is why the next request succeeds.
  EXPECT_THROW(cache.GetBasemapDisk(0x002C0005, cancel), glo::Assert_t);
  EXPECT_TRUE(cache.GetMapsDisk(0x002C0005, cancel));
  try {
    cache.GetBasemapDisk(0x002C0006, cancel);
    FAIL();
  } catch (const fil::MediaUnavailable_t& e) {
    EXPECT_EQ(e.GetMessage(), (Dir() / "nowhere.img").wstring());
  }
  // Cards in the programmer need the device code's medium.
  try {
    cache.GetMapsDisk(0x002C0007, cancel);
    FAIL();
  } catch (const fil::MediaUnavailable_t& e) {
    EXPECT_EQ(e.GetMessage(), (Dir() / "card.img").wstring());
  }
  // The factory is given the card's image path and passes it on as the name of the memory medium,
  // so the disk below reports card.img although its bytes never came from that file. The earlier
  // failed request is not remembered: the same thread succeeds now.
  mpl::SetProgrammerMediaFactory([](const std::wstring& path, const thr::CancelRequested_t&) {
    return glo::SmartPtr_t<dsk::Media_t>(new dsk::MemoryMedia_t(
        path,
        [] {
          const std::string bytes = mpltest::SmallMapImage("00001234", 1234);
          return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }(),
        true));
  });
  EXPECT_EQ(cache.GetMapsDisk(0x002C0007, cancel)->GetMediaName(), (Dir() / "card.img").wstring());
  // The factory is set for the whole process, so it has to be cleared or later tests would find
  // one installed.
  mpl::SetProgrammerMediaFactory(nullptr);
}

TEST_F(CardCache, ACardProductsMapsOpenThroughTheOpeningFunctions) {
  WriteImages();
  Put("2.card", mapkit::CardFileBytes(Card(0x002C0002, 2, Dir())));
  Put("3.card", mapkit::CardFileBytes(Card(0x002C0003, 3, Dir())));
  // Called for its effect only: it points the process-wide cache at this folder, which the opening
  // functions below then consult.
  Cache();
  prodkit::ProductFile kind2 = Product(0x002C0002, 2, Dir() / "card.img", "00000001");
  prodkit::ProductFile kind3 = Product(0x002C0003, 3, Dir() / "card.img", (Dir() / "basemap").string());
  // The installed products need the card flag as well as the files in the cache folder; the two
  // are matched by product key.
  kind2.product.card = kind3.product.card = true;
  Install({kind2, kind3});
  for (std::uint32_t key : {0x002C0002u, 0x002C0003u}) {
    const mpl::MapsDatabase_t db = mpl::OpenMapsDatabase(key, L"00001234", L"");
    EXPECT_EQ(db.GetName(), (Dir() / "card.img").wstring());
    EXPECT_EQ(db.GetMapNames(), (Names{L"00001234"}));
    const mpl::Map_t map(key, db, L"00001234");
    EXPECT_EQ(map.GetMapId(), 1234u);
    const mpl::MapsDatabase_t basemap = mpl::OpenBasemapDatabase(Find(key), L"");
    EXPECT_EQ(basemap.GetMapNames(), (Names{L"00000001"}));
    // Kind 2 opens the basemap image that the card file names, kind 3 the basemap folder, whose
    // database name ends in a slash.
    EXPECT_EQ(basemap.GetName(),
              key == 0x002C0002u ? (Dir() / "basemap.img").wstring() : (Dir() / "basemap").wstring() + L"/");
    // Which maps the product has comes from the cached map names.
    EXPECT_TRUE(tdb::ProductImageFiles_t::Instance().HasMapImage(Find(key), 1234));
    EXPECT_FALSE(tdb::ProductImageFiles_t::Instance().HasMapImage(Find(key), 1235));
  }
  try {
    // The product is cached but has no map of this name. The exception carries the name as a
    // number: 00004321 becomes 4321.
    mpl::OpenMapsDatabase(0x002C0002, L"00004321", L"");
    FAIL();
  } catch (const tdb::RegionDir_t::RegionNotFound_t& e) {
    EXPECT_EQ(e.GetId(), 4321u);
  }
}

// A card product's map index and its maps' background areas come from the
// cache, not from its basemap and maps.
TEST_F(CardCache, ACardProductsAreasComeFromTheCache) {
  WriteImages();
  mapkit::CardFile card = Card(0x002C0002, 2, Dir());
  card.definitionAreas = {{1234, Square(0x4A, 1000, 500)}, {77, Square(0x4A, 5000, 500)}};
  std::vector<mapkit::CardArea> at20{Square(0x4B, 1100, 10), Square(0x4B, 1200, 10)}, at18{Square(0x4B, 1300, 10)};
  at20[1].first = 0x11111112;  // each area its own key
  card.backgroundAreas = {{1234, {{20, at20}, {18, at18}}}};
  Put("2.card", mapkit::CardFileBytes(card));
  Cache();
  prodkit::ProductFile product = Product(0x002C0002, 2, Dir() / "card.img", "00000001");
  product.product.card = true;
  Install({product});

  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(0x002C0002);
  factory.OpenBaseMap(geo::Position_t(0, 0), 20, L"");
  EXPECT_EQ(factory.GetMapIndex().GetSize(), 2u);
  mpl::MapsInView_t maps;
  // A box of a single point, 1200 by 1200. It lies inside map 1234's area, which runs from 1000 to
  // 1500, and outside that of map 77, which starts at 5000.
  factory.FindMapsInBox(geo::Box_t(1200, 1200, 1200, 1200), maps);
  ASSERT_EQ(maps.size(), 1u);
  ExpectArea(maps.at(1234), card.definitionAreas[0].second);

  mpl::MapCaching_t cache(factory, 40);
  mpl::MapReference_t& ref =
      **cache.Insert(std::make_unique<mpl::MapReference_t>(cache, Find(0x002C0002), 1234, maps.at(1234), 20), false)
            .first;
  EXPECT_EQ(ref.GetHeaderMapId(), 1234u);
  const geo::Box_t all(2000, 0, 2000, 0);
  // The reference was created at 20 bits, so it holds the two squares of that level, at 1100 and
  // 1200. Both lie within the box, as does the 18-bit one at 1300, so the counts depend on the
  // level alone.
  EXPECT_EQ(ref.QueryAreas(all).size(), 2u);
  // A resolution between two levels takes the coarser one, 19 going to 18. The same rule takes 23
  // to 22 below, and there is no falling back from there to the cached 20-bit areas.
  ref.SetResolution(19);  // the 18-bit level
  ASSERT_EQ(ref.QueryAreas(all).size(), 1u);
  ExpectArea(*ref.QueryAreas(all)[0].second, at18[0]);
  ref.SetResolution(23);  // the 22-bit level: none cached
  EXPECT_FALSE(ref.HasAreas());
}

}  // namespace
