/*
 * Drives a message box through the dialog's end of an access point and checks what the calling
 * side gets back. The test thread plays the user interface: it owns a Host_t and serves posted
 * calls while its MainLoop_t runs. A Worker_t, built from the window handle alone, makes the
 * calls. Other tests destroy the host before or around a call, or hand a request straight to the
 * reference.
 */
#include <gtest/gtest.h>
#include <wx/wx.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <string>
#include <thread>

#include "AFX_WindowHarness.h"
#include "dio/DIO_AccessPoint.h"
#include "tui/TUI_MessageBox.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_MessageBox.h"

namespace {

// The user interface side as a progress dialog has it: a message box behind
// the dialog's end of the access point.
struct Host_t {
  tui::MessageBox_t messageBox;
  tui::MessageBoxRef_t reference{&messageBox};
  // Declared last so that it is destroyed first: the access point closes while the reference and
  // the message box behind it still exist.
  tui::AccessPointTarget_t target;
  Host_t() { target.GetLocalAccessPoint().Register({dio::kMessageBoxClass, 1}, &reference); }
};

struct Worker_t {
  // The reference takes the address of accessPoint and the proxy is built from the reference, so
  // the members must stay in this order.
  dio::UIAccessPoint_t accessPoint;
  dio::RemoteReference_t reference;
  tui::ProxyMessageBox_t proxy;
  explicit Worker_t(win::HWND window)
      : accessPoint(window), reference({dio::kMessageBoxClass, 1}, &accessPoint), proxy(reference) {}
};

}  // namespace

TEST(ProxyMessageBox, AWorkerGetsTheButtonTheUserPressed) {
  const struct {
    unsigned style;
    int button;
    int expected;
  } cases[] = {
      {win::kMbYesNo | win::kMbIconQuestion, wxID_YES, win::kIdYes},
      {win::kMbYesNo, wxID_NO, win::kIdNo},
      {win::kMbOkCancel, wxID_OK, win::kIdOk},
      {win::kMbOkCancel, wxID_CANCEL, win::kIdCancel},
  };
  for (const auto& c : cases) {
    Host_t host;
    vdwx::MainLoop_t loop;
    std::wstring shownText;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      shownText = dynamic_cast<wxMessageDialogBase&>(d).GetMessage().ToStdWstring();
      vdwx::ClickButton(d, c.button);
    });
    int answer = -1;
    std::thread worker([&] {
      Worker_t w(host.target.GetHandle());
      answer = w.proxy.Show(L"Replace the waypoints on the device?", c.style);
      // Quits only after the answer is stored; the join below then makes it safe to read on the
      // test thread.
      loop.Quit();
    });
    loop.Run();
    worker.join();
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(shownText, L"Replace the waypoints on the device?");
  }
}

TEST(ProxyMessageBox, ShowNoResultReturnsBeforeTheUserInterfaceServesIt) {
  Host_t host;
  win::Event_t returned(true, false);
  std::thread worker([&] {
    Worker_t w(host.target.GetHandle());
    w.proxy.ShowNoResult(L"The transfer has finished.", win::kMbOk);
    returned.Set();
  });
  // The user interface thread serves nothing until the worker has returned.
  ASSERT_TRUE(returned.Wait(win::INFINITE));
  // The worker has ended before any loop runs, so the box below can come only from the queued
  // post.
  worker.join();
  vdwx::MainLoop_t loop;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    vdwx::ClickButton(d, wxID_OK);
    loop.Quit();
  });
  loop.Run();
}

TEST(ProxyMessageBox, ACallToADialogThatIsGoneFailsInsteadOfWaiting) {
  auto host = std::make_unique<Host_t>();
  const win::HWND window = host->target.GetHandle();
  host.reset();
  Worker_t w(window);
  EXPECT_THROW(w.proxy.Show(L"Anyone there?", win::kMbYesNo), glo::Exception_t);
}

TEST(ProxyMessageBox, ACallQueuedWhenTheDialogGoesIsReleasedWithAFailure) {
  auto host = std::make_unique<Host_t>();
  win::Event_t posted(true, false);
  bool failed = false;
  // The capture reads the handle on the test thread; reading host inside the worker would race
  // with the reset below.
  std::thread worker([&, window = host->target.GetHandle()] {
    Worker_t w(window);
    // Set before Show, which returns only once the call is answered or fails.
    posted.Set();
    try {
      w.proxy.Show(L"Anyone there?", win::kMbYesNo);
    } catch (const dio::CallFailed_t&) {
      failed = true;
    } catch (const dio::WindowsError_t&) {
      failed = true;
    }
  });
  ASSERT_TRUE(posted.Wait(win::INFINITE));
  // Whether the call is already queued or posted after this, it cannot wait
  // for the dialog that is gone.
  host.reset();
  worker.join();
  EXPECT_TRUE(failed);
}

TEST(MessageBoxRef, AShowRequestWithAnExtraByteIsRefusedBeforeAnyBoxShows) {
  struct Counting_t : tui::MessageBoxIntf_t {
    int shown = 0;
    int Show(const std::wstring&, unsigned) override { return ++shown, win::kIdOk; }
    void ShowNoResult(const std::wstring&, unsigned) override { ++shown; }
  } counting;
  tui::MessageBoxRef_t reference(&counting);
  dio::Stack_t stack;
  stack.PushValue(std::uint8_t{0});
  stack.PushWideString(L"text");
  stack.PushValue(std::uint32_t{win::kMbOk});
  // The last value pushed is read first: 0 selects Show, then the style and the text are taken,
  // which leaves the byte pushed first as the extra one.
  stack.PushValue(std::uint32_t{0});
  EXPECT_THROW(reference.Invoke(stack), dio::Exception_t);
  EXPECT_EQ(counting.shown, 0);
}

TEST(MessageBoxRef, TheDummyNeverBlocksAndAnswersZero) {
  EXPECT_EQ(tui::GetDummyMessageBox().Show(L"?", win::kMbYesNo), 0);
}
