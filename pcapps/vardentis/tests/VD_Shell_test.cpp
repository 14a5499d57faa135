// Small pieces of the shell: command ids, the recent-file list, the
// installed products the document checks maps against, the converted-names
// message.

#include <gtest/gtest.h>

#include <set>

#include "VD_CommandIds.h"
#include "frame/VD_DocumentWindowHost.h"
#include "VD_InstalledMapProducts.h"
#include "VD_RecentFileList.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

// Each command must survive the way to a window id and back, and no two may share an id, or a menu
// click would run the wrong command. The list takes in the last of sixteen recent-file entries,
// kFileMru1 + 15.
TEST(CommandIds, HighNumbersMapBelowTheWindowSystemsLimitAndBack) {
  std::set<int> seen;
  for (unsigned command : {vd::cmd::kFileNew, vd::cmd::kFileOpen, vd::cmd::kFileSave, vd::cmd::kFileSaveAs,
                           vd::cmd::kFileMru1, vd::cmd::kFileMru1 + 15, vd::cmd::kEditUndo, vd::cmd::kEditRedo,
                           vd::cmd::kAppExit, 32818u, 32912u}) {
    const int id = vd::ToWindowId(command);
    EXPECT_GE(id, vd::kFirstMappedId) << command;
    // Clear of the run-time menu blocks that count down from 0x6FFF.
    EXPECT_LT(id, 0x6800) << command;
    // insert() returns false in second when the id was already there, so this catches two commands
    // mapped to one id.
    EXPECT_TRUE(seen.insert(id).second) << command;
    EXPECT_EQ(vd::FromWindowId(id), command);
  }
  // A low number passes through unchanged in both directions, while 40000 is refused.
  EXPECT_EQ(vd::ToWindowId(9189), 9189);
  EXPECT_EQ(vd::FromWindowId(9189), 9189u);
  EXPECT_THROW(vd::ToWindowId(40000), glo::Assert_t);
}

TEST(RecentFiles, NewestFirstWithoutRepeatsUpToTheSize) {
  vd::RecentFileList_t list(3);
  // With room for three, the list goes a; b a; A b a; a A b; c a A. Adding /a.vdb again moves it
  // to the front, /A.vdb counts as another file because case matters, and /b.vdb drops off the
  // end.
  for (const wchar_t* path : {L"/a.vdb", L"/b.vdb", L"/A.vdb", L"/a.vdb", L"/c.vdb"}) list.Add(path);
  EXPECT_EQ(list.GetFiles(), (std::vector<std::wstring>{L"/c.vdb", L"/a.vdb", L"/A.vdb"}));
  list.Remove(1);
  // An index beyond the list is ignored.
  list.Remove(7);
  EXPECT_EQ(list.GetFiles(), (std::vector<std::wstring>{L"/c.vdb", L"/A.vdb"}));

  const win::RegKey_t key = vd::GetRecentFileKey();
  // Saves an empty list of ten before the real one, so that what the key held earlier does not
  // decide the result.
  vd::RecentFileList_t(10).Save(key);
  list.Save(key);
  // An empty value and a repeated path are both skipped on loading, leaving the two files that
  // were saved.
  key.SetStringValue(L"File3", L"");
  key.SetStringValue(L"File4", L"/c.vdb");
  vd::RecentFileList_t loaded(10);
  loaded.Load(key);
  EXPECT_EQ(loaded.GetFiles(), (std::vector<std::wstring>{L"/c.vdb", L"/A.vdb"}));
  // Index 9 is shown as 10, and the ampersand in the path is doubled because a menu would take a
  // single one as its shortcut mark.
  EXPECT_EQ(vd::GetRecentFileMenuText(9, L"/maps/Salt & Pepper.vdb"), L"&10 /maps/Salt && Pepper.vdb");
}

TEST(InstalledMapProducts, AMapIsAvailableWhenItsProductIsInstalledAndItsTileGivesItsSize) {
  const auto dir = vdtest::MakeTempDir("products");
  prodkit::ProductFile file;
  file.product.key = 7;
  file.product.name = "Topo Land";
  prodkit::Region tile;
  tile.id = 1;
  tile.name = "North";
  tile.productId = 7;
  // The tile's size is the sum of its subfiles: 1000 + 500000 = 501000.
  tile.subfiles = {{"TRE", 1000}, {"RGN", 500000}};
  prodkit::Region area;
  area.leaf = false;
  area.id = 2;
  area.name = "Land";
  area.productId = 7;
  area.children = {1};
  file.regions = {tile, area};
  prodkit::WriteProductFile(dir / "7.prd", file);
  prodkit::RegisterProduct(dir / "registry.sqlite", 7, "Topo Land", dir / "7.prd");
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open((dir / "registry.sqlite").wstring(), true, store), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  // Makes the shared product directory read this test's store. It comes before the products object
  // is built and is undone at the end, so later tests do not see these products.
  tdb::ProductDir_t::ResetInstance(&root);
  const vd::InstalledMapProducts_t products;
  using A = vdb::MapProductsIntf_t::Availability_t;
  EXPECT_EQ(products.Find(vdb::Map_t(1, L"North", 7, L"Topo Land", L"M")), A::kAvailable);
  EXPECT_EQ(products.Find(vdb::Map_t(1, L"Reef", 9, L"Sea", L"M")), A::kMapMissing);
  EXPECT_EQ(products.Find(vdb::Map_t(1, L"Blank", 0, L"No Map", L"M")), A::kMapMissing);
  // The size of the installed tile; nothing for a region that is no tile, a
  // region or product that is not installed.
  EXPECT_EQ(products.GetMapSize(vdb::Map_t(1, L"North", 7, L"Topo Land", L"M")), 501000u);
  EXPECT_EQ(products.GetMapSize(vdb::Map_t(2, L"Land", 7, L"Topo Land", L"M")), 0u);
  EXPECT_EQ(products.GetMapSize(vdb::Map_t(3, L"South", 7, L"Topo Land", L"M")), 0u);
  EXPECT_EQ(products.GetMapSize(vdb::Map_t(1, L"Reef", 9, L"Sea", L"M")), 0u);
  EXPECT_EQ(products.GetMapSize(vdb::Map_t(1, L"Blank", 0, L"No Map", L"M")), 0u);
  tdb::ProductDir_t::ResetInstance();
}

TEST(ConvertedNames, TheMessageListsOldAndNewNamesUpToALimit) {
  const std::vector<vd::RenamedWaypoint_t> names{{L"Peak", L"Peak1"}, {L"Hut", L"Hut1"}, {L"Lake", L"Lake1"}};
  // The limit of 2 lists the first two pairs, and the third is replaced by the dots.
  EXPECT_EQ(vd::FormatConvertedNames(names, 2),
            L"Duplicate waypoint names were found in this file.\nThe following conversions were made to resolve "
            L"conflicts.\n\nPeak\tPeak1\nHut\tHut1\n...");
}

}  // namespace
