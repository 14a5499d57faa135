#pragma once
// The main frame started as at a first run, for the frame's window tests.

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <string>

#include "VD_AppTest.h"
#include "support/RealInput.h"
#include "VD_Registry.h"
#include "win/WIN_RegKey.h"

namespace vdapptest {

// A command as a menu, tool bar or window sends it from origin.
inline void SendCommandFrom(wxWindow& origin, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&origin);
  origin.GetEventHandler()->ProcessEvent(event);
}

// What the frame's update query answers for a command of the menu bar.
struct CommandState_t {
  bool enabled = true;
  bool checked = false;
  std::wstring text;
};

inline CommandState_t AskCommandState(wxFrame& frame, int id) {
  wxUpdateUIEvent event(id);
  event.SetEventObject(frame.GetMenuBar());
  frame.GetEventHandler()->ProcessEvent(event);
  CommandState_t state;
  if (event.GetSetEnabled()) state.enabled = event.GetEnabled();
  if (event.GetSetChecked()) state.checked = event.GetChecked();
  if (event.GetSetText()) state.text = event.GetText().ToStdWstring();
  return state;
}

// Lets the window system and the idle handlers run. Each yield ends with an
// idle pass; one more after it would ask again what the pass just asked
// (the frame's update handlers and the places of the windows, some 2.5 ms
// of CPU a pass under the sanitizers).
inline void SettleFrame() {
  for (int i = 0; i < 10; ++i) {
    wxTheApp->Yield(true);
  }
}

class FrameTest_t : public AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    // A first run: no placement, no pane width, no layout.
    vd::Registry_t& settings = vd::Registry_t::Instance();
    settings.FrameRect().ResetToDefault();
    settings.StartMaximized().ResetToDefault();
    settings.SplitSize().ResetToDefault();
    settings.ShowingFormView().Set(true);
    settings.ActivePage().Set(0);
    settings.CurrentTool().ResetToDefault();
    settings.ShowMiniMap().ResetToDefault();
    win::GetSettingsKey().DeleteKeyTree(L"ToolBars\\DockState");
    // The pointer is left where the last test put it: over the new map it
    // would show the hover text of whatever lies under it. The screen's far
    // corner is outside every window these tests make.
    vdtest::RealInput_t input;
    if (input.IsReady()) {
      const wxSize screen = wxGetDisplaySize();
      input.MoveTo(wxPoint(screen.GetWidth() - 1, screen.GetHeight() - 1));
    }
  }
  vd::MainFrame_t& Start() {
    vd::Application_t& app = MakeApp();
    EXPECT_TRUE(app.InitInstance({}));
    vd::MainFrame_t& frame = vd::GetMainFrame();
    frame.OnFirstActivation();
    SettleFrame();
    return frame;
  }
  // Closes the frame as the user would and ends the application.
  void Stop() {
    vd::GetMainFrame().Close();
    m_app->ExitInstance();
    m_app.reset();
    SettleFrame();
  }
  static bool Shown(vd::MainFrame_t& frame, unsigned id) {
    return frame.GetDockManager().GetPane(&frame.GetToolBar(id)).IsShown();
  }
};

}  // namespace vdapptest
