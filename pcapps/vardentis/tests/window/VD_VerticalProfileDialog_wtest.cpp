// The route and track profile dialogs under the X server over the program's
// document and the tile product (whose middle tile has flat ground at
// kTileElevation metres): the waypoint symbols, zooming, the markers, the
// track points, the way from the properties dialogs and the remembered
// window rectangle.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/toolbar.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "AFX_WindowHarness.h"
#include "VD_FrameTest.h"
#include "VD_ProfileByHand.h"
#include "dialogs/VD_RouteDialog.h"
#include "dialogs/VD_RouteStopsPage.h"
#include "VD_Selection.h"
#include "VD_TileTopoProduct.h"
#include "dialogs/VD_TrackDialog.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "afx/AFX_ToolBar.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "geo/GEO_Position.h"
#include "pltw/PLT_Window.h"
#include "support/RealInput.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_RegKey.h"

namespace {

using Profile_t = vd::VerticalProfileDialog_t;
using TrackProfile_t = vd::VerticalTrackProfileDialog_t;
using vdapptest::SettleFrame;

vdb::WaypointId_t ProfileStopKey(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
vdb::RouteId_t ProfileRouteKey(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }
vdb::TrackId_t ProfileTrackKey(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }

// On the middle tile, west to east at one latitude.
constexpr std::int32_t kLat = 0x11000000, kWest = 0x0A480000, kEast = 0x0A780000;

// A leg whose geometry is the straight line from a to b, stored in the path itself, so the tests
// decide where the profile runs.
vdb::Path_t DrawnLeg(const geo::Position_t& a, const geo::Position_t& b) {
  vdb::Path_t path;
  path.type = vdb::Path_t::kDrawn;
  geo::Polyline_t line;
  line.Append(a);
  line.Append(b);
  path.SetPolyline(line);
  return path;
}

using vdapptest::RealClick;
using vdapptest::ShowProfileByHand;
using vdapptest::WhenShows;

// Fixture for the profile dialogs over the tile product. A test calls StartOnTiles first, builds
// its route or track, opens the dialog with Open or through the user's own steps, and calls Finish
// last. A dialog opened with Open is modeless, so the test drives it directly and ends it with
// OnCancel.
class ProfileDialogTest : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    // Whatever an earlier run left under these two keys would change how the dialogs open here, so
    // both go before the program starts.
    win::GetSettingsKey().DeleteKeyTree(L"VerticalProfile");
    win::GetSettingsKey().DeleteKeyTree(L"RouteDialog");
    vdapptest::InstallTileTopoProduct("profile");
  }
  // The selection is cleared while the program still runs, since it can name a record of the
  // document, as the active track does in the end-to-end test.
  void Finish() {
    vd::Selection_t::Instance().Clear();
    Stop();
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  vd::MainFrame_t& StartOnTiles() {
    vd::MainFrame_t& frame = Start();
    vdapptest::ShowTileTopoView(frame);
    return frame;
  }
  // Waypoints A to C from west to east, and a route over them with an
  // auto-route point between A and B.
  vdb::Route_t MakeRoute(std::int32_t lat = kLat, bool withAutoPoint = true) {
    // Half the width: 0x300000 / 2 = 0x180000, which puts A at 0x0A480000, B at 0x0A600000 and C
    // at 0x0A780000. The auto-route point lies half a step in, at 0x0A540000.
    const std::int32_t step = (kEast - kWest) / 2;
    std::vector<geo::Position_t> at;
    for (int i = 0; i < 3; ++i) at.emplace_back(lat, kWest + i * step);
    for (int i = 0; i < 3; ++i) {
      vdb::Waypoint_t w(at[static_cast<std::size_t>(i)]);
      // A, B and C get the symbols 8, 9 and 10, the numbers the symbol test looks up again.
      w.symbol = 8 + i;
      const vdb::WaypointId_t key = ProfileStopKey(std::wstring(1, wchar_t(L'A' + i)));
      // A second call in the same test finds the waypoints there and leaves them. They then keep
      // the latitude of the first call, while the legs below use the latitude passed in.
      if (Database().FindWaypoint(key) == nullptr) Database().InsertWaypoint(key, w);
    }
    Database().EndTransaction();
    vdb::Route_t route;
    const geo::Position_t middle(lat, kWest + step / 2);
    // Each route point holds the leg that leaves it. A's leg ends at the auto-route point if there
    // is one, otherwise at B.
    route.points.emplace_back(ProfileStopKey(L"A"), DrawnLeg(at[0], withAutoPoint ? middle : at[1]));
    if (withAutoPoint) {
      vdb::WaypointId_t automatic(vdb::Name_t(L"auto"));
      // This subclass sets the point apart from A, B and C, and no waypoint is inserted under its
      // name.
      automatic.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
      route.points.emplace_back(automatic, DrawnLeg(middle, at[1]));
    }
    route.points.emplace_back(ProfileStopKey(L"B"), DrawnLeg(at[1], at[2]));
    route.points.emplace_back(ProfileStopKey(L"C"));
    // The points were added straight to the vector, so the bounds and the joined line are worked
    // out from them once the list is complete.
    route.RecalculateBounds();
    route.RebuildPolyline();
    return route;
  }
  // One trackpoint for each entry, from west to east at kLat. The list must not be empty, as its
  // size is a divisor.
  vdb::Track_t MakeTrack(const std::vector<std::optional<double>>& altitudes) {
    vdb::Track_t track;
    // Divided by the number of points, not of legs, so the last point stays one step short of
    // kEast: three altitudes give a step of 0x100000 and end at 0x0A680000.
    const std::int32_t step = (kEast - kWest) / static_cast<std::int32_t>(altitudes.size());
    for (std::size_t i = 0; i < altitudes.size(); ++i) {
      geo::Position_t p(kLat, kWest + static_cast<std::int32_t>(i) * step);
      // An entry without a value leaves the point without an altitude, which is different from an
      // altitude of zero.
      if (altitudes[i]) p.SetAltitudeMetres(*altitudes[i]);
      track.AppendTrackpoint(vdb::Trackpoint_t(p));
    }
    return track;
  }
  // Paints the plot window and waits for the picture.
  static const gdi::DibSection_t& Painted(vd::ProfileDialogBase_t& dialog) {
    plt::ProfileWindow_t& window = dialog.GetPlotWindow();
    // The counter outlives this call: the handler stays bound.
    auto paints = std::make_shared<int>(0);
    // Skip passes the event on to the window's own paint handler. Without it nothing would be
    // drawn and the back buffer would stay as it was. Each call of Painted binds one more such
    // handler, each with its own counter.
    window.Bind(wxEVT_PAINT, [paints](wxPaintEvent& e) {
      e.Skip();
      ++*paints;
    });
    window.Refresh();
    // Waits up to 2000 rounds of at least 2 ms, so about four seconds, and stops at the first
    // paint.
    for (int i = 0; i < 2000 && *paints == 0; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
    EXPECT_GT(*paints, 0);
    // This is the window's own buffer, not a copy: read it before the next repaint and while the
    // dialog exists.
    return *window.GetBackBuffer();
  }
  static void Open(vd::ProfileDialogBase_t& dialog) {
    dialog.Show();
    dialog.InitDialog();
    SettleFrame();
  }
};

// The route has four points but only three marks, so the marks, the symbol series and the images
// must all skip the auto-route point.
TEST_F(ProfileDialogTest, AutoRoutePointsGetNoSymbolAndAWaypointAtTheStartKeepsItsOwn) {
  StartOnTiles();
  Profile_t dialog(MakeRoute());
  Open(dialog);
  // A, B and C; the auto-route point between A and B has none.
  ASSERT_EQ(dialog.GetMarks().size(), 3u);
  EXPECT_EQ(dialog.GetMarks()[0].distance, 0.0);
  ASSERT_EQ(dialog.GetYSeries().Size(), 400u);
  // Looks at 11 of the 400 samples, 0, 37 and so on up to 370. The ground is flat, so all of them
  // have the same expected height.
  for (std::size_t i = 0; i < 400; i += 37)
    EXPECT_NEAR(dialog.GetYSeries().At(i).GetValue(), dialog.GetYSeries().ToDisplay(vdapptest::kTileElevation), 0.5);
  ASSERT_EQ(dialog.GetSymbolYSeries().Size(), 3u);
  const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  // The series holds image indices, not symbol numbers, so the waypoint's number is translated
  // before the comparison.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(dialog.GetSymbolYSeries().At(std::size_t(i)).GetSymbol(), images.GetImageIndex(8 + i));
  EXPECT_EQ(dialog.GetSymbolXSeries().At(0).GetValue(), 0.0);
  dialog.OnCancel();
  Finish();
}

TEST_F(ProfileDialogTest, ZoomInStopsBelowFiveTicksAndZoomOutAtTheWholeRoute) {
  StartOnTiles();
  Profile_t dialog(MakeRoute());
  Open(dialog);
  const double length = dialog.GetLength();
  // Rules out an empty profile, for which the span checks below would hold trivially, as 0.75 * 0
  // is 0.
  ASSERT_GT(length, 1000);
  EXPECT_FALSE(dialog.IsCommandEnabled(Profile_t::kZoomOut));
  ASSERT_TRUE(dialog.IsCommandEnabled(Profile_t::kZoomIn));
  dialog.RunCommand(Profile_t::kZoomIn);
  // One step in shows three quarters of the length. One step out brings back the whole route,
  // where Zoom Out has nothing left to do.
  EXPECT_NEAR(dialog.GetShownSpan(), 0.75 * length, 1e-6);
  EXPECT_TRUE(dialog.IsCommandEnabled(Profile_t::kZoomOut));
  dialog.RunCommand(Profile_t::kZoomOut);
  EXPECT_NEAR(dialog.GetShownSpan(), length, 1e-6);
  EXPECT_FALSE(dialog.IsCommandEnabled(Profile_t::kZoomOut));
  // A narrow plot shows fewer than 5 distance ticks: Zoom In does nothing,
  // and its button says so.
  dialog.GetPlotWindow().SetSize(90, 200);
  SettleFrame();
  Painted(dialog);
  // The premise of the checks that follow: if the narrow plot still had five ticks, they would
  // test nothing.
  ASSERT_LT(dialog.GetProfileGraph().GetHorizontalScale().GetTickCount(), 5u);
  EXPECT_FALSE(dialog.IsCommandEnabled(Profile_t::kZoomIn));
  // Run although it is disabled, because the command itself has to refuse and not only its button.
  dialog.RunCommand(Profile_t::kZoomIn);
  EXPECT_NEAR(dialog.GetShownSpan(), length, 1e-6);
  // The toolkit refreshes tool states through update events, normally when idle. Asking for them
  // now makes the next line read the present state.
  dialog.GetToolBar().UpdateWindowUI();
  EXPECT_FALSE(dialog.GetToolBar().GetToolEnabled(Profile_t::kZoomIn));
  dialog.OnCancel();
  Finish();
}

// Zoom In and Zoom Out are buttons of the bar with their pictures and tips
// (not entries of its overflow menu), and a click on each zooms.
TEST_F(ProfileDialogTest, ZoomInAndZoomOutAreButtonsOfTheBarThatAClickPresses) {
  vdtest::RealInput_t input;
  // Skips before the program is started, so there is nothing for Finish to stop.
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  StartOnTiles();
  Profile_t dialog(MakeRoute());
  Open(dialog);
  vdtest::PumpUntil([&] { return dialog.IsShownOnScreen(); }, 2000);
  wxToolBar* bar = nullptr;
  for (wxWindow* child : dialog.GetChildren())
    if (auto* found = dynamic_cast<wxToolBar*>(child)) bar = found;
  ASSERT_NE(bar, nullptr);
  // Compares the width the bar got with the width it needs for all its tools.
  EXPECT_GE(bar->GetSize().GetWidth(), bar->GetBestSize().GetWidth()) << "the bar's last buttons would overflow";
  const double length = dialog.GetLength();
  // A failed ASSERT in here leaves only the lambda. The test goes on, and the span check after the
  // call then fails as well.
  const auto clickTool = [&](int id) {
    const wxToolBarToolBase* tool = bar->FindById(id);
    ASSERT_NE(tool, nullptr) << id;
    EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << id;
    EXPECT_FALSE(tool->GetShortHelp().empty()) << id;
    const wxRect shown = vdtest::ShownToolRect(*bar, id);
    ASSERT_FALSE(shown.IsEmpty()) << id << " is in the bar's overflow menu";
    const wxPoint middle(shown.x + shown.width / 2, shown.y + shown.height / 2);
    input.Click(*bar, middle);
    // The click travels through the X server, so the events need time to arrive before the span is
    // read.
    vdtest::PumpFor(100);
  };
  clickTool(Profile_t::kZoomIn);
  EXPECT_NEAR(dialog.GetShownSpan(), 0.75 * length, 1e-6);
  clickTool(Profile_t::kZoomOut);
  EXPECT_NEAR(dialog.GetShownSpan(), length, 1e-6);
  dialog.OnCancel();
  Finish();
}

// Makes the same drag in both directions, each in a new dialog so that the second also starts from
// the whole route, and compares the two ranges shown.
TEST_F(ProfileDialogTest, ADragFromRightToLeftZoomsLikeOneFromLeftToRight) {
  StartOnTiles();
  std::vector<std::pair<double, double>> shown;
  for (const bool leftToRight : {true, false}) {
    Profile_t dialog(MakeRoute());
    Open(dialog);
    Painted(dialog);
    dialog.RunCommand(Profile_t::kZoomTool);
    ASSERT_TRUE(dialog.GetPlotWindow().IsZoomMode());
    const gdi::Rect_t& plot = dialog.GetProfileGraph().GetPlotArea();
    const int y = int(plot.y + plot.height / 2);
    // From 25 to 60 percent of the plot's width, so about 35 percent of the route remains, which
    // is under the half checked below.
    int a = int(plot.x + plot.width * 0.25f), b = int(plot.x + plot.width * 0.6f);
    if (!leftToRight) std::swap(a, b);
    plt::ProfileWindow_t& window = dialog.GetPlotWindow();
    window.OnLButtonDown(a, y);
    window.OnMouseMove((a + b) / 2, y, plt::kMouseLeft);
    window.OnMouseMove(b, y, plt::kMouseLeft);
    window.OnLButtonUp(b, y);
    SettleFrame();
    // The zoomed range is sampled anew: there are 400 samples again, not just the part of the old
    // ones that falls inside.
    ASSERT_EQ(dialog.GetXSeries().Size(), 400u);
    shown.emplace_back(dialog.GetXSeries().GetMin(), dialog.GetXSeries().GetMax());
    EXPECT_LT(dialog.GetShownSpan(), 0.5 * dialog.GetLength());
    dialog.OnCancel();
  }
  EXPECT_NEAR(shown[0].first, shown[1].first, 1e-9);
  EXPECT_NEAR(shown[0].second, shown[1].second, 1e-9);
  Finish();
}

TEST_F(ProfileDialogTest, WithTheBlueToolDeleteRemovesOnlyMarkerB) {
  StartOnTiles();
  Profile_t dialog(MakeRoute());
  Open(dialog);
  plt::VerticalProfileSelector_t& selector = dialog.GetProfileGraph().GetProfileSelector();
  // Two samples well apart inside the curve, at about a quarter and three quarters of its 400.
  const double x = dialog.GetXSeries().At(100).GetValue(), x2 = dialog.GetXSeries().At(300).GetValue();
  selector.SetMarkerA({x, 120});
  selector.SetMarkerB({x2, 120});
  dialog.RunCommand(Profile_t::kBlueMarker);
  // The key events are made by hand and given to the dialog's handler, so the test does not depend
  // on which window has the keyboard focus.
  wxKeyEvent del(wxEVT_CHAR_HOOK);
  del.m_keyCode = WXK_DELETE;
  del.SetEventObject(&dialog);
  dialog.GetEventHandler()->ProcessEvent(del);
  EXPECT_TRUE(selector.GetMarkerA().IsSet());
  EXPECT_FALSE(selector.GetMarkerB().IsSet());
  // The keys of the tools.
  for (const auto& [key, mode] : {std::pair{int('R'), 0}, std::pair{int('Z'), 2}, std::pair{int('B'), 1}}) {
    // Consecutive keys expect different modes, 0, then 2, then 1, so a Z or B that did nothing
    // would be noticed.
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = key;
    press.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(selector.GetMode(), mode) << char(key);
  }
  dialog.OnCancel();
  Finish();
}

TEST_F(ProfileDialogTest, WithoutElevationDataUnderTheRouteTheDialogClosesWithoutAWord) {
  StartOnTiles();
  // Beyond the detail maps, over the basemap alone (which has no elevation).
  vdb::Route_t route;
  vdb::WaypointId_t auto1(vdb::Name_t(L"a1")), auto2(vdb::Name_t(L"a2"));
  auto1.subclass = auto2.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  route.points.emplace_back(auto1, DrawnLeg(geo::Position_t(0x0F800000, 0x0C800000), geo::Position_t(0x0F900000, 0x0C900000)));
  route.points.emplace_back(auto2);
  Profile_t dialog(route);
  bool stuck = false;
  // Queued before DoModal, so it runs inside the dialog's own loop. If the dialog is still modal
  // after 50 yields, it is ended with wxID_OK, so the test fails instead of hanging.
  wxTheApp->CallAfter([&] {
    for (int i = 0; i < 50; ++i) wxTheApp->Yield(true);
    if (dialog.IsModal()) {
      stuck = true;
      dialog.EndModal(wxID_OK);
    }
  });
  EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
  EXPECT_FALSE(stuck);
  EXPECT_TRUE(vdapptest::Boxes().empty());
  Finish();
}

// Covers two kinds of route without length: two points at one place, and a single route point
// whose path holds one position. Both must give empty series, and painting them must raise no
// error report and no message.
TEST_F(ProfileDialogTest, ARouteOfOnePlaceOrOfOnePositionShowsAnEmptyProfile) {
  StartOnTiles();
  const geo::Position_t here(kLat, kWest);
  vdb::WaypointId_t auto1(vdb::Name_t(L"a1")), auto2(vdb::Name_t(L"a2"));
  auto1.subclass = auto2.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  vdb::Route_t still;
  still.points.emplace_back(auto1, DrawnLeg(here, here));
  still.points.emplace_back(auto2);
  vdb::Route_t single;
  vdb::Path_t one;
  one.type = vdb::Path_t::kDrawn;
  geo::Polyline_t point;
  point.Append(here);
  one.SetPolyline(point);
  single.points.emplace_back(auto1, one);
  for (const vdb::Route_t* route : {&still, &single}) {
    Profile_t dialog(*route);
    Open(dialog);
    EXPECT_TRUE(dialog.GetXSeries().IsEmpty());
    EXPECT_TRUE(dialog.GetYSeries().IsEmpty());
    EXPECT_TRUE(dialog.GetSymbolYSeries().IsEmpty());
    Painted(dialog);
    dialog.OnCancel();
  }
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  EXPECT_TRUE(vdapptest::Boxes().empty());
  Finish();
}

TEST_F(ProfileDialogTest, ShowTrackPointsDrawsAMarkerAtEveryShownPointAndUncheckingRemovesThem) {
  StartOnTiles();
  // A track's curve has a value for each of its points, here five, where a route's is sampled 400
  // times. That is why five markers are expected below.
  TrackProfile_t dialog(MakeTrack({100.0, 300.0, 200.0, 400.0, 250.0}));
  Open(dialog);
  auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(TrackProfile_t::kShowTrackPoints));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsShown());
  EXPECT_FALSE(box->GetValue());
  // Counts points, not pixels: a point adds one if at least one of the four places probed around
  // it is yellow.
  const auto markerPixels = [&]() {
    const gdi::DibSection_t& picture = Painted(dialog);
    int yellow = 0;
    const plt::ProjectorIntf_t& projector = dialog.GetProfileGraph().GetProjector();
    for (std::size_t i = 0; i < dialog.GetXSeries().Size(); ++i) {
      const gdi::Point_t at =
          projector.Project({dialog.GetXSeries().At(i).GetValue(), dialog.GetYSeries().At(i).GetValue()});
      // Beside the curve's line, inside the 3-pixel marker (at the plot's
      // ends, its inner half).
      const int cx = int(std::lround(at.x)), cy = int(std::lround(at.y));
      bool marked = false;
      // Two pixels from the centre is inside a marker of radius 3. Probing all four sides still
      // finds a marker of which the plot's edge cuts off a part.
      for (const auto& [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}}) {
        const int px = cx + dx, py = cy + dy;
        if (px >= 0 && py >= 0 && px < picture.GetWidth() && py < picture.GetHeight())
          marked = marked || (picture.GetPixel(px, py) & 0xFFFFFFu) == 0xFFFF00u;
      }
      if (marked) ++yellow;
    }
    return yellow;
  };
  EXPECT_EQ(markerPixels(), 0);
  box->SetValue(true);
  // SetValue changes the box without sending an event, so the one a user's click would cause is
  // made and sent by hand.
  wxCommandEvent check(wxEVT_CHECKBOX, TrackProfile_t::kShowTrackPoints);
  check.SetEventObject(box);
  check.SetInt(1);
  box->GetEventHandler()->ProcessEvent(check);
  EXPECT_EQ(dialog.GetGraph().GetPointMarkerRadius(), 3);
  EXPECT_EQ(markerPixels(), 5);
  box->SetValue(false);
  check.SetInt(0);
  box->GetEventHandler()->ProcessEvent(check);
  EXPECT_EQ(markerPixels(), 0);
  dialog.OnCancel();
  Finish();
}

TEST_F(ProfileDialogTest, TheTrackCurveLiesWhereTheProjectorPutsItsAltitudes) {
  StartOnTiles();
  TrackProfile_t dialog(MakeTrack({100.0, 300.0, 200.0, 400.0, 250.0}));
  Open(dialog);
  // Offscreen, 1280 x 720.
  gdi::DibSection_t picture(1280, 720);
  {
    // The block ends the renderer's life before any pixel of the picture is read.
    gdi::GdiPlusRenderer_t renderer(picture);
    plt::ProfileGraphBase_t& graph = dialog.GetProfileGraph();
    // The graph had the size of the dialog's window. Resized to the picture, its projector gives
    // positions in the picture's own pixels, which is why the projector is fetched only after
    // this.
    graph.Resize({1280, 720});
    graph.Draw({0, 0, 1280, 720}, renderer, true);
  }
  const plt::ProjectorIntf_t& projector = dialog.GetProfileGraph().GetProjector();
  const std::vector<double>& d = dialog.GetDistances();
  // Halfway along each leg: the altitude halfway between its points.
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    const double x = dialog.GetXSeries().ToDisplay((d[i] + d[i + 1]) / 2);
    // For the four legs this gives 200, 250, 300 and 325 metres, from the altitudes 100, 300, 200,
    // 400 and 250.
    const double altitude = (dialog.GetElevations()[i].elevation + dialog.GetElevations()[i + 1].elevation) / 2;
    const gdi::Point_t at = projector.Project({x, dialog.GetYSeries().ToDisplay(altitude)});
    const int column = int(std::lround(at.x));
    // The curve is where the blue fill above it meets the green ground:
    // the first pixel down the column that is no longer blue.
    int edge = -1;
    // Searches six pixels either side of the expected row and stops at the first hit. If there is
    // none, edge stays -1 and both checks below fail.
    for (int row = int(at.y) - 6; row <= int(at.y) + 6 && edge < 0; ++row) {
      const std::uint32_t p = picture.GetPixel(column, row);
      // Compares the green byte with the blue one: the fill above has more blue than green, and
      // the first row where green is at least as strong is the curve.
      if (((p >> 8) & 0xFF) >= (p & 0xFF)) edge = row;
    }
    EXPECT_GT(edge, int(at.y) - 6) << i;  // blue above it
    EXPECT_NEAR(edge, at.y, 1.0) << i;
  }
  dialog.OnCancel();
  Finish();
}

TEST_F(ProfileDialogTest, EndToEndShowProfileOfARouteAndOfATrackAndTheWindowKeepsItsPlace) {
  StartOnTiles();
  // Without the auto-route point, so the route consists of the three named waypoints alone.
  vdb::Route_t route = MakeRoute(kLat, false);
  vdb::RouteId_t key = ProfileRouteKey(L"Trip");
  Database().InsertRoute(key, route);
  Database().EndTransaction();
  std::vector<wxRect> rects;
  std::vector<std::wstring> titles;
  std::vector<std::size_t> curves, symbols;
  // Larger than the template: its size is the least the dialog takes.
  const wxRect moved(60, 70, 820, 560);
  // The first opening moves the window after noting its rectangle. The second must come up at the
  // rectangle the first one left.
  for (int opening = 0; opening < 2; ++opening) {
    EXPECT_TRUE(ShowProfileByHand(key, [&](Profile_t& profile) {
      titles.push_back(profile.GetTitle().ToStdWstring());
      curves.push_back(profile.GetYSeries().Size());
      symbols.push_back(profile.GetSymbolYSeries().Size());
      rects.push_back(profile.GetRect());
      // The rectangle has just been added, so a size of 1 means the first opening.
      if (rects.size() == 1) profile.SetSize(moved);
    })) << opening;
  }
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], L"Vertical Profile");
  EXPECT_EQ(curves[0], 400u);
  EXPECT_EQ(symbols[0], 3u);
  EXPECT_EQ(rects[1], moved);

  // The track's dialog from the track properties.
  vdb::Track_t walk = MakeTrack({100.0, std::nullopt, 300.0});
  Database().InsertTrack(ProfileTrackKey(L"Walk"), walk);
  Database().EndTransaction();
  vd::Selection_t::Instance().Clear();
  vd::Selection_t::Instance().SetActiveTrack(ProfileTrackKey(L"Walk"));
  bool tracked = false;
  // Registered before OpenTrack, which runs the track's dialog and comes back only after it has
  // closed.
  vdwx::WhenModalDialogShows([&](wxDialog& shownTrack) {
    auto* trackDialog = dynamic_cast<vd::TrackDialog_t*>(&shownTrack);
    if (trackDialog == nullptr) return shownTrack.EndModal(wxID_CANCEL);
    // Must be in place before the Profile button is clicked, as the profile opens from within that
    // click.
    WhenShows<TrackProfile_t>([&](TrackProfile_t& shown) {
      TrackProfile_t* profile = &shown;
      tracked = true;
      EXPECT_EQ(profile->GetTitle().ToStdWstring(), L"Vertical Profile");
      EXPECT_EQ(profile->GetYSeries().Size(), 3u);
      // The track's profile opens at the rectangle left by the route's, so the two dialogs share
      // the remembered place.
      EXPECT_EQ(profile->GetRect(), moved);
      // Deferred, so that the click on Close comes after this callback has returned.
      profile->CallAfter([profile] { RealClick(*profile, TrackProfile_t::kClose); });
    });
    // Also deferred until the dialog's own loop runs. The track's dialog is cancelled only after
    // the profile opened by the click is done with.
    trackDialog->CallAfter([trackDialog] {
      RealClick(*trackDialog, vd::TrackDialog_t::kProfile);
      SettleFrame();
      trackDialog->OnCancel();
    });
  });
  vd::GetUserDataDialogs().OpenTrack(ProfileTrackKey(L"Walk"), false);
  SettleFrame();
  // The checks inside the callbacks count for nothing if the profile never opened, so this makes
  // sure that it did.
  EXPECT_TRUE(tracked);
  Finish();
}

// Tile 3 has contour lines and no elevation data: Show Profile of a route
// across them, pressed by hand, opens the profile with their heights,
// linear between them.
TEST_F(ProfileDialogTest, OverContoursWithoutElevationDataTheProfileShowsTheContourHeights) {
  // Takes the place of the product that SetUp installed. It has to come before StartOnTiles, so
  // that the program starts with this one.
  vdapptest::InstallTileTopoProduct("profile-contours", false, 0, false, true);
  StartOnTiles();
  const std::size_t last = std::size(vdapptest::kTileContourLon) - 1;
  // The route runs from the first contour to the last, so each sample lies between two contours
  // whose heights are known.
  const geo::Position_t from(kLat, vdapptest::kTileContourLon[0]), to(kLat, vdapptest::kTileContourLon[last]);
  for (const auto& [name, at] : {std::pair{L"Low", from}, std::pair{L"High", to}})
    if (Database().FindWaypoint(ProfileStopKey(name)) == nullptr)
      Database().InsertWaypoint(ProfileStopKey(name), vdb::Waypoint_t(at));
  vdb::Route_t route;
  route.points.emplace_back(ProfileStopKey(L"Low"), DrawnLeg(from, to));
  route.points.emplace_back(ProfileStopKey(L"High"));
  route.RecalculateBounds();
  route.RebuildPolyline();
  vdb::RouteId_t key = ProfileRouteKey(L"Over the contours");
  Database().InsertRoute(key, route);
  Database().EndTransaction();
  std::vector<double> shown, expected;
  // The expected heights are worked out inside the callback, because the series they are compared
  // with exist only while the dialog is open.
  EXPECT_TRUE(ShowProfileByHand(key, [&](Profile_t& profile) {
    for (std::size_t i = 0; i < profile.GetYSeries().Size(); ++i) {
      shown.push_back(profile.GetYSeries().At(i).GetValue());
      // The contour heights in feet, linear in the longitude between them;
      // a unit of longitude is shorter on the ground by the latitude's cosine.
      const double metresPerUnit =
          geo::kMetresPerSemicircle * std::cos(kLat * (3.14159265358979323846 / 2147483648.0));
      // Turns a sample's distance back into a longitude: from display units to metres, then to map
      // units. kLat is 17/128 of a half turn, about 23.9 degrees, so a unit of longitude measures
      // about 0.914 of one along a meridian.
      const double lon = from.GetLongitude() +
                         profile.GetXSeries().FromDisplay(profile.GetXSeries().At(i).GetValue()) / metresPerUnit;
      // Finds the pair of contours around the sample. k stops at last - 1, so k + 1 stays a valid
      // index even if rounding puts the last sample slightly past the last contour.
      std::size_t k = 0;
      while (k + 1 < last && lon > vdapptest::kTileContourLon[k + 1]) ++k;
      // The share of the way from contour k to the next, 0 at the first and 1 at the second.
      const double t = (lon - vdapptest::kTileContourLon[k]) /
                       (vdapptest::kTileContourLon[k + 1] - vdapptest::kTileContourLon[k]);
      const double feet = vdapptest::kTileContourFeet[k] +
                          t * (vdapptest::kTileContourFeet[k + 1] - vdapptest::kTileContourFeet[k]);
      // Interpolated in feet, then turned into metres with 0.3048, as ToDisplay takes metres and
      // gives the unit of the series.
      expected.push_back(profile.GetYSeries().ToDisplay(feet * 0.3048));
    }
  }));
  // Both lists grow together in the callback, so this also makes sure that expected has 400
  // entries and that the loop below does not run over nothing.
  ASSERT_EQ(shown.size(), 400u);
  // The tolerance grows with the height: a value of 500 may be off by 500 * 0.002 + 0.05 = 1.05.
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_NEAR(shown[i], expected[i], std::abs(expected[i]) * 0.002 + 0.05) << i;
  Finish();
}

}  // namespace
