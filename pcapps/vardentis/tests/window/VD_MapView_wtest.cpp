// The map view and its map window in the running program: the current tool
// kept in "CurrentTool", the tool and zoom commands with their keys, the
// scroll distances in the status bar, what the program's canvas redraws,
// the mini map switch, printing, the initial update and the popups' hint.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/cmndata.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/graphics.h>
#include <wx/print.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "PRT_FileAnswer.h"
#include "PRT_PrintoutToPdf.h"
#include "support/GtkPrintAnswer.h"
#include "support/RealInput.h"
#include "VD_Canvas.h"
#include "VD_CommandIds.h"
#include "VD_DisplaySettings.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "mapview/VD_MapDisplay.h"
#include "mapview/VD_MapView.h"
#include "mapview/VD_MapWindow.h"
#include "tools/VD_Pointer.h"
#include "tools/VD_TrackDrawTool.h"
#include "tools/VD_Router.h"
#include "tools/VD_Ruler.h"
#include "tools/VD_WaypointTool.h"
#include "MAP_WindowTestSupport.h"
#include "VD_Pump.h"
#include "VD_Registry.h"
#include "VD_Selection.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "map/render/MAP_LayerFactory.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mapw/MAP_Tool.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_ResourceString.h"

namespace {

using vdapptest::AskCommandState;
using vdapptest::SendCommandFrom;

// Drives the program's main frame from outside: a test starts it with Start or StartWith, acts on
// it, and closes it with Stop. Actions arrive as commands, as direct calls of the window's
// handlers, or as simulated input, whose effect comes through the event loop and has to be pumped
// for. Results are read back from the current tool, the scale, the status bar, the canvas's dirty
// flags, the stored settings or a printed PDF. The document, selection, registry and display
// settings are shared instances reached without the frame, so the order of changes to them matters
// within a test.
int Id(unsigned command) { return vd::ToWindowId(command); }

// A tool that counts what the window asks of it.
class CountingTool_t : public map::Tool_t {
 public:
  CountingTool_t() : map::Tool_t(wxCursor(wxCURSOR_CROSS), false) {}
  // Counts first and then passes on to the base class, so that the tool is still activated as any
  // other would be; Deactivate does the same.
  void Activate() override {
    ++activations;
    map::Tool_t::Activate();
  }
  void Deactivate() override {
    ++deactivations;
    map::Tool_t::Deactivate();
  }
  // Only counted, not passed to the base class: a test learns that Cancel was asked for, and
  // nothing else happens.
  void Cancel() override { ++cancels; }
  // Answers with a pair that is easy to recognise, disabled and yet checked. A command state that
  // shows both has been through this tool, and an enabled one is not its answer.
  void OnUpdateCmdUI(wxUpdateUIEvent& command) override {
    ++updates;
    command.Enable(false);
    command.Check(true);
  }
  int updates = 0;
  bool IsOperationPending() const override { return false; }
  int activations = 0, deactivations = 0, cancels = 0;
};

// The fixture the tests share. Its helpers reach the document, make waypoints, read status bar
// fields and paint; starting and stopping the frame is left to the base class.
class MapViewWindow : public vdapptest::FrameTest_t {
 protected:
  static vd::Document_t& Document() { return vd::Document_t::GetDocument(); }
  // Inserts the waypoint only when the database has none of that name, so a test may ask for the
  // same one repeatedly. "Camp" asked for twice is inserted once and gives an equal key both
  // times. All waypoints made here share one position, so tests can tell them apart by name only.
  static vdb::WaypointId_t Waypoint(const std::wstring& name) {
    const vdb::WaypointId_t key{vdb::Name_t(name)};
    vdb::Database_t& database = Document().GetDatabase();
    if (database.FindWaypoint(key) == nullptr) {
      database.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(1000, 2000)));
      database.EndTransaction();
    }
    return key;
  }
  // The pane is given by its command-like number, such as 9193, and GetStatusPane turns that into
  // the field index the wxWidgets status bar wants.
  static std::wstring PaneText(vd::MainFrame_t& frame, unsigned pane) {
    return frame.GetStatusBar()->GetStatusText(frame.GetStatusPane(pane)).ToStdWstring();
  }
  // Starts the program with the counting tool current in its map window.
  vd::MainFrame_t& StartWith(CountingTool_t& tool) {
    vd::MainFrame_t& frame = Start();
    // The window is handed the address of the caller's tool, and the tool is added before it is
    // made current. SetTool activates it, so a test begins with one activation already counted.
    frame.GetMapWindow().AddTool(&tool);
    frame.GetMapWindow().SetTool(&tool);
    return frame;
  }
  // Paints until the canvas has drawn all it was asked to.
  static void Paint(vd::MapWindow_t& window) {
    // ASSERT_TRUE returns without a value, which is why this helper returns void. A failure ends
    // the helper only; the calling test goes on to its next line with the failure recorded.
    ASSERT_TRUE(mapwtest::DrawMapsNow(window)) << "the map was not drawn within the limit";
  }
};

TEST_F(MapViewWindow, CurrentToolIsATableOverTheCodesOfTheToolsThatExist) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  map::Tool_t* zoom = &window.GetZoomTool();
  map::Tool_t* hand = &window.GetHandTool();
  map::Tool_t* mapTool = &window.GetMapTool();
  map::Tool_t* selection = &window.GetSelectionTool();
  map::Tool_t* waypoint = &window.GetWaypointTool();
  map::Tool_t* route = &window.GetRouteTool();
  map::Tool_t* ruler = &window.GetDistanceTool();
  // One stored code and the tool it must give. An unset code stands for a setting that was never
  // written.
  struct Case_t {
    glo::Optional_t<int> code;
    map::Tool_t* tool;
  };
  // The track tools' codes (8 to 12) give the selection tool.
  const Case_t cases[] = {{{}, zoom},      {0, zoom},      {13, zoom},     {-1, zoom},     {1, zoom},
                          {2, hand},       {6, mapTool},   {3, selection}, {4, waypoint},  {5, route},
                          {7, ruler},      {8, selection}, {10, selection}, {12, selection}};
  for (const Case_t& c : cases) {
    // Starts each case from a tool other than the expected one, since a restore that did nothing
    // would pass otherwise. Code 6 expects the map tool, so the hand is set first; code 2 expects
    // the hand, so the map tool is.
    window.SetTool(mapTool == c.tool ? hand : mapTool);
    window.RestoreCurrentTool(c.code);
    // The unset case is labelled -100 in a failure message, because -1 is itself one of the codes
    // tried.
    EXPECT_EQ(window.GetTool(), c.tool) << (c.code.IsSet() ? c.code.Get() : -100);
  }
  // The way back, from tool to code, for the seven tools with a code of their own. Only the first
  // entry spells out std::pair: the element type is deduced from it, and the bare braces after it
  // convert to that type.
  for (const auto& [tool, code] : {std::pair{zoom, 1}, {hand, 2}, {selection, 3}, {waypoint, 4}, {route, 5},
                                  {mapTool, 6}, {ruler, 7}}) {
    EXPECT_EQ(window.GetToolCode(tool), code);
  }
  Stop();
}

// Three runs one after another, each closed before the next starts, so that the setting is the
// only thing that carries the tool over from one window to the next.
TEST_F(MapViewWindow, ClosingWritesTheCurrentToolsCodeAndTheNextWindowRestoresIt) {
  // A first run: no value, the zoom tool.
  EXPECT_FALSE(vd::Registry_t::Instance().CurrentTool().IsSet());
  vd::MainFrame_t& first = Start();
  EXPECT_EQ(first.GetMapWindow().GetTool(), &first.GetMapWindow().GetZoomTool());
  SendCommandFrom(first, Id(vd::MapWindow_t::kMapToolCommand));
  EXPECT_EQ(first.GetMapWindow().GetTool(), &first.GetMapWindow().GetMapTool());
  Stop();
  // Read after Stop, because the code is written as the frame closes. The map tool's code is 6.
  EXPECT_EQ(vd::Registry_t::Instance().CurrentTool().Get(), 6);

  vd::MainFrame_t& second = Start();
  EXPECT_EQ(second.GetMapWindow().GetTool(), &second.GetMapWindow().GetMapTool());
  SendCommandFrom(second, Id(vd::MapWindow_t::kZoomToolCommand));
  Stop();
  // Zoom is also what a missing value gives, so the third window by itself could not tell a
  // restored tool from the default. The stored 1 is what shows that zoom was written.
  EXPECT_EQ(vd::Registry_t::Instance().CurrentTool().Get(), 1);

  vd::MainFrame_t& third = Start();
  EXPECT_EQ(third.GetMapWindow().GetTool(), &third.GetMapWindow().GetZoomTool());
  Stop();
}

TEST_F(MapViewWindow, ToolCommandsSwitchOnlyToAnotherToolAndNotWhileAButtonIsHeld) {
  CountingTool_t counting;  // outlives the frame, whose window lists it
  vd::MainFrame_t& frame = StartWith(counting);
  vd::MapWindow_t& window = frame.GetMapWindow();
  // The one activation comes from StartWith. The counts below are measured from here, so a
  // different start would make them meaningless.
  ASSERT_EQ(counting.activations, 1);
  // The current tool chosen again is neither deactivated nor activated.
  window.SetTool(&counting);
  EXPECT_EQ(counting.activations, 1);
  EXPECT_EQ(counting.deactivations, 0);

  // Another one while the current tool holds the left button: nothing.
  window.HandleLButtonDown(map::kMouseKeyLeft, gdi::Point_t(20, 20));
  // The press goes through the window's handler to the current tool. Unless the tool knows its
  // button is down, the refusals in the loop below would prove nothing.
  ASSERT_TRUE(counting.IsLButtonDown());
  for (const unsigned command : {vd::MapWindow_t::kZoomToolCommand, vd::MapWindow_t::kHandToolCommand,
                                 vd::MapWindow_t::kMapToolCommand}) {
    SendCommandFrom(frame, Id(command));
    EXPECT_EQ(window.GetTool(), &counting) << command;
  }
  EXPECT_EQ(counting.deactivations, 0);
  // The button has to be released first, or the hand command further down would be refused just
  // like the three in the loop.
  window.HandleLButtonUp(0, gdi::Point_t(20, 20));

  // Esc is the current tool's Cancel.
  SendCommandFrom(frame, Id(vd::MapWindow_t::kCancelToolCommand));
  EXPECT_EQ(counting.cancels, 1);
  // The counting tool disables whatever it is asked about, so an enabled state here is not the
  // tool's answer.
  EXPECT_TRUE(AskCommandState(frame, Id(vd::MapWindow_t::kCancelToolCommand)).enabled);

  SendCommandFrom(frame, Id(vd::MapWindow_t::kHandToolCommand));
  EXPECT_EQ(window.GetTool(), &window.GetHandTool());
  // Exactly one deactivation in the whole test: neither choosing the same tool again nor the three
  // commands refused under the held button added one.
  EXPECT_EQ(counting.deactivations, 1);
  // The hand again: still the same, checked, and the others not.
  SendCommandFrom(frame, Id(vd::MapWindow_t::kHandToolCommand));
  EXPECT_EQ(window.GetTool(), &window.GetHandTool());
  EXPECT_TRUE(AskCommandState(frame, Id(vd::MapWindow_t::kHandToolCommand)).checked);
  EXPECT_FALSE(AskCommandState(frame, Id(vd::MapWindow_t::kZoomToolCommand)).checked);
  Stop();
}

TEST_F(MapViewWindow, TheMapToolIsDisabledWhileNoMapIsShownAndTrackToolsWaitForTracks) {
  vd::MainFrame_t& frame = Start();
  EXPECT_FALSE(frame.GetMapWindow().HasProduct());
  EXPECT_TRUE(frame.GetMapWindow().GetProductSelection().IsEmpty());
  // No product is shown in this run, which alone sets the map tool apart from zoom and hand: those
  // two stay enabled.
  EXPECT_FALSE(AskCommandState(frame, Id(vd::MapWindow_t::kMapToolCommand)).enabled);
  EXPECT_TRUE(AskCommandState(frame, Id(vd::MapWindow_t::kZoomToolCommand)).enabled);
  EXPECT_TRUE(AskCommandState(frame, Id(vd::MapWindow_t::kHandToolCommand)).enabled);
  // Track Draw makes tracks; the other track tools wait for them.
  EXPECT_TRUE(AskCommandState(frame, Id(vd::MapWindow_t::kTrackDrawToolCommand)).enabled);
  for (const unsigned command : {9387u, 9388u, 9389u, 9390u}) {
    // Two things are checked for each command: that it is offered as disabled, and that sending it
    // regardless leaves the zoom tool current.
    EXPECT_FALSE(AskCommandState(frame, Id(command)).enabled) << command;
    SendCommandFrom(frame, Id(command));
    EXPECT_EQ(frame.GetMapWindow().GetTool(), &frame.GetMapWindow().GetZoomTool()) << command;
  }
  Stop();
}

TEST_F(MapViewWindow, TheLettersSelectToolsAndEscCancelsWhileTheMapHasTheFocus) {
  CountingTool_t counting;
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  frame.Raise();
  window.SetFocus();
  // Raising and focusing take effect through the event loop. Simulated keys go to whatever has the
  // keyboard focus, so the test stops at the ASSERT below if the map did not get it.
  vdapptest::PumpUntil([&] { return frame.IsActive() && wxWindow::FindFocus() == &window; });
  ASSERT_EQ(wxWindow::FindFocus(), &window);
  wxUIActionSimulator keys;
  keys.Char('h');
  // The wait ends as soon as the tool has changed, or at its limit; its result is not looked at,
  // and the EXPECT that follows decides.
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetHandTool(); });
  EXPECT_EQ(window.GetTool(), &window.GetHandTool());
  keys.Char('m');
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetMapTool(); });
  EXPECT_EQ(window.GetTool(), &window.GetMapTool());
  keys.Char('z');
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetZoomTool(); });
  EXPECT_EQ(window.GetTool(), &window.GetZoomTool());
  keys.Char('s');
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetSelectionTool(); });
  EXPECT_EQ(window.GetTool(), &window.GetSelectionTool());
  // Back to zoom before the next two letters, so that a letter without effect can be seen as the
  // tool staying at zoom.
  keys.Char('z');
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetZoomTool(); });
  // The letter of a track tool waiting for tracks leaves the current one;
  // Track Draw's makes it current.
  keys.Char('e');
  // Nothing is meant to change here, so there is no condition to wait for; the pending events are
  // run once instead.
  wxTheApp->Yield(true);
  EXPECT_EQ(window.GetTool(), &window.GetZoomTool());
  keys.Char('t');
  vdapptest::PumpUntil([&] { return window.GetTool() == &window.GetTrackDrawTool(); });
  EXPECT_EQ(window.GetTool(), &window.GetTrackDrawTool());
  window.SetTool(&window.GetZoomTool());

  // Added only now, so that the letters above worked among the window's own tools. From here Esc
  // has to reach this tool as one Cancel.
  window.AddTool(&counting);
  window.SetTool(&counting);
  keys.Char(WXK_ESCAPE);
  vdapptest::PumpUntil([&] { return counting.cancels == 1; });
  EXPECT_EQ(counting.cancels, 1);
  // Leaves one of the window's own tools current before the frame closes.
  window.SetTool(&window.GetZoomTool());
  Stop();
}

TEST_F(MapViewWindow, TheLettersAndZoomKeysDoNothingWhileAnotherPartOfTheFrameHasTheFocus) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  frame.Raise();
  frame.GetFormView().SetFocus();
  // Any focused window will do here, as long as it is not the map window, which the ASSERT below
  // makes sure of.
  vdapptest::PumpUntil([&] { return frame.IsActive() && wxWindow::FindFocus() != nullptr; });
  ASSERT_NE(wxWindow::FindFocus(), &window);
  const unsigned level = window.GetZoomLevel();
  wxUIActionSimulator keys;
  for (const char key : {'h', 'm', '-'}) {
    keys.Char(key);
    // A key that must do nothing gives no result to wait for. Each one therefore gets twenty
    // rounds of events with 5 ms between them, at least 100 ms, in which a late effect could still
    // show.
    for (int i = 0; i < 20; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
    EXPECT_EQ(window.GetTool(), &window.GetZoomTool()) << key;
  }
  // Checked once after all the keys: with the tool unchanged as well, neither the letters nor the
  // minus key got through to the map.
  EXPECT_EQ(window.GetZoomLevel(), level);
  // The menu itself still chooses them.
  SendCommandFrom(*frame.GetMenuBar(), Id(vd::MapWindow_t::kHandToolCommand));
  EXPECT_EQ(window.GetTool(), &window.GetHandTool());
  Stop();
}

// Goes to each end of the scale in turn. At either end the commands that lead further that way are
// disabled, except zooming out by region, which stays enabled even when the scale is fully out.
TEST_F(MapViewWindow, ZoomCommandsAreEnabledWhileTheScaleCanGoThatWay) {
  vd::MainFrame_t& frame = Start();
  map::ScaleIntf_t& scale = frame.GetMapWindow().GetScale();
  const auto enabled = [&](unsigned command) { return AskCommandState(frame, Id(command)).enabled; };
  scale.ZoomInFully();
  EXPECT_FALSE(enabled(vd::MapWindow_t::kZoomInCommand));
  EXPECT_FALSE(enabled(vd::MapWindow_t::kZoomInMaxCommand));
  EXPECT_TRUE(enabled(vd::MapWindow_t::kZoomOutCommand));
  EXPECT_TRUE(enabled(vd::MapWindow_t::kZoomOutRegionCommand));
  const unsigned finest = scale.GetZoomLevel();
  SendCommandFrom(frame, Id(vd::MapWindow_t::kZoomOutCommand));
  // Levels count upwards towards the finer scales, so one step out from the finest is one less,
  // and one step in returns to it exactly.
  EXPECT_EQ(scale.GetZoomLevel(), finest - 1);
  SendCommandFrom(frame, Id(vd::MapWindow_t::kZoomInCommand));
  EXPECT_EQ(scale.GetZoomLevel(), finest);

  scale.ZoomOutFully();
  EXPECT_TRUE(enabled(vd::MapWindow_t::kZoomInCommand));
  EXPECT_TRUE(enabled(vd::MapWindow_t::kZoomInMaxCommand));
  EXPECT_FALSE(enabled(vd::MapWindow_t::kZoomOutCommand));
  EXPECT_TRUE(enabled(vd::MapWindow_t::kZoomOutRegionCommand));
  SendCommandFrom(frame, Id(vd::MapWindow_t::kZoomInMaxCommand));
  // Started from the coarsest level, this one command must leave no further step in.
  EXPECT_FALSE(scale.CanZoomIn());
  Stop();
}

TEST_F(MapViewWindow, ADraggedThumbWritesItsDirectionAndGroundDistanceIntoPane9193) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  // The window's scale stands at a step of the scale table: the distance is
  // that step's label for as many pixels.
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::GetCurrent();
  const std::size_t step = table.GetNearestStep(window.GetScale().GetScale());
  const auto distance = [&](int pixels) { return table.GetLabel(step, pixels); };
  EXPECT_EQ(map::FormatPixelDistance(window.GetScale(), 40), distance(40));
  // If 40 pixels and none had the same label, the checks below could not tell whether the thumb's
  // position went into the text at all.
  EXPECT_NE(distance(40), distance(0));
  struct Step_t {
    bool horizontal;
    int position;
    std::wstring text;  // the direction, then the distance of |position|
  };
  // Negative positions mean west or north; zero already counts as east. At -40 on the horizontal
  // bar the pane must read "W " followed by the label for 40 pixels, the sign being carried by the
  // letter alone.
  const Step_t drags[][2] = {
      {{true, -40, L"W "}, {true, 0, L"E "}},
      {{false, -40, L"N "}, {false, 25, L"S "}},
  };
  for (const auto& drag : drags) {
    const bool horizontal = drag[0].horizontal;
    const auto scroll = [&](int code, int position) {
      horizontal ? window.HandleHScroll(code, position) : window.HandleVScroll(code, position);
    };
    // The first report of a drag only starts it.
    scroll(map::Window_t::kThumbTrack, 0);
    // This step hides the table's step of the same name. The distance lambda captured the outer
    // one, so it goes on using the scale's step.
    for (const Step_t& step : drag) {
      scroll(map::Window_t::kThumbTrack, step.position);
      EXPECT_EQ(PaneText(frame, 9193), step.text + distance(std::abs(step.position))) << step.position;
      EXPECT_EQ(window.FormatScrollDistance(horizontal, step.position), step.text + distance(std::abs(step.position)));
    }
    // Ends the drag, so that the next row of the table begins a fresh one with its own starting
    // report.
    scroll(map::Window_t::kThumbPosition, 0);
  }
  Stop();
}

TEST_F(MapViewWindow, TheCanvasRedrawsOverlaysForTheSelectionAndEverythingForASlaveView) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  frame.SetClientSize(800, 600);
  vdapptest::SettleFrame();
  // The display hands out its canvas by a general type; the listener calls made below need the
  // program's own class, and the cast gives null if the canvas is another one.
  auto* canvas = dynamic_cast<vd::Canvas_t*>(&window.GetDisplay().GetCanvas());
  ASSERT_NE(canvas, nullptr);
  // Painting settles what is still to be drawn, so that a flag seen afterwards belongs to the
  // change just made. The same is done between the steps below.
  Paint(window);

  // A selection change: the overlays only; the map image stays.
  const vdb::WaypointId_t camp = Waypoint(L"Camp");
  // The new waypoint is painted before it is selected, so that a redraw caused by inserting it is
  // not taken for one caused by the selection.
  Paint(window);
  vd::Selection_t::Instance().SelectWaypoint(camp);
  EXPECT_TRUE(canvas->IsUserLayerDirty());
  EXPECT_FALSE(canvas->GetLayer(0).NeedsRedraw());
  Paint(window);

  // The active track alone: nothing.
  canvas->OnActiveTrackChanged();
  canvas->OnActiveTrackReset();
  EXPECT_FALSE(canvas->IsUserLayerDirty());
  EXPECT_FALSE(canvas->GetLayer(0).NeedsRedraw());

  // A view from a sibling in slave mode: the map image too.
  canvas->OnSlaveModeChanged(window.GetProjector().GetView());
  // The view passed in is the window's own, so the map image is redrawn on being told of a view,
  // even though the place shown is the same.
  EXPECT_TRUE(canvas->GetLayer(0).NeedsRedraw());
  Paint(window);

  // The avoidances' display mode: "On" twice draws the overlays once.
  vd::DisplaySettings_t& settings = vd::DisplaySettings_t::Instance();
  settings.SetRouteAvoidanceDisplay(map::DisplaySettings_t::kDisplayOn);
  EXPECT_TRUE(canvas->IsUserLayerDirty());
  Paint(window);
  settings.SetRouteAvoidanceDisplay(map::DisplaySettings_t::kDisplayOn);
  EXPECT_FALSE(canvas->IsUserLayerDirty());
  // Puts the mode back and paints that change away; only then can the dirty flag below be put down
  // to OnAvoidancesChanged.
  settings.SetRouteAvoidanceDisplay(map::DisplaySettings_t::kDisplayAuto);
  Paint(window);
  canvas->OnAvoidancesChanged();
  EXPECT_TRUE(canvas->IsUserLayerDirty());
  EXPECT_FALSE(canvas->GetLayer(0).NeedsRedraw());
  Paint(window);
  Stop();
}

TEST_F(MapViewWindow, AReplacedCanvasHearsNoMoreAndTheNewOneListensToAllFour) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  {
    // A display of its own over the window, so that the window's layers
    // keep the canvas they draw into.
    vd::MapDisplay_t display(window, &window.GetDisplayCollection().GetProductSelection(), nullptr, nullptr);
    // Gives the display its first canvas, the one CreateCanvas replaces below. The enclosing block
    // destroys this display before the window's receiver is set back and before the frame stops.
    display.Initialize(gdi::Rect_t(0, 0, 64, 48));
    auto* old = dynamic_cast<vd::Canvas_t*>(&display.GetCanvas());
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(vd::Selection_t::Instance().HasSelectionListener(old));
    EXPECT_TRUE(art::AvoidancesRenderCache_t::Instance().HasListener(old));
    display.CreateCanvas();
    auto* replacement = dynamic_cast<vd::Canvas_t*>(&display.GetCanvas());
    ASSERT_NE(replacement, nullptr);
    ASSERT_NE(replacement, old);
    // From here on old is just an address to look up among the listeners; it must not be
    // dereferenced.
    EXPECT_FALSE(vd::Selection_t::Instance().HasSelectionListener(old));
    EXPECT_FALSE(art::AvoidancesRenderCache_t::Instance().HasListener(old));
    EXPECT_TRUE(vd::Selection_t::Instance().HasSelectionListener(replacement));
    // A selection change reaches the new canvas (and no longer the old one,
    // which is gone: the address checker sees any call).
    replacement->EndUserLayer();
    vd::Selection_t::Instance().SelectWaypoint(Waypoint(L"Well"));
    EXPECT_TRUE(replacement->IsUserLayerDirty());
  }
  // The display took the window's timer; it goes back to the window's own.
  window.SetReceiver(&window.GetDisplay());
  Stop();
}

TEST_F(MapViewWindow, TheMiniMapCommandReadsItsStateAndFlipsAndStoresItAtOnce) {
  vd::MainFrame_t& frame = Start();
  vd::MiniMapWindow_t& miniMap = frame.GetMiniMapWindow();
  const int command = Id(vd::cmd::kShowMiniMap);
  const std::wstring hide = win::ResourceString_t(2503, __FILE__, __LINE__).Get();
  const std::wstring show = win::ResourceString_t(2502, __FILE__, __LINE__).Get();
  EXPECT_EQ(hide, L"Hide &MiniMap\tCtrl+Shift+M");
  EXPECT_EQ(show, L"Show &MiniMap\tCtrl+Shift+M");
  // Reads the byte from the settings key itself, past the registry object, to show that the change
  // has been written already. The value starts as 0xFF, so a missing one cannot pass for 0 or 1.
  const auto stored = [] {
    std::uint8_t value = 0xFF;
    win::GetSettingsKey().GetValue(L"ShowMiniMap", win::kRegBinary, &value, 1);
    return value;
  };
  // The expected texts and stored bytes below all depend on starting with the mini map shown, so
  // the test ends here if it is not.
  ASSERT_TRUE(vd::Registry_t::Instance().ShowMiniMap().Get());
  EXPECT_TRUE(AskCommandState(frame, command).enabled);
  // The text names what the command will do, not the present state: "Hide" while the mini map is
  // shown, "Show" while it is hidden.
  EXPECT_EQ(AskCommandState(frame, command).text, hide);

  SendCommandFrom(frame, command);
  EXPECT_FALSE(vd::Registry_t::Instance().ShowMiniMap().Get());
  EXPECT_EQ(stored(), 0);
  EXPECT_FALSE(miniMap.IsShown());
  EXPECT_EQ(AskCommandState(frame, command).text, show);

  SendCommandFrom(frame, command);
  EXPECT_TRUE(vd::Registry_t::Instance().ShowMiniMap().Get());
  EXPECT_EQ(stored(), 1);
  EXPECT_TRUE(miniMap.IsShown());
  EXPECT_EQ(AskCommandState(frame, command).text, hide);
  Stop();
}

TEST_F(MapViewWindow, ACommandOfferedWhileTheMiniMapHasTheFocusReachesTheMapWindowFirst) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  frame.GetMiniMapWindow().SetFocus();
  vdapptest::SettleFrame();
  SendCommandFrom(frame, Id(vd::MapWindow_t::kHandToolCommand));
  // The focus is on the mini map and the command is sent from the frame, yet it is the map
  // window's tool that changes.
  EXPECT_EQ(window.GetTool(), &window.GetHandTool());
  // The view's own command, bound where the map window's are.
  const bool before = vd::Registry_t::Instance().ShowMiniMap().Get();
  SendCommandFrom(frame, Id(vd::cmd::kShowMiniMap));
  // The command flips the setting, so the result is compared with the value before it rather than
  // with a fixed one.
  EXPECT_NE(vd::Registry_t::Instance().ShowMiniMap().Get(), before);
  Stop();
}

TEST_F(MapViewWindow, APrintToAPdfFileHasExactlyOnePage) {
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(800, 600);
  vdapptest::SettleFrame();
  const std::filesystem::path pdf = vdtest::MakeTempDir("mapprint") / "map.pdf";
  std::unique_ptr<wxPrintout> printout = frame.GetMapView().MakePrintout();
  int minPage = 0, maxPage = 0, from = 0, to = 0;
  // The printout is asked for its range before anything is printed; first and last page must both
  // be 1, and page 2 must be denied.
  printout->GetPageInfo(&minPage, &maxPage, &from, &to);
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(maxPage, 1);
  EXPECT_FALSE(printout->HasPage(2));
  prttest::RunPrintoutToPdf(*printout, pdf, 595, 842);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The quotes keep the path one word for the shell that popen starts.
  const std::string command = "pdfinfo '" + pdf.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string info;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) info += buffer;
  // pclose gives the command's exit status, which is not zero if pdfinfo rejects the file or
  // cannot be run. The output has to be read to its end before this.
  EXPECT_EQ(pclose(pipe), 0) << info;
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // "Pages:" is six characters long, so the number is parsed from just after the colon; stoi skips
  // the blanks in between.
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
  Stop();
}

TEST_F(MapViewWindow, FilePrintAnsweredWithAPdfFileGivesOnePage) {
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(800, 600);
  vdapptest::SettleFrame();
  const std::filesystem::path pdf = vdtest::MakeTempDir("mapprint") / "printed.pdf";
  // Has to exist before the command is sent, since it answers the print request while the command
  // runs. It also counts how often it was asked, which must be once.
  prttest::FileAnswer_t answer(pdf, 1, 0);
  SendCommandFrom(frame, Id(vd::cmd::kFilePrint));
  EXPECT_EQ(answer.asked, 1);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const vdtest::ProgramResult_t info = vdtest::RunProgram({"pdfinfo", pdf.string()});
  ASSERT_EQ(info.exitCode, 0) << info.errors;
  // The line end belongs to the text searched for: without it a count of 10 or 12 pages would
  // match as well.
  EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("595 x 842"), std::string::npos) << info.output;
  Stop();
}

TEST_F(MapViewWindow, FilePrintThroughGtksDialogToAFileGivesOneA4PageOfTheMap) {
  vdtest::RealInput_t input;
  // Skipping comes before Start, so that no frame is left open by a test that cannot run.
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  if (!vdtest::HasProgram("pdfinfo") || !vdtest::HasProgram("pdfimages")) GTEST_SKIP() << "poppler-utils missing";
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(800, 600);
  vdapptest::SettleFrame();
  // Cleared so that the check for no message boxes at the end covers this print only.
  vdapptest::Boxes().clear();
  const std::filesystem::path pdf = vdtest::MakeTempDir("mapprint") / "map.pdf";
  vdtest::GtkPrintAnswer_t answer(pdf);
  wxMenu* file = input.OpenMenu(frame, L"File");
  ASSERT_NE(file, nullptr);
  input.ChooseItem(*file, Id(vd::cmd::kFilePrint));
  // Both conditions are needed: the answer has made its last step, and the dialog has really gone
  // from the screen.
  ASSERT_TRUE(vdtest::PumpUntil([&] { return answer.IsDone() && !vdtest::IsGtkPrintDialogShown(); }, 20000))
      << "stuck at " << answer.Waiting();
  // GTK's file printer finishes the file after the run.
  ASSERT_TRUE(vdtest::PumpUntil([&] { return vdtest::RunProgram({"pdfinfo", pdf.string()}).exitCode == 0; }, 10000));
  // The wait above looked at the exit code only, so pdfinfo is run once more for its text.
  const vdtest::ProgramResult_t info = vdtest::RunProgram({"pdfinfo", pdf.string()});
  EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("(A4)"), std::string::npos) << info.output;
  // The map goes onto the page as one picture of the map window.
  const vdtest::ProgramResult_t images = vdtest::RunProgram({"pdfimages", "-list", pdf.string()});
  // pdfimages lists a heading of two lines, then a line per picture.
  std::istringstream lines(images.output);
  std::string line;
  std::vector<std::string> pictures;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n >= 2 && !line.empty()) pictures.push_back(line);
  }
  ASSERT_EQ(pictures.size(), 1u) << images.output;
  std::istringstream picture(pictures[0]);
  int page = 0, number = 0, width = 0, height = 0;
  std::string type;
  // Takes the first five columns of the picture's line in their order; the rest of the line is
  // left unread.
  picture >> page >> number >> type >> width >> height;
  const wxSize map = frame.GetMapWindow().GetClientSize();
  // The size in pixels equals the client area's, so the window's picture goes into the file
  // unscaled and without the scroll bars.
  EXPECT_EQ(wxSize(width, height), map) << images.output;
  EXPECT_TRUE(vdapptest::Boxes().empty());
  Stop();
}

TEST_F(MapViewWindow, FilePrintThroughGtksDialogToAFileNoneCanWriteSaysThePrintJobDidNotStart) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  vdapptest::SettleFrame();
  vdapptest::Boxes().clear();
  // Not even the superuser writes a file into the kernel's process folder.
  vdtest::GtkPrintAnswer_t answer("/proc/vardentis-map.pdf");
  wxMenu* file = input.OpenMenu(frame, L"File");
  ASSERT_NE(file, nullptr);
  input.ChooseItem(*file, Id(vd::cmd::kFilePrint));
  ASSERT_TRUE(vdtest::PumpUntil([&] { return answer.IsDone() && !vdtest::IsGtkPrintDialogShown(); }, 20000))
      << "stuck at " << answer.Waiting();
  // The message may still be on its way when the dialog has closed, so the frame is left to settle
  // before the boxes are counted.
  vdapptest::SettleFrame();
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes().front().text, L"Could not start print job.");
  Stop();
}

TEST_F(MapViewWindow, ThePreviewsPageShowsTheFramedMapAndItsWindowOpens) {
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(800, 600);
  vdapptest::SettleFrame();
  // The preview draws its page into a memory picture, as here.
  wxBitmap page(300, 400, 24);
  {
    // The memory DC holds the bitmap while it is selected, so the block ends the DC before the
    // page is converted to an image.
    wxMemoryDC dc(page);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    std::unique_ptr<wxPrintout> printout = frame.GetMapView().MakePrintout();
    printout->SetDC(&dc);
    printout->SetPageSizePixels(300, 400);
    EXPECT_TRUE(printout->OnPrintPage(1));
    EXPECT_FALSE(printout->OnPrintPage(2));
    // The printout does not own the DC, which belongs to this block, so it is made to let go of it
    // before both are destroyed.
    printout->SetDC(nullptr);
  }
  // The map's frame is black on the white page.
  const wxImage image = page.ConvertToImage();
  int black = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Counts pure black only, so greys and map colours are left out. A horizontal line one pixel
      // thick could give at most 300, the page's width.
      if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0) ++black;
    }
  }
  EXPECT_GT(black, 300);

  SendCommandFrom(frame, Id(vd::cmd::kFilePrintPreview));
  vdapptest::SettleFrame();
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* window : wxTopLevelWindows) {
    // A closed top-level window stays in the list until wxWidgets deletes it, so one already being
    // deleted is passed over.
    if (auto* found = dynamic_cast<wxPreviewFrame*>(window); found != nullptr && !found->IsBeingDeleted()) preview = found;
  }
  ASSERT_NE(preview, nullptr);
  // Close only schedules the deletion; the frame settles afterwards so that the preview is gone
  // before the program stops.
  preview->Close(true);
  vdapptest::SettleFrame();
  Stop();
}

TEST_F(MapViewWindow, TheInitialUpdateClearsTheSelectionAndCancelsTheTool) {
  CountingTool_t counting;
  vd::MainFrame_t& frame = StartWith(counting);
  vd::MapWindow_t& window = frame.GetMapWindow();
  vd::Selection_t::Instance().SelectWaypoint(Waypoint(L"Camp"));
  ASSERT_EQ(vd::Selection_t::Instance().GetCount(), 1u);
  frame.GetMapView().OnInitialUpdate();
  EXPECT_EQ(vd::Selection_t::Instance().GetCount(), 0u);
  // One cancel in all, so making the tool current did not cancel it and the initial update did so
  // exactly once.
  EXPECT_EQ(counting.cancels, 1);
  EXPECT_TRUE(window.GetDisplay().GetCanvas().IsUserLayerDirty());
  window.SetTool(&window.GetZoomTool());
  Stop();
}

TEST_F(MapViewWindow, ThePopupsHintNeedsAToolOtherThanZoomAndNotExactlyOneItemSelected) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.SelectWaypoint(Waypoint(L"Camp"));
  selection.SelectWaypoint(Waypoint(L"Well"));
  // Selecting adds to the selection instead of replacing it: two calls with different waypoints
  // give two items. The cases below rely on this, which is why Clear comes before a selection of
  // one.
  ASSERT_EQ(selection.GetCount(), 2u);
  window.SetTool(&window.GetHandTool());
  EXPECT_TRUE(window.OffersMoreHint());
  window.SetTool(&window.GetZoomTool());
  EXPECT_FALSE(window.OffersMoreHint());
  selection.Clear();
  selection.SelectWaypoint(Waypoint(L"Camp"));
  window.SetTool(&window.GetHandTool());
  // With the hand as tool, two items or none give the hint and exactly one does not; with zoom,
  // two items are not enough.
  EXPECT_FALSE(window.OffersMoreHint());
  selection.Clear();
  EXPECT_TRUE(window.OffersMoreHint());
  Stop();
}

TEST_F(MapViewWindow, TheCurrentToolAnswersTheContextMenuCommandsUpdates) {
  CountingTool_t counting;
  vd::MainFrame_t& frame = StartWith(counting);
  vd::MapWindow_t& window = frame.GetMapWindow();
  const unsigned commands[] = {4430, 4432, 9212, 9228, 9398, 9400, 9405, 9407, 9409, 10850, 10899, 32850, 32862, 32863};
  for (const unsigned command : commands) {
    const vdapptest::CommandState_t state = AskCommandState(frame, Id(command));
    EXPECT_FALSE(state.enabled) << command;
    EXPECT_TRUE(state.checked) << command;
  }
  // One update per command asked about: fourteen commands, fourteen updates, so none was answered
  // without the tool or asked of it twice.
  EXPECT_EQ(counting.updates, int(std::size(commands)));
  // Neighbours of the ranges are not the tool's.
  for (const unsigned command : {9229u, 9399u, 9406u, 9408u}) AskCommandState(frame, Id(command));
  EXPECT_EQ(counting.updates, int(std::size(commands)));
  window.SetTool(&window.GetZoomTool());
  Stop();
}

TEST_F(MapViewWindow, NothingDraggedOverTheMapIsTaken) {
  vd::MainFrame_t& frame = Start();
  wxDropTarget* target = frame.GetMapWindow().GetDropTarget();
  ASSERT_NE(target, nullptr);
  for (const wxDragResult offered : {wxDragCopy, wxDragMove, wxDragLink}) {
    // Whatever the source offers, copy, move or link, the answer is none, both while hovering and
    // when data would be handed over.
    EXPECT_EQ(target->OnDragOver(10, 10, offered), wxDragNone);
    EXPECT_EQ(target->OnData(10, 10, offered), wxDragNone);
  }
  EXPECT_FALSE(target->OnDrop(10, 10));
  Stop();
}

TEST_F(MapViewWindow, TheCrosshairFollowsTheViewMenusSwitch) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  // The command only flips the switch, so it is set to a known state first; two commands then turn
  // it on and off again.
  vd::Registry_t::Instance().ShowCrossHair().Set(false);
  EXPECT_FALSE(window.ShowCrosshair());
  SendCommandFrom(frame, Id(vd::cmd::kShowCrosshair));
  EXPECT_TRUE(window.ShowCrosshair());
  SendCommandFrom(frame, Id(vd::cmd::kShowCrosshair));
  EXPECT_FALSE(window.ShowCrosshair());
  Stop();
}

}  // namespace
