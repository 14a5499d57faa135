#pragma once
// Ctrl+F in the running program's frame, with an action on the Find Places
// dialog once it shows; how often it showed (1 when all went well).

#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <functional>

#include "AFX_WindowHarness.h"
#include "frame/VD_MainFrame.h"
#include "VD_Pump.h"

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

}  // namespace vdapptest
