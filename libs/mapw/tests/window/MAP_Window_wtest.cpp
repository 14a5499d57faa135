// The map window and its tools under a private X server, over an installed
// product made by mapkit: input, tools, scrolling, view memory, printing,
// the timer, the redraw that gives way to a click, and a display that fails
// to draw.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <cairo.h>
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_WindowTestSupport.h"
#include "err/ERR_RecordingReporter.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "map/display/MAP_Canvas.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mapw/MAP_Hand.h"
#include "mapw/MAP_Window.h"
#include "mapw/MAP_Zoomer.h"
#include "support/RealInput.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_RegKey.h"

namespace {

// A test drives a real window, mostly by calling its handlers directly, and then reads back the
// projector, the zoom level, the calls a tool received or the pixels of the screen picture. The
// MapWindow fixture gives the window a MarkLayer_t, whose red mark sits at a map position, so
// finding it in the picture shows where the map was drawn. Pixels may be read once Paint() has
// seen the paint count rise. Positions and boxes to compare with are taken before the gesture,
// since a zoom or pan changes the projector. Tools live on the test's stack, so the tests take
// them off the window with SetTool(nullptr).
constexpr std::uint32_t kMarkRed = 0xFFFF0000u;
constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
constexpr int kClientWidth = 400, kClientHeight = 300;

// A map layer that paints the paper white and a 5 x 5 red mark over a map
// position; the test may add to its drawing.
struct MarkLayer_t : map::DisplayLayerIntf_t {
  map::AfxDisplay_t& display;
  geo::Position_t mark;
  // Runs at the end of Draw(), inside the window's redraw. What it throws leaves Draw() as a
  // failing layer's exception would, which the tests on faults and on giving way use.
  std::function<void()> extra;
  int draws = 0;
  MarkLayer_t(map::AfxDisplay_t& d, const geo::Position_t& m) : display(d), mark(m) {}
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 0; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  void Draw() override {
    ++draws;
    // The cast takes const off the picture of canvas layer 0, so that the layer can write its
    // pixels directly.
    auto& image = const_cast<gdi::DibSection_t&>(
        gdi::GetLayerImage(*display.GetCanvas().GetLayer(0).GetLayer(), __FILE__, __LINE__));
    image.Fill(kPaper);
    // Projected anew on each draw, so the mark follows the map when it is panned or zoomed.
    const gdi::Point_t p = display.GetScale().Projector().MapToScreen(mark);
    // The fractions are cut off and two pixels taken on either side: a mark at (200.7, 150.2)
    // fills columns 198 to 202 and rows 148 to 152. The test on each pixel cuts a mark at the edge
    // instead of writing outside the image.
    for (int y = int(p.y) - 2; y <= int(p.y) + 2; ++y) {
      for (int x = int(p.x) - 2; x <= int(p.x) + 2; ++x) {
        if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) image.SetPixel(x, y, kMarkRed);
      }
    }
    // Last on purpose: the mark is already in the picture if this throws, and the test of the slow
    // redraw looks for it there.
    if (extra) extra();
  }
};

// A tool that writes down what the window tells it.
struct RecordingTool_t : map::Tool_t {
  // The overrides note their name here and then call the base, which still has to keep the tool's
  // own state. Presses, releases and leaving are not noted.
  std::vector<std::string> calls;
  explicit RecordingTool_t(wxWindow& w) : map::Tool_t(wxCursor(wxCURSOR_ARROW), false, &w) {}
  void Activate() override {
    calls.push_back("activate");
    map::Tool_t::Activate();
  }
  void Deactivate() override {
    calls.push_back("deactivate");
    map::Tool_t::Deactivate();
  }
  void OnMouseEnter(std::uint32_t f, const gdi::Point_t& p) override {
    calls.push_back("enter");
    map::Tool_t::OnMouseEnter(f, p);
  }
  void OnMouseMove(std::uint32_t f, const gdi::Point_t& p) override {
    calls.push_back("move");
    map::Tool_t::OnMouseMove(f, p);
  }
  // Says no even while a button is down, so a tool change refused in the tests is not owed to this
  // answer.
  bool IsOperationPending() const override { return false; }
};

// A saved view as the registry holds it, whatever the bytes say.
void SaveRawView(std::uint32_t product, std::int32_t latitude, std::int32_t longitude, double scale) {
  // Latitude in bytes 0 to 3, longitude in 4 to 7, scale in 8 to 15 and angle in 16 to 23, in the
  // machine's byte order. Copying the raw bytes lets a scale that is no number, or a latitude past
  // the pole, reach the registry unchanged.
  std::uint8_t bytes[24] = {};
  const double angle = 0.0;
  std::memcpy(bytes, &latitude, 4);
  std::memcpy(bytes + 4, &longitude, 4);
  std::memcpy(bytes + 8, &scale, 8);
  std::memcpy(bytes + 16, &angle, 8);
  win::RegKey_t(win::GetSettingsKey(), L"Products\\" + std::to_wstring(product))
      .SetValue(L"View", win::kRegBinary, bytes, sizeof bytes);
}

// Counts the ticks that get through, so that a dropped one shows as an unchanged number.
struct Receiver_t : win::TimerEventIntf_t {
  int ticks = 0;
  void OnTimer() override { ++ticks; }
};

// Installs two products and shows a window on the first before a test starts. DestroyWindow and
// MakeWindow can be called again within a test, which is how the view tests make a window save its
// view on closing and read it on opening.
class MapWindow : public maptest::MapCacheProducts {
 protected:
  static constexpr std::uint32_t kOther = 0x000A0001;
  void SetUp() override {
    MapCacheProducts::SetUp();
    std::vector<maptest::DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 4; ++k) details.push_back(Column(k, k));
    InstallMaps(details);
    // A second product over the same maps, to switch to.
    const std::filesystem::path maps = Dir() / "maps";
    prodkit::ProductFile topo = Product(kTopo, 0, maps, (maps / "basemap.img").string());
    // A region for each of the four maps, with the map's own id. Only the first product gets them;
    // the second has the maps without regions.
    for (const maptest::DetailSpec_t& d : details) {
      prodkit::Region r;
      r.id = d.id;
      r.name = "Tile " + std::to_string(d.id);
      r.productId = kTopo;
      topo.regions.push_back(r);
    }
    prodkit::ProductFile other = Product(kOther, 0, maps, (maps / "basemap.img").string());
    Install({topo, other});
    // Every window starts at the product's default view: a view that cannot
    // be shown is what the window ignores.
    tdb::Registry_t::Instance().SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
    MakeWindow(true);
  }
  void TearDown() override {
    // The window goes first, as it was built on the base fixture's map factory and shows its
    // products.
    DestroyWindow();
    MapCacheProducts::TearDown();
  }
  // Brings up a window in a fixed order: layers, paint counter, sizes, a pause for the toolkit to
  // apply them, and then the product, so that the view is set up at the final size. The product
  // comes up at its saved view if that can be shown, otherwise at its default view.
  void MakeWindow(bool scrollBars) {
    m_frame = new wxFrame(nullptr, wxID_ANY, "map");
    m_window = new map::Window_t(m_frame, Factory(), scrollBars, wxID_ANY, [this](map::AfxDisplay_t& display) {
      auto layer = std::make_unique<MarkLayer_t>(display, geo::Position_t(maptest::kBaseLat, maptest::kBaseLon));
      // The display list takes the layer over; the plain pointer is kept before the move empties
      // the unique_ptr.
      m_layer = layer.get();
      display.GetDisplayList().AddLayer(std::move(layer));
    });
    // Makes the layers now instead of at the first paint, so that m_layer points to this window's
    // layer when the mark is set below.
    m_window->CreateLayers();
    // A handler bound later runs before the window's own, so the count rises before the drawing.
    // Skip() passes the event on; without it the window would not paint. The waiting code looks at
    // the count between rounds of the event loop, when that paint is through.
    m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      ++m_paints;
      e.Skip();
    });
    m_frame->Show();
    m_frame->SetClientSize(kClientWidth, kClientHeight);
    m_window->SetSize(m_window->GetBestVirtualSize());
    m_window->Move(0, 0);
    // The map's own area; the frame holds its scroll bars beside it too.
    m_window->SetClientSize(kClientWidth, kClientHeight);
    m_frame->SetClientSize(m_window->GetSize());
    Settle();
    m_window->SetProduct(Topo(), L"", L"");
    // The mark in the middle of the view.
    m_layer->mark = Projector().GetCenter();
    m_window->SetZoomLevel(m_window->GetScale().GetZoomLevel());
  }
  // Destroying a frame only schedules its deletion; the rounds of wxYield let it happen, and the
  // map window goes with it. Callers count on this, since the window saves its view as it closes.
  // With the pointers cleared a second call does no more than yield, so TearDown can follow a test
  // that already destroyed its window.
  void DestroyWindow() {
    if (m_frame != nullptr) m_frame->Destroy();
    m_frame = nullptr;
    m_window = nullptr;
    for (int i = 0; i < 5; ++i) wxYield();
  }
  // Twenty rounds with 2 ms of sleep, about 40 ms at least. It waits for no condition, so it suits
  // sizes and pending events; a picture is waited for with Paint().
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
  }
  // Paints now and waits for it.
  void Paint() {
    // Read before the refresh, so that the paint it brings is counted as new. A failed ASSERT
    // leaves this helper only: the calling test goes on, with the failure recorded.
    const int before = m_paints;
    m_window->Refresh(false);
    ASSERT_TRUE(mapwtest::WaitForPaintAfter(m_paints, before));
  }
  // Where the red mark is on the screen picture (its centre).
  std::optional<wxPoint> FindMark() const {
    const gdi::DibSection_t* screen = m_window->GetScreenImage();
    if (screen == nullptr) return {};
    for (int y = 0; y + 4 < screen->GetHeight(); ++y) {
      for (int x = 0; x + 4 < screen->GetWidth(); ++x) {
        // Two opposite corners of the 5 x 5 mark are enough. For a mark over columns 198 to 202
        // and rows 148 to 152 the first hit is (198, 148), which gives the centre (200, 150). A
        // mark cut by the edge has no such pair and is not found.
        if (screen->GetRow(y)[x] == kMarkRed && screen->GetRow(y + 4)[x + 4] == kMarkRed) return wxPoint(x + 2, y + 2);
      }
    }
    return {};
  }
  map::ProjectorIntf_t& Projector() { return m_window->GetProjector(); }
  gdi::Point_t Centre() { return Projector().GetCenterPoint(); }
  // The old centre's screen point, now.
  gdi::Point_t WhereIs(const geo::Position_t& p) { return Projector().MapToScreen(p); }
  // Sends the event through the window's handlers and returns when they are done. `left` is the
  // state of the button after the event: true for a press, false for a release.
  void Mouse(wxEventType type, int x, int y, bool left, bool ctrl = false) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetLeftDown(left);
    e.SetControlDown(ctrl);
    e.SetEventObject(m_window);
    m_window->GetEventHandler()->ProcessEvent(e);
  }

  // The frame owns the window, and the window's display list owns the layer, so the fixture
  // deletes nothing but the frame. m_layer must not be used after DestroyWindow until MakeWindow
  // has set it again.
  wxFrame* m_frame = nullptr;
  map::Window_t* m_window = nullptr;
  MarkLayer_t* m_layer = nullptr;
  // Runs on over all windows of a test and is never reset, so compare it with a value read
  // earlier, not with a fixed number.
  int m_paints = 0;
};

// ---- Wheel ----

TEST_F(MapWindow, OnlyAVerticalNotchWithoutShiftOrCtrlZoomsOneStepAboutThePointer) {
  struct Case_t {
    const char* what;
    int delta;
    bool vertical;
    std::uint32_t flags;
    int levelChange;
  };
  const Case_t cases[] = {
      {"a notch forward zooms in", 120, true, 0, 1},
      {"any positive delta is one step", 480, true, 0, 1},
      {"a notch back zooms out", -120, true, 0, -1},
      {"shift leaves it to the default", 120, true, map::kMouseKeyShift, 0},
      {"ctrl leaves it to the default", -120, true, map::kMouseKeyControl, 0},
      {"a horizontal wheel does not zoom", -120, false, 0, 0},
      {"a zero delta does nothing", 0, true, 0, 0},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to level 8 for each case, or the zoom of the case before would shift the result: a
    // notch forward must give 9 and a notch back 7. The position under the pointer is read after
    // this, at the level the wheel starts from.
    m_window->SetZoomLevel(8);
    const gdi::Point_t pointer(120, 90);
    const geo::Position_t under = Projector().ScreenToMap(pointer);
    const bool zoomed = m_window->HandleMouseWheel(c.flags, c.delta, c.vertical, pointer);
    EXPECT_EQ(zoomed, c.levelChange != 0);
    EXPECT_EQ(int(m_window->GetZoomLevel()), 8 + c.levelChange);
    if (c.levelChange != 0) {
      // The map under the pointer stays under it.
      EXPECT_NEAR(WhereIs(under).x, pointer.x, 1.5);
      EXPECT_NEAR(WhereIs(under).y, pointer.y, 1.5);
    }
  }
}

TEST_F(MapWindow, TheToolkitsWheelEventReachesTheZoom) {
  m_window->SetZoomLevel(8);
  wxMouseEvent e(wxEVT_MOUSEWHEEL);
  e.SetPosition(wxPoint(100, 100));
  // Rotation equal to delta is one whole notch. The same event is sent again below with nothing
  // but the axis changed, so the level staying at 9 is owed to the axis.
  e.m_wheelRotation = 120;
  e.m_wheelDelta = 120;
  e.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
  m_window->GetEventHandler()->ProcessEvent(e);
  EXPECT_EQ(m_window->GetZoomLevel(), 9u);
  e.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
  m_window->GetEventHandler()->ProcessEvent(e);
  EXPECT_EQ(m_window->GetZoomLevel(), 9u);
}

// ---- Hand tool ----

TEST_F(MapWindow, AHandDragMovesTheCentreAgainstTheDragAndThePictureFollows) {
  map::Hand_t hand(*m_window);
  m_window->AddTool(&hand);
  m_window->SetTool(&hand);
  // The hand goes before the window: a paint during tear-down must not
  // reach it, also when an assertion ends the test early.
  struct DropTool_t {
    map::Window_t& window;
    // Declared after the hand and so destroyed before it: the tool is off the window while the
    // hand still exists.
    ~DropTool_t() { window.SetTool(nullptr); }
  } dropTool{*m_window};
  m_window->SetZoomLevel(12);
  Paint();
  const std::optional<wxPoint> before = FindMark();
  ASSERT_TRUE(before.has_value()) << m_layer->draws << " draws; mark at " << WhereIs(m_layer->mark).x << ","
                                  << WhereIs(m_layer->mark).y << " centre pixel " << std::hex
                                  << m_window->GetScreenImage()->GetRow(150)[200];
  const geo::Position_t oldCentre = Projector().GetCenter();
  const gdi::Point_t c = Centre();

  // A move without a button comes first, so the pointer has entered the window before the press.
  // The drag then goes (15, -5) by a move and the rest by the release itself, which has no move
  // before it: (30, -10) in total.
  Mouse(wxEVT_MOTION, 200, 150, false);
  Mouse(wxEVT_LEFT_DOWN, 200, 150, true);
  Mouse(wxEVT_MOTION, 215, 145, true);
  EXPECT_TRUE(m_window->IsPanning());
  // Zoom keys wait while the map is dragged.
  const unsigned level = m_window->GetZoomLevel();
  for (const int command : {map::Window_t::kZoomInCommand, map::Window_t::kZoomOutCommand,
                            map::Window_t::kZoomInMaxCommand, map::Window_t::kZoomToProductCommand}) {
    m_window->HandleCommand(command);
    EXPECT_EQ(m_window->GetZoomLevel(), level) << command;
  }
  Mouse(wxEVT_LEFT_UP, 230, 140, false);
  EXPECT_FALSE(m_window->IsPanning());
  EXPECT_FALSE(hand.IsLButtonDown());

  // Dragged by (30, -10): the old centre is now 30 right and 10 up.
  EXPECT_NEAR(WhereIs(oldCentre).x, c.x + 30, 1.0);
  EXPECT_NEAR(WhereIs(oldCentre).y, c.y - 10, 1.0);
  Paint();
  const std::optional<wxPoint> after = FindMark();
  ASSERT_TRUE(after.has_value());
  // One pixel is allowed because the mark is drawn at whole pixels: a mark found at (200, 150)
  // before must be near (230, 140) now.
  EXPECT_NEAR(after->x - before->x, 30, 1);
  EXPECT_NEAR(after->y - before->y, -10, 1);
}

// ---- Tools by direct calls ----

TEST_F(MapWindow, TheFirstMoveAfterEnteringIsAnEnterAndLeavingStartsOver) {
  RecordingTool_t tool(*m_window);
  m_window->SetTool(&tool);
  // Whatever the pointer did before, it is outside now.
  m_window->HandleMouseLeave();
  m_window->HandleMouseMove(0, {10, 10});
  m_window->HandleMouseMove(0, {11, 10});
  m_window->HandleMouseLeave();
  m_window->HandleMouseMove(0, {12, 10});
  // The move to (10, 10) is told as an enter and not also as a move, (11, 10) as a move, and (12,
  // 10) as an enter again because the pointer left in between.
  EXPECT_EQ(tool.calls, (std::vector<std::string>{"activate", "enter", "move", "enter"}));
  m_window->SetTool(nullptr);
}

TEST_F(MapWindow, ToolChangesAreRefusedWhileAButtonIsDownAndNullDeactivates) {
  RecordingTool_t first(*m_window), second(*m_window);
  m_window->SetTool(&first);
  // Setting the current tool again does nothing, so a single "activate" is noted.
  m_window->SetTool(&first);
  EXPECT_EQ(first.calls, (std::vector<std::string>{"activate"}));
  for (const bool left : {true, false}) {
    if (left) {
      // Pressed on the tool itself and not through the window, so the refusal must come from the
      // state of the tool's buttons.
      first.OnLButtonDown(0, {5, 5});
    } else {
      first.OnRButtonDown(0, {5, 5});
    }
    m_window->SetTool(&second);
    EXPECT_EQ(m_window->GetTool(), &first);
    EXPECT_TRUE(second.calls.empty());
    // Both releases are sent whichever button was down, so the next round and the final
    // SetTool(nullptr) start with none held.
    first.OnLButtonUp(0, {5, 5});
    first.OnRButtonUp(0, {5, 5});
  }
  m_window->SetTool(nullptr);
  EXPECT_EQ(m_window->GetTool(), nullptr);
  EXPECT_EQ(first.calls.back(), "deactivate");
  EXPECT_FALSE(first.IsActive());
}

TEST_F(MapWindow, AZoomDragOfTenPixelsIsAClickAndElevenZoomsToTheRectangle) {
  struct Case_t {
    const char* what;
    float dx, dy;
    bool ctrl;
    int levelChange;  // -1: zoomed to the rectangle
  };
  // The limit holds for each direction by itself: 10 by 10 is still a click though its diagonal is
  // about 14 pixels, and 11 by 0 is a rectangle though it has no height.
  const Case_t cases[] = {
      {"10 both ways: centre and one step in", 10, 10, false, 1},
      {"10 both ways with ctrl: centre only", 10, 10, true, 0},
      {"11 across: the rectangle", 11, 0, false, -1},
      {"11 down: the rectangle", 0, 11, false, -1},
  };
  map::Zoomer_t zoomer(*m_window);
  m_window->SetTool(&zoomer);
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    m_window->SetZoomLevel(10);
    const gdi::Point_t press(150, 120), release(150 + c.dx, 120 + c.dy);
    // Both are worked out before the gesture, while the projector still shows the view it is made
    // in. A click centres on the point of release: (160, 130) for the 10 by 10 cases, not the
    // press at (150, 120).
    const geo::Position_t clicked = Projector().ScreenToMap(release);
    const map::GenericMapBox_t box = Projector().ScreenRectToMapBox(gdi::Rect_t(150, 120, c.dx, c.dy));
    const std::uint32_t flags = c.ctrl ? map::kMouseKeyControl : 0;
    m_window->HandleMouseMove(flags, press);
    m_window->HandleLButtonDown(flags | map::kMouseKeyLeft, press);
    ASSERT_TRUE(zoomer.HasBand());
    EXPECT_TRUE(zoomer.IsOperationPending());
    m_window->HandleMouseMove(flags | map::kMouseKeyLeft, release);
    m_window->HandleLButtonUp(flags, release);
    EXPECT_FALSE(zoomer.HasBand());
    EXPECT_FALSE(m_window->HasCapture());
    if (c.levelChange >= 0) {
      EXPECT_EQ(int(m_window->GetZoomLevel()), 10 + c.levelChange);
      EXPECT_NEAR(Projector().GetCenter().GetLatitude(), clicked.GetLatitude(), 0x200);
      EXPECT_NEAR(Projector().GetCenter().GetLongitude(), clicked.GetLongitude(), 0x200);
    } else {
      // No level is written down for a rectangle. The result is kept, the view goes back to level
      // 10, and the same box is zoomed to directly; both ways must end at the same view. The check
      // for a level above 10 keeps the two from agreeing by both doing nothing.
      const geo::Position_t zoomedCentre = Projector().GetCenter();
      const unsigned zoomedLevel = m_window->GetZoomLevel();
      m_window->SetZoomLevel(10);
      m_window->GetScale().ZoomToMapBox(box);
      EXPECT_EQ(m_window->GetZoomLevel(), zoomedLevel);
      EXPECT_EQ(Projector().GetCenter(), zoomedCentre);
      EXPECT_GT(zoomedLevel, 10u);
    }
  }
  m_window->SetTool(nullptr);
}

TEST_F(MapWindow, AZoomRectanglePastTheMapZoomsToThePartInsideAndAPressOutsideStartsNoBand) {
  map::Zoomer_t zoomer(*m_window);
  m_window->SetTool(&zoomer);
  // The north pole in the middle: no map above it.
  m_window->SetZoomLevel(3);
  m_window->GetScale().SetCenter(geo::Position_t(geo::kMaxLatitude, maptest::kBaseLon));
  glo::AutoPtr_t<mat::Polygon_t> area = Projector().GetWorldRegion();
  const mat::RectF_t bounds = area->GetBounds();
  // The steps below need a blank strip above the world: one press lands 2 pixels above its edge,
  // and the drag ends at the top of the window.
  ASSERT_GT(bounds.y, 40.0f);

  // A press above the world: no band, and the release only records itself.
  const unsigned level = m_window->GetZoomLevel();
  const geo::Position_t centre = Projector().GetCenter();
  m_window->HandleLButtonDown(map::kMouseKeyLeft, {bounds.x + bounds.width / 2, bounds.y - 2});
  EXPECT_FALSE(zoomer.HasBand());
  // The press is remembered although it starts no band, so that the release finds its press and
  // ends without a click's centring or zoom.
  EXPECT_TRUE(zoomer.IsLButtonDown());
  m_window->HandleLButtonUp(0, {bounds.x + bounds.width / 2, bounds.y - 2});
  EXPECT_FALSE(zoomer.IsLButtonDown());
  EXPECT_EQ(m_window->GetZoomLevel(), level);
  EXPECT_EQ(Projector().GetCenter(), centre);

  // A drag from inside to above the world zooms to the part inside.
  const gdi::Point_t start(bounds.x + bounds.width / 2 + 40, bounds.y + 30);
  ASSERT_LT(start.y, float(kClientHeight));
  const gdi::Point_t end(bounds.x + bounds.width / 2 - 40, 0);
  // The drag's rectangle cut to the world. With the edge at row 150 the drag runs from row 180 up
  // to row 0, 80 pixels wide, and an 80 by 30 piece remains. Its map box is taken here, before the
  // drag zooms.
  const mat::Polygon_t inside = *area & mat::Polygon_t(mat::RectF_t{end.x, bounds.y, start.x - end.x, start.y - bounds.y});
  mat::Polygon_t insideCopy = inside;
  const mat::RectF_t b = insideCopy.GetBounds();
  const map::GenericMapBox_t insideBox = Projector().ScreenRectToMapBox(gdi::Rect_t(b.x, b.y, b.width, b.height));
  m_window->HandleMouseMove(0, start);
  m_window->HandleLButtonDown(map::kMouseKeyLeft, start);
  ASSERT_TRUE(zoomer.HasBand());
  m_window->HandleMouseMove(map::kMouseKeyLeft, end);
  m_window->HandleLButtonUp(0, end);
  const geo::Position_t zoomedCentre = Projector().GetCenter();
  const unsigned zoomedLevel = m_window->GetZoomLevel();
  // The drag changed both level and centre, so both are put back before the direct zoom; from
  // another view the two results could not be compared.
  m_window->SetZoomLevel(3);
  m_window->GetScale().SetCenter(centre);
  m_window->GetScale().ZoomToMapBox(insideBox);
  EXPECT_EQ(m_window->GetZoomLevel(), zoomedLevel);
  EXPECT_EQ(Projector().GetCenter(), zoomedCentre);
  m_window->SetTool(nullptr);
}

TEST_F(MapWindow, TheZoomToolsRightReleaseZoomsOutButNotDuringALeftDrag) {
  map::Zoomer_t zoomer(*m_window);
  m_window->SetTool(&zoomer);
  m_window->SetZoomLevel(9);
  zoomer.OnRButtonDown(map::kMouseKeyRight, {50, 50});
  zoomer.OnRButtonUp(0, {50, 50});
  EXPECT_EQ(m_window->GetZoomLevel(), 8u);
  EXPECT_FALSE(zoomer.IsRButtonDown());

  m_window->HandleLButtonDown(map::kMouseKeyLeft, {100, 100});
  m_window->HandleMouseMove(map::kMouseKeyLeft, {140, 130});
  ASSERT_TRUE(m_window->IsPanning());
  zoomer.OnRButtonUp(map::kMouseKeyLeft, {140, 130});
  EXPECT_EQ(m_window->GetZoomLevel(), 8u);
  // Ends the drag where it began, so it counts as a click, and ctrl makes that click centre
  // without zooming. The level stays at 8.
  m_window->HandleLButtonUp(map::kMouseKeyControl, {100, 100});
  m_window->SetTool(nullptr);
}

TEST_F(MapWindow, AMoveShowingAPressTheToolNeverSawSetsTheFlagOnly) {
  map::Zoomer_t zoomer(*m_window);
  m_window->SetTool(&zoomer);
  m_window->SetZoomLevel(9);
  const geo::Position_t centre = Projector().GetCenter();
  m_window->HandleMouseMove(0, {60, 60});
  // The button is down in the flags, but no press was told. The tool takes note of the button and
  // starts no band, and the release then clears the note. A real click would have gone from level
  // 9 to 10.
  m_window->HandleMouseMove(map::kMouseKeyLeft, {70, 70});
  EXPECT_TRUE(zoomer.IsLButtonDown());
  EXPECT_FALSE(zoomer.HasBand());
  m_window->HandleLButtonUp(0, {70, 70});
  EXPECT_FALSE(zoomer.IsLButtonDown());
  EXPECT_EQ(m_window->GetZoomLevel(), 9u);
  EXPECT_EQ(Projector().GetCenter(), centre);
  m_window->SetTool(nullptr);
}

TEST_F(MapWindow, ALostCaptureEndsTheRubberBand) {
  map::Zoomer_t zoomer(*m_window);
  m_window->SetTool(&zoomer);
  m_window->HandleLButtonDown(map::kMouseKeyLeft, {100, 100});
  ASSERT_TRUE(zoomer.HasBand());
  // No release can be counted on once the capture is lost, so the tool must drop band and button
  // here. A button still noted as down would make the window refuse the next tool.
  wxMouseCaptureLostEvent lost(m_window->GetId());
  lost.SetEventObject(m_window);
  m_window->GetEventHandler()->ProcessEvent(lost);
  EXPECT_FALSE(zoomer.HasBand());
  EXPECT_FALSE(zoomer.IsLButtonDown());
  m_window->SetTool(nullptr);
}

// ---- Scrolling ----

TEST_F(MapWindow, ScrollBarRangesLieAroundZero) {
  // The two ends are as far apart as the size, and an odd pixel goes to the low side: 101 gives
  // -51 to 50.
  EXPECT_EQ(map::Window_t::GetScrollBarRange(101), std::make_pair(-51, 50));
  EXPECT_EQ(map::Window_t::GetScrollBarRange(100), std::make_pair(-50, 50));
  const wxSize client = m_window->GetClientSize();
  const auto [low, high] = map::Window_t::GetScrollBarRange(client.GetWidth());
  // The toolkit's bar counts from 0, so the range is shifted up by -low. A client 400 wide has
  // -200 to 200, which is a range of 401 with the thumb at 200.
  EXPECT_EQ(m_window->GetScrollRange(wxHORIZONTAL), high - low + 1);
  EXPECT_EQ(m_window->GetScrollPos(wxHORIZONTAL), -low);
}

TEST_F(MapWindow, AThumbDragPansByTheDifferencesAndLineAndPageStepsFollowTheWidth) {
  m_window->SetZoomLevel(12);
  const gdi::Rect_t screen = Projector().GetScreenRect();
  // A step is a twentieth of the screen and a page nine tenths, with fractions cut off: on 400 x
  // 300 that is 20 and 15 for a line, 360 and 270 for a page.
  EXPECT_EQ(m_window->GetLineStepX(), int(screen.width / 20));
  EXPECT_EQ(m_window->GetPageStepX(), int(screen.width * 9 / 10));
  EXPECT_EQ(m_window->GetLineStepY(), int(screen.height / 20));
  EXPECT_EQ(m_window->GetPageStepY(), int(screen.height * 9 / 10));

  const geo::Position_t start = Projector().GetCenter();
  const gdi::Point_t c = Centre();
  // The first position of a drag is just where it starts, so nothing moves. From 5 to 12 the map
  // goes 7 pixels, and from 12 to 20 another 8, 15 in total. kThumbPosition makes the last move
  // and ends the panning.
  m_window->HandleHScroll(map::Window_t::kThumbTrack, 5);
  EXPECT_EQ(Projector().GetCenter(), start);
  EXPECT_TRUE(m_window->IsPanning());
  m_window->HandleHScroll(map::Window_t::kThumbTrack, 12);
  EXPECT_NEAR(WhereIs(start).x, c.x - 7, 1.0);
  m_window->HandleHScroll(map::Window_t::kThumbPosition, 20);
  EXPECT_NEAR(WhereIs(start).x, c.x - 15, 1.0);
  EXPECT_FALSE(m_window->IsPanning());

  struct Step_t {
    const char* what;
    bool horizontal;
    int code;
    float dx, dy;
  };
  const Step_t steps[] = {
      {"line right", true, map::Window_t::kLineDown, float(m_window->GetLineStepX()), 0},
      {"line left", true, map::Window_t::kLineUp, -float(m_window->GetLineStepX()), 0},
      {"page down", false, map::Window_t::kPageDown, 0, float(m_window->GetPageStepY())},
      {"line up", false, map::Window_t::kLineUp, 0, -float(m_window->GetLineStepY())},
  };
  for (const Step_t& s : steps) {
    SCOPED_TRACE(s.what);
    const geo::Position_t before = Projector().GetCenter();
    const gdi::Point_t cc = Centre();
    if (s.horizontal) {
      m_window->HandleHScroll(s.code, 0);
    } else {
      m_window->HandleVScroll(s.code, 0);
    }
    // Scrolling right moves the view right, so the old centre moves left on the screen: with a
    // step of 20 it goes from 200 to 180. The centre is read anew for each step, because the steps
    // add up.
    EXPECT_NEAR(WhereIs(before).x, cc.x - s.dx, 1.0);
    EXPECT_NEAR(WhereIs(before).y, cc.y - s.dy, 1.0);
  }
}

TEST_F(MapWindow, CentringOnTheCurrentCentreRepaintsWithoutMoving) {
  m_window->SetZoomLevel(11);
  Paint();
  const geo::Position_t centre = Projector().GetCenter();
  const int paints = m_paints;
  m_window->CenterAt(Centre());
  EXPECT_EQ(Projector().GetCenter(), centre);
  EXPECT_TRUE(mapwtest::WaitForPaintAfter(m_paints, paints));
}

// ---- View memory ----

TEST_F(MapWindow, SwitchingProductsSavesTheOldViewAndShowsTheNewAtItsSavedView) {
  tdb::Registry_t& registry = tdb::Registry_t::Instance();
  m_window->SetZoomLevel(12);
  m_window->GetScale().SetCenter(geo::Position_t(maptest::kBaseLat + 0x10000, maptest::kBaseLon - 0x20000));
  const geo::Position_t centre = Projector().GetCenter();
  const double scale = Projector().GetScale();

  // The current product again: nothing, no view saved.
  registry.SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
  m_window->SetProduct(Topo(), L"", L"");
  // The scale of 0 written just before is a marker: a save by the repeated SetProduct would have
  // replaced it with the real scale.
  EXPECT_EQ(registry.GetView(kTopo).Get().scale, 0.0);

  // A number that is not the second product's id, so the check below shows that the switch itself
  // wrote the new one.
  registry.SetMRUProduct(1234);
  m_window->SetProduct(Find(kOther), L"", L"");
  EXPECT_EQ(m_window->GetProduct().GetId(), kOther);
  EXPECT_EQ(registry.GetMRUProduct().Get(), kOther);
  const glo::Optional_t<tdb::Registry_t::ProductViewData_t> saved = registry.GetView(kTopo);
  ASSERT_TRUE(saved.IsSet());
  EXPECT_EQ(saved.Get().centre, centre);
  EXPECT_EQ(saved.Get().scale, scale);
  EXPECT_EQ(saved.Get().angle, 0.0);

  // A new window shows the product at the saved view.
  DestroyWindow();
  MakeWindow(true);
  EXPECT_EQ(Projector().GetCenter(), centre);
  EXPECT_EQ(m_window->GetZoomLevel(), 12u);
  EXPECT_EQ(registry.GetMRUProduct().Get(), kTopo);
  // The other product's view was saved when its window closed.
  EXPECT_TRUE(registry.GetView(kOther).IsSet());
}

TEST_F(MapWindow, ASavedViewThatCannotBeShownGivesTheDefaultView) {
  tdb::Registry_t& registry = tdb::Registry_t::Instance();
  // The default view, from a product without a saved view.
  DestroyWindow();
  // Must come after DestroyWindow: the closing window saves its own view and would overwrite this
  // one. The loop below keeps to the same order.
  registry.SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
  MakeWindow(false);
  const geo::Position_t defaultCentre = Projector().GetCenter();
  const unsigned defaultLevel = m_window->GetZoomLevel();

  struct Case_t {
    const char* what;
    std::int32_t latitude;
    double scale;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Either fault is enough to reject a view: the first four have a good latitude with an unusable
  // scale, the last a usable scale with a latitude past the limit.
  const Case_t cases[] = {
      {"no number", maptest::kBaseLat, nan},
      {"infinite", maptest::kBaseLat, inf},
      {"negative", maptest::kBaseLat, -5.0},
      {"zero", maptest::kBaseLat, 0.0},
      {"beyond the pole", geo::kMaxLatitude + 5, 100.0},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyWindow();
    SaveRawView(kTopo, c.latitude, maptest::kBaseLon - 0x100000, c.scale);
    MakeWindow(false);
    EXPECT_EQ(Projector().GetCenter(), defaultCentre);
    EXPECT_EQ(m_window->GetZoomLevel(), defaultLevel);
    EXPECT_TRUE(std::isfinite(Projector().GetScale()));
  }
}

// ---- Printing ----

TEST_F(MapWindow, PrintingScalesTheClientPictureToThePageAndFramesItInBlack) {
  // The map's own area: the scroll bars stand beside it.
  m_window->SetClientSize(200, 100);
  Settle();
  // The pixel positions below hold for exactly this client size, so another size ends the test
  // here.
  ASSERT_EQ(m_window->GetClientSize(), wxSize(200, 100));
  m_window->SetZoomLevel(12);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
  cairo_t* page = cairo_create(surface);
  EXPECT_EQ(map::GetPrintableSize(page), std::make_pair(400.0f, 300.0f));
  m_window->PrintMap(page);
  cairo_destroy(page);
  // Cairo may still hold drawing back; the flush brings it into the memory that is read next. The
  // surface outlives the context, which was just destroyed.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // An ARGB32 pixel is one 32-bit word in the machine's byte order, so it compares directly with
  // the colour constants. Rows are a stride apart, which is given in bytes.
  const auto pixel = [&](int x, int y) { return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4); };
  // min(300 / 100, 400 / 200) = 2: the picture is 400 x 200.
  EXPECT_EQ(pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(pixel(399, 199), 0xFF000000u);
  EXPECT_EQ(pixel(200, 199), 0xFF000000u);
  EXPECT_EQ(pixel(399, 100), 0xFF000000u);
  EXPECT_EQ(pixel(10, 10), kPaper);
  // The mark at the centre of the client, twice as large.
  EXPECT_EQ(pixel(200, 100), kMarkRed);
  // Row 250 lies below the 200 rows of the picture, where the page keeps the zero it was created
  // with: printing does not fill the rest.
  EXPECT_EQ(pixel(200, 250), 0u);
  cairo_surface_destroy(surface);
}

// ---- Timer ----

TEST_F(MapWindow, TheTimerTicksItsReceiverStopsAfterAOneShotAndDropsOtherIds) {
  Receiver_t receiver;
  m_window->SetReceiver(&receiver);
  // Ten seconds is far longer than the test takes, so the ticks counted are those handed in
  // through HandleTimer.
  m_window->StartTimer(10000);
  EXPECT_TRUE(m_window->IsTimerOneShot());
  m_window->HandleTimer(7);
  EXPECT_EQ(receiver.ticks, 0);
  m_window->HandleTimer(map::Window_t::kTimerId);
  EXPECT_EQ(receiver.ticks, 1);
  EXPECT_FALSE(m_window->IsTimerRunning());
  // A tick that arrives after the one-shot has stopped is dropped, even with the right id.
  m_window->HandleTimer(map::Window_t::kTimerId);
  EXPECT_EQ(receiver.ticks, 1);

  m_window->RestartTimer(10000);
  m_window->HandleTimer(map::Window_t::kTimerId);
  m_window->HandleTimer(map::Window_t::kTimerId);
  // One from the one-shot and two from the restarted timer, which repeats and so keeps running
  // after a tick.
  EXPECT_EQ(receiver.ticks, 3);
  EXPECT_TRUE(m_window->IsTimerRunning());
  m_window->StopTimer();
  // The window must not keep a pointer to the local receiver, which ends with this test; its
  // display takes the ticks again.
  m_window->SetReceiver(&m_window->GetDisplay());
}

// ---- Layers made after construction ----

// A derived window that makes its mark layer from a member of its own.
class MarkWindow_t : public map::Window_t {
 public:
  MarkWindow_t(wxWindow* parent, const mpl::MapFactory_t& factory)
      : map::Window_t(parent, factory, true), m_mark(maptest::kBaseLat, maptest::kBaseLon) {}
  int made = 0;
  MarkLayer_t* layer = nullptr;

 protected:
  // Needs m_mark, which does not exist until the base class is built. A virtual call from the base
  // constructor would not reach this override either, so the layers have to be made after
  // construction.
  void CreateRenderers() override {
    ++made;
    auto mark = std::make_unique<MarkLayer_t>(GetDisplay(), m_mark);
    layer = mark.get();
    GetDisplay().GetDisplayList().AddLayer(std::move(mark));
  }

 private:
  geo::Position_t m_mark;
};

TEST_F(MapWindow, ADerivedWindowsLayersAreMadeOnceAfterItIsBuiltByItsOwnerOrTheFirstPaint) {
  DestroyWindow();
  for (const bool ownerMakes : {true, false}) {
    SCOPED_TRACE(ownerMakes ? "the owner makes them" : "the first paint makes them");
    m_frame = new wxFrame(nullptr, wxID_ANY, "map");
    auto* window = new MarkWindow_t(m_frame, Factory());
    m_window = window;
    // Construction alone makes no layer.
    EXPECT_EQ(window->made, 0);
    if (ownerMakes) {
      window->CreateLayers();
      // The second call must find the layers made and add nothing, or the display would hold two
      // marks.
      window->CreateLayers();
      EXPECT_EQ(window->made, 1);
    }
    m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      ++m_paints;
      e.Skip();
    });
    m_frame->Show();
    m_frame->SetClientSize(kClientWidth, kClientHeight);
    m_window->Move(0, 0);
    // The map's own area; the frame holds its scroll bars beside it too.
    m_window->SetClientSize(kClientWidth, kClientHeight);
    m_frame->SetClientSize(m_window->GetSize());
    Settle();
    m_window->SetProduct(Topo(), L"", L"");
    // This window's mark stays at the base position, so the view is brought to it; MakeWindow does
    // the reverse and moves the mark to the view.
    m_window->GetScale().SetCenter(geo::Position_t(maptest::kBaseLat, maptest::kBaseLon));
    Paint();
    // A second paint, to show that painting makes the layers no more than once.
    Paint();
    EXPECT_EQ(window->made, 1);
    ASSERT_NE(window->layer, nullptr);
    EXPECT_GT(window->layer->draws, 0);
    EXPECT_TRUE(FindMark().has_value());
    DestroyWindow();
  }
}

// ---- The library's layers ----

TEST_F(MapWindow, WithoutALayerMakerTheWindowDrawsTheProductWithTheLibrarysMapLayers) {
  DestroyWindow();
  err::RecordingReporter_t reporter;
  m_frame = new wxFrame(nullptr, wxID_ANY, "map");
  m_window = new map::Window_t(m_frame, Factory(), true);
  m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
    ++m_paints;
    e.Skip();
  });
  m_frame->Show();
  m_frame->SetClientSize(kClientWidth, kClientHeight);
  m_window->Move(0, 0);
  m_window->SetClientSize(kClientWidth, kClientHeight);
  m_frame->SetClientSize(m_window->GetSize());
  Settle();
  m_window->SetProduct(Topo(), L"", L"");
  m_window->SetZoomLevel(10);
  Paint();
  const gdi::DibSection_t* screen = m_window->GetScreenImage();
  ASSERT_NE(screen, nullptr);
  bool drawn = false;
  // A single pixel that differs from the paper proves that something was drawn; both loops stop
  // there.
  for (int y = 0; y < screen->GetHeight() && !drawn; ++y) {
    for (int x = 0; x < screen->GetWidth() && !drawn; ++x) drawn = screen->GetRow(y)[x] != kPaper;
  }
  EXPECT_TRUE(drawn);
  // A failure while drawing is reported and not thrown to the test, so an empty list is what shows
  // that the drawing went through.
  EXPECT_TRUE(reporter.GetReports().empty());
  // The library's layers started the process-wide tile queue; the program
  // shuts it down before exit, and so does this test.
  DestroyWindow();
  map::TileQueueManager_t::Instance().Shutdown();
}

// ---- Faults ----

TEST_F(MapWindow, AFailingDisplayIsReportedAsNonFatalAndTheWindowGoesOn) {
  err::RecordingReporter_t reporter;
  // Thrown out of the layer's Draw(), in the middle of the window's paint. The window must catch
  // it, report it once and stay usable.
  m_layer->extra = [] { throw glo::Exception_t(__FILE__, __LINE__, L"damaged map"); };
  m_window->SetZoomLevel(10);
  Paint();
  const std::vector<err::Report_t> reports = reporter.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].severity, err::Severity_t::kNonFatal);
  EXPECT_EQ(reports[0].message, L"damaged map");

  m_layer->extra = {};
  // A new level makes the layer draw again, now without the fault. The mark is back, and the count
  // of reports stays at one.
  m_window->SetZoomLevel(11);
  Paint();
  EXPECT_TRUE(FindMark().has_value());
  EXPECT_EQ(reporter.GetReports().size(), 1u);
}

// ---- A redraw that gives way ----

TEST_F(MapWindow, AClickDuringASlowRedrawEndsItAfter150MillisecondsAndIsThenHandled) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  map::Zoomer_t zoomer(*m_window);
  m_window->SetTool(&zoomer);
  m_window->SetZoomLevel(9);
  Paint();
  // The click is real input at a place on the screen, so the window has to lie on top to receive
  // it.
  m_frame->Raise();
  Settle();

  bool aborted = false, markShownBeforeTheClick = false, clicked = false;
  m_layer->extra = [&] {
    // The click is posted during the first draw alone. Later draws, such as the one after the
    // click has zoomed, must run through without another.
    if (clicked) return;
    clicked = true;
    input.PostClick(m_window->ClientToScreen(wxPoint(120, 100)));
    // Sleeps past the 150 ms a redraw may go on with a click waiting, so that CheckAbort has cause
    // to throw.
    wxMilliSleep(200);
    try {
      m_window->GetDisplay().GetCanvas().CheckAbort();
    } catch (const map::RenderAborted_t&) {
      aborted = true;
      // Caught just to take note of it; it has to go on up, since the exception is what ends the
      // redraw.
      throw;
    }
  };
  // Runs before the window handles the press, so it sees the picture as the abandoned redraw left
  // it. Skip() then lets the window and the tool have the click.
  m_window->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
    markShownBeforeTheClick = FindMark().has_value();
    e.Skip();
  });
  m_window->SetZoomLevel(10);
  // Up to 400 rounds of 5 ms, about two seconds, ending as soon as the click has changed the level
  // from 10.
  for (int i = 0; i < 400 && m_window->GetZoomLevel() == 10; ++i) {
    wxYield();
    wxMilliSleep(5);
  }
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(markShownBeforeTheClick);
  // The click centred and zoomed in.
  EXPECT_EQ(m_window->GetZoomLevel(), 11u);
  m_window->SetTool(nullptr);
}

}  // namespace
