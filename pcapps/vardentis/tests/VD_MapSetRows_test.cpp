// The Maps tab's rows without a display: names, areas and device sizes of
// the map set's tiles, a map whose product is gone, the orders of the three
// columns, the total line, and the clock seam of Set PC Clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VD_MapSetRows.h"
#include "VD_SystemClock.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

constexpr std::uint32_t kTopo = 0x00090001;
constexpr std::uint32_t kWithheld = 0x000A0001;

using prodkit::AreaRegion;
using prodkit::TileRegion;

// Topo: tiles 1 ("b tile", area "Beta Area", routing data) and 2 ("B tile",
// area "alpha area"), tile 3 ("a tile") without area; a product that holds
// its routing data back with tile 10, which has some.
std::unique_ptr<tdb::ProductDir_t> MakeProducts() {
  const auto dir = vdtest::MakeTempDir("maprows");
  prodkit::ProductFile topo = prodkit::NamedProduct(kTopo, "Topo", dir);
  topo.regions = {AreaRegion(100, "Beta Area", kTopo), AreaRegion(101, "alpha area", kTopo),
                  TileRegion(1, "b tile", kTopo, 100, {{"00000001.TRE", 1000}, {"00000001.NOD", 500}}),
                  TileRegion(2, "B tile", kTopo, 101, {{"00000002.TRE", 2000}}),
                  TileRegion(3, "a tile", kTopo, std::nullopt, {{"00000003.TRE", 300}})};
  prodkit::ProductFile withheld = prodkit::NamedProduct(kWithheld, "Roads", dir);
  withheld.product.routingWithheld = true;
  withheld.regions = {TileRegion(10, "Road tile", kWithheld, std::nullopt, {{"00000010.TRE", 700}, {"00000010.NOD", 70}})};
  const auto store = dir / "machine.sqlite";
  for (const prodkit::ProductFile* file : {&topo, &withheld}) {
    const auto path = dir / (std::to_string(file->product.key) + ".prd");
    prodkit::WriteProductFile(path, *file);
    prodkit::RegisterProduct(store, file->product.key, file->product.name, path);
  }
  std::shared_ptr<win::RegStore_t> regStore;
  EXPECT_EQ(win::RegStore_t::Open(store.wstring(), true, regStore), 0u);
  return std::make_unique<tdb::ProductDir_t>(
      tdb::ProductDir_t::FromRegistry(win::RegKey_t::MakeRoot(regStore, L"HKEY_LOCAL_MACHINE", false)));
}

vdb::Map_t MapOf(std::uint32_t product, std::uint32_t region, const std::wstring& name = L"stored",
                 const std::wstring& area = L"stored area") {
  return vdb::Map_t(region, name, product, L"product", area);
}

vd::MapSetRow_t Row(const std::wstring& name, const std::wstring& area, std::uint32_t size) {
  vd::MapSetRow_t row;
  row.name = name;
  row.area = area;
  row.size = size;
  return row;
}

TEST(MapSetRows, ATileShowsItsNameItsAreaAndTheSizeItTakesWithOrWithoutRoutingData) {
  const auto products = MakeProducts();
  struct Case_t {
    std::uint32_t product, region;
    bool routeCalcData;
    const wchar_t* name;
    const wchar_t* area;
    std::uint32_t size;
    bool offersRoutingData;
  } cases[] = {
      {kTopo, 1, true, L"b tile", L"Beta Area", 1500, true},
      {kTopo, 1, false, L"b tile", L"Beta Area", 1000, true},
      {kTopo, 2, true, L"B tile", L"alpha area", 2000, false},
      // Without a parent region the area is empty, whatever the map stored.
      {kTopo, 3, true, L"a tile", L"", 300, false},
      // The product keeps its routing data from devices.
      {kWithheld, 10, true, L"Road tile", L"", 700, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.region);
    const vd::MapSetRow_t row = vd::MakeMapSetRow(MapOf(c.product, c.region), *products, c.routeCalcData);
    EXPECT_TRUE(row.installed);
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.area, c.area);
    EXPECT_EQ(row.size, c.size);
    EXPECT_EQ(row.offersRoutingData, c.offersRoutingData);
    EXPECT_EQ(vd::GetMapSetCell(row, vd::kMapColumnSize), win::FormatFileSize(c.size));
  }
}

TEST(MapSetRows, AMapWhoseProductOrTileIsGoneShowsWhatTheMapSetStoredWithASizeOfZero) {
  const auto products = MakeProducts();
  // A product that is not installed, a region the product lacks and a
  // region that is an area, not a tile.
  for (const vdb::Map_t& map : {MapOf(0x00FF0001, 1, L"Lost", L"Old Area"), MapOf(kTopo, 99, L"Lost", L"Old Area"),
                                MapOf(kTopo, 100, L"Lost", L"Old Area")}) {
    const vd::MapSetRow_t row = vd::MakeMapSetRow(map, *products, true);
    EXPECT_FALSE(row.installed);
    EXPECT_EQ(row.name, L"Lost");
    EXPECT_EQ(row.area, L"Old Area");
    EXPECT_EQ(row.size, 0u);
    EXPECT_FALSE(row.offersRoutingData);
  }
}

TEST(MapSetRows, NamesSortByUtf16CodeUnitsAreasThenNamesAndSizesAsUnsignedNumbers) {
  struct Case_t {
    vd::MapSetRow_t a, b;
    int column;
    int order;
  } cases[] = {
      // Case-sensitive: every capital before every small letter.
      {Row(L"B tile", L"", 0), Row(L"a tile", L"", 0), vd::kMapColumnName, -1},
      {Row(L"a", L"", 0), Row(L"a", L"", 0), vd::kMapColumnName, 0},
      {Row(L"a", L"", 0), Row(L"ab", L"", 0), vd::kMapColumnName, -1},
      // A character beyond the basic plane is a surrogate pair (0xD83D...),
      // below U+FF21 in UTF-16 although above it as a code point.
      {Row(L"\U0001F600", L"", 0), Row(L"\uFF21", L"", 0), vd::kMapColumnName, -1},
      {Row(L"\U0001F600", L"", 0), Row(L"\U0001F601", L"", 0), vd::kMapColumnName, -1},
      // No area sorts first; equal areas by name.
      {Row(L"z", L"", 0), Row(L"a", L"Area", 0), vd::kMapColumnArea, -1},
      {Row(L"b", L"Area", 0), Row(L"a", L"Area", 0), vd::kMapColumnArea, 1},
      {Row(L"a", L"Zone", 0), Row(L"b", L"area", 0), vd::kMapColumnArea, -1},
      // Sizes as unsigned numbers, no tie-break by name.
      {Row(L"a", L"", 0x80000000u), Row(L"b", L"", 5), vd::kMapColumnSize, 1},
      {Row(L"a", L"", 7), Row(L"b", L"", 7), vd::kMapColumnSize, 0},
      {Row(L"a", L"", 7), Row(L"b", L"", 8), 3, 0},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.a.name + L" / " + c.b.name + L" column " + std::to_wstring(c.column));
    EXPECT_EQ(vd::CompareMapSetRows(c.a, c.b, c.column), c.order);
    EXPECT_EQ(vd::CompareMapSetRows(c.b, c.a, c.column), -c.order);
  }
}

TEST(MapSetRows, TheTotalIsTheCountADashAndTheFormattedEstimate) {
  EXPECT_EQ(vd::FormatMapSetTotal(0, 0), L"0 Map(s) - " + win::FormatFileSize(0));
  EXPECT_EQ(vd::FormatMapSetTotal(3, 3 * 1024 * 1024), L"3 Map(s) - " + win::FormatFileSize(3 * 1024 * 1024));
}

TEST(SystemClock, TheSeamGetsTheUtcTimeAndTheMachineSetterRefusesWithoutTheRight) {
  std::vector<win::SystemTime_t> set;
  vd::SetSystemClockSetter([&](const win::SystemTime_t& utc) {
    set.push_back(utc);
    return vd::kErrorPrivilegeNotHeld;
  });
  win::SystemTime_t utc;
  utc.year = 2026;
  utc.month = 12;
  utc.day = 19;
  EXPECT_EQ(vd::SetSystemClock(utc), vd::kErrorPrivilegeNotHeld);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], utc);
  vd::SetSystemClockSetter({});
  // CAP_SYS_TIME is bit 25 of the effective set.
  EXPECT_TRUE(vd::StatusGrantsClock("Name:\tvardentis\nCapPrm:\t0\nCapEff:\t0000000002000000\n"));
  EXPECT_TRUE(vd::StatusGrantsClock("CapEff:\t000001ffffffffff\n"));
  EXPECT_FALSE(vd::StatusGrantsClock("CapPrm:\t0000000002000000\nCapEff:\t0000000001ffffff\n"));
  EXPECT_FALSE(vd::StatusGrantsClock("CapEff:\tgarbage\n"));
  EXPECT_FALSE(vd::StatusGrantsClock("Name:\tvardentis\n"));
  // Only a process without CAP_SYS_TIME asks the machine: it answers 1314
  // before anything is tried, so the clock is never changed here.
  if (vd::MaySetMachineClock()) GTEST_SKIP() << "the test process may set the clock";
  EXPECT_EQ(vd::SetMachineClock(utc), vd::kErrorPrivilegeNotHeld);
}

}  // namespace
