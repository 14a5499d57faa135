// The stored avoidances on the program's main map: with a road and an area
// avoidance stored and the avoidances shown at every scale, the real main
// window over a routable product draws both in the avoidance hatch; after
// the area leaves the registry and the render cache is reset (as the
// avoidances dialog does after writing its changes), the repaint no longer
// shows it.

#include <gtest/gtest.h>

#include <memory>

#include "ART_RoutableProduct.h"
#include "VD_AvoidancesFrameTest.h"
#include "VD_MapViewTest.h"
#include "mapview/VD_MapWindow.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "art/ART_RouteSettings.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "mapkit/MapKitDense.h"

namespace {

using vdapptest::HatchPixelsAround;
using vdapptest::PaintCounter_t;
using vdapptest::Picture_t;
using vdapptest::TakePicture;
using vdapptest::WaitForCompleteView;

using arttest::StreetGrid;

class AvoidancesDrawing : public vdapptest::AvoidancesFrameTest_t {
 protected:
  void SetUp() override {
    AvoidancesFrameTest_t::SetUp();
    if (HasFatalFailure()) return;
    geo::Polyline_t road;
    road.Append(StreetGrid(3, 1));
    road.Append(StreetGrid(3, 5));
    Stored().GetAvoidances().Add(L"Row 3", mapkit::kDenseProductKey, road.GetPoints().front(), road.GetPoints().back(),
                                 road, {});
    Stored().GetAreaAvoidances().Add(L"Works", geo::Box_t::FromCorners(StreetGrid(1.5, 3.5), StreetGrid(2.5, 4.5)));
    art::AvoidancesRenderCache_t::Instance().Reset();
  }
};

TEST_F(AvoidancesDrawing, TheMainMapDrawsStoredAvoidancesInTheHatchAndForgetsAnAreaAfterAReset) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseProductKey);
  auto counting = std::make_unique<PaintCounter_t>(window);
  ASSERT_TRUE(WaitForCompleteView(window, *counting, -1)) << counting->completions << " views completed";

  const gdi::Point_t onRoad = window.GetProjector().MapToScreen(StreetGrid(3, 2));
  const gdi::Point_t inArea = window.GetProjector().MapToScreen(StreetGrid(2, 4));
  const Picture_t before = TakePicture(window);
  ASSERT_GT(before.width, int(inArea.x) + 10);
  // The 12-pixel road and the area in the hatch.
  EXPECT_GE(HatchPixelsAround(before, onRoad, 3), 45);
  EXPECT_GE(HatchPixelsAround(before, inArea, 10), 400);

  // The area leaves the registry: the cache still draws it until a reset.
  art::RouteSettings_t::Instance().GetRoutePreferences().GetAreaAvoidances().Clear();
  const int paints = counting->paints;
  art::AvoidancesRenderCache_t::Instance().Reset();
  ASSERT_TRUE(vdapptest::PumpFor([&] { return counting->paints > paints && window.GetDisplay().IsComplete(); }));
  window.Refresh(false);
  const int later = counting->paints;
  ASSERT_TRUE(vdapptest::PumpFor([&] { return counting->paints > later; }));
  const Picture_t after = TakePicture(window);
  EXPECT_GE(HatchPixelsAround(after, onRoad, 3), 45);
  EXPECT_LT(HatchPixelsAround(after, inArea, 10), 40);
  counting.reset();
}

}  // namespace
