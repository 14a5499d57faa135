// The main map window's ties to the rest of the program: the views it
// exchanges with sibling programs in slave mode and the display of a
// feature's properties.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VD_FrameTest.h"
#include "mapview/VD_MapWindow.h"
#include "geo/GEO_Position.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "mapprops/MAP_AfxPropertiesDisplay.h"

namespace {

// Semicircles per degree: the map's scale is in semicircles per pixel, a
// view message's in millionths of a degree.
constexpr double kSemicirclesPerDegree = 2147483648.0 / 180.0;

// Our own program and one sibling; keeps what is sent.
class SiblingRecorder_t : public map::SiblingTransportIntf_t {
 public:
  // Lists the program itself beside the sibling, so a manager that failed to skip its own address
  // would show up as a second entry in sent.
  std::vector<map::SiblingEndpoint_t> GetEndpoints() override {
    return {{"own", L"Vardentis.1.0"}, {"sibling", map::SlaveModeManager_t::GetSiblingNames().front() + L".2.0"}};
  }
  std::string GetOwnAddress() const override { return "own"; }
  // Keeps a copy of the message, so a test can read it after the call, and reports each send as
  // delivered.
  bool Send(const std::string& address, const map::CopyData_t& message, unsigned) override {
    sent.push_back({address, message});
    return true;
  }
  std::vector<std::pair<std::string, map::CopyData_t>> sent;
};

// Puts the process-wide manager back as the frame left it.
class SlaveModeOn_t {
 public:
  explicit SlaveModeOn_t(map::SiblingTransportIntf_t* transport)
      : m_manager(map::SlaveModeManager_t::Instance()), m_transport(m_manager.GetTransport()) {
    if (transport != nullptr) m_manager.SetTransport(transport);
    m_manager.SetSlave(true);
  }
  // Runs on an early return from a failed ASSERT too. The transport passed in must outlive this
  // object, since the manager holds it until here.
  ~SlaveModeOn_t() {
    m_manager.SetSlave(false);
    m_manager.SetTransport(m_transport);
  }

 private:
  // Must stay declared before m_transport: members are initialised in this order, and m_transport
  // reads the old transport through m_manager.
  map::SlaveModeManager_t& m_manager;
  map::SiblingTransportIntf_t* m_transport;
};

// Latitude and longitude are in degrees, the scale in semicircles per pixel.
map::CopyData_t ViewAt(double latitude, double longitude, double scale) {
  map::ProjectorView_t view;
  view.centre.SetLatitude(latitude);
  view.centre.SetLongitude(longitude);
  view.scale = scale;
  return map::SlaveModeManager_t::MakeViewMessage(view);
}

// The scale is the double at byte 16, so the data must hold at least 24 bytes. It is copied out
// because a byte buffer need not be aligned for a double.
double ScaleOf(const map::CopyData_t& message) {
  double millionths = 0;
  std::memcpy(&millionths, message.data.data() + 16, sizeof millionths);
  return millionths;
}

class MapWindowLinks : public vdapptest::FrameTest_t {};

TEST_F(MapWindowLinks, AViewFromASiblingMovesTheMapOnlyInSlaveMode) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  map::SlaveModeManager_t& manager = map::SlaveModeManager_t::Instance();
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::GetCurrent();
  ASSERT_GT(table.GetStepCount(), 4u);
  // Takes a step the window is not already nearest to, so an applied view must change the scale:
  // nearest step 2 gives 3, any other gives 2.
  const std::size_t step = table.GetNearestStep(window.GetScale().GetScale()) == 2 ? 3 : 2;
  const double scale = table.GetScaleValue(step);

  struct Case_t {
    const char* name;
    bool slave;
    double latitude;
    double longitude;
  };
  // The ignored view comes first. After the applied one the window would already be at this scale,
  // and an unchanged scale would prove nothing.
  const Case_t cases[] = {
      {"slave mode off", false, -20.0, 30.0},
      {"slave mode on", true, 50.0, 7.0},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const geo::Position_t centreBefore = window.GetCenter();
    const double scaleBefore = window.GetScale().GetScale();
    SlaveModeOn_t slave(nullptr);
    // The guard has just switched slave mode on, so the first case has to switch it off again.
    if (!c.slave) manager.SetSlave(false);
    const bool handled = manager.OnCopyData(ViewAt(c.latitude, c.longitude, scale),
                                            frame.GetMapViewState());
    EXPECT_EQ(handled, c.slave);
    if (c.slave) {
      EXPECT_EQ(window.GetCenter().GetLatitude(), geo::LatitudeFromDegrees(c.latitude));
      EXPECT_EQ(window.GetCenter().GetLongitude(), geo::LongitudeFromDegrees(c.longitude));
      EXPECT_EQ(window.GetScale().GetScale(), scale);
      EXPECT_EQ(frame.GetMapViewState().scale, scale) << "the projector follows the scale";
    } else {
      EXPECT_EQ(window.GetCenter(), centreBefore);
      EXPECT_EQ(window.GetScale().GetScale(), scaleBefore);
    }
  }
  Stop();
}

TEST_F(MapWindowLinks, TheWindowsScaleChangeGoesToTheSiblingOnce) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  SiblingRecorder_t transport;
  {
    SlaveModeOn_t slave(&transport);
    const int level = window.GetZoomLevel();
    // Goes one level down, or up from level 0, so the level really changes: 5 becomes 4, 0 becomes
    // 1.
    window.SetZoomLevel(level > 0 ? level - 1 : level + 1);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].first, "sibling");
    EXPECT_EQ(transport.sent[0].second.code, map::SlaveModeManager_t::kCodeView);
    // Semicircles per pixel become degrees, then millionths: a scale of about 11930464.7 is one
    // degree per pixel and is sent as 1000000.
    EXPECT_DOUBLE_EQ(ScaleOf(transport.sent[0].second), window.GetScale().GetScale() / kSemicirclesPerDegree * 1000000.0);
  }
  // Slave mode off: the window keeps its views to itself.
  window.SetZoomLevel(window.GetZoomLevel() > 0 ? window.GetZoomLevel() - 1 : window.GetZoomLevel() + 1);
  EXPECT_EQ(transport.sent.size(), 1u);
  Stop();
}

TEST_F(MapWindowLinks, TheMainWindowMakesTheProgramsDisplayShowFeatureProperties) {
  // Cleared first, so a display left by an earlier test cannot satisfy the check.
  map::GetPropertiesDisplayProvider() = nullptr;
  Start();
  // The cast gives null for an unset provider as well as for a display of another type, so both
  // fail here.
  EXPECT_NE(dynamic_cast<map::AfxPropertiesDisplay_t*>(map::GetPropertiesDisplayProvider().Get()), nullptr);
  Stop();
  map::GetPropertiesDisplayProvider() = nullptr;
}

}  // namespace
