#pragma once
// Ctrl+F in the running program's frame, with an action on the Find Places
// dialog once it shows, and what the real-input tests of its dialogs share.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "AFX_WindowHarness.h"
#include "dialogs/VD_FindNameDialog.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameFeaturePages.h"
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

// Find Places brought to the front on its Feature page, as a user opens it.
inline fnd::NamePageIntf_t& RaisedFeaturePage(wxDialog& d) {
  auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
  vdapptest::RaiseDialog(d);
  dialog.SelectPage(fnd::kFirstFeatureType);
  vdtest::PumpFor(200);
  return dialog.GetActivePage();
}

// As a hand does it: a click in the name field, what it holds selected and
// the name typed over it, a click on the page's Find button (the name's
// drop-down is open then, and the click must not go to it).
inline void TypeAndClickFind(vdtest::RealInput_t& input, vd::FindNameDialog_t& dialog, const std::string& typed) {
  fnd::NamePageIntf_t& page = dialog.GetActivePage();
  auto& name = vdwx::FindControl<wxTextCtrl>(page, fnd::kIdFeatureName);
  input.Click(name, wxPoint(10, name.GetClientSize().GetHeight() / 2));
  input.Stroke('a', wxMOD_CONTROL);
  input.PostText(typed);
  EXPECT_TRUE(vdtest::PumpUntil([&] { return name.GetValue() == typed; })) << name.GetValue();
  input.ClickMiddle(*page.FindWindow(fnd::NamePageIntf_t::kIdFind));
  EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Find ran no search";
}

}  // namespace vdapptest
