// The hover label of the demo map goes with the pointer: the pointer rests
// on a coast until its label shows, then Go To Position is opened from the
// keyboard, the position typed and the pointer taken off the map before
// Enter, as a user puts it away. The dialog holds the pointer meanwhile, so the
// map is not told of the leave; the label must not stay over the views
// that come after.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_DemoByHand.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "dialogs/VD_GoToDialog.h"
#include "frame/VD_MainFrame.h"
#include "geo/GEO_Position.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"

namespace {

#ifdef VD_DEMO_DIR

class MapWindowHover : public vdapptest::DemoByHand_t {
 protected:
  // Rests the pointer on points round the middle of the map until a label
  // shows; false when none did.
  bool RestOnALabel(vd::MapWindow_t& window) {
    const wxSize size = window.GetClientSize();
    for (int ring = 0; ring < 8; ++ring) {
      for (int i = 0; i < 8; ++i) {
        const int dx = (i % 3 - 1) * ring * 9, dy = (i / 3 - 1) * ring * 7;
        m_input.MoveTo(window, wxPoint(size.x / 2 + dx, size.y / 2 + dy));
        if (vdtest::PumpUntil([&] { return window.GetPopupAnchor() != nullptr; }, 600)) return true;
      }
    }
    return false;
  }
};

#endif

#ifdef VD_DEMO_DIR
TEST_F(MapWindowHover, ALabelGoesWhenThePointerLeavesTheMapWhileGoToIsOpen) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  std::unique_ptr<vdapptest::PaintCounter_t> counting;
  ASSERT_TRUE(StartOnTheDemo(counting));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  vd::MapWindow_t& window = frame.GetMapWindow();
  vdapptest::PaintCounter_t& counter = *counting;
  // The hand tool: a click gives the map the focus and nothing more.
  ASSERT_TRUE(ChooseHandTool(frame));
  // Among the shores and borders of the Mediterranean.
  int completions = counter.completions;
  GoToPosition(frame, "N40 00.000 E20 00.000");
  ASSERT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
  const wxSize size = window.GetClientSize();
  const wxPoint beside = window.ClientToScreen(wxPoint(-80, size.y / 2));
  const char* places[] = {"N10 00.000 E20 00.000", "S20 00.000 W50 00.000", "N60 00.000 E100 00.000"};
  for (const char* place : places) {
    SCOPED_TRACE(place);
    // The map focused by a click of the hand, then the rest on a coast.
    m_input.Click(window, wxPoint(size.x / 2, size.y / 2));
    ASSERT_TRUE(RestOnALabel(window)) << "no label showed round the middle of the map";
    bool typed = false;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      auto& field = vdwx::FindControl<wxTextCtrl>(dialog, vd::GoToDialog_t::kIdPosition);
      m_input.Click(field, wxPoint(field.GetClientSize().x / 2, field.GetClientSize().y / 2));
      m_input.Stroke('a', wxMOD_CONTROL);
      m_input.PostText(place);
      vdtest::PumpUntil([&] { return field.GetValue().ToStdString() == place; }, 3000);
      // Off the map before the position is taken.
      m_input.MoveTo(beside);
      vdtest::PumpFor(200);
      m_input.Stroke(WXK_RETURN);
      vdtest::PumpUntil([&] { return !dialog.IsModal(); }, 3000);
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
      typed = true;
    });
    const geo::Position_t before = window.GetCenter();
    m_input.Stroke('t', wxMOD_CONTROL);
    ASSERT_TRUE(vdtest::PumpUntil([&] { return typed; }, 5000)) << "Ctrl+T did not open Go To Position";
    vdwx::ForgetModalDialogActions();
    ASSERT_FALSE(window.GetCenter() == before) << "the view did not move";
    // A view within the image already assembled completes nothing anew:
    // it is done once the display says so and the window has painted it.
    ASSERT_TRUE(vdapptest::PumpFor([&] { return window.GetDisplay().IsComplete(); }));
    const int paints = counter.paints;
    window.Refresh(false);
    ASSERT_TRUE(vdapptest::PumpFor([&] { return counter.paints > paints; }));
    vdtest::PumpFor(300);
    EXPECT_EQ(window.GetPopupAnchor(), nullptr) << "a label stayed with the pointer off the map";
    EXPECT_TRUE(window.GetPopupList().IsEmpty());
  }
}
#endif

}  // namespace
