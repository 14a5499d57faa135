#pragma once
// The program over the routable product with its stored route avoidances
// shown at every scale: the view about 90 pixels between two streets, no
// avoidance stored when a test starts or after it ends.

#include <gtest/gtest.h>

#include "ART_RoutableProduct.h"
#include "VD_DisplaySettings.h"
#include "VD_FrameTest.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "art/ART_RouteSettings.h"
#include "mapkit/MapKitDense.h"
#include "tdb/TDB_Registry.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace vdapptest {

class AvoidancesFrameTest_t : public FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    ASSERT_EQ(arttest::UseRoutableStore(), 0u);
    tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseProductKey);
    tdb::Registry_t::Instance().SaveView(mapkit::kDenseProductKey, arttest::StreetGrid(3, 3),
                                         double(arttest::kStreetStep) / 90.0, 0.0);
    m_display = vd::GetRouteAvoidancesDisplay();
    vd::SetRouteAvoidancesDisplay(map::DisplaySettings_t::kDisplayOn);
    ForgetAvoidances();
  }
  void TearDown() override {
    ForgetAvoidances();
    vd::SetRouteAvoidancesDisplay(m_display);
    FrameTest_t::TearDown();
  }
  static vdb::RoutePreferencesIntf_t& Stored() { return art::RouteSettings_t::Instance().GetRoutePreferences(); }
  // The drawing caches what it read: it is reset after every change here.
  static void ForgetAvoidances() {
    Stored().GetAvoidances().Clear();
    Stored().GetAreaAvoidances().Clear();
    art::AvoidancesRenderCache_t::Instance().Reset();
  }

 private:
  map::DisplaySettings_t::Display_t m_display = map::DisplaySettings_t::kDisplayAuto;
};

}  // namespace vdapptest
