// The harness's answers to modal dialogs: an empty action drops the ones still
// waiting, so a test that cleans up after itself leaves no answer behind for
// the next dialog.
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <string>

#include "AFX_WindowHarness.h"

namespace {

TEST(WindowHarness, AnEmptyActionDropsTheWaitingOnesAndTheNextDialogGetsOnlyTheLaterOne) {
  std::string answered;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    answered += "early;";
    d.EndModal(wxID_CANCEL);
  });
  vdwx::WhenModalDialogShows({});
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    answered += "later;";
    d.EndModal(wxID_OK);
  });
  wxDialog dialog(nullptr, wxID_ANY, "Harness");
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(answered, "later;");
}

}  // namespace
