#pragma once
// Tests of the dense product's marine chart: installs the products into a
// machine store of the test's own, makes the product directory read it and
// opens the chart through a private map factory.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace mapkit {

inline const DenseProduct& DenseChartProduct() {
  static const DenseProduct product = GenerateDense({});
  return product;
}

// The folder where the products are written and registered, once per test
// program ("machine.sqlite" the machine store).
inline const std::filesystem::path& DenseChartStore() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path d = vdtest::MakeTempDir("densechart");
    InstallDense(DenseChartProduct(), d / "maps", d / "machine.sqlite");
    return d;
  }();
  return folder;
}

// Makes the product directory read the installed products.
inline void UseDenseChartStore() { EXPECT_EQ(UseMachineStore(DenseChartStore() / "machine.sqlite"), 0u); }

// Keeps the product directory on the installed products while it lives.
class DenseChart_t {
 public:
  DenseChart_t() {
    UseDenseChartStore();
    const DenseMarineRecords& r = DenseChartProduct().records;
    const geo::Position_t at(r.stationLat[0], r.stationLon[0]);
    m_factory.SetProduct(kDenseMarineProductKey);
    m_factory.OpenBaseMap(at, 20, L"");
    m_factory.OpenMapAt(m_chart, at, L"", 24);
    for (const mpl::Point_t& p : m_chart.FindPoints(mpl::Criteria_t{}))
      if (p.type == 29) m_stations[p.subtype] = p;
  }
  ~DenseChart_t() {
    m_chart.Close();
    tdb::ProductDir_t::ResetInstance();
  }
  DenseChart_t(const DenseChart_t&) = delete;
  DenseChart_t& operator=(const DenseChart_t&) = delete;

  mpl::Map_t& Chart() { return m_chart; }
  // The station points of the chart by subtype (0 to 9).
  const std::map<std::uint8_t, mpl::Point_t>& Stations() const { return m_stations; }

 private:
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t m_chart;
  std::map<std::uint8_t, mpl::Point_t> m_stations;
};

}  // namespace mapkit
