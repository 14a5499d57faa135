#pragma once
// Window tests of the program: the application object started in this
// process under the test's X server, with message boxes recorded and
// answered with OK.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/VD_Application.h"
#include "frame/VD_MainFrame.h"
#include "VD_Registry.h"
#include "VD_TestBoxes.h"
#include "afx/AFX_WindowSystem.h"
#include "errw/ERRW_ErrorDialog.h"
#include "glo/GLO_StringConv.h"
#include "mapview/VD_MapWindow.h"
#include "prodkit/ProdKit.h"
#include "spo/SPO_SerialPortSettings.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"
#include "win/WIN_RegStore.h"
#include "support/TestEnv.h"
#include "vdres/CustomResources_app.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"

namespace vdapptest {

// The report texts the error dialog would have shown, in order.
inline std::vector<std::wstring>& ErrorReports() {
  static std::vector<std::wstring> reports;
  return reports;
}

inline int CountMainFrames() {
  int count = 0;
  for (wxWindow* w : wxTopLevelWindows) {
    if (dynamic_cast<vd::MainFrame_t*>(w) != nullptr && !w->IsBeingDeleted()) ++count;
  }
  return count;
}

// Registers these products (id, name) in a fresh private machine store; the
// directory reads it at the next start.
// routing: the ids of the products that support routing.
// printDisabled: the ids of the products that may not be printed.
// imageFormatOne: the ids of the products whose record's image format is 1.
inline void InstallProducts(const std::vector<std::pair<std::uint32_t, std::string>>& products,
                            const std::set<std::uint32_t>& routing = {},
                            const std::set<std::uint32_t>& printDisabled = {},
                            const std::set<std::uint32_t>& imageFormatOne = {}) {
  win::RegKey_t root = win::RegKey_t::MakeRoot(nullptr, L"HKEY_LOCAL_MACHINE", false);
  if (!products.empty()) {
    const auto dir = vdtest::MakeTempDir("products");
    for (const auto& [id, name] : products) {
      prodkit::ProductFile file;
      file.family.id = static_cast<std::uint16_t>(id >> 16);
      file.product.key = id;
      file.product.name = name;
      file.product.version = 305;
      file.product.folder = "/maps/topo";
      file.product.routingCapable = routing.count(id) != 0;
      file.product.printDisabled = printDisabled.count(id) != 0;
      file.product.imageFormat = imageFormatOne.count(id) != 0 ? 1 : 0;
      const auto path = dir / (std::to_string(id) + ".prd");
      prodkit::WriteProductFile(path, file);
      prodkit::RegisterProduct(dir / "registry.sqlite", id, name, path);
    }
    std::shared_ptr<win::RegStore_t> store;
    win::RegStore_t::Open((dir / "registry.sqlite").wstring(), true, store);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  }
  tdb::ProductDir_t::ResetInstance(&root);
}

// The program's serial port is a simulated unit's terminal while this
// lives; the settings it found come back after. A terminal left named is
// searched by the next device dialog of a later test, and once the system
// has handed that terminal to the unit of another test (in this process or
// one running beside it) the search talks to that unit in the middle of its
// test.
class SerialPortOf_t {
 public:
  explicit SerialPortOf_t(const std::string& terminal) {
    spo::SerialPortSettings_t& serial = spo::GetSerialPortSettings();
    m_doSerial = serial.DoSerial().Get();
    m_doAutoSerial = serial.DoAutoSerial().Get();
    m_port = serial.SerialPort().Get();
    serial.DoSerial().Set(true);
    serial.DoAutoSerial().Set(false);
    serial.SerialPort().Set(glo::FromUtf8(terminal));
  }
  ~SerialPortOf_t() {
    spo::SerialPortSettings_t& serial = spo::GetSerialPortSettings();
    serial.SerialPort().Set(m_port);
    serial.DoAutoSerial().Set(m_doAutoSerial);
    serial.DoSerial().Set(m_doSerial);
  }
  SerialPortOf_t(const SerialPortOf_t&) = delete;
  SerialPortOf_t& operator=(const SerialPortOf_t&) = delete;

 private:
  bool m_doSerial = false;
  bool m_doAutoSerial = false;
  std::wstring m_port;
};

class AppTest_t : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    vdres::RegisterCustomResources_app();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  }
  void SetUp() override {
    Boxes().clear();
    BoxAnswers().clear();
    win::SetMessageBoxFunction(&RecordBox);
    // Fatal reports are recorded instead of shown; the server is never asked.
    ErrorReports().clear();
    err::SetErrorDialogHook([](const std::wstring& report, const std::string&) { ErrorReports().push_back(report); });
    err::SetServerReachableFunction([] { return false; });
    InstallProducts({});
    // Each test installs its own products: a product an earlier test chose
    // would name one of another directory.
    if (tdb::Registry_t::Instance().GetMRUProduct().IsSet()) win::GetSettingsKey().DeleteValue(L"MRUProduct");
    // The map remembers its last view of each product in the settings, as
    // it does from one run of the program to the next: a view an earlier
    // test left would be where this test's map opens.
    if (win::GetSettingsKey().SubKeyExists(L"Products")) win::GetSettingsKey().DeleteKeyTree(L"Products");
    // The transfer dialog keeps there too what it last had ticked for a
    // receive: a receive starts on every kind, as at a first run.
    using TransferKind_t = vd::TransferSettings_t::Kind_t;
    vd::Registry_t::Instance().Transfer().SaveReceiveSelection(
        {TransferKind_t::kMaps, TransferKind_t::kWaypoints, TransferKind_t::kRoutes, TransferKind_t::kTracks});
    // Tests start as returning users: the first start's note on the demo
    // (tested on its own) would hold the status bar.
    win::RegValue_t<bool>(win::GetSettingsKey(), L"DemoNoteShown").Set(true);
    m_build = vdres::kVardentisBuild;
    m_build.buildType = "Internal";
    m_meta = std::make_unique<win::AppMetaData_t>(m_build);
    m_environment.metaData = m_meta.get();
    // No pack beside this program: the compiled-in English serves.
    m_languageFolder = vdtest::MakeTempDir("lang");
    m_environment.language = afx::LanguageEnvironment_t{(m_languageFolder / "vardentis").wstring(), 0x0409, 0x0409};
  }
  void TearDown() override {
    if (m_app) {
      if (vd::MainFrame_t* frame = m_app->GetMainWnd()) frame->Destroy();
      // A test that ended early left the application started: it ends here,
      // so that the program's next test can start one.
      if (m_app->IsWindowClassRegistered()) m_app->ExitInstance();
      m_app.reset();
    }
    // Deferred deletions of frames and the splash window.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    win::SetMessageBoxFunction(&afx::ShowWxMessageBox);
    err::SetErrorDialogHook({});
    err::SetServerReachableFunction({});
    vd::MapWindow_t::SetProductCheck({});
  }

  vd::Application_t& MakeApp() {
    m_app = std::make_unique<vd::Application_t>(m_environment);
    m_app->SetStepListener([this](std::string_view step) {
      m_steps.emplace_back(step);
      if (m_checks.count(std::string(step)) != 0) m_checks[std::string(step)]();
    });
    return *m_app;
  }
  // The program as its shell starts it, without arguments.
  vd::MainFrame_t& StartProgram() {
    vd::Application_t& app = MakeApp();
    EXPECT_TRUE(app.InitInstance({}));
    return vd::GetMainFrame();
  }
  void Check(const std::string& step, std::function<void()> check) { m_checks[step] = std::move(check); }
  std::vector<std::string> TakeSteps() { return std::exchange(m_steps, {}); }

  vdres::BuildInfo_t m_build{};
  std::unique_ptr<win::AppMetaData_t> m_meta;
  vd::Application_t::Environment_t m_environment;
  std::filesystem::path m_languageFolder;
  std::unique_ptr<vd::Application_t> m_app;
  std::vector<std::string> m_steps;
  std::map<std::string, std::function<void()>> m_checks;
};

}  // namespace vdapptest
