// The progress thread against a recording dialog: the bar, the percentage
// line with its time left and the phase line, and the ways the loop ends.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PWY_ProgressThread.h"
#include "PWY_XferTestSupport.h"
#include "win/WIN_Event.h"

namespace {

using pwytest::Text;

struct Watch_t {
  Watch_t() { pwytest::UseUpdaterTexts(); }
  app::XferProgress_t progress{0, app::kPhaseStart};
  pwytest::XferRecorders_t r;
  app::ProgressThread_t thread{progress, r.dialog, r.fatal};
};

TEST(ProgressThread, ThePercentageLineFollowsTheShareAndTheWaitingPhases) {
  Watch_t w;
  // No total yet: 0 per cent.
  w.thread.ShowProgress();
  EXPECT_EQ(w.r.dialog.Position(), 0);
  EXPECT_EQ(w.r.dialog.Line(tui::kIdcText1),
            win::ResourceString_t(app::kIdsPercentBelowOne, __FILE__, __LINE__).Format(L"0", __FILE__, __LINE__));
  // Just below half a per cent the bar stays at 0; at exactly half it moves
  // to 1 and the time left is shown.
  w.progress.SetPhase(app::kPhaseData, 1000);
  w.progress.SetPosition(4);
  w.thread.ShowProgress();
  EXPECT_EQ(w.r.dialog.Position(), 0);
  w.progress.SetPosition(5);
  w.thread.ShowProgress();
  EXPECT_EQ(w.r.dialog.Position(), 1);
  const std::wstring line = w.r.dialog.Line(tui::kIdcText1);
  const std::wstring marked = win::ResourceString_t(app::kIdsPercentWithTimeLeft, __FILE__, __LINE__)
                                  .FormatArgs({L"1", L"\x1F"}, __FILE__, __LINE__);
  const std::wstring head = marked.substr(0, marked.find(L'\x1F'));
  const std::wstring tail = marked.substr(marked.find(L'\x1F') + 1);
  EXPECT_EQ(line.substr(0, head.size()), head);
  EXPECT_GT(line.size(), head.size() + tail.size()) << "a time left stands between";
  // While the unit prepares a region or after it, 156; the bar still follows.
  for (ioa::Phase_t phase : {app::kPhasePreparing, app::kPhaseWaiting}) {
    w.progress.SetPhase(phase, 100);
    w.progress.SetPosition(40);
    w.thread.ShowProgress();
    EXPECT_EQ(w.r.dialog.Position(), 40);
    EXPECT_EQ(w.r.dialog.Line(tui::kIdcText1), Text(app::kIdsPercentWaiting));
  }
}

TEST(ProgressThread, ThePhaseLineNamesSendingAndCheckingAndAPhaseWithoutATextIsAFault) {
  Watch_t w;
  struct Case_t {
    ioa::Phase_t phase;
    unsigned text;
  };
  for (const Case_t& c : {Case_t{app::kPhaseStart, app::kIdsPhaseStart}, Case_t{app::kPhasePreparing, app::kIdsPhasePreparing},
                          Case_t{app::kPhaseData, app::kIdsPhaseSending}, Case_t{app::kPhaseChecksum, app::kIdsPhaseChecking},
                          Case_t{app::kPhaseWaiting, app::kIdsPhaseChecking}}) {
    w.progress.SetPhase(c.phase, 0);
    w.thread.ShowPhase();
    EXPECT_EQ(w.r.dialog.Line(tui::kIdcText3), Text(c.text));
  }
  // Phase 5 has no text: the loop reports the failure once and shows
  // nothing more.
  w.progress.SetPhase(static_cast<ioa::Phase_t>(5), 0);
  win::Event_t stop(true, false);
  const int before = w.r.dialog.Positions();
  w.thread.Run(stop, 10);
  EXPECT_EQ(w.r.fatal.Count(), 1u);
  EXPECT_EQ(w.r.dialog.Positions(), before);
}

TEST(ProgressThread, Phase13EndsTheLoopWithinOnePassAndTheStopEndsItQuietly) {
  Watch_t w;
  win::Event_t stop(true, false);
  w.progress.SetPhase(app::kPhaseData, 100);
  std::thread loop([&] { w.thread.Run(stop); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto asked = std::chrono::steady_clock::now();
  w.progress.SetPhase(app::kPhaseFinished, 0);
  loop.join();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(app::ProgressThread_t::kTickMilliseconds));

  // A worker that fails and unwinds sets the stop event: nothing is told.
  app::XferProgress_t other(0, app::kPhaseData);
  app::ProgressThread_t stopped(other, w.r.dialog, w.r.fatal);
  std::thread second([&] { stopped.Run(stop); });
  stop.Set();
  second.join();
  EXPECT_EQ(w.r.fatal.Count(), 0u);
}

}  // namespace
