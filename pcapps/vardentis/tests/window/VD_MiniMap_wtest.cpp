// The mini map under the X server over the tile product: its place in the
// map view, the scale it follows, the wheel and the drag that move the map
// window, and the close box; the frame it draws over its map.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "VD_FrameTest.h"
#include "VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "VD_MapView.h"
#include "VD_MiniMapDisplayLayer.h"
#include "VD_MiniMapWindow.h"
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
