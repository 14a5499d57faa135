// The mini map under the X server over the tile product: its place in the
// map view, the scale it follows, the wheel and the drag that move the map
// window, and the close box; the frame it draws over its map.

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
#include "support/RealInput.h"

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
  // The map's own area, from the view's top left: the scroll bars beside it
  // are no part of it.
  const wxSize area = window.GetClientSize();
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

TEST_F(MiniMapWindow, ItStaysOutOfSightWhileItCannotSpanMoreThanTheMainViewAndComesBackWhenItCan) {
  vd::MapWindow_t& window = Open();
  vd::MiniMapWindow_t& mini = Mini();
  ASSERT_TRUE(mini.IsShown());
  // Out to the coarsest step: 14 times that scale snaps back to it, and the
  // small overview would span less than the view.
  for (int i = 0; i < 40 && window.GetScale().CanZoomOut(); ++i) window.ZoomOut();
  vdapptest::SettleFrame();
  EXPECT_FALSE(mini.IsShown());
  EXPECT_TRUE(mini.IsFollowing());
  EXPECT_TRUE(vd::Registry_t::Instance().ShowMiniMap().Get()) << "the user's choice stays";
  // Further in, it comes back once it spans more than the main view, with
  // the view outlined inside it.
  for (int i = 0; i < 40 && !mini.IsShown() && window.GetScale().CanZoomIn(); ++i) {
    window.ZoomIn();
    vdapptest::SettleFrame();
  }
  ASSERT_TRUE(mini.IsShown());
  mini.Update();
  mini.Refresh();
  vdapptest::SettleFrame();
  ASSERT_NE(mini.GetFrameLayer(), nullptr);
  EXPECT_LT(mini.GetFrameLayer()->GetMainFrame().width, mini.GetClientSize().GetWidth());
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
  // The map itself is drawn under it: more than one colour off the frame's
  // outline. Inside the frame alone proves nothing either way: there the
  // overview may show one plain area, for the main view's details are not
  // drawn at fourteen times its scale.
  const gdi::DibSection_t* picture = mini.GetScreenImage();
  ASSERT_NE(picture, nullptr);
  const auto nearOutline = [&](int x, int y) {
    const int left = int(frame.x), top = int(frame.y), right = int(frame.x + frame.width),
              bottom = int(frame.y + frame.height);
    const bool acrossX = x >= left - 3 && x <= right + 3, acrossY = y >= top - 3 && y <= bottom + 3;
    return (acrossY && (std::abs(x - left) <= 3 || std::abs(x - right) <= 3)) ||
           (acrossX && (std::abs(y - top) <= 3 || std::abs(y - bottom) <= 3));
  };
  std::set<std::uint32_t> colours;
  for (int y = 0; y < side.GetHeight(); ++y)
    for (int x = 0; x < side.GetWidth(); ++x)
      if (!nearOutline(x, y)) colours.insert(picture->GetPixel(x, y));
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

// The pointer pressed on the caption and moved by the offset in screen
// pixels (as far as the screen goes), then let go, as a hand moves a
// window by its caption.
void DragCaption(vdtest::RealInput_t& input, vd::MiniMapWindow_t& mini, const wxPoint& offset) {
  const wxPoint from = mini.GetCaption().ClientToScreen(wxPoint(20, mini.GetCaption().GetClientSize().GetHeight() / 2));
  input.MoveTo(from);
  input.Press(1);
  constexpr int kSteps = 8;
  const wxSize screen = wxGetDisplaySize();
  for (int i = 1; i <= kSteps; ++i) {
    const wxPoint to = from + wxPoint(offset.x * i / kSteps, offset.y * i / kSteps);
    input.MoveTo(wxPoint(std::clamp(to.x, 0, screen.x - 1), std::clamp(to.y, 0, screen.y - 1)));
  }
  input.Release(1);
  vdapptest::SettleFrame();
}

TEST_F(MiniMapWindow, TheUserDragsItByItsCaptionKeptInsideTheMapAndItFollowsTheEdgesItWasLeftOn) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MapWindow_t& window = Open();
  vd::MiniMapWindow_t& mini = Mini();
  m_frame->Raise();
  vdtest::PumpUntil([&] { return m_frame->IsActive(); });
  ASSERT_TRUE(mini.IsShown());
  const wxWindow& view = *mini.GetParent();
  // Inside the map's own area, which starts at the view's top left.
  const int width = window.GetClientSize().GetWidth(), height = window.GetClientSize().GetHeight();
  const int side = mini.GetSize().GetWidth();
  ASSERT_EQ(mini.GetPlace().rect, (vd::MiniMapRect_t{width - side, 0, width, side}));
  const geo::Position_t mainCentre = window.GetProjector().GetCenter();
  const geo::Position_t overviewCentre = mini.GetProjector().GetCenter();

  struct Case_t {
    const char* what;
    wxPoint offset;
    vd::MiniMapRect_t rect;  // where it ends up after the drag
    bool dockedRight, dockedBottom;
  };
  const Case_t cases[] = {
      {"into the map", {-200, 120}, {width - side - 200, 120, width - 200, 120 + side}, false, false},
      {"past the bottom right corner", {1000, 1000}, {width - side, height - side, width, height}, true, true},
      {"past the top", {-100, -2000}, {width - side - 100, 0, width - 100, side}, false, false},
      {"past the left onto the bottom", {-3000, height}, {0, height - side, side, height}, false, true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    DragCaption(input, mini, c.offset);
    EXPECT_EQ(mini.GetPlace().rect, c.rect);
    EXPECT_EQ(mini.GetPlace().dockedRight, c.dockedRight);
    EXPECT_EQ(mini.GetPlace().dockedBottom, c.dockedBottom);
    // Where the X server has it.
    EXPECT_EQ(mini.GetScreenPosition(), view.ClientToScreen(wxPoint(c.rect.left, c.rect.top)));
  }
  // Moving the window is not panning the overview or the map.
  EXPECT_EQ(window.GetProjector().GetCenter(), mainCentre);
  EXPECT_EQ(mini.GetProjector().GetCenter(), overviewCentre);

  // Left on the bottom edge it stays there as the map grows, its left kept.
  m_frame->SetClientSize(m_frame->GetClientSize() + wxSize(60, 80));
  vdapptest::SettleFrame();
  const int grownHeight = window.GetClientSize().GetHeight();
  ASSERT_GT(grownHeight, height);
  const int grownSide = mini.GetSize().GetWidth();
  EXPECT_EQ(mini.GetPlace().rect, (vd::MiniMapRect_t{0, grownHeight - grownSide, grownSide, grownHeight}));
  input.MoveTo(wxPoint(1270, 1010));
}

// ---- The frame over the mini map's map ----

std::uint8_t AlphaAt(const gdi::DibSection_t& surface, int x, int y) {
  return static_cast<std::uint8_t>(surface.GetPixel(x, y) >> 24);
}

// The frames A and B drawn without anti-aliasing over a clear screen of the size.
gdi::DibSection_t FramesOver(int width, int height, const gdi::Rect_t& a, const gdi::Rect_t& b) {
  gdi::DibSection_t surface(width, height);
  {
    gdi::GdiPlusRenderer_t renderer(surface);
    renderer.SetAntiAlias(false);
    vd::DrawMiniMapFrames(renderer, gdi::Rect_t(0, 0, float(width), float(height)), a, b);
  }
  return surface;
}

TEST(MiniMapFrames, FiveLinesFadeOutwardsAndTheOutsideIsDarkened) {
  const gdi::Rect_t a(40, 40, 20, 20);
  const gdi::DibSection_t surface = FramesOver(100, 100, a, a);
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
  const gdi::Rect_t a(40, 30, 20, 20);
  const gdi::DibSection_t surface = FramesOver(100, 80, a, a);
  for (const auto& [x, y] : {std::pair{0, 40}, std::pair{99, 40}, std::pair{50, 0}, std::pair{50, 79}})
    EXPECT_EQ(surface.GetPixel(x, y), vd::kMiniMapEdgeColour) << x << "," << y;
  // One pixel in, the darkened outside only.
  EXPECT_NEAR(AlphaAt(surface, 1, 40), vd::kMiniMapOutsideAlpha, 2);
  EXPECT_NEAR(AlphaAt(surface, 98, 40), vd::kMiniMapOutsideAlpha, 2);
}

TEST(MiniMapFrames, AHorizontalDragOutlinesOnlyFrameAAndLeavesBUndarkened) {
  const gdi::Rect_t a(20, 40, 20, 20), b(60, 40, 20, 20);  // same top: only moved sideways
  const gdi::DibSection_t surface = FramesOver(100, 100, a, b);
  EXPECT_EQ(AlphaAt(surface, 70, 50), 0);  // inside B: not darkened
  EXPECT_EQ(AlphaAt(surface, 30, 50), 0);  // inside A
    EXPECT_GT(AlphaAt(surface, 19, 50), vd::kMiniMapOutsideAlpha + 100);  // A's frame
  EXPECT_NEAR(AlphaAt(surface, 59, 50), vd::kMiniMapOutsideAlpha, 2);  // none round B
}

}  // namespace
