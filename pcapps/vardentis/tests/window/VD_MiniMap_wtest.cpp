// The mini map under the X server over the tile product: its place in the
// map view, the scale it follows, the wheel and the drag that move the map
// window, and the close box; the frame it draws over its map.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "mapview/VD_MapView.h"
#include "VD_MiniMapDisplayLayer.h"
#include "mapview/VD_MiniMapWindow.h"
#include "VD_Registry.h"
#include "VD_TileTopoProduct.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "mapw/MAP_ToolIntf.h"

namespace {

class MiniMapWindow : public vdapptest::MapToolTest_t {
 protected:
  vd::MapWindow_t& Open() {
    m_frame = &Start();
    vd::MapWindow_t& window = vdapptest::ShowTileTopoView(*m_frame);
    vd::MiniMapWindow_t& mini = m_frame->GetMiniMapWindow();
    if (!mini.IsShown()) SendShowHide();
    vdapptest::SettleFrame();
    return window;
  }
  void SendShowHide() {
    vdapptest::SendCommandFrom(m_frame->GetMapWindow(), vd::ToWindowId(vd::MapView_t::kShowMiniMapCommand));
    vdapptest::SettleFrame();
  }
  vd::MiniMapWindow_t& Mini() { return m_frame->GetMiniMapWindow(); }
  vd::MainFrame_t* m_frame = nullptr;
};

TEST_F(MiniMapWindow, ItDocksTopRightAtAFifthOfTheMapAndTheWheelOverItZoomsTheMapWindowButNotWithCtrl) {
  vd::MapWindow_t& window = Open();
  vd::MiniMapWindow_t& mini = Mini();
  ASSERT_TRUE(mini.IsShown());
  const wxSize area = window.GetParent()->GetClientSize();
  const int side = vd::ComputeMiniMapSide(area.GetWidth(), area.GetHeight(), false);
  ASSERT_GT(side, 0);
  EXPECT_EQ(mini.GetPlace().rect, (vd::MiniMapRect_t{area.GetWidth() - side, 0, area.GetWidth(), side}));
  EXPECT_TRUE(mini.GetPlace().dockedRight);
  EXPECT_EQ(mini.GetSize(), wxSize(side, side));

  const unsigned level = window.GetZoomLevel();
  EXPECT_TRUE(mini.OnWheel(0, 120));
  EXPECT_NE(static_cast<unsigned>(window.GetZoomLevel()), level);
  const unsigned zoomed = window.GetZoomLevel();
  EXPECT_FALSE(mini.OnWheel(map::kMouseKeyControl, -120));
  EXPECT_FALSE(mini.OnWheel(map::kMouseKeyShift, -120));
  EXPECT_EQ(static_cast<unsigned>(window.GetZoomLevel()), zoomed);
  EXPECT_TRUE(mini.OnWheel(0, -120));
  EXPECT_EQ(static_cast<unsigned>(window.GetZoomLevel()), level);
}

TEST_F(MiniMapWindow, TheCloseBoxHidesItAndStoresShowMiniMapFalse) {
  Open();
  vd::MiniMapWindow_t& mini = Mini();
  ASSERT_TRUE(mini.IsShown());
  wxCommandEvent click(wxEVT_BUTTON, mini.GetCloseBox().GetId());
  click.SetEventObject(&mini.GetCloseBox());
  mini.GetCloseBox().GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(mini.IsShown());
  EXPECT_FALSE(vd::Registry_t::Instance().ShowMiniMap().Get());
  EXPECT_EQ(vdapptest::AskCommandState(*m_frame, vd::ToWindowId(vd::MapView_t::kShowMiniMapCommand)).text,
            L"Show &MiniMap\tCtrl+Shift+M");
  SendShowHide();
  EXPECT_TRUE(mini.IsShown());
  EXPECT_TRUE(vd::Registry_t::Instance().ShowMiniMap().Get());
}

// ---- The overview ----


double ScaleRatio(const map::ProjectorIntf_t& mini, const map::ProjectorIntf_t& main) {
  return mini.GetScale() / main.GetScale();
}

TEST_F(MiniMapWindow, WhereNoCoarserStepExistsItStaysOutOfSightAndComesBackWithOne) {
  vd::MapWindow_t& window = Open();
  vd::MiniMapWindow_t& mini = Mini();
  ASSERT_TRUE(mini.IsShown());
  // Out to the coarsest step: 14 times that scale snaps back to it.
  for (int i = 0; i < 40 && window.GetScale().CanZoomOut(); ++i) window.ZoomOut();
  vdapptest::SettleFrame();
  EXPECT_FALSE(mini.IsShown());
  EXPECT_TRUE(mini.IsFollowing());
  EXPECT_TRUE(vd::Registry_t::Instance().ShowMiniMap().Get()) << "the user's choice stays";
  // One step in, and the overview is coarser again.
  window.ZoomIn();
  vdapptest::SettleFrame();
  EXPECT_TRUE(mini.IsShown());
  EXPECT_GT(ScaleRatio(mini.GetProjector(), window.GetProjector()), 1.2);
}

TEST_F(MiniMapWindow, TheOverviewShowsTheMainProductAtFourteenTimesItsScaleAndFollowsItsView) {
  vd::MapWindow_t& window = Open();
  vd::MiniMapWindow_t& mini = Mini();
  ASSERT_TRUE(mini.IsFollowing());
  ASSERT_TRUE(mini.GetDisplayCollection().GetProductSelection().HasProduct());
  EXPECT_EQ(mini.GetProduct().GetId(), window.GetProduct().GetId());
  // The overview snaps to its nearest zoom step.
  const auto inStep = [&] {
    const double ratio = ScaleRatio(mini.GetProjector(), window.GetProjector());
    return ratio > vd::MiniMapWindow_t::kScaleRatio / 1.5 && ratio < vd::MiniMapWindow_t::kScaleRatio * 1.5;
  };
  EXPECT_TRUE(inStep()) << ScaleRatio(mini.GetProjector(), window.GetProjector());
  EXPECT_EQ(mini.GetProjector().GetCenter(), window.GetProjector().GetCenter());

  const double before = mini.GetProjector().GetScale();
  window.ZoomIn();
  vdapptest::SettleFrame();
  EXPECT_LT(mini.GetProjector().GetScale(), before);
  EXPECT_TRUE(inStep());
  const geo::Position_t elsewhere = window.GetProjector().ScreenToMap(gdi::Point_t(10, 10));
  window.SetCenter(elsewhere);
  vdapptest::SettleFrame();
  EXPECT_EQ(mini.GetProjector().GetCenter(), window.GetProjector().GetCenter());

  // Its frame outlines the main view around its own centre.
  mini.Update();
  mini.Refresh();
  vdapptest::SettleFrame();
  ASSERT_NE(mini.GetFrameLayer(), nullptr);
  const gdi::Rect_t frame = mini.GetFrameLayer()->GetMainFrame();
  const wxSize side = mini.GetClientSize();
  EXPECT_NEAR(frame.x + frame.width / 2, side.GetWidth() / 2.0, 2.0);
  EXPECT_NEAR(frame.y + frame.height / 2, side.GetHeight() / 2.0, 2.0);
  EXPECT_LT(frame.width, side.GetWidth());
  // The map itself is drawn under it: more than one colour inside frame A.
  const gdi::DibSection_t* picture = mini.GetScreenImage();
  ASSERT_NE(picture, nullptr);
  std::set<std::uint32_t> colours;
  for (int y = int(frame.y) + 2; y < int(frame.y + frame.height) - 2; ++y)
    for (int x = int(frame.x) + 2; x < int(frame.x + frame.width) - 2; ++x) colours.insert(picture->GetPixel(x, y));
  EXPECT_GT(colours.size(), 1u);
}

TEST_F(MiniMapWindow, ADragOfTheOverviewMovesTheMainMapOnReleaseAndHiddenItFollowsNothing) {
  vd::MapWindow_t& window = Open();
  vd::MiniMapWindow_t& mini = Mini();
  const geo::Position_t mainBefore = window.GetProjector().GetCenter();
  const wxSize side = mini.GetClientSize();
  const gdi::Point_t start(side.GetWidth() / 2.0f, side.GetHeight() / 2.0f);
  mini.DragStart(start);
  EXPECT_TRUE(mini.IsDragging());
  mini.DragTo(start);  // the pointer enters
  mini.DragTo(gdi::Point_t(start.x - 20, start.y));
  // Only the overview moves while the button is down.
  EXPECT_EQ(window.GetProjector().GetCenter(), mainBefore);
  EXPECT_NE(mini.GetProjector().GetCenter(), mainBefore);
  mini.DragEnd(gdi::Point_t(start.x - 20, start.y));
  vdapptest::SettleFrame();
  EXPECT_FALSE(mini.IsDragging());
  // Dragged left, the overview went east, and so did the main map.
  EXPECT_GT(window.GetProjector().GetCenter().GetLongitude(), mainBefore.GetLongitude());
  EXPECT_EQ(window.GetProjector().GetCenter(), mini.GetProjector().GetCenter());
  EXPECT_TRUE(mini.IsFollowing());

  SendShowHide();
  ASSERT_FALSE(mini.IsShown());
  EXPECT_FALSE(mini.IsFollowing());
  window.ZoomIn();
  window.ZoomIn();
  window.SetCenter(window.GetProjector().ScreenToMap(gdi::Point_t(10, 10)));
  vdapptest::SettleFrame();
  // Shown again it takes over the main view as it is now.
  SendShowHide();
  EXPECT_TRUE(mini.IsFollowing());
  const double ratio = ScaleRatio(mini.GetProjector(), window.GetProjector());
  EXPECT_GT(ratio, vd::MiniMapWindow_t::kScaleRatio / 1.5);
  EXPECT_LT(ratio, vd::MiniMapWindow_t::kScaleRatio * 1.5);
  EXPECT_EQ(mini.GetProjector().GetCenter(), window.GetProjector().GetCenter());
}

// ---- The frame over the mini map's map ----

std::uint8_t AlphaAt(const gdi::DibSection_t& surface, int x, int y) {
  return static_cast<std::uint8_t>(surface.GetPixel(x, y) >> 24);
}

TEST(MiniMapFrames, FiveLinesFadeOutwardsAndTheOutsideIsDarkened) {
  gdi::DibSection_t surface(100, 100);
  {
    gdi::GdiPlusRenderer_t renderer(surface);
    renderer.SetAntiAlias(false);
    const gdi::Rect_t a(40, 40, 20, 20);
    vd::DrawMiniMapFrames(renderer, gdi::Rect_t(0, 0, 100, 100), a, a);
  }
  // Inside frame A nothing; far outside the outside's alpha.
  EXPECT_EQ(AlphaAt(surface, 50, 50), 0);
  EXPECT_NEAR(AlphaAt(surface, 5, 5), vd::kMiniMapOutsideAlpha, 2);
  // Along a row through the middle, from A's edge outwards: the five lines
  // (each also under the outside's shade), then the outside alone.
  for (int k = 0; k < 5; ++k) {
    const int line = vd::kMiniMapFrameAlphas[k];
    const int shaded = line + vd::kMiniMapOutsideAlpha * (255 - line) / 255;
    EXPECT_NEAR(AlphaAt(surface, 39 - k, 50), shaded, 3) << k;
    // The right edge's first line lies on A's last column, inside.
    EXPECT_NEAR(AlphaAt(surface, 59 + k, 50), k == 0 ? line : shaded, 3) << k;
  }
  EXPECT_NEAR(AlphaAt(surface, 34, 50), vd::kMiniMapOutsideAlpha, 2);
}

TEST(MiniMapFrames, TheWindowsOuterPixelsAreItsEdge) {
  gdi::DibSection_t surface(100, 80);
  {
    gdi::GdiPlusRenderer_t renderer(surface);
    renderer.SetAntiAlias(false);
    const gdi::Rect_t a(40, 30, 20, 20);
    vd::DrawMiniMapFrames(renderer, gdi::Rect_t(0, 0, 100, 80), a, a);
  }
  for (const auto& [x, y] : {std::pair{0, 40}, std::pair{99, 40}, std::pair{50, 0}, std::pair{50, 79}})
    EXPECT_EQ(surface.GetPixel(x, y), vd::kMiniMapEdgeColour) << x << "," << y;
  // One pixel in, the darkened outside only.
  EXPECT_NEAR(AlphaAt(surface, 1, 40), vd::kMiniMapOutsideAlpha, 2);
  EXPECT_NEAR(AlphaAt(surface, 98, 40), vd::kMiniMapOutsideAlpha, 2);
}

TEST(MiniMapFrames, AHorizontalDragOutlinesOnlyFrameAAndLeavesBUndarkened) {
  gdi::DibSection_t surface(100, 100);
  const gdi::Rect_t a(20, 40, 20, 20), b(60, 40, 20, 20);  // same top: only moved sideways
  {
    gdi::GdiPlusRenderer_t renderer(surface);
    renderer.SetAntiAlias(false);
    vd::DrawMiniMapFrames(renderer, gdi::Rect_t(0, 0, 100, 100), a, b);
  }
  EXPECT_EQ(AlphaAt(surface, 70, 50), 0);  // inside B: not darkened
  EXPECT_EQ(AlphaAt(surface, 30, 50), 0);  // inside A
    EXPECT_GT(AlphaAt(surface, 19, 50), vd::kMiniMapOutsideAlpha + 100);  // A's frame
  EXPECT_NEAR(AlphaAt(surface, 59, 50), vd::kMiniMapOutsideAlpha, 2);  // none round B
}

}  // namespace
