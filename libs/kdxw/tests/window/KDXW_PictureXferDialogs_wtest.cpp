// The screenshot and picture dialogs through the unit operations of a USB
// unit of devsim: a screenshot ends with OK and both vectors filled, a failed
// one leaves them and makes the transfer incomplete, Cancel during one does
// nothing, and pictures go to files and back. Each dialog, over USB and over
// a serial line, shows whole while it waits on the unit.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "bio/BIO_ScreenShot.h"
#include "bio/BIO_Workers.h"
#include "devsim/DevSimPictures.h"
#include "devsim/DevSimReceiver.h"
#include "glo/GLO_StringConv.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "kdxw/KDXW_PictureXferDialogs.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

// Keeps the dialog's events flowing until `done` holds or the time is up. Called with a predicate
// that is always false and 1, it holds the dialog for a second, which the tests use to see whether
// it stays open.
void PictureDispatchUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Guards g_pictureBoxes, so a box may be recorded on one thread and read on another.
std::mutex g_pictureBoxLock;
std::vector<std::wstring> g_pictureBoxes;

// Records the text and returns at once, so no real box waits for a user.
int PictureMessageBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  std::lock_guard<std::mutex> hold(g_pictureBoxLock);
  g_pictureBoxes.push_back(text);
  return 1;
}

// Returns a copy made under the lock, so callers can compare it without holding the lock
// themselves.
std::vector<std::wstring> PictureBoxes() {
  std::lock_guard<std::mutex> hold(g_pictureBoxLock);
  return g_pictureBoxes;
}

// Looks a product up in the program's own format table instead of fixing an id here. The three
// conditions match the screen that KindZeroScreen scripts: header kind 0, 2 bits a pixel, no
// transform. The first match is taken, and 0 means that the table has none.
std::uint16_t KindZeroProduct() {
  for (const auto& [id, format] : bio::GetScreenShotFormats())
    if (format.headerKind == 0 && format.bitsPerPixel == 2 && format.transform == 0) return id;
  return 0;
}

devsim::ScreenShotScript KindZeroScreen() {
  devsim::ScreenShotScript script;
  script.headerKind = 0;
  // Transpose 0, flip 1, 4 bytes a row of 2-bit pixels, 4 pixels, 2 rows.
  script.header = std::string("\x00\x00\x01\x00\x00\x00\x00\x00\x04\x00\x02\x00\x04\x00\x02\x00", 16);
  // The explicit lengths here and in the header keep the zero bytes, at which a plain literal
  // would be cut off.
  script.pixels = std::string("\xE4\x00\x00\x00\x0F\x00\x00\x00", 8);
  // One row a record: the 8 bytes of pixels make two.
  script.recordSize = 4;
  return script;
}

// Installs the program's dialogs and the recording message box, and empties the recorded texts
// under the lock, since they outlive a test.
class PictureDialogs : public testing::Test {
 protected:
  void SetUp() override {
    kdx::InstallTransferDialogs();
    win::SetMessageBoxFunction(&PictureMessageBox);
    std::lock_guard<std::mutex> hold(g_pictureBoxLock);
    g_pictureBoxes.clear();
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }
};

}  // namespace

// No callback is registered and nothing is pressed, so the dialog has to end by itself once the
// picture is in.
TEST_F(PictureDialogs, AScreenshotEndsWithOkAndFillsBothVectors) {
  ioutest::UsbRig_t rig(devsim::ScreenShotUnitProfile(KindZeroProduct(), KindZeroScreen(), true));
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  std::vector<std::uint8_t> information, bits;
  EXPECT_NO_THROW(gps.GetScreenShot(information, bits));
  EXPECT_EQ(56u, information.size());
  // The rows come out flipped and widened from 2 to 4 bits a pixel. The second row, 0x0F, holds
  // the pixels 3, 3, 0, 0 from its low bits up and becomes 33 00. The first, 0xE4, holds 0, 1, 2,
  // 3 and becomes 01 23. Each row is filled up to 4 bytes.
  EXPECT_EQ((std::vector<std::uint8_t>{0x33, 0x00, 0, 0, 0x01, 0x23, 0, 0}), bits);
  EXPECT_TRUE(PictureBoxes().empty());
}

TEST_F(PictureDialogs, AFailedScreenshotLeavesTheVectorsAndIsIncomplete) {
  devsim::ScreenShotScript script = KindZeroScreen();
  script.stallAfter = 4;
  ioutest::UsbRig_t rig(devsim::ScreenShotUnitProfile(KindZeroProduct(), script, true));
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  // Filled beforehand, so that vectors left alone can be told from vectors that were cleared.
  std::vector<std::uint8_t> information{1}, bits{2};
  EXPECT_THROW(gps.GetScreenShot(information, bits), kdx::IncompleteTransfer_t);
  EXPECT_EQ(std::vector<std::uint8_t>{1}, information);
  EXPECT_EQ(std::vector<std::uint8_t>{2}, bits);
  // Comparing the whole list checks the text and also that there was just one box.
  EXPECT_EQ((std::vector<std::wstring>{win::ResourceString_t(bio::kIdsUsbTimeout, __FILE__, __LINE__).Get()}),
            PictureBoxes());
}

TEST_F(PictureDialogs, CancelDuringAScreenshotDoesNothing) {
  // The stalled unit keeps the dialog open long enough to look at its button.
  devsim::ScreenShotScript script = KindZeroScreen();
  script.stallAfter = 4;
  ioutest::UsbRig_t rig(devsim::ScreenShotUnitProfile(KindZeroProduct(), script, true));
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  bool openAfterCancel = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // The worker turns Cancel off before it asks for the screen.
    PictureDispatchUntil([&] {
      // A packet with id 10 from the host marks the request for the screen, so by then the button
      // must already be off.
      return !rig.log.Select([](const devsim::LogEntry& e) {
                       return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == 10;
                     }).empty();
    });
    // Gives the dialog a second to handle its pending events before the button is read.
    PictureDispatchUntil([] { return false; }, 1);
    // Cancel cannot be pressed then.
    wxWindow* cancel = d.FindWindow(tui::kIdcAbort);
    // In this lambda an ASSERT leaves only the callback; the test goes on to GetScreenShot's
    // result.
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->IsEnabled());
    PictureDispatchUntil([] { return false; }, 1);
    openAfterCancel = d.IsModal();
  });
  std::vector<std::uint8_t> information, bits;
  // Nobody ends the dialog here; the unit's silence does, and that is why one box is expected
  // below.
  EXPECT_THROW(gps.GetScreenShot(information, bits), kdx::IncompleteTransfer_t);
  EXPECT_TRUE(openAfterCancel);
  // The worker went on to the unit's time-out.
  EXPECT_EQ(1u, PictureBoxes().size());
}

// The order matters: ReadImages writes the files that WriteImages later sends, and ReadImage
// writes the one.bmp that WriteImage sends back.
TEST_F(PictureDialogs, PicturesGoToFilesAndBackThroughTheUnitOperations) {
  ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  const std::vector<bio::ImageInfo_t> pictures = gps.GetImageList();
  ASSERT_EQ(3u, pictures.size());
  // mkdtemp overwrites the X characters in place, so this must be a writable array, and `folder`
  // is copied from it after the call.
  char pattern[] = "/tmp/kdxw-pictures-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string folder = pattern;
  EXPECT_NO_THROW(gps.ReadImages(pictures, glo::FromUtf8(folder)));
  for (const char* name : {"Splash.bmp", "Arrow.bmp", "Flag.bmp"})
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
  EXPECT_NO_THROW(gps.ReadImage(pictures[2], glo::FromUtf8(folder + "/one.bmp")));
  EXPECT_NO_THROW(gps.WriteImage(pictures[2], glo::FromUtf8(folder + "/one.bmp")));
  EXPECT_NO_THROW(gps.WriteImages(pictures, glo::FromUtf8(folder)));
  // A file that is not there: told, and the transfer is incomplete.
  EXPECT_THROW(gps.WriteImage(pictures[0], glo::FromUtf8(folder + "/none.bmp")), kdx::IncompleteTransfer_t);
  // Counts the boxes of the whole test, so it also shows that the successful operations before
  // raised none.
  EXPECT_EQ(1u, PictureBoxes().size());
  std::filesystem::remove_all(folder);
}

namespace {

// A dialog of the unit operations, held open by a unit that stops answering
// once the transfer has begun; `run` starts it as the program would.
struct PictureLayoutCase_t {
  const char* name;
  bool serial;
  bool screenShot;
  // Receives the picture list and a folder for the files; the screenshot operation ignores both.
  std::function<void(kdx::Gps_t&, const std::vector<bio::ImageInfo_t>&, const std::string&)> run;
  // Tells whether the operation opened the dialog class meant for its transport.
  std::function<bool(wxDialog&)> isExpectedClass;
};

// googletest finds this by its name and the parameter's namespace and prints the case's name in
// messages, instead of the bytes of the struct.
void PrintTo(const PictureLayoutCase_t& c, std::ostream* os) { *os << c.name; }

// PictureDialogs is a plain fixture, so the parameter comes in through WithParamInterface, while
// SetUp and TearDown are inherited.
class PictureDialogLayout : public PictureDialogs, public testing::WithParamInterface<PictureLayoutCase_t> {};

template <class Dialog_t>
bool Is(wxDialog& d) {
  return dynamic_cast<Dialog_t*>(&d) != nullptr;
}

void ScreenShot(kdx::Gps_t& gps, const std::vector<bio::ImageInfo_t>&, const std::string&) {
  std::vector<std::uint8_t> information, bits;
  gps.GetScreenShot(information, bits);
}

// `at` throws if the list is shorter than expected, where an index would read past its end.
void OnePicture(kdx::Gps_t& gps, const std::vector<bio::ImageInfo_t>& pictures, const std::string& folder) {
  gps.ReadImage(pictures.at(1), glo::FromUtf8(folder + "/one.bmp"));
}

void PictureList(kdx::Gps_t& gps, const std::vector<bio::ImageInfo_t>& pictures, const std::string& folder) {
  gps.ReadImages(pictures, glo::FromUtf8(folder));
}

// Three operations on each of two transports. The names must differ and hold only letters, digits
// or underscores, because they become part of the test names.
std::vector<PictureLayoutCase_t> PictureLayoutCases() {
  return {
      {"UsbScreenShotWaiting", false, true, &ScreenShot, &Is<bio::UsbGpsScreenShotDialog_t>},
      {"UsbOnePictureWaiting", false, false, &OnePicture, &Is<bio::UsbGpsSingleXferDialog_t>},
      {"UsbPictureListWaiting", false, false, &PictureList, &Is<bio::UsbGpsXferDialog_t>},
      {"SerialScreenShotWaiting", true, true, &ScreenShot, &Is<bio::SerialGpsScreenShotDialog_t>},
      {"SerialOnePictureWaiting", true, false, &OnePicture, &Is<bio::SerialGpsSingleXferDialog_t>},
      {"SerialPictureListWaiting", true, false, &PictureList, &Is<bio::SerialGpsXferDialog_t>},
  };
}

// The picture unit's pictures on a unit of the other transport.
devsim::Profile SerialPictureUnitProfile() {
  // Starts from a serial unit's profile and takes over just the pictures and their categories, so
  // the rest of its behaviour stays that of the newer unit.
  devsim::Profile profile = devsim::NewerUnitProfile();
  const devsim::Profile pictures = devsim::PictureUnitProfile();
  profile.pictureCategories = pictures.pictureCategories;
  profile.pictures = pictures.pictures;
  return profile;
}

}  // namespace

TEST_P(PictureDialogLayout, TheDialogShowsItsTextsAndButtonWholeWhileItWaitsOnTheUnit) {
  const PictureLayoutCase_t& c = GetParam();
  devsim::ScreenShotScript script = KindZeroScreen();
  script.stallAfter = 4;
  // The screenshot flag is looked at first, and there the last argument picks USB or serial.
  // Without it, a serial case takes the serial picture profile and a USB case the plain picture
  // profile.
  const devsim::Profile profile = c.screenShot ? devsim::ScreenShotUnitProfile(KindZeroProduct(), script, !c.serial)
                                  : c.serial   ? SerialPictureUnitProfile()
                                               : devsim::PictureUnitProfile();
  std::unique_ptr<ioutest::UsbRig_t> rig;
  std::unique_ptr<kdxtest::SerialUnit_t> unit;
  // Declared after the rig and the unit, so it is destroyed before the one it talks to.
  std::unique_ptr<kdx::Gps_t> gps;
  // Borrowed from whichever of the two is made below, which keeps ownership.
  devsim::Receiver* receiver = nullptr;
  if (c.serial) {
    unit = std::make_unique<kdxtest::SerialUnit_t>(profile, "L001 A010 A100 D108 A900");
    gps = unit->MakeGps();
    receiver = &unit->receiver;
  } else {
    rig = std::make_unique<ioutest::UsbRig_t>(profile);
    gps = std::make_unique<kdx::UsbGps_t>(L"usb:1-1", kdx::GetCapabilitiesFinders());
    receiver = &rig->receiver;
  }
  std::vector<bio::ImageInfo_t> pictures;
  if (!c.screenShot) {
    // The list is fetched while the unit still answers normally; the handler that falls silent is
    // put in afterwards.
    pictures = gps->GetImageList();
    ASSERT_EQ(3u, pictures.size());
    // The unit takes the picture's opening and says nothing more.
    receiver->OnPacket(devsim::kPictureOpen, [](devsim::Receiver&, const devsim::Packet&) {});
  }
  char pattern[] = "/tmp/kdxw-picture-layout-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string folder = pattern;
  // Taken before the dialog opens, so the dialog is not among the windows counted as already
  // there.
  const std::set<const wxWindow*> before = vdwx::ShownTopLevels();
  std::vector<std::string> faults;
  int buttons = 0;
  bool expectedClass = false, waiting = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    expectedClass = c.isExpectedClass(d);
    // A second of running events lets the dialog settle into its waiting state before it is
    // measured.
    PictureDispatchUntil([] { return false; }, 1);
    waiting = d.IsModal();
    vdwx::LayoutCheck_t check(c.name, before);
    buttons = check.CheckButtons(d, {"Abort"});
    check.CheckAtDefaultAndMinimumSize(d);
    faults = check.GetFaults();
    wxWindow* abort = d.FindWindow(tui::kIdcAbort);
    // Abort may be disabled, as it is during a USB screenshot. Then nothing is pressed and the
    // dialog ends when the unit's time-out comes. Both ways lead to the IncompleteTransfer_t
    // expected below.
    if (abort != nullptr && abort->IsEnabled()) vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_THROW(c.run(*gps, pictures, folder), kdx::IncompleteTransfer_t);
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(expectedClass);
  EXPECT_TRUE(waiting);
  EXPECT_EQ(buttons, 1);
  // Reported one by one after the dialog has closed, so each fault shows as a failure of its own.
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The lambda puts the case's name at the end of the test's name in place of an index, as in a name
// ending with "/UsbScreenShotWaiting".
INSTANTIATE_TEST_SUITE_P(Units, PictureDialogLayout, testing::ValuesIn(PictureLayoutCases()),
                         [](const testing::TestParamInfo<PictureLayoutCase_t>& info) { return info.param.name; });
