// What the map view draws from without a window: the waypoints the render
// dataset lets through (never route-calculation points, user waypoints by
// the lists' category filter, map points always), and the project-specific
// hooks' neutral answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_ProjectSpecific.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "mapview/VD_UserModeMapCache.h"
#include "VD_VdbRenderDataset.h"
#include "VD_WaypointCategoryFilter.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Filter.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Product.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

using vdapptest::Wpt;

// A key of another class than the user waypoints': a map point, or with
// the given first subclass byte a point route calculation made.
vdb::WaypointId_t MapPoint(const std::wstring& name, std::int32_t type, std::vector<std::uint8_t> subclass = {}) {
  return vdb::WaypointId_t(vdb::Name_t(name), type, L"", 1, 2, subclass, 0, 0);
}

class MapModel : public testing::Test {
 protected:
  void SetUp() override {
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    Store(Wpt(L"Camp"), 1u << 3);
    Store(Wpt(L"Well"), 1u << 5);
    Store(Wpt(L"Plain"), 0);
    vd::SetWaypointCategoryFilter(vd::kAllWaypointCategories);
  }
  void TearDown() override {
    vd::SetWaypointCategoryFilter(vd::kAllWaypointCategories);
    m_document.reset();
  }
  void Store(const vdb::WaypointId_t& key, std::uint16_t categories) {
    vdb::Waypoint_t waypoint;
    waypoint.categories = categories;
    m_document->GetDatabase().InsertWaypoint(key, waypoint);
    m_document->GetDatabase().EndTransaction();
  }
  static bool Drawn(const vdb::WaypointId_t& key) {
    return vd::VdbRenderDataset_t::Instance().GetFilter().AcceptWaypoint(key);
  }

  vdapptest::FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
};

TEST_F(MapModel, RouteCalculationPointsAreNeverDrawnWhateverTheirClassOrTheFilter) {
  for (const unsigned filter : {vd::kAllWaypointCategories, 3u}) {
    vd::SetWaypointCategoryFilter(filter);
    for (const std::uint8_t mark : {std::uint8_t(0x1F), std::uint8_t(0x21)}) {
      EXPECT_FALSE(Drawn(MapPoint(L"Turn", 1, {mark, 7}))) << int(mark) << " filter " << filter;
      EXPECT_FALSE(Drawn(MapPoint(L"Turn", 0, {mark}))) << int(mark) << " filter " << filter;
    }
    // Another first subclass byte is an ordinary map point.
    EXPECT_TRUE(Drawn(MapPoint(L"Shop", 1, {0x20}))) << filter;
  }
}

TEST_F(MapModel, TheCategoryFilterHidesOtherUserWaypointsAndLeavesMapPoints) {
  struct Case_t {
    unsigned filter;
    bool camp, well, plain;
  };
  const Case_t cases[] = {
      {vd::kAllWaypointCategories, true, true, true},
      {3, true, false, false},
      {5, false, true, false},
      {0, false, false, false},
      {vd::WaypointCategoryFilter_t::kNoCategory, false, false, true},
  };
  for (const Case_t& c : cases) {
    // The dataset reads the filter at each question, as each paint asks.
    vd::SetWaypointCategoryFilter(c.filter);
    EXPECT_EQ(Drawn(Wpt(L"Camp")), c.camp) << c.filter;
    EXPECT_EQ(Drawn(Wpt(L"Well")), c.well) << c.filter;
    EXPECT_EQ(Drawn(Wpt(L"Plain")), c.plain) << c.filter;
    // Classes other than 0 and 14 need not be in the document.
    EXPECT_TRUE(Drawn(MapPoint(L"Peak", 1))) << c.filter;
    EXPECT_TRUE(Drawn(MapPoint(L"Harbour", 13))) << c.filter;
  }
}

TEST_F(MapModel, AUserWaypointTheDocumentLacksIsAnInternalError) {
  const vd::WaypointCategoryFilter_t filter(3);
  EXPECT_THROW(filter.Accepts(Wpt(L"Nowhere"), m_document->GetDatabase()), glo::Assert_t);
  EXPECT_THROW(filter.Accepts(MapPoint(L"Nowhere", 14), m_document->GetDatabase()), glo::Assert_t);
  EXPECT_TRUE(filter.Accepts(MapPoint(L"Nowhere", 2), m_document->GetDatabase()));
}

TEST(ProjectSpecific, BothHooksGiveTheNeutralAnswer) {
  const art::ProjectSpecificIntf_t& hooks = vd::ProjectSpecific_t::Instance();
  EXPECT_EQ(hooks.GetCalculationExtension(), nullptr);
  for (const std::int32_t input : {0, 1, -5, 1000, INT32_MIN, INT32_MAX}) {
    std::int32_t value = 77;
    hooks.GetCalculationParameter(input, value);
    EXPECT_EQ(value, 0) << input;
  }
  EXPECT_EQ(&vd::ProjectSpecific_t::Instance(), &hooks);
}

}  // namespace

namespace {

TEST(UserModeMapCache, EnteringFixesTheChosenMapsAndSetsTheDisplayFlagLeavingClearsBoth) {
  map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  ASSERT_FALSE(settings.IsUserMapMode());
  {
    vd::UserModeMapCache_t cache{mpl::MapFactory_t()};
    EXPECT_FALSE(cache.IsUserMode());
    EXPECT_FALSE(cache.IsMapSetFixed());
    EXPECT_TRUE(cache.GetMapSet().empty());
    // No maps chosen of "No Map": nothing loads, the mode is on all the
    // same (the window test chooses a real tile).
    cache.EnterUserMode(tdb::Product_t::GetEmpty(), {});
    EXPECT_TRUE(cache.IsUserMode());
    EXPECT_TRUE(cache.IsMapSetFixed());
    EXPECT_TRUE(settings.IsUserMapMode());
    EXPECT_TRUE(cache.GetWantedMaps().empty());
    cache.LeaveUserMode();
    EXPECT_FALSE(cache.IsUserMode());
    EXPECT_FALSE(cache.IsMapSetFixed());
    EXPECT_FALSE(settings.IsUserMapMode());
    cache.EnterUserMode(tdb::Product_t::GetEmpty(), {});
  }
  // A cache that goes in user mode leaves no flag behind.
  EXPECT_FALSE(settings.IsUserMapMode());
}

}  // namespace
