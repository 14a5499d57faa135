// Erase Korvex Storage Card over devsim's simulated programmers: the
// programmer chooser, the warnings before pre-programmed data is lost, the
// erase with its progress dialog, Abort, a programmer gone before OK, and
// the Utilities command of the running program.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>

#include <functional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "afx/AFX_Dialog.h"
#include "VD_CommandIds.h"
#include "frame/VD_MainFrame.h"
#include "VD_Pump.h"
#include "dialogs/VD_UsbEraseDialogs.h"
#include "dialogs/VD_UsbSettingsDialog.h"
#include "devsim/DevSimCardProgrammer.h"
#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "err/ERR_RecordingReporter.h"
#include "kdx/devices/KDX_DcpMedia.h"
#include "kdx/devices/KDX_Gps.h"
#include "mapkit/MapKitImage.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "usb/tests/USB_SimRig.h"

namespace {

constexpr const wchar_t* kSecondPath = L"krvx1200-1";

class EraseCard : public vdapptest::AppTest_t {
 protected:
  EraseCard() : sim(usbtest::ShapeOf(0xEC, 0x73)), other(usbtest::ShapeOf(0xEC, 0x73)) {}

  // The card holds an image of map files, pre-programmed or the PC's.
  void PutImage(bool preprogrammed) {
    mapkit::Image image;
    image.flags = preprogrammed ? 0 : 1;
    image.spareSectors = 64;
    mapkit::ImagePartition maps;
    maps.files.push_back({"00001001.TRE", "maps"});
    image.partitions.push_back(maps);
    const std::string bytes = mapkit::ImageBytes(image);
    glo::SmartPtr_t<kdx::DcpMedia_t> media(new kdx::DcpMedia_t(usbtest::kPath, cancel, false));
    media->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    media->Flush();
  }
  // 1 the PC's image, 0 pre-programmed, -1 no readable image.
  int ImageKind() {
    try {
      glo::SmartPtr_t<dsk::Media_t> media(new kdx::DcpMedia_t(usbtest::kPath, cancel, true));
      const glo::SmartPtr_t<dsk::Disk_t> image(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
      return image->IsPreprogrammed() ? 0 : 1;
    } catch (const dsk::BadStream_t&) {
      return -1;
    }
  }
  static wxChoice& List(wxWindow& dialog) {
    return vdwx::FindControl<wxChoice>(dialog, vd::UsbSettingsDialog_t::kIdList);
  }
  static wxWindow& Ok(wxWindow& dialog) { return *afx::GetDlgItem(&dialog, wxID_OK); }
  // Runs the setup dialog; act gets it once it shows.
  static void RunSetup(const std::function<void(vd::UsbCardProgrammerEraseDialog_t&)>& act) {
    int shown = 0;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      ++shown;
      act(dynamic_cast<vd::UsbCardProgrammerEraseDialog_t&>(dialog));
      if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
    });
    vd::RunEraseCardDialog();
    EXPECT_EQ(shown, 1);
  }
  // Presses Erase; progress, when given, gets the progress dialog once it
  // shows. True when the setup dialog is still open afterwards.
  static bool PressErase(vd::UsbCardProgrammerEraseDialog_t& setup, const std::function<void(wxDialog&)>& progress) {
    bool shown = false;
    if (progress) {
      vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
        shown = true;
        progress(dialog);
      });
    }
    vdwx::ClickButton(setup, wxID_OK);
    EXPECT_EQ(shown, static_cast<bool>(progress));
    return setup.IsModal();
  }
  static bool IsDone(wxDialog& dialog) { return static_cast<tui::ProgressDlg_t&>(dialog).IsDone(); }
  static std::wstring Label(wxWindow& dialog, int id) { return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring(); }

  usbtest::SimRig_t rig;
  devsim::CardProgrammer sim;
  devsim::CardProgrammer other;
  thr::CancelRequestedFunctor_t cancel;
};

}  // namespace

TEST_F(EraseCard, WithoutAProgrammerTheListIsEmptyAndEraseWaitsForRefreshListToFindOne) {
  int refills = 0;
  RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
    setup.Bind(vd::EVT_USB_PROGRAMMERS_REFILLED, [&](wxCommandEvent& e) {
      ++refills;
      e.Skip();
    });
    EXPECT_EQ(List(setup).GetCount(), 0u);
    EXPECT_FALSE(List(setup).IsEnabled());
    EXPECT_FALSE(Ok(setup).IsEnabled());
    EXPECT_EQ(Ok(setup).GetLabel(), "Erase");
    EXPECT_EQ(setup.GetTitle(), "Erase Korvex Storage Card");
    EXPECT_EQ(setup.GetChooser().GetSelectedName(), L"");
    // The parent hears of a refill that finds nothing too.
    vdwx::ClickButton(setup, vd::UsbSettingsDialog_t::kIdRefresh);
    EXPECT_EQ(refills, 1);
    EXPECT_FALSE(Ok(setup).IsEnabled());
    rig.Attach(usbtest::kPath, sim);
    vdwx::ClickButton(setup, vd::UsbSettingsDialog_t::kIdRefresh);
    EXPECT_EQ(refills, 2);
    EXPECT_TRUE(List(setup).IsEnabled());
    EXPECT_EQ(List(setup).GetCount(), 1u);
    EXPECT_EQ(List(setup).GetSelection(), 0);
    EXPECT_TRUE(Ok(setup).IsEnabled());
    EXPECT_EQ(setup.GetChooser().GetDevicePath(), usbtest::kPath);
  });
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(EraseCard, TwoProgrammersOfOneNameAreToldApartByTheirPaths) {
  rig.Attach(usbtest::kPath, sim);
  rig.Attach(kSecondPath, other);
  RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
    ASSERT_EQ(List(setup).GetCount(), 2u);
    EXPECT_NE(List(setup).GetString(0), List(setup).GetString(1));
    EXPECT_EQ(setup.GetChooser().GetDevicePath(), usbtest::kPath);
    vdwx::ChooseListItem(setup, vd::UsbSettingsDialog_t::kIdList, List(setup).GetString(1));
    EXPECT_EQ(setup.GetChooser().GetDevicePath(), kSecondPath);
    EXPECT_EQ(setup.GetChooser().GetSelectedName(), List(setup).GetString(1).ToStdWstring());
    // The chosen one unplugged: after Refresh List the first that is left.
    rig.Detach(kSecondPath);
    vdwx::ClickButton(setup, vd::UsbSettingsDialog_t::kIdRefresh);
    ASSERT_EQ(List(setup).GetCount(), 1u);
    EXPECT_EQ(setup.GetChooser().GetDevicePath(), usbtest::kPath);
  });
}

TEST_F(EraseCard, ACardWithoutPreProgrammedDataIsErasedWithoutAQuestionAndIsBlankAfterwards) {
  rig.Attach(usbtest::kPath, sim);
  PutImage(false);
  ASSERT_EQ(ImageKind(), 1);
  bool setupOpen = true;
  std::wstring title, line1, line2, button;
  RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
    setupOpen = PressErase(setup, [&](wxDialog& progress) {
      vdapptest::PumpUntil([&] { return IsDone(progress); });
      title = progress.GetTitle().ToStdWstring();
      line1 = Label(progress, tui::kIdcText1);
      line2 = Label(progress, tui::kIdcText2);
      button = Label(progress, tui::kIdcAbort);
      vdwx::ClickButton(progress, tui::kIdcAbort);
    });
  });
  EXPECT_FALSE(setupOpen);
  EXPECT_EQ(title, L"Erase Complete");
  EXPECT_EQ(line1, L"");
  EXPECT_EQ(line2, L"The data was successfully erased.");
  EXPECT_EQ(button, L"OK");
  EXPECT_TRUE(vdapptest::Boxes().empty());
  EXPECT_EQ(ImageKind(), -1);
  EXPECT_EQ(sim.Data(16384, 512), std::vector<std::uint8_t>(512, 0xFF));
}

TEST_F(EraseCard, NoToEitherWarningClosesTheProgressDialogAndKeepsTheSetupOpenWithNothingErased) {
  rig.Attach(usbtest::kPath, sim);
  PutImage(true);
  for (const std::deque<int>& answers : {std::deque<int>{7}, std::deque<int>{6, 7}}) {
    SCOPED_TRACE(answers.size());
    vdapptest::Boxes().clear();
    vdapptest::BoxAnswers() = answers;
    const std::size_t erases = sim.Erases();
    bool setupOpen = false;
    RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
      // The worker closes the progress dialog before it is first idle.
      setupOpen = PressErase(setup, nullptr);
    });
    EXPECT_TRUE(setupOpen);
    ASSERT_EQ(vdapptest::Boxes().size(), answers.size());
    EXPECT_EQ(vdapptest::Boxes()[0].text, kdx::PreprogrammedDataWarning());
    EXPECT_EQ(vdapptest::Boxes()[0].style & 0xFFu, 0x34u);
    if (answers.size() == 2) {
      EXPECT_EQ(vdapptest::Boxes()[1].text.rfind(L"CAUTION: The pre-programmed map data", 0), 0u);
    }
    EXPECT_EQ(sim.Erases(), erases);
    EXPECT_EQ(ImageKind(), 0);
  }
  // Yes to both erases it.
  vdapptest::Boxes().clear();
  vdapptest::BoxAnswers() = {6, 6};
  RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
    PressErase(setup, [](wxDialog& progress) {
      vdapptest::PumpUntil([&] { return IsDone(progress); });
      vdwx::ClickButton(progress, tui::kIdcAbort);
    });
  });
  EXPECT_EQ(vdapptest::Boxes().size(), 2u);
  EXPECT_EQ(ImageKind(), -1);
}

TEST_F(EraseCard, AbortEndsTheEraseQuietlyAndKeepsTheSetupOpen) {
  rig.Attach(usbtest::kPath, sim);
  PutImage(false);
  // The reports of every thread: the progress thread's go to the reporter,
  // which the error dialog's hook never sees.
  const err::RecordingReporter_t reports;
  bool setupOpen = false;
  bool stillStalled = true;
  RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
    // The programmer stops answering in the middle of the erase, just after
    // its phase begins: the progress thread's calls for the new phase may
    // still be on their way to the dialog when Abort comes.
    sim.StallBulk(40);
    const std::wstring name = setup.GetChooser().GetSelectedName();
    setupOpen = PressErase(setup, [&](wxDialog& progress) {
      vdapptest::PumpUntil([&] { return sim.Stalled(); });
      EXPECT_TRUE(sim.Stalled());
      // While it erases: the caption and the programmer's name.
      EXPECT_EQ(progress.GetTitle(), "Erasing...");
      EXPECT_EQ(Label(progress, tui::kIdcText1), name);
      vdwx::ClickButton(progress, tui::kIdcAbort);
      // The click returns once the worker has ended or the stop gave up on
      // it; only an abort of the stalled transfer ends it.
      stillStalled = sim.Stalled();
      // A worker left waiting in the programmer would hold up its teardown
      // for good.
      if (stillStalled) sim.Abort(0);
    });
  });
  EXPECT_TRUE(setupOpen);
  EXPECT_FALSE(stillStalled) << "the stalled transfer was never aborted: the worker was left running";
  EXPECT_TRUE(vdapptest::Boxes().empty());
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  for (const err::Report_t& report : reports.GetReports()) {
    ADD_FAILURE() << "error report " << report.sourceFile << " " << report.line;
  }
}

TEST_F(EraseCard, AProgrammerUnpluggedBeforeOkIsToldOfAndTheSetupStaysOpen) {
  rig.Attach(usbtest::kPath, sim);
  bool setupOpen = false;
  std::wstring name;
  RunSetup([&](vd::UsbCardProgrammerEraseDialog_t& setup) {
    name = setup.GetChooser().GetSelectedName();
    setupOpen = PressErase(setup, [&](wxDialog& progress) {
      vdapptest::PumpUntil([&] { return IsDone(progress); });
      rig.Detach(usbtest::kPath);
      vdwx::ClickButton(progress, tui::kIdcAbort);
    });
  });
  EXPECT_TRUE(setupOpen);
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, L"The USB device \"" + name + L"\" is not available.");
}

TEST_F(EraseCard, EndToEndTheUtilitiesCommandErasesTheSimulatedCard) {
  rig.Attach(usbtest::kPath, sim);
  PutImage(false);
  vd::MainFrame_t& frame = StartProgram();
  frame.RebuildMenus();
  wxMenu& utilities = frame.FindSubMenu(vd::ToWindowId(vd::cmd::kRenameGps));
  const int erase = vd::ToWindowId(vd::cmd::kEraseStorageCard);
  ASSERT_NE(utilities.FindItem(erase), nullptr);
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& setup) {
    ++shown;
    vdwx::WhenModalDialogShows([&](wxDialog& progress) {
      ++shown;
      vdapptest::PumpUntil([&] { return IsDone(progress); });
      vdwx::ClickButton(progress, tui::kIdcAbort);
    });
    vdwx::ClickButton(setup, wxID_OK);
    if (setup.IsModal()) vdwx::ClickButton(setup, wxID_CANCEL);
  });
  wxCommandEvent event(wxEVT_MENU, erase);
  frame.ProcessWindowEvent(event);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(vdapptest::Boxes().empty());
  EXPECT_EQ(ImageKind(), -1);
}
