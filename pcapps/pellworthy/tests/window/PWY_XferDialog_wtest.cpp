// The transfer dialogs under the window system, each over devsim's unit on
// a pseudo-terminal: the modal one ends by itself, its Cancel and Enter
// count only when they may, minimising it minimises the main window; the
// embedded one tells its page of the end and of Cancel and serves its
// worker only from its start until a Close without success.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "support/RealInput.h"
#include "AFX_WindowHarness.h"
#include "PWY_EmbeddedXferDialog.h"
#include "PWY_RegionWriter.h"
#include "PWY_XferDialog.h"
#include "afx/AFX_UiThread.h"
#include "devsim/DevSimSerial.h"
#include "dio/DIO_Reference.h"
#include "dio/DIO_Stack.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;

void XferDispatchUntil(const std::function<bool()>& done, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::wstring>& ShownBoxes() {
  static std::vector<std::wstring> shown;
  return shown;
}

int RecordXferBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  ShownBoxes().push_back(text);
  return win::kIdOk;
}

// devsim's unit and a region file for it, the updater's texts, and waits
// that take no time.
class XferDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(glo::FromUtf8(vdtest::BinaryPath(PWY_LANGUAGE_PACK).string()))));
    win::SetMessageBoxFunction(&RecordXferBox);
    ShownBoxes().clear();
    m_delay = app::SetXferDelay([](unsigned, thr::CancelRequested_t&) {});
  }
  void TearDown() override {
    if (m_serial) m_serial->Stop();
    app::SetXferDelay(std::move(m_delay));
    win::SetMessageBoxFunction(nullptr);
    win::SetResourceModule(nullptr);
  }
  void StartUnit(devsim::Profile profile) {
    m_receiver = std::make_unique<devsim::Receiver>(std::move(profile), m_log, m_faults);
    m_serial = std::make_unique<devsim::SerialDevice>(*m_receiver, m_log, m_faults);
    std::string error;
    ASSERT_TRUE(m_serial->Start(&error)) << error;
  }
  std::string RegionFile(const std::vector<std::string>& records) {
    return pwytest::WriteRegionFile(vdtest::MakeTempDir("dialog") / "update.rgn", records);
  }
  app::XferParams_t Params(const std::string& file) {
    m_candidates.SetExplicitFile(file);
    app::XferParams_t params;
    params.unit.portName.Set(m_serial->SlavePath());
    params.unit.baudRate.Set(9600);
    params.unit.description = "Wayfarer";
    params.candidates = &m_candidates;
    params.endedWell = [this] { m_endedWell = true; };
    return params;
  }

  devsim::Log m_log;
  devsim::FaultInjector m_faults;
  std::unique_ptr<devsim::Receiver> m_receiver;
  std::unique_ptr<devsim::SerialDevice> m_serial;
  app::Candidates_t m_candidates;
  std::atomic<bool> m_endedWell{false};
  app::XferDelay_t m_delay;
};

TEST_F(XferDialogTest, AWellEndedTransferClosesTheModalDialogByItselfWithOk) {
  StartUnit(devsim::UnitSoftwareProfile());
  app::XferDialog_t dialog(Params(RegionFile({"R:3:0:500"})));
  EXPECT_EQ(dialog.DoModal(), win::kIdOk);
  EXPECT_TRUE(m_endedWell);
  EXPECT_TRUE(m_receiver->File("region/3").has_value());
  EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(XferDialogTest, CancelAndEnterCountOnlyWhenTheyMay) {
  devsim::Profile profile = devsim::UnitSoftwareProfile();
  // Long enough that a loaded machine still clicks Cancel while region 3
  // is being prepared (the stop is seen once the unit is ready).
  profile.regionReadyDelayMs = 5000;
  StartUnit(profile);
  app::XferDialog_t dialog(Params(RegionFile({"R:12:0:200", "R:3:0:200"})));
  bool stillOpenAfterBlockedCancel = false, stillOpenAfterEnter = false;
  vdwx::WhenModalDialogShows([&](wxDialog& shown) {
    ASSERT_EQ(&shown, &dialog);
    vdtest::RealInput_t input;
    ASSERT_TRUE(input.IsReady()) << "no XTEST on this X server";
    // The dialog has the keyboard, as a window manager gives it to a new one.
    dialog.Raise();
    vdtest::PumpUntil([&] { return dialog.IsActive(); }, 2000);
    // Region 12 goes with Cancel switched off: there is no Abort to press,
    // and Escape does nothing.
    XferDispatchUntil([&] { return dialog.IsCancelDisabled(); });
    ASSERT_TRUE(dialog.IsCancelDisabled());
    wxWindow* abort = dialog.FindWindow(tui::kIdcAbort);
    ASSERT_NE(abort, nullptr);
    EXPECT_FALSE(abort->IsShownOnScreen() && abort->IsEnabled());
    input.Stroke(WXK_ESCAPE);
    stillOpenAfterBlockedCancel = dialog.IsModal();
    // Return before the end does nothing either.
    input.Stroke(WXK_RETURN);
    stillOpenAfterEnter = dialog.IsModal();
    // Once Cancel is on again (region 3 is being prepared) it stops the
    // worker.
    XferDispatchUntil([&] { return !dialog.IsCancelDisabled(); });
    // The dialog as it shows then: its lines and Abort whole.
    vdwx::LayoutCheck_t layout("transfer", vdwx::ShownTopLevels());
    layout.CheckButtons(dialog, {"Abort"});
    layout.Check(dialog, "default size");
    for (const std::string& fault : layout.GetFaults()) ADD_FAILURE() << fault;
    input.ClickMiddle(*abort);
  });
  EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  EXPECT_TRUE(stillOpenAfterBlockedCancel);
  EXPECT_TRUE(stillOpenAfterEnter);
  EXPECT_FALSE(m_endedWell);
  EXPECT_TRUE(m_receiver->File("region/12").has_value());
  EXPECT_FALSE(m_receiver->File("region/3").has_value());
}

class MainWindow_t : public wxFrame {
 public:
  MainWindow_t() : wxFrame(nullptr, wxID_ANY, "Pellworthy") {}
  void Iconize(bool iconize = true) override {
    iconized = iconize;
    wxFrame::Iconize(iconize);
  }
  bool iconized = false;
};

TEST_F(XferDialogTest, MinimisingTheModalDialogMinimisesTheMainWindow) {
  devsim::Profile profile = devsim::UnitSoftwareProfile();
  profile.regionReadyDelayMs = 300;
  StartUnit(profile);
  auto* main = new MainWindow_t();
  main->Show();
  main->Disable();
  app::XferDialog_t dialog(Params(RegionFile({"R:3:0:100"})), main);
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    wxIconizeEvent minimise(dialog.GetId(), true);
    minimise.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(minimise);
  });
  EXPECT_EQ(dialog.DoModal(), win::kIdOk);
  EXPECT_TRUE(main->iconized);
  EXPECT_TRUE(main->IsEnabled());
  main->Destroy();
}

// The page: it keeps the messages the embedded dialog sends it.
class Page_t : public wxFrame {
 public:
  Page_t() : wxFrame(nullptr, wxID_ANY, "Page") {
    Bind(tui::EVT_EMBEDDED_PROGRESS, [this](wxCommandEvent& event) { messages.push_back(event.GetId()); });
  }
  std::vector<int> messages;
};

// A worker that sets the title through the dialog's access point; a call
// the dialog does not serve fails at once.
struct TitleWorker_t {
  explicit TitleWorker_t(tui::ProgressDlgBase_t& dialog) {
    thread.Start(
        [this](afx::UiThreadContext_t& context) -> unsigned {
          glo::AutoPtr_t<dio::AccessPointIntf_t> point = context.GetAccessPoint().Clone();
          dio::RemoteReference_t reference({dio::kProgressDlgClass, 1}, point.Get());
          tui::ProxyProgressDlg_t proxy(reference);
          try {
            proxy.SetTitle(L"served");
            served = true;
          } catch (const dio::Exception_t&) {
            released = true;
          }
          return 0;
        },
        dialog.GetAccessPointWindow(), dio::WM_ACCESS_POINT, nullptr);
  }
  afx::UiThread_t thread;
  std::atomic<bool> served{false}, released{false};
};

TEST_F(XferDialogTest, TheEmbeddedDialogSitsOverItsPlaceholderAndResetsToEmptyLines) {
  auto* page = new Page_t();
  auto* placeholder = new wxWindow(page, 4242, wxPoint(30, 40), wxSize(200, 60));
  page->Show();
  {
    app::EmbeddedXferDialog_t dialog(page);
    EXPECT_THROW(dialog.PlaceOver(*page, 4242), glo::Assert_t) << "not created yet";
    dialog.SetCreated();
    EXPECT_THROW(dialog.PlaceOver(*page, 4343), glo::Assert_t) << "no such placeholder";
    dialog.Show();
    dialog.PlaceOver(*page, 4242);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetScreenPosition(), placeholder->GetScreenPosition());
    EXPECT_THROW(dialog.Start(), glo::Assert_t) << "no parameters yet";
    dialog.SetItemText(tui::kIdcText1, L"50%");
    dialog.Show();
    dialog.Reset();
    EXPECT_FALSE(dialog.IsShown());
    for (int id : {tui::kIdcText1, tui::kIdcText2, tui::kIdcText3}) EXPECT_EQ(dialog.FindWindow(id)->GetLabel(), "");
    EXPECT_FALSE(dialog.FindWindow(tui::kIdcProgressBar)->IsShown());
  }
  page->Destroy();
}

TEST_F(XferDialogTest, TheEmbeddedDialogServesOnlyItsStartedWorkerAndTellsThePage) {
  StartUnit(devsim::UnitSoftwareProfile());
  auto* page = new Page_t();
  page->Show();
  {
    app::EmbeddedXferDialog_t dialog(page);
    dialog.SetCreated();
    // Before Start nothing is served: the worker's call fails.
    {
      TitleWorker_t early(dialog);
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      XferDispatchUntil([&] { return std::chrono::steady_clock::now() >= until; });
      EXPECT_FALSE(early.served);
      EXPECT_TRUE(early.thread.Stop());
      EXPECT_TRUE(early.released);
    }
    EXPECT_NE(dialog.GetTitle(), "served");

    // A transfer that ends well: 0x8013 while region 12 goes, 0x8014 after,
    // then 0x8010.
    dialog.SetTransferParameters(Params(RegionFile({"R:12:0:100"})));
    dialog.Start();
    XferDispatchUntil([&] { return dialog.IsDone(); });
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_EQ(page->messages, (std::vector<int>{tui::kMsgCancelOff, tui::kMsgCancelOn, tui::kMsgProgressDone}));
    EXPECT_TRUE(m_endedWell);

    // A transfer that ends without success: 0x8012, and nothing more of
    // that worker is served.
    page->messages.clear();
    app::Candidates_t none;
    app::XferParams_t params = Params(RegionFile({"R:3:0:100"}));
    params.candidates = &none;
    dialog.SetTransferParameters(params);
    dialog.Start();
    XferDispatchUntil([&] { return !page->messages.empty(); });
    EXPECT_EQ(page->messages, (std::vector<int>{tui::kMsgProgressClosed}));
    EXPECT_FALSE(dialog.IsServing());
    EXPECT_TRUE(dialog.IsShown()) << "the page decides what follows";
    TitleWorker_t late(dialog);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    XferDispatchUntil([&] { return std::chrono::steady_clock::now() >= until; });
    EXPECT_FALSE(late.served);
    EXPECT_TRUE(late.thread.Stop());
  }
  page->Destroy();
}

}  // namespace
