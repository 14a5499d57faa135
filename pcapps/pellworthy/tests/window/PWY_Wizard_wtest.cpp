// The wizard as the user drives it: the frame, its window menu and about
// box, busy and idle, and the pages from welcome through unit selection,
// updates, notes and licence to the error page, against a loopback HTTPS
// update server and a serial unit on a pseudo-terminal. Each page is
// photographed into the test's output folder.

#include <gtest/gtest.h>
// Xlib (in another window test of this program's batch) defines Status
// and None as macros, names that the test server and devsim use.
#ifdef Status
#undef Status
#endif
#ifdef None
#undef None
#endif
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/combobox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "PWY_AboutDialog.h"
#include "PWY_BuildInfo.h"
#include "PWY_WizardFrame.h"
#include "PWY_WizardPages.h"
#include "PWY_WizardSheet.h"
#include "UPD_TestSupport.h"
#include "UPDW_TestServer.h"
#include "afx/AFX_HtmlCtrl.h"
#include "devfile/DevFile.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_TimeSpan.h"
#include "kdx/KDX_CapabilitiesFinder.h"
#include "kdx/KDX_Finder.h"
#include "kdx/KDX_FinderList.h"
#include "kdx/KDX_KorvexDeviceFile.h"
#include "kdx/KDX_KorvexMassStorage.h"
#include "kdx/KDX_SerialGps.h"
#include "kdx/KDX_UsbGps.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "net/NET_Exception.h"
#include "netw/NETW_HyperLink.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "upd/UPD_Installer.h"
#include "updw/UPDW_ServerSession.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "vdres/CustomResources_pellworthy.h"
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

const bool kWizardProgram = [] {
  win::UseProgramBuild(vdres::kPellworthyBuild);
  vdres::RegisterCustomResources_pellworthy();
  return true;
}();

const std::string kUnitPath = "/support/PWSoftwareUpdate.jsp";
const std::string kPcPath = "/support/PCSoftwareUpdate.jsp";
const std::string kUnitNamespace = "http://www.korvex.com/xmlschemas/UnitSoftwareUpdate/v3";
constexpr const char* kUnitPart = "006-B0150-00";

std::wstring PageText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
std::string Narrow(const wxString& text) { return text.utf8_string(); }

void PumpFor(long ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return done();
}

std::vector<std::wstring>& WizardBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}
int RecordWizardBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  WizardBoxes().push_back(text);
  return win::kIdOk;
}

// Runs the action once a dialog of the type is the active modal dialog
// (the wizard itself stays modal below it).
template <class Dialog>
void WhenDialogShows(std::function<void(Dialog&)> action) {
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
  wxWindow* control = window.FindWindow(id);
  if (control == nullptr) return "(none)";
  std::string text = Narrow(control->GetLabel());
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}
std::string Flat(const std::wstring& text) {
  std::string out = glo::ToUtf8(text);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

// The unit reply's pieces.
struct UnitOffer_t {
  std::string partNumber = kUnitPart;
  std::string version = "2.40";
  std::string notes;
  std::string changes;
  std::string moreInfo;
  std::string location = "/u/006-B0150-00.rgn";
  std::string md5;
  unsigned size = 450;
  std::string licence = "/licences/unit.txt";
  // The answer names the part number and offers nothing.
  bool nothing = false;
};

std::string UnitReply(const std::vector<UnitOffer_t>& offers) {
  std::string responses;
  for (const UnitOffer_t& o : offers) {
    if (o.nothing) {
      responses += "<Response><RequestedPartNumber>" + o.partNumber + "</RequestedPartNumber><LicenseLocation>" +
                   o.licence + "</LicenseLocation></Response>";
      continue;
    }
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
  SerialPort_t() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    slaveName = name;
    // The slave stays open here too, so the line survives the host's
    // closes between rates.
    m_slave = slave;
    m_reader = std::thread([this] {
      char buffer[512];
      while (!m_stop) {
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 10) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> hold(m_lock);
        m_bytes.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~SerialPort_t() {
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (master >= 0) close(master);
    if (m_slave >= 0) close(m_slave);
  }
  // What came since the last call, after a moment for the reader.
  std::string Drain() {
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
  UnitFinder_t(std::string port, std::wstring description, std::string drive, bool usb)
      : m_port(std::move(port)), m_description(std::move(description)), m_drive(std::move(drive)), m_usb(usb) {}
  void Find(kdx::DeviceList_t& devices, tui::MessageBoxIntf_t&) override {
    devices.push_back(new NamedDevice_t(L"Clock", {11}));
    if (m_usb) devices.push_back(new kdx::UsbGps_t(L"usb:1-1", kdx::GetCapabilitiesFinders()));
    if (!m_drive.empty()) {
      const std::wstring root = glo::FromUtf8(m_drive);
      devices.push_back(new kdx::KorvexMassStorage_t(root, L"Drive unit", root + L"Korvex/KorvexDevice.xml",
                                                     m_factory));
    }
    if (m_port.empty()) return;
    kdx::SerialFinderResult_t result;
    result.portName = glo::FromUtf8(m_port);
    result.deviceName = L"Foo";
    result.capabilities = ioa::Protocols_t::FromText("P000 L001 A010 T001");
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

class Wizard : public testing::Test {
 protected:
  void SetUp() override {
    harness = &updtest::SharedServer();
    ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(glo::FromUtf8(PWY_LANGUAGE_PACK))));
    WizardBoxes().clear();
    win::SetMessageBoxFunction(&RecordWizardBox);
    Server().Serve("/test.html", WizardReply_t::Ok("up"));
    offline = vdtest::MakeTempDir("offline");
  }
  void TearDown() override {
    upd::SetLauncherFunction({});
    win::SetMessageBoxFunction(nullptr);
    afx::SetBrowserControlRecentForTesting(std::nullopt);
    win::SetResourceModule(nullptr);
  }
  vdtest::TestHttpServer_t& Server() { return harness->server; }
  std::size_t RequestsTo(const std::string& path) {
    std::size_t n = 0;
    for (const std::string& p : Server().Requests()) n += p == path;
    return n;
  }

  app::WizardContext_t Context() {
    app::WizardContext_t context;
    context.offline = isOffline;
    context.offlineFolder = offline.string();
    context.packagePath = (offline / "Package.XML").string();
    context.candidates = &candidates;
    context.ruleNamedFiles = candidates.HasRuleNamedFiles();
    context.collectUpdateFiles = [this](const std::string& path) {
      collected.push_back(path);
      return true;
    };
    vdtest::TestHttpServer_t* server = &Server();
    context.makeSession = [server] {
      return std::make_unique<upd::ServerSession_t>(
          upd::UpdateServer_t{L"127.0.0.1", static_cast<std::uint16_t>(server->Port()),
                              glo::FromUtf8(server->Url("/test.html"))},
          0);
    };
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
    auto* frame = new app::WizardFrame_t(Context());
    vdwx::WhenModalDialogShows([frame, script](wxDialog&) {
      PumpFor(30);
      script(*frame);
      if (frame->IsModal()) frame->EndModal(wxID_CANCEL);
    });
    int result = -1;
    try {
      result = frame->RunModal();
    } catch (...) {
      frame->Destroy();
      throw;
    }
    frame->Destroy();
    PumpFor(20);
    return result;
  }

  static app::WizardSheet_t& Sheet(app::WizardFrame_t& frame) { return frame.GetSheet(); }
  static app::WizardPage_t& Active(app::WizardFrame_t& frame) {
    return frame.GetSheet().GetPage(frame.GetSheet().GetActivePageId());
  }
  static bool Enabled(app::WizardFrame_t& frame, int id) {
    wxButton& b = frame.GetSheet().GetButton(id);
    return b.IsShown() && b.IsEnabled();
  }
  static bool Shown(app::WizardFrame_t& frame, int id) { return frame.GetSheet().GetButton(id).IsShown(); }

  // A picture of the frame as it is shown, into the test's output folder.
  void Photograph(app::WizardFrame_t& frame, const std::string& name) {
    PumpFor(40);
    frame.Refresh();
    frame.Update();
    wxClientDC screen(&frame);
    const wxSize size = frame.GetClientSize();
    wxBitmap picture(size);
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    // PWY_WIZARD_PICTURES names a folder that keeps them after the run.
    const char* kept = std::getenv("PWY_WIZARD_PICTURES");
    const fs::path folder = kept != nullptr && *kept != '\0' ? fs::path(kept) : vdtest::MakeTempDir("wizard-pages");
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    EXPECT_TRUE(picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG)) << file;
    EXPECT_GT(fs::file_size(file), 100u);
  }

  // To the unit selection page with the server reachable and no newer
  // updater.
  void ToUnitSelection(app::WizardFrame_t& frame) {
    Server().Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(updtest::ResponseXml(
                                glo::ToUtf8(win::GetAppMetaData().GetPartNumber())))));
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
  }
  // The serial unit chosen: its entry in the chooser.
  void ChooseUnit(app::WizardFrame_t& frame) {
    auto& page = static_cast<app::UnitSelectionPage_t&>(Sheet(frame).GetPage(PageId_t::kUnitSelection));
    ASSERT_TRUE(PumpUntil([&] { return page.GetChooser()->GetSelectedDevice() != nullptr; }));
  }

  updtest::Harness_t* harness = nullptr;
  app::Candidates_t candidates;
  std::vector<std::string> collected;
  bool isOffline = false;
  fs::path offline;
  std::string unitPort;
  // A folder standing for a mass-storage unit's drive, ending with "/".
  std::string unitDrive;
  // devsim's USB unit behind the in-process transport.
  bool usbUnit = false;
  std::wstring unitDescription = L"Foo Software Version 2.30";
};

TEST_F(Wizard, TheFramesTitleMenuAboutBoxAndBusyState) {
  bool aboutShown = false;
  std::string aboutVersion, aboutBuild, aboutTitle;
  bool iconShown = false;
  const int result = Run([&](app::WizardFrame_t& frame) {
    EXPECT_EQ(Narrow(frame.GetTitle()), "Pellworthy");
    EXPECT_EQ(frame.GetIcons().GetIconCount(), 2u);
    // The window menu ends with a separator and the about entry.
    wxMenu& menu = frame.GetSystemMenu();
    ASSERT_GE(menu.GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu.FindItemByPosition(menu.GetMenuItemCount() - 2)->IsSeparator());
    wxMenuItem* about = menu.FindItemByPosition(menu.GetMenuItemCount() - 1);
    EXPECT_EQ(about->GetId(), app::kIdAboutCommand);
    EXPECT_EQ(about->GetItemLabel().ToStdWstring(),
              win::ResourceString_t(app::kAboutMenuText, __FILE__, __LINE__).Format(L"Pellworthy", __FILE__, __LINE__));
    Photograph(frame, "welcome");
    WhenDialogShows<app::SimpleAboutDialog_t>([&](app::SimpleAboutDialog_t& d) {
      auto* dialog = &d;
      aboutShown = true;
      {
        EXPECT_EQ(dialog->GetTemplateId(), app::kAboutTemplate);
        aboutVersion = ControlLabel(d, app::kIdcAboutVersion);
        aboutBuild = ControlLabel(d, app::kIdcAboutBuild);
        aboutTitle = Narrow(d.GetTitle());
        iconShown = d.FindWindow(app::kIdcAboutIcon)->IsShown();
      }
      vdwx::ClickButton(d, wxID_OK);
    });
    // Any command whose value without its low bits is 16.
    wxCommandEvent command(wxEVT_MENU, app::kIdAboutCommand + 3);
    menu.ProcessEvent(command);
    EXPECT_TRUE(aboutShown);

    // Busy: no close box, Escape and closing do nothing; idle again: both
    // end the wizard.
    app::PostWizardMessage(frame, app::kWmWizardBusy);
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

TEST_F(Wizard, AReleaseBuildsAboutTextsHaveThreeNumbersAndAnInternalOneTheDateTimeAndLabel) {
  vdres::BuildInfo_t build = vdres::kPellworthyBuild;
  build.buildType = "Release";
  const app::AboutTexts_t release = app::MakeAboutTexts(win::AppMetaData_t(build));
  const win::AppMetaData_t releaseProgram(build);
  const auto& v = releaseProgram.GetVersion();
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
  EXPECT_EQ(internal.build, L"Dec 19 2026 21:30:00(label)");
  build.buildType = "Beta";
  EXPECT_EQ(app::MakeAboutTexts(win::AppMetaData_t(build)).build, L"");
}

TEST_F(Wizard, AnAboutBoxWithoutAnIconHidesItsPicture) {
  bool hidden = false;
  WhenDialogShows<app::SimpleAboutDialog_t>([&](app::SimpleAboutDialog_t& d) {
    hidden = !d.FindWindow(app::kIdcAboutIcon)->IsShown();
    vdwx::ClickButton(d, wxID_OK);
  });
  app::SimpleAboutDialog_t about(app::kAboutTemplate, {});
  about.DoModal();
  EXPECT_TRUE(hidden);
}

TEST_F(Wizard, WelcomeGreetsByTheCommandLinesFilesAndAnUnreachableServerGoesStraightOn) {
  Server().Serve("/test.html", WizardReply_t::Status(404));
  const std::size_t checks = RequestsTo(kPcPath);
  Run([&](app::WizardFrame_t& frame) {
    EXPECT_EQ(ControlLabel(Active(frame), app::kIdcGreeting), Flat(PageText(160)));
    EXPECT_FALSE(Enabled(frame, app::kIdWizBack));
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    Sheet(frame).PressNext();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
    // With no unit of kind 27 only Back can be pressed.
    auto& page = static_cast<app::UnitSelectionPage_t&>(Active(frame));
    PumpFor(300);
    EXPECT_EQ(page.GetChooser()->GetSelectedDevice(), nullptr);
    EXPECT_TRUE(Enabled(frame, app::kIdWizBack));
    EXPECT_FALSE(Enabled(frame, app::kIdWizNext));
    EXPECT_EQ(ControlLabel(page, app::kIdcSelectionText), Flat(PageText(180) + L" " + PageText(179)));
    EXPECT_EQ(ControlLabel(page, app::kIdcSelectionHint), Flat(PageText(162)));
    Photograph(frame, "unit-selection");
    // Back returns to the page that jumped.
    Sheet(frame).PressBack();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kWelcome);
  });
  EXPECT_EQ(RequestsTo(kPcPath), checks);

  app::Candidate_t candidate;
  ASSERT_TRUE(app::Candidates_t::FromFileName("/files/015002300240.rgn", candidate));
  candidates.Add(candidate);
  Run([&](app::WizardFrame_t& frame) { EXPECT_EQ(ControlLabel(Active(frame), app::kIdcGreeting), Flat(PageText(161))); });
}

TEST_F(Wizard, ANewerUpdaterAcceptedStartsItsInstallerWithRestartAndClosesTheWizardDeclinedGoesOn) {
  const std::string body(64 * 1024, 'i');
  Server().Serve("/setup.exe", WizardReply_t::Ok(body));
  const auto& v = win::GetAppMetaData().GetVersion();
  const std::string offer = "<Update>" + updtest::VersionXml(std::to_string(v.major + 1) + ".0.0.0", "Release") +
                            "<ChangeDescriptionFile>Better</ChangeDescriptionFile><UpdateFile><Location>" +
                            Server().Url("/setup.exe") + "</Location><Size>64</Size></UpdateFile></Update>";
  Server().Serve(kPcPath, WizardReply_t::Ok(updtest::Responses(
                              updtest::ResponseXml(glo::ToUtf8(win::GetAppMetaData().GetPartNumber()), offer))));
  std::vector<std::vector<std::wstring>> launches;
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
      WhenDialogShows<upd::SoftwareUpdatesDialog_t>(
          [accept](upd::SoftwareUpdatesDialog_t& d) { vdwx::ClickButton(d, accept ? win::kIdOk : win::kIdCancel); });
      Sheet(frame).PressNext();
      after = Sheet(frame).GetActivePageId();
      selfUpdate = Sheet(frame).GetData().selfUpdate;
      PumpFor(100);
      stillOpen = frame.IsModal();
      if (stillOpen) {
        EXPECT_EQ(ControlLabel(Active(frame), app::kIdcSelectionText), Flat(PageText(179)));
      }
    });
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

TEST_F(Wizard, ASerialUnitIsSwitchedDescribedAndAskedAboutAndTheUpdatesPageShowsTheOffer) {
  SerialPort_t port;
  ASSERT_FALSE(port.slaveName.empty());
  unitPort = port.slaveName;
  UnitOffer_t offer;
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
    wxCommandEvent tick(wxEVT_CHECKBOX, app::kIdcLicenseAccept);
    tick.SetEventObject(&box);
    box.ProcessWindowEvent(tick);
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    box.SetValue(false);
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
    Wizard::SetUp();
    unitPort = port.slaveName;
    Server().Serve("/licences/unit.txt", WizardReply_t::Ok("Terms\n"));
  }
  SerialPort_t port;
};

TEST_F(LicenceDownload, NextDownloadsTheFileToUpdateRgnAsTheExplicitFileWithAnUpperCaseSum) {
  const std::string file(450 * 1024, 'u');
  Server().Serve("/u/006-B0150-00.rgn", WizardReply_t::Ok(file));
  const fs::path sumFile = vdtest::MakeTempDir("sum") / "f";
  { std::ofstream(sumFile, std::ios::binary) << file; }
  std::string sum = glo::ToUtf8(win::CreateMD5Sum(sumFile.wstring()));
  for (char& c : sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case_t {
    std::string md5;
    PageId_t page;
    int code;
  };
  for (const Case_t& c : {Case_t{sum, PageId_t::kStatusAndFinish, 0}, Case_t{"00112233445566778899AABBCCDDEEFF",
                                                                              PageId_t::kError, 2}}) {
    SCOPED_TRACE(c.md5);
    UnitOffer_t offer;
    offer.md5 = c.md5;
    offer.location = Server().Url("/u/006-B0150-00.rgn");
    Server().Serve(kUnitPath, WizardReply_t::Ok(UnitReply({offer})));
    collected.clear();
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
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == file);
    } else {
      EXPECT_TRUE(collected.empty());
    }
  }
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
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kLicense);
    EXPECT_TRUE(vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept).GetValue());
    EXPECT_TRUE(Sheet(frame).GetData().licenseAccepted);
  });
  EXPECT_TRUE(collected.empty());
  EXPECT_FALSE(WizardBoxes().empty());  // the transfer dialog said why
}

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
                       {7, 100, 0, "006-B09??-00", "", "Unknown"}};
  ioutest::UsbRig_t rig(profile);
  usbUnit = true;
  UnitOffer_t none;
  none.partNumber = "006-B0520-00";
  none.nothing = true;
  UnitOffer_t maps;
  maps.partNumber = "006-B0900-00";
  maps.version = "1.10";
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
  description.softwareVersion = 305;
  description.description = "Drive Unit 300";
  description.unitId = 3456;
  description.displayName = "Blue Drive";
  devsim::WriteMassStorageUnit(drive, description);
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
    EXPECT_FALSE(Shown(frame, app::kIdWizNext));
    EXPECT_FALSE(Shown(frame, win::kIdCancel));
    Sheet(frame).PressBack();
    EXPECT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUnitSelection);
    EXPECT_TRUE(Shown(frame, win::kIdCancel));
    // With the flag: the offer to look further, Back and Next.
    Sheet(frame).GetData().unitConnection.multipleUpdate = true;
    Sheet(frame).Jump({PageId_t::kError, 3}, PageId_t::kUnitSelection);
    EXPECT_EQ(ControlLabel(error, app::kIdcErrorText), Flat(PageText(112) + L"\n\n" + PageText(176)));
    EXPECT_TRUE(Enabled(frame, app::kIdWizNext));
    EXPECT_TRUE(Shown(frame, win::kIdCancel));
    Sheet(frame).GetData().unitConnection.multipleUpdate = false;
    Sheet(frame).Jump({PageId_t::kError, 1}, PageId_t::kUnitSelection);
    Sheet(frame).PressFinish();
  });
  EXPECT_EQ(result, wxID_OK);
}

TEST_F(Wizard, OfflineTheLicenceAndUpdateFilesComeFromTheOfflineFolderOnly) {
  SerialPort_t port;
  unitPort = port.slaveName;
  isOffline = true;
  Server().Serve("/test.html", WizardReply_t::Status(404));
  UnitOffer_t offer;
  offer.licence = "Licences\\unit.txt";
  offer.location = "Updates\\006-B0150-00.rgn";
  {
    std::ofstream(offline / "Package.XML", std::ios::binary) << UnitReply({offer});
  }
  fs::create_directories(offline / "Licences");
  { std::ofstream(offline / "Licences" / "unit.txt", std::ios::binary) << std::string("Offline terms\0hidden", 20); }
  Run([&](app::WizardFrame_t& frame) {
    Sheet(frame).PressNext();  // not connected: straight on
    ChooseUnit(frame);
    Sheet(frame).PressNext();
    ASSERT_EQ(Sheet(frame).GetActivePageId(), PageId_t::kUpdates);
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
  EXPECT_THROW(Run([&](app::WizardFrame_t& frame) {
                 EXPECT_EQ(Sheet(frame).GetServerSession(), nullptr);
                 Sheet(frame).PressNext();
               }),
               net::NoIe4Support_t);
}

TEST_F(Wizard, TheNotesPageWalksTheSelectedUpdatesThatCarryNotesAndEveryPageCanBePhotographed) {
  Run([&](app::WizardFrame_t& frame) {
    app::WizardData_t& data = Sheet(frame).GetData();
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
    notes.SetCurrentRecord(*data.NextSelectedUpdate(std::nullopt));
    Sheet(frame).GoToPage(PageId_t::kNotes, PageId_t::kMultipleUpdates);
    EXPECT_EQ(notes.GetCurrentRecord(), 1u);
    PumpUntil([&] { return notes.GetView().IsDocumentReady(); });
    EXPECT_EQ(Narrow(notes.GetView().ToText().Trim(false).Trim(true)), "second");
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
    ASSERT_TRUE(Sheet(frame).GetServices().FetchMultipleLicense("/licences/b.txt"));
    Sheet(frame).GoToPage(PageId_t::kMultipleLicenses, PageId_t::kNotes);
    EXPECT_FALSE(vdwx::FindControl<wxCheckBox>(Active(frame), app::kIdcLicenseAccept).GetValue());
    Photograph(frame, "multiple-licences");
    for (PageId_t page : {PageId_t::kReInstall, PageId_t::kPerformMultipleUpdates}) {
      Sheet(frame).GoToPage(page, PageId_t::kWelcome);
      Photograph(frame, "stand-in-" + std::to_string(static_cast<int>(page)));
    }
  });
}

}  // namespace
