/*
 * Reports a fatal exception from a worker thread and checks that it is shown on the user-interface
 * thread while the worker waits. The proxy sends the exception through a remote reference and an
 * access point to a message window, whose server hands it to the registered reference and so to
 * the reporter and the dialog. The held dialog gives the tests control over how long that call
 * lasts. The other tests call the reference directly with hand-built stacks to fix the argument
 * order and the method number.
 */
#include "errlog/ERR_ProxyFatalDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "ErrlogTestSupport.h"
#include "dio/DIO_AccessPoint.h"
#include "dio/DIO_Stack.h"
#include "dio/pc/DIO_UiLoopThread.h"
#include "errlog/ERR_Dialog.h"
#include "errlog/ERR_Reporters.h"
#include "win/WIN_Event.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ThreadQueue.h"

namespace {

// A dialog that stays open until the test closes it.
class HeldDialog_t : public err::DialogIntf_t {
 public:
  void ShowError(const char*, std::uint16_t, const std::wstring&, const std::string&) override { ++errors; }
  void ShowMessage(const err::ClientError_t& record, const std::string&) override {
    summary = record.GetSummaryText();
    open.Set();
    // Blocks the thread that shows the dialog. The count below rises only after this wait, so a
    // count of 1 also proves that the dialog has returned.
    closed.Wait(win::INFINITE);
    ++messages;
  }
  win::Event_t open{true, false}, closed{true, false};
  std::atomic<int> messages{0}, errors{0};
  // Not atomic: it is written before open is set, and the test reads it only after joining the
  // worker.
  std::wstring summary;
};

const dio::ReferenceKey_t kKey{dio::kFatalDialogClass, 1};

// The user-interface side: the default reporter, its reference, the access
// point's server and window, made on the loop's thread.
struct Ui_t {
  dio::UiLoopThread_t loop;
  std::unique_ptr<err::FatalDialog_t> reporter;
  std::unique_ptr<err::FatalDialogRef_t> reference;
  std::unique_ptr<dio::LocalAccessPoint_t> local;
  std::unique_ptr<dio::Server_t> server;
  std::unique_ptr<win::MessageWindow_t> window;
  Ui_t() {
    loop.Run([this] {
      reporter = std::make_unique<err::FatalDialog_t>();
      reference = std::make_unique<err::FatalDialogRef_t>(reporter.get());
      local = std::make_unique<dio::LocalAccessPoint_t>();
      local->Register(kKey, reference.get());
      server = std::make_unique<dio::Server_t>(local.get());
      window = std::make_unique<win::MessageWindow_t>([this](unsigned msg, win::WPARAM wp, win::LPARAM lp) {
        return msg == dio::WM_ACCESS_POINT ? server->HandleMessage(wp, lp) : 0;
      });
    });
  }
  ~Ui_t() {
    // Taken down on the loop's thread in reverse order of making, because each object holds a raw
    // pointer to the one before it or, like the window's handler, uses it when a message arrives.
    loop.Run([this] {
      window.reset();
      server.reset();
      local.reset();
      reference.reset();
      reporter.reset();
    });
  }
};

struct ProxyFixture_t : ::testing::Test {
  errtest::FixedFactsScope_t facts;
  HeldDialog_t dialog;
  err::DialogIntf_t* previousDialog = nullptr;
  err::ReporterIntf_t* previousReporter = nullptr;
  void SetUp() override {
    previousDialog = err::GetErrorDialog();
    err::GetErrorDialog() = &dialog;
    previousReporter = err::SetReporter(&err::GetLoggingReporter());
  }
  void TearDown() override {
    err::GetErrorDialog() = previousDialog;
    err::SetReporter(previousReporter);
  }
};

TEST_F(ProxyFixture_t, AWorkerWaitsUntilTheDialogOnTheUserInterfaceThreadHasReturned) {
  Ui_t ui;
  dio::UIAccessPoint_t accessPoint(ui.window->GetHandle());
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    glo::AutoPtr_t<dio::AccessPointIntf_t> mine = accessPoint.Clone();
    // The remote reference is given a bare pointer into this thread's own clone, so the clone is
    // declared first and outlives it.
    dio::RemoteReference_t remote(kKey, mine.Get());
    err::ProxyFatalDialog_t::ReportException(remote, glo::Exception_t("libs/w/worker.cpp", 300, L"from a worker", "d"));
    returned = true;
  });
  ASSERT_TRUE(dialog.open.Wait(10000));
  // The dialog is open on the user-interface thread: the worker still waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned.load());
  dialog.closed.Set();
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(dialog.messages.load(), 1);
  EXPECT_NE(dialog.summary.find(L"\nWORKER-300-"), std::wstring::npos);
  EXPECT_NE(dialog.summary.find(L"from a worker"), std::wstring::npos);
}

// The method number is pushed last, after the file, the two line bytes, the message and the
// detail. Number 1 must throw from both ways of invoking, and nothing may reach the dialog.
TEST_F(ProxyFixture_t, TheReferenceRefusesAnotherMethodNumber) {
  err::FatalDialog_t target;
  err::FatalDialogRef_t reference(&target);
  for (int returning = 0; returning < 2; ++returning) {
    dio::Stack_t stack;
    stack.PushString("a.cpp");
    stack.PushValue(std::uint8_t(1));
    stack.PushValue(std::uint8_t(0));
    stack.PushWideString(L"m");
    stack.PushString("");
    stack.PushValue(std::uint32_t(1));
    if (returning)
      EXPECT_THROW(reference.InvokeReturning(stack), glo::Exception_t);
    else
      EXPECT_THROW(reference.Invoke(stack), glo::Exception_t);
  }
  EXPECT_EQ(dialog.messages.load(), 0);
}

// The bytes 0x34 and 0x12 must arrive as 0x1234, that is 0x34 + 0x12 * 256 = 4660.
TEST_F(ProxyFixture_t, TheLineTravelsLowByteFirst) {
  class Capture_t : public err::FatalDialogIntf_t {
   public:
    void Report(const std::string& file, unsigned l, const std::wstring& m, const std::string& d,
                const std::wstring&) override {
      sourceFile = file;
      line = l;
      message = m;
      detail = d;
    }
    std::string sourceFile;
    unsigned line = 0;
    std::wstring message;
    std::string detail;
  } capture;
  err::FatalDialogRef_t reference(&capture);
  dio::Stack_t stack;
  stack.PushString("x.cpp");
  stack.PushValue(std::uint8_t(0x34));
  stack.PushValue(std::uint8_t(0x12));
  stack.PushWideString(L"msg");
  stack.PushString("det");
  stack.PushValue(std::uint32_t(0));
  reference.Invoke(stack);
  EXPECT_EQ(capture.line, 0x1234u);
  EXPECT_EQ(capture.sourceFile, "x.cpp");
  EXPECT_EQ(capture.message, L"msg");
  EXPECT_EQ(capture.detail, "det");
  // The call uses up its arguments and leaves one 32-bit zero as its result, after which the stack
  // must be empty.
  EXPECT_EQ(stack.PopValue<std::uint32_t>(__FILE__, __LINE__), 0u);
  EXPECT_TRUE(stack.IsEmpty());
}

}  // namespace
