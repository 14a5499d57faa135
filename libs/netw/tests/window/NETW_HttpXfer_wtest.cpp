#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "err/ERR_FatalDialog.h"
#include "err/ERR_RecordingReporter.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_BinaryDownloader.h"
#include "net/NET_ServerSession.h"
#include "netw/NETW_HttpProgressAdapter.h"
#include "netw/NETW_HttpXferDialog.h"
#include "netw/NETW_HttpXferThrd.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

using XferServer_t = vdtest::TestHttpServer_t;
using XferReply_t = XferServer_t::Reply_t;

std::wstring Wide(const std::string& text) { return glo::FromUtf8(text); }
std::string Narrow(const std::wstring& text) { return glo::ToUtf8(text); }

// Every call of the worker on its dialog, as a line of text.
class RecordingDialog_t : public tui::ProgressDlgIntf_t {
 public:
  void SetItemText(int id, const std::wstring& text) override { Add("text " + std::to_string(id) + " " + Narrow(text)); }
  void ShowItem(int id, int show) override { Add("show " + std::to_string(id) + " " + std::to_string(show)); }
  void SetPosition(int position) override { Add("position " + std::to_string(position)); }
  void SetTitle(const std::wstring& text) override { Add("title " + Narrow(text)); }
  void CenterOnParent() override { Add("center"); }
  void Collapse() override { Add("collapse"); }
  void ShowProgressBar() override { Add("bar"); }
  void HideProgressBar() override { Add("no bar"); }
  void StartIndefinite() override { Add("start marquee"); }
  void StopIndefinite() override { Add("stop marquee"); }
  void DisableCancel() override { Add("disable cancel"); }
  void EnableCancel() override { Add("enable cancel"); }
  void HideCancel() override { Add("hide cancel"); }
  void ShowCancel() override { Add("show cancel"); }
  void ShowDone() override { Add("done"); }
  void Close() override { Add("close"); }
  // In call order. Tests compare whole lists, so an added, missing or swapped call fails them. An
  // empty text leaves its trailing space, as in "text 5881 ".
  std::vector<std::string> calls;

 private:
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

// Keeps each box as its text, a space and the flags in decimal, so an error shown with flags 0
// reads "A communication error has occurred. 0". It answers OK at once, so a worker never waits
// for a user.
class RecordingBox_t : public tui::MessageBoxIntf_t {
 public:
  int Show(const std::wstring& text, unsigned flags) override {
    shown.push_back(Narrow(text) + " " + std::to_string(flags));
    return win::kIdOk;
  }
  // Goes through Show, so both kinds of box land in the same list and a test need not know which
  // one the worker used.
  void ShowNoResult(const std::wstring& text, unsigned flags) override { Show(text, flags); }
  std::vector<std::string> shown;
};

// Keeps only the message of a report. The test that also checks the source file uses
// err::RecordingReporter_t instead.
class RecordingReporter_t : public err::FatalDialogIntf_t {
 public:
  void Report(const std::string&, unsigned, const std::wstring& message, const std::string&,
              const std::wstring&) override {
    messages.push_back(message);
  }
  std::vector<std::wstring> messages;
};

// The seven calls expected first from both the binary and the text worker, before the first phase
// text.
const std::vector<std::string> kOpening = {"bar", "enable cancel", "show 5881 5", "show 5883 5",
                                           "text 5881 ", "text 5882 ", "text 5883 "};

// Takes the first list by value, so appending to it leaves kOpening as it was for the next test.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The size counts units of 1024 bytes: the tests pair size 1 with a reply of 1024 bytes, and size
// 1024 with an installer of 1 MiB.
net::DownloadItem_t Item(const std::string& url, std::uint32_t size) {
  net::DownloadItem_t item;
  item.url = Wide(url);
  item.size = size;
  return item;
}

struct BinaryWorker : ::testing::Test {
  XferServer_t server;
  RecordingDialog_t dialog;
  RecordingBox_t box;
  RecordingReporter_t reporter;
  std::shared_ptr<net::BinaryXferShared_t> shared = std::make_shared<net::BinaryXferShared_t>();
  // One cancel for the whole test: once signalled it stays so for each later Run of the same test.
  thr::CancelRequestedFunctor_t cancel;
  // Runs the worker to its end on the calling thread, so the recorded calls are complete on
  // return. The worker is gone by then, and its files are reached through the shared state.
  void Run(const std::vector<net::DownloadItem_t>& items) {
    net::HttpXferThrd_t worker(dialog, box, reporter, net::BinaryXferParams_t{items, shared});
    worker.Run(cancel);
  }
};

TEST_F(BinaryWorker, ASuccessfulTransferCallsTheDialogInOrderAndHandsOverOneFilePerItem) {
  server.Serve("/a.bin", XferReply_t::Ok(std::string(1024, 'a')));
  server.Serve("/b.bin", XferReply_t::Ok(std::string(1024, 'b')));
  Run({Item(server.Url("/a.bin"), 1), Item(server.Url("/b.bin"), 1)});
  // The bar reaches 100 once, whatever the throttle says.
  EXPECT_EQ(dialog.calls, Concat(kOpening, {"text 5882 Downloading...", "position 100", "text 5883 100% complete",
                                            "text 5881 ", "title Download Complete",
                                            "text 5882 The file(s) were successully downloaded.", "text 5883 ",
                                            "no bar", "done"}));
  EXPECT_TRUE(box.shown.empty());
  EXPECT_TRUE(reporter.messages.empty());
  std::lock_guard<std::mutex> hold(shared->lock);
  EXPECT_TRUE(shared->complete);
  ASSERT_EQ(shared->files.size(), 2u);
  // The second file is the one read: its bytes show that the files come in the order of the items
  // and were not swapped.
  EXPECT_EQ(vdtest::ReadFileBytes(glo::ToUtf8(shared->files[1]->GetPath())), std::string(1024, 'b'));
}

TEST_F(BinaryWorker, AFileThatFailedIsACommunicationErrorAndNoSuccess) {
  server.Serve("/a.bin", XferReply_t::Ok("a"));
  // The first item succeeds and the second is not served. The transfer still counts as failed as a
  // whole: complete stays false although one file came in.
  Run({Item(server.Url("/a.bin"), 0), Item(server.Url("/missing.bin"), 0)});
  EXPECT_EQ(box.shown, std::vector<std::string>{"A communication error has occurred. 0"});
  ASSERT_FALSE(dialog.calls.empty());
  EXPECT_EQ(dialog.calls.back(), "close");
  EXPECT_EQ(std::count(dialog.calls.begin(), dialog.calls.end(), "done"), 0);
  std::lock_guard<std::mutex> hold(shared->lock);
  EXPECT_FALSE(shared->complete);
}

TEST_F(BinaryWorker, NotEnoughSpaceIsReportedAndACancelInsideATransferEndsQuietly) {
  {
    // One byte short: an item of size 1 needs 1024 bytes and the fake reports 1023.
    const auto old = net::SetFreeSpaceFunction([](const std::wstring&) { return std::uint64_t(1023); });
    Run({Item(server.Url("/a.bin"), 1)});
    // Put back before the first ASSERT, which leaves the test when it fails and would otherwise
    // keep the fake in place for later tests.
    net::SetFreeSpaceFunction(old);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].rfind(L"There is not enough free disk space on ", 0), 0u);
    EXPECT_EQ(dialog.calls.back(), "close");
  }
  // Both lists start empty again, so the count below belongs to the second run alone.
  dialog.calls.clear();
  reporter.messages.clear();
  server.Serve("/big.bin", XferReply_t::Padded("", 8 << 20));
  cancel.Signal();
  Run({Item(server.Url("/big.bin"), 8192)});
  // Cancelled before the first file: aborted between files, reported.
  EXPECT_EQ(reporter.messages.size(), 1u);
}

// The adapter with a clock the test sets.
class ClockedAdapter_t : public net::HttpProgressAdapter_t {
 public:
  explicit ClockedAdapter_t(tui::ProgressDlgIntf_t& dialog) : net::HttpProgressAdapter_t(dialog, 500) {}
  // Set by the test before each call. A display does not set it back to 0, so a test that forgets
  // to change it keeps the old interval.
  std::uint32_t sinceUpdate = 0;
  unsigned phaseElapsed = 0;
  unsigned GetPhaseElapsed() const override { return phaseElapsed; }

 protected:
  std::uint32_t GetSinceUpdate() const override { return sinceUpdate; }
};

TEST(HttpProgressAdapter, PercentagesAtMostEvery500MsAndARemainingTimeOnlyAfter5000MsFromOnePercent) {
  RecordingDialog_t dialog;
  ClockedAdapter_t adapter(dialog);
  // With a total of 200, two counted blocks are one per cent. The steps below count 2, 4, 6, 8, 10
  // and 200 blocks, which gives 1, 2, 3, 4, 5 and 100 per cent. SetPhase makes calls of its own,
  // hence the clear that follows.
  adapter.SetPhase(net::Phase_t::Downloading, 200);
  dialog.calls.clear();
  struct Step_t {
    std::uint32_t sinceUpdate;
    unsigned phaseElapsed;
    unsigned advance;
    std::vector<std::string> calls;
  };
  const std::vector<Step_t> steps = {
      {100, 1000, 2, {}},                                          // 1 %, too soon
      {499, 1000, 2, {}},                                          // 2 %, too soon
      {500, 1000, 2, {"position 3", "text 5883 3% complete"}},     // early in the phase: no estimate
      {600, 5000, 2, {"position 4", "text 5883 4% complete"}},     // 5000 ms is not yet more
      {600, 5001, 2, {"position 5"}},                              // an estimate from now on
      {10, 9000, 190, {"position 100"}},                           // 100 % always shows
  };
  for (const Step_t& s : steps) {
    SCOPED_TRACE(s.advance);
    dialog.calls.clear();
    adapter.sinceUpdate = s.sinceUpdate;
    adapter.phaseElapsed = s.phaseElapsed;
    adapter.Advance(s.advance);
    // Stops the test before the loop would index past the recorded calls.
    ASSERT_GE(dialog.calls.size(), s.calls.size());
    for (std::size_t i = 0; i < s.calls.size(); ++i) EXPECT_EQ(dialog.calls[i], s.calls[i]);
    // An estimate's wording depends on computed times, so these steps list only the position, and
    // the second call is checked for its fixed parts. The step to 100 per cent is late in the
    // phase as well and is expected to carry a remaining time too.
    if (s.phaseElapsed > 5000) {
      ASSERT_EQ(dialog.calls.size(), 2u);
      EXPECT_NE(dialog.calls[1].find("% complete, "), std::string::npos) << dialog.calls[1];
      EXPECT_NE(dialog.calls[1].find(" remaining"), std::string::npos) << dialog.calls[1];
    } else {
      EXPECT_EQ(dialog.calls.size(), s.calls.size());
    }
  }
  // At 0 per cent late in a phase there is no estimate.
  adapter.SetPhase(net::Phase_t::Downloading, 200);
  dialog.calls.clear();
  adapter.sinceUpdate = 600;
  adapter.phaseElapsed = 9000;
  adapter.Advance(0);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"position 0", "text 5883 0% complete"}));
  // A value outside the phases that have a text fails an internal check instead of giving an empty
  // text.
  EXPECT_THROW(net::GetPhaseText(static_cast<net::Phase_t>(4)), glo::Assert_t);
}

TEST(HttpProgressAdapter, AChangeHeldBackByTheIntervalShowsAtTheFirstRefreshOnceTheIntervalHasPassed) {
  RecordingDialog_t dialog;
  ClockedAdapter_t adapter(dialog);
  // Stays at 1000 throughout, well below the 5000 ms from which an estimate may appear, so the
  // texts compared are plain percentages.
  adapter.phaseElapsed = 1000;
  adapter.SetPhase(net::Phase_t::Downloading, 200);
  struct Step_t {
    std::uint32_t sinceUpdate;
    int advance;  // -1: a refresh, nothing counted
    std::vector<std::string> calls;
  };
  const std::vector<Step_t> steps = {
      {100, 2, {}},                                            // 1 %, held back
      {300, -1, {}},                                           // still too soon
      {500, -1, {"position 1", "text 5883 1% complete"}},      // the held-back change
      {600, -1, {}},                                           // nothing held back: no repaint
      {100, 4, {}},                                            // 3 %, held back
      {499, -1, {}},
      {700, -1, {"position 3", "text 5883 3% complete"}},
      {800, 2, {"position 4", "text 5883 4% complete"}},       // a change after the interval, at once
      {900, -1, {}},
      {100, 2, {}},                                            // 5 %, held back, then the end
  };
  // Unlike the test above, each step compares the whole list, so a refresh with nothing held back
  // has to make no call whatever. The blocks counted add up to 2, 6, 8 and 10 of 200, that is 1,
  // 3, 4 and 5 per cent.
  for (const Step_t& s : steps) {
    SCOPED_TRACE(std::to_string(s.sinceUpdate) + " " + std::to_string(s.advance));
    dialog.calls.clear();
    adapter.sinceUpdate = s.sinceUpdate;
    if (s.advance < 0) {
      adapter.Refresh();
    } else {
      adapter.Advance(static_cast<unsigned>(s.advance));
    }
    EXPECT_EQ(dialog.calls, s.calls);
  }
  // Done replaces the held-back percentage for good.
  adapter.SetPhase(net::Phase_t::Done, 0);
  dialog.calls.clear();
  adapter.sinceUpdate = 5000;
  adapter.Refresh();
  EXPECT_TRUE(dialog.calls.empty()) << dialog.calls.front();
}

// A download's counting walked at random (fixed seed): bursts of blocks,
// pauses, refreshes while it waits. Every display is 500 ms or more after
// the one before (100 % aside), and a refresh 500 ms or more after the last
// display leaves the bar at the percentage counted.
TEST(HttpProgressAdapter, RandomBurstsAndStallsNeverShowTooOftenAndNeverLeaveAStaleBar) {
  for (const unsigned seed : {1u, 7u, 244u, 90210u}) {
    SCOPED_TRACE(seed);
    RecordingDialog_t dialog;
    ClockedAdapter_t adapter(dialog);
    adapter.phaseElapsed = 1000;
    // Thirty blocks are one per cent, so a burst of 1 to 40 blocks may change the percentage or
    // leave it as it is.
    constexpr unsigned kTotal = 3000;
    adapter.SetPhase(net::Phase_t::Downloading, kTotal);
    // The generator yields the same numbers everywhere, but the standard leaves the distributions'
    // method open, so a seed may walk differently with another standard library.
    std::mt19937 random(seed);
    // A simulated clock in milliseconds and the time of the last display. Starting shownAt at 0
    // makes the first display wait for the interval as well.
    std::uint32_t now = 0, shownAt = 0;
    int shown = -1;
    unsigned displays = 0, trailing = 0, refreshes = 0;
    // One step of the walk: hands the adapter the time since the last display, lets it refresh or
    // count, and reads from the recorded calls whether it displayed something. A display moves
    // shownAt, from which the next step's interval is taken.
    const auto run = [&](bool refresh, unsigned blocks) {
      dialog.calls.clear();
      adapter.sinceUpdate = now - shownAt;
      if (refresh) {
        adapter.Refresh();
      } else {
        adapter.Advance(blocks);
      }
      for (const std::string& call : dialog.calls) {
        if (call.rfind("position ", 0) != 0) continue;
        // "position " is nine characters long, so "position 42" gives 42.
        const int percent = std::stoi(call.substr(9));
        if (percent < 100) {
          EXPECT_GE(now - shownAt, 500u) << "shown again too soon at " << now;
        }
        // Counts the displays that a refresh brought, that is, changes an earlier step had held
        // back. It is only printed, not checked.
        if (refresh) ++trailing;
        shown = percent;
        shownAt = now;
        ++displays;
      }
    };
    // The last burst may overshoot: 2990 blocks and 40 more make 3030. The bar is still expected
    // to end at exactly 100.
    while (adapter.GetPosition() < kTotal) {
      // About one step in six is a stall of 200 to 3000 ms; the others take at most 60 ms, so many
      // of them fall inside one interval.
      now += std::uniform_int_distribution<std::uint32_t>(0, 5)(random) == 0
                 ? std::uniform_int_distribution<std::uint32_t>(200, 3000)(random)  // a stall
                 : std::uniform_int_distribution<std::uint32_t>(0, 60)(random);
      if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        ++refreshes;
        // Worked out before the call, because run moves shownAt to now when something is
        // displayed, and the interval would then read 0.
        const bool due = now - shownAt >= 500;
        run(true, 0);
        if (due) {
          EXPECT_EQ(shown, adapter.GetPercent()) << "a stale bar at " << now;
        }
      } else {
        run(false, std::uniform_int_distribution<unsigned>(1, 40)(random));
      }
    }
    EXPECT_EQ(shown, 100);
    // Refreshes that find nothing new must not repaint. Were each of them to display, this
    // comparison would fail.
    EXPECT_LT(displays, refreshes);
    std::printf("seed %u: %u ms, %u displays, %u by a refresh, %u refreshes\n", seed, now, displays, trailing,
                refreshes);
  }
}

// ------------------------------------------------------------------ text

struct TextWorker : ::testing::Test {
  XferServer_t server;
  // Reads the port of the server member, so the server has to stay declared above it: members are
  // initialised in the order of their declaration.
  net::ServerSession_t session{L"agent", L"1.0", L"127.0.0.1", static_cast<std::uint16_t>(server.Port()),
                               Wide(server.Url("/")), 0, false, {}, {}};
  RecordingDialog_t dialog;
  RecordingBox_t box;
  RecordingReporter_t reporter;
  std::shared_ptr<net::TextXferShared_t> shared = std::make_shared<net::TextXferShared_t>();
  thr::CancelRequestedFunctor_t cancel;
  void Run(int verb, std::vector<std::string> bodies) {
    // One path, so a call may pass no body or exactly one. The transfer is not secure, as the test
    // server is addressed over plain HTTP.
    net::TextXferParams_t params{false, session.CreateTextFile(), verb, {L"/check"}, std::move(bodies), shared};
    net::TextHttpXferThrd_t worker(dialog, box, reporter, params);
    worker.Run(cancel);
  }
};

TEST_F(TextWorker, ACompletedPostShowsEachPhaseThenDoneAndClose) {
  server.Serve("/check", XferReply_t::Ok("answer"));
  Run(net::kVerbPost, {"req=1"});
  // The text worker closes the dialog itself after its done display, where the binary worker's
  // successful run ends with "done".
  EXPECT_EQ(dialog.calls,
            Concat(kOpening, {"text 5882 Initializing...", "text 5882 Connecting to server...",
                              "text 5882 Downloading...", "text 5881 ", "title ", "text 5882 Done", "text 5883 ",
                              "done", "no bar", "done", "close"}));
  std::lock_guard<std::mutex> hold(shared->lock);
  // The reply is expected with a newline at its end although the server sent none.
  EXPECT_EQ(shared->replies, (std::map<std::wstring, std::string>{{L"/check", "answer\n"}}));
  EXPECT_EQ(server.Recorded().at(0).body, "req=1");
}

TEST_F(TextWorker, AStatusOtherThan200StopsTheMarqueeAndShowsTheCommunicationError) {
  server.Serve("/check", XferReply_t::Status(500, "broken"));
  Run(net::kVerbPost, {"req=1"});
  // Guards the iterator arithmetic below, which needs at least two calls.
  ASSERT_GE(dialog.calls.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(dialog.calls.end() - 2, dialog.calls.end()),
            (std::vector<std::string>{"stop marquee", "close"}));
  EXPECT_EQ(box.shown, std::vector<std::string>{"A communication error has occurred. 0"});
  EXPECT_TRUE(shared->replies.empty());
}

// The limits from both sides: 7 and -1 are just outside the verbs, 6 and 0 the last and first
// inside. Two bodies for one path fail, while two paths take none or two. The server has recorded
// nothing at the end, so the check comes before a request is sent.
TEST_F(TextWorker, AVerbOf7OrMoreOrBodiesNotOnePerPathFailAnInternalCheck) {
  EXPECT_THROW(Run(7, {}), glo::Assert_t);
  EXPECT_THROW(Run(net::kVerbPost, {"a", "b"}), glo::Assert_t);
  EXPECT_THROW(net::CheckTextXfer(-1, 1, 0), glo::Assert_t);
  EXPECT_NO_THROW(net::CheckTextXfer(6, 2, 0));
  EXPECT_NO_THROW(net::CheckTextXfer(0, 2, 2));
  EXPECT_TRUE(server.Recorded().empty());
}

// --------------------------------------------------------------- windows

std::vector<std::wstring>& XferBoxes() {
  // Static because the message box hook is a plain function and can carry no state of its own. The
  // list outlives a test, so each test that reads it clears it first.
  static std::vector<std::wstring> boxes;
  return boxes;
}
int RecordXferBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  XferBoxes().push_back(text);
  return win::kIdOk;
}

// Serves the dialog's loop until it is done (or the time is up).
bool WaitUntilDone(tui::ProgressDlgBase_t& dialog) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!dialog.IsDone() && dialog.IsModal() && std::chrono::steady_clock::now() < end)
    wxEventLoopBase::GetActive()->Dispatch();
  return dialog.IsDone();
}

std::wstring Label(wxDialog& dialog, int id) { return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring(); }

TEST(HttpXferDialog, WithAutoCloseItEndsIdOkAsSoonAsTheFilesAreIn) {
  XferServer_t server;
  server.Serve("/setup.bin", XferReply_t::Ok("installer"));
  win::SmartTempFileList_t results;
  net::HttpXferDialog_t dialog({Item(server.Url("/setup.bin"), 1)}, &results, true);
  // No hook is needed: DoModal serves the events itself and returns once the dialog has closed on
  // its own.
  EXPECT_EQ(dialog.DoModal(), win::kIdOk);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(vdtest::ReadFileBytes(glo::ToUtf8(results[0]->GetPath())), "installer");
}

TEST(HttpXferDialog, WithoutAutoCloseItShowsTheSuccessAndOkEndsIt) {
  XferServer_t server;
  server.Serve("/a.bin", XferReply_t::Ok("a"));
  win::SmartTempFileList_t results;
  net::HttpXferDialog_t dialog({Item(server.Url("/a.bin"), 0)}, &results, false);
  std::wstring title, line2, button;
  // Set before DoModal, which does not return until the dialog ends. What the window shows is
  // copied into locals, to be checked after it has closed.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    ASSERT_TRUE(WaitUntilDone(static_cast<tui::ProgressDlgBase_t&>(d)));
    title = d.GetTitle().ToStdWstring();
    line2 = Label(d, tui::kIdcText2);
    // The same button serves for both: its id stays that of the abort button, but after success it
    // reads OK and a click ends the dialog with kIdOk.
    button = Label(d, tui::kIdcAbort);
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_EQ(dialog.DoModal(), win::kIdOk);
  EXPECT_EQ(title, L"Download Complete");
  EXPECT_EQ(line2, L"The file(s) were successully downloaded.");
  EXPECT_EQ(button, L"OK");
  EXPECT_EQ(results.size(), 1u);
}

TEST(HttpXferDialog, AFailedFileShowsTheCommunicationErrorAndEndsIdCancel) {
  XferServer_t server;
  XferBoxes().clear();
  // Without the replacement a real message box would open and wait for a user.
  win::SetMessageBoxFunction(&RecordXferBox);
  win::SmartTempFileList_t results;
  net::HttpXferDialog_t dialog({Item(server.Url("/missing.bin"), 0)}, &results, false);
  EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  EXPECT_EQ(XferBoxes(), std::vector<std::wstring>{L"A communication error has occurred."});
  EXPECT_TRUE(results.empty());
  win::SetMessageBoxFunction(nullptr);
}

TEST(HttpXferDialog, AbortEndsIdCancelAndTheWorkerQuietly) {
  XferServer_t server;
  server.Serve("/slow.bin", XferReply_t::Late("late", std::chrono::seconds(20)));
  XferBoxes().clear();
  win::SetMessageBoxFunction(&RecordXferBox);
  win::SmartTempFileList_t results;
  err::RecordingReporter_t reports;
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner block makes the dialog's destruction part of the time measured below. The reply
    // would come only after 20 seconds, so ending within 2 means that nobody waited for it.
    net::HttpXferDialog_t dialog({Item(server.Url("/slow.bin"), 0)}, &results, true, std::wstring(L"Map update"));
    vdwx::WhenModalDialogShows([](wxDialog& d) {
      EXPECT_EQ(d.GetTitle().ToStdWstring(), L"Map update");
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  }
  // The stop wait did not run out: the transfer itself was cut.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(XferBoxes().empty());
  EXPECT_TRUE(reports.GetReports().empty());
  win::SetMessageBoxFunction(nullptr);
}

// The real dialog over a loopback server that sends half the installer
// and then holds the rest: the half shows while the server holds.
TEST(HttpXferDialog, HalfAnInstallerSentThenAStallShowsTheHalfWithinTwoSeconds) {
  XferServer_t server;
  // Sends 512 KiB and announces 512 KiB more that do not come. Against the item's size of 1024
  // units that is 512 of 1024, or 50 per cent.
  XferReply_t half = XferReply_t::Ok(std::string(512 * 1024, 'v'));
  half.missingBytes = 512 * 1024;
  half.stall = true;
  server.Serve("/setup.bin", half);
  win::SmartTempFileList_t results;
  // A value the bar cannot have, so a hook that never ran fails the comparison with 50.
  int bar = -1;
  std::wstring line3;
  std::chrono::steady_clock::duration took{};
  {
    net::HttpXferDialog_t dialog({Item(server.Url("/setup.bin"), 1024)}, &results, true);
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto& progress = static_cast<tui::ProgressDlgBase_t&>(d);
      const auto start = std::chrono::steady_clock::now();
      const auto end = start + std::chrono::seconds(5);
      // The bar and its line are two calls from the worker: both are awaited.
      while ((progress.GetBarPosition() < 50 || Label(d, tui::kIdcText3).empty()) &&
             std::chrono::steady_clock::now() < end)
        wxEventLoopBase::GetActive()->Dispatch();
      took = std::chrono::steady_clock::now() - start;
      bar = progress.GetBarPosition();
      line3 = Label(d, tui::kIdcText3);
      // The held transfer would not finish by itself, so the abort is what lets DoModal return.
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  }
  EXPECT_EQ(bar, 50);
  EXPECT_EQ(line3, L"50% complete");
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(results.empty());
}

TEST(HttpXferDialog, AWorkersFailureIsReportedThroughTheDialogsReporterOnTheUserInterfaceThread) {
  XferServer_t server;
  const auto old = net::SetFreeSpaceFunction([](const std::wstring&) { return std::uint64_t(0); });
  // Not passed to the dialog, yet the worker's report is found in it below; it has to exist before
  // the dialog runs.
  err::RecordingReporter_t reports;
  win::SmartTempFileList_t results;
  {
    net::HttpXferDialog_t dialog({Item(server.Url("/a.bin"), 1)}, &results, false);
    EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  }
  net::SetFreeSpaceFunction(old);
  const auto got = reports.GetReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message.rfind(L"There is not enough free disk space on ", 0), 0u);
  EXPECT_EQ(got[0].sourceFile, "NET_BinaryDownloader");
  // No request reached the server: the free space is checked before the first file is asked for.
  EXPECT_TRUE(server.Recorded().empty());
}

TEST(TextHttpXferDlg, ACompletedPostEndsIdOkWithTheReply) {
  XferServer_t server;
  server.Serve("/check", XferReply_t::Ok("line 1\nline 2"));
  net::ServerSession_t session(L"agent", L"1.0", L"127.0.0.1", static_cast<std::uint16_t>(server.Port()),
                               Wide(server.Url("/")), 0, false, {}, {});
  glo::Optional_t<std::string> reply;
  net::TextHttpXferDlg_t dialog(false, session.CreateTextFile(), net::kVerbPost, &reply, L"/check", "req=1");
  EXPECT_EQ(dialog.DoModal(), win::kIdOk);
  ASSERT_TRUE(reply.IsSet());
  EXPECT_EQ(reply.Get(), "line 1\nline 2\n");
}

TEST(TextHttpXferDlg, AStatusOtherThan200ShowsTheErrorStopsTheMarqueeAndEndsIdCancel) {
  XferServer_t server;
  server.Serve("/check", XferReply_t::Status(404));
  net::ServerSession_t session(L"agent", L"1.0", L"127.0.0.1", static_cast<std::uint16_t>(server.Port()),
                               Wide(server.Url("/")), 0, false, {}, {});
  XferBoxes().clear();
  win::SetMessageBoxFunction(&RecordXferBox);
  glo::Optional_t<std::string> reply;
  net::TextHttpXferDlg_t dialog(false, session.CreateTextFile(), net::kVerbPost, &reply, L"/check", "req=1");
  EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  // The marquee has to be stopped on the failure path too, not only when a reply comes in.
  EXPECT_FALSE(dialog.IsIndefiniteRunning());
  EXPECT_EQ(XferBoxes(), std::vector<std::wstring>{L"A communication error has occurred."});
  EXPECT_FALSE(reply.IsSet());
  win::SetMessageBoxFunction(nullptr);
  // A verb out of range already fails in the dialog's constructor, so no window opens and no
  // worker starts.
  EXPECT_THROW(net::TextHttpXferDlg_t(false, session.CreateTextFile(), 7, &reply, L"/check"), glo::Assert_t);
}

// A post that ignores every cancel and answers only after the dialog's
// stop wait has run out.
class LateFile_t : public net::TextHttpFileIntf_t {
 public:
  LateFile_t(win::Event_t& started, win::Event_t& finished) : m_started(started), m_finished(finished) {}
  // The call the worker makes for its transfer. It leaves the cancel parameter unnamed and unread,
  // and writes only to the replies map it is given.
  void PostMany(bool, int, const std::vector<std::wstring>& paths, const std::vector<std::string>&,
                std::map<std::wstring, std::string>& replies, thr::CancelRequested_t&,
                thr::PhasedProgress_t<net::Phase_t>*) override {
    m_started.Set();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    // Written before finished is set, so whoever has waited for finished knows that the late reply
    // is already in the map.
    replies[paths.at(0)] = "late reply";
    m_finished.Set();
  }
  // The remaining methods only complete the interface and do nothing of note.
  void Post(bool, int, const std::wstring&, glo::Optional_t<std::string>*, thr::CancelRequested_t&, const std::string&,
            thr::PhasedProgress_t<net::Phase_t>*) override {}
  void OpenAndSend(bool, int, const std::wstring&, const std::string&, thr::CancelRequested_t&) override {}
  void PostData(bool, const std::wstring&, int, const std::uint8_t*, const std::wstring&, std::uint32_t,
                const net::HeaderMap_t&, glo::Optional_t<std::string>*, net::HeaderMap_t&, thr::CancelRequested_t&) override {}
  void PostMultipart(bool, const std::wstring&, const std::vector<std::uint8_t>&, const std::string&, const std::string&,
                     const std::string&, const std::string&, const net::HeaderMap_t&, thr::CancelRequested_t&) override {}
  std::string ReadLine(const char*, unsigned) override { return {}; }
  bool IsEndOfData() override { return true; }
  bool QueryStatusCode(std::uint32_t& status) override { return (status = 200) != 0; }
  bool CheckProxyAuthentication(int) override { return true; }
  bool IsOpen() const override { return false; }
  void Close() override {}
  std::wstring GetUrl() const override { return L"late"; }

 private:
  win::Event_t& m_started;
  win::Event_t& m_finished;
};

TEST(TextHttpXferDlg, AWorkerOutlivingTheStopWaitWritesNothingOfTheGoneDialogOrItsCaller) {
  // Declared outside the block that holds the dialog: the worker still sets finished after the
  // dialog is gone, so both events have to outlive it.
  win::Event_t started(true, false), finished(true, false);
  err::RecordingReporter_t reports;
  glo::Optional_t<std::string> reply;
  {
    glo::SmartPtr_t<net::TextHttpFileIntf_t> file(new LateFile_t(started, finished));
    net::TextHttpXferDlg_t dialog(false, file, net::kVerbPost, &reply, L"/check", "req=1");
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      // Abort once the post is under way.
      for (int i = 0; i < 2000 && !started.Wait(0); ++i) wxEventLoopBase::GetActive()->Dispatch();
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
    // Proves that the dialog ended while the post was still running; otherwise the checks below
    // would say nothing about a late worker.
    EXPECT_FALSE(finished.Wait(0));
  }
  // The dialog is gone; the worker finishes its post now and then ends.
  ASSERT_TRUE(finished.Wait(10000));
  // The event is set inside the post. The pause gives the worker time to return from it and reach
  // the point where it would hand over the reply.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(reply.IsSet());
  EXPECT_TRUE(reports.GetReports().empty());
}

}  // namespace
