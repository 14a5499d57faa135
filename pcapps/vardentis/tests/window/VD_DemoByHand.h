#pragma once
// The program on the demo product, driven by hand: the real pointer and
// keys, and View > Go To Position... as a user gives it.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "dialogs/VD_GoToDialog.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "model/VD_CommandIds.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif

namespace vdapptest {

// The menu opened and the item chosen with the real pointer, the position
// typed over the field's text (all of it chosen first) and Enter struck;
// or, with no text, Escape. Answers the field's text as the dialog opened.
inline std::wstring GoToPosition(vdtest::RealInput_t& input, vd::MainFrame_t& frame, const std::string& text) {
  std::wstring shown;
  bool done = false;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto& field = vdwx::FindControl<wxTextCtrl>(dialog, vd::GoToDialog_t::kIdPosition);
    shown = field.GetValue().ToStdWstring();
    if (text.empty()) {
      input.Stroke(WXK_ESCAPE);
    } else {
      input.Click(field, wxPoint(field.GetClientSize().x / 2, field.GetClientSize().y / 2));
      input.Stroke('a', wxMOD_CONTROL);
      input.PostText(text);
      vdtest::PumpUntil([&] { return field.GetValue().ToStdString() == text; }, 3000);
      input.Stroke(WXK_RETURN);
    }
    vdtest::PumpUntil([&] { return !dialog.IsModal(); }, 3000);
    if (dialog.IsModal()) {
      ADD_FAILURE() << "the dialog stayed open at " << text;
      dialog.EndModal(wxID_CANCEL);
    }
    done = true;
  });
  wxMenu* view = input.OpenMenu(frame, L"View");
  EXPECT_NE(view, nullptr);
  if (view != nullptr) {
    input.ChooseItem(*view, vd::ToWindowId(vd::cmd::kGoToPosition));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return done; }, 5000)) << "Go To Position did not open";
  }
  vdwx::ForgetModalDialogActions();
  return shown;
}

#ifdef VD_DEMO_DIR
// A fresh start on the demo, the pointer put away at the end.
class DemoByHand_t : public FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    RegisterDemoProduct();
  }
  void TearDown() override {
    m_input.MoveTo(wxPoint(1270, 1010));
    FrameTest_t::TearDown();
  }
  static std::wstring ScaleName(const vd::MapWindow_t& window) {
    const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
    return names[names.size() - 1 - std::size_t(window.GetZoomLevel())];
  }
  std::wstring GoToPosition(vd::MainFrame_t& frame, const std::string& text) {
    return vdapptest::GoToPosition(m_input, frame, text);
  }
  // Starts the program on the demo, raised, its first view complete and the
  // counter counting its window's paints and views; false when it is not.
  bool StartOnTheDemo(std::unique_ptr<PaintCounter_t>& counter) {
    vd::MainFrame_t& frame = Start();
    vd::MapWindow_t& window = frame.GetMapWindow();
    EXPECT_EQ(window.GetProductSelection().GetId(), demomap::kProductKey);
    frame.Raise();
    counter = std::make_unique<PaintCounter_t>(window);
    const bool complete = WaitForCompleteView(window, *counter, -1);
    EXPECT_TRUE(complete) << "the first view";
    return complete && window.GetProductSelection().GetId() == demomap::kProductKey;
  }
  // Tools > Hand chosen from the menu: a click then gives the map the
  // focus and nothing more, and a drag moves the map. False when the menu
  // did not open.
  bool ChooseHandTool(vd::MainFrame_t& frame) {
    wxMenu* tools = m_input.OpenMenu(frame, L"Tools");
    if (tools == nullptr) return false;
    m_input.ChooseItem(*tools, vd::ToWindowId(vd::MapWindow_t::kHandToolCommand));
    return true;
  }
  vdtest::RealInput_t m_input;
};
#endif

}  // namespace vdapptest
