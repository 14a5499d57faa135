// The properties of the document's records found under the pointer open in
// the program's item dialogs once its map window is up; overlays have no
// dialog and say they have no properties.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VD_FrameTest.h"
#include "VD_RecordedDialogs.h"
#include "VD_UserDataDialogs.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_VdbPropertiesDisplay.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

// Replaces the program's item dialogs with a recorder and checks which dialogs the map window's
// hover results ask for. SetUp swaps the recorder in and keeps what it replaced, and TearDown puts
// that back. The test builds one result for each record kind by hand, asks for its properties,
// then compares the lines written to m_calls.
class UserDataProperties : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    m_previous = vd::SetUserDataDialogs(std::make_unique<vdapptest::RecordedDialogs_t>(m_calls));
  }
  void TearDown() override {
    // Puts the earlier dialogs back while the base fixture is still up, so that no later test
    // reaches a recorder tied to this fixture's m_calls.
    vd::SetUserDataDialogs(std::move(m_previous));
    FrameTest_t::TearDown();
  }
  std::vector<std::wstring> m_calls;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_previous;
};

TEST_F(UserDataProperties, TheProgramsMapWindowOpensWaypointsRoutesAndTracksInTheirDialogs) {
  Start();
  ASSERT_TRUE(map::VdbPropertiesDisplay_t::Instance().HasProvider());
  const map::WaypointNearestResult_t waypoint(vdb::WaypointId_t(vdb::Name_t(L"Camp")),
                                              vdb::Waypoint_t(geo::Position_t(0x100000, 0x200000)));
  const map::RouteNearestResult_t route(vdb::RouteId_t(vdb::Name_t(L"Ring")));
  const map::TrackNearestResult_t track(vdb::TrackId_t(vdb::Name_t(L"Walk")));
  const map::OverlayNearestResult_t overlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Sheet")));
  // The casts give the list one element type, as the three results are different classes. The
  // overlay stays out because its expected answer is the opposite.
  for (const map::NearestResultIntf_t* result : {static_cast<const map::NearestResultIntf_t*>(&waypoint),
                                                 static_cast<const map::NearestResultIntf_t*>(&route),
                                                 static_cast<const map::NearestResultIntf_t*>(&track)}) {
    ASSERT_TRUE(result->HasProperties()) << std::string(result->GetName().begin(), result->GetName().end());
    result->ShowProperties();
  }
  // Comparing the whole list also catches an additional call, a missing one or a wrong order.
  EXPECT_EQ(m_calls, (std::vector<std::wstring>{L"waypoint Camp 0", L"route 'Ring' empty", L"track Walk"}));
  EXPECT_FALSE(overlay.HasProperties());
  Stop();
}

}  // namespace
