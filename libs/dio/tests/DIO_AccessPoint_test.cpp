#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "dio/DIO_AccessPoint.h"
#include "dio/DIO_Proxy.h"
#include "dio/pc/DIO_UiLoopThread.h"
#include "err/ERR_RecordingReporter.h"
#include "win/WIN_Event.h"
#include "win/WIN_Thread.h"

namespace {

enum : std::uint32_t { kSetText = 3, kEcho = 4, kFail = 5 };

// The stand-in of a dialog on the user interface thread.
struct Dialog_t {
  std::wstring text;
  int echoes = 0;
};

// Its callee-side reference.
class DialogRef_t : public dio::ReferenceIntf_t {
 public:
  explicit DialogRef_t(Dialog_t* dialog) : m_dialog(dialog) {}
  glo::AutoPtr_t<dio::ReferenceIntf_t> Clone() const override {
    return glo::AutoPtr_t<dio::ReferenceIntf_t>(new DialogRef_t(m_dialog));
  }
  void InvokeReturning(dio::Stack_t& stack) override { Invoke(stack); }
  void Invoke(dio::Stack_t& stack) override {
    auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
    switch (method) {
      case kSetText:
        m_dialog->text = stack.PopWideString(__FILE__, __LINE__);
        dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
        break;
      case kEcho: {
        int value = stack.PopValue<int>(__FILE__, __LINE__);
        dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
        ++m_dialog->echoes;
        stack.PushValue(value * 2);
        break;
      }
      case kFail: throw glo::Exception_t("Dialog", 31, L"dialog failed");
      default: throw dio::Exception_t(__FILE__, __LINE__);
    }
    stack.PushValue(method);
  }

 private:
  Dialog_t* m_dialog;
};

const dio::ReferenceKey_t kKey{dio::kProgressDlgClass, 1};

// A dialog with its access point, server and window, all made and destroyed
// on the user interface loop's thread.
struct Ui_t {
  dio::UiLoopThread_t loop;
  Dialog_t dialog;
  std::unique_ptr<DialogRef_t> reference;
  std::unique_ptr<dio::LocalAccessPoint_t> local;
  std::unique_ptr<dio::Server_t> server;
  std::unique_ptr<win::MessageWindow_t> window;

  Ui_t() {
    loop.Run([this] {
      reference = std::make_unique<DialogRef_t>(&dialog);
      local = std::make_unique<dio::LocalAccessPoint_t>();
      local->Register(kKey, reference.get());
      server = std::make_unique<dio::Server_t>(local.get());
      window = std::make_unique<win::MessageWindow_t>([this](unsigned msg, win::WPARAM wp, win::LPARAM lp) {
        return msg == dio::WM_ACCESS_POINT ? server->HandleMessage(wp, lp) : 0;
      });
    });
  }
  ~Ui_t() {
    loop.Run([this] {
      window.reset();
      server.reset();
      local.reset();
      reference.reset();
    });
  }
  win::HWND Window() const { return window->GetHandle(); }
};

// Keeps the user interface thread busy until released.
class HoldUi_t {
 public:
  explicit HoldUi_t(dio::UiLoopThread_t& loop)
      : m_blocker([this, &loop] {
          loop.Run([this] {
            m_holding.Set();
            m_gate.Wait(win::INFINITE);
          });
        }) {
    m_holding.Wait(win::INFINITE);
  }
  ~HoldUi_t() { Release(); }
  void Release() {
    m_gate.Set();
    if (m_blocker.joinable()) m_blocker.join();
  }

 private:
  win::Event_t m_gate{true, false}, m_holding{true, false};
  std::thread m_blocker;
};

// What a worker builds: its own access point clone, a remote reference on it
// and a proxy.
struct Worker_t {
  glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint;
  dio::RemoteReference_t reference;
  dio::Proxy_t proxy;
  Worker_t(const dio::AccessPointIntf_t& shared, const dio::ReferenceKey_t& key = kKey)
      : accessPoint(shared.Clone()), reference(key, accessPoint.Get()), proxy(reference) {}
  int Echo(int value) {
    dio::Stack_t s;
    s.PushValue(value);
    proxy.Invoke(kEcho, s);
    int result = s.PopValue<int>(__FILE__, __LINE__);
    EXPECT_TRUE(s.IsEmpty());
    return result;
  }
};

TEST(ReferenceKey, OrdersByClassNameThenNumber) {
  EXPECT_TRUE((dio::ReferenceKey_t{"A", 2} < dio::ReferenceKey_t{"B", 1}));
  EXPECT_TRUE((dio::ReferenceKey_t{"A", 1} < dio::ReferenceKey_t{"A", 2}));
  EXPECT_FALSE((dio::ReferenceKey_t{"A", 2} < dio::ReferenceKey_t{"A", 2}));
  dio::Stack_t s;
  dio::ReferenceKey_t{"FatalDialogClass", 1}.Push(s);
  EXPECT_EQ(s.PopValue<std::uint32_t>(__FILE__, __LINE__), 1u);  // number on top
  EXPECT_EQ(s.PopString(__FILE__, __LINE__), "FatalDialogClass");
}

TEST(Stack, ShortPopThrowsTheLibrarysOwnException) {
  dio::Stack_t s;
  s.PushValue<std::uint16_t>(0x0201);
  s.PushValue<std::uint8_t>(3);
  try {
    s.PopValue<std::uint32_t>(__FILE__, __LINE__);
    FAIL();
  } catch (const dio::BadStackException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Requested Data Size: 4\nStack Size: 3\nStack Contents:\n00000000: 01 02 03\n");
  }
}

TEST(AccessPoint, ValueSetThroughTheAccessPointIsVisibleWhenTheCallReturns) {
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.Window());
  Worker_t worker(accessPoint);
  dio::Stack_t s;
  s.PushWideString(L"Erasing card");
  worker.proxy.Invoke(kSetText, s);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(ui.dialog.text, L"Erasing card");
}

TEST(AccessPoint, TwoWorkersEachGetTheirOwnCompletion) {
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.Window());
  // Hold the user interface thread so that both calls are in flight at once.
  HoldUi_t hold(ui.loop);
  int results[2] = {0, 0};
  std::thread a([&] { results[0] = Worker_t(accessPoint).Echo(21); });
  std::thread b([&] { results[1] = Worker_t(accessPoint).Echo(50); });
  hold.Release();
  a.join();
  b.join();
  EXPECT_EQ(results[0], 42);
  EXPECT_EQ(results[1], 100);
  EXPECT_EQ(ui.dialog.echoes, 2);
}

TEST(AccessPoint, OneWayCallDoesNotWaitAndRunsInOrder) {
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.Window());
  Worker_t worker(accessPoint);
  HoldUi_t hold(ui.loop);
  {
    dio::Stack_t s;
    s.oneWay = true;
    s.PushWideString(L"posted");
    worker.proxy.Invoke(kSetText, s);  // returns while the UI thread is held
  }  // and its stack is gone before the UI thread runs the call
  EXPECT_EQ(ui.dialog.text, L"");
  hold.Release();
  EXPECT_EQ(worker.Echo(1), 2);  // served after the one-way call
  EXPECT_EQ(ui.dialog.text, L"posted");
}

TEST(AccessPoint, CalleeFailureEndsTheWaitAndIsReportedOnTheUiThread) {
  err::RecordingReporter_t recorder;
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.Window());
  Worker_t worker(accessPoint);
  dio::Stack_t s;
  EXPECT_THROW(worker.proxy.Invoke(kFail, s), dio::CallFailed_t);
  dio::Stack_t extra;  // an argument the callee does not expect
  extra.PushValue(1);
  extra.PushValue(2);
  EXPECT_THROW(worker.proxy.Invoke(kEcho, extra), dio::CallFailed_t);
  ASSERT_TRUE(recorder.WaitForCount(2));
  auto reports = recorder.GetReports();
  EXPECT_EQ(reports[0].sourceFile, "Dialog");
  EXPECT_EQ(reports[0].line, 31u);
  EXPECT_EQ(reports[1].sourceFile, "DIO_AccessPoint_test");
  EXPECT_EQ(worker.Echo(4), 8);  // and the dialog goes on serving
}

TEST(AccessPoint, UnregisteredKeyFailsTheCall) {
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.Window());
  Worker_t worker(accessPoint, dio::ReferenceKey_t{dio::kMessageBoxClass, 1});
  dio::Stack_t s;
  s.PushValue(1);
  EXPECT_THROW(worker.proxy.Invoke(kEcho, s), dio::CallFailed_t);
}

TEST(AccessPoint, WindowDestroyedWhileAWorkerWaitsEndsItsWait) {
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.Window());
  bool failed = false;
  std::thread worker;
  ui.loop.Run([&] {
    // The call arrives while the UI thread is busy here; the window goes
    // before the call is served.
    worker = std::thread([&] {
      try {
        Worker_t(accessPoint).Echo(1);
      } catch (const dio::CallFailed_t&) {
        failed = true;
      }
    });
    win::MsgWaitForMultipleObjects(nullptr, 0, win::INFINITE, win::QS_POSTMESSAGE);
    ui.window.reset();
  });
  worker.join();
  EXPECT_TRUE(failed);
  EXPECT_EQ(ui.dialog.echoes, 0);
  dio::Stack_t s;
  s.PushValue(1);
  EXPECT_THROW(Worker_t(accessPoint).proxy.Invoke(kEcho, s), dio::WindowsError_t);
}

TEST(AccessPoint, LocalAccessPointRefusesADuplicateKey) {
  Dialog_t dialog;
  DialogRef_t ref(&dialog);
  dio::LocalAccessPoint_t local;
  local.Register(kKey, &ref);
  EXPECT_THROW(local.Register(kKey, &ref), dio::Exception_t);
  local.Unregister(kKey);
  EXPECT_NO_THROW(local.Register(kKey, &ref));
  // A call run directly on this thread.
  auto clone = local.Clone();
  dio::Stack_t s;
  s.PushValue(5);
  s.PushValue(kEcho);
  kKey.Push(s);
  dio::Server_t server(clone.Get());
  win::Event_t done(false, false);
  win::HANDLE h = done.Get();
  server(&s, &h);
  EXPECT_TRUE(done.Wait(0));
  EXPECT_FALSE(s.HasFailed());
  EXPECT_EQ(dio::ReferenceKey_t::Pop(s), kKey);
  EXPECT_EQ(s.PopValue<std::uint32_t>(__FILE__, __LINE__), kEcho);
  EXPECT_EQ(s.PopValue<int>(__FILE__, __LINE__), 10);
}

}  // namespace
