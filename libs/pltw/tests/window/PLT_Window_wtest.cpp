/*
 * Drives a real plot window inside a real dialog and checks what reaches the graph: painting,
 * cursors, clicks, zoom drags, scrolling and the Scale Settings dialog. The fixture builds the
 * profile, puts the window in the place of a plain control and waits for a first paint; a test
 * calls Open() before anything else. Mouse, cursor and scroll events are handed straight to the
 * window's event handler, so their effects can be read on the next line, while painting needs the
 * event loop to run.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>

#include <cmath>
#include <memory>

#include "AFX_WindowHarness.h"
#include "PLT_DialogInput.h"
#include "PLT_ProfileFixture.h"
#include "pltw/PLT_Window.h"

namespace {

using Listener_t = plttest::RecordingListener_t;

// Both ends are included: Steps(0, 1000, 100) gives 11 values. The small tolerance keeps the last
// one when repeated addition overshoots slightly; step must be above zero or the loop does not
// end.
std::vector<double> Steps(double from, double to, double step) {
  std::vector<double> out;
  for (double v = from; v <= to + 1e-9; v += step) out.push_back(v);
  return out;
}

// A test dialog with the plot window in the place of its custom control,
// over a profile of 0 to 1000 m rising from 100 to 300 m.
class PlotWindow : public ::testing::Test {
 protected:
  static constexpr int kPlotId = 1100;

  // The order matters: the placeholder control must exist before SubclassDlgItem() can take its id
  // and rectangle and destroy it, and the paint counter must be bound before Paint() waits on it.
  // The elevations are 100 + d / 5, so 200 m at 500 m and 220 m at 600 m, which the tests rely on.
  void Open(long style = 0) {
    std::vector<double> elevations;
    for (double d : Steps(0, 1000, 100)) elevations.push_back(100 + d / 5);
    m_profile = std::make_unique<plttest::Profile_t>(Steps(0, 1000, 100), elevations, plttest::ProfileSettings(),
                                                     &m_listener);
    m_dialog = new wxDialog(nullptr, wxID_ANY, "Profile", wxDefaultPosition, wxSize(560, 420));
    new wxWindow(m_dialog, kPlotId, wxPoint(10, 10), wxSize(500, 350));
    // A second control, so that the dialog does not stretch its only child.
    new wxButton(m_dialog, wxID_OK, "OK", wxPoint(10, 370));
    m_window = new plt::VerticalProfileWindow_t(m_profile->graph.get());
    m_window->SubclassDlgItem(kPlotId, m_dialog, style);
    m_window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      // Skip() passes the event on to the window's own handler; without it this counter would
      // swallow the paint.
      e.Skip();
      ++m_paints;
    });
    m_dialog->Show();
    Paint();
  }
  // Destroy() only schedules the dialog's deletion, which happens while events are processed. The
  // graph must live as long as the window that points to it, so the profile is released after the
  // yields.
  void TearDown() override {
    if (m_dialog != nullptr) m_dialog->Destroy();
    m_dialog = nullptr;
    for (int i = 0; i < 5; ++i) wxYield();
    m_profile.reset();
  }
  // Paints the window and waits for it.
  void Paint() {
    // Refresh() merely marks the window as dirty, so the loop runs events until the counter moves,
    // giving up after 2000 rounds of at least 5 ms, about ten seconds.
    const int before = m_paints;
    m_window->Refresh();
    for (int i = 0; i < 2000 && m_paints == before; ++i) {
      wxYield();
      wxMilliSleep(5);
    }
    ASSERT_GT(m_paints, before);
  }
  // The flags give the state that goes with the event: the button just pressed counts as down in
  // its press, and as up in its release.
  void Mouse(wxEventType type, int x, int y, bool left, bool right = false, bool shift = false, bool ctrl = false) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetLeftDown(left);
    e.SetRightDown(right);
    e.SetShiftDown(shift);
    e.SetControlDown(ctrl);
    e.SetEventObject(m_window);
    m_window->GetEventHandler()->ProcessEvent(e);
  }
  wxCursor CursorAt(float x, float y) {
    // With parentheses instead of braces this line would declare a function.
    wxSetCursorEvent e{wxCoord(x), wxCoord(y)};
    e.SetEventObject(m_window);
    m_window->GetEventHandler()->ProcessEvent(e);
    return e.GetCursor();
  }
  const gdi::Rect_t& Plot() { return m_profile->graph->GetPlotArea(); }
  plt::VerticalProfileSelector_t& Selector() { return m_profile->graph->GetProfileSelector(); }

  Listener_t m_listener;
  std::unique_ptr<plttest::Profile_t> m_profile;
  wxDialog* m_dialog = nullptr;
  // Belongs to m_dialog, which deletes it as its child; not to be used once the dialog is
  // destroyed.
  plt::VerticalProfileWindow_t* m_window = nullptr;
  int m_paints = 0;
};

TEST_F(PlotWindow, TakesThePlaceOfTheCustomControlAndPaintsTheProfile) {
  Open();
  EXPECT_EQ(m_dialog->FindWindow(kPlotId), m_window);
  EXPECT_EQ(m_window->GetName(), plt::kPlotWindowClass);
  EXPECT_EQ(m_window->GetRect(), wxRect(10, 10, 500, 350));
  const gdi::DibSection_t* back = m_window->GetBackBuffer();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetWidth(), 500);
  ASSERT_GT(Plot().width, 0);
  // The fill below the curve at 500 m, in the window's own picture.
  const gdi::Point_t at = m_profile->graph->GetProjector().Project({500, 200});
  EXPECT_TRUE(plttest::Near(back->GetPixel(int(at.x), int(at.y) + 10), 0xFF00C000u))
      << std::hex << back->GetPixel(int(at.x), int(at.y) + 10);
}

TEST_F(PlotWindow, TheCursorFollowsTheModeOverThePlotAndIsTheArrowBeyondIt) {
  Open();
  const wxCursor marker = plt::GetPlotCursor(plt::kMarkerCursor);
  const wxCursor zoom = plt::GetPlotCursor(plt::kZoomCursor);
  ASSERT_TRUE(marker.IsOk());
  ASSERT_TRUE(zoom.IsOk());
  // If both ids gave the same picture, the comparisons below could not tell the modes apart.
  EXPECT_FALSE(marker.IsSameAs(zoom));
  const gdi::Rect_t a = Plot();
  const float midX = std::round(a.x + a.width / 2), midY = std::round(a.y + a.height / 2);
  struct Case_t {
    float x, y;
    bool over;
  };
  // Client points are whole pixels: the first and last ones within 5
  // pixels beside and 3 above and below the plot, and their neighbours out.
  const float left = std::ceil(a.x - 5), right = std::ceil(a.Right() + 5) - 1;
  // With a top edge at 20.5 the first pixel over the plot is ceil(17.5) = 18. With a bottom edge
  // at 320 the limit is 323 and the last pixel ceil(323) - 1 = 322, as the far limit itself is
  // already outside.
  const float top = std::ceil(a.y - 3), bottom = std::ceil(a.Bottom() + 3) - 1;
  const Case_t points[] = {{midX, midY, true},       {left, midY, true},    {left - 1, midY, false},
                           {right, midY, true},      {right + 1, midY, false}, {midX, top, true},
                           {midX, top - 1, false},   {midX, bottom, true},  {midX, bottom + 1, false}};
  for (const bool zoomMode : {false, true}) {
    if (zoomMode) m_window->SetZoomMode();
    else m_window->SetBlueMarkerMode();
    for (const Case_t& c : points) {
      SCOPED_TRACE(testing::Message() << zoomMode << " at " << c.x << "," << c.y);
      const unsigned expected = !c.over ? plt::kArrowCursor : zoomMode ? plt::kZoomCursor : plt::kMarkerCursor;
      EXPECT_EQ(m_window->OnSetCursorAt(int(c.x), int(c.y)), expected);
      const wxCursor shown = CursorAt(c.x, c.y);
      EXPECT_TRUE(shown.IsSameAs(!c.over ? *wxSTANDARD_CURSOR : zoomMode ? zoom : marker));
    }
  }
  m_window->SetRedMarkerMode();
  EXPECT_TRUE(m_window->IsRedMarkerMode());
  EXPECT_EQ(m_window->OnSetCursorAt(int(midX), int(midY)), plt::kMarkerCursor);
}

TEST_F(PlotWindow, AClickWithShiftOrCtrlOrAnotherButtonDownDoesNotReachTheGraph) {
  Open();
  const gdi::Rect_t a = Plot();
  const int x = int(a.x + a.width / 2), y = int(a.y + a.height / 2);
  struct Case_t {
    const char* what;
    bool shift, ctrl, right;
  };
  // The modifiers and the right button go with the release too, so neither half of the click is a
  // plain one.
  for (const Case_t& c : {Case_t{"shift", true, false, false}, Case_t{"ctrl", false, true, false},
                          Case_t{"with the right button", false, false, true}}) {
    SCOPED_TRACE(c.what);
    Mouse(wxEVT_LEFT_DOWN, x, y, true, c.right, c.shift, c.ctrl);
    Mouse(wxEVT_LEFT_UP, x, y, false, c.right, c.shift, c.ctrl);
    EXPECT_FALSE(Selector().GetMarkerA().IsSet());
  }
  // A plain click places marker A on the curve.
  Mouse(wxEVT_LEFT_DOWN, x, y, true);
  EXPECT_TRUE(m_window->HasCapture());
  Mouse(wxEVT_LEFT_UP, x, y, false);
  EXPECT_FALSE(m_window->HasCapture());
  ASSERT_TRUE(Selector().GetMarkerA().IsSet());
  // The plot is narrower than the 500 pixel window, so one pixel spans more than 2 m of the 1000
  // m; the tolerance allows for the click falling on a whole pixel.
  EXPECT_NEAR(Selector().GetMarkerA().Get().first, 500, 5);
}

TEST_F(PlotWindow, AZoomDragReportsItsRangeInMetres) {
  Open();
  m_window->SetZoomMode();
  EXPECT_TRUE(m_window->IsZoomMode());
  const gdi::Rect_t a = Plot();
  const int y = int(a.y + a.height / 2);
  const auto xOf = [&](double metres) { return int(m_profile->graph->GetProjector().Project({metres, 0}).x); };
  Mouse(wxEVT_LEFT_DOWN, xOf(200), y, true);
  Mouse(wxEVT_MOTION, xOf(600), y, true);
  Mouse(wxEVT_LEFT_UP, xOf(600), y, false);
  EXPECT_EQ(m_listener.events, std::vector<std::string>{"range"});
  EXPECT_NEAR(m_window->GetDragStartValue().first, 200, 3);
  EXPECT_NEAR(m_window->GetDragEndValue().first, 600, 3);
  // The elevation comes from the curve, 100 + 600 / 5 = 220, not from the pointer, which stays at
  // half the plot's height.
  EXPECT_NEAR(m_window->GetDragEndValue().second, 220, 1);
  // A right click over the plot asks to zoom out.
  Mouse(wxEVT_RIGHT_DOWN, xOf(600), y, false, true);
  Mouse(wxEVT_RIGHT_UP, xOf(600), y, false);
  EXPECT_EQ(m_listener.events, (std::vector<std::string>{"range", "out"}));
}

TEST_F(PlotWindow, TheScrollBarsShowTheViewAndMoveIt) {
  Open(wxHSCROLL | wxVSCROLL);
  EXPECT_EQ(m_window->GetScrollRange(wxHORIZONTAL), 65535);
  // A thumb as long as the range means that the whole profile is in view; zooming in shortens it.
  EXPECT_EQ(m_window->GetScrollThumb(wxHORIZONTAL), 65535);
  m_window->ZoomIn();
  Paint();
  // A reference to the graph's own scale, so GetMin() gives the new value after the scroll.
  const plt::ScaleIntf_t& horizontal = m_profile->graph->GetHorizontalScale();
  EXPECT_LT(m_window->GetScrollThumb(wxHORIZONTAL), 65535);
  const int before = m_window->GetScrollPos(wxHORIZONTAL);
  const double shownBefore = horizontal.GetMin();
  wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
  line.SetEventObject(m_window);
  m_window->GetEventHandler()->ProcessEvent(line);
  Paint();
  EXPECT_GT(horizontal.GetMin(), shownBefore);
  EXPECT_GT(m_window->GetScrollPos(wxHORIZONTAL), before);
}

TEST_F(PlotWindow, ARightClickOnTheElevationScaleOpensTheScaleSettings) {
  Open();
  const gdi::Rect_t band = m_profile->graph->GetVerticalAxisBand();
  const int x = int(band.x + band.width / 2), y = int(band.y + band.height / 2);
  plt::VerticalProfileScale_t& scale = m_profile->graph->GetProfileScale();
  // The user fixes the endpoints at 50 and 400 m.
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Scale Settings");
    // Fixed endpoints are chosen first, since the fields are disabled under autoscale. The minimum
    // is entered before the maximum, and 50 and 400 are far enough apart that neither is moved.
    pltwtest::ChooseRadio(d, plt::VerticalProfileScaleSettings_t::kIdFixed);
    pltwtest::EnterText(d, plt::VerticalProfileScaleSettings_t::kIdMinimum, "50");
    pltwtest::EnterText(d, plt::VerticalProfileScaleSettings_t::kIdMaximum, "400");
    vdwx::ClickButton(d, 1);
  });
  Mouse(wxEVT_RIGHT_DOWN, x, y, false, true);
  Mouse(wxEVT_RIGHT_UP, x, y, false);
  // The dialog has opened and closed within the two Mouse() calls, so the limits can be read
  // without running events.
  ASSERT_TRUE(scale.HasFixedLimits());
  EXPECT_DOUBLE_EQ(scale.GetFixedMin().Get(), 50);
  EXPECT_DOUBLE_EQ(scale.GetFixedMax().Get(), 400);
  Paint();
  EXPECT_DOUBLE_EQ(scale.GetMin(), 50);
  EXPECT_DOUBLE_EQ(scale.GetMax(), 400);

  // "Use autoscaled endpoints" and OK clear them, whatever the fields hold.
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    pltwtest::ChooseRadio(d, plt::VerticalProfileScaleSettings_t::kIdAutoscale);
    vdwx::ClickButton(d, 1);
  });
  Mouse(wxEVT_RIGHT_DOWN, x, y, false, true);
  Mouse(wxEVT_RIGHT_UP, x, y, false);
  EXPECT_FALSE(scale.HasFixedLimits());
  // A right click beside the scale opens nothing.
  const gdi::Rect_t a = Plot();
  Mouse(wxEVT_RIGHT_DOWN, int(a.x + 20), y, false, true);
  Mouse(wxEVT_RIGHT_UP, int(a.x + 20), y, false);
  EXPECT_FALSE(scale.HasFixedLimits());
}

}  // namespace
