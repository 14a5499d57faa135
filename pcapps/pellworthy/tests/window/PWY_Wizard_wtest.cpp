// The wizard as the user drives it: the frame, its window menu and about
// box, busy and idle, and the pages from welcome through unit selection,
// updates, notes and licence to the error page, against a loopback HTTPS
// update server and a serial unit on a pseudo-terminal, and the licence
// text's fetch and the update's download while the server holds them. Each
// page is photographed into the test's output folder.

#include <gtest/gtest.h>
// Xlib (in another window test of this program's batch) defines Status
// and None as macros, names that the test server and devsim use.
#ifdef Status
#undef Status
#endif
#ifdef None
#undef None
#endif
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <typeinfo>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_Exception.h"
#include "AFX_WindowHarness.h"
#include "PWY_AboutDialog.h"
#include "PWY_Application.h"
#include "PWY_AutomaticTransfer.h"
#include "PWY_XferDialog.h"
#include "PWY_XferThread.h"
#include "PWY_BuildInfo.h"
#include "AFX_LayoutCheck.h"
#include "PWY_RegionWriter.h"
#include "PWY_WizardFrame.h"
#include "PWY_WizardPages.h"
#include "PWY_WizardSheet.h"
#include "UPD_TestSupport.h"
#include "UPDW_TestServer.h"
#include "afx/AFX_HtmlCtrl.h"
#include "devfile/DevFile.h"
#include "errw/ERRW_ErrorDialog.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_TimeSpan.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/devices/KDX_Drives.h"
#include "iou/IOU_FindDevices.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_ProductInventory.h"
#include "iou/IOU_UsbLink.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_FinderList.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "net/NET_Exception.h"
#include "netw/NETW_HttpXferDialog.h"
#include "netw/NETW_HyperLink.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "support/TestProcess.h"
#include "tui/TUI_ProgressDlg.h"
#include "upd/UPD_Installer.h"
#include "updw/UPDW_ServerSession.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Md5.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;
using app::PageId_t;
using WizardReply_t = vdtest::TestHttpServer_t::Reply_t;

// The lambda runs while the program's statics are set up, before main starts any test, so the
// build is in place when SetUp loads the language pack and when tests read the program's part
// number. The constant itself only gives the call a place to run.
const bool kWizardProgram = [] {
  win::UseProgramBuild(vdres::kPellworthyBuild);
  return true;
}();

// Request targets the test server answers on: this one takes the question about the unit's
// software, the next the updater's question about itself. Tests look for them by exact comparison
// with the recorded target, so a changed spelling here would make those searches find nothing.
const std::string kUnitPath = "/support/PWSoftwareUpdate.jsp";
const std::string kPcPath = "/support/PCSoftwareUpdate.jsp";
const std::string kUnitNamespace = "http://www.korvex.com/xmlschemas/UnitSoftwareUpdate/v3";
// Goes with UnitFinder_t, whose serial unit reports product 150: the request and the recorded
// product are expected to name 006-B0150-00. Change the two together.
constexpr const char* kUnitPart = "006-B0150-00";

std::wstring PageText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
std::string Narrow(const wxString& text) { return text.utf8_string(); }

// Turns the event loop for at least one round, even for 0 ms, because the time is tested after the
// first pass. Yield(true) returns quietly when a yield is already running, so scripts that
// themselves run inside an event handler can call it.
void PumpFor(long ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

// Asks the condition once more after the loop, so one that becomes true right at the deadline
// still counts. The condition is called many times and should therefore only look, not change
// anything. The limit here is in seconds, while vdtest::PumpUntil, used elsewhere in these tests,
// takes milliseconds.
bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return done();
}

// One list for the whole process. SetUp empties it, and a test that runs the wizard several times
// or wants only the boxes after a certain moment clears it again itself.
std::vector<std::wstring>& WizardBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}
// Stands in for the program's message box: keeps the text, drops title and style, and answers OK
// at once. Without it a box would wait for a user and hold up the test.
int RecordWizardBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  WizardBoxes().push_back(text);
  return win::kIdOk;
}

// Runs the action once a dialog of the type is the active modal dialog
// (the wizard itself stays modal below it).
template <class Dialog>
void WhenDialogShows(std::function<void(Dialog&)> action) {
  // A registered action is used up by the dialog it meets. When that dialog is of another type,
  // such as the wizard below, the action is registered again and waits for the next one. Register
  // before the call that opens the dialog, since such a call comes back only after the dialog has
  // closed.
  vdwx::WhenModalDialogShows([action](wxDialog& d) {
    if (auto* dialog = dynamic_cast<Dialog*>(&d)) {
      action(*dialog);
    } else {
      WhenDialogShows<Dialog>(action);
    }
  });
}

// A label's text without the breaks its wrapping put in.
std::string ControlLabel(wxWindow& window, int id) {
  // A missing control gives the text "(none)" rather than a null access, so the comparison in the
  // test fails with a readable message.
  wxWindow* control = window.FindWindow(id);
  if (control == nullptr) return "(none)";
  std::string text = Narrow(control->GetLabel());
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}
// The counterpart of ControlLabel for the expected side. Wrapping depends on fonts and widths, so
// both sides turn each line break into one space: an expected text joined with two breaks is
// compared with two spaces at that place.
std::string Flat(const std::wstring& text) {
  std::string out = glo::ToUtf8(text);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

// The unit reply's pieces.
struct UnitOffer_t {
  // The defaults describe an update the serial unit accepts: its own part number and version 2.40
  // against the 2.30 it reports. A test changes just the fields it is about.
  std::string partNumber = kUnitPart;
  std::string version = "2.40";
  // Notes, changes and link are left out of the reply when empty, and the wizard then skips the
  // pages that would show them. Notes and changes are given percent-encoded, with "+" for a space,
  // as the tests' values show.
  std::string notes;
  std::string changes;
  std::string moreInfo;
  // Just a path. Tests that really download replace it with a full address on one of their
  // servers, or with a backslash path inside the offline folder.
  std::string location = "/u/006-B0150-00.rgn";
  // Left empty, the reply carries no MD5Sum element, so the wizard gets a file it has no sum for.
  std::string md5;
  // Counted in kilobytes: 450 here is shown by the updates page as 460800 bytes, and a test file
  // matching it is 450 * 1024 bytes long.
  unsigned size = 450;
  std::string licence = "/licences/unit.txt";
  // The answer names the part number and offers nothing.
  bool nothing = false;
};

// Puts one Response per offer into a single document. The fields go in as they are, without XML
// escaping, so markup in them has to be encoded by the caller.
std::string UnitReply(const std::vector<UnitOffer_t>& offers) {
  std::string responses;
  for (const UnitOffer_t& o : offers) {
    // An answer without an Update element still names the part and its licence, which is how the
    // server says that it knows the part and has nothing for it.
    if (o.nothing) {
      responses += "<Response><RequestedPartNumber>" + o.partNumber + "</RequestedPartNumber><LicenseLocation>" +
                   o.licence + "</LicenseLocation></Response>";
      continue;
    }
    // Splits at the first dot: "2.40" gives major 2 and minor 40. The version has to contain a
    // dot, because without one both parts would be the whole text.
    const std::string major = o.version.substr(0, o.version.find('.'));
    const std::string minor = o.version.substr(o.version.find('.') + 1);
    responses += "<Response><RequestedPartNumber>" + o.partNumber + "</RequestedPartNumber><LicenseLocation>" +
                 o.licence + "</LicenseLocation><Update><Description>System software</Description>"
                 "<RequestedRegionId>14</RequestedRegionId>" +
                 (o.moreInfo.empty() ? "" : "<AdditionalInfo>" + o.moreInfo + "</AdditionalInfo>") +
                 "<Version><VersionMajor>" + major + "</VersionMajor><VersionMinor>" + minor +
                 "</VersionMinor><BuildType>Release</BuildType></Version>" +
                 (o.changes.empty() ? "" : "<ChangeDescription>" + o.changes + "</ChangeDescription>") +
                 (o.notes.empty() ? "" : "<Notes>" + o.notes + "</Notes>") + "<UpdateFile><Location>" + o.location +
                 "</Location><Size>" + std::to_string(o.size) + "</Size>" +
                 (o.md5.empty() ? "" : "<MD5Sum>" + o.md5 + "</MD5Sum>") + "</UpdateFile></Update></Response>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Responses xmlns=\"" + kUnitNamespace + "\">" + responses +
         "</Responses>";
}

// A pseudo-terminal standing for a serial unit's port: what the host
// writes is read on the master side at once by a thread of its own (each
// open of the port may flush what is still unread).
struct SerialPort_t {
  int master = -1;
  std::string slaveName;
  // If no pseudo-terminal can be had, the constructor returns with slaveName empty and without
  // starting the reader. The first serial test asserts on that name before it goes on.
  SerialPort_t() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    slaveName = name;
    // The slave stays open here too, so the line survives the host's
    // closes between rates.
    m_slave = slave;
    // The reader starts only after both ends are open and their descriptors stored, since it uses
    // master from its first round.
    m_reader = std::thread([this] {
      char buffer[512];
      while (!m_stop) {
        pollfd in{master, POLLIN, 0};
        // Waiting in steps of 10 ms rather than without limit lets the thread notice m_stop soon
        // after the destructor sets it, even when the host writes nothing more.
        if (poll(&in, 1, 10) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) continue;
        // The lock is taken only around the append, not around poll or read, so Drain waits at
        // most for one short copy.
        std::lock_guard<std::mutex> hold(m_lock);
        m_bytes.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~SerialPort_t() {
    // The order matters: stop the thread, join it, and only then close the descriptors. Closed
    // earlier, master's number could be given to another file while the reader still polls it.
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (master >= 0) close(master);
    if (m_slave >= 0) close(m_slave);
  }
  // What came since the last call, after a moment for the reader.
  std::string Drain() {
    // The pause lets bytes that are already on the line reach m_bytes. The swap then takes them
    // and empties the buffer in one step under the lock, so nothing is returned twice. Calling
    // Drain and ignoring the result throws away whatever came before a step under test.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> hold(m_lock);
    std::string bytes;
    bytes.swap(m_bytes);
    return bytes;
  }

 private:
  int m_slave = -1;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::string m_bytes;
  std::thread m_reader;
};

class NamedDevice_t : public kdx::Device_t {
 public:
  // The smallest device the chooser can list: a name and the transfer kinds it supports. Both
  // getters return references to members, so they hold as long as the device does.
  NamedDevice_t(std::wstring name, kdx::TransferKinds_t kinds) : m_name(std::move(name)), m_kinds(std::move(kinds)) {}
  const std::wstring& GetName() const override { return m_name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_kinds; }

 private:
  std::wstring m_name;
  kdx::TransferKinds_t m_kinds;
};

// The units the chooser finds: a clock (no kind 27) and, when a port is
// given, a serial unit on it.
class UnitFinder_t : public kdx::FinderIntf_t {
 public:
  // Each argument switches one unit on: a port name the serial unit, a drive folder the
  // mass-storage unit, the flag the USB unit. With empty texts and false the clock is the only
  // device found.
  UnitFinder_t(std::string port, std::wstring description, std::string drive, bool usb)
      : m_port(std::move(port)), m_description(std::move(description)), m_drive(std::move(drive)), m_usb(usb) {}
  void Find(kdx::DeviceList_t& devices, tui::MessageBoxIntf_t&) override {
    // Listed on every search so that the tests can see it filtered out: it supports only kind 11,
    // and neither the unit list nor the chosen device may show it.
    devices.push_back(new NamedDevice_t(L"Clock", {11}));
    // The link name is the one UnitRoad and EndToEnd hand out as the only device path, so the unit
    // chosen in the wizard and the one the transfer later looks for are the same.
    if (m_usb) devices.push_back(new kdx::UsbGps_t(L"usb:1-1", kdx::GetCapabilitiesFinders()));
    if (!m_drive.empty()) {
      // The root is joined to the description file's path without a separator, so the drive given
      // has to end with a slash.
      const std::wstring root = glo::FromUtf8(m_drive);
      devices.push_back(new kdx::KorvexMassStorage_t(root, L"Drive unit", root + L"Korvex/KorvexDevice.xml",
                                                     m_factory));
    }
    if (m_port.empty()) return;
    kdx::SerialFinderResult_t result;
    result.portName = glo::FromUtf8(m_port);
    result.deviceName = L"Foo";
    result.capabilities = ioa::Protocols_t::FromText("P000 L001 A010 T001");
    // Product 150 at version 230, which the request to the server carries as major 2 and minor 30.
    result.productData = ioa::ProductData_t(150, 230, {m_description});
    devices.push_back(new kdx::SerialGps_t(result, kdx::GetCapabilitiesFinders()));
  }

 private:
  std::string m_port;
  std::wstring m_description;
  std::string m_drive;
  bool m_usb;
  kdx::KorvexDeviceFileFactory_t m_factory;
};

// Runs the real wizard frame inside the test process, with the surroundings replaced by what the
// fixture holds. Set the fields before Run: Context copies the offline flag, the port, the drive
// and the server choice when the frame is made, so a later change has no effect on a wizard
// already open. What the wizard reports back (collected, endedWell, pauses) is written into the
// fixture and can be read after Run.
class Wizard : public testing::Test {
 protected:
  void SetUp() override {
    // The server is shared and not the fixture's own, so tests that count requests take the number
    // beforehand and compare with it.
    harness = &updtest::SharedServer();
    // The pack serves both sides: the wizard builds its pages from it, and PageText reads the
    // expected texts from it. It has to be loaded before either is used.
    ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(glo::FromUtf8(vdtest::BinaryPath(PWY_LANGUAGE_PACK).string()))));
    WizardBoxes().clear();
    win::SetMessageBoxFunction(&RecordWizardBox);
    // This is the page of the connection test. Answered with "up" the wizard counts as connected;
    // a test that wants it offline serves 404 for the same path afterwards.
    Server().Serve("/test.html", WizardReply_t::Ok("up"));
    offline = vdtest::MakeTempDir("offline");
  }
  void TearDown() override {
    // Takes back what a test may have put into program-wide hooks. The launcher function in
    // particular refers to local variables of the test that set it and must not outlive that test.
    upd::SetLauncherFunction({});
    win::SetMessageBoxFunction(nullptr);
    // Drops the answer forced by the browser control test, so that the following tests get the
    // normal one.
    afx::SetBrowserControlRecentForTesting(std::nullopt);
    win::SetResourceModule(nullptr);
  }
  vdtest::TestHttpServer_t& Server() { return harness->server; }
  // Counts recorded targets equal to the whole path. A target with a query behind it is a
  // different text and is not counted.
  std::size_t RequestsTo(const std::string& path) {
    std::size_t n = 0;
    for (const std::string& p : Server().Requests()) n += p == path;
    return n;
  }

  // Builds the wizard's surroundings from the fixture's fields as they stand now. Run calls it
  // once per wizard, so a test may change fields between two runs and the second wizard sees the
  // new values.
  app::WizardContext_t Context() {
    app::WizardContext_t context;
    context.offline = isOffline;
    context.offlineFolder = offline.string();
    context.packagePath = (offline / "Package.XML").string();
    // The wizard works on the fixture's own candidates, not on a copy. An explicit file set during
    // one run is still there for the next unless the transfer or the test clears it.
    context.candidates = &candidates;
    // Asked here, once, so files have to be added to the candidates before Run for the welcome
    // page to greet with them.
    context.ruleNamedFiles = candidates.HasRuleNamedFiles();
    // Stands for the program's gathering of the downloaded file: notes the path and makes it the
    // explicit file, which is what the status page's transfer then sends. It reports success in
    // each case.
    context.collectUpdateFiles = [this](const std::string& path) {
      collected.push_back(path);
      candidates.SetExplicitFile(path);
      return true;
    };
    context.endedWell = [this] { endedWell = true; };
    // Notes the length of a requested wait and returns at once, so the tests can check how often
    // and how long the wizard would wait without spending the time.
    context.pause = [this](unsigned ms) { pauses.push_back(ms); };
    // Chosen when the context is made. The lambda below keeps only the pointer, so a server named
    // in updaterServer has to live until the wizard is gone.
    vdtest::TestHttpServer_t* server = updaterServer != nullptr ? updaterServer : &Server();
    // Each call makes a new session for the loopback server, using the port it really got and its
    // connection test page.
    context.makeSession = [server] {
      return std::make_unique<upd::ServerSession_t>(
          upd::UpdateServer_t{L"127.0.0.1", static_cast<std::uint16_t>(server->Port()),
                              glo::FromUtf8(server->Url("/test.html"))},
          0);
    };
    // Copies, so that the finder factory does not reach back into the fixture; each search builds
    // a new list with one UnitFinder_t in it.
    const std::string port = unitPort;
    const std::wstring description = unitDescription;
    const std::string drive = unitDrive;
    const bool usb = usbUnit;
    context.createFinders = [port, description, drive, usb](bool) {
      glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
      finders->Add(new UnitFinder_t(port, description, drive, usb));
      return finders;
    };
    return context;
  }

  // Runs the wizard modally with the script; the result of its run.
  int Run(const std::function<void(app::WizardFrame_t&)>& script) {
    // Made with new and ended with Destroy, as wxWidgets wants for top-level windows: it may still
    // have events waiting, so it is deleted from the event loop and not on the spot.
    auto* frame = new app::WizardFrame_t(Context());
    // The script runs from inside RunModal, once the frame is the modal dialog, so it drives a
    // wizard that is really open. A failed ASSERT in a script only leaves the script; the wizard
    // is then ended below and the test goes on after Run.
    vdwx::WhenModalDialogShows([frame, script](wxDialog&) {
      PumpFor(30);
      script(*frame);
      // Ends a wizard the script left open, since RunModal would otherwise not return. The result
      // is then wxID_CANCEL, the same as for a real Cancel, so a test about closing has to check
      // IsModal itself.
      if (frame->IsModal()) frame->EndModal(wxID_CANCEL);
    });
    int result = -1;
    try {
      result = frame->RunModal();
    } catch (...) {
      // An exception thrown by a wizard step comes out of RunModal here. The frame is destroyed
      // before it is passed on, otherwise the window would stay behind for the tests that follow.
      frame->Destroy();
      throw;
    }
    frame->Destroy();
    // Gives the event loop time to carry out the delayed destruction before the next wizard opens.
    PumpFor(20);
    return result;
  }

  static app::WizardSheet_t& Sheet(app::WizardFrame_t& frame) { return frame.GetSheet(); }
  static app::WizardPage_t& Active(app::WizardFrame_t& frame) {
    return frame.GetSheet().GetPage(frame.GetSheet().GetActivePageId());
  }
  // True only for a button that is both shown and enabled. A false result does not say which of
  // the two is missing; tests that care ask Shown as well.
  static bool Enabled(app::WizardFrame_t& frame, int id) {
    wxButton& b = frame.GetSheet().GetButton(id);
    return b.IsShown() && b.IsEnabled();
  }
  static bool Shown(app::WizardFrame_t& frame, int id) { return frame.GetSheet().GetButton(id).IsShown(); }

  // A picture of the frame as it is shown, into the test's output folder.
  // The page shown now, at the wizard's own size: every text whole inside
  // the page, nothing over anything else, no list text cut, and the sheet's
  // buttons given shown where a click reaches them.
  static std::vector<std::string> PageLayoutFaults(app::WizardFrame_t& frame, const std::vector<std::string>& buttons) {
    // Collects the faults instead of reporting them, so a caller can go through several pages and
    // report at the end. SettleLayout comes first because sizes are measured afterwards.
    const PageId_t id = Sheet(frame).GetActivePageId();
    vdwx::LayoutCheck_t layout("page " + std::to_string(static_cast<int>(id)), {});
    layout.CheckShownPagesOnly();
    vdwx::SettleLayout();
    layout.Check(frame, "wizard size");
    layout.CheckButtons(frame, buttons);
    return layout.GetFaults();
  }
  static void CheckPageLayout(app::WizardFrame_t& frame, const std::vector<std::string>& buttons) {
    for (const std::string& fault : PageLayoutFaults(frame, buttons)) ADD_FAILURE() << fault;
  }
  // Copies the frame's client area as the screen shows it. The name becomes the file name, so in a
  // kept folder a later picture of the same name replaces the earlier one.
  void Photograph(app::WizardFrame_t& frame, const std::string& name) {
    PumpFor(40);
    // Refresh only marks the window as dirty; Update paints it at once, so the copy does not catch
    // an older state.
    frame.Refresh();
    frame.Update();
    // From the screen: the transfer dialog over the status page is a window
    // of its own.
    wxScreenDC screen;
    const wxSize size = frame.GetClientSize();
    const wxPoint origin = frame.ClientToScreen(wxPoint(0, 0));
    wxBitmap picture(size);
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, origin.x, origin.y);
    // Takes the bitmap out of the memory context before saving it, because a bitmap should not be
    // used elsewhere while it is selected into one.
    memory.SelectObject(wxNullBitmap);
    // PWY_WIZARD_PICTURES names a folder that keeps them after the run.
    const char* kept = std::getenv("PWY_WIZARD_PICTURES");
    // An empty PWY_WIZARD_PICTURES counts as not set, and the pictures then go to a temporary
    // folder.
    const fs::path folder = kept != nullptr && *kept != '\0' ? fs::path(kept) : vdtest::MakeTempDir("wizard-pages");
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    EXPECT_TRUE(picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG)) << file;
    EXPECT_GT(fs::file_size(file), 100u);
  }

  // To the unit selection page with the server reachable and no newer
  // updater.
  void ToUnitSelection(app::WizardFrame_t& frame) {
    // Serves a reply that names the updater's own part and offers nothing, so no update dialog
    // comes between the two pages. The ASSERT at the end leaves only this helper: the calling
    // script continues even if the page is wrong.
    Server().Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(updtest::ResponseXml(
                                glo::ToUtf8(win::GetAppMetaData().GetPartNumber())))));
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
  }
  // An offline run whose package offers the unit an update with a licence
  // in the offline folder (the update file itself is not there); the offer.
  UnitOffer_t OfferOffline(const std::string& licence) {
    // Sets the offline flag and writes the package file, so it has to be called before Run. The
    // 404 for the connection test makes the wizard go on without asking the server.
    isOffline = true;
    Server().Serve("/test.html", WizardReply_t::Status(404));
    UnitOffer_t offer;
    // Package paths use backslashes, while the file is written below with the platform's
    // separators. The test thus also covers the conversion between the two.
    offer.licence = "Licences\\unit.txt";
    offer.location = "Updates\\006-B0150-00.rgn";
    { std::ofstream(offline / "Package.XML", std::ios::binary) << UnitReply({offer}); }
    // The streams here live in blocks of their own, so each file is closed and complete before the
    // wizard opens it.
    fs::create_directories(offline / "Licences");
    { std::ofstream(offline / "Licences" / "unit.txt", std::ios::binary) << licence; }
    return offer;
  }
  // The serial unit chosen: its entry in the chooser.
  void ChooseUnit(app::WizardFrame_t& frame) {
    // Clicks nothing: the chooser searches and selects a unit by itself, and this waits up to 10
    // seconds until it has one. Next needs a selected device, so a script calls this before it
    // presses Next on the page.
    auto& page = static_cast<app::UnitSelectionPage_t&>(Sheet(frame).GetPage(PageId_t::kUnitSelection));
    ASSERT_TRUE(PumpUntil([&] { return page.GetChooser()->GetSelectedDevice() != nullptr; }));
  }

  updtest::Harness_t* harness = nullptr;
  app::Candidates_t candidates;
  std::vector<std::string> collected;
  bool endedWell = false;
  // The lengths in milliseconds of the waits the wizard asked for, in order.
  std::vector<unsigned> pauses;
  bool isOffline = false;
  fs::path offline;
  // Empty means that no serial unit is found.
  std::string unitPort;
  // A folder standing for a mass-storage unit's drive, ending with "/".
  std::string unitDrive;
  // devsim's USB unit behind the in-process transport.
  bool usbUnit = false;
  // The text a unit gives about itself. The wizard is expected to show only "Foo", the part before
  // the words about its software version.
  std::wstring unitDescription = L"Foo Software Version 2.30";
  // The server the updater's own settings name, when not the main
  // program's.
  vdtest::TestHttpServer_t* updaterServer = nullptr;
};

TEST_F(Wizard, TheFramesTitleMenuAboutBoxAndBusyState) {
  bool aboutShown = false;
  std::string aboutVersion, aboutBuild, aboutTitle;
  bool iconShown = false;
  // Sets the result of the last step apart: the script ends the wizard through Escape, and the run
  // must then report Cancel.
  const int result = Run([&](app::WizardFrame_t& frame) {
    EXPECT_EQ(Narrow(frame.GetTitle()), "Pellworthy");
    EXPECT_EQ(frame.GetIcons().GetIconCount(), 2u);
    // The window menu ends with a separator and the about entry.
    wxMenu& menu = frame.GetSystemMenu();
    // An ASSERT, because the two lookups below count back from the end and need at least two
    // entries.
    ASSERT_GE(menu.GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu.FindItemByPosition(menu.GetMenuItemCount() - 2)->IsSeparator());
    wxMenuItem* about = menu.FindItemByPosition(menu.GetMenuItemCount() - 1);
    EXPECT_EQ(about->GetId(), app::kIdAboutCommand);
    EXPECT_EQ(about->GetItemLabel().ToStdWstring(),
              win::ResourceString_t(app::kAboutMenuText, __FILE__, __LINE__).Format(L"Pellworthy", __FILE__, __LINE__));
    Photograph(frame, "welcome");
    // Registered before the menu event is sent, as the about box opens and closes inside the
    // handling of that event.
    WhenDialogShows<app::SimpleAboutDialog_t>([&](app::SimpleAboutDialog_t& d) {
      auto* dialog = &d;
      aboutShown = true;
      {
        EXPECT_EQ(dialog->GetTemplateId(), app::kAboutTemplate);
        aboutVersion = ControlLabel(d, app::kIdcAboutVersion);
        aboutBuild = ControlLabel(d, app::kIdcAboutBuild);
        aboutTitle = Narrow(d.GetTitle());
        iconShown = d.FindWindow(app::kIdcAboutIcon)->IsShown();
        vdwx::LayoutCheck_t layout("about", vdwx::ShownTopLevels());
        layout.CheckButtons(d, {"OK"});
        layout.CheckAtDefaultAndMinimumSize(d);
        for (const std::string& fault : layout.GetFaults()) ADD_FAILURE() << fault;
      }
      vdwx::ClickButton(d, wxID_OK);
    });
    // Any command whose value without its low bits is 16.
    wxCommandEvent command(wxEVT_MENU, app::kIdAboutCommand + 3);
    // Returns only after the about box has been closed, so aboutShown can be checked on the next
    // line.
    menu.ProcessEvent(command);
    EXPECT_TRUE(aboutShown);

    // Busy: no close box, Escape and closing do nothing; idle again: both
    // end the wizard.
    app::PostWizardMessage(frame, app::kWmWizardBusy);
    // The busy message is posted and not sent, so the frame's state changes only when the event
    // loop has handled it. The same holds for the idle message further down.
    PumpFor(30);
    EXPECT_TRUE(frame.IsBusy());
    EXPECT_EQ(frame.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    frame.GetEventHandler()->ProcessEvent(escape);
    frame.Close();
    PumpFor(30);
    EXPECT_TRUE(frame.IsModal());
    app::PostWizardMessage(frame, app::kWmWizardIdle);
    PumpFor(30);
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_NE(frame.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
    // The very event that did nothing while the frame was busy now ends the wizard, so the
    // difference comes from the state alone.
    frame.GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(frame.IsModal());
  });
  EXPECT_EQ(result, wxID_CANCEL);
  const app::AboutTexts_t texts = app::MakeAboutTexts(win::GetAppMetaData());
  EXPECT_EQ(aboutVersion, Flat(texts.version));
  EXPECT_EQ(aboutBuild, Flat(texts.build));
  EXPECT_EQ(aboutTitle, Flat(texts.title));
  EXPECT_TRUE(iconShown);
}

// The about box's one button is also its Escape: a real Escape struck as
// it opens closes it, and so does a real Return.
TEST_F(Wizard, TheAboutBoxClosesOnARealEscapeOrReturnAsItOpens) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  struct Outcome_t {
    bool shown = false, closed = false;
    wxWindow* focus = nullptr;
    int returned = wxID_NONE;
  };
  std::vector<Outcome_t> outcomes;
  Run([&](app::WizardFrame_t& frame) {
    // Both keys are tried on about boxes opened from the same wizard, one after the other; each
    // gets an outcome of its own.
    for (const int key : {static_cast<int>(WXK_ESCAPE), static_cast<int>(WXK_RETURN)}) {
      Outcome_t outcome;
      WhenDialogShows<app::SimpleAboutDialog_t>([&](app::SimpleAboutDialog_t& d) {
        outcome.shown = true;
        vdtest::PumpUntil([&] { return d.IsShownOnScreen(); }, 2000);
        d.Raise();
        vdtest::PumpUntil([&] { return d.IsActive(); }, 2000);
        // A short rest between activation and the look at the focus, so the toolkit has had time
        // to give the keyboard to a control.
        vdtest::PumpFor(150);
        outcome.focus = wxWindow::FindFocus();
        input.Stroke(key);
        vdtest::PumpUntil([&] { return !d.IsModal(); }, 1500);
        // Read before the box is closed by force two lines below, and so is the return code. An OK
        // can therefore only come from the key.
        outcome.closed = !d.IsModal();
        outcome.returned = d.GetReturnCode();
        if (d.IsModal()) d.EndModal(wxID_CANCEL);
      });
      // The window menu is the window manager's; its about entry sends this.
      wxCommandEvent command(wxEVT_MENU, app::kIdAboutCommand);
      // The box runs modally inside this call, so the local outcome the action refers to is still
      // alive and is complete when it is stored.
      frame.GetSystemMenu().ProcessEvent(command);
      outcomes.push_back(outcome);
    }
    frame.EndModal(wxID_CANCEL);
  });
  ASSERT_EQ(outcomes.size(), 2u);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const char* key = i == 0 ? "Escape" : "Return";
    EXPECT_TRUE(outcomes[i].shown) << key;
    EXPECT_NE(outcomes[i].focus, nullptr) << key << ": no control has the keyboard as it opens";
    EXPECT_TRUE(outcomes[i].closed) << key << " left the about box open";
    EXPECT_EQ(outcomes[i].returned, wxID_OK) << key;
  }
}

// The wizard as it opens on Welcome, struck through the X server: Escape
// ends it as Cancel does, and Return takes its default button, Next.
TEST_F(Wizard, AsItOpensARealEscapeEndsTheWizardAndARealReturnTakesNext) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  Server().Serve("/test.html", WizardReply_t::Status(404));
  // Waits until the frame is active before it strikes, since a key sent through the X server goes
  // to whichever window has the keyboard.
  const auto strike = [&](app::WizardFrame_t& frame, int key) {
    frame.Raise();
    vdtest::PumpUntil([&] { return frame.IsActive(); }, 2000);
    PumpFor(150);
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kWelcome);
    EXPECT_NE(wxWindow::FindFocus(), nullptr) << "no control has the keyboard as it opens";
    input.Stroke(key);
  };
  // Starts as true so that a script that stops early fails the check.
  bool openAfterEscape = true;
  const int escaped = Run([&](app::WizardFrame_t& frame) {
    strike(frame, WXK_ESCAPE);
    vdtest::PumpUntil([&] { return !frame.IsModal(); }, 1500);
    // The result of Run cannot tell whether Escape worked, because Run itself ends an open wizard
    // with Cancel. Only this look at the frame shows it.
    openAfterEscape = frame.IsModal();
  });
  EXPECT_FALSE(openAfterEscape) << "Escape left the wizard open";
  EXPECT_EQ(escaped, wxID_CANCEL);
  PageId_t after = PageId_t::kWelcome;
  Run([&](app::WizardFrame_t& frame) {
    strike(frame, WXK_RETURN);
    // Stops waiting also when the wizard closes, so a Return taken as Cancel fails at once instead
    // of after the full 3 seconds.
    vdtest::PumpUntil([&] { return Sheet(frame).GetActivePageId() != PageId_t::kWelcome || !frame.IsModal(); }, 3000);
    after = Sheet(frame).GetActivePageId();
  });
  // With the server unreachable Next goes straight to the unit selection.
  EXPECT_EQ(after, PageId_t::kUnitSelection) << "Return did not take Next";
}

TEST_F(Wizard, AReleaseBuildsAboutTextsHaveThreeNumbersAndAnInternalOneTheDateTimeAndLabel) {
  // Starts from the program's real build data and changes the type, and later date, time and
  // account, so that each text can be compared with known values.
  vdres::BuildInfo_t build = vdres::kPellworthyBuild;
  build.buildType = "Release";
  const app::AboutTexts_t release = app::MakeAboutTexts(win::AppMetaData_t(build));
  const win::AppMetaData_t releaseProgram(build);
  const auto& v = releaseProgram.GetVersion();
  // Three numbers joined by dots, major, minor and build, put into the version text of the pack.
  // The expected text is built from the same pack string, so it follows a change of wording.
  EXPECT_EQ(release.version, win::ResourceString_t(app::kAboutVersionText, __FILE__, __LINE__)
                                 .Format(std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." +
                                             std::to_wstring(v.build),
                                         __FILE__, __LINE__));
  EXPECT_EQ(release.build, L"");
  EXPECT_EQ(release.title, L"About Pellworthy");
  build.buildType = "Internal";
  build.buildDate = "Dec 19 2026";
  build.buildTime = "21:30:00";
  build.buildAccount = "label";
  const app::AboutTexts_t internal = app::MakeAboutTexts(win::AppMetaData_t(build));
  // Date and time are parted by a space, and the account follows in parentheses with no space
  // before it.
  EXPECT_EQ(internal.build, L"Dec 19 2026 21:30:00(label)");
  // The build still carries date, time and account from the step above. The empty text therefore
  // comes from the type and not from missing values.
  build.buildType = "Beta";
  EXPECT_EQ(app::MakeAboutTexts(win::AppMetaData_t(build)).build, L"");
}

TEST_F(Wizard, AnAboutBoxWithoutAnIconHidesItsPicture) {
  bool hidden = false;
  WhenDialogShows<app::SimpleAboutDialog_t>([&](app::SimpleAboutDialog_t& d) {
    hidden = !d.FindWindow(app::kIdcAboutIcon)->IsShown();
    vdwx::ClickButton(d, wxID_OK);
  });
  // Opened by itself, without a wizard below it and with empty texts, which bring no icon along.
  app::SimpleAboutDialog_t about(app::kAboutTemplate, {});
  about.DoModal();
  EXPECT_TRUE(hidden);
}

TEST_F(Wizard, WelcomeGreetsByTheCommandLinesFilesAndAnUnreachableServerGoesStraightOn) {
  Server().Serve("/test.html", WizardReply_t::Status(404));
  // Taken before the run because the shared server may have recorded such requests already.
  const std::size_t checks = RequestsTo(kPcPath);
  Run([&](app::WizardFrame_t& frame) {
    EXPECT_EQ(ControlLabel(Active(frame), app::kIdcGreeting), Flat(PageText(160)));
    EXPECT_FALSE(Enabled(frame, app::kIdWizBack));
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    Sheet(frame).PressNext();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
    // With no unit of kind 27 only Back can be pressed.
    auto& page = static_cast<app::UnitSelectionPage_t&>(Active(frame));
    // Nothing is expected to happen here, so there is no condition to wait for. The fixed time
    // gives the search a chance to list a device it should not.
    PumpFor(300);
    EXPECT_EQ(page.GetChooser()->GetSelectedDevice(), nullptr);
    EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
    EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
    // Text 180 stands before 179 when the server could not be reached. After an answered check the
    // page shows 179 alone, as the test of the newer updater expects.
    EXPECT_EQ(ControlLabel(page, app::kIdcSelectionText), Flat(PageText(180) + L" " + PageText(179)));
    EXPECT_EQ(ControlLabel(page, app::kIdcSelectionHint), Flat(PageText(162)));
    Photograph(frame, "unit-selection");
    // Back returns to the page that jumped.
    Sheet(frame).PressBack();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kWelcome);
  });
  // The count has not moved: after a failed connection test the updater does not post the question
  // about itself.
  EXPECT_EQ(RequestsTo(kPcPath), checks);

  app::Candidate_t candidate;
  ASSERT_TRUE(app::Candidates_t::FromFileName("/files/015002300240.rgn", candidate));
  // Has to happen before the next Run, since Context asks the candidates for rule-named files
  // while it builds the wizard. This alone changes the greeting from 160 to 161.
  candidates.Add(candidate);
  Run([&](app::WizardFrame_t& frame) { EXPECT_EQ(ControlLabel(Active(frame), app::kIdcGreeting), Flat(PageText(161))); });
}

// The pages are the language pack's templates: the pack carries one per
// page, and a page's controls are those of its template's panel, not ones
// the program lays out itself.
TEST_F(Wizard, EveryPageIsMadeFromItsTemplateInTheLanguagePack) {
  Run([&](app::WizardFrame_t& frame) {
    for (int index = 0; index < app::kPageCount; ++index) {
      app::WizardPage_t& page = Sheet(frame).GetPage(static_cast<app::PageId_t>(index));
      const std::string name = std::to_string(page.GetTemplateId());
      ASSERT_TRUE(win::FindDialogResource(win::GetResourceModule(), name).IsSet()) << name;
      wxWindow* banner = page.FindWindow(app::kIdcBanner);
      ASSERT_NE(banner, nullptr) << name;
      // The banner must not be a direct child of the page: its parent is the panel made from the
      // template, and that panel carries the template's number as its name. A page that made its
      // own banner would fail one of the two checks.
      ASSERT_NE(banner->GetParent(), &page) << name;
      EXPECT_EQ(banner->GetParent()->GetName(), wxString(name)) << name;
    }
  });
  // The banner and the program's icon are the pack's pictures.
  for (const unsigned picture : {app::kBannerBitmap, app::kProgramIcon}) {
    ASSERT_TRUE(win::FindImageResource(win::GetResourceModule(), std::to_string(picture)).IsSet()) << picture;
    EXPECT_GT(app::LoadPackImage(picture, L"PNG")->GetWidth(), 0) << picture;
  }
  // Without a pack there is no picture to be had.
  win::SetResourceModule(nullptr);
  // Loading without a pack is reported by an exception and not by an empty image, so callers have
  // no null result to look for.
  EXPECT_THROW(app::LoadPackImage(app::kBannerBitmap, L"PNG"), gdi::ImageLoadFailed_t);
}

TEST_F(Wizard, ANewerUpdaterAcceptedStartsItsInstallerWithRestartAndClosesTheWizardDeclinedGoesOn) {
  const std::string body(64 * 1024, 'i');
  Server().Serve("/setup.exe", WizardReply_t::Ok(body));
  const auto& v = win::GetAppMetaData().GetVersion();
  // One major version above the running one, so the offer counts as newer whatever build the tests
  // are run with. Size 64 agrees with the 64 * 1024 bytes served.
  const std::string offer = "<Update>" + updtest::VersionXml(std::to_string(v.major + 1) + ".0.0.0", "Release") +
                            "<ChangeDescriptionFile>Better</ChangeDescriptionFile><UpdateFile><Location>" +
                            Server().Url("/setup.exe") + "</Location><Size>64</Size></UpdateFile></Update>";
  Server().Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(
                              updtest::ResponseXml(glo::ToUtf8(win::GetAppMetaData().GetPartNumber()), offer))));
  std::vector<std::vector<std::wstring>> launches;
  // Only notes the command and claims success; no installer is started.
  upd::SetLauncherFunction([&](const std::vector<std::wstring>& arguments) {
    launches.push_back(arguments);
    return true;
  });
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "declined");
    launches.clear();
    bool stillOpen = false;
    PageId_t after = PageId_t::kWelcome;
    bool selfUpdate = false;
    Run([&](app::WizardFrame_t& frame) {
      // Registered before Next is pressed, because the updates dialog is shown and answered while
      // PressNext is still running.
      WhenDialogShows<upd::SoftwareUpdatesDialog_t>(
          [accept](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, accept ? win::kIdOk : win::kIdCancel); });
      Sheet(frame).PressNext();
      after = Sheet(frame).GetActivePageId();
      selfUpdate = Sheet(frame).GetData().selfUpdate;
      // Gives an accepted update time to close the wizard before the look at IsModal.
      PumpFor(100);
      stillOpen = frame.IsModal();
      if (stillOpen) {
        EXPECT_EQ(ControlLabel(Active(frame), app::kIdcSelectionText), Flat(PageText(179)));
      }
    });
    // Both answers lead to the unit selection page. They differ in whether the wizard then closes
    // and the installer is started.
    EXPECT_EQ(after, PageId_t::kUnitSelection);
    EXPECT_TRUE(selfUpdate);
    EXPECT_EQ(stillOpen, !accept);
    if (accept) {
      ASSERT_EQ(launches.size(), 1u);
      EXPECT_EQ(launches[0], (std::vector<std::wstring>{upd::GetInstallerPath(), L"restart"}));
    } else {
      EXPECT_TRUE(launches.empty());
    }
  }
}

// The updater's own update check goes to the server its own settings name
// (the wizard's session): the connection test, then one post of "req=" and
// the PC software request of this program to the PC service. The main
// program's server hears nothing of it.
TEST_F(Wizard, TheUpdatersOwnCheckAsksTheServerOfItsOwnSettingsAndNoOther) {
  // A server of the test's own, so everything it records belongs to this one run and the whole
  // list can be compared.
  vdtest::TestHttpServer_t own(vdtest::TestHttpServer_t::Mode_t::kTls);
  const std::string partNumber = glo::ToUtf8(win::GetAppMetaData().GetPartNumber());
  own.Serve("/test.html", WizardReply_t::Ok("up"));
  own.Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(updtest::ResponseXml(partNumber))));
  updaterServer = &own;
  const std::size_t mainRequests = Server().Requests().size();
  Run([&](app::WizardFrame_t& frame) {
    Sheet(frame).PressNext();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
  });
  // The fixture outlives the local server, so the pointer is taken back while the server still
  // exists.
  updaterServer = nullptr;
  EXPECT_EQ(Server().Requests().size(), mainRequests);
  std::vector<std::string> asked;
  std::string posted;
  for (const vdtest::TestHttpServer_t::Request_t& request : own.Recorded()) {
    asked.push_back(request.method + " " + request.target);
    if (request.target == kPcPath) posted = request.body;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"GET /test.html", "POST " + kPcPath}));
  // Searching backwards from position 0 can match only at the start, so this checks that the body
  // begins with "req=". The substr(4) below then drops those four characters and leaves the
  // encoded document.
  ASSERT_EQ(posted.rfind("req=", 0), 0u) << posted;
  const std::string document = vdtest::PercentDecoded(posted.substr(4));
  EXPECT_NE(document.find("<Requests"), std::string::npos) << document;
  EXPECT_NE(document.find(glo::ToUtf8(updpc2::kNamespace)), std::string::npos) << document;
  EXPECT_NE(document.find(partNumber), std::string::npos) << document;
}

TEST_F(Wizard, ASerialUnitIsSwitchedDescribedAndAskedAboutAndTheUpdatesPageShowsTheOffer) {
  SerialPort_t port;
  ASSERT_FALSE(port.slaveName.empty());
  unitPort = port.slaveName;
  UnitOffer_t offer;
  // Decodes to "<p>New maps & more</p>", which the notes page later has to show as plain "New maps
  // & more". The value covers the escapes, the "+" for a space and the ampersand in one go.
  offer.notes = "%3Cp%3ENew+maps+%26+more%3C%2Fp%3E";
  offer.changes = "%3Cp%3EChanges%3C%2Fp%3E";
  offer.moreInfo = "https://127.0.0.1/more.html";
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  Server().Serve("/licences/unit.txt", WizardReply_t::Ok("Terms line one\nTerms line two\n"));
  Run([&](app::WizardFrame_t& frame) {
    ToUnitSelection(frame);
    ChooseUnit(frame);
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    auto& chooser = *static_cast<app::UnitSelectionPage_t&>(Active(frame)).GetChooser();
    auto& list = vdwx::FindControl<wxComboBox>(chooser, kdx::DeviceDialog_t::kIdDevices);
    ASSERT_EQ(list.GetCount(), 1u);  // the clock offers no unit updates
    EXPECT_EQ(Narrow(list.GetString(0)), "Foo");
    // Throws away what the search for units may have written, so that the bytes read after Next
    // belong to the switching alone.
    port.Drain();
    const std::size_t before = Server().Recorded().size();
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates)
        << static_cast<app::ErrorPage_t&>(Sheet(frame).GetPage(PageId_t::kError)).GetErrorCode();
    // "$PKRVO,,G" CR LF at the rates (the order and the skipped rates are
    // UnitProbe's): a pseudo-terminal may drop what one rate wrote when the
    // next rate's open flushes the line before the bytes crossed it, the
    // last rate's always arrive.
    const std::string received = port.Drain();
    const std::string one = "$PKRVO,,G\r\n";
    ASSERT_FALSE(received.empty());
    // One message is 11 bytes long. The received bytes have to be a whole number of messages, at
    // least one and at most eight, so 11 to 88 bytes pass and a torn message fails.
    EXPECT_EQ(received.size() % one.size(), 0u) << received;
    EXPECT_LE(received.size(), 8 * one.size());
    for (std::size_t at = 0; at + one.size() <= received.size(); at += one.size())
      EXPECT_EQ(received.substr(at, one.size()), one);
    // The request names the unit's part number, region 14 at 2.30, Release.
    std::string body;
    for (const auto& r : Server().Recorded())
      if (r.target == kUnitPath) body = vdtest::PercentDecoded(r.body.substr(4));
    EXPECT_GT(Server().Recorded().size(), before);
    EXPECT_NE(body.find("006-B0150-00"), std::string::npos) << body;
    EXPECT_NE(body.find("<TransferType>Serial</TransferType>"), std::string::npos) << body;
    EXPECT_NE(body.find("<RegionId>14</RegionId>"), std::string::npos) << body;
    for (const char* part : {"<VersionMajor>2</VersionMajor>", "<VersionMinor>30</VersionMinor>",
                             "<BuildType>Release</BuildType>"})
      EXPECT_NE(body.find(part), std::string::npos) << body;
    const app::WizardData_t& data = Sheet(frame).GetData();
    EXPECT_EQ(data.unitConnection.description, "Foo");
    EXPECT_EQ(data.unitConnection.portName.Get(), unitPort);
    EXPECT_EQ(data.unitConnection.baudRate.Get(), 115200u);
    EXPECT_EQ(data.unitProducts.at(0).partNumber, kUnitPart);

    // The updates page: 450 kilobytes take 100 seconds; the link and what
    // comes next.
    app::WizardPage_t& updates = Active(frame);
    EXPECT_EQ(ControlLabel(updates, app::kIdcUnitName), "Foo");
    // 450 kilobytes are 450 * 1024 = 460800 bytes. The 100 seconds on the next line therefore mean
    // 4608 bytes a second.
    EXPECT_EQ(ControlLabel(updates, app::kIdcDownloadSize), Flat(win::FormatFileSize(460800)));
    EXPECT_EQ(ControlLabel(updates, app::kIdcDownloadTime), Flat(glo::TimeSpan_t(100).FormatDuration(true)));
    EXPECT_EQ(ControlLabel(updates, app::kIdcUpdateVersion), "2.40");
    EXPECT_TRUE(updates.FindWindow(app::kIdcMoreInformation)->IsShown());
    EXPECT_EQ(ControlLabel(updates, app::kIdcMoreInformation), Flat(PageText(159)));
    EXPECT_EQ(static_cast<app::UpdatesPage_t&>(updates).GetHyperLink().GetUrl(), L"https://127.0.0.1/more.html");
    EXPECT_EQ(ControlLabel(updates, app::kIdcWhatComesNext), Flat(PageText(184)));
    Photograph(frame, "updates");

    // Notes with a change description: 185, then the history, then the
    // licence.
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kSystemNotes);
    auto& notes = static_cast<app::SystemNotesPage_t&>(Active(frame));
    EXPECT_EQ(ControlLabel(notes, app::kIdcWhatComesNext), Flat(PageText(185)));
    EXPECT_EQ(ControlLabel(notes, app::kIdcNotesCaption),
              Flat(win::ResourceString_t(182, __FILE__, __LINE__).Format(L"System software", __FILE__, __LINE__)));
    PumpUntil([&] { return notes.GetView().IsDocumentReady(); });
    // The two Trim calls take the white space off the left and the right end, as the view's text
    // may carry some around the paragraph.
    EXPECT_EQ(Narrow(notes.GetView().ToText().Trim(false).Trim(true)), "New maps & more");
    Photograph(frame, "system-notes");
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kSysChangeHistory);
    Photograph(frame, "change-history");
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
    // Back goes to the page that jumped here.
    Sheet(frame).PressBack();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kSysChangeHistory);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);

    // The licence: the box cleared, Next only while it is ticked, the text
    // from the session's server.
    app::WizardPage_t& licence = Active(frame);
    auto& box = vdwx::FindControl<wxCheckBox>(licence, app::kIdcLicenseAccept);
    EXPECT_FALSE(box.GetValue());
    EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
    EXPECT_NE(Narrow(vdwx::FindControl<wxTextCtrl>(licence, app::kIdcLicenseText).GetValue()).find("Terms line two"),
              std::string::npos);
    EXPECT_EQ(ControlLabel(licence, app::kIdcLicenseLabel), Flat(PageText(110)));
    box.SetValue(true);
    // SetValue changes the box without sending an event, so the click's event is made by hand to
    // let the page react.
    wxCommandEvent tick(wxEVT_CHECKBOX, app::kIdcLicenseAccept);
    tick.SetEventObject(&box);
    box.ProcessWindowEvent(tick);
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    box.SetValue(false);
    // The same event is sent a second time with nothing in it changed, yet Next must now go off.
    // The page therefore has to read the box itself and cannot rely on the event's content.
    box.ProcessWindowEvent(tick);
    EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
    // A click into the text moves the focus to Cancel.
    vdwx::FindControl<wxTextCtrl>(licence, app::kIdcLicenseText).SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == &Sheet(frame).GetButton(win::kIdCancel); }, 3);
    EXPECT_EQ(wxWindow::FindFocus(), &Sheet(frame).GetButton(win::kIdCancel));
    Photograph(frame, "licence");
  });
}

// To the licence page of an offer for the unit at 2.30.
class LicenceDownload : public Wizard {
 protected:
  // The offers used here carry neither notes nor changes, so Next on the updates page leads
  // straight to the licence. The helper leaves the box ticked and Next ready for the download.
  void ToLicence(app::WizardFrame_t& frame) {
    ToUnitSelection(frame);
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
    auto& box = vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept);
    box.SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, app::kIdcLicenseAccept);
    box.ProcessWindowEvent(tick);
  }
  void SetUp() override {
    // The base comes first, since it sets the server pointer that Serve below needs. The port
    // already exists at this point, as members are made before SetUp runs.
    Wizard::SetUp();
    unitPort = port.slaveName;
    Server().Serve("/licences/unit.txt", WizardReply_t::Ok("Terms\n"));
  }
  SerialPort_t port;
};

TEST_F(LicenceDownload, NextDownloadsTheFileToUpdateRgnAsTheExplicitFileWithAnUpperCaseSum) {
  // As long as the offer's default size says, so that the size check passes and the sum alone
  // decides between the two cases.
  const std::string file(450 * 1024, 'u');
  Server().Serve("/u/006-B0150-00.rgn", WizardReply_t::Ok(file));
  const fs::path sumFile = vdtest::MakeTempDir("sum") / "f";
  { std::ofstream(sumFile, std::ios::binary) << file; }
  // The sum is taken from a file with the same bytes and turned to upper case, so the comparison
  // in the program has to ignore case.
  std::string sum = glo::ToUtf8(win::CreateMD5Sum(sumFile.wstring()));
  for (char& c : sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case_t {
    std::string md5;
    PageId_t page;
    int code;
  };
  // The same file is offered twice, first with its true sum, then with a sum that does not fit.
  // The first reaches the status page, the second ends on the error page with code 2.
  for (const Case_t& c : {Case_t{sum, PageId_t::kStatusAndFinish, 0}, Case_t{"00112233445566778899AABBCCDDEEFF",
                                                                              PageId_t::kError, 2}}) {
    SCOPED_TRACE(c.md5);
    UnitOffer_t offer;
    offer.md5 = c.md5;
    offer.location = Server().Url("/u/006-B0150-00.rgn");
    Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
    collected.clear();
    // The first case leaves its download as the explicit file in the shared candidates. Without
    // clearing it, the second wizard would start with a file already given.
    candidates.Clear();
    Run([&](app::WizardFrame_t& frame) {
      ToLicence(frame);
      Sheet(frame).PressNext();
      EXPECT_EQ(Sheet(frame).GetActivePageId(), c.page);
      if (c.page == PageId_t::kError) {
        EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), c.code);
        Photograph(frame, "error");
      } else {
        Photograph(frame, "status-and-finish");
      }
    });
    if (c.page == PageId_t::kStatusAndFinish) {
      ASSERT_EQ(collected.size(), 1u);
      EXPECT_EQ(fs::path(collected[0]), fs::path(upd::GetUnitUpdateDownloadPath()));
      std::ifstream in(collected[0], std::ios::binary);
      // Compared inside EXPECT_TRUE so that a failure does not print 450 kilobytes twice.
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == file);
    } else {
      EXPECT_TRUE(collected.empty());
    }
  }
}

// The unit software on a plain HTTP loopback server: without a sum it is
// not fetched and the error page says it could not be checked; with the
// sum of the HTTPS reply it is fetched and checked against it.
TEST_F(LicenceDownload, OverPlainHttpAnUpdateIsFetchedOnlyWithTheSumOfTheSecureReply) {
  vdtest::TestHttpServer_t plain(vdtest::TestHttpServer_t::Mode_t::kHttp);
  const std::string file(450 * 1024, 'p');
  plain.Serve("/u/plain.rgn", WizardReply_t::Ok(file));
  const fs::path sumFile = vdtest::MakeTempDir("plain-sum") / "f";
  { std::ofstream(sumFile, std::ios::binary) << file; }
  const std::string sum = glo::ToUtf8(win::CreateMD5Sum(sumFile.wstring()));
  // The same file and address twice; the sum in the reply is the only difference, so it alone
  // decides whether the file is fetched.
  for (const std::string& md5 : {std::string(), sum}) {
    SCOPED_TRACE(md5.empty() ? "no sum" : "with the sum");
    UnitOffer_t offer;
    offer.md5 = md5;
    offer.location = plain.Url("/u/plain.rgn");
    Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
    collected.clear();
    candidates.Clear();
    const std::size_t fetched = plain.Requests().size();
    Run([&](app::WizardFrame_t& frame) {
      ToLicence(frame);
      Sheet(frame).PressNext();
      if (md5.empty()) {
        ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
        // Code 13 is for a file that cannot be checked, unlike code 2, which the tests get for one
        // that was checked and did not fit.
        EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), 13);
        EXPECT_EQ(ControlLabel(Active(frame), app::kIdcErrorText), Flat(PageText(193)));
        Photograph(frame, "error-unchecked");
      } else {
        EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kStatusAndFinish);
      }
    });
    if (md5.empty()) {
      // Not one request reached the plain server, so the file was refused before the fetch and not
      // after it.
      EXPECT_EQ(plain.Requests().size(), fetched);
      EXPECT_TRUE(collected.empty());
    } else {
      EXPECT_EQ(plain.Requests().size(), fetched + 1);
      ASSERT_EQ(collected.size(), 1u);
      EXPECT_TRUE(vdtest::ReadFileBytes(collected[0]) == file);
    }
  }
}

// An offer of 1 kilobyte whose file announces 450 and sends 8 of them,
// then waits: the download stops as soon as the body passes the offered
// size, without waiting for the rest, and the page says what a file of
// the wrong size makes it say.
TEST_F(LicenceDownload, AFileLongerThanOfferedStopsOnceItPassesTheSizeWithTheSizeMismatchPage) {
  UnitOffer_t offer;
  // The limit is thus 1024 bytes, and the first 8 kilobytes sent already go past it.
  offer.size = 1;
  offer.location = Server().Url("/u/long.rgn");
  WizardReply_t reply = WizardReply_t::Padded("", 8 * 1024);
  // 8 kilobytes sent and 442 missing make the 450 the reply announces. With stall set the server
  // keeps the connection open without sending them, so a client that waits for the end would hang.
  reply.missingBytes = 442 * 1024;
  reply.stall = true;
  Server().Serve("/u/long.rgn", reply);
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  Run([&](app::WizardFrame_t& frame) {
    ToLicence(frame);
    const auto start = std::chrono::steady_clock::now();
    Sheet(frame).PressNext();
    // Ten seconds is far more than the download needs to stop by itself; the bound only tells
    // stopping from waiting for the bytes that do not come.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
    EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), 2);
  });
  EXPECT_TRUE(collected.empty());
  // The page tells it; the transfer dialog adds no message of its own.
  EXPECT_TRUE(WizardBoxes().empty());
}

TEST_F(LicenceDownload, AFailedOrCancelledDownloadStaysWithTheBoxTicked) {
  UnitOffer_t offer;
  offer.location = Server().Url("/u/missing.rgn");
  Server().Serve("/u/missing.rgn", WizardReply_t::Status(404));
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  Run([&](app::WizardFrame_t& frame) {
    ToLicence(frame);
    Sheet(frame).PressNext();
    PumpFor(50);
    // The wizard must not move to the error page here: after a failed transfer the user stays on
    // the licence page with the box still ticked and can press Next again.
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
    EXPECT_TRUE(vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept).GetValue());
    EXPECT_TRUE(Sheet(frame).GetData().licenseAccepted);
  });
  EXPECT_TRUE(collected.empty());
  EXPECT_FALSE(WizardBoxes().empty());  // the transfer dialog said why
}

// The two transfers the wizard runs in dialogs of their own while the user
// waits, each reached by real clicks on the wizard's buttons: the licence
// text that the updates page's Next fetches, and the unit software that
// the licence page's Next downloads once its box is ticked. The server
// sends part of its answer and holds the rest; the dialog is looked at
// while it waits, then left by a real click on Abort or by Escape, which
// ends it at once and quietly, lets go of the server's connection and
// leaves the wizard where a cancelled fetch or download leaves it.
struct RunningTransfer_t {
  // Used as the test's name suffix and as the label of layout faults. GoogleTest allows only
  // letters, digits and underscores in it, and it has to differ from the other cases.
  const char* name;
  // True for the unit software's download, false for the fetch of the licence text.
  bool download;
  bool escape;
};

class RunningTransfer : public LicenceDownload, public testing::WithParamInterface<RunningTransfer_t> {
 protected:
  // What the dialog showed and how it was left.
  struct Outcome_t {
    // The starting values are those of a failure: nothing shown, held or ended, and the transfer
    // already done. A step that is not reached then fails its check at the end of the test.
    bool shown = false, held = false, doneBeforeLeaving = true, ended = false;
    int buttons = 0;
    std::string dialogClass;
    std::vector<std::string> layoutFaults;
    long long tookMs = -1;
    std::set<const wxWindow*> shownBeforeLeaving;
  };

  // A real click in the middle of the control once it is shown and
  // enabled.
  static void ClickShown(wxWindow& control) {
    // Waits up to 15 seconds for a control that may still be hidden or disabled. The ASSERTs
    // return only from this helper, so callers go on to check the effect of the click themselves.
    vdtest::PumpUntil([&] { return control.IsShownOnScreen() && control.IsEnabled(); }, 15000);
    ASSERT_TRUE(control.IsShownOnScreen() && control.IsEnabled()) << vdwx::DescribeControl(control);
    vdtest::RealInput_t input;
    ASSERT_TRUE(input.IsReady());
    input.ClickMiddle(control);
  }
  void ClickNext(app::WizardFrame_t& frame) { ClickShown(Sheet(frame).GetButton(app::kIdWizNext)); }
  static bool PumpWithIdleUntil(const std::function<bool()>& done, int milliseconds) {
    // The action runs in an idle pass, which GTK does not enter again:
    // the dialog's calls from its worker are served here.
    return vdtest::PumpUntil(
        [&] {
          wxTheApp->ProcessIdle();
          return done();
        },
        milliseconds);
  }

  // The server has the request and has sent part of the answer: the text's
  // marquee runs, the download's bar shows the half sent.
  bool WhileTheServerHolds(wxDialog& dialog, const std::string& path) {
    // A cast to a reference throws if the dialog is not a progress dialog, so the lines below need
    // no null check.
    auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
    // The download asks with an empty query.
    const auto asked = [&] {
      for (const std::string& target : Server().Requests())
        if (target == path || target == path + "?") return true;
      return false;
    };
    if (!PumpWithIdleUntil(asked, 15000)) {
      ADD_FAILURE() << "the wizard did not ask for " << path;
      return false;
    }
    if (GetParam().download) {
      // Waits for both the bar and the text, as they may not change in the same round. The loop
      // takes any value from 50 up; the exact 50 is checked afterwards, which is 225 of 450
      // kilobytes.
      PumpWithIdleUntil([&] { return progress.GetBarPosition() >= 50 && !ControlLabel(dialog, tui::kIdcText3).empty(); },
                        5000);
      EXPECT_EQ(progress.GetBarPosition(), 50) << "the bar is stale with half the update in";
      EXPECT_EQ(ControlLabel(dialog, tui::kIdcText3), "50% complete");
    } else {
      PumpWithIdleUntil([&] { return dialog.IsShownOnScreen(); }, 5000);
      // Watches for a further 300 ms, so a marquee that starts and then stops while the server is
      // silent is noticed.
      vdtest::PumpFor(300);
      EXPECT_TRUE(progress.IsIndefinite() && progress.IsIndefiniteRunning()) << "the marquee stopped while it waits";
    }
    return !progress.IsDone();
  }

  // The running dialog put to the layout check, then left.
  void CheckAndLeave(wxDialog& dialog, const std::string& path, Outcome_t& outcome) {
    outcome.shown = true;
    outcome.dialogClass = typeid(dialog).name();
    outcome.held = WhileTheServerHolds(dialog, path);
    std::set<const wxWindow*> before = vdwx::ShownTopLevels();
    // What remains are the windows that were there before the dialog. The dialog itself is taken
    // out because it is the one to be checked.
    before.erase(&dialog);
    vdwx::LayoutCheck_t layout(GetParam().name, before);
    vdwx::SettleLayout();
    outcome.buttons = layout.CheckButtons(dialog, {"Abort"});
    layout.CheckAtDefaultAndMinimumSize(dialog);
    outcome.layoutFaults = layout.GetFaults();
    auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
    // The layout check takes time, so the state is read again right before leaving. If the
    // transfer is over by now, there is nothing left to abort and the dialog is only closed.
    outcome.doneBeforeLeaving = progress.IsDone();
    if (outcome.doneBeforeLeaving) {
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    // Emptied here so that the boxes found at the end of the test are those that came after
    // leaving.
    WizardBoxes().clear();
    outcome.shownBeforeLeaving = vdwx::ShownTopLevels();
    vdtest::RealInput_t input;
    // The clock starts before the dialog is raised or the button is waited for, so these waits
    // count towards the time limit checked later.
    const auto start = std::chrono::steady_clock::now();
    if (GetParam().escape) {
      dialog.Raise();
      vdtest::PumpUntil([&] { return dialog.IsActive(); }, 3000);
      input.Stroke(WXK_ESCAPE);
    } else if (wxWindow* abort = dialog.FindWindow(tui::kIdcAbort)) {
      ClickShown(*abort);
    }
    PumpWithIdleUntil([&] { return !dialog.IsModal(); }, 5000);
    outcome.tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Recorded before the dialog is closed by force on the next line. That line only keeps the
    // test from hanging when Abort or Escape had no effect.
    outcome.ended = !dialog.IsModal();
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  }

  // No dialog follows the one left; those shown before it, which the
  // toolkit's idle pass may offer again, are none.
  static void ArmFollower(const std::set<const wxWindow*>& shown, std::string& followed) {
    // The action holds references to both arguments, so they have to stay alive until it has run
    // or been forgotten. The test calls ForgetModalDialogActions for that before its script ends.
    vdwx::WhenModalDialogShows([&shown, &followed](wxDialog& next) {
      if (shown.count(&next) != 0) {
        // A dialog already known uses up the action without counting, so it is registered again to
        // go on watching for a new one.
        ArmFollower(shown, followed);
        return;
      }
      followed = typeid(next).name();
      next.EndModal(wxID_CANCEL);
    });
  }

  // The wizard has let go of the connection the server held: the server,
  // which takes one connection at a time, takes the next.
  void ServerTakesTheNext() {
    // Counted before connecting, since the proof below is the increase.
    const std::size_t before = Server().Connections();
    const int next = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(next, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(Server().Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(next, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A successful connect proves little, as the system completes it while the server is still
    // busy with another client. Only the server's own count shows that it has come round to this
    // one.
    vdtest::PumpUntil([&] { return Server().Connections() > before; }, 3000);
    close(next);
    EXPECT_GT(Server().Connections(), before) << "the wizard still holds the server's connection";
  }
};

TEST_P(RunningTransfer, ShowsEveryControlAndAbortWhollyWhileTheServerHoldsAndLeavingStopsIt) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const RunningTransfer_t& c = GetParam();
  // Half the offered 450 kilobytes, or the licence's first line, sent;
  // the rest held.
  const std::string path = c.download ? "/u/held.rgn" : "/licences/unit.txt";
  // The download sends 225 kilobytes and keeps back another 225, together the 450 offered, so the
  // bar has to stand at half. The licence sends one line and keeps back 4096 bytes.
  WizardReply_t held = c.download ? WizardReply_t::Ok(std::string(225 * 1024, 'h')) : WizardReply_t::Ok("Terms held\n");
  held.missingBytes = c.download ? 225 * 1024 : 4096;
  held.stall = true;
  Server().Serve(path, held);
  UnitOffer_t offer;
  offer.location = Server().Url("/u/held.rgn");
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  Server().Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(
                              updtest::ResponseXml(glo::ToUtf8(win::GetAppMetaData().GetPartNumber())))));
  Outcome_t outcome;
  // Replaced by an empty text only when the test gets as far as watching for a further dialog, so
  // a script that stops earlier fails the comparison with "".
  std::string followed = "(not looked for)";
  Run([&](app::WizardFrame_t& frame) {
    frame.Raise();
    vdtest::PumpUntil([&] { return frame.IsShownOnScreen(); }, 3000);
    ClickNext(frame);
    ASSERT_TRUE(PumpUntil([&] { return Sheet(frame).GetActivePageId() == PageId_t::kUnitSelection; }));
    ChooseUnit(frame);
    ClickNext(frame);
    ASSERT_TRUE(PumpUntil([&] { return Sheet(frame).GetActivePageId() == PageId_t::kUpdates; }, 30))
        << static_cast<app::ErrorPage_t&>(Sheet(frame).GetPage(PageId_t::kError)).GetErrorCode();
    // Shared by both cases. It writes into the outer outcome, which is checked after the wizard
    // has been closed.
    const auto checkAndLeave = [&](wxDialog& d) { CheckAndLeave(d, path, outcome); };
    if (c.download) {
      ClickNext(frame);
      ASSERT_TRUE(PumpUntil([&] { return Sheet(frame).GetActivePageId() == PageId_t::kLicense; }));
      ClickShown(vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept));
      ASSERT_TRUE(PumpUntil([&] { return Enabled(frame, app::kIdWizNext); }, 3)) << "the ticked box left Next off";
      WhenDialogShows<net::HttpXferDialog_t>(checkAndLeave);
    } else {
      WhenDialogShows<net::MultipartTextHttpXferDlg_t>(checkAndLeave);
    }
    ClickNext(frame);
    // The click's handler runs the dialog modally: it has been left by the
    // time the click returns.
    PumpUntil([&] { return outcome.shown; }, 30);
    // Drops the action if the dialog did not open, so it cannot catch a dialog of a later step or
    // test.
    vdwx::ForgetModalDialogActions();
    ASSERT_TRUE(outcome.shown) << "the transfer's dialog never opened";
    // A dialog that had to be closed by force says nothing about what follows a proper Abort, so
    // the rest is skipped; the failure is reported below through outcome.ended.
    if (!outcome.ended) return;
    followed.clear();
    ArmFollower(outcome.shownBeforeLeaving, followed);
    // Watches for one and a half seconds, so that a message which comes late, after the worker has
    // ended, is caught too.
    vdtest::PumpFor(1500);
    vdwx::ForgetModalDialogActions();
    ServerTakesTheNext();
    EXPECT_TRUE(frame.IsModal()) << "the wizard ended with the transfer";
    EXPECT_FALSE(frame.IsBusy());
    if (c.download) {
      // A cancelled download stays on the licence page, the box ticked.
      EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
      EXPECT_TRUE(vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept).GetValue());
      EXPECT_TRUE(Sheet(frame).GetData().licenseAccepted);
      EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
      EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
    } else {
      // A licence text not fetched is the error page's "no licence".
      ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
      EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), app::kErrorNoLicense);
      EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
    }
  });
  const char* how = c.escape ? "Escape" : "Abort";
  // The program's own class, as its mangled name spells it.
  EXPECT_NE(outcome.dialogClass.find(c.download ? "UpdateDownloadDialog_t" : "MultipartTextHttpXferDlg_t"),
            std::string::npos)
      << outcome.dialogClass;
  EXPECT_TRUE(outcome.held) << "the transfer was not under way when looked at";
  EXPECT_EQ(outcome.buttons, 1) << "no Abort to look at";
  for (const std::string& fault : outcome.layoutFaults) ADD_FAILURE() << fault;
  EXPECT_FALSE(outcome.doneBeforeLeaving) << "the transfer ended before it was left";
  EXPECT_TRUE(outcome.ended) << how << " left the transfer running";
  EXPECT_LT(outcome.tookMs, 3000) << "the dialog took that long to end after " << how;
  EXPECT_EQ(followed, "") << "a dialog followed " << how;
  for (const std::wstring& box : WizardBoxes()) ADD_FAILURE() << "a box after " << how << ": " << Flat(box);
  EXPECT_TRUE(collected.empty());
}

// Both transfers are crossed with both ways of leaving, which gives four cases. The last argument
// makes the case's own name the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Wizard, RunningTransfer,
                         testing::Values(RunningTransfer_t{"LicenceTextAbort", false, false},
                                         RunningTransfer_t{"LicenceTextEscape", false, true},
                                         RunningTransfer_t{"UpdateDownloadAbort", true, false},
                                         RunningTransfer_t{"UpdateDownloadEscape", true, true}),
                         [](const testing::TestParamInfo<RunningTransfer_t>& info) { return std::string(info.param.name); });

TEST_F(Wizard, AUsbUnitIsNamedByItsLinkAndReachedAgainByItsUnitId) {
  devsim::Profile profile = devsim::UsbUnitProfile();
  // With A918 and D918 the unit can list its software parts.
  profile.capabilities = devsim::Capabilities("L001 A010 A100 D110 A918 D918");
  profile.unitName = "Blue Roadster";
  // Its parts: its own system software, a maps part twice, one without a
  // usable part number.
  profile.inventory = {{14, 510, 0, "006-B0520-00", "", "Roadster"},
                       {5, 105, 0, "006-B0900-00", "", "Maps"},
                       {6, 105, 0, "006-B0900-00", "", "Maps again"},
                       {7, 100, 0, "006-B09\?\?-00", "", "Unknown"}};
  ioutest::UsbRig_t rig(profile);
  usbUnit = true;
  UnitOffer_t none;
  none.partNumber = "006-B0520-00";
  none.nothing = true;
  UnitOffer_t maps;
  maps.partNumber = "006-B0900-00";
  maps.version = "1.10";
  // The first question, about the unit's own software, gets an answer without an update. The
  // second, sent by the search for other parts, gets the maps offer. The order of the replies has
  // to follow the order of the wizard's questions.
  Server().ServeInTurn(kUnitPath, {WizardReply_t::Ok(UnitReply({none})), WizardReply_t::Ok(UnitReply({maps}))});
  Run([&](app::WizardFrame_t& frame) {
    ToUnitSelection(frame);
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    // No offer: error 1, and the unit offers the search for its other parts.
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
    EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), 1);
    EXPECT_EQ(ControlLabel(Active(frame), app::kIdcErrorText), Flat(PageText(117) + L"\n\n" + PageText(176)));
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    std::string body;
    for (const auto& r : Server().Recorded())
      if (r.target == kUnitPath) body = vdtest::PercentDecoded(r.body.substr(4));
    // The unit's version 510 is split into major 5 and minor 10 for the request.
    for (const char* part : {"<PartNumber>006-B0520-00</PartNumber>", "<TransferType>USB</TransferType>",
                             "<VersionMajor>5</VersionMajor>", "<VersionMinor>10</VersionMinor>"})
      EXPECT_NE(body.find(part), std::string::npos) << part << "\n" << body;
    const app::WizardData_t& data = Sheet(frame).GetData();
    EXPECT_EQ(data.unitConnection.kind, app::UnitConnection_t::Kind_t::kUsb);
    EXPECT_EQ(data.unitConnection.unitId.Get(), 52000510u);
    EXPECT_EQ(data.unitConnection.description, "Blue Roadster");
    EXPECT_TRUE(data.unitConnection.multipleUpdate);
    // Next looks for updates of the other parts: the maps part is asked
    // about once and offers one, the multiple updates page shows mode 8.
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kMultipleUpdates);
    EXPECT_EQ(static_cast<app::MultipleUpdatesPage_t&>(Active(frame)).GetMode(), 8);
    // Of the four inventory entries one product remains to be asked about: the two maps entries
    // share a part number and count once, the unit's own software has been asked about already,
    // and the last entry's number is not usable.
    ASSERT_EQ(data.unitProducts.size(), 1u);
    EXPECT_EQ(data.unitProducts[0].partNumber, "006-B0900-00");
    EXPECT_EQ(data.unitProducts[0].transferType, "USB");
    EXPECT_EQ(data.unitSoftwareParts.size(), 2u);
  });
}

TEST_F(Wizard, AMassStorageUnitIsAskedAboutAsUsbWithItsDescriptionFilesPartNumber) {
  const fs::path drive = vdtest::MakeTempDir("drive");
  devfile::Description description;
  description.partNumber = "006-B0777-00";
  // Sent to the server as major 3 and minor 5: the last two digits, 05, lose their leading zero.
  description.softwareVersion = 305;
  description.description = "Drive Unit 300";
  description.unitId = 3456;
  description.displayName = "Blue Drive";
  devsim::WriteMassStorageUnit(drive, description);
  // The slash is needed because the finder appends the description file's path directly.
  unitDrive = drive.string() + "/";
  UnitOffer_t offer;
  offer.partNumber = "006-B0777-00";
  offer.version = "3.10";
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  Run([&](app::WizardFrame_t& frame) {
    ToUnitSelection(frame);
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates)
        << static_cast<app::ErrorPage_t&>(Sheet(frame).GetPage(PageId_t::kError)).GetErrorCode();
    std::string body;
    for (const auto& r : Server().Recorded())
      if (r.target == kUnitPath) body = vdtest::PercentDecoded(r.body.substr(4));
    for (const char* part : {"<PartNumber>006-B0777-00</PartNumber>", "<TransferType>USB</TransferType>",
                             "<VersionMajor>3</VersionMajor>", "<VersionMinor>5</VersionMinor>"})
      EXPECT_NE(body.find(part), std::string::npos) << part << "\n" << body;
    const app::WizardData_t& data = Sheet(frame).GetData();
    EXPECT_EQ(data.unitConnection.kind, app::UnitConnection_t::Kind_t::kUsb);
    EXPECT_EQ(data.unitConnection.unitId.Get(), 3456u);
    EXPECT_EQ(data.unitConnection.description, "Blue Drive");
    EXPECT_FALSE(data.unitConnection.multipleUpdate);
    EXPECT_EQ(ControlLabel(Active(frame), app::kIdcUnitName), "Blue Drive");
  });
}

TEST_F(Wizard, TheErrorPageOffersFinishWithoutTheFlagAndBackRestoresCancel) {
  SerialPort_t port;
  unitPort = port.slaveName;
  UnitOffer_t offer;
  // Older than the 2.30 the unit runs, so the offer is no update. The wizard tells it with error 7
  // and text 114.
  offer.version = "2.29";
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  int result = Run([&](app::WizardFrame_t& frame) {
    ToUnitSelection(frame);
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
    auto& error = static_cast<app::ErrorPage_t&>(Active(frame));
    EXPECT_EQ(error.GetErrorCode(), 7);
    EXPECT_EQ(ControlLabel(error, app::kIdcErrorText), Flat(PageText(114)));
    EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
    EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
    // Without the flag for further parts there is nowhere to go on to, so Finish takes the place
    // of both Next and Cancel.
    EXPECT_FALSE(Shown(frame, app::kIdWizNext));
    EXPECT_FALSE(Shown(frame, win::kIdCancel));
    CheckPageLayout(frame, {"< Back", "Finish"});
    Sheet(frame).PressBack();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
    // Finish had replaced Cancel on the error page. Going back has to bring it up again, or the
    // user could not leave by the button.
    EXPECT_TRUE(Shown(frame, win::kIdCancel));
    // With the flag: the offer to look further, Back and Next.
    Sheet(frame).GetData().unitConnection.multipleUpdate = true;
    Sheet(frame).Jump({PageId_t::kError, 3}, PageId_t::kUnitSelection);
    // The error's own text, an empty line, and the offer to look for other parts, which is added
    // only while the flag is set.
    EXPECT_EQ(ControlLabel(error, app::kIdcErrorText), Flat(PageText(112) + L"\n\n" + PageText(176)));
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    EXPECT_TRUE(Shown(frame, win::kIdCancel));
    CheckPageLayout(frame, {"< Back", "Next >", "Cancel"});
    Sheet(frame).GetData().unitConnection.multipleUpdate = false;
    Sheet(frame).Jump({PageId_t::kError, 1}, PageId_t::kUnitSelection);
    // Finish ends the wizard with OK even from an error page. That the run was no success is told
    // by the endedWell flag, not by this result.
    Sheet(frame).PressFinish();
  });
  EXPECT_EQ(result, wxID_OK);
}

// Each page on the way of an offline run, at the wizard's own size: every
// text shows whole inside the page (none cut at an edge), nothing lies
// over anything else, and the sheet's buttons are shown where a click
// reaches them.
TEST_F(Wizard, EveryPageOnTheWayShowsItsTextsWholeAtTheWizardsSize) {
  SerialPort_t port;
  unitPort = port.slaveName;
  OfferOffline(std::string("Offline terms"));
  // Gathered over the pages and reported after the run, so one faulty page does not hide those of
  // the next.
  std::vector<std::string> faults;
  std::vector<PageId_t> checked;
  Run([&](app::WizardFrame_t& frame) {
    const auto check = [&](const std::vector<std::string>& buttons) {
      const PageId_t id = Sheet(frame).GetActivePageId();
      checked.push_back(id);
      for (const std::string& fault : PageLayoutFaults(frame, buttons)) faults.push_back(fault);
      // PWY_WIZARD_PICTURES names a folder that gets each page as the X
      // server shows it.
      if (const char* kept = std::getenv("PWY_WIZARD_PICTURES"); kept != nullptr && *kept != '\0') {
        const wxImage shot = vdtest::RealInput_t().GrabClient(frame);
        if (shot.IsOk()) wxBitmap(shot).SaveFile((fs::path(kept) / ("layout-page-" + std::to_string(static_cast<int>(id)) + ".png")).string(), wxBITMAP_TYPE_PNG);
      }
    };
    check({"Next >", "Cancel"});
    Sheet(frame).PressNext();  // not connected: straight on
    ChooseUnit(frame);
    check({"< Back", "Next >", "Cancel"});
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates);
    check({"< Back", "Next >", "Cancel"});
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
    check({"< Back", "Next >", "Cancel"});
  });
  // Also guards against a script that stopped early: the pages checked have to be exactly these,
  // in this order.
  EXPECT_EQ(checked, (std::vector<PageId_t>{PageId_t::kWelcome, PageId_t::kUnitSelection, PageId_t::kUpdates,
                                            PageId_t::kLicense}));
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST_F(Wizard, OfflineTheLicenceAndUpdateFilesComeFromTheOfflineFolderOnly) {
  SerialPort_t port;
  unitPort = port.slaveName;
  // The length of 20 is given so that the string keeps the zero byte: 13 characters, the zero, and
  // 6 more. The licence page then has to show only "Offline terms", the part before the zero.
  UnitOffer_t offer = OfferOffline(std::string("Offline terms\0hidden", 20));
  Run([&](app::WizardFrame_t& frame) {
    Sheet(frame).PressNext();  // not connected: straight on
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates);
    // Offline there is no download to estimate, so text 191 stands where the time would be.
    EXPECT_EQ(ControlLabel(Active(frame), app::kIdcDownloadTime), Flat(PageText(191)));
    EXPECT_FALSE(Active(frame).FindWindow(app::kIdcMoreInformation)->IsShown());
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
    EXPECT_EQ(Narrow(vdwx::FindControl<wxTextCtrl>(Active(frame), app::kIdcLicenseText).GetValue()), "Offline terms");
    // The update file is missing: error 9.
    auto& box = vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept);
    box.SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, app::kIdcLicenseAccept);
    box.ProcessWindowEvent(tick);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
    // The package names an update file that was not written into the folder, so the road ends
    // after the licence with code 9.
    EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), 9);
  });
  EXPECT_TRUE(collected.empty());
  // A package pointing out of the folder: the licence counts as missing.
  offer.licence = "..\\secret.txt";
  { std::ofstream(offline / "Package.XML", std::ios::binary) << UnitReply({offer}); }
  { std::ofstream(offline.parent_path() / "secret.txt") << "secret"; }
  Run([&](app::WizardFrame_t& frame) {
    Sheet(frame).PressNext();
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
    // The file named does exist one level above the offline folder. Code 8 therefore comes from
    // the path leading out of the folder, not from a file that is not there.
    EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), 8);
  });
  // The package gone: 10.
  fs::remove(offline / "Package.XML");
  Run([&](app::WizardFrame_t& frame) {
    Sheet(frame).PressNext();
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kError);
    EXPECT_EQ(static_cast<app::ErrorPage_t&>(Active(frame)).GetErrorCode(), 10);
  });
}

TEST_F(Wizard, WithoutARecentBrowserControlTheSheetHasNoSessionAndAServerStepFails) {
  afx::SetBrowserControlRecentForTesting(false);
  // The exception starts in PressNext, inside the modal loop, and has to come out through RunModal
  // and Run. Run destroys the frame on the way.
  EXPECT_THROW(Run([&](app::WizardFrame_t& frame) {
                 EXPECT_EQ(Sheet(frame).GetServerSession(), nullptr);
                 Sheet(frame).PressNext();
               }),
               net::NoIe4Support_t);
}

TEST_F(Wizard, TheNotesPageWalksTheSelectedUpdatesThatCarryNotesAndEveryPageCanBePhotographed) {
  Run([&](app::WizardFrame_t& frame) {
    app::WizardData_t& data = Sheet(frame).GetData();
    // Passing nullptr leaves the notes unset, which is what the notes page has to skip.
    const auto update = [](const std::string& part, const char* notes) {
      upd::UnitFirmwareUpdate_t u;
      u.partNumber = part;
      u.licenseLocation = "/licences/" + part + ".txt";
      upd::UnitUpdateFile_t file;
      file.region.id = 5;
      file.description = part;
      if (notes != nullptr) file.notes.Set(notes);
      u.updateFiles.push_back(file);
      return u;
    };
    data.selectedUpdates = {update("a", nullptr), update("b", "<p>second</p>"), update("c", "<p>third</p>")};
    auto& notes = static_cast<app::NotesPage_t&>(Sheet(frame).GetPage(PageId_t::kNotes));
    // Searching from no record finds index 1: the first update has no notes. Next then goes to
    // index 2 and Back returns to 1 before it leaves the page.
    notes.SetCurrentRecord(*data.NextSelectedUpdate(std::nullopt));
    Sheet(frame).GoToPage(PageId_t::kNotes, PageId_t::kMultipleUpdates);
    EXPECT_EQ(notes.GetCurrentRecord(), 1u);
    PumpUntil([&] { return notes.GetView().IsDocumentReady(); });
    EXPECT_EQ(Narrow(notes.GetView().ToText().Trim(false).Trim(true)), "second");
    CheckPageLayout(frame, {"< Back", "Next >", "Cancel"});
    Photograph(frame, "notes");
    Server().Serve("/licences/a.txt", WizardReply_t::Status(404));
    Sheet(frame).PressNext();
    EXPECT_EQ(notes.GetCurrentRecord(), 2u);
    EXPECT_EQ(Narrow(notes.GetView().ToText().Trim(false).Trim(true)), "third");
    Sheet(frame).PressBack();
    EXPECT_EQ(notes.GetCurrentRecord(), 1u);
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kNotes);
    Sheet(frame).PressBack();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kMultipleUpdates);
    Photograph(frame, "multiple-updates");
    // The multiple-licences page with the first licence of the set.
    Server().Serve("/licences/b.txt", WizardReply_t::Ok("Licence of b\n"));
    data.licenseSet = {"/licences/b.txt"};
    // The page shows a licence that is already there, so the text is fetched before the page is
    // opened.
    ASSERT_TRUE(Sheet(frame).GetServices().FetchMultipleLicense("/licences/b.txt"));
    Sheet(frame).GoToPage(PageId_t::kMultipleLicenses, PageId_t::kNotes);
    EXPECT_FALSE(vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept).GetValue());
    Photograph(frame, "multiple-licences");
    Sheet(frame).GoToPage(PageId_t::kReInstall, PageId_t::kWelcome);
    Photograph(frame, "re-install");
    // Nothing chosen: the perform page at once shows an empty list and
    // Finish.
    data.selectedUpdates.clear();
    Sheet(frame).GoToPage(PageId_t::kPerformMultipleUpdates, PageId_t::kWelcome);
    auto& perform = static_cast<app::PerformMultipleUpdatesPage_t&>(Active(frame));
    EXPECT_TRUE(perform.GetResultList().IsShown());
    EXPECT_EQ(perform.GetResultList().GetItemCount(), 0);
    EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
    EXPECT_FALSE(Enabled(frame, app::kIdWizBack));
    EXPECT_FALSE(perform.FindWindow(app::kIdcStoppedText)->IsShown());
    Photograph(frame, "perform-nothing");
  });
}

// ---------------------------------------------------------------- later steps

// A region file of the region writer's.
std::string WriteUpdateFile(const std::string& name, const std::vector<std::string>& records) {
  // One folder for all callers in the process, made on first use. Writing the same name again
  // replaces the file, so a test has to read or send its file before it reuses the name.
  static const fs::path folder = vdtest::MakeTempDir("wizard-updates");
  return pwytest::WriteRegionFile(folder / name, records);
}

// Gives an empty string for a file that cannot be opened, so a missing file shows up as a
// difference in content.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The status page over a unit that shows up as a drive: a folder of the
// test with its description, the only drive the scan finds; nothing on
// USB. The copy's chunks wait while the test holds them.
class StatusPage : public Wizard {
 protected:
  // Replaces the ways to a unit: no USB paths, one drive, and a write function the test can hold
  // up. The setters that return the former value are undone with it in TearDown, which runs before
  // the base's.
  void SetUp() override {
    Wizard::SetUp();
    drive = vdtest::MakeTempDir("status-drive");
    devfile::Description description;
    description.partNumber = kUnitPart;
    description.unitId = 3456;
    description.displayName = "Blue Drive";
    devsim::WriteMassStorageUnit(drive, description, "Korvex/KorvexDevice.XML");
    m_paths = iou::SetDevicePathsProvider([] { return std::vector<std::wstring>{}; });
    const std::wstring root = glo::FromUtf8(drive.string() + "/");
    kdx::Drives_t::SetScanner([root](kdx::Drives_t& drives) { drives.Add(kdx::Drives_t::kKorvex, root, L"Drive"); });
    kdx::Drives_t::Instance().Reset();
    app::MassStorageIo_t io;
    // Holding the first write keeps the transfer in its busy state for as long as the test looks
    // at it. The loop sits in the write itself, so the window has to stay responsive without it.
    io.write = [this](int fd, const char* data, std::size_t size) -> std::size_t {
      while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return static_cast<std::size_t>(::write(fd, data, size));
    };
    m_io = app::SetMassStorageIo(io);
  }
  void TearDown() override {
    app::SetMassStorageIo(std::move(m_io));
    kdx::Drives_t::SetScanner({});
    kdx::Drives_t::Instance().Reset();
    iou::SetDevicePathsProvider(std::move(m_paths));
    Wizard::TearDown();
  }
  // The unit recorded as unit selection records a drive unit.
  void RecordUnit(app::WizardFrame_t& frame, std::uint32_t unitId, bool multiple = false) {
    // Fills in what the unit selection page would have recorded, so a test can open the status
    // page directly. An id that differs from the 3456 in the drive's description makes the
    // transfer find no unit.
    app::WizardData_t& data = Sheet(frame).GetData();
    data.unitConnection.kind = app::UnitConnection_t::Kind_t::kUsb;
    data.unitConnection.unitId.Set(unitId);
    data.unitConnection.description = "Blue Drive";
    data.unitConnection.multipleUpdate = multiple;
    data.unitPartNumber.Set(kUnitPart);
    data.hasUnit = true;
  }
  static app::StatusAndFinishPage_t& Status(app::WizardFrame_t& frame) {
    return static_cast<app::StatusAndFinishPage_t&>(Sheet(frame).GetPage(PageId_t::kStatusAndFinish));
  }

  fs::path drive;
  // Atomic because the copy reads it while the test's window loop sets it.
  std::atomic<bool> hold{false};

 private:
  iou::DevicePathsProvider_t m_paths;
  app::MassStorageIo_t m_io;
};

TEST_F(StatusPage, AfterARequestTheNewVersionShowsAndWhileBusyOnlyADisabledFinishAndNoCloseBox) {
  // Two regions of 50 and 3000 bytes. Only the larger one, region 14, may reach the drive, as the
  // file size at the end of the test shows.
  const std::string file = WriteUpdateFile("status.rgn", {"R:12:0:50", "R:14:0:3000"});
  candidates.SetExplicitFile(file);
  // Set before the wizard runs, so the copy cannot be finished before the busy state is looked at.
  hold = true;
  Run([&](app::WizardFrame_t& frame) {
    RecordUnit(frame, 3456);
    upd::UnitFirmwareUpdate_t main;
    main.partNumber = kUnitPart;
    main.systemSoftwareVersion = "2.40";
    // The recorded update supplies the version for text 166, "2.40". Without it the page can only
    // show the general text 165, as the next test does.
    Sheet(frame).GetData().mainUpdate = main;
    Sheet(frame).GoToPage(PageId_t::kStatusAndFinish, PageId_t::kLicense);
    EXPECT_TRUE(Shown(frame, app::kIdWizFinish));
    EXPECT_FALSE(Enabled(frame, app::kIdWizFinish));
    EXPECT_FALSE(Shown(frame, app::kIdWizNext));
    EXPECT_FALSE(Enabled(frame, app::kIdWizBack));
    EXPECT_FALSE(Shown(frame, win::kIdCancel));
    // The transfer starts after the page is up, so busy is waited for and not expected at once.
    ASSERT_TRUE(PumpUntil([&] { return frame.IsBusy(); }));
    // The frame's close box and the disabled Finish do nothing.
    frame.OnCancel();
    Sheet(frame).PressFinish();
    EXPECT_TRUE(frame.IsModal());
    ASSERT_NE(Status(frame).GetTransferDialog(), nullptr);
    EXPECT_TRUE(Status(frame).GetTransferDialog()->IsShown());
    PumpFor(400);
    // The transfer's lines and bar lie on the page, in the room its
    // template leaves them, with no button of their own (Cancel is off).
    {
      tui::EmbeddedProgressDlg_t& transfer = *Status(frame).GetTransferDialog();
      // Both rectangles are in screen coordinates, which makes them comparable although the
      // transfer is a window of its own and not a child of the page.
      const wxRect book = Sheet(frame).GetBookWindow()->GetScreenRect();
      EXPECT_TRUE(book.Contains(transfer.GetScreenRect()))
          << "the transfer at " << transfer.GetScreenRect().x << "," << transfer.GetScreenRect().y << " "
          << transfer.GetSize().x << "x" << transfer.GetSize().y << " off the page";
      EXPECT_EQ(transfer.FindWindow(tui::kIdcAbort), nullptr);
      vdwx::LayoutCheck_t layout("status transfer", {});
      layout.Check(transfer, "busy");
      layout.Check(Active(frame), "busy");
      for (const std::string& fault : layout.GetFaults()) ADD_FAILURE() << fault;
    }
    Photograph(frame, "status-busy");
    hold = false;
    ASSERT_TRUE(PumpUntil([&] { return Status(frame).HasResult(); }));
    // The result is recorded a little before the frame goes idle, so the end of busy gets a short
    // wait of its own.
    PumpUntil([&] { return !frame.IsBusy(); }, 3);
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_EQ(ControlLabel(Active(frame), app::kIdcResultText),
              Flat(win::ResourceString_t(166, __FILE__, __LINE__).Format(L"2.40", __FILE__, __LINE__)));
    EXPECT_FALSE(Status(frame).GetTransferDialog()->IsShown());
    EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
    EXPECT_FALSE(Shown(frame, app::kIdWizNext));
    EXPECT_FALSE(Active(frame).FindWindow(app::kIdcFurtherHint)->IsShown());
    // A sent file is taken out of the candidates, so it is not sent again by a later step.
    EXPECT_TRUE(candidates.GetExplicitFile().empty());
    CheckPageLayout(frame, {"Finish"});
    Photograph(frame, "status-and-finish");
  });
  EXPECT_TRUE(endedWell);
  EXPECT_EQ(fs::file_size(drive / "Korvex/Update.RGN"), 3000u);
}

TEST_F(StatusPage, CommandLineFilesShow165AndAFailedTransferShows164WithFinishAlone) {
  struct Case_t {
    const char* name;
    std::uint32_t unitId;
    unsigned text;
  };
  // The drive's unit has the id 3456. With 999 the transfer finds nothing to send to, which gives
  // text 164 on the page and one box with text 118.
  for (const Case_t& c : {Case_t{"command line files", 3456, 165}, Case_t{"no such unit", 999, 164}}) {
    SCOPED_TRACE(c.name);
    WizardBoxes().clear();
    endedWell = false;
    candidates.SetExplicitFile(WriteUpdateFile("files.rgn", {"R:14:0:100"}));
    Run([&](app::WizardFrame_t& frame) {
      RecordUnit(frame, c.unitId);
      Sheet(frame).GoToPage(PageId_t::kStatusAndFinish, PageId_t::kUnitSelection);
      ASSERT_TRUE(PumpUntil([&] { return Status(frame).HasResult(); }));
      EXPECT_EQ(ControlLabel(Active(frame), app::kIdcResultText), Flat(PageText(c.text)));
      EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
      EXPECT_FALSE(Shown(frame, app::kIdWizNext));
      EXPECT_FALSE(Enabled(frame, app::kIdWizBack));
      // A later activation keeps the result's buttons.
      Sheet(frame).SetActivePage(PageId_t::kStatusAndFinish);
      // The page has been activated a second time. That must neither start another transfer nor
      // switch Finish off again.
      EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
      if (c.text == 164) Photograph(frame, "status-failed");
      Sheet(frame).PressFinish();
    });
    EXPECT_EQ(endedWell, c.text == 165);
    EXPECT_EQ(WizardBoxes().size(), c.text == 164 ? 1u : 0u);
    if (c.text == 164 && !WizardBoxes().empty()) {
      EXPECT_EQ(WizardBoxes()[0], PageText(118));
    }
  }
}

// A devsim unit on USB that can list its software parts: the update files
// given on the command line go straight to the status page.
class UnitRoad : public Wizard {
 protected:
  // A unit with three parts of its own, each with a part number, and with the capabilities to list
  // them. That sets the flag for further updates, which the tests of this road depend on.
  static devsim::Profile UnitProfile() {
    devsim::Profile profile = devsim::UnitSoftwareProfile();
    profile.usb = true;
    profile.capabilities =
        devsim::Capabilities("L001 A010 A100 D110 A908 D911 A912 D912 A918 D918");
    profile.inventory = {{3, 250, 0x03, "006-B0067-01", "006-B0067-01", "Wayfarer Software"},
                         {12, 100, 0x03, "006-B0067-02", "006-B0067-02", "Boot Code"},
                         {14, 250, 0x03, "006-B0067-03", "006-B0067-03", "System Software"}};
    return profile;
  }
  void SetUp() override {
    Wizard::SetUp();
    // The rig is made before the wizard opens and stays until TearDown, since both the search and
    // the transfer talk to it.
    rig = std::make_unique<ioutest::UsbRig_t>(UnitProfile());
    usbUnit = true;
    // The transfer finds the unit on the USB link by its id.
    m_paths = iou::SetDevicePathsProvider([] { return std::vector<std::wstring>{L"usb:1-1"}; });
    // Replaces the transfer's waits with nothing, so the tests do not spend the time a real unit
    // would need.
    m_delay = app::SetXferDelay([](unsigned, thr::CancelRequested_t&) {});
  }
  void TearDown() override {
    app::SetXferDelay(std::move(m_delay));
    iou::SetDevicePathsProvider(std::move(m_paths));
    rig.reset();
    Wizard::TearDown();
  }
  // Unit selection with the unit chosen.
  void ToChosenUnit(app::WizardFrame_t& frame) {
    ToUnitSelection(frame);
    ChooseUnit(frame);
  }
  // The other parts' offer: the unit's main part at 2.70 (a transfer of
  // region 3 makes it 2.60).
  static std::string PartsReply(bool offer) {
    // With false the reply names the part and offers nothing; with true it offers 2.70, newer than
    // what the unit has after the test's transfer.
    UnitOffer_t o;
    o.partNumber = "006-B0067-01";
    o.version = "2.70";
    o.nothing = !offer;
    return UnitReply({o});
  }

  std::unique_ptr<ioutest::UsbRig_t> rig;

 private:
  app::XferDelay_t m_delay;
  iou::DevicePathsProvider_t m_paths;
};

TEST_F(UnitRoad, WithTheFlagNextSearchesAfterTheTransferAndReachesTheMultipleUpdatesPageInItsMode) {
  struct Case_t {
    const char* name;
    WizardReply_t reply;
    int mode;
    unsigned text;
  };
  const Case_t cases[] = {
      {"an offer", WizardReply_t::Ok(PartsReply(true)), 8, 0},
      {"nothing on offer", WizardReply_t::Ok(PartsReply(false)), 1, 117},
      {"an HTTP failure", WizardReply_t::Status(500), 3, 112},
      {"a reply that cannot be used", WizardReply_t::Ok("<Responses><broken"), 2, 111},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because a finished transfer removes the explicit file.
    candidates.SetExplicitFile(WriteUpdateFile("flag.rgn", {"R:3:0:1500"}));
    Server().Serve(kUnitPath, c.reply);
    Run([&](app::WizardFrame_t& frame) {
      ToChosenUnit(frame);
      Sheet(frame).PressNext();
      // With a file already given there is nothing to ask the server, so Next leads from unit
      // selection directly to the transfer.
      ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kStatusAndFinish);
      auto& status = static_cast<app::StatusAndFinishPage_t&>(Active(frame));
      ASSERT_TRUE(PumpUntil([&] { return status.HasResult(); }, 20));
      EXPECT_EQ(ControlLabel(status, app::kIdcResultText), Flat(PageText(165)));
      EXPECT_TRUE(Sheet(frame).GetData().unitConnection.multipleUpdate);
      EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
      EXPECT_FALSE(Shown(frame, app::kIdWizFinish));
      EXPECT_TRUE(Shown(frame, win::kIdCancel));
      EXPECT_TRUE(status.FindWindow(app::kIdcFurtherHint)->IsShown());
      Sheet(frame).PressNext();
      ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kMultipleUpdates);
      auto& multiple = static_cast<app::MultipleUpdatesPage_t&>(Active(frame));
      EXPECT_EQ(multiple.GetMode(), c.mode);
      if (c.mode == 8) {
        ASSERT_EQ(multiple.GetList().GetCount(), 1u);
        // The list has an offer, but nothing is ticked yet, so Next stays off.
        EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
      } else {
        EXPECT_EQ(ControlLabel(multiple, app::kIdcModeText), Flat(PageText(c.text)));
        EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
        EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
        EXPECT_FALSE(Shown(frame, win::kIdCancel));
        EXPECT_FALSE(multiple.GetList().IsShown());
      }
    });
    // The simulated unit keeps what it received by region, so this shows that the 1500 bytes
    // really arrived and not only that the page says so.
    const auto region = rig->receiver.File("region/3");
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->size(), 1500u);
  }
}

TEST_F(UnitRoad, TheReInstallPageTicksTheSearchWithTheFlagAndOffersOnlyTheUpdatesPageWithout) {
  Server().Serve(kUnitPath, WizardReply_t::Ok(PartsReply(true)));
  Run([&](app::WizardFrame_t& frame) {
    ToChosenUnit(frame);
    app::WizardData_t& data = Sheet(frame).GetData();
    // As unit selection leaves it for a unit that has the offered version.
    auto& selection = static_cast<app::UnitSelectionPage_t&>(Active(frame));
    // Called directly and not through Next, so the unit is described without the question to the
    // server that Next would send.
    selection.DescribeAndRecordUnit();
    ASSERT_TRUE(data.unitConnection.multipleUpdate);
    upd::UnitFirmwareUpdate_t main;
    main.partNumber = data.unitPartNumber.Get();
    main.systemSoftwareVersion = "2.50";
    main.description = "System software";
    upd::UnitUpdateFile_t file;
    // Version 250 is the number for the 2.50 set above. The unit's system software is at the same
    // version, which is the case this page is for.
    file.region = app::MakeSystemRegion(250);
    file.description = "System software";
    main.updateFiles.push_back(file);
    data.mainUpdate = main;
    Sheet(frame).GoToPage(PageId_t::kReInstall, PageId_t::kUnitSelection);
    app::WizardPage_t& page = Active(frame);
    auto& again = vdwx::FindControl<wxRadioButton>(page, app::kIdcInstallAgain);
    auto& further = vdwx::FindControl<wxRadioButton>(page, app::kIdcLookFurther);
    EXPECT_TRUE(further.GetValue());
    EXPECT_FALSE(again.GetValue());
    EXPECT_TRUE(again.IsShown());
    EXPECT_FALSE(page.FindWindow(app::kIdcInstallAgainText)->IsShown());
    EXPECT_EQ(Narrow(again.GetLabel()), Flat(PageText(174)));
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    EXPECT_TRUE(Shown(frame, win::kIdCancel));
    CheckPageLayout(frame, {"< Back", "Next >", "Cancel"});
    Photograph(frame, "re-install-choice");
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kMultipleUpdates);
    EXPECT_EQ(static_cast<app::MultipleUpdatesPage_t&>(Active(frame)).GetMode(), 8);
    // Back; the install-again choice kept: the updates page.
    Sheet(frame).PressBack();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kReInstall);
    again.SetValue(true);
    // Activates the page again with the other choice made. The page may tick the search only when
    // it is first entered and has to keep what the user chose since.
    Sheet(frame).SetActivePage(PageId_t::kReInstall);
    EXPECT_TRUE(again.GetValue());
    Sheet(frame).PressNext();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates);
    // Without the flag: only the text, and Next goes to the updates page.
    data.unitConnection.multipleUpdate = false;
    Sheet(frame).GoToPage(PageId_t::kReInstall, PageId_t::kUnitSelection);
    EXPECT_FALSE(again.IsShown());
    EXPECT_FALSE(further.IsShown());
    EXPECT_TRUE(page.FindWindow(app::kIdcInstallAgainText)->IsShown());
    Sheet(frame).PressNext();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates);
  });
}

// The multiple-update road from its page on, over the chosen devsim unit:
// the offers are the test's; the downloads come from the server; the
// transfers are the program's modal dialog against devsim, or stand-ins.
class MultipleRoad : public UnitRoad {
 protected:
  void SetUp() override {
    UnitRoad::SetUp();
    // Stands between the perform page and the transfer: notes the part number, then calls the
    // test's own function or, without one, reports success. A result of 1 means sent and 2 means
    // cancelled.
    m_dialog = app::SetTransferDialog([this](const app::UnitConnection_t& unit, const app::Candidates_t& files,
                                             const app::TransferOptions_t& options) {
      transfers.push_back(options.partNumber.IsSet() ? options.partNumber.Get() : "(none)");
      if (transfer) return transfer(unit, files, options);
      return 1;
    });
  }
  void TearDown() override {
    app::SetTransferDialog(std::move(m_dialog));
    UnitRoad::TearDown();
  }
  // An offer of a part of the unit, its file on the server.
  upd::UnitFirmwareUpdate_t PartUpdate(const std::string& part, const std::string& description,
                                       const std::string& licence, bool serveFile = true) {
    // Builds a newer offer for one part, region 3 at major version 9, far above what the simulated
    // unit has. The description doubles as the file's name, so offers within a test need different
    // ones.
    upd::UnitFirmwareUpdate_t update;
    update.partNumber = part;
    update.licenseLocation = licence;
    upd::UnitUpdateFile_t file;
    file.region.id = 3;
    file.region.major = 9;
    file.description = description;
    const std::string path = "/parts/" + description + ".rgn";
    file.location = Server().Url(path);
    const std::string bytes = FileBytes(WriteUpdateFile(description + ".rgn", {"R:3:0:400"}));
    file.size = 1;
    // With serveFile false only the offer exists, and the test decides what the download finds.
    if (serveFile) Server().Serve(path, WizardReply_t::Ok(bytes));
    update.updateFiles.push_back(file);
    return update;
  }
  // The unit's parts as the unit lists them; the update list the test's.
  void Offer(app::WizardFrame_t& frame, const std::vector<upd::UnitFirmwareUpdate_t>& updates) {
    // Needs the unit selection page to be active with a unit chosen, as the cast relies on it. The
    // unit is described first, because reading its parts uses the recorded connection; the test's
    // offers then replace the update list.
    app::WizardData_t& data = Sheet(frame).GetData();
    static_cast<app::UnitSelectionPage_t&>(Active(frame)).DescribeAndRecordUnit();
    data.ReplaceProductsByParts(Sheet(frame).GetServices().ReadUnitSoftwareParts());
    data.updateList = updates;
  }
  void Tick(app::MultipleUpdatesPage_t& page, unsigned row, bool on) {
    // Check changes the row without sending an event, so the list's event is sent by hand for the
    // page to react.
    page.GetList().Check(row, on);
    wxCommandEvent event(wxEVT_CHECKLISTBOX, app::kIdcUpdateList);
    event.SetInt(static_cast<int>(row));
    event.SetEventObject(&page.GetList());
    page.GetList().ProcessWindowEvent(event);
  }
  void TickLicence(app::WizardFrame_t& frame) {
    auto& box = vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept);
    box.SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, app::kIdcLicenseAccept);
    box.ProcessWindowEvent(tick);
  }

  std::vector<std::string> transfers;
  // Empty by default, which makes every transfer count as sent without a dialog.
  app::TransferDialog_t transfer;

 private:
  app::TransferDialog_t m_dialog;
};

TEST_F(MultipleRoad, TheListOffersNewerPartsNextWhileTickedThePreviewAndNoLicenceGoesStraightToPerform) {
  Run([&](app::WizardFrame_t& frame) {
    ToChosenUnit(frame);
    // The four offers cover the filter: one at the version the unit already has, one for a part it
    // does not have, and two that are newer. Only the last two may be listed.
    upd::UnitFirmwareUpdate_t same = PartUpdate("006-B0067-02", "same", "/l/a.txt");
    same.updateFiles[0].region.major = 1;  // the boot code runs 1.00 already
    upd::UnitFirmwareUpdate_t stranger = PartUpdate("006-B9999-00", "stranger", "/l/a.txt");
    upd::UnitFirmwareUpdate_t maps = PartUpdate("006-B0067-01", "maps", "/l/a.txt");
    maps.updateFiles[0].changeDescription.Set("<p>Faster maps</p>");
    upd::UnitFirmwareUpdate_t system = PartUpdate("006-B0067-03", "system", "/l/a.txt");
    Offer(frame, {same, stranger, maps, system});
    app::WizardData_t& data = Sheet(frame).GetData();
    // That licence was accepted on the single road already.
    data.licenseAccepted = true;
    // The accepted licence is that of the recorded main update, and the offers use the same
    // location. That is why no licence page comes before the perform page.
    data.mainUpdate = maps;
    Sheet(frame).Jump({PageId_t::kMultipleUpdates, 8}, PageId_t::kStatusAndFinish);
    auto& page = static_cast<app::MultipleUpdatesPage_t&>(Active(frame));
    ASSERT_EQ(page.GetList().GetCount(), 2u);
    EXPECT_EQ(Narrow(page.GetList().GetString(0)), "maps");
    EXPECT_EQ(Narrow(page.GetList().GetString(1)), "system");
    // The rows keep their positions in the full update list, 2 and 3, so that ticking row 0
    // selects the maps offer and not the one the filter dropped.
    EXPECT_EQ(page.GetRows(), (std::vector<std::size_t>{2, 3}));
    EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
    EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
    PumpUntil([&] { return page.GetPreview().IsDocumentReady(); });
    EXPECT_EQ(Narrow(page.GetPreview().ToText().Trim(false).Trim(true)), "Faster maps");
    CheckPageLayout(frame, {"< Back", "Next >", "Cancel"});
    Photograph(frame, "multiple-updates");
    Tick(page, 0, true);
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    Tick(page, 0, false);
    EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
    Tick(page, 1, true);
    page.GetList().SetSelection(1);
    page.OnListChanged();
    PumpUntil([&] { return page.GetPreview().IsDocumentReady(); });
    // An offer without a change description shows text 181 in the preview, not the text of the row
    // selected before.
    EXPECT_EQ(Narrow(page.GetPreview().ToText().Trim(false).Trim(true)), Flat(PageText(181)));
    Tick(page, 0, true);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kPerformMultipleUpdates);
    EXPECT_EQ(data.selectedUpdates.size(), 2u);
    auto& perform = static_cast<app::PerformMultipleUpdatesPage_t&>(Active(frame));
    ASSERT_EQ(perform.GetResultList().GetItemCount(), 2);
    EXPECT_EQ(Narrow(perform.GetResultList().GetItemText(0, 0)), Flat(PageText(170)));
    EXPECT_EQ(Narrow(perform.GetResultList().GetItemText(1, 1)), "system");
    EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
    EXPECT_FALSE(Enabled(frame, app::kIdWizBack));
    Photograph(frame, "perform-multiple-updates");
  });
  EXPECT_EQ(transfers, (std::vector<std::string>{"006-B0067-01", "006-B0067-03"}));
  EXPECT_TRUE(pauses.empty());
}

TEST_F(MultipleRoad, OneLicenceLocationIsOneAgreementAndThreeDistinctOnesAreThreeInByteOrder) {
  Server().Serve("/l/b.txt", WizardReply_t::Ok("Licence B\n"));
  Server().Serve("/l/a.txt", WizardReply_t::Ok("Licence A\n"));
  Server().Serve("/l/C.txt", WizardReply_t::Ok("Licence C\n"));
  struct Case_t {
    std::vector<std::string> licences;
    std::vector<std::string> shown;
  };
  // Two offers with the same licence need one agreement. Three different ones are sorted by byte,
  // where the capital C comes before the small a and b whatever the order of the offers.
  for (const Case_t& c : {Case_t{{"/l/b.txt", "/l/b.txt"}, {"Licence B"}},
                          Case_t{{"/l/b.txt", "/l/a.txt", "/l/C.txt"}, {"Licence C", "Licence A", "Licence B"}}}) {
    transfers.clear();
    Run([&](app::WizardFrame_t& frame) {
      ToChosenUnit(frame);
      const char* parts[] = {"006-B0067-01", "006-B0067-02", "006-B0067-03"};
      std::vector<upd::UnitFirmwareUpdate_t> updates;
      for (std::size_t i = 0; i < c.licences.size(); ++i)
        updates.push_back(PartUpdate(parts[i], "part" + std::to_string(i), c.licences[i]));
      Offer(frame, updates);
      Sheet(frame).Jump({PageId_t::kMultipleUpdates, 8}, PageId_t::kStatusAndFinish);
      auto& page = static_cast<app::MultipleUpdatesPage_t&>(Active(frame));
      ASSERT_EQ(page.GetList().GetCount(), c.licences.size());
      for (unsigned row = 0; row < page.GetList().GetCount(); ++row) Tick(page, row, true);
      Sheet(frame).PressNext();
      std::vector<std::string> shown;
      // The limit of five ends the loop if the page should not move on, so the test fails on the
      // comparison instead of running for ever.
      while (Sheet(frame).GetActivePageId() == PageId_t::kMultipleLicenses && shown.size() < 5) {
        std::string text = Narrow(vdwx::FindControl<wxTextCtrl>(Active(frame), app::kIdcLicenseText).GetValue());
        shown.push_back(text.substr(0, text.find_first_of("\r\n")));
        EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
        TickLicence(frame);
        Sheet(frame).PressNext();
      }
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kPerformMultipleUpdates);
    });
    EXPECT_EQ(transfers.size(), c.licences.size());
  }
}

TEST_F(MultipleRoad, PerformAFailedDownloadIs169ThenTheUnitIsSentToAndOneThatDoesNotComeBackStopsWith118) {
  // The program's transfer dialog against devsim; after the first update
  // the unit leaves the bus for good.
  transfer = [this](const app::UnitConnection_t& unit, const app::Candidates_t& files,
                    const app::TransferOptions_t& options) {
    // Uses the program's own transfer dialog, so the file really goes to the simulated unit, and
    // then takes the unit off the bus as one that does not start again after its update.
    const int result = app::RunXferDialog(unit, files, options);
    rig->device.Unplug();
    return result;
  };
  Run([&](app::WizardFrame_t& frame) {
    ToChosenUnit(frame);
    Offer(frame, {PartUpdate("006-B0067-01", "missing", "/l/a.txt", false), PartUpdate("006-B0067-02", "boot", "/l/a.txt"),
                  PartUpdate("006-B0067-03", "system", "/l/a.txt")});
    app::WizardData_t& data = Sheet(frame).GetData();
    data.selectedUpdates = data.updateList;
    Server().Serve("/parts/missing.rgn", WizardReply_t::Status(404));
    Sheet(frame).GoToPage(PageId_t::kPerformMultipleUpdates, PageId_t::kMultipleUpdates);
    auto& perform = static_cast<app::PerformMultipleUpdatesPage_t&>(Active(frame));
    // A failed download costs only its own row, 169, and the next part is still sent, 170. The
    // third part has no row, as the run stopped before it.
    EXPECT_EQ(perform.GetRows(), (std::vector<app::PerformRow_t>{{169, "missing"}, {170, "boot"}}));
    EXPECT_FALSE(perform.FindWindow(app::kIdcStoppedText)->IsShown());
    EXPECT_TRUE(Enabled(frame, app::kIdWizFinish));
  });
  EXPECT_EQ(transfers, std::vector<std::string>{"006-B0067-02"});
  // The wizard looked for the unit again with five waits of 5 seconds. Since the fixture only
  // notes them, those 25 seconds do not pass in the test.
  EXPECT_EQ(pauses, std::vector<unsigned>(5, 5000u));
  ASSERT_FALSE(WizardBoxes().empty());
  EXPECT_EQ(WizardBoxes().back(), PageText(118));
  const auto region = rig->receiver.File("region/3");
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->size(), 400u);
}

TEST_F(MultipleRoad, CancellingTheSecondOfThreeTransfersLeavesTwoRowsTellsItAndSkipsTheThird) {
  transfer = [this](const app::UnitConnection_t&, const app::Candidates_t&, const app::TransferOptions_t&) {
    // The current transfer has already been noted when this is called, so a size of 2 means the
    // second one, which is reported as cancelled.
    return transfers.size() == 2 ? 2 : 1;
  };
  Run([&](app::WizardFrame_t& frame) {
    ToChosenUnit(frame);
    Offer(frame, {PartUpdate("006-B0067-01", "one", "/l/a.txt"), PartUpdate("006-B0067-02", "two", "/l/a.txt"),
                  PartUpdate("006-B0067-03", "three", "/l/a.txt")});
    app::WizardData_t& data = Sheet(frame).GetData();
    data.selectedUpdates = data.updateList;
    Sheet(frame).GoToPage(PageId_t::kPerformMultipleUpdates, PageId_t::kMultipleUpdates);
    auto& perform = static_cast<app::PerformMultipleUpdatesPage_t&>(Active(frame));
    // A cancelled transfer keeps a row, 173, and ends the run. The third part gets none.
    EXPECT_EQ(perform.GetRows(), (std::vector<app::PerformRow_t>{{170, "one"}, {173, "two"}}));
    EXPECT_EQ(perform.GetResultList().GetItemCount(), 2);
    EXPECT_TRUE(perform.FindWindow(app::kIdcStoppedText)->IsShown());
    Photograph(frame, "perform-stopped");
  });
  EXPECT_EQ(transfers.size(), 2u);
  EXPECT_EQ(RequestsTo("/parts/three.rgn"), 0u);
}

TEST_F(MultipleRoad, OfflineAMissingFileOrOneOutsideTheFolderIs168AndTheOthersAreSent) {
  isOffline = true;
  fs::create_directories(offline / "Parts");
  // The stream is a temporary and is closed at the end of the statement, so the file is complete
  // before the wizard reads it.
  std::ofstream(offline / "Parts" / "one.rgn", std::ios::binary) << FileBytes(WriteUpdateFile("one.rgn", {"R:3:0:10"}));
  std::ofstream(offline / "Parts" / "three.rgn", std::ios::binary)
      << FileBytes(WriteUpdateFile("three.rgn", {"R:3:0:10"}));
  { std::ofstream(offline.parent_path() / "outside.rgn") << "x"; }
  Run([&](app::WizardFrame_t& frame) {
    ToChosenUnit(frame);
    std::vector<upd::UnitFirmwareUpdate_t> updates{PartUpdate("006-B0067-01", "one", "/l/a.txt", false),
                                                   PartUpdate("006-B0067-02", "two", "/l/a.txt", false),
                                                   PartUpdate("006-B0067-03", "three", "/l/a.txt", false),
                                                   PartUpdate("006-B0067-03", "outside", "/l/a.txt", false)};
    updates[0].updateFiles[0].location = "Parts\\one.rgn";
    updates[1].updateFiles[0].location = "Parts\\two.rgn";
    updates[2].updateFiles[0].location = "Parts\\three.rgn";
    // This file exists, but above the offline folder. It gets the same 168 as the file that is
    // missing, and it does not stop the parts around it.
    updates[3].updateFiles[0].location = "..\\outside.rgn";
    Offer(frame, updates);
    app::WizardData_t& data = Sheet(frame).GetData();
    data.selectedUpdates = data.updateList;
    Sheet(frame).GoToPage(PageId_t::kPerformMultipleUpdates, PageId_t::kMultipleUpdates);
    auto& perform = static_cast<app::PerformMultipleUpdatesPage_t&>(Active(frame));
    EXPECT_EQ(perform.GetRows(),
              (std::vector<app::PerformRow_t>{{170, "one"}, {168, "two"}, {170, "three"}, {168, "outside"}}));
  });
  // The offer from outside has the same part number as "three", so the number of entries matters
  // here: two transfers, not three.
  EXPECT_EQ(transfers, (std::vector<std::string>{"006-B0067-01", "006-B0067-03"}));
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(fs::path(collected[0]).filename(), "one.rgn");
}

// The program end to end: the application object's run opens the wizard,
// which walks from the welcome page to the status and finish page against
// the TLS test server and a devsim unit on USB whose system software is
// updated; Finish ends the run with exit code 0.
class EndToEnd : public Wizard {
 protected:
  // Unlike the other fixtures this one does not build the frame. It replaces only the session and
  // the unit search in the context the application makes, and leaves the rest of the context to
  // the program.
  void SetUp() override {
    Wizard::SetUp();
    devsim::Profile profile = devsim::UnitSoftwareProfile();
    profile.usb = true;
    rig = std::make_unique<ioutest::UsbRig_t>(profile);
    m_paths = iou::SetDevicePathsProvider([] { return std::vector<std::wstring>{L"usb:1-1"}; });
    m_delay = app::SetXferDelay([](unsigned, thr::CancelRequested_t&) {});
    vdtest::TestHttpServer_t* server = &Server();
    m_hook = app::SetWizardContextHook([server](app::WizardContext_t& context) {
      // The loopback server, and the devsim unit as the only unit.
      context.makeSession = [server] {
        return std::make_unique<upd::ServerSession_t>(
            upd::UpdateServer_t{L"127.0.0.1", static_cast<std::uint16_t>(server->Port()),
                                glo::FromUtf8(server->Url("/test.html"))},
            0);
      };
      context.createFinders = [](bool) {
        glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
        finders->Add(new UnitFinder_t("", L"", "", true));
        return finders;
      };
    });
    program = vdtest::MakeTempDir("e2e-program");
    // The application loads its pack from its own folder, so the folder needs one under the name
    // the program looks for.
    fs::copy_file(vdtest::BinaryPath(PWY_LANGUAGE_PACK), program / "Pellworthy_LANG.dll");
  }
  void TearDown() override {
    app::SetWizardContextHook(std::move(m_hook));
    app::SetXferDelay(std::move(m_delay));
    iou::SetDevicePathsProvider(std::move(m_paths));
    rig.reset();
    Wizard::TearDown();
  }

  std::unique_ptr<ioutest::UsbRig_t> rig;
  fs::path program;

 private:
  iou::DevicePathsProvider_t m_paths;
  app::XferDelay_t m_delay;
  app::WizardContextHook_t m_hook;
};

TEST_F(EndToEnd, TheApplicationsWizardUpdatesTheUnitsSystemSoftwareAndFinishEndsWithExitCode0) {
  const std::string update = FileBytes(WriteUpdateFile("e2e.rgn", {"R:14:0:3000"}));
  Server().Serve("/u/e2e.rgn", WizardReply_t::Ok(update));
  const fs::path sumFile = vdtest::MakeTempDir("e2e-sum") / "f";
  { std::ofstream(sumFile, std::ios::binary) << update; }
  UnitOffer_t offer;
  offer.partNumber = app::BuildPartNumber(67);
  offer.version = "2.60";
  offer.notes = "%3Cp%3EFaster+start%3C%2Fp%3E";
  offer.changes = "%3Cp%3EFixed+the+compass%3C%2Fp%3E";
  offer.location = Server().Url("/u/e2e.rgn");
  offer.md5 = glo::ToUtf8(win::CreateMD5Sum(sumFile.wstring()));
  // Rounds up to kilobytes: a file of 3500 bytes is offered as 3 + 1 = 4. An offer rounded down
  // would be smaller than the file, and the download would stop with the size mismatch.
  offer.size = static_cast<unsigned>(update.size() / 1024 + 1);
  Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
  Server().Serve("/licences/unit.txt", WizardReply_t::Ok("End to end terms\n"));
  Server().Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(
                              updtest::ResponseXml(glo::ToUtf8(win::GetAppMetaData().GetPartNumber())))));

  std::vector<PageId_t> walked;
  bool finished = false;
  // Registered before the application runs, because Run opens the wizard itself and comes back
  // only after it has been closed.
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto* frame = dynamic_cast<app::WizardFrame_t*>(&dialog);
    ASSERT_NE(frame, nullptr);
    PumpFor(30);
    // Notes the page on the way and takes its picture. The list is compared at the end, so a page
    // that was skipped or came twice is found there.
    const auto page = [&](const std::string& name) {
      walked.push_back(Sheet(*frame).GetActivePageId());
      Photograph(*frame, "e2e-" + name);
    };
    page("welcome");
    ASSERT_TRUE(Enabled(*frame, app::kIdWizNext));
    Sheet(*frame).PressNext();
    ASSERT_TRUE(frame->IsModal());
    ASSERT_EQ(Sheet(*frame).GetActivePageId(), PageId_t::kUnitSelection);
    ChooseUnit(*frame);
    page("unit-selection");
    Sheet(*frame).PressNext();
    page("updates");
    Sheet(*frame).PressNext();
    page("system-notes");
    Sheet(*frame).PressNext();
    page("change-history");
    Sheet(*frame).PressNext();
    auto& box = vdwx::FindControl<wxCheckBox>(Active(*frame), app::kIdcLicenseAccept);
    box.SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, app::kIdcLicenseAccept);
    box.ProcessWindowEvent(tick);
    page("licence");
    Sheet(*frame).PressNext();
    ASSERT_EQ(Sheet(*frame).GetActivePageId(), PageId_t::kStatusAndFinish);
    auto& status = static_cast<app::StatusAndFinishPage_t&>(Active(*frame));
    // Right after the page opens the transfer is still to be done, so Finish must be off; it comes
    // on with the result.
    EXPECT_FALSE(Enabled(*frame, app::kIdWizFinish));
    PumpFor(400);
    Photograph(*frame, "e2e-status-busy");
    ASSERT_TRUE(PumpUntil([&] { return status.HasResult(); }, 30));
    page("status-and-finish");
    EXPECT_EQ(ControlLabel(status, app::kIdcResultText),
              Flat(win::ResourceString_t(166, __FILE__, __LINE__).Format(L"2.60", __FILE__, __LINE__)));
    ASSERT_TRUE(Enabled(*frame, app::kIdWizFinish));
    // Set before Finish, because pressing it ends the wizard. It shows that the script came to its
    // end and did not stop at an ASSERT.
    finished = true;
    Sheet(*frame).PressFinish();
  });
  const std::size_t pcBefore = RequestsTo(kPcPath), unitBefore = RequestsTo(kUnitPath);
  // A fatal report fails the test instead of waiting for its dialog.
  std::vector<std::wstring> fatal;
  // The former hook is kept and put back after the run, since this one refers to a local list.
  err::ErrorDialogHook_t hook =
      err::SetErrorDialogHook([&fatal](const std::wstring& text, const std::string&) { fatal.push_back(text); });
  int code = -1;
  {
    // In a block of its own, so the application is gone before the hook is put back and the link
    // to the unit is opened again.
    app::Application_t application(program.string() + "/");
    code = application.Run({});
  }
  err::SetErrorDialogHook(std::move(hook));
  for (const std::wstring& text : fatal) ADD_FAILURE() << glo::ToUtf8(text);
  EXPECT_TRUE(finished);
  EXPECT_EQ(code, 0);
  // The updater asked about itself and the unit at the loopback server.
  EXPECT_GE(RequestsTo(kPcPath), pcBefore + 1);
  // Exactly one question about the unit: without a search for other parts the wizard must not ask
  // a second time.
  EXPECT_EQ(RequestsTo(kUnitPath), unitBefore + 1);
  EXPECT_EQ(walked, (std::vector<PageId_t>{PageId_t::kWelcome, PageId_t::kUnitSelection, PageId_t::kUpdates,
                                           PageId_t::kSystemNotes, PageId_t::kSysChangeHistory, PageId_t::kLicense,
                                           PageId_t::kStatusAndFinish}));
  // The unit's inventory now names the new system software version.
  iou::UsbLink_t& link = rig->Open();
  ioa::Channel_t channel(link);
  ioa::ProductInventory_t inventory;
  channel.GetProductInventory(inventory);
  bool found = false;
  for (const ioa::ProductInventory_t::Entry_t& entry : inventory.GetEntries())
    if (entry.type == 14) {
      found = true;
      // 2.60 is kept in the inventory as 260. The unit itself reports it, which shows that the
      // update took effect there and not only in the wizard's texts.
      EXPECT_EQ(entry.version, 260u);
    }
  EXPECT_TRUE(found);
  const auto region = rig->receiver.File("region/14");
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->size(), 3000u);
}

}  // namespace
