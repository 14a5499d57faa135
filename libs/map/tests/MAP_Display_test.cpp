#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "MAP_DrawingTestSupport.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_DisplayList.h"
#include "map/display/MAP_ScreenCanvas.h"
#include "map/maps/MAP_RedrawAbort.h"

namespace {

using maptest::RecordingLayerFactory_t;
using DisplayLog_t = std::vector<std::string>;

// A display layer that writes what happens to it into a log shared by a
// test's layers; its drawing may do more (paint, fail).
struct ProbeLayer_t : map::DisplayLayerIntf_t {
  std::int32_t group;
  std::int32_t order;
  DisplayLog_t* log;
  // An empty function is allowed and makes a layer that only logs.
  std::function<void()> onDraw;
  ProbeLayer_t(std::int32_t g, std::int32_t o, DisplayLog_t& l, std::function<void()> draw = {})
      : group(g), order(o), log(&l), onDraw(std::move(draw)) {}
  // Deletion is logged too, so a test can tell who freed a layer and in which order. The name is
  // built from group and order: group 1, order 4 gives "delete 1.4".
  ~ProbeLayer_t() override { log->push_back("delete " + Name()); }
  std::string Name() const { return std::to_string(group) + "." + std::to_string(order); }
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override { log->push_back("find " + Name()); }
  std::int32_t GetLayerOrder() const override { return order; }
  std::int32_t GetCanvasGroup() const override { return group; }
  void Draw() override {
    // Logged before onDraw runs, so a drawing that throws still leaves its "draw" entry.
    log->push_back("draw " + Name());
    if (onDraw) onDraw();
  }
};

std::unique_ptr<map::DisplayLayerIntf_t> Probe(std::int32_t group, std::int32_t order, DisplayLog_t& log,
                                               std::function<void()> draw = {}) {
  return std::make_unique<ProbeLayer_t>(group, order, log, std::move(draw));
}

// A window timer on a clock of the test's own: start kills a running timer
// and starts a one-shot one; restart keeps a running timer of that interval.
class DisplayTestTimer_t : public win::CallbackTimerIntf_t {
 public:
  win::TimerEventIntf_t* receiver = nullptr;
  void SetReceiver(win::TimerEventIntf_t* r) override { receiver = r; }
  void StartTimer(std::uint32_t ms) override { Arm(ms, true); }
  void RestartTimer(std::uint32_t ms) override {
    // The due time stays as it was when the same interval is already running: 150 ms asked for at
    // time 0 and again at 100 still falls due at 150. Another interval, or a stopped timer, starts
    // counting from now.
    if (!(m_running && m_interval == ms)) Arm(ms, false);
  }
  void StopTimer() override { m_running = false; }
  // Fires what falls due on the way to the given time, that time included. The clock stands at the
  // due time during each callback, so a timer armed in OnTimer counts from there and may fire in
  // the same call. Callers pass times that never go back, and a repeating timer needs an interval
  // above 0 for the loop to end.
  void RunUntil(std::uint32_t at) {
    while (m_running && m_due <= at) {
      m_now = m_due;
      // Settled before the callback, since OnTimer may arm the timer again and clearing the flag
      // afterwards would stop that new timer.
      if (m_oneShot) m_running = false; else m_due += m_interval;
      if (receiver != nullptr) receiver->OnTimer();
    }
    m_now = at;
  }

 private:
  void Arm(std::uint32_t ms, bool oneShot) {
    m_running = true;
    m_interval = ms;
    m_oneShot = oneShot;
    m_due = m_now + ms;
  }
  std::uint32_t m_now = 0, m_interval = 0, m_due = 0;
  bool m_running = false, m_oneShot = false;
};

// A plain canvas over the display's scale that counts repaint requests and
// can be told to give way at its next abort check.
struct ProbeCanvas_t : map::Canvas_t {
  int repaints = 0;
  // Stays set until the test clears it, so each abort check in between throws.
  bool giveWay = false;
  ProbeCanvas_t(map::Scale_t& scale, gdi::LayerFactoryIntf_t& factory) : map::Canvas_t(scale, factory) {}
  void RequestRepaint() override { ++repaints; }
  void CheckAbort() override {
    if (giveWay) throw map::RenderAborted_t(__FILE__, __LINE__);
  }
};

// A display with a canvas and timer of the test's own; its map layers are
// whatever the test hands it.
struct ProbeDisplay_t : map::Display_t {
  // Declared before the canvas, which is built on it, so the canvas is destroyed first.
  RecordingLayerFactory_t factory;
  DisplayTestTimer_t timer;
  std::unique_ptr<ProbeCanvas_t> canvas;
  DisplayLog_t* log;
  std::function<void(ProbeDisplay_t&)> mapLayers;
  // To be changed before Initialize, which asks for the timer to register the display as its
  // receiver.
  bool withTimer = true;
  ProbeDisplay_t(tdb::ProductSelection_t* selection, DisplayLog_t& l, std::int32_t kind = 0)
      : map::Display_t(selection, nullptr, nullptr, nullptr, 0, 0, kind), log(&l) {}
  map::Canvas_t& GetCanvas() override {
    // The canvas exists only from CreateCanvas on; asking earlier fails here instead of
    // dereferencing null.
    glo::Assert(canvas != nullptr, __FILE__, __LINE__);
    return *canvas;
  }
  const map::Canvas_t& GetCanvas() const override {
    glo::Assert(canvas != nullptr, __FILE__, __LINE__);
    return *canvas;
  }
  void CreateCanvas() override {
    log->push_back("create canvas");
    // The canvas works on the display's own scale, so both share one view.
    canvas = std::make_unique<ProbeCanvas_t>(GetScale(), factory);
  }
  void CreateMapDisplayLayer() override {
    log->push_back("create map layers");
    // Runs in the middle of Initialize, when canvas and list are already usable. Without a
    // function the display starts with no map layers.
    if (mapLayers) mapLayers(*this);
  }
  win::CallbackTimerIntf_t* GetTimer() override { return withTimer ? &timer : nullptr; }
  bool HasFocus() const override { return false; }
  // Gives the probe's own type, for its repaint counter. There is no null check, so call it after
  // Initialize.
  ProbeCanvas_t& Canvas() { return *canvas; }
};

// Colours hold alpha in the top byte, then red, green and blue; all of these are opaque.
constexpr std::uint32_t kDisplayRed = 0xFFFF0000u;
constexpr std::uint32_t kDisplayGreen = 0xFF00FF00u;
constexpr std::uint32_t kDisplayBlue = 0xFF0000FFu;
constexpr std::uint32_t kDisplayWhite = 0xFFFFFFFFu;

// Writes straight into the image behind a canvas layer, in row 0, without going through the
// renderer. The layer number equals the display layer's group. The cast is needed because the
// image is handed out as const.
void PaintCanvasPixel(map::Canvas_t& canvas, int layer, int x, std::uint32_t colour) {
  const_cast<gdi::DibSection_t&>(gdi::GetLayerImage(*canvas.GetLayer(layer).GetLayer(), __FILE__, __LINE__))
      .SetPixel(x, 0, colour);
}

// A screen of 4 x 1 white pixels.
struct DisplayScreen_t {
  gdi::Layer_t layer{gdi::Size_t(4, 1), 1};
  DisplayScreen_t() { Image().Fill(kDisplayWhite); }
  gdi::DibSection_t& Image() { return const_cast<gdi::DibSection_t&>(gdi::GetLayerImage(layer, __FILE__, __LINE__)); }
  gdi::RenderIntf_t& Renderer() { return layer.GetRenderer(); }
  std::uint32_t At(int x) {
    // Flushed first, so that drawing the renderer still holds back is in the image before the
    // pixel is read.
    layer.GetRenderer().Flush();
    return Image().GetPixel(x, 0);
  }
};

// A display of 4 x 1 pixels with product 1 selected.
struct DisplayRig_t {
  // The member order matters: the display points to the selection and its layers point to the log,
  // so both are declared earlier and destroyed later than the display.
  maptest::Products_t products;
  DisplayLog_t log;
  ProbeDisplay_t display{&products.selection, log};
  DisplayScreen_t screen;
  DisplayRig_t() { products.selection.Select(1); }
  // The function has to be stored before Initialize, which calls it. The log is cleared
  // afterwards, so tests start without the entries for creating canvas and layers.
  void Init(std::function<void(ProbeDisplay_t&)> mapLayers = {}) {
    display.mapLayers = std::move(mapLayers);
    display.Initialize(gdi::Rect_t(0, 0, 4, 1));
    log.clear();
  }
  // Draws once and returns what that drawing logged. The swap leaves the log empty, so the next
  // call reports only its own drawing. If Draw throws, the swap is not reached and the entries
  // stay in the log.
  DisplayLog_t Drawn() {
    DisplayLog_t drawn;
    display.Draw(screen.Renderer());
    drawn.swap(log);
    return drawn;
  }
};

// Adds nothing to its base and counts nothing; the tests read from the log which layers were
// asked.
struct CountingResults_t : map::NearestResults_t {};

TEST(DisplayList, LayersThatCannotBeAddedFailAndAreDeleted) {
  DisplayLog_t log;
  map::DisplayList_t list;
  EXPECT_THROW(list.AddLayer(Probe(0, 0, log)), glo::Assert_t);  // no canvas yet
  RecordingLayerFactory_t factory;
  map::Scale_t scale(0, 0);
  ProbeCanvas_t canvas(scale, factory);
  list.SetCanvas(&canvas);
  EXPECT_THROW(list.AddLayer(nullptr), glo::Assert_t);
  list.AddLayer(Probe(1, 4, log));
  list.AddLayer(Probe(2, 4, log));  // the same order in another group
  // Drops the "delete 0.0" of the layer refused at the start, so each case below begins with an
  // empty log.
  log.clear();
  // Groups run from 0 to 2, so 3 and -1 lie just outside. An order may occur once per group: 1.4
  // is taken, although 2.4 could be added beside it.
  struct Case_t {
    const char* what;
    std::int32_t group, order;
  } cases[] = {{"group 3", 3, 0}, {"group -1", -1, 0}, {"the same group and order", 1, 4}};
  for (const Case_t& c : cases) {
    EXPECT_THROW(list.AddLayer(Probe(c.group, c.order, log)), glo::Assert_t) << c.what;
    // Exactly one deletion, that of the refused layer. For the duplicate, both layers are named
    // 1.4, so the counts after the loop show that the one already in the list stayed.
    ASSERT_EQ(log.size(), 1u) << c.what;
    EXPECT_EQ(log[0], "delete " + std::to_string(c.group) + "." + std::to_string(c.order)) << c.what;
    log.clear();
  }
  EXPECT_EQ(list.GetLayerCount(1), 1u);
  EXPECT_EQ(list.GetLayerCount(2), 1u);
  EXPECT_THROW(list.RemoveLayer(3, 0), glo::Assert_t);
}

TEST(DisplayList, AddingAndRemovingMarkTheGroupsCanvasLayerEvenForAnAbsentOrder) {
  DisplayLog_t log;
  RecordingLayerFactory_t factory;
  map::Scale_t scale(0, 0);
  ProbeCanvas_t canvas(scale, factory);
  // Marking is no abort check: a waiting key does not fail adding a layer.
  canvas.giveWay = true;
  map::DisplayList_t list;
  list.SetCanvas(&canvas);
  for (int group = 0; group < 3; ++group) {
    // Reset before each step, so that the mark found afterwards comes from that step alone.
    canvas.GetLayer(group).SetNeedsRedraw(false);
    list.AddLayer(Probe(group, 7, log));
    EXPECT_TRUE(canvas.GetLayer(group).NeedsRedraw()) << group;
    canvas.GetLayer(group).SetNeedsRedraw(false);
    // Order 8 was never added: nothing is removed and nothing fails, yet the canvas layer is
    // marked.
    list.RemoveLayer(group, 8);
    EXPECT_TRUE(canvas.GetLayer(group).NeedsRedraw()) << group << " absent order";
    EXPECT_EQ(list.GetLayerCount(group), 1u);
    canvas.GetLayer(group).SetNeedsRedraw(false);
    list.RemoveLayer(group, 7);
    EXPECT_TRUE(canvas.GetLayer(group).NeedsRedraw()) << group;
    EXPECT_EQ(list.GetLayerCount(group), 0u);
  }
  // One deletion per group, from removing order 7; removing the absent order deleted nothing.
  EXPECT_EQ(log, (DisplayLog_t{"delete 0.7", "delete 1.7", "delete 2.7"}));
}

TEST(DisplayList, NearestAsksTheTopmostLayerFirstAndClearGoesFromTheTopGroup) {
  DisplayLog_t log;
  RecordingLayerFactory_t factory;
  map::Scale_t scale(0, 0);
  ProbeCanvas_t canvas(scale, factory);
  {
    map::DisplayList_t list;
    list.SetCanvas(&canvas);
    // Added out of order on purpose, so the sequences below come from the list's sorting and not
    // from the order of adding.
    for (const auto& [group, order] : {std::pair{0, 3}, {2, 0}, {1, 4}, {0, 0}, {2, 3}, {1, 3}, {0, 1}})
      list.AddLayer(Probe(group, order, log));
    CountingResults_t results;
    list.FindNearest(map::NearestQuery_t{{1, 1}}, results);
    // Groups from 2 down to 0, and within a group the highest order first: the reverse of drawing,
    // so what lies on top is asked first.
    EXPECT_EQ(log, (DisplayLog_t{"find 2.3", "find 2.0", "find 1.4", "find 1.3", "find 0.3", "find 0.1", "find 0.0"}));
    log.clear();
    list.Clear();
    // Also from group 2 down, but within a group the lowest order goes first, unlike the search.
    EXPECT_EQ(log, (DisplayLog_t{"delete 2.0", "delete 2.3", "delete 1.3", "delete 1.4", "delete 0.0", "delete 0.1",
                                 "delete 0.3"}));
    log.clear();
    list.AddLayer(Probe(1, 1, log));
  }
  EXPECT_EQ(log, DisplayLog_t{"delete 1.1"});  // the list's end deletes what it holds
}

TEST(DisplayList, OnlyTheGroupsThatChangedAreDrawnAndTheMapIsCopiedBelowTheOthers) {
  DisplayRig_t rig;
  rig.Init([](ProbeDisplay_t& d) {
    // Order 3 is added before order 0, yet the drawing below starts with 0.0.
    d.GetDisplayList().AddLayer(Probe(0, 3, *d.log));
    d.GetDisplayList().AddLayer(Probe(0, 0, *d.log));
  });
  map::DisplayList_t& list = rig.display.GetDisplayList();
  list.AddLayer(Probe(1, 4, rig.log));
  // Paints the last pixel of the top canvas layer, to prove that group 2 reaches the screen.
  list.AddLayer(Probe(2, 0, rig.log, [&] { PaintCanvasPixel(rig.display.GetCanvas(), 2, 3, kDisplayBlue); }));
  list.AddLayer(Probe(2, 3, rig.log));
  rig.log.clear();
  EXPECT_EQ(rig.Drawn(), (DisplayLog_t{"draw 0.0", "draw 0.3", "draw 1.4", "draw 2.0", "draw 2.3"}));
  EXPECT_EQ(rig.screen.At(3), kDisplayBlue);

  // Marks the user data but not the map: group 1 is drawn again and group 0 is not, its picture
  // being reused.
  rig.display.GetCanvas().InvalidateUserLayer();  // a change of user data
  EXPECT_EQ(rig.Drawn(), (DisplayLog_t{"draw 1.4", "draw 2.0", "draw 2.3"}));
  // Nothing was invalidated since the last drawing, and group 2 is drawn all the same.
  EXPECT_EQ(rig.Drawn(), (DisplayLog_t{"draw 2.0", "draw 2.3"}));  // a change of a highlight
  rig.display.GetCanvas().InvalidateAll();
  EXPECT_EQ(rig.Drawn(), (DisplayLog_t{"draw 0.0", "draw 0.3", "draw 1.4", "draw 2.0", "draw 2.3"}));
  // A list without a canvas has nothing to draw on and fails.
  EXPECT_THROW(map::DisplayList_t().Draw(rig.screen.Renderer()), glo::Assert_t);
}

TEST(DisplayList, EachLayerDrawsWithTheRendererStateItFound) {
  DisplayRig_t rig;
  rig.Init();
  map::DisplayList_t& list = rig.display.GetDisplayList();
  gdi::RenderIntf_t* renderer = nullptr;
  // Narrows the clip to the first pixel and does not restore it. The renderer is kept so the test
  // can draw with it after the layer's turn.
  auto narrow = [&] {
    renderer = &rig.display.GetCanvas().GetLayer(2).GetRenderer();
    renderer->SetClipRect({0, 0, 1, 1});
  };
  list.AddLayer(Probe(2, 0, rig.log, narrow));
  rig.Drawn();
  ASSERT_NE(renderer, nullptr);
  // The clip the layer set went with the end of its turn.
  renderer->SetSolidBrush(kDisplayRed);
  // Fills all four pixels. Pixel 3 lies outside the layer's 1 x 1 clip, so it turns red only if
  // the list restored the clip.
  renderer->FillRectangle({0, 0, 4, 1});
  renderer->Flush();
  EXPECT_EQ(gdi::GetLayerImage(*rig.display.GetCanvas().GetLayer(2).GetLayer(), __FILE__, __LINE__).GetPixel(3, 0),
            kDisplayRed);
}

TEST(Display, InitializeBuildsCanvasListLayersAndTimerThenTakesTheViewRect) {
  DisplayRig_t rig;
  rig.display.mapLayers = [](ProbeDisplay_t& d) {
    // The canvas is in the list by now.
    d.log->push_back(d.GetDisplayList().GetCanvas() == &d.GetCanvas() ? "list has canvas" : "no canvas");
    d.GetDisplayList().AddLayer(Probe(0, 0, *d.log));
  };
  // Called directly and not through Init, which would clear the entries this test compares.
  rig.display.Initialize(gdi::Rect_t(0, 0, 4, 1));
  EXPECT_EQ(rig.log, (DisplayLog_t{"create canvas", "create map layers", "list has canvas"}));
  // The cast compares the pointers as the interface type the timer holds.
  EXPECT_EQ(rig.display.timer.receiver, static_cast<win::TimerEventIntf_t*>(&rig.display));
  EXPECT_EQ(rig.display.GetScale().Projector().GetScreenRect(), gdi::Rect_t(0, 0, 4, 1));
  EXPECT_EQ(rig.display.GetKind(), 0);
  // The kind is known from construction on, without a selection or a call of Initialize.
  EXPECT_EQ(ProbeDisplay_t(nullptr, rig.log, 5).GetKind(), 5);
  EXPECT_THROW(rig.display.AddMapListener(nullptr), glo::Assert_t);
  EXPECT_THROW(rig.display.RemoveMapListener(nullptr), glo::Assert_t);
  EXPECT_FALSE(rig.display.IsBaseMapOpen());  // no map factory
  EXPECT_EQ(rig.display.GetCaption(), L"");
}

TEST(Display, WithoutAProductTheTargetKeepsItsContent) {
  DisplayRig_t rig;
  rig.Init([](ProbeDisplay_t& d) {
    d.GetDisplayList().AddLayer(Probe(0, 0, *d.log, [&d] { PaintCanvasPixel(d.GetCanvas(), 0, 0, kDisplayRed); }));
  });
  // With no product selected, Draw runs no layer and leaves the screen's white pixels alone.
  rig.products.selection.Clear();
  EXPECT_TRUE(rig.Drawn().empty());
  EXPECT_EQ(rig.screen.At(0), kDisplayWhite);
  // The map is drawn at the next Draw, though the test never invalidates the canvas itself.
  rig.products.selection.Select(2);
  EXPECT_EQ(rig.Drawn(), DisplayLog_t{"draw 0.0"});
  EXPECT_EQ(rig.screen.At(0), kDisplayRed);
}

TEST(Display, ADrawingCutShortShowsItsLayerAndTheNextRedrawsOnlyWhatWasLeft) {
  DisplayRig_t rig;
  bool abortUserData = false;
  rig.Init([](ProbeDisplay_t& d) {
    d.GetDisplayList().AddLayer(Probe(0, 0, *d.log, [&d] { PaintCanvasPixel(d.GetCanvas(), 0, 0, kDisplayRed); }));
  });
  map::DisplayList_t& list = rig.display.GetDisplayList();
  list.AddLayer(Probe(1, 4, rig.log, [&] {
    // Painted before the throw, so there is a half-drawn user layer whose pixel can be looked for
    // on the screen.
    PaintCanvasPixel(rig.display.GetCanvas(), 1, 1, kDisplayGreen);
    if (abortUserData) throw map::RenderAborted_t(__FILE__, __LINE__);
  }));
  list.AddLayer(Probe(2, 3, rig.log, [&] { PaintCanvasPixel(rig.display.GetCanvas(), 2, 2, kDisplayBlue); }));
  rig.log.clear();
  rig.Drawn();
  // Only the map is new, and the user data give way half drawn.
  rig.display.GetCanvas().InvalidateAll();
  // Wiped, so that the colours found below come from the second drawing and not from the first.
  rig.screen.Image().Fill(kDisplayWhite);
  abortUserData = true;
  // The abort does not leave Draw: the user layer ends the drawing, and the map and what it had
  // painted are still shown.
  EXPECT_EQ(rig.Drawn(), (DisplayLog_t{"draw 0.0", "draw 1.4"}));
  EXPECT_EQ(rig.screen.At(0), kDisplayRed);
  EXPECT_EQ(rig.screen.At(1), kDisplayGreen);
  EXPECT_EQ(rig.screen.At(2), kDisplayWhite);  // the overlay was not reached
  abortUserData = false;
  // The map was finished before the abort and is not drawn again; the interrupted group 1 and the
  // unreached group 2 are.
  EXPECT_EQ(rig.Drawn(), (DisplayLog_t{"draw 1.4", "draw 2.3"}));
  EXPECT_EQ(rig.screen.At(2), kDisplayBlue);
  // The stage is 3 after a drawing that got through all three groups.
  EXPECT_EQ(rig.display.GetCanvas().GetStage(), 3);
}

TEST(Display, AFailingLayerLeavesTheMapLayerCleanAndPassesItsFailureOn) {
  DisplayRig_t rig;
  bool fail = true;
  rig.Init([&fail](ProbeDisplay_t& d) {
    d.GetDisplayList().AddLayer(Probe(0, 0, *d.log, [&d, &fail] {
      PaintCanvasPixel(d.GetCanvas(), 0, 0, kDisplayRed);
      if (fail) throw std::runtime_error("layer failed");
    }));
  });
  // Unlike RenderAborted_t, which Draw keeps to itself, another exception reaches the caller.
  EXPECT_THROW(rig.display.Draw(rig.screen.Renderer()), std::runtime_error);
  // The mark is gone although the layer failed, which is why the next drawing below runs no layer.
  EXPECT_FALSE(rig.display.GetCanvas().GetLayer(0).NeedsRedraw());
  EXPECT_EQ(rig.screen.At(0), kDisplayWhite);  // nothing shown
  // Draw was called directly here, so its "draw 0.0" is still in the log.
  rig.log.clear();
  fail = false;
  // Not drawn again on its own; the next change of the view redraws it.
  EXPECT_EQ(rig.Drawn(), DisplayLog_t{});
  rig.display.GetCanvas().InvalidateAll();
  EXPECT_EQ(rig.Drawn(), DisplayLog_t{"draw 0.0"});
}

TEST(Display, RepairsFromTheLastPictureOnlyAndTakesANewSizeAtTheNextDrawing) {
  DisplayRig_t rig;
  rig.Init([](ProbeDisplay_t& d) {
    d.GetDisplayList().AddLayer(Probe(0, 0, *d.log, [&d] { PaintCanvasPixel(d.GetCanvas(), 0, 1, kDisplayRed); }));
  });
  rig.display.RedrawFromCache(rig.screen.Renderer(), gdi::Rect_t(0, 0, 4, 1));
  EXPECT_EQ(rig.screen.At(1), kDisplayWhite);  // nothing before the first drawing
  rig.Drawn();
  // Wiped, so a red pixel 1 can only come from the kept picture.
  rig.screen.Image().Fill(kDisplayWhite);
  rig.display.RedrawFromCache(rig.screen.Renderer(), gdi::Rect_t(0, 0, 4, 1));
  EXPECT_EQ(rig.screen.At(1), kDisplayRed);
  EXPECT_TRUE(rig.log.empty());  // no layer drew for the repair

  // The new rectangle marks the map but leaves the canvas layers at 4 x 1; the next drawing brings
  // all three to 6 x 2.
  rig.display.SetViewRect(gdi::Rect_t(0, 0, 6, 2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.display.GetCanvas().GetLayer(i).GetSize(), gdi::Size_t(4, 1));
  EXPECT_TRUE(rig.display.GetCanvas().GetLayer(0).NeedsRedraw());
  rig.Drawn();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.display.GetCanvas().GetLayer(i).GetSize(), gdi::Size_t(6, 2));
}

// Notes how many repaints had been requested when it was told, which shows whether the news came
// before or after a repaint. The pointer must be set before the first report of 100 percent, as it
// is read without a check.
struct DisplayMapListener_t : map::MapListener_t {
  const int* repaints = nullptr;
  std::vector<int> heardAt;  // the repaint count when told
  void OnMapComplete() override { heardAt.push_back(*repaints); }
};

TEST(Display, AssemblyProgressRepaintsOnTheTimerAndCompleteTellsTheListenersAtOnce) {
  DisplayRig_t rig;
  rig.Init([](ProbeDisplay_t& d) { d.GetDisplayList().AddLayer(Probe(0, 0, *d.log)); });
  ProbeDisplay_t& display = rig.display;
  DisplayMapListener_t listener;
  listener.repaints = &display.Canvas().repaints;
  display.AddMapListener(&listener);
  // Counted from here, because setting up may already have requested repaints.
  const int start = display.Canvas().repaints;
  auto repaints = [&] { return display.Canvas().repaints - start; };
  // Moves the clock first, firing whatever is due, and only then reports. The arguments after that
  // stand for detail maps present, a resolution of 21 and the percentage.
  auto report = [&](std::uint32_t at, std::int32_t percent) {
    display.timer.RunUntil(at);
    display.OnAssemblyProgress(1, 21, percent);
  };

  report(0, 30);
  report(50, 60);
  report(100, 90);
  // The three reports share one repaint, due 150 ms after the first of them: none at 149, one at
  // 150. Later reports do not push it back.
  display.timer.RunUntil(149);
  EXPECT_EQ(repaints(), 0);
  display.timer.RunUntil(150);
  EXPECT_EQ(repaints(), 1);  // one repaint for the three reports
  EXPECT_TRUE(display.GetCanvas().GetLayer(0).NeedsRedraw());
  display.timer.RunUntil(450);
  EXPECT_EQ(repaints(), 1);  // no news, no repaint
  EXPECT_FALSE(display.IsComplete());
  EXPECT_TRUE(display.HasDetailMaps());
  EXPECT_EQ(display.GetMapResolution(), 21);

  // At 100 percent the wait is short: reported at 460, the repaint comes at 465 and not yet at
  // 464.
  report(460, 100);
  EXPECT_EQ(listener.heardAt, std::vector<int>{start + 1});  // told at once, before the repaint
  EXPECT_TRUE(display.IsComplete());
  display.timer.RunUntil(464);
  EXPECT_EQ(repaints(), 1);
  display.timer.RunUntil(465);
  EXPECT_EQ(repaints(), 2);  // 5 ms later
  display.timer.RunUntil(2000);
  EXPECT_EQ(repaints(), 2);

  // A report of 0 percent takes back the complete and detail flags without causing a repaint.
  display.OnAssemblyProgress(0, 0, 0);
  display.timer.RunUntil(3000);
  EXPECT_EQ(repaints(), 2);  // flags only
  EXPECT_FALSE(display.IsComplete());
  EXPECT_FALSE(display.HasDetailMaps());
  display.RemoveMapListener(&listener);
  display.RemoveMapListener(&listener);  // not registered: ignored
}

TEST(Display, NearestSearchesWaitForTheCompletePicture) {
  DisplayRig_t rig;
  rig.Init([](ProbeDisplay_t& d) { d.GetDisplayList().AddLayer(Probe(0, 0, *d.log)); });
  rig.display.GetDisplayList().AddLayer(Probe(2, 3, rig.log));
  rig.log.clear();
  CountingResults_t results;
  const map::NearestQuery_t query{{2, 0}};
  rig.display.FindNearest(query, results);
  EXPECT_TRUE(rig.log.empty());  // before the first complete picture
  // The report alone decides: no drawing takes place in this test, yet the search now reaches the
  // layers, topmost first.
  rig.display.OnAssemblyProgress(0, 0, 100);
  rig.display.FindNearest(query, results);
  EXPECT_EQ(rig.log, (DisplayLog_t{"find 2.3", "find 0.0"}));
  rig.log.clear();
  // A report below 100 takes the flag back, so searches stop again until the next 100.
  rig.display.OnAssemblyProgress(0, 0, 50);
  EXPECT_FALSE(rig.display.IsComplete());
  rig.display.FindNearest(query, results);
  EXPECT_TRUE(rig.log.empty());
  rig.display.OnAssemblyProgress(0, 0, 100);
  rig.display.FindNearest(query, results);
  EXPECT_EQ(rig.log.size(), 2u);
}

TEST(Display, WithoutATimerProgressStillKeepsTheFlags) {
  DisplayRig_t rig;
  // Set before Init, so the display never gets to see a timer.
  rig.display.withTimer = false;
  rig.Init();
  DisplayMapListener_t listener;
  listener.repaints = &rig.display.Canvas().repaints;
  rig.display.AddMapListener(&listener);
  rig.display.OnAssemblyProgress(1, 18, 40);
  rig.display.OnAssemblyProgress(0, 19, 100);
  EXPECT_TRUE(rig.display.IsComplete());
  // The listener hears of the 100 percent in the call itself, so no timer is needed for that.
  EXPECT_EQ(listener.heardAt.size(), 1u);
  // Detail is noted as present, but the lower resolution of 17 does not replace the 19 reported
  // before.
  rig.display.ReportDrawnDetail(1, 17);
  EXPECT_TRUE(rig.display.HasDetailMaps());
  EXPECT_EQ(rig.display.GetMapResolution(), 19);
  rig.display.RemoveMapListener(&listener);
}

// The screen canvas's clock and window.
std::uint32_t g_screenCanvasNow = 0;
// The canvas takes its clock as a plain function, so the time is kept in a global. Tests only add
// to it and never reset it, so only differences between two readings mean anything.
std::uint32_t ScreenCanvasTicks() { return g_screenCanvasNow; }

struct FakeMapWindow_t : map::CanvasWindowIntf_t {
  enum Kind_t { kLeftDown, kLeftUp, kRightDown, kKeyDown };
  struct Message_t {
    Kind_t kind;
    std::uint32_t value;  // message time, or virtual key
  };
  // Set after the display is built, since the display needs the window first. It must be set
  // before Initialize, because the screen canvas refuses a window without a display.
  map::Display_t* display = nullptr;
  int invalidations = 0;
  bool toolAborts = true;
  std::deque<Message_t> queue;
  // Keys that are down now, kept apart from the queue: a waiting key press does not make its key
  // held.
  std::set<std::uint32_t> held;

  map::Display_t* GetDisplay() const override { return display; }
  void InvalidateClientArea() override { ++invalidations; }
  bool ToolAbortsRedrawOnClick() const override { return toolAborts; }
  // Returns the value of the oldest message of a kind, or nothing if none waits. It only looks and
  // leaves the message in the queue.
  glo::Optional_t<std::uint32_t> First(Kind_t kind) const {
    for (const Message_t& m : queue)
      if (m.kind == kind) return m.value;
    return {};
  }
  glo::Optional_t<std::uint32_t> PeekMouse(map::RedrawWatchIntf_t::MouseMessage_t message) const override {
    return First(message == map::RedrawWatchIntf_t::kLeftButtonDown ? kLeftDown
                 : message == map::RedrawWatchIntf_t::kLeftButtonUp ? kLeftUp
                                                                    : kRightDown);
  }
  glo::Optional_t<std::uint32_t> PeekKeyDown() const override { return First(kKeyDown); }
  bool IsKeyHeld(std::uint32_t key) const override { return held.count(key) != 0; }
};

// A display shown in the fake window, over a screen canvas.
struct ScreenProbeDisplay_t : map::Display_t {
  RecordingLayerFactory_t factory;
  DisplayTestTimer_t timer;
  FakeMapWindow_t& window;
  std::unique_ptr<map::ScreenCanvas_t> canvas;
  ScreenProbeDisplay_t(tdb::ProductSelection_t* selection, FakeMapWindow_t& w)
      : map::Display_t(selection, nullptr, nullptr, nullptr, 0, 0, 0), window(w) {}
  // Valid only after Initialize has created the canvas; there is no check.
  map::Canvas_t& GetCanvas() override { return *canvas; }
  const map::Canvas_t& GetCanvas() const override { return *canvas; }
  void CreateCanvas() override { canvas = std::make_unique<map::ScreenCanvas_t>(window, factory, &ScreenCanvasTicks); }
  win::CallbackTimerIntf_t* GetTimer() override { return &timer; }
  bool HasFocus() const override { return false; }
};

TEST(ScreenCanvas, NeedsTheWindowsDisplayAndRepaintsByInvalidatingTheWindow) {
  FakeMapWindow_t window;
  RecordingLayerFactory_t factory;
  // The window has no display yet, so the canvas cannot be built.
  EXPECT_THROW(map::ScreenCanvas_t(window, factory, &ScreenCanvasTicks), glo::Assert_t);
  maptest::Products_t products;
  ScreenProbeDisplay_t display(&products.selection, window);
  window.display = &display;
  display.Initialize(gdi::Rect_t(0, 0, 4, 1));
  const int before = window.invalidations;
  display.GetCanvas().InvalidateAll();
  EXPECT_EQ(window.invalidations, before + 1);
  display.GetScale().ZoomIn();  // a new view repaints too
  EXPECT_EQ(window.invalidations, before + 2);
}

TEST(ScreenCanvas, ARedrawGivesWayOnlyAfter150MillisecondsToInputThatAsksForAnotherView) {
  using Message_t = FakeMapWindow_t::Message_t;
  // One waiting input and the state around it. aborts tells whether a redraw gives way to it once
  // it has run long enough.
  struct Case_t {
    const char* what;
    std::vector<Message_t> queue;
    std::set<std::uint32_t> held;
    bool toolAborts;
    int zoom;  // -1 zoomed in fully, 1 zoomed out fully, 0 between
    bool aborts;
  };
  // A click counts once its release is later than its press: 500 and 501 do, 500 and 500 do not.
  // toolAborts matters for the mouse only, as the arrow key works without it. Input that cannot
  // change the view is ignored, such as minus or a right press when fully zoomed out. Plus and
  // minus each appear with two key codes, and Ctrl needs G held as well.
  const Case_t cases[] = {
      {"nothing waits", {}, {}, true, 0, false},
      {"a whole click", {{FakeMapWindow_t::kLeftDown, 500}, {FakeMapWindow_t::kLeftUp, 501}}, {}, true, 0, true},
      {"a press alone", {{FakeMapWindow_t::kLeftDown, 500}}, {}, true, 0, false},
      {"a release of the same time", {{FakeMapWindow_t::kLeftDown, 500}, {FakeMapWindow_t::kLeftUp, 500}}, {}, true, 0,
       false},
      {"a whole click, tool keeps drawing", {{FakeMapWindow_t::kLeftDown, 500}, {FakeMapWindow_t::kLeftUp, 501}}, {},
       false, 0, false},
      {"a right press", {{FakeMapWindow_t::kRightDown, 500}}, {}, true, 0, true},
      {"a right press zoomed out fully", {{FakeMapWindow_t::kRightDown, 500}}, {}, true, 1, false},
      {"a right press, tool keeps drawing", {{FakeMapWindow_t::kRightDown, 500}}, {}, false, 0, false},
      {"minus", {{FakeMapWindow_t::kKeyDown, 189}}, {}, true, 0, true},
      {"minus zoomed out fully", {{FakeMapWindow_t::kKeyDown, 109}}, {}, true, 1, false},
      {"plus", {{FakeMapWindow_t::kKeyDown, 107}}, {}, true, 0, true},
      {"plus zoomed in fully", {{FakeMapWindow_t::kKeyDown, 187}}, {}, true, -1, false},
      {"Ctrl alone", {{FakeMapWindow_t::kKeyDown, 17}}, {17}, true, 0, false},
      {"Ctrl with G held", {{FakeMapWindow_t::kKeyDown, 17}}, {17, 'G'}, true, 0, true},
      {"arrow right", {{FakeMapWindow_t::kKeyDown, 39}}, {}, false, 0, true},
      {"page up", {{FakeMapWindow_t::kKeyDown, 33}}, {}, true, 0, true},
      {"home", {{FakeMapWindow_t::kKeyDown, 36}}, {}, true, 0, true},
      {"a letter", {{FakeMapWindow_t::kKeyDown, 'K'}}, {}, true, 0, false},
      {"F2", {{FakeMapWindow_t::kKeyDown, 113}}, {}, true, 0, false},
  };
  for (const Case_t& c : cases) {
    // Both sides of the limit: at 150 ms no input may abort, at 151 ms the inputs marked as
    // aborting must.
    for (const std::uint32_t drawingFor : {150u, 151u}) {
      FakeMapWindow_t window;
      maptest::Products_t products;
      // Needed for any layer to run, since a display without a product draws nothing.
      products.selection.Select(1);
      DisplayLog_t log;  // outlives the display's layers
      ScreenProbeDisplay_t display(&products.selection, window);
      window.display = &display;
      // Starts between the two zoom limits, so that rows with zoom 0 can still zoom both ways.
      display.GetScale().SetZoomLevel(4);
      display.Initialize(gdi::Rect_t(0, 0, 4, 1));
      if (c.zoom < 0) display.GetScale().ZoomInFully();
      if (c.zoom > 0) display.GetScale().ZoomOutFully();
      // Plays a slow map drawing: the clock moves on first, so the check made by Invalidate sees
      // the full time spent.
      display.GetDisplayList().AddLayer(Probe(0, 0, log, [&] {
        g_screenCanvasNow += drawingFor;
        display.GetCanvas().GetLayer(0).Invalidate();  // the drawing's own abort check
      }));
      // Shows whether the drawing went on: an abort in group 0 leaves only "draw 0.0" in the log,
      // a full drawing adds "draw 2.0".
      display.GetDisplayList().AddLayer(Probe(2, 0, log));
      // Filled after the setup, so that only the drawing under test can see the input.
      window.queue.assign(c.queue.begin(), c.queue.end());
      window.held = c.held;
      window.toolAborts = c.toolAborts;
      g_screenCanvasNow += 100000;  // idle since the canvas was made: the stopwatch starts with the drawing
      log.clear();
      gdi::Layer_t screen(gdi::Size_t(4, 1), 1);
      display.Draw(screen.GetRenderer());  // an abort ends the drawing normally
      const bool aborted = log.size() == 1;
      EXPECT_EQ(aborted, c.aborts && drawingFor > 150) << c.what << " after " << drawingFor << " ms";
      // An aborted map layer stays marked for the next drawing. A finished one is clean, even
      // though it was invalidated while it was being drawn.
      EXPECT_EQ(display.GetCanvas().GetLayer(0).NeedsRedraw(), aborted) << c.what;
      // Only looked at: the input is still there to start the new view.
      EXPECT_EQ(window.queue.size(), c.queue.size()) << c.what;
    }
  }
}

}  // namespace
