#pragma once
// Show Profile of a route as a hand presses it: the route's properties
// open, Show Profile is clicked through the X server, and the profile
// dialog that shows is handed to the caller and closed by a click.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <functional>

#include "AFX_WindowHarness.h"
#include "VD_FrameTest.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_RouteDialog.h"
#include "dialogs/VD_RouteStopsPage.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "support/RealInput.h"
#include "vdb/records/VDB_Route.h"

namespace vdapptest {

// The action for the next modal dialog of the type; the harness offers the
// innermost modal dialog, which is the one open now until the next shows.
template <class Dialog_t>
void WhenShows(std::function<void(Dialog_t&)> action) {
  vdwx::WhenModalDialogShows([action](wxDialog& shown) {
    if (auto* dialog = dynamic_cast<Dialog_t*>(&shown))
      action(*dialog);
    else
      WhenShows<Dialog_t>(action);
  });
}

// A click on the dialog's button through the X server, as a hand clicks it.
// Called from the dialog's own loop (the actions of WhenModalDialogShows
// run before the dialog shows: they defer their clicks with CallAfter).
inline void RealClick(wxWindow& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->IsShownOnScreen() && button->IsEnabled()) << id;
  // Once the dialog is up on the screen.
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(button));
  vdtest::PumpUntil([&] { return top != nullptr && top->IsShownOnScreen(); }, 2000);
  vdtest::PumpFor(200);
  vdtest::RealInput_t input;
  input.ClickMiddle(*button);
}

// Opens the route's properties, where Show Profile must be enabled as the
// dialog opens, clicks it by hand, hands the profile dialog that shows to
// `look` and closes it by hand; false when no profile dialog showed.
inline bool ShowProfileByHand(const vdb::RouteId_t& key,
                              const std::function<void(vd::VerticalProfileDialog_t&)>& look) {
  bool profiled = false;
  vdwx::WhenModalDialogShows([&](wxDialog& shownRoute) {
    auto* routeDialog = dynamic_cast<vd::RouteDialog_t*>(&shownRoute);
    if (routeDialog == nullptr) return shownRoute.EndModal(wxID_CANCEL);
    wxWindow* show = routeDialog->FindWindow(vd::RouteStopsPage_t::kShowProfile);
    // Enabled as the dialog opens, before any row is chosen.
    EXPECT_TRUE(show != nullptr && show->IsEnabled());
    WhenShows<vd::VerticalProfileDialog_t>([&](vd::VerticalProfileDialog_t& shown) {
      vd::VerticalProfileDialog_t* profile = &shown;
      profiled = true;
      look(*profile);
      profile->CallAfter([profile] { RealClick(*profile, vd::VerticalProfileDialog_t::kClose); });
    });
    routeDialog->CallAfter([routeDialog] {
      RealClick(*routeDialog, vd::RouteStopsPage_t::kShowProfile);
      vdapptest::SettleFrame();
      routeDialog->OnCancel();
    });
  });
  vd::GetUserDataDialogs().OpenRoute(key, false);
  vdapptest::SettleFrame();
  return profiled;
}

}  // namespace vdapptest
