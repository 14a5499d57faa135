// The fitness progress thread's refreshes: the status line tells the time
// left only from the seventh refresh above 0 per cent, phases show their
// texts, and Done ends in the finished state.
#include <gtest/gtest.h>

#include <string>

#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_FitnessXferThread.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "win/WIN_Event.h"
#include "win/WIN_ResourceString.h"

namespace {

// The tests drive FitnessProgressThread_t by hand against a recording dialog: they change a
// FitnessProgress_t, call Refresh, ShowPhase or Loop in the test's own thread, and read back the
// lines the dialog was given. Progress is the state shared between the two, and the count of
// refreshes above zero is kept from one Refresh to the next, so the order of calls matters. Loop
// has two ends, a return after Done and an exception after the stop event, and both are covered.
std::wstring FitnessString(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

TEST(FitnessProgressThread, TheTimeLeftShowsOnlyFromTheSeventhRefreshAboveZero) {
  kdx::FitnessProgress_t progress(0, kdx::FitnessPhase_t::Starting);
  kdxtest::RecordingDialog_t dialog;
  kdx::FitnessProgressThread_t thread(progress, dialog);
  const std::wstring below = kdx::FitnessStatusText(kdx::kIdsFitnessPercent, {L"0"});
  // A refresh at 0 per cent does not count towards the seven, or the time left would already show
  // at the sixth refresh below.
  thread.Refresh();
  EXPECT_EQ(dialog.Line(tui::kIdcText1), below);
  progress.SetPhase(kdx::FitnessPhase_t::Tracks, 100);
  progress.Advance(10);
  const std::wstring plain = kdx::FitnessStatusText(kdx::kIdsFitnessPercent, {L"10"});
  for (int refresh = 1; refresh <= 6; ++refresh) {
    thread.Refresh();
    EXPECT_EQ(dialog.Line(tui::kIdcText1), plain) << refresh;
  }
  thread.Refresh();
  const std::wstring withTime =
      kdx::FitnessStatusText(kdx::kIdsFitnessPercentWithTimeLeft, {L"10", progress.GetRemainingTimeText()});
  // If both texts were equal, the comparison after it would prove nothing about the time left.
  ASSERT_NE(withTime, plain);
  EXPECT_EQ(dialog.Line(tui::kIdcText1), withTime);
  EXPECT_EQ(dialog.Position(), 10);
  // Back below 1 per cent the count starts again.
  progress.SetPhase(kdx::FitnessPhase_t::Laps, 1000);
  // This refresh has to happen while progress is at 0, as that is when the thread sees the drop
  // and starts its count again. Then 500 of 1000 gives 50 per cent, and six refreshes still show
  // the plain text.
  thread.Refresh();
  progress.Advance(500);
  for (int refresh = 1; refresh <= 6; ++refresh) thread.Refresh();
  EXPECT_EQ(dialog.Line(tui::kIdcText1), kdx::FitnessStatusText(kdx::kIdsFitnessPercent, {L"50"}));
}

TEST(FitnessProgressThread, StatusTextsFillTheArgumentsTheirTextHolds) {
  const std::wstring one = win::ResourceString_t(8420, __FILE__, __LINE__).Get();
  // Text 8420 holds no placeholder, so the surplus argument is ignored and the text comes back
  // unchanged.
  EXPECT_EQ(kdx::FitnessStatusText(8420, {L"x"}), one);
  // 5787 names the product twice.
  const std::wstring twice = kdx::FitnessStatusText(5787, {L"Pellworthy"});
  EXPECT_EQ(twice.find(L"%1$@"), std::wstring::npos);
  // The first and last places of the name differ, so it was filled in at least twice and not only
  // at the first placeholder.
  EXPECT_NE(twice.find(L"Pellworthy"), twice.rfind(L"Pellworthy"));
}

TEST(FitnessProgressThread, PhasesShowTheirTextsAndDoneTheFinishedState) {
  const struct {
    kdx::FitnessPhase_t phase;
    unsigned text;
  } phases[] = {{kdx::FitnessPhase_t::Starting, 5714},
                {kdx::FitnessPhase_t::Runs, 8420},
                {kdx::FitnessPhase_t::Laps, 8421},
                {kdx::FitnessPhase_t::Tracks, 5723}};
  kdx::FitnessProgress_t progress(0, kdx::FitnessPhase_t::Starting);
  kdxtest::RecordingDialog_t dialog;
  kdx::FitnessProgressThread_t thread(progress, dialog);
  for (const auto& row : phases) {
    progress.SetPhase(row.phase, 3);
    thread.ShowPhase();
    EXPECT_EQ(dialog.Line(tui::kIdcText2), FitnessString(row.text));
  }
  // A phase value without a text raises an assertion instead of showing an empty line.
  EXPECT_THROW(kdx::FitnessPhaseText(static_cast<kdx::FitnessPhase_t>(5)), glo::Assert_t);

  progress.SetPhase(kdx::FitnessPhase_t::Done, 0);
  const win::Event_t stop(true, false);
  // The event is not set, so the loop can return only because it sees the Done phase.
  thread.Loop(stop, 10);
  EXPECT_EQ(dialog.Title(), FitnessString(5711));
  EXPECT_EQ(dialog.Line(tui::kIdcText3), FitnessString(8422));
  EXPECT_EQ(dialog.Line(tui::kIdcText1), L"");
  EXPECT_TRUE(dialog.Done());
}

TEST(FitnessProgressThread, TheStopEventEndsTheLoop) {
  kdx::FitnessProgress_t progress(0, kdx::FitnessPhase_t::Starting);
  kdxtest::RecordingDialog_t dialog;
  kdx::FitnessProgressThread_t thread(progress, dialog);
  const win::Event_t stop(true, true);
  // With the event set from the start, the loop leaves by throwing and the dialog never gets its
  // finished state, so a stopped transfer does not look like a completed one.
  EXPECT_THROW(thread.Loop(stop, 10), glo::Terminate_t);
  EXPECT_FALSE(dialog.Done());
}
