// The transfer progress threads and the link-protocol adapter against a
// dialog that records what it is told and a progress whose phase clock the
// test sets.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dio/DIO_AccessPoint.h"
#include "err/ERR_FatalDialog.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/devices/KDX_PalmXferThread.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/transfer/KDX_IOAProgressAdapter.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "plm/PLM_Desktop.h"
#include "plm/PLM_Utilities.h"
#include "plm/tests/PLM_DesktopFolder.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Event.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace {

using kdxtest::ForwardingUi_t;
using kdxtest::Recorders_t;
using kdxtest::RecordingDialog_t;
using kdxtest::RecordingFatal_t;
using kdxtest::RecordingMessages_t;

// Fetches a text by its resource id, so that an expectation can name the id in place of a copy of
// the text. The second form also fills in the arguments, as in Res(5888, {L"37"}), which gives
// "37% complete".
std::wstring Res(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
std::wstring Res(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// The clock seam: the time spent in the phase is what the test says.
class ClockedProgress_t : public kdx::Progress_t {
 public:
  ClockedProgress_t() : kdx::Progress_t(0, ioa::Phase_t::kInitializing) {}
  unsigned GetPhaseElapsed() const override { return elapsed; }
  // Atomic because in LoopRun_t the loop runs on a thread of its own while the test holds the same
  // progress.
  std::atomic<unsigned> elapsed{0};
};

class ClockedAdapter_t : public kdx::IOAProgressAdapter_t {
 public:
  using kdx::IOAProgressAdapter_t::IOAProgressAdapter_t;
  unsigned GetPhaseElapsed() const override { return elapsed; }
  std::atomic<unsigned> elapsed{0};
};

// The same number means different things to different tables: 4 is the map set for mass storage,
// the erasing of the old map set for a receiver and the long sending phase for the Palm. The tests
// therefore pass plain numbers and cast them here.
ioa::Phase_t P(unsigned phase) { return static_cast<ioa::Phase_t>(phase); }

// One progress thread of a kind over its own recorders.
template <class Thread_t>
struct Rig_t {
  explicit Rig_t(std::int32_t direction) : thread(progress, dialog, fatal, direction) {}
  // The tests unpack a rig with a structured binding, which goes by declaration order, so a member
  // added or moved here changes what their names refer to. The thread comes last because it is
  // built over the other three.
  ClockedProgress_t progress;
  RecordingDialog_t dialog;
  RecordingFatal_t fatal;
  Thread_t thread;
};

}  // namespace

TEST(TransferProgress, MassStoragePhasesGoIntoTheMiddleLine) {
  const std::vector<std::pair<unsigned, unsigned>> cases = {
      {0, 5714}, {1, 5717}, {2, 5716}, {3, 8431}, {4, 5748}, {5, 8434}};
  for (const auto& [phase, id] : cases) {
    for (std::int32_t direction : {0, 1}) {
      Rig_t<kdx::MSTORProgressThread_t> rig(direction);
      auto& [progress, dialog, fatal, thread] = rig;
      progress.SetPhase(P(phase), 10);
      thread.ShowPhase();
      EXPECT_EQ(dialog.Line(tui::kIdcText2), Res(id)) << phase;
      // The recorder gives "<unset>" for a line that was not written, so this shows that the phase
      // left the top line alone, not that it wrote an empty text there.
      EXPECT_EQ(dialog.Line(tui::kIdcText1), L"<unset>") << phase;
    }
  }
  EXPECT_EQ(Res(5748), L"Transferring map set...");
  EXPECT_EQ(Res(8434), L"Transferring user data...");
}

TEST(TransferProgress, TheRemainingTimeShowsFromTheSeventhUpdateAtOnePercentOrMore) {
  Rig_t<kdx::MSTORProgressThread_t> rig(0);
  auto& [progress, dialog, fatal, thread] = rig;
  progress.SetPhase(P(4), 100);
  progress.SetPosition(37);
  // With 37 of 100 done after 10000 ms, the remaining 63 take 10000 * 63 / 37, about 17027 ms,
  // which is shown as 17 seconds. The fixed clock keeps this figure the same however slowly the
  // test runs.
  progress.elapsed = 10000;
  const std::wstring plain = Res(5888, {L"37"});
  EXPECT_EQ(plain, L"37% complete");
  // Six updates give the plain percentage even though position and time would already allow an
  // estimate. The seventh, after the loop, adds it, so here the count of updates decides and not
  // the clock.
  for (int update = 1; update <= 6; ++update) {
    thread.ShowPosition();
    EXPECT_EQ(dialog.Line(tui::kIdcText3), plain) << update;
  }
  thread.ShowPosition();
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"37% complete, 17 second(s) remaining");
  EXPECT_EQ(dialog.Position(), 37);
  // A drop below 1 % starts the count again.
  progress.SetPosition(0);
  thread.ShowPosition();
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"0% complete");
  // Back at the same position with the same time, the text is plain again for six updates. The
  // earlier seven no longer count after the one update at 0 %.
  progress.SetPosition(37);
  for (int update = 1; update <= 6; ++update) {
    thread.ShowPosition();
    EXPECT_EQ(dialog.Line(tui::kIdcText3), plain) << update;
  }
  thread.ShowPosition();
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"37% complete, 17 second(s) remaining");
}

TEST(TransferProgress, ReceiversShowTheirPhaseInTheTopLineInTheDirectionsForm) {
  // Each row has the phase, its text for direction 0 and its text for direction 1. Initializing
  // and erasing read the same both ways; the others swap Sending for Receiving.
  const std::vector<std::tuple<unsigned, std::wstring, std::wstring>> cases = {
      {0, L"Initializing...", L"Initializing..."},
      {4, L"Erasing previous map set...", L"Erasing previous map set..."},
      {5, L"Sending waypoint category names...", L"Receiving waypoint category names..."},
      {6, L"Sending proximity waypoint information...", L"Receiving proximity waypoint information..."},
      {7, L"Sending waypoints...", L"Receiving waypoints..."},
      {8, L"Sending routes...", L"Receiving routes..."},
      {9, L"Sending tracks...", L"Receiving tracks..."},
      {12, L"Sending map set...", L"Receiving map set..."}};
  for (const auto& [phase, sending, receiving] : cases) {
    for (std::int32_t direction : {0, 1}) {
      Rig_t<kdx::GpsProgressThread_t> rig(direction);
      auto& [progress, dialog, fatal, thread] = rig;
      progress.SetPhase(P(phase), 10);
      thread.ShowPhase();
      EXPECT_EQ(dialog.Line(tui::kIdcText1), direction == 0 ? sending : receiving) << phase;
    }
  }
  // Phase 4: the receiver erases; the bar still moves.
  Rig_t<kdx::GpsProgressThread_t> rig(0);
  auto& [progress, dialog, fatal, thread] = rig;
  progress.SetPhase(P(4), 10);
  progress.SetPosition(5);
  thread.ShowPosition();
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"(this may take a few minutes)");
  // Position 5 of a total of 10 gives 50: the dialog is told percent, not the raw position. The
  // fixed bottom line replaces the percentage text but not the movement of the bar.
  EXPECT_EQ(dialog.Position(), 50);
}

TEST(TransferProgress, RemovableMediaShowTheirPhaseInTheMiddleLine) {
  // Phases 7 and 12 share one text here, where a receiver's table has waypoints for 7 and the map
  // set for 12. The direction is 1 throughout, and yet no text speaks of receiving.
  const std::vector<std::pair<unsigned, std::wstring>> cases = {
      {11, L"Transferring map set..."}, {7, L"Transferring user data..."}, {12, L"Transferring user data..."},
      {3, L"Building traffic files..."}};
  for (const auto& [phase, text] : cases) {
    Rig_t<kdx::RemovableMediaProgressThread_t> rig(1);
    auto& [progress, dialog, fatal, thread] = rig;
    progress.SetPhase(P(phase), 10);
    thread.ShowPhase();
    EXPECT_EQ(dialog.Line(tui::kIdcText2), text) << phase;
  }
}

TEST(TransferProgress, PalmPhasesAndTheLongSendingPhase) {
  const std::vector<std::pair<unsigned, std::wstring>> cases = {{0, L"Initializing..."},
                                                                {1, L"Building index files..."},
                                                                {2, L"Building traffic files..."},
                                                                {3, L"Building map set..."},
                                                                {4, L"Sending map set..."}};
  for (const auto& [phase, text] : cases) {
    Rig_t<kdx::PalmProgressThread_t> rig(0);
    auto& [progress, dialog, fatal, thread] = rig;
    // Seeds the middle line so that a line left alone can be told from one that was cleared. Phase
    // 0 keeps "before", while phases 1 to 4 empty it.
    dialog.SetItemText(tui::kIdcText2, L"before");
    progress.SetPhase(P(phase), 10);
    thread.ShowPhase();
    EXPECT_EQ(dialog.Line(tui::kIdcText1), text) << phase;
    EXPECT_EQ(dialog.Line(tui::kIdcText2), phase == 0 ? L"before" : L"") << phase;
    EXPECT_EQ(dialog.BarShown(), phase != 4) << phase;
    // In phase 4 the bar is hidden and Cancel is disabled together. In the other four phases both
    // are available.
    EXPECT_EQ(dialog.CancelEnabled(), phase != 4) << phase;
  }
  // Every tick of phase 4 keeps the bottom line, whatever the position.
  Rig_t<kdx::PalmProgressThread_t> rig(0);
  auto& [progress, dialog, fatal, thread] = rig;
  progress.SetPhase(P(4), 100);
  // The 40 comes seven times, which with 10 seconds on the clock is enough for the mass-storage
  // thread to add a remaining time. Here neither that count nor the jump to 90 may replace the
  // fixed text.
  for (int position : {0, 40, 40, 40, 40, 40, 40, 40, 90}) {
    progress.SetPosition(position);
    progress.elapsed = 10000;
    thread.ShowPosition();
    EXPECT_EQ(dialog.Line(tui::kIdcText3), L"(this may take a few minutes)") << position;
  }
}

TEST(TransferProgress, PalmCompletionAsksForAHotSyncAfterASend) {
  struct Case_t {
    std::int32_t direction;
    std::wstring title, middle, bottom;
  };
  const Case_t cases[] = {
      {0, L"Transfer Complete - HotSync Required", L"The data was successfully sent.",
       L"Please perform a HotSync to complete the transfer to your iZel."},
      {1, L"Transfer Complete", L"The data was successfully received.", L""},
      {2, L"Erase Complete", L"The data was successfully erased.", L""}};
  for (const Case_t& c : cases) {
    Rig_t<kdx::PalmProgressThread_t> rig(c.direction);
    auto& [progress, dialog, fatal, thread] = rig;
    progress.SetPhase(P(4), 0);
    // Showing phase 4 first puts the dialog into its most restricted state, with the bar hidden
    // and Cancel disabled. The completion page then has to enable Cancel again, or the user could
    // not leave the dialog; without this step the later check of Cancel would prove nothing.
    thread.ShowPhase();
    ASSERT_FALSE(dialog.CancelEnabled());
    progress.SetPhase(P(5), 0);
    // The done phase is 5 for the Palm. IsDone is asserted before ShowDone because the test plays
    // the part of the loop here and calls the steps itself.
    ASSERT_TRUE(thread.IsDone());
    thread.ShowDone();
    EXPECT_EQ(dialog.Title(), c.title) << c.direction;
    EXPECT_EQ(dialog.Line(tui::kIdcText1), L"") << c.direction;
    EXPECT_EQ(dialog.Line(tui::kIdcText2), c.middle) << c.direction;
    EXPECT_EQ(dialog.Line(tui::kIdcText3), c.bottom) << c.direction;
    EXPECT_TRUE(dialog.Done());
    EXPECT_FALSE(dialog.BarShown());
    EXPECT_TRUE(dialog.CancelEnabled());
  }
}

// The loop on its own thread, as the workers start it.
struct LoopRun_t {
  // The thread is built over progress, dialog and fatal, which are declared before it and so exist
  // by then. Nothing runs until Start, so a test can set the stop or a phase beforehand and have
  // the loop meet it on its first pass.
  LoopRun_t(const kdx::ProgressTable_t& table, std::int32_t direction)
      : thread(table, progress, dialog, fatal, direction), stop(true, false) {}
  void Start(unsigned tick = 20) {
    runner = std::thread([this, tick] {
      thread.Run(stop, tick);
      // Set after Run has returned, so a test can wait for the end with a time limit, where a join
      // would block for good on a loop that does not end.
      ended = true;
    });
  }
  void Join() {
    if (runner.joinable()) runner.join();
  }
  // The stop is set before the join, so a test that returns early from a failed check does not
  // hang on a loop still waiting. Join does nothing if the runner was already joined or never
  // started. Without it the destruction of a joinable std::thread would terminate the program.
  ~LoopRun_t() {
    stop.Set();
    Join();
  }
  // Polls the condition about every 5 ms until it holds or the time is up. The last check after
  // the deadline gives a condition that came true during the final sleep its chance on a busy
  // machine.
  template <class Pred_t>
  static bool Within(Pred_t pred, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
  }
  ClockedProgress_t progress;
  RecordingDialog_t dialog;
  RecordingFatal_t fatal;
  kdx::TransferProgressThread_t thread;
  win::Event_t stop;
  std::atomic<bool> ended{false};
  std::thread runner;
};

TEST(TransferProgress, ThePhaseOutsideATableIsReportedOnceAndTheDialogIsNotMarkedDone) {
  // Each table is paired with a phase that it has no entry for. The same number may be valid
  // elsewhere: 4 is unknown to removable media but is the map set for mass storage.
  const std::vector<std::pair<const kdx::ProgressTable_t*, unsigned>> cases = {
      {&kdx::GetGpsProgressTable(), 10}, {&kdx::GetRemovableMediaProgressTable(), 4},
      {&kdx::GetMSTORProgressTable(), 7}};
  for (const auto& [table, phase] : cases) {
    LoopRun_t run(*table, 0);
    run.Start();
    run.progress.SetPhase(P(phase), 10);
    EXPECT_TRUE(LoopRun_t::Within([&] { return run.ended.load(); })) << phase;
    // After the join no loop is left to touch the recorders, so the count of one is final and the
    // done phase set below has nobody to react to it.
    run.Join();
    EXPECT_EQ(run.fatal.Count(), 1u) << phase;
    // The transfer goes on: the worker still reaches the done phase, but
    // nobody shows it.
    run.progress.SetPhase(P(table->donePhase), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(run.dialog.Done()) << phase;
    EXPECT_EQ(run.fatal.Count(), 1u) << phase;
  }
}

TEST(TransferProgress, TheDonePhaseShowsTheCompletionPageAndEndsTheLoop) {
  struct Case_t {
    const kdx::ProgressTable_t* table;
    std::int32_t direction;
    std::wstring title;
    std::wstring line;
  };
  const std::vector<Case_t> cases = {
      {&kdx::GetMSTORProgressTable(), 0, L"Transfer Complete", L"The data was successfully sent."},
      {&kdx::GetMSTORProgressTable(), 1, L"Transfer Complete", L"The data was successfully received."},
      {&kdx::GetGpsProgressTable(), 2, L"Erase Complete", L"The data was successfully erased."},
      {&kdx::GetRemovableMediaProgressTable(), 1, L"Transfer Complete", L"The data was successfully received."}};
  for (const Case_t& c : cases) {
    LoopRun_t run(*c.table, c.direction);
    run.Start();
    run.progress.SetPhase(P(1), 10);
    // Phase 1 must be seen on the dialog before the done phase is set; otherwise the loop might
    // find the done phase at its first look and the phase text would never appear. The three
    // tables share the text 5717 but name their own line for it.
    EXPECT_TRUE(LoopRun_t::Within([&] { return run.dialog.Line(c.table->phaseLine) == Res(5717); }));
    run.progress.SetPhase(P(c.table->donePhase), 0);
    EXPECT_TRUE(LoopRun_t::Within([&] { return run.ended.load(); }));
    run.Join();
    EXPECT_TRUE(run.dialog.Done());
    EXPECT_FALSE(run.dialog.BarShown());
    EXPECT_EQ(run.dialog.Title(), c.title);
    // The completion text goes into the middle line even where the table shows its phases in the
    // top one. The other two lines are emptied, so no phase text or percentage stays beside it.
    EXPECT_EQ(run.dialog.Line(tui::kIdcText2), c.line);
    EXPECT_EQ(run.dialog.Line(tui::kIdcText1), L"");
    EXPECT_EQ(run.dialog.Line(tui::kIdcText3), L"");
    EXPECT_EQ(run.fatal.Count(), 0u);
  }
  // The mass-storage frame knows no erase: an internal failure, no page.
  LoopRun_t run(kdx::GetMSTORProgressTable(), 2);
  // Set before Start, so the loop goes straight to completion with direction 2 and no phase text
  // comes first.
  run.progress.SetPhase(P(6), 0);
  run.Start();
  EXPECT_TRUE(LoopRun_t::Within([&] { return run.ended.load(); }));
  run.Join();
  EXPECT_FALSE(run.dialog.Done());
  EXPECT_EQ(run.fatal.Count(), 1u);
}

TEST(TransferProgress, TheStopEventEndsAWaitingLoopAtOnceWithoutCompletionTexts) {
  LoopRun_t run(kdx::GetGpsProgressTable(), 0);
  // A long tick: only the stop event can end the wait soon.
  run.Start(60000);
  run.progress.SetPhase(P(7), 10);
  // The text has to come within the three seconds of Within although the tick is a minute. A phase
  // set after the loop's first look must therefore wake it, not wait for the next tick.
  EXPECT_TRUE(LoopRun_t::Within([&] { return run.dialog.Line(tui::kIdcText1) == L"Sending waypoints..."; }));
  // The clock starts once the phase has been shown, so the time measured is that of the stop and
  // not of the thread's start. One second leaves room for a slow machine and is still far below
  // the 60-second tick.
  const auto before = std::chrono::steady_clock::now();
  run.stop.Set();
  run.Join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
  EXPECT_FALSE(run.dialog.Done());
  EXPECT_NE(run.dialog.Title(), L"Transfer Complete");
  EXPECT_EQ(run.fatal.Count(), 0u);
}

// The user's abort met the last write, which it lets complete: the worker
// reaches the done phase with the stop already set. Whichever the loop
// meets first, it shows no completion page.
TEST(TransferProgress, AStopSetBeforeTheDonePhaseIsMetShowsNoCompletionPage) {
  for (const kdx::ProgressTable_t* table :
       {&kdx::GetGpsProgressTable(), &kdx::GetRemovableMediaProgressTable(), &kdx::GetMSTORProgressTable()}) {
    LoopRun_t run(*table, 0);
    run.stop.Set();
    // Both the stop and the done phase are in place before Start, so the loop finds them together
    // on its first pass and the result does not depend on timing. The stop has to win.
    run.progress.SetPhase(P(table->donePhase), 0);
    run.Start();
    EXPECT_TRUE(LoopRun_t::Within([&] { return run.ended.load(); }));
    run.Join();
    EXPECT_FALSE(run.dialog.Done());
    EXPECT_NE(run.dialog.Title(), L"Transfer Complete");
    EXPECT_EQ(run.fatal.Count(), 0u);
  }
}

TEST(IOAProgressAdapter, ThePercentLineWaitsFiveSecondsIntoThePhaseBeforeTheEstimate) {
  RecordingDialog_t dialog;
  ClockedAdapter_t adapter(dialog, 0, L"Unit");
  EXPECT_EQ(dialog.Title(), L"Sending To Unit");
  adapter.SetPhase(P(7), 100);
  EXPECT_EQ(dialog.Line(tui::kIdcText1), L"Sending waypoints...");
  // Setting a phase already writes a percentage of 0, before any position has come.
  EXPECT_EQ(dialog.Line(tui::kIdcText3), Res(8442, {L"0"}));
  // Two seconds into the phase, 37 of 100 gives the percentage alone. At 10 seconds the same
  // position brings the estimate at once, on the second update: the adapter goes by the time in
  // the phase, where the progress threads count their updates. The 17 seconds follow from 10000 *
  // 63 / 37 ms.
  adapter.elapsed = 2000;
  adapter.SetPosition(37);
  EXPECT_EQ(dialog.Line(tui::kIdcText3), Res(8442, {L"37"}));
  adapter.elapsed = 10000;
  adapter.SetPosition(37);
  EXPECT_EQ(dialog.Line(tui::kIdcText3), Res(8443, {L"37", L"17 second(s)"}));
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"37% complete, 17 second(s) remaining");
  EXPECT_EQ(dialog.Position(), 37);
  // One phase text however many position updates follow.
  int phaseTexts = 0;
  // The recorder's log has one entry per call, with the kind, the control's id and the text; 5881
  // is the top line. Counting the entries catches a phase text that is written again with each
  // position, which the line's final content would not show.
  for (const std::wstring& call : dialog.Calls())
    if (call == L"text 5881 Sending waypoints...") ++phaseTexts;
  EXPECT_EQ(phaseTexts, 1);
}

TEST(IOAProgressAdapter, SpecialPhasesTheCompletionPageAndPhasesBeyondTheTable) {
  {
    RecordingDialog_t dialog;
    ClockedAdapter_t adapter(dialog, 1, L"Unit");
    EXPECT_EQ(dialog.Title(), L"Receiving From Unit");
    adapter.SetPhase(P(4), 10);
    EXPECT_EQ(dialog.Line(tui::kIdcText1), L"Transferring user data...");
    EXPECT_TRUE(dialog.Indefinite());
    EXPECT_EQ(dialog.Line(tui::kIdcText3), L"(this may take a few minutes)");
    const auto calls = dialog.Calls();
    // An assertion, because size() is unsigned and size() - 2 on a shorter list would wrap round
    // to an index far outside it.
    ASSERT_GE(calls.size(), 2u);
    // The indefinite bar starts after the text here, before it in finalizing.
    EXPECT_EQ(calls[calls.size() - 2], L"indefinite");
    // Leaves the indefinite phase for an ordinary one. The last call has to be the percentage at
    // 0, so that the note about a few minutes does not stay in the bottom line.
    adapter.SetPhase(P(10), 10);
    EXPECT_EQ(dialog.Calls().back(), L"text 5883 0% complete");
    adapter.SetPhase(P(15), 0);
    EXPECT_EQ(dialog.Title(), L"Transfer Complete");
    EXPECT_EQ(dialog.Line(tui::kIdcText2), L"The data was successfully received.");
    EXPECT_EQ(dialog.Line(tui::kIdcText1), L"");
    EXPECT_TRUE(dialog.Done());
  }
  {
    RecordingDialog_t dialog;
    ClockedAdapter_t adapter(dialog, 0, L"Unit");
    adapter.SetPhase(P(9), 10);
    const int before = dialog.Positions();
    // Phase 16 has no text, so the one of phase 9 stays, yet its total of 10 is taken over:
    // position 4 gives 40 percent. Unlike the progress threads, the adapter goes on with the bar
    // and does not mark the dialog done.
    adapter.SetPhase(P(16), 10);
    adapter.SetPosition(4);
    EXPECT_EQ(dialog.Line(tui::kIdcText1), L"Sending tracks...");
    EXPECT_EQ(dialog.Position(), 40);
    EXPECT_GT(dialog.Positions(), before);
    EXPECT_EQ(dialog.Line(tui::kIdcText3), L"40% complete");
    EXPECT_FALSE(dialog.Done());
  }
  {
    RecordingDialog_t dialog;
    ClockedAdapter_t adapter(dialog, 2, L"Unit");
    // Direction 2 gets no title at the start; the completion page is the first to set one.
    EXPECT_EQ(dialog.Title(), L"");
    adapter.SetPhase(P(15), 0);
    EXPECT_EQ(dialog.Title(), L"Erase Complete");
    EXPECT_EQ(dialog.Line(tui::kIdcText2), L"The data was successfully erased.");
  }
}

// ---------------------------------------------------------------------------
// The worker and its catch chain, with recorders standing in for the proxies.

namespace {

// A dialog that waits for the test before each call (the progress thread's).
class HeldDialog_t : public RecordingDialog_t {
 public:
  // Calls go to the shared recorders' dialog and not to this object's own record, so the tests
  // look in one place. The shared pointer keeps the recorders alive for a progress thread that
  // outlasts the worker.
  explicit HeldDialog_t(std::shared_ptr<Recorders_t> recorders) : m_recorders(std::move(recorders)) {}
  void SetItemText(int id, const std::wstring& text) override {
    // The wait ends after a minute at the latest, so a thread whose test does not open the gate
    // still comes to its end.
    m_recorders->progressMayGo.Wait(60000);
    m_recorders->dialog.SetItemText(id, text);
  }
  void SetPosition(int position) override {
    m_recorders->progressMayGo.Wait(60000);
    m_recorders->dialog.SetPosition(position);
  }
  void SetTitle(const std::wstring& text) override {
    m_recorders->progressMayGo.Wait(60000);
    m_recorders->dialog.SetTitle(text);
  }
  // This call and HideProgressBar pass without waiting; only texts, positions and the title are
  // held back.
  void ShowDone() override { m_recorders->dialog.ShowDone(); }
  void HideProgressBar() override { m_recorders->dialog.HideProgressBar(); }

 private:
  std::shared_ptr<Recorders_t> m_recorders;
};

class RecordingStrategy_t : public kdx::MSTORTransferIntf_t {
 public:
  std::wstring GetDevicePath() const override { return L"Unit"; }
  void CreateFolderFor(const std::wstring&) override {}
  bool Exists(const std::wstring&, thr::CancelRequested_t&, bool) override { return false; }
  glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring&) override { return {}; }
  // Only the begin, with its direction, and the end are recorded, since the tests check that the
  // scope is opened once and closed again. The other calls do nothing or give a fixed answer: no
  // file exists, the free space is not known and paths stay as they are.
  void BeginTransfer(const kdx::KorvexDeviceFileIntf_t&, std::int32_t direction) override {
    std::lock_guard<std::mutex> g(m_lock);
    calls.push_back("begin " + std::to_string(direction));
  }
  void EndTransfer() override {
    std::lock_guard<std::mutex> g(m_lock);
    calls.push_back("end");
  }
  std::wstring GetSupplementalMapsPath(const kdx::KorvexDeviceFileIntf_t&, const std::vector<std::wstring>&,
                                       std::int32_t) override {
    return {};
  }
  std::wstring ToDevicePath(const std::wstring& location) const override { return location; }
  std::wstring FromDevicePath(const std::wstring& devicePath) const override { return devicePath; }
  void SendStream(fil::FileIntf_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void SendFile(win::File_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void ReceiveFile(const std::wstring&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void ReceiveFileMstor(const std::wstring&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void ExtractDirectoryFile(const std::wstring&, const std::wstring&, thr::CancelRequested_t&) override {}
  void OnTransferEnd(win::File_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return calls;
  }
  mutable std::mutex m_lock;
  std::vector<std::string> calls;
};

// A worker over the recorders, run on its own thread as the dialog starts it.
struct WorkerRig_t {
  WorkerRig_t() : recorders(std::make_shared<Recorders_t>()), strategy(std::make_shared<RecordingStrategy_t>()) {
    params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    params.strategy = strategy;
    // The recording strategy never reads the description.
    params.description = std::shared_ptr<kdx::KorvexDeviceFileIntf_t>(
        std::shared_ptr<void>(), reinterpret_cast<kdx::KorvexDeviceFileIntf_t*>(&descriptionStandIn));
    params.kinds = {1};
  }
  kdx::TransferUiFactory_t Factory(bool holdProgress = false) {
    // The factory captures the shared pointer and not the rig, so the interfaces it makes own the
    // recorders together with the rig.
    auto shared = recorders;
    // The count sits behind a shared pointer because std::function may copy the lambda, and the
    // copies must count together. The first call sees 0 and gets the plain interfaces; the second
    // sees 1 and gets the held ones.
    return [shared, holdProgress, count = std::make_shared<std::atomic<int>>(0)](
               const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
      // The worker's interfaces are made first, the progress thread's second.
      if (holdProgress && (*count)++ == 1) {
        struct Held_t : kdx::TransferUiIntf_t {
          explicit Held_t(std::shared_ptr<Recorders_t> r) : recorders(r), dialog(r) {}
          tui::ProgressDlgIntf_t& GetProgressDlg() override { return dialog; }
          tui::MessageBoxIntf_t& GetMessageBox() override { return recorders->messages; }
          err::FatalDialogIntf_t& GetFatalDialog() override { return recorders->fatal; }
          std::shared_ptr<Recorders_t> recorders;
          HeldDialog_t dialog;
        };
        return std::make_unique<Held_t>(shared);
      }
      return std::make_unique<ForwardingUi_t>(shared);
    };
  }
  // ThreadMain is called directly, so Run returns when the worker has ended and the caller can
  // check the recorders at once. A progress thread held at its gate may still be alive by then.
  void Run(bool holdProgress = false) {
    win::Event_t stop(true, false);
    dio::LocalAccessPoint_t accessPoint;
    kdx::MSTORXferThread_t::ThreadMain(params, accessPoint, stop, Factory(holdProgress));
  }
  std::shared_ptr<Recorders_t> recorders;
  std::shared_ptr<RecordingStrategy_t> strategy;
  kdx::MSTORXferThread_t::Params_t params;
  // Lends its address to params.description, which is thus not null. That pointer is made by the
  // aliasing constructor with an empty owner, so it deletes nothing when it goes, and nothing may
  // read a description through it.
  int descriptionStandIn = 0;
};

}  // namespace

TEST(MSTORWorker, ACompletedTransferShowsTheCompletionPageAndClosesTheScope) {
  for (std::int32_t direction : {0, 1}) {
    WorkerRig_t rig;
    rig.params.direction = direction;
    // Stands in for the transfer itself: one phase with a total of 4, advanced by 4. It does not
    // set the done phase, so the completion page checked below has to come from the worker.
    auto step = [](kdx::MSTORXferThread_t&, thr::CancelRequested_t&, kdx::Progress_t& progress) {
      kdx::SetPhase(progress, kdx::MSTORProgressThread_t::Phase_t::kTransferringUserData, 4);
      progress.Advance(4);
    };
    (direction == 0 ? rig.params.send : rig.params.receive) = step;
    rig.Run();
    EXPECT_TRUE(rig.recorders->dialog.Done());
    EXPECT_EQ(rig.recorders->dialog.Title(), L"Transfer Complete");
    EXPECT_EQ(rig.recorders->dialog.Line(tui::kIdcText2), Res(direction == 0 ? 5712 : 5713));
    // The whole list is compared, so a second begin, a missing end or an end before the begin
    // would fail.
    EXPECT_EQ(rig.strategy->Calls(), (std::vector<std::string>{"begin " + std::to_string(direction), "end"}));
    EXPECT_TRUE(rig.recorders->messages.Shown().empty());
    EXPECT_EQ(rig.recorders->fatal.Count(), 0u);
  }
}

TEST(MSTORWorker, WithoutStepsASendOfNothingRunsTheWorkersOwnAndCompletes) {
  WorkerRig_t rig;
  // No kinds and no send step of the test's own: the worker runs its built-in sending with nothing
  // to send. It has to open and close the scope and show its page like any other transfer.
  rig.params.kinds = {};
  rig.Run();
  EXPECT_TRUE(rig.recorders->messages.Shown().empty());
  EXPECT_TRUE(rig.recorders->dialog.Done());
  EXPECT_EQ(rig.strategy->Calls(), (std::vector<std::string>{"begin 0", "end"}));
}

TEST(MSTORWorker, TheWaitForTheCompletionPageIsBounded) {
  WorkerRig_t rig;
  rig.params.doneWait = 200;
  rig.params.send = [](kdx::MSTORXferThread_t&, thr::CancelRequested_t&, kdx::Progress_t&) {};
  // Closes the gate before the worker starts; later, the progress thread might already have shown
  // the completion page and the wait would end early.
  rig.recorders->progressMayGo.Reset();
  const auto before = std::chrono::steady_clock::now();
  rig.Run(true);
  const auto took = std::chrono::steady_clock::now() - before;
  // The done wait, then the stop limit at most; never the progress thread's
  // minute-long hold.
  EXPECT_LT(took, std::chrono::milliseconds(5000));
  // The lower bound shows that the worker did wait its 200 ms for the page and did not give up at
  // once. The upper bound shows that it did not sit out the 60-second hold.
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_EQ(rig.strategy->Calls(), (std::vector<std::string>{"begin 0", "end"}));
  // Let the held thread go; it ends on the progress it shares.
  rig.recorders->progressMayGo.Set();
  // Gives the released thread time to end before the test does. Should it need longer, it still
  // owns a share of the recorders.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(MSTORWorker, TheCatchChainShowsEachFailureOnceAndClosesTheDialog) {
  struct Case_t {
    const char* name;
    std::function<void()> raise;
    // A message, a fatal report and the closing of the dialog are checked apart because the
    // failures combine them differently. The communication failures show a message and close, the
    // three unexpected exceptions report and close, the exit of the thread only closes and the
    // termination does none of the three.
    std::wstring message;  // empty: none
    bool report;
    bool close;
  };
  const std::wstring trouble = L"There was a problem communicating with the Korvex device.\n\n";
  const std::vector<Case_t> cases = {
      {"file not found", [] { throw kdx::MSTORFileNotFound_t(__FILE__, __LINE__); },
       trouble + L"Ensure that the device is plugged in and turned on.", false, true},
      {"trouble", [] { throw kdx::MSTORTroubleCommunicating_t(__FILE__, __LINE__, L"Disk full."); },
       trouble + L"Disk full.", false, true},
      {"invalid file", [] { throw kdx::InvalidFileOnDevice_t(__FILE__, __LINE__, L"/Korvex/GPX/Current.gpx"); },
       L"Data could not be received because /Korvex/GPX/Current.gpx is invalid. Please contact Korvex customer "
       L"support for assistance.",
       false, true},
      {"communications", [] { throw glo::Timeout_t(__FILE__, __LINE__); }, trouble, false, true},
      {"exit thread", [] { throw glo::ExitThread_t(); }, L"", false, true},
      {"terminate", [] { throw glo::Terminate_t(__FILE__, __LINE__); }, L"", false, false},
      {"exception", [] { throw glo::Exception_t("KDX_Somewhere.cpp", 4711, L"broken"); }, L"", true, true},
      {"standard", [] { throw std::runtime_error("bad"); }, L"", true, true},
      {"other", [] { throw 42; }, L"", true, true},
  };
  for (const Case_t& c : cases) {
    auto recorders = std::make_shared<Recorders_t>();
    bool closed = false;
    // Replaces the dialog alone, to learn whether Close was called; messages and fatal reports
    // still go through the base class to the recorders. The flag belongs to the test, one per
    // case, so it starts out false each time.
    class Closing_t : public ForwardingUi_t {
     public:
      Closing_t(std::shared_ptr<Recorders_t> r, bool& closed) : ForwardingUi_t(r), m_dialog(closed) {}
      tui::ProgressDlgIntf_t& GetProgressDlg() override { return m_dialog; }
      struct Dialog_t : RecordingDialog_t {
        explicit Dialog_t(bool& closed) : flag(closed) {}
        void Close() override { flag = true; }
        bool& flag;
      } m_dialog;
    } closing(recorders, closed);
    // Runs the raising function on the test's own thread and has to swallow what it throws. An
    // exception that got through would end the test here, before the checks.
    kdx::RunInTransferCatchChain(c.raise, closing, kdx::MSTORCatchEntries);
    const auto shown = recorders->messages.Shown();
    if (c.message.empty()) {
      EXPECT_TRUE(shown.empty()) << c.name;
    } else {
      // An assertion, since the next lines read shown[0]. The count of exactly one also shows that
      // no failure is caught by two entries and shown twice.
      ASSERT_EQ(shown.size(), 1u) << c.name;
      EXPECT_EQ(shown[0].first, c.message) << c.name;
      EXPECT_EQ(shown[0].second, 0x30u) << c.name;
    }
    EXPECT_EQ(recorders->fatal.Count(), c.report ? 1u : 0u) << c.name;
    EXPECT_EQ(closed, c.close) << c.name;
  }
  // The fatal report carries the exception's own file and line.
  auto recorders = std::make_shared<Recorders_t>();
  ForwardingUi_t ui(recorders);
  kdx::RunInTransferCatchChain([] { throw glo::Exception_t("KDX_Somewhere.cpp", 4711, L"broken"); }, ui,
                               kdx::MSTORCatchEntries);
  ASSERT_EQ(recorders->fatal.reports.size(), 1u);
  // The expected report has the file's name without its extension, then the line given to the
  // exception. An invented name and number prove that the place of the throw is reported and not
  // that of the catch.
  EXPECT_EQ(recorders->fatal.reports[0], "KDX_Somewhere:4711");
  EXPECT_EQ(recorders->fatal.messages[0], L"broken");
}

namespace {

// The install aide of a desktop that cannot take the queued map set out of
// its queue again.
class StuckQueueDesktop_t : public plm::FolderDesktop_t {
 public:
  using plm::FolderDesktop_t::FolderDesktop_t;
  // Both ways out of the queue fail: Remove and, with the user's and the card's number,
  // RemoveFromCard. The rest is the ordinary folder desktop, so files can still be found.
  std::int32_t Remove(const std::string&, const std::string&) override { return plm::kErrCannotRemove; }
  std::int32_t RemoveFromCard(std::uint32_t, std::uint32_t, const std::string&) override {
    return plm::kErrCannotRemove;
  }
};

// The Palm worker over the recorders and a desktop folder with user "Ann",
// her card "Card" and a card named "internal storage"; the image is 40000
// bytes written by the build seam.
struct PalmWorkerRig_t {
  static constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;

  PalmWorkerRig_t() : recorders(std::make_shared<Recorders_t>()) {
    desktop.AddUser(7, "Ann", "AnnF");
    desktop.AddLocation("AnnF", 3, "sdig", "Card");
    // Differs from the default params.location, "Internal Storage", only in its capitals. It is a
    // card with the number 4, which lets a test show that the name is compared exactly.
    desktop.AddLocation("AnnF", 4, "sdig", "internal storage");
    // A fixed name in the temporary folder, so two rigs alive at once would share the file. The
    // destructor removes it, and a run that wrote no image is no error there, as remove just
    // returns false.
    image = win::GetTempFolder() + L"tmpPalmImage.tmp";
    params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    params.kinds = {1};
    params.imagePath = image;
    params.userName = L"Ann";
    params.location = L"Internal Storage";
    // This seam and the next read the rig's fields when the worker calls them, so a test can
    // change estimate and free after the rig is built. They hold the rig's address, which is why a
    // rig must not be copied or moved.
    params.estimate = [this](const vdb::Database_t&, const std::wstring&) { return estimate; };
    params.freeSpace = [this](const std::wstring&) { return free; };
    params.build = [](kdx::PalmXferThread_t& worker, thr::CancelRequested_t&, kdx::Progress_t&,
                      kdx::MapImagePhaseChangeIntf_t& phases) {
      // Reports the index, traffic and build phases in that order and then writes the image to the
      // path in the worker's own parameters. The stream is a temporary, so the file is complete
      // and closed when the step returns.
      phases.IndexPhase();
      phases.TrafficPhase();
      phases.BuildPhase();
      std::ofstream(glo::ToUtf8(worker.GetParams().imagePath), std::ios::binary) << std::string(40000, 'm');
    };
  }
  ~PalmWorkerRig_t() { std::filesystem::remove(glo::ToUtf8(image)); }
  void Run() {
    win::Event_t stop(true, false);
    dio::LocalAccessPoint_t accessPoint;
    auto shared = recorders;
    kdx::PalmXferThread_t::ThreadMain(params, accessPoint, stop,
                                      [shared](const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
                                        return std::make_unique<ForwardingUi_t>(shared);
                                      });
  }
  // The KMAPSUPP files left in the program's temporary folder.
  static std::vector<std::string> LeftInTemp() {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(glo::ToUtf8(win::GetAppTempFolder())))
      if (entry.path().filename().string().rfind("KMAPSUPP", 0) == 0) left.push_back(entry.path().filename());
    return left;
  }
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> texts;
    for (const auto& [text, flags] : recorders->messages.Shown()) texts.push_back(text);
    return texts;
  }

  plm::test::DesktopFolder_t desktop;
  std::shared_ptr<Recorders_t> recorders;
  std::wstring image;
  kdx::PalmXferThread_t::Params_t params;
  // The defaults, 1 GiB estimated and 10 GiB free, meet the rule of twice the estimate, so the
  // tests that are not about space get past that check.
  std::uint64_t estimate = kGiB;
  std::uint64_t free = 10 * kGiB;
};

}  // namespace

TEST(PalmWorker, TheFreeSpaceMustHoldTwiceTheEstimate) {
  struct Case_t {
    std::uint64_t free, estimate;
    bool passes;
  };
  const std::uint64_t g = PalmWorkerRig_t::kGiB;
  // An estimate of 2 GiB needs 4, so 3 free are too few although they exceed the estimate. One of
  // 3 GiB needs 6: 5 are refused and exactly 6 pass, so the limit itself is enough.
  for (const Case_t& c : {Case_t{3 * g, 2 * g, false}, Case_t{5 * g, 3 * g, false}, Case_t{6 * g, 3 * g, true}}) {
    PalmWorkerRig_t rig;
    rig.free = c.free;
    rig.estimate = c.estimate;
    rig.Run();
    const auto messages = rig.Messages();
    const bool queued = std::filesystem::exists(rig.desktop.Queue("AnnF") / "KMAPSUPP.PDB");
    EXPECT_EQ(queued, c.passes) << c.free;
    if (c.passes) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(rig.recorders->dialog.Title(), L"Transfer Complete - HotSync Required");
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // Compares just the beginning, because the text goes on with the place, which depends on the
      // machine.
      EXPECT_EQ(messages[0].rfind(L"There is not enough free disk space on ", 0), 0u);
      EXPECT_FALSE(rig.recorders->dialog.Done());
    }
    EXPECT_TRUE(PalmWorkerRig_t::LeftInTemp().empty());
  }
}

TEST(PalmWorker, InternalStorageGetsTheDatabaseAndACardTheImage) {
  {
    PalmWorkerRig_t rig;
    rig.Run();
    const auto queued = rig.desktop.Queue("AnnF") / "KMAPSUPP.PDB";
    ASSERT_TRUE(std::filesystem::exists(queued));
    // The database holds the 40000 bytes of the image and 72 + 6 + 24 + 6 = 108 bytes around them,
    // 40108 in all. On a card the image is queued bare, with exactly 40000.
    EXPECT_EQ(std::filesystem::file_size(queued), 72u + 6 + 8 * 3 + 6 + 40000);
    EXPECT_EQ(rig.recorders->dialog.Line(tui::kIdcText3),
              L"Please perform a HotSync to complete the transfer to your iZel.");
    EXPECT_TRUE(PalmWorkerRig_t::LeftInTemp().empty());
  }
  // Only the exact name is the handheld's memory.
  for (const std::wstring& location : {std::wstring(L"internal storage"), std::wstring(L"Card")}) {
    PalmWorkerRig_t rig;
    rig.params.location = location;
    rig.Run();
    // The numbers given to the two cards in the rig's constructor; each card has a queue of its
    // own.
    const std::uint32_t card = location == L"Card" ? 3 : 4;
    const auto queued = rig.desktop.Queue("AnnF", card) / "KMAPSUPP.IMG";
    ASSERT_TRUE(std::filesystem::exists(queued)) << glo::ToUtf8(location);
    EXPECT_EQ(std::filesystem::file_size(queued), 40000u);
    // The lower-case name must not be taken for the handheld's memory as well, which would put a
    // database into the ordinary queue besides the card's image.
    EXPECT_FALSE(std::filesystem::exists(rig.desktop.Queue("AnnF") / "KMAPSUPP.PDB"));
    EXPECT_TRUE(rig.recorders->dialog.Done());
    EXPECT_TRUE(PalmWorkerRig_t::LeftInTemp().empty());
  }
}

TEST(PalmWorker, AQueueThatKeepsTheOldMapSetEndsWithoutSuccess) {
  for (const std::wstring& location : {std::wstring(L"Internal Storage"), std::wstring(L"Card")}) {
    PalmWorkerRig_t rig;
    const std::wstring file = location == L"Card" ? L"KMAPSUPP.IMG" : L"KMAPSUPP.PDB";
    // Puts an old map set where this location's transfer will queue its own: Install for the
    // internal storage, Install_3 for card 3. The worker then has something to remove, and the
    // desktop refuses.
    rig.desktop.Write("AnnF/" + std::string(location == L"Card" ? "Install_3/" : "Install/") + glo::ToUtf8(file),
                      "old");
    // Built over the same root as the rig's folder, so the user, the cards and the old file are
    // all found, and only the removal behaves differently.
    const auto stuck = std::make_shared<StuckQueueDesktop_t>(rig.desktop.root.string());
    const auto previous = plm::SetDesktop(stuck);
    rig.params.location = location;
    rig.Run();
    // Put back before the first assertion, because a failing ASSERT returns from the test and
    // would leave the stuck desktop in place for the tests after it.
    plm::SetDesktop(previous);
    const auto messages = rig.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], win::ResourceString_t(8413, __FILE__, __LINE__)
                               .FormatArgs({win::GetAppMetaData().GetProductName(), file}, __FILE__, __LINE__));
    EXPECT_EQ(rig.recorders->messages.Shown()[0].second, 0x10u);
    EXPECT_NE(messages[0].find(file), std::wstring::npos);
    EXPECT_FALSE(rig.recorders->dialog.Done());
    EXPECT_EQ(rig.recorders->fatal.Count(), 0u);
    // The new map set was not queued, yet the worker's temporary copy has to be gone on this path
    // too.
    EXPECT_TRUE(PalmWorkerRig_t::LeftInTemp().empty());
  }
}

TEST(PalmWorker, AFailureOfTheBuildLeavesNoQueueFile) {
  PalmWorkerRig_t rig;
  rig.params.build = [](kdx::PalmXferThread_t&, thr::CancelRequested_t&, kdx::Progress_t&,
                        kdx::MapImagePhaseChangeIntf_t&) {
    // Leaves a half-written file under the worker's own temporary name before the failure; without
    // it there might be nothing to clean up and the last check would mean little. The temporary
    // stream is closed at the end of the statement, before the throw.
    std::ofstream(glo::ToUtf8(plm::GetMapPdbName(win::GetAppTempFolder()))) << "partial";
    throw glo::Exception_t("KDX_Somewhere.cpp", 1, L"broken");
  };
  rig.Run();
  // The exception from the build ends in the fatal report and not in a message box, as in the
  // mass-storage worker's catch chain.
  EXPECT_EQ(rig.recorders->fatal.Count(), 1u);
  EXPECT_TRUE(PalmWorkerRig_t::LeftInTemp().empty());
}
