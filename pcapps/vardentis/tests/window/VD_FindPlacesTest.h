#pragma once
// Ctrl+F in the running program's frame, with an action on the Find Places
// dialog once it shows, and what the real-input tests of its dialogs share.

#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <functional>

#include "AFX_WindowHarness.h"
#include "frame/VD_MainFrame.h"
#include "VD_Pump.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

namespace vdapptest {

inline int PressCtrlF(vd::MainFrame_t& frame, std::function<void(wxDialog&)> action) {
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    ++shown;
    action(d);
  });
  frame.Raise();
  PumpUntil([&] { return frame.IsActive(); });
  wxUIActionSimulator keys;
  keys.Char('F', wxMOD_CONTROL);
  PumpUntil([&] { return shown == 1; });
  return shown;
}

// Brought to the front as a window manager would bring a new dialog.
inline void RaiseDialog(wxDialog& d) {
  d.Raise();
  vdtest::PumpUntil([&] { return d.IsActive(); });
}

// The action on the next modal dialog that shows over `over` (raised
// first), then `open` run, which opens it by real input: the dialog over
// which it opens stays the active modal one until then. How often it
// showed (1 when all went well).
inline int WhenOpenedOver(wxDialog& over, const std::function<void()>& open,
                          const std::function<void(wxDialog&)>& action) {
  int shown = 0;
  std::function<void(wxDialog&)> answer = [&](wxDialog& d) {
    if (&d == &over) {
      vdwx::WhenModalDialogShows(answer);
      return;
    }
    ++shown;
    RaiseDialog(d);
    action(d);
  };
  vdwx::WhenModalDialogShows(answer);
  open();
  vdtest::PumpUntil([&] { return shown == 1; });
  vdwx::ForgetModalDialogActions();
  return shown;
}

}  // namespace vdapptest
