// The program's tide stations over the dense product's marine chart: the
// provider makes the station of each station point the properties display
// hands it, and each predicts a week.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "dialogs/VD_TideStations.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mapkit/MapKitDenseChart.h"

namespace {

TEST(TideStations, TheProgramsProviderMakesTheChartsStations) {
  {
    mapkit::DenseChart_t dense;
    mpl::Map_t& chart = dense.Chart();
    std::map<std::uint8_t, map::PropertyPoint_t> stations;
    for (const auto& [subtype, p] : dense.Stations()) stations[subtype] = map::MakePropertyPoint(p);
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
        // Only tide stations have a tide dialog: nothing opens (this test
        // has no windows).
        provider.ShowTideDialog(*made, L"Harbour", reads);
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
}

}  // namespace
