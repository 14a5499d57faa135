// The map window's hover popups under a private X server: they appear once
// the pointer rests, not during a drag, while panning or for a tool that
// declines them, are painted over the map, and go when the pointer moves
// away or leaves, the tool changes, the window goes inactive or the symbol
// images change. The features under the pointer are fixed by the test.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_WindowTestSupport.h"
#include "fnd/FND_StreetResult.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mapw/MAP_Tool.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_Registry.h"

namespace {

constexpr std::uint32_t kHoverPaper = 0xFF406080u;
constexpr std::uint32_t kHoverWhite = 0xFFFFFFFFu;
constexpr int kHoverWidth = 400, kHoverHeight = 300;

// A window whose features under the pointer are the test's.
class HoverWindow_t : public map::Window_t {
 public:
  using map::Window_t::Window_t;
  std::vector<map::NrstFeature_t> features;
  bool throwOutOfRange = false;
  bool moreHint = false;
  int searches = 0;
  int hoverShown = 0;
  std::vector<map::NrstFeature_t> FindFeaturesAt(const gdi::Point_t&, bool) override {
    ++searches;
    if (throwOutOfRange) throw glo::OutOfRange_t(__FILE__, __LINE__);
    return features;
  }
  bool OffersMoreHint() const override { return moreHint; }
  void OnHoverShown() override { ++hoverShown; }
};

// A tool that may decline popups and writes down its moves.
struct HoverTool_t : map::Tool_t {
  bool popups = true;
  std::vector<std::pair<std::uint32_t, gdi::Point_t>> moves;
  explicit HoverTool_t(wxWindow& w) : map::Tool_t(wxCursor(wxCURSOR_ARROW), false, &w) {}
  bool ShowsHoverPopups() const override { return popups; }
  void OnMouseMove(std::uint32_t f, const gdi::Point_t& p) override {
    moves.emplace_back(f, p);
    map::Tool_t::OnMouseMove(f, p);
  }
  bool IsOperationPending() const override { return false; }
};

map::NrstFeature_t HoverFeature(const std::wstring& label) {
  map::NrstFeature_t f;
  f.kind = map::NrstFeature_t::kPoint;
  f.label = label;
  return f;
}

class MapWindowHover : public maptest::MapCacheProducts {
 protected:
  void SetUp() override {
    MapCacheProducts::SetUp();
    std::vector<maptest::DetailSpec_t> details{Column(1, 1)};
    InstallMaps(details);
    const std::filesystem::path maps = Dir() / "maps";
    prodkit::ProductFile topo = Product(kTopo, 0, maps, (maps / "basemap.img").string());
    Install({topo});
    tdb::Registry_t::Instance().SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
    m_frame = new wxFrame(nullptr, wxID_ANY, "hover");
    m_window = new HoverWindow_t(m_frame, Factory(), false, wxID_ANY, [](map::AfxDisplay_t& display) {
      display.GetDisplayList().AddLayer(std::make_unique<mapwtest::SolidLayer_t>(display, kHoverPaper));
    });
    m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      ++m_paints;
      e.Skip();
    });
    m_frame->Show();
    m_frame->SetClientSize(kHoverWidth, kHoverHeight);
    m_window->SetSize(0, 0, kHoverWidth, kHoverHeight);
    Settle(20);
    m_window->SetProduct(Topo(), L"", L"");
    m_tool = std::make_unique<HoverTool_t>(*m_window);
    m_window->AddTool(m_tool.get());
    m_window->SetTool(m_tool.get());
    m_window->features = {HoverFeature(L"Quay"), HoverFeature(L"Crane")};
  }
  void TearDown() override {
    if (m_window != nullptr) m_window->SetTool(nullptr);
    if (m_frame != nullptr) m_frame->Destroy();
    for (int i = 0; i < 5; ++i) wxYield();
    MapCacheProducts::TearDown();
  }
  static void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
  }
  // The pointer is put there, the toolkit's own events of that are
  // handled, and the window is told of the move now; the scene starts
  // afresh from there.
  void PointerTo(int x, int y, std::uint32_t flags = 0) {
    m_window->WarpPointer(x, y);
    Settle(5);
    m_window->HandleMouseMove(flags, gdi::Point_t(float(x), float(y)));
    // A warp sends no motion: popups may have come for the still pointer.
    m_window->HidePopups();
    m_window->searches = 0;
    m_window->hoverShown = 0;
  }
  // Lets the program run for that long, doing what its events ask.
  static void RunFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      wxYield();
      wxMilliSleep(5);
    }
  }
  bool Shown() const { return !m_window->GetPopupList().IsEmpty(); }
  // Shows the popups for a pointer resting at the point.
  void RestAt(int x, int y) {
    PointerTo(x, y);
    RunFor(150);
    m_window->OnIdle();
    ASSERT_TRUE(Shown());
  }
  void Paint() {
    const int before = m_paints;
    m_window->Refresh(false);
    ASSERT_TRUE(mapwtest::WaitForPaintAfter(m_paints, before));
  }

  wxFrame* m_frame = nullptr;
  HoverWindow_t* m_window = nullptr;
  std::unique_ptr<HoverTool_t> m_tool;
  int m_paints = 0;
};

TEST_F(MapWindowHover, PopupsAppearOnlyOnceThePointerRestedAHundredMillisecondsWithoutFurtherInput) {
  PointerTo(150, 120);
  const auto moved = std::chrono::steady_clock::now();
  m_window->OnIdle();
  EXPECT_EQ(m_window->searches, 0);
  EXPECT_FALSE(Shown());
  // Nothing else happens: the window wakes itself when the rest is long
  // enough.
  for (int i = 0; i < 200 && !Shown(); ++i) {
    wxYield();
    wxMilliSleep(5);
  }
  ASSERT_TRUE(Shown());
  EXPECT_GE(std::chrono::steady_clock::now() - moved, std::chrono::milliseconds(100));
  ASSERT_NE(m_window->GetPopupAnchor(), nullptr);
  EXPECT_EQ(*m_window->GetPopupAnchor(), gdi::Point_t(150, 120));
  EXPECT_EQ(m_window->GetPopupText(), L"Quay");
  EXPECT_EQ(m_window->hoverShown, 1);
  // Resting on over the same features builds nothing new.
  const auto* top = m_window->GetPopupList().GetPopups().back().get();
  m_window->OnIdle();
  EXPECT_EQ(m_window->GetPopupList().GetPopups().back().get(), top);
}

TEST_F(MapWindowHover, NothingShowsDuringADragWhilePanningForADecliningToolOrWhenInactive) {
  struct Case_t {
    const char* what;
    std::function<void()> arrange;
  };
  const Case_t cases[] = {
      {"a drag",
       [this] {
         m_window->HandleLButtonDown(map::kMouseKeyLeft, gdi::Point_t(150, 120));
         PointerTo(160, 125, map::kMouseKeyLeft);
         EXPECT_TRUE(m_window->IsPanning());
       }},
      {"a tool that declines popups",
       [this] {
         m_tool->popups = false;
         PointerTo(160, 125);
       }},
      {"an inactive window",
       [this] {
         m_window->OnActivate(false);
         PointerTo(160, 125);
       }},
      {"the pointer outside the window", [this] { PointerTo(kHoverWidth + 20, 125); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    RunFor(150);
    m_window->OnIdle();
    EXPECT_EQ(m_window->searches, 0);
    EXPECT_FALSE(Shown());
    // Back to a still pointer over the map with a tool that wants popups.
    m_window->HandleLButtonUp(0, gdi::Point_t(160, 125));
    m_window->OnActivate(true);
    m_tool->popups = true;
    m_window->HidePopups();
  }
  EXPECT_FALSE(m_window->IsPanning());
  RestAt(160, 125);
}

TEST_F(MapWindowHover, TheToolIsMovedToTheFeaturesSpotWithTheButtonsItHolds) {
  map::NrstFeature_t at = HoverFeature(L"Light");
  at.position = m_window->GetProjector().ScreenToMap(gdi::Point_t(100, 200));
  m_window->features = {at};
  m_tool->moves.clear();
  RestAt(104, 203);
  ASSERT_FALSE(m_tool->moves.empty());
  const gdi::Point_t spot = m_window->GetProjector().MapToScreen(at.position.Get());
  EXPECT_EQ(m_tool->moves.back().first, 0u);
  EXPECT_EQ(m_tool->moves.back().second, spot);
  EXPECT_EQ(*m_window->GetPopupAnchor(), spot);
  // While they are shown, moves without a button reach the tool there.
  m_window->HandleMouseMove(0, gdi::Point_t(spot.x + 3, spot.y));
  EXPECT_EQ(m_tool->moves.back().second, spot);
  // A press goes to the spot too, and the popups go.
  m_window->HandleLButtonDown(map::kMouseKeyLeft, gdi::Point_t(spot.x + 2, spot.y + 2));
  EXPECT_FALSE(Shown());
  m_window->HandleLButtonUp(0, gdi::Point_t(spot.x + 2, spot.y + 2));
}

TEST_F(MapWindowHover, MovingEightPixelsAwayKeepsThePopupsAndFartherRemovesThem) {
  RestAt(150, 120);
  m_window->HandleMouseMove(0, gdi::Point_t(158, 120));
  EXPECT_TRUE(Shown());
  m_window->HandleMouseMove(0, gdi::Point_t(150, 112));
  EXPECT_TRUE(Shown());
  m_window->HandleMouseMove(0, gdi::Point_t(159, 120));
  EXPECT_FALSE(Shown());
}

TEST_F(MapWindowHover, LeavingChangingToolDeactivatingOrNewSymbolImagesTakeThePopupsAway) {
  HoverTool_t other(*m_window);
  m_window->AddTool(&other);
  struct Case_t {
    const char* what;
    std::function<void()> act;
  };
  const Case_t cases[] = {
      {"leaving", [this] { m_window->HandleMouseLeave(); }},
      {"another tool", [&] { m_window->SetTool(m_window->GetTool() == &other ? m_tool.get() : &other); }},
      {"deactivation", [this] { m_window->OnActivate(false); }},
      {"new symbol images", [this] { m_window->OnImagesChanged(); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    m_window->OnActivate(true);
    RestAt(150, 120);
    c.act();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_window->GetPopupAnchor(), nullptr);
  }
  m_window->SetTool(m_tool.get());
}

TEST_F(MapWindowHover, NewSymbolImagesAlsoForgetTheFoundItem) {
  const fnd::StreetResult_t found(fnd::AddressTexts_t{{}, L"Harbour", {}, 0});
  m_window->ShowText(found, m_window->GetProjector().GetCenter(), L"Harbour");
  map::NrstFeature_t highlight = HoverFeature(L"Basin");
  highlight.kind = map::NrstFeature_t::kArea;
  m_window->SetHighlightFeature(highlight);
  ASSERT_FALSE(m_window->GetFoundResultMarker().IsClear());
  RestAt(150, 120);
  m_window->OnImagesChanged();
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(m_window->GetFoundResultMarker().IsClear());
  EXPECT_EQ(m_window->GetHighlightFeature().kind, map::NrstFeature_t::kEmpty);
}

TEST_F(MapWindowHover, ThePaintDrawsThePopupsOverTheMapAndHidingPaintsTheMapBack) {
  m_window->moreHint = true;
  m_window->features = {HoverFeature(L"A"), HoverFeature(L"B"), HoverFeature(L"C"), HoverFeature(L"D")};
  RestAt(150, 200);
  EXPECT_EQ(m_window->GetPopupList().GetPopups().size(), 4u);
  Paint();
  const gdi::Rect_t label = m_window->GetPopupList().GetPopups().back()->GetRect();
  const gdi::DibSection_t* screen = m_window->GetScreenImage();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetRow(int(label.y) + 2)[int(label.x) + 2], kHoverWhite);
  EXPECT_EQ(screen->GetRow(10)[10], kHoverPaper);
  // Nothing under the still pointer any more, so idle time shows nothing
  // again.
  m_window->features.clear();
  m_window->HidePopups();
  Paint();
  EXPECT_EQ(m_window->GetScreenImage()->GetRow(int(label.y) + 2)[int(label.x) + 2], kHoverPaper);
}

TEST_F(MapWindowHover, AnOutOfRangeFailureOnTheWayIsSwallowed) {
  m_window->throwOutOfRange = true;
  PointerTo(150, 120);
  RunFor(150);
  EXPECT_NO_THROW(EXPECT_EQ(m_window->OnIdle(), 0));
  EXPECT_GT(m_window->searches, 0);
  EXPECT_FALSE(Shown());
}

TEST_F(MapWindowHover, NoFeaturesShowNothing) {
  m_window->features.clear();
  PointerTo(150, 120);
  RunFor(150);
  m_window->OnIdle();
  EXPECT_GT(m_window->searches, 0);
  EXPECT_FALSE(Shown());
}

}  // namespace
