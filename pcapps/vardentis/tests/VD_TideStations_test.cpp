// The program's tide stations over the dense product's marine chart: the
// provider makes the station of each station point the properties display
// hands it, and each predicts a week.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "VD_TideStations.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

TEST(TideStations, TheProgramsProviderMakesTheChartsStations) {
  const mapkit::DenseProduct dense = mapkit::GenerateDense({});
  const std::filesystem::path folder = vdtest::MakeTempDir("vdtides");
  mapkit::InstallDense(dense, folder / "maps", folder / "machine.sqlite");
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open((folder / "machine.sqlite").wstring(), true, store), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  tdb::ProductDir_t::ResetInstance(&root);
  {
    mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
    const geo::Position_t at(dense.records.navaidLat, dense.records.navaidLon);
    factory.SetProduct(mapkit::kDenseMarineProductKey);
    factory.OpenBaseMap(at, 20, L"");
    mpl::Map_t chart;
    factory.OpenMapAt(chart, at, L"", 24);
    std::map<std::uint8_t, map::PropertyPoint_t> stations;
    for (const mpl::Point_t& p : chart.FindPoints(mpl::Criteria_t{}))
      if (p.type == 29) stations[p.subtype] = map::MakePropertyPoint(p);
    ASSERT_EQ(stations.size(), 10u);

    map::MapPropertyReads_t reads(chart);
    vd::TideStations_t provider;
    const glo::Time_t start(2024, 6, 10, 8, 0, 0);
    for (const auto& [subtype, point] : stations) {
      SCOPED_TRACE(static_cast<int>(subtype));
      ASSERT_NE(point.tideStation, -1) << "a station point names its object";
      const std::unique_ptr<map::TideStationIntf_t> made = provider.MakeStation(reads, point.tideStation, L"Harbour");
      ASSERT_NE(made, nullptr);
      // Subtype 3 fails its check and 9 is no station: no station, nothing
      // reaches the fatal report.
      EXPECT_EQ(made->IsValid(), subtype != 3 && subtype != 9);
      if (!made->IsValid()) continue;
      const mpl::TideCurrentStationIntf_t& station = *static_cast<vd::TideStation_t&>(*made).Get();
      if (station.IsTideStation()) {
        mpl::TideEvents_t events;
        mpl::TideSamples_t samples;
        station.PredictTides(start, 7, 12, events, samples);
        EXPECT_EQ(samples.size(), 7u * (24 * 12 + 1));
        EXPECT_GE(events.size(), 7u * 3);
      } else {
        mpl::CurrentSamples_t samples;
        mpl::CurrentEvents_t events;
        station.PredictCurrents(start, 7, 12, samples, events);
        EXPECT_EQ(samples.size(), 7u * 24 * 12 + 1);
        EXPECT_FALSE(events.empty());
      }
    }
    // A point of another kind is no station either.
    EXPECT_FALSE(provider.MakeStation(reads, -1, L"x")->IsValid());
  }
  tdb::ProductDir_t::ResetInstance();
}

}  // namespace
