#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/dialog.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "dio/DIO_AccessPoint.h"
#include "dio/DIO_Reference.h"
#include "err/ERR_FatalDialog.h"
#include "err/ERR_NonFatalError.h"
#include "err/ERR_RecordingReporter.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "support/RealInput.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_MessageBox.h"

namespace {

// Reads a control's text on the user interface thread while the task waits.
std::wstring ReadLabelOnUiThread(int controlId) {
  std::wstring text;
  win::Event_t read(true, false);
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* dialog = dynamic_cast<tui::ProgressTaskDlg_t*>(w)) {
        text = afx::GetDlgItem(dialog, controlId)->GetLabel().ToStdWstring();
      }
    }
    read.Set();
  });
  read.Wait(win::INFINITE);
  return text;
}

class ReportingTask_t : public tui::ProgressTask_t {
 public:
  std::wstring seen;
  std::wstring initial;
  void Run() override {
    initial = ReadLabelOnUiThread(tui::kIdcText2);
    GetProgressDlg().SetItemText(tui::kIdcText1, L"Reading track points");
    seen = ReadLabelOnUiThread(tui::kIdcText1);
    GetProgressDlg().SetPosition(40);
    GetProgressDlg().ShowDone();
    GetProgressDlg().Close();
  }
};

class CancelledTask_t : public tui::ProgressTask_t {
 public:
  std::atomic<bool> sawStop{false};
  std::atomic<bool> ended{false};
  void Run() override {
    GetProgressDlg().SetPosition(10);
    // The user presses Abort; the task waits for its stop event only.
    vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, tui::kIdcAbort); });
    win::Event_t stop{win::Handle_t(win::DuplicateHandle(GetStopEvent()))};
    sawStop = stop.Wait(win::INFINITE);
    ended = true;
    throw glo::Terminate_t(__FILE__, __LINE__);
  }
};

}  // namespace

TEST(ProgressTask, TextSetThroughTheProxyIsShownWhenTheCallReturns) {
  glo::SmartPtr_t<ReportingTask_t> task(new ReportingTask_t);
  tui::DefaultTaskThreading_t threading;
  threading.RunTask(task);
  EXPECT_EQ(task->initial, L"Initializing...");
  EXPECT_EQ(task->seen, L"Reading track points");
}

TEST(ProgressTask, AbortSetsTheStopEventEndsTheTaskAndTheCallerGetsTaskAborted) {
  glo::SmartPtr_t<CancelledTask_t> task(new CancelledTask_t);
  tui::DefaultTaskThreading_t threading;
  EXPECT_THROW(threading.RunTask(task), thr::Task_t::TaskAborted_t);
  EXPECT_TRUE(task->sawStop);
  EXPECT_TRUE(task->ended);
}

TEST(ProgressTask, AFailingTaskClosesItsDialogAndTheCallerGetsTaskAborted) {
  class Failing_t : public tui::ProgressTask_t {
    void Run() override { throw std::runtime_error("disk full"); }
  };
  glo::SmartPtr_t<Failing_t> task(new Failing_t);
  tui::DefaultTaskThreading_t threading;
  EXPECT_THROW(threading.RunTask(task), thr::Task_t::TaskAborted_t);
}

TEST(ProgressProxy, TheSamePositionTwiceReachesTheDialogOnce) {
  struct Counting_t : tui::DummyProgressDlg_t {
    int positions = 0;
    void SetPosition(int) override { ++positions; }
  } counting;
  tui::ProgressDlgRef_t reference(&counting);
  tui::ProxyProgressDlg_t proxy(reference);
  proxy.SetPosition(5);
  proxy.SetPosition(5);
  proxy.SetPosition(6);
  EXPECT_EQ(counting.positions, 2);
}

TEST(ProgressProxy, AnUnknownMethodOrLeftOverArgumentsAreRefused) {
  tui::ProgressDlgRef_t reference(&tui::GetDummyProgressDlg());
  dio::Stack_t unknown;
  unknown.PushValue(std::uint32_t{16});
  EXPECT_THROW(reference.Invoke(unknown), dio::Exception_t);
  dio::Stack_t extra;
  extra.PushValue(std::uint8_t{1});
  extra.PushValue(std::uint32_t{10});  // ShowDone takes nothing
  EXPECT_THROW(reference.Invoke(extra), dio::Exception_t);
}

namespace {
wxKeyEvent Key(int code) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = code;
  return key;
}

// Reports done but leaves the dialog open for the user.
class DoneTask_t : public tui::ProgressTask_t {
 public:
  void Run() override {
    GetProgressDlg().SetPosition(100);
    GetProgressDlg().ShowDone();
  }
};
}  // namespace

TEST(ProgressDialog, EnterEndsTheDialogOnlyOnceTheJobIsDone) {
  class Waiting_t : public tui::ProgressTask_t {
   public:
    void Run() override {
      win::Event_t stop{win::Handle_t(win::DuplicateHandle(GetStopEvent()))};
      stop.Wait(win::INFINITE);
    }
  };
  // Before ShowDone Enter does nothing; the user then aborts.
  {
    glo::SmartPtr_t<Waiting_t> task(new Waiting_t);
    tui::ProgressTaskDlg_t dialog(task, 0);
    vdwx::WhenModalDialogShows([](wxDialog& d) {
      wxKeyEvent enter = Key(WXK_RETURN);
      d.GetEventHandler()->ProcessEvent(enter);
      EXPECT_TRUE(d.IsModal());
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  }
  // After ShowDone the button reads "OK" and Enter ends the dialog with IDOK.
  {
    glo::SmartPtr_t<DoneTask_t> task(new DoneTask_t);
    tui::ProgressTaskDlg_t dialog(task, 0);
    std::wstring label;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto& progress = static_cast<tui::ProgressTaskDlg_t&>(d);
      // Wait for the task's ShowDone, served by this loop, without sleeping.
      while (!progress.IsDone()) wxEventLoopBase::GetActive()->Dispatch();
      label = afx::GetDlgItem(&d, tui::kIdcAbort)->GetLabel().ToStdWstring();
      wxKeyEvent enter = Key(WXK_RETURN);
      d.GetEventHandler()->ProcessEvent(enter);
    });
    EXPECT_EQ(dialog.DoModal(), win::kIdOk);
    EXPECT_EQ(label, L"OK");
  }
}

// The reporter a dialog is built with takes the reports of its worker
// ("FatalDialogClass", 1), and goes with the dialog.
TEST(ProgressDialog, AWorkersReportReachesTheReporterTheDialogOwns) {
  struct Reports_t {
    int count = 0;
    std::string source;
    unsigned line = 0;
    std::wstring message;
    bool gone = false;
  } seen;
  class Reporter_t : public err::FatalDialogIntf_t {
   public:
    explicit Reporter_t(Reports_t& seen) : m_seen(seen) {}
    ~Reporter_t() override { m_seen.gone = true; }
    void Report(const std::string& sourceFile, unsigned line, const std::wstring& message, const std::string&,
                const std::wstring&) override {
      ++m_seen.count;
      m_seen.source = sourceFile;
      m_seen.line = line;
      m_seen.message = message;
    }

   private:
    Reports_t& m_seen;
  };
  class Dialog_t : public tui::ProgressDlg_t {
   public:
    explicit Dialog_t(std::unique_ptr<err::FatalDialogIntf_t> reporter)
        : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress, std::move(reporter)) {}
    void StopWorker() override {}
  };
  {
    Dialog_t dialog(std::make_unique<Reporter_t>(seen));
    std::atomic<bool> done{false};
    std::thread worker([&] {
      dio::UIAccessPoint_t way(dialog.GetAccessPointWindow());
      const dio::RemoteReference_t reference({dio::kFatalDialogClass, 1}, &way);
      err::ProxyFatalDialog_t::ReportUnknownException(reference, "Worker", 17, L"Unknown error.");
      done = true;
    });
    while (!done) wxTheApp->Yield(true);
    worker.join();
    EXPECT_FALSE(seen.gone);
  }
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.source, "Worker");
  EXPECT_EQ(seen.line, 17u);
  EXPECT_EQ(seen.message, L"Unknown error.");
  EXPECT_TRUE(seen.gone);
}

namespace {

// What the worker of the dialog below saw. It calls the dialog without pause,
// as a progress thread does. A call that fails with the stop set ends it; one
// that fails with the stop not yet set is taken for a lost dialog: reported,
// and the worker stays in a transfer nothing aborts any more until the test
// lets it go.
struct AbortSeen_t {
  std::atomic<int> calls{0};
  std::atomic<bool> failed{false};
  std::atomic<bool> ended{false};
  win::Event_t letGo{true, false};
};

unsigned CallTheDialogUntilItFails(afx::UiThreadContext_t& context) {
  auto* seen = context.GetUserData<AbortSeen_t>();
  glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint = context.GetAccessPoint().Clone();
  const dio::RemoteReference_t reference({dio::kProgressDlgClass, 1}, accessPoint.Get());
  tui::ProxyProgressDlg_t progress(reference);
  const win::Event_t stop = context.GetStopEvent();
  try {
    for (;;) {
      progress.SetItemText(tui::kIdcText1, L"Sending");
      ++seen->calls;
    }
  } catch (...) {
    const bool stopped = stop.Wait(0);
    if (!stopped) err::ReportCurrentException();
    seen->failed = true;
    if (!stopped) seen->letGo.Wait(10000);
  }
  seen->ended = true;
  return 0;
}

}  // namespace

// Abort while the worker has a call on its way to the dialog: the call fails
// when the dialog's end is shut, and the worker must find the stop already
// set. The shut step here holds on until the worker has seen its call fail,
// so a stop set only after the shut shows every time.
TEST(ProgressDialog, AbortWithACallInFlightEndsTheWorkerAsStoppedWithoutAReport) {
  class Dialog_t : public tui::ProgressDlg_t {
   public:
    explicit Dialog_t(std::shared_ptr<AbortSeen_t> seen)
        : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_seen(std::move(seen)) {}
    ~Dialog_t() override {
      StopWorker();
      EndTarget();
    }
    void OnInitDialog() override {
      tui::ProgressDlg_t::OnInitDialog();
      m_worker = std::make_unique<afx::UiThread_t>();
      // Short, so a worker the abort failed to end holds the test up little.
      m_worker->SetStopLimit(500);
      m_worker->Start(&CallTheDialogUntilItFails, GetAccessPointWindow(), dio::WM_ACCESS_POINT, m_seen, false);
    }
    void StopWorker() override {
      tui::StopAndRelease(m_worker, [this] {
        CloseAccessPoint();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_seen->failed && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
      });
    }

   private:
    std::shared_ptr<AbortSeen_t> m_seen;
    std::unique_ptr<afx::UiThread_t> m_worker;
  };
  const err::RecordingReporter_t reports;
  auto seen = std::make_shared<AbortSeen_t>();
  bool endedAtAbort = false;
  int result = 0;
  {
    Dialog_t dialog(seen);
    vdwx::WhenModalDialogShows([&](wxDialog& shown) {
      // Served calls first, so the worker is in its loop of calls; the click
      // then keeps this thread from serving the next one.
      while (seen->calls < 3) wxTheApp->Yield(true);
      vdwx::ClickButton(shown, tui::kIdcAbort);
      endedAtAbort = seen->ended;
    });
    result = dialog.DoModal();
  }
  seen->letGo.Set();
  EXPECT_EQ(result, win::kIdCancel);
  EXPECT_TRUE(seen->failed);
  EXPECT_TRUE(endedAtAbort) << "the worker was still running when Abort returned";
  for (const err::Report_t& report : reports.GetReports()) {
    ADD_FAILURE() << "error report " << report.sourceFile << " " << report.line;
  }
}

namespace {

// A unit kind whose long phase locks Cancel reports done with its button
// still disabled and gives it back afterwards; a plain one, hidden and shown
// again, or never touched. Whatever the order, the finished dialog's OK
// must hold the keyboard, so that Return struck through the X server ends it.
struct DoneOrder_t {
  const char* name;
  std::vector<int> before;  // 0 disable, 1 hide
  std::vector<int> after;   // 0 enable, 1 show
};
void PrintTo(const DoneOrder_t& c, std::ostream* out) { *out << c.name; }

class OrderedDoneTask_t : public tui::ProgressTask_t {
 public:
  explicit OrderedDoneTask_t(const DoneOrder_t& order) : m_order(order) {}
  void Run() override {
    tui::ProgressDlgIntf_t& dialog = GetProgressDlg();
    for (int step : m_order.before) step == 0 ? dialog.DisableCancel() : dialog.HideCancel();
    dialog.SetPosition(100);
    dialog.ShowDone();
    for (int step : m_order.after) step == 0 ? dialog.EnableCancel() : dialog.ShowCancel();
  }

 private:
  DoneOrder_t m_order;
};

class ProgressDone : public ::testing::TestWithParam<DoneOrder_t> {};

}  // namespace

TEST_P(ProgressDone, ReturnStruckThroughTheServerEndsTheFinishedDialogWithOk) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  glo::SmartPtr_t<OrderedDoneTask_t> task(new OrderedDoneTask_t(GetParam()));
  tui::ProgressTaskDlg_t dialog(task, 0);
  std::wstring focused;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& progress = static_cast<tui::ProgressTaskDlg_t&>(d);
    d.Raise();
    vdtest::PumpUntil([&] { return d.IsActive() && progress.IsDone() && !progress.IsCancelDisabled(); }, 5000);
    vdtest::PumpFor(150);
    if (wxWindow* f = wxWindow::FindFocus()) focused = f->GetLabel().ToStdWstring();
    input.Stroke(WXK_RETURN);
    vdtest::PumpUntil([&] { return !d.IsModal(); }, 2000);
    if (d.IsModal()) d.EndModal(wxID_NONE);
  });
  EXPECT_EQ(dialog.DoModal(), win::kIdOk) << GetParam().name << " (keyboard on \"" << focused << "\")";
  EXPECT_EQ(focused, L"OK") << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Orders, ProgressDone,
                         ::testing::Values(DoneOrder_t{"Plain", {}, {}}, DoneOrder_t{"CancelLockedThenGivenBack", {0}, {0}},
                                           DoneOrder_t{"CancelHiddenThenShown", {1}, {1}},
                                           DoneOrder_t{"LockedAndHiddenThenBoth", {0, 1}, {1, 0}}),
                         [](const ::testing::TestParamInfo<DoneOrder_t>& info) { return std::string(info.param.name); });

namespace {

// A task under way: the bar part of the way, a line saying what it does,
// and nothing more until the dialog tells it to stop, as a route's
// calculation over a large map is seen while it runs.
class HeldTask_t : public tui::ProgressTask_t {
 public:
  std::atomic<bool> running{false}, stopped{false};
  void Run() override {
    GetProgressDlg().SetItemText(tui::kIdcText1, L"Calculating route...");
    GetProgressDlg().SetPosition(40);
    running = true;
    win::Event_t stop{win::Handle_t(win::DuplicateHandle(GetStopEvent()))};
    stopped = stop.Wait(120000);
    throw glo::Terminate_t(__FILE__, __LINE__);
  }
};

class RunningTask : public ::testing::TestWithParam<bool> {};

}  // namespace

// Checked while the task runs: every control and Abort whole at the
// dialog's size and its smallest; then left as the user leaves it, by a
// click on Abort or by Escape, which ends the dialog at once and stops the
// task.
TEST_P(RunningTask, ShowsItsControlsAndAbortWholeAndLeavingStopsTheTask) {
  const bool escape = GetParam();
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  glo::SmartPtr_t<HeldTask_t> task(new HeldTask_t);
  tui::ProgressTaskDlg_t dialog(task, 0);
  const std::set<const wxWindow*> before = vdwx::ShownTopLevels();
  std::vector<std::string> faults;
  int buttons = 0;
  long tookMs = -1;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& progress = static_cast<tui::ProgressTaskDlg_t&>(d);
    vdtest::PumpUntil([&] { return task->running && progress.GetBarPosition() == 40 && d.IsShownOnScreen(); }, 10000);
    EXPECT_TRUE(task->running);
    EXPECT_EQ(progress.GetBarPosition(), 40);
    EXPECT_FALSE(progress.IsDone());
    vdwx::LayoutCheck_t check(escape ? "RunningTaskEscape" : "RunningTask", before);
    buttons = check.CheckButtons(d, {"Abort"});
    check.CheckAtDefaultAndMinimumSize(d);
    faults = check.GetFaults();
    const auto start = std::chrono::steady_clock::now();
    if (escape) {
      d.Raise();
      vdtest::PumpUntil([&] { return d.IsActive(); }, 3000);
      input.Stroke(WXK_ESCAPE);
    } else {
      input.ClickMiddle(*d.FindWindow(tui::kIdcAbort));
    }
    vdtest::PumpUntil([&] { return !d.IsModal(); }, 5000);
    tookMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (d.IsModal()) d.EndModal(wxID_NONE);
  });
  EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  EXPECT_GE(tookMs, 0);
  EXPECT_LT(tookMs, 3000) << "the dialog took that long to end";
  EXPECT_TRUE(task->stopped) << "the task was left running";
  EXPECT_EQ(buttons, 1);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Leaving, RunningTask, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Escape" : "Abort"; });
