// The map index of a product family: reading its file, finding entries, and
// the process-wide index that follows the family asked for.

#include "mpl/MPL_MapIndex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "MplInstalledProducts.h"
#include "mapkit/MapKitCard.h"
#include "tdb/TDB_Exception.h"

namespace {

namespace fs = std::filesystem;
using IndexEntries = std::vector<mpl::MapIndexEntry_t>;

IndexEntries EntriesOf(const mpl::MapIndex_t& index) { return IndexEntries(index.Begin(), index.End()); }

class FamilyIndex : public InstalledProducts {
 protected:
  void TearDown() override {
    mpl::GetMapIndex(0);
    InstalledProducts::TearDown();
  }
  fs::path IndexPath(std::uint16_t family) const { return Dir() / ("family" + std::to_string(family) + ".idx"); }
  void WriteIndex(std::uint16_t family, const mapkit::MapIndexFile& file) {
    vdtest::WriteFileBytes(IndexPath(family), mapkit::MapIndexBytes(file));
  }
  // Families 7 (with an index file), 8 (with a file that is not there) and
  // 9 (without one).
  void InstallFamilies() {
    prodkit::ProductFile seven = Product(0x00070001, 0, Dir()), eight = Product(0x00080001, 0, Dir()),
                         nine = Product(0x00090001, 0, Dir());
    seven.family.name = "Seven";
    seven.family.paths[5] = IndexPath(7).string();
    eight.family.name = "Eight";
    eight.family.paths[5] = IndexPath(8).string();
    Install({seven, eight, nine});
  }
};

TEST(MapIndex, ReadsEntriesToTheEndAndFindsThemByMapId) {
  const fs::path dir = vdtest::MakeTempDir("index");
  struct Case_t {
    const char* what;
    mapkit::MapIndexFile file;
    std::size_t cut;  // bytes taken off the end
    IndexEntries expected;
  };
  const Case_t cases[] = {
      {"header only", {}, 0, {}},
      {"out of order, one key without its product number",
       {1, 12, std::nullopt, {{30, 0x002C0000, 5}, {10, 0x00070001, 1}, {20, 0x00070002, 2}}},
       0,
       {{30, 0x002C0001, 5}, {10, 0x00070001, 1}, {20, 0x00070002, 2}}},
      {"last entry cut short", {1, 12, std::nullopt, {{10, 1, 1}, {20, 2, 2}}}, 5, {{10, 1, 1}}},
      {"entries of 16 bytes", {1, 16, std::nullopt, {{10, 1, 1}, {20, 2, 2}}}, 0, {{10, 1, 1}, {20, 2, 2}}},
      {"a count far beyond the file", {1, 12, 0x7FFFFFFF, {{10, 1, 1}}}, 0, {{10, 1, 1}}},
  };
  for (const Case_t& c : cases) {
    std::string bytes = mapkit::MapIndexBytes(c.file);
    bytes.resize(bytes.size() - c.cut);
    vdtest::WriteFileBytes(dir / "x.idx", bytes);
    const mpl::MapIndex_t index = mpl::MapIndex_t::Read(7, L"Seven", (dir / "x.idx").wstring());
    EXPECT_EQ(EntriesOf(index), c.expected) << c.what;
    EXPECT_EQ(index.HasMaps(), !c.expected.empty()) << c.what;
    for (const mpl::MapIndexEntry_t& e : c.expected) {
      ASSERT_NE(index.FindByMapId(e.mapId), index.End()) << c.what;
      EXPECT_EQ(*index.FindByMapId(e.mapId), e) << c.what;
    }
  }
  const mpl::MapIndex_t index(7, {{30, 3, 3}, {10, 1, 1}, {20, 2, 2}, {10, 9, 9}});
  EXPECT_EQ(index.FindByMapId(15), index.End());
  EXPECT_EQ(index.FindByMapId(31), index.End());
  EXPECT_EQ(index.FindByMapId(10) - index.Begin(), 1);  // the first in file order
  EXPECT_EQ(mpl::MapIndex_t::FindByProductRegion(index.Begin(), index.End(), 2, 2) - index.Begin(), 2);
  EXPECT_EQ(mpl::MapIndex_t::FindByProductRegion(index.Begin(), index.End(), 2, 3), index.End());
  EXPECT_EQ(mpl::MapIndex_t::FindByProductRegion(index.Begin() + 3, index.End(), 1, 1), index.End());
}

TEST(MapIndex, AFileThatIsNoIndexIsABadInstallation) {
  const fs::path dir = vdtest::MakeTempDir("index");
  mapkit::MapIndexFile wrongMagic{1, 12, std::nullopt, {{10, 1, 1}}, "MIDX"};
  mapkit::MapIndexFile smallEntries{1, 11, std::nullopt, {}};
  vdtest::WriteFileBytes(dir / "magic.idx", mapkit::MapIndexBytes(wrongMagic));
  vdtest::WriteFileBytes(dir / "small.idx", mapkit::MapIndexBytes(smallEntries));
  vdtest::WriteFileBytes(dir / "empty.idx", "");
  for (const char* name : {"magic.idx", "small.idx", "empty.idx", "missing.idx"}) {
    const std::wstring path = (dir / name).wstring();
    try {
      mpl::MapIndex_t::Read(7, L"Seven", path);
      FAIL() << name;
    } catch (const tdb::BadProductInstallation_t& e) {
      EXPECT_EQ(e.GetProductName(), L"Seven");
      EXPECT_EQ(e.GetMessage(), L"Couldn't open index file: " + path + L"\n");
    }
  }
}

// The same family number in a product directory built anew from another
// store is another family, with its own index file.
TEST_F(FamilyIndex, AFamilyOfADirectoryBuiltAnewIsReadFromItsOwnFile) {
  InstallFamilies();
  WriteIndex(7, {1, 12, std::nullopt, {{10, 0x00070001, 1}}});
  EXPECT_EQ(EntriesOf(*mpl::GetMapIndex(7)), (IndexEntries{{10, 0x00070001, 1}}));
  const fs::path other = vdtest::MakeTempDir("installed-other");
  const fs::path otherIndex = other / "seven.idx";
  vdtest::WriteFileBytes(otherIndex, mapkit::MapIndexBytes({1, 12, std::nullopt, {{40, 0x00070001, 4}}}));
  prodkit::ProductFile seven = Product(0x00070001, 0, other);
  seven.family.name = "Seven";
  seven.family.paths[5] = otherIndex.string();
  mpltest::InstallProducts(other, {seven});
  EXPECT_EQ(EntriesOf(*mpl::GetMapIndex(7)), (IndexEntries{{40, 0x00070001, 4}}));
}

TEST_F(FamilyIndex, TheProcessWideIndexFollowsTheFamilyAskedFor) {
  InstallFamilies();
  // The index is the process's: an earlier test may have left family 7's
  // there, read before this test's file was written. Family 0 empties it.
  ASSERT_FALSE(mpl::GetMapIndex(0)->HasMaps());
  WriteIndex(7, {1, 12, std::nullopt, {{10, 0x00070001, 1}}});
  const std::shared_ptr<const mpl::MapIndex_t> first = mpl::GetMapIndex(7);
  EXPECT_EQ(first->GetFamilyId(), 7);
  EXPECT_EQ(EntriesOf(*first), (IndexEntries{{10, 0x00070001, 1}}));
  // Asked again, the file is not read again.
  WriteIndex(7, {1, 12, std::nullopt, {{20, 0x00070001, 2}}});
  EXPECT_EQ(mpl::GetMapIndex(7), first);
  // Family 0 empties it; asking for family 7 again reads the file anew,
  // while what a caller held stays as it was.
  EXPECT_FALSE(mpl::GetMapIndex(0)->HasMaps());
  EXPECT_EQ(EntriesOf(*mpl::GetMapIndex(7)), (IndexEntries{{20, 0x00070001, 2}}));
  EXPECT_EQ(EntriesOf(*first), (IndexEntries{{10, 0x00070001, 1}}));
  // A family without an index file has none.
  const auto nine = mpl::GetMapIndex(9);
  EXPECT_EQ(nine->GetFamilyId(), 9);
  EXPECT_FALSE(nine->HasMaps());

  // An unknown family leaves family 0; family 7 is then read again.
  WriteIndex(7, {1, 12, std::nullopt, {{30, 0x00070001, 3}}});
  try {
    mpl::GetMapIndex(99);
    FAIL();
  } catch (const tdb::Exception_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Looking for Family ID: 99");
  }
  EXPECT_EQ(EntriesOf(*mpl::GetMapIndex(7)), (IndexEntries{{30, 0x00070001, 3}}));

  // A file that cannot be opened fails once; the family then has no entries.
  try {
    mpl::GetMapIndex(8);
    FAIL();
  } catch (const tdb::BadProductInstallation_t& e) {
    EXPECT_EQ(e.GetProductName(), L"Eight");
    EXPECT_EQ(e.GetMessage(), L"Couldn't open index file: " + IndexPath(8).wstring() + L"\n");
  }
  WriteIndex(8, {1, 12, std::nullopt, {{40, 0x00080001, 4}}});
  const auto eight = mpl::GetMapIndex(8);
  EXPECT_EQ(eight->GetFamilyId(), 8);
  EXPECT_FALSE(eight->HasMaps());
}

}  // namespace
