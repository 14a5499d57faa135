// The keyboard sweep's harness, shared by the tables of dialogs: a key
// struck through the X server in a dialog as it opens, what it pressed and
// how the dialog ended, and what Escape and Return are to do there.

#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/event.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "VD_DialogLayoutTable.h"
#include "frame/VD_MainFrame.h"
#include "support/RealInput.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_MessageBox.h"

namespace dialogkeys {

using dialoglayout::Case_t;
using dialoglayout::DialogLayout;
using vdapptest::SettleFrame;

// What a key did in the dialog it was struck in: where the keyboard was,
// the button a click was sent for (its action held back) and how the
// dialog ended.
struct KeyOutcome_t {
  bool shown = false;
  wxWindow* focus = nullptr;
  // What had the keyboard, described while it was there.
  std::string focusText;
  // The button that had the keyboard, if a button had it.
  int focusButton = wxID_NONE;
  int clicked = wxID_NONE;
  int defaultId = wxID_NONE;
  // The default button could be pressed when the key was struck.
  bool defaultUsable = false;
  // The user gave the keyboard to a control before (a click on it).
  bool moved = false;
  bool closed = false;
  int returned = wxID_NONE;
  bool hasCancel = false;
};

// The first button click sent in the dialog, recorded and held back
// wherever it would be handled (a page handles its own Find): a device
// dialog's default button would start a transfer, a Find a search.
class ClickRecorder_t : public wxEventFilter {
 public:
  explicit ClickRecorder_t(wxDialog& dialog) : m_dialog(dialog) { wxEvtHandler::AddFilter(this); }
  ~ClickRecorder_t() override { wxEvtHandler::RemoveFilter(this); }
  ClickRecorder_t(const ClickRecorder_t&) = delete;
  ClickRecorder_t& operator=(const ClickRecorder_t&) = delete;
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_BUTTON) return Event_Skip;
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (source == nullptr || wxGetTopLevelParent(source) != &m_dialog) return Event_Skip;
    if (clicked == wxID_NONE) clicked = event.GetId();
    return Event_Processed;
  }
  int clicked = wxID_NONE;

 private:
  wxDialog& m_dialog;
};

// The key struck through the X server as the dialog opens; the dialog has
// the keyboard as a window manager gives it to a new dialog. For Return the
// dialog's default button is waited for until it can be pressed (a device
// dialog's, once its unit is found), for Escape the button it stands for.
inline void StrikeAsItOpens(wxDialog& dialog, int key, KeyOutcome_t& outcome) {
  outcome.shown = true;
  // A loaded machine (the window tests side by side) may take seconds to
  // show and activate a dialog; a key struck before would go elsewhere.
  vdtest::PumpUntil([&] { return dialog.IsShownOnScreen(); }, 10000);
  dialog.Raise();
  vdtest::PumpUntil([&] { return dialog.IsActive(); }, 10000);
  vdtest::PumpFor(150);
  auto* button = dynamic_cast<wxWindow*>(dialog.GetDefaultItem());
  std::unique_ptr<ClickRecorder_t> recorder;
  // A progress dialog ignores a press of its button while its Cancel is off (a
  // unit kind holds it back a while past the done state); the transfer
  // goes on in the dialog's idle time, which this wait is in.
  if (auto* progress = dynamic_cast<tui::ProgressDlgBase_t*>(&dialog)) {
    vdtest::PumpUntil(
        [&] {
          wxTheApp->ProcessIdle();
          return !progress->IsCancelDisabled();
        },
        15000);
  }
  if (key == WXK_RETURN) {
    if (button != nullptr) vdtest::PumpUntil([&] { return button->IsEnabled(); }, 15000);
    vdtest::PumpFor(150);
    recorder = std::make_unique<ClickRecorder_t>(dialog);
  } else if (wxWindow* escape = dialog.FindWindow(dialog.GetEscapeId() == wxID_ANY ? int(wxID_CANCEL)
                                                                                    : dialog.GetEscapeId())) {
    vdtest::PumpUntil([&] { return !escape->IsShown() || escape->IsEnabled(); }, 15000);
    vdtest::PumpFor(150);
  }
  if (button != nullptr) {
    outcome.defaultId = button->GetId();
    outcome.defaultUsable = button->IsShownOnScreen() && button->IsEnabled();
  }
  outcome.hasCancel = dialog.FindWindow(wxID_CANCEL) != nullptr;
  outcome.focus = wxWindow::FindFocus();
  outcome.focusText = outcome.focus != nullptr ? vdwx::DescribeControl(*outcome.focus) : std::string("no control");
  if (dynamic_cast<wxButton*>(outcome.focus) != nullptr) outcome.focusButton = outcome.focus->GetId();
  vdtest::RealInput_t input;
  input.Stroke(key);
  const auto clicked = [&] { return recorder != nullptr && recorder->clicked != wxID_NONE; };
  // Escape always ends the dialog, and so does Return where it has a button
  // to press; either may first stop the dialog's worker, which a loaded
  // machine takes its time over. Return with nothing to press is given a
  // moment to show that it leaves the dialog open.
  const bool ends = key == WXK_ESCAPE || outcome.defaultUsable || outcome.focusButton != wxID_NONE;
  vdtest::PumpUntil([&] { return !dialog.IsModal() || clicked(); }, ends ? 15000 : 1500);
  if (recorder != nullptr) outcome.clicked = recorder->clicked;
  recorder.reset();
  outcome.closed = !dialog.IsModal();
  outcome.returned = dialog.GetReturnCode();
  if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
}

inline void ExpectEscapeCancelled(const char* name, const KeyOutcome_t& outcome) {
  EXPECT_TRUE(outcome.shown) << name;
  EXPECT_NE(outcome.focus, nullptr) << name << ": no control has the keyboard as it opens";
  EXPECT_TRUE(outcome.closed) << name << ": Escape left it open (keyboard on " << outcome.focusText << ")";
  // A dialog without Cancel ends by its one closing button (Close, OK).
  if (outcome.hasCancel) {
    EXPECT_EQ(outcome.returned, wxID_CANCEL) << name;
  }
}

// Return presses the default button, whatever has the keyboard (a list, a
// drop-down, a field, a page tab), as a dialog's Return does. A button the
// user gave the keyboard takes Return itself, as every button that has it
// does (a click on Waypoint's More Details leaves it there, reading Fewer
// Details). While the default button cannot be pressed (no unit found, no
// programmer, nothing found), only a button that has the keyboard is, and
// the dialog stays open. A dialog without a default button takes Return as
// its OK (a finished transfer's progress, whose Enter is OK once done): it
// ends with OK (the toolkit's, or the program's own id 1), whatever button
// had the keyboard.
inline void ExpectReturnTookDefault(const char* name, const KeyOutcome_t& outcome) {
  EXPECT_TRUE(outcome.shown) << name;
  int expected = outcome.defaultUsable ? outcome.defaultId : wxID_NONE;
  if (outcome.focusButton != wxID_NONE && (outcome.moved || !outcome.defaultUsable)) expected = outcome.focusButton;
  if (outcome.defaultId == wxID_NONE && expected == wxID_NONE) return;
  if (outcome.defaultId == wxID_NONE && outcome.clicked == wxID_NONE && outcome.closed &&
      (outcome.returned == wxID_OK || outcome.returned == win::kIdOk))
    return;
  EXPECT_EQ(outcome.clicked, expected) << name << ": Return did not take the button " << expected << " (default "
                                       << outcome.defaultId << (outcome.defaultUsable ? "" : ", disabled")
                                       << "; keyboard on " << outcome.focusText << "; "
                                       << (outcome.closed ? "ended with " + std::to_string(outcome.returned)
                                                          : std::string("left open"))
                                       << ")";
  if (expected == wxID_NONE) {
    EXPECT_FALSE(outcome.closed) << name << ": Return ended it with no button to press";
  }
}

// The case's dialog opened the user's way (and the dialogs on the way to
// it), the key struck there as it opens.
inline KeyOutcome_t OpenCaseAndStrike(DialogLayout& test, vd::MainFrame_t& frame, const Case_t& c, int key) {
  KeyOutcome_t outcome;
  outcome.moved = c.before != nullptr;
  dialoglayout::Walk_t walk{c, false, {}};
  walk.last = [&](wxDialog& dialog) { StrikeAsItOpens(dialog, key, outcome); };
  walk.Arm(0);
  c.open(test, frame);
  vdtest::PumpUntil([&] { return outcome.shown && vdwx::ShownTopLevels().size() <= 1; }, 20000);
  SettleFrame();
  vdwx::ForgetModalDialogActions();
  return outcome;
}

// A test of one case and one key in a program of its own: what a case
// puts in the document to open its dialog can be put there once.
class DialogKeys : public DialogLayout {
 protected:
  void RunKeyCase(const Case_t& c, int key) {
    vdtest::RealInput_t input;
    if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
    const std::shared_ptr<void> products = c.install ? c.install() : nullptr;
    vd::MainFrame_t& frame = Start();
    frame.SetClientSize(900, 640);
    SettleFrame();
    const KeyOutcome_t outcome = OpenCaseAndStrike(*this, frame, c, key);
    if (key == WXK_ESCAPE)
      ExpectEscapeCancelled(c.name, outcome);
    else
      ExpectReturnTookDefault(c.name, outcome);
    Stop();
  }
};

inline std::string KeyName(int key) { return key == WXK_ESCAPE ? "Escape" : "Return"; }

// The keyboard's cases over a table of dialogs, in an order shuffled with a
// fixed seed (a user meets them in no set order). The normal pass strikes
// each dialog once, with a key drawn from the same seed; the soak strikes
// both keys in each.
template <typename CaseT>
std::vector<std::tuple<CaseT, int>> ShuffledKeyCases(const std::vector<CaseT>& table, bool bothKeys) {
  std::mt19937 random(244);
  std::vector<std::tuple<CaseT, int>> cases;
  for (const CaseT& c : table) {
    if (bothKeys) {
      for (int key : {static_cast<int>(WXK_ESCAPE), static_cast<int>(WXK_RETURN)}) cases.emplace_back(c, key);
    } else {
      cases.emplace_back(c, random() % 2 == 0 ? static_cast<int>(WXK_ESCAPE) : static_cast<int>(WXK_RETURN));
    }
  }
  std::shuffle(cases.begin(), cases.end(), random);
  return cases;
}

}  // namespace dialogkeys
