#include "frame/VD_Application.h"

#include "tools/VD_RouteTaskThreading.h"

#include <sys/resource.h>
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/display.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>

#include "frame/VD_FirstViewExit.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MiniMapWindow.h"
#include "VD_Registry.h"
#include "afx/AFX_LanguageDll.h"
#include "afx/AFX_SplashWindow.h"
#include "err/ERR_FatalDialog.h"
#include "errlog/ERR_Reporters.h"
#include "errlog/ERR_SystemTexts.h"
#include "errw/ERRW_ErrorDialog.h"
#include "fil/FIL_FileError.h"
#include "gdi/GDI_Exception.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_SharedResources.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_SearchParameters.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Error.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"
#include "wlx/WLX_Utilities.h"

namespace vd {

namespace {

std::atomic<Application_t*> g_application{nullptr};

constexpr unsigned kRecentFileCount = 10;
constexpr rlim_t kMaxOpenStreams = 2048;
constexpr unsigned kErrorClassAlreadyExists = 1410;
constexpr unsigned kErrorClassDoesNotExist = 1411;

// The main window classes of the process. The window system of this platform
// has no class registry, so the program keeps its own: a second start-up in
// one process must not take the name twice.
std::mutex g_classLock;
std::set<std::wstring>& WindowClasses() {
  static std::set<std::wstring> classes;
  return classes;
}

void RegisterWindowClass(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(g_classLock);
  if (!WindowClasses().insert(name).second) throw win::Error_t("Application", __LINE__, kErrorClassAlreadyExists);
}

void UnregisterWindowClass(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(g_classLock);
  if (WindowClasses().erase(name) == 0) throw win::Error_t("Application", __LINE__, kErrorClassDoesNotExist);
}

std::wstring ProductName() { return win::GetAppMetaData().GetProductName(); }

std::wstring LoadText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The demo map product that tools/run.sh installs (tools/demomap).
constexpr tdb::ProductId_t kDemoProductKey = (1000u << 16) | 1u;

// A newcomer who has only the demo sees a bare map: the first start says
// why, and how to install a product of one's own. Said once per user.
void ShowDemoNoteOnce(const tdb::ProductDir_t& products, MainFrame_t& frame) {
  bool onlyDemo = false;
  for (const tdb::Product_t& product : products) {
    if (product.IsEmpty()) continue;
    if (product.GetId() != kDemoProductKey) return;
    onlyDemo = true;
  }
  if (!onlyDemo) return;
  win::RegValue_t<bool> shown(Registry_t::Instance().GetSettingsKey(), L"DemoNoteShown");
  if (shown.IsSet() && shown.Get()) return;
  shown.Set(true);
  frame.ShowStatusNote(LoadText(10990));
}
std::wstring FormatText(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// The display that holds most of the rectangle; -1 when it lies off every one.
int DisplayOf(const win::Rect_t& r) {
  const wxRect rect(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1));
  int best = -1;
  long long bestArea = 0;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxRect common = wxDisplay(i).GetGeometry().Intersect(rect);
    const long long area = static_cast<long long>(common.GetWidth()) * common.GetHeight();
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Stream files: the C runtime's limit is the process's descriptor limit here.
void RaiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

Application_t* GetApplication() { return g_application.load(); }

bool Application_t::SupportsRouting() {
  if (!m_supportsRouting) {
    m_supportsRouting = false;
    for (const tdb::Product_t& product : tdb::ProductDir_t::Instance()) {
      if (product.SupportsRouting()) {
        m_supportsRouting = true;
        break;
      }
    }
  }
  return *m_supportsRouting;
}

MainFrame_t& GetMainFrame() {
  Application_t* app = GetApplication();
  MainFrame_t* frame = app != nullptr ? app->GetMainWnd() : nullptr;
  if (frame == nullptr) throw glo::WindowDoesNotExist_t("MainFrame", __LINE__);
  return *frame;
}

bool IsWindowClassRegistered(const std::wstring& className) {
  std::lock_guard<std::mutex> hold(g_classLock);
  return WindowClasses().count(className) != 0;
}

int AdjustShowCommand(int showCommand, const glo::Optional_t<bool>& startMaximized) {
  switch (showCommand) {
    case 1: case 3: case 4: case 5: case 8: case 9: case 10:
      if (startMaximized.IsSet() && startMaximized.Get()) return kSwShowMaximized;
      return showCommand;
    default:
      return showCommand;  // hidden or minimised stays so
  }
}

const tdb::Product_t& SelectStartProduct(const tdb::ProductDir_t& directory,
                                         const glo::Optional_t<tdb::ProductId_t>& remembered) {
  if (remembered.IsSet()) {
    try {
      return directory.Find(remembered.Get());
    } catch (const tdb::ProductDir_t::ProductNotFound_t&) {
      // gone since the last run: take the first installed one
    }
  }
  if (directory.GetCount() == 0) throw tdb::NoProductsInstalled_t(__FILE__, __LINE__);
  return directory.GetEntry(directory.GetCount() > 1 ? 1 : 0);
}

void Application_t::ShowFileNotFound(const std::wstring& fileName) {
  win::ShowMessageBox(FormatText(8926, {ProductName(), fileName}), win::kMbIconWarning);
}

namespace {

void ShowBadProductInstallation(const tdb::BadProductInstallation_t& e) {
  std::wstring text = FormatText(8925, {e.GetProductName(), ProductName()});
  if (!e.GetMessage().empty()) text += L"\n\n" + e.GetMessage();
  win::ShowMessageBox(text, win::kMbIconError);
}

}  // namespace

namespace {

// The file of a file failure, the first entry of both failure tables.
glo::Optional_t<std::wstring> MissingFileName(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const fil::FileNotFound_t& e) {
    return e.GetFileName();
  } catch (const glo::FileError_t& e) {
    return e.GetFileName();
  } catch (...) {
    return {};
  }
}

}  // namespace

void HandleStartupFailure(std::exception_ptr failure) {
  if (const auto file = MissingFileName(failure); file.IsSet()) {
    Application_t::ShowFileNotFound(file.Get());
    return;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const glo::LocaleDoesNotExist_t& e) {
    win::ShowMessageBox(L"System Locale Error for " + e.GetMessage() +
                            L"\n\nPlease contact Korvex Support for further assistance.",
                        win::kMbOk);
  } catch (const win::RegException_t& e) {
    err::FatalDialog_t{e};
  } catch (const tdb::NoProductsInstalled_t&) {
    win::ShowMessageBox(FormatText(8923, {ProductName()}), win::kMbIconError);
  } catch (const tdb::BadProductInstallation_t& e) {
    ShowBadProductInstallation(e);
  } catch (const win::StructuredException_t& e) {
    err::FatalDialog_t(__FILE__, __LINE__, e);
  } catch (const glo::Exception_t& e) {
    err::FatalDialog_t{e};
  } catch (const std::exception& e) {
    // The standard failures (length_error ... bad_alloc ... runtime_error)
    // are all reported alike: catch site and what() text.
    err::FatalDialog_t(__FILE__, __LINE__, e);
  } catch (...) {
    err::FatalDialog_t{glo::Exception_t(__FILE__, __LINE__)};
  }
}

void HandleLoopFailure(std::exception_ptr failure, const std::function<std::wstring()>& describe) {
  // Built just before each report; failing to build it leaves it empty.
  auto description = [&describe]() -> std::wstring {
    try {
      return describe ? describe() : std::wstring();
    } catch (...) {
      return {};
    }
  };
  if (const auto file = MissingFileName(failure); file.IsSet()) {
    Application_t::ShowFileNotFound(file.Get());
    return;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const tdb::BadProductInstallation_t& e) {
    ShowBadProductInstallation(e);
  } catch (const win::RegException_t& e) {
    err::FatalDialog_t(__FILE__, __LINE__, e, description());
  } catch (const win::StructuredException_t& e) {
    err::FatalDialog_t(__FILE__, __LINE__, e, description());
  } catch (const glo::Exception_t& e) {
    const glo::Exception_t copy(e);
    err::FatalDialog_t(copy, description());
  } catch (const std::exception& e) {
    err::FatalDialog_t(__FILE__, __LINE__, e, description());
  } catch (...) {
    err::FatalDialog_t(glo::Exception_t(__FILE__, __LINE__), description());
  }
}

Application_t::Application_t() : Application_t(Environment_t{}) {}

wxPageSetupDialogData& Application_t::GetPageSetupData() {
  if (!m_pageSetup) m_pageSetup = std::make_unique<wxPageSetupDialogData>();
  return *m_pageSetup;
}

Application_t::Application_t(const Environment_t& environment)
    : m_environment(environment), m_currentProduct(tdb::Product_t::GetEmpty()), m_recentFiles(kRecentFileCount) {
  Application_t* none = nullptr;
  // One application object per process; a second one is a program fault.
  glo::Assert(g_application.compare_exchange_strong(none, this), "Application", __LINE__);
}

Application_t::~Application_t() {
  if (m_idleBound && wxTheApp != nullptr) wxTheApp->Unbind(wxEVT_IDLE, &Application_t::OnIdleEvent, this);
  g_application.store(nullptr);
}

const win::AppMetaData_t& Application_t::Meta() const {
  return m_environment.metaData != nullptr ? *m_environment.metaData : win::GetAppMetaData();
}

void Application_t::Step(std::string_view name) {
  win::DebugServer_t& log = win::GetDebugServer();
  if (log.IsEnabled()) log << "Start-up: " << std::string(name) << "\n";
  if (m_stepListener) m_stepListener(name);
}

bool Application_t::InitInstance(const std::vector<std::wstring>& params) {
  // Drawing needs no start here: the renderers start on first use. The
  // user-data images are the program's to release at exit.
  Step("StartDrawing");
  map::SetSharedResourceRelease(map::kReleaseWaypointImages, [] { vdb::WaypointImages_t::ClearAll(); });
  Step("LoadLanguageDll");
  const bool loaded = m_environment.language.IsSet()
                          ? afx::LoadLanguageDll(&m_languageModule, m_environment.language.Get())
                          : afx::LoadLanguageDll(&m_languageModule);
  if (!loaded) {
    m_failed = true;
    return false;
  }
  // The display's feature switches walk the map's category tree, whose
  // names come from the language module.
  map::SetDisplayCategoryTree(
      std::make_shared<map::SearchParametersCategoryTree_t>(std::make_shared<mpl::MdbSearchParameters_t>()));

  bool result = false;
  try {
    result = StartUp(params);
  } catch (...) {
    // The splash window would hide the failure's message.
    m_splash.reset();
    HandleStartupFailure(std::current_exception());
    m_failed = true;
    result = false;
  }
  m_splash.reset();
  if (!result && m_frame != nullptr) {
    MainFrame_t* frame = m_frame;
    m_frame = nullptr;
    frame->Destroy();
  }
  return result;
}

bool Application_t::StartUp(const std::vector<std::wstring>& params) {
  Step("InstallSeTranslator");
  win::InstallSeTranslator();

  Step("InstallErrorDialog");
  err::GetErrorDialog() = err::GetFallbackDialog();
  err::InstallErrorReporting();
  // The devices show their transfer dialogs through the runners (a part of
  // the error dialog's step: the startup steps are fixed).
  kdx::InstallTransferDialogs();
  InstallRouteCalculation();

  Step("RaiseOpenFileLimit");
  RaiseOpenFileLimit(kMaxOpenStreams);

  Step("CheckBuild");
  if (Meta().IsRelease() && !Meta().IsOfficialBuild()) {
    // Only the official build account makes releases; anyone else's build
    // fails this check and says why, and how to make one that starts.
    glo::Assert_t failure("Application", __LINE__);
    failure.AppendMessage(L"This program is a release build, but it was built by the account \"" +
                          Meta().GetBuildAccount() + L"\", not by the official build account \"" +
                          Meta().GetOfficialBuildAccount() +
                          L"\", so it does not start. Build it again with -DVD_BUILD_TYPE=Internal "
                          L"(the default), Alpha or Beta on the CMake configure line.");
    throw failure;
  }

  // Common controls and OLE have no counterpart to start on this system.
  Step("InitCommonControls");
  Step("OleInitialize");

  Step("CheckToolBarLayout");
  CheckToolBarLayoutVersion(win::GetSettingsKey());

  Step("RegisterWindowClass");
  RegisterWindowClass(Meta().GetClassNameGuid());
  m_windowClassRegistered = true;

  Step("SetRegistryKey");
  Step("LoadStdProfileSettings");
  m_recentFiles.Load(GetRecentFileKey());
  m_profileLoaded = true;

  Step("SplashWindow");
  {
    Registry_t& settings = Registry_t::Instance();
    const int display = settings.FrameRect().IsSet() ? DisplayOf(settings.FrameRect().Get()) : -1;
    try {
      m_splash = std::make_unique<afx::SplashWindow_t>(m_environment.splashImage, L"PNG", display);
    } catch (const gdi::ImageLoadFailed_t&) {
      win::ShowMessageBox(FormatText(9438, {ProductName()}), win::kMbIconWarning);
      m_startupAborted = true;
      m_failed = true;
      return false;
    }
    Step("ShowCommand");
    glo::Optional_t<bool> startMaximized;
    if (settings.StartMaximized().IsSet()) startMaximized = settings.StartMaximized().Get();
    m_showCommand = AdjustShowCommand(m_showCommand, startMaximized);
  }

  // The document, frame and view classes are fixed: there is one template.
  Step("DocumentTemplate");

  Step("AllowNoProducts");
  tdb::AllowNoProducts(true);

  Step("CurrentProduct");
  m_currentProduct = SelectStartProduct(tdb::ProductDir_t::Instance(), tdb::Registry_t::Instance().GetMRUProduct());

  // No software update has left an installer behind yet.
  Step("DeleteDownloadedInstaller");

  Step("ParseCommandLine");
  ParseCommandLine(params, m_commandLine);

  const glo::Optional_t<std::wstring> webLink = m_commandLine.GetWebLinkFile();
  if (webLink.IsSet()) {
    Step("InstallWebLinkFile");
    wlx::InstallWebLinkFile(webLink.Get(), true);
    return false;
  }

  Step("ProcessShellCommand");
  if (!ProcessShellCommand()) {
    m_failed = true;  // the refusal has been shown
    return false;
  }

  if (m_commandLine.IsSlave()) {
    Step("SlaveMode");
    map::SlaveModeManager_t::Instance().SetSlave(true);
  }

  Step("DebugLog");
  win::GetDebugServer().SetEnabled(m_commandLine.IsDebug());

  Step("StartTileQueue");
  map::TileQueueManager_t::Instance();

  Step("MapWindow");
  MainFrame_t& frame = GetMainFrame();
  vd::MapWindow_t& mapWindow = frame.GetMapWindow();
  mapWindow.ShowMapLayers();

  Step("SetMainWindow");
  win::SetMainWindow(&frame);

  Step("SetProduct");
  ShowProduct();

  Step("MiniMap");
  if (Registry_t::Instance().ShowMiniMap().Get()) {
    MiniMapWindow_t& mini = frame.GetMiniMapWindow();
    mini.Show();
    mini.Update();
    mini.Raise();
  }

  Step("ToolBarsAndMenus");
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  frame.GetToolBarView().FillProductBox(products, mapWindow.GetProductSelection());
  frame.GetToolBarView().FillScaleBox(mapWindow.GetZoomLevel());
  frame.RecalcLayout();
  frame.GetToolBarView().FillDetailBox();
  frame.RecalcLayout();
  frame.BuildScaleMenu();
  frame.BuildDetailMenu();
  frame.DockToolBars();

  Step("DragAcceptFiles");
  frame.DragAcceptFiles(true);

  Step("Focus");
  mapWindow.SetFocus();

  // The list pages come with the form view.
  Step("FormView");
  Step("RichEdit");

  Step("CloseSplash");
  m_splash.reset();

  Step("MapUpdateNotice");
  std::vector<const tdb::Product_t*> outdated;
  products.GetOutdatedProducts(outdated);
  // The notice dialog comes with the product directory; none is outdated yet.
  ShowDemoNoteOnce(products, frame);

  if (!m_idleBound && wxTheApp != nullptr) {
    wxTheApp->Bind(wxEVT_IDLE, &Application_t::OnIdleEvent, this);
    m_idleBound = true;
  }
  Step("Started");
  return true;
}

Document_t& Application_t::GetDocument() {
  glo::Assert(m_document != nullptr, "Application", __LINE__);
  return *m_document;
}

bool Application_t::ProcessShellCommand() {
  if (!m_document) m_document = std::make_unique<Document_t>(m_documentHost);
  auto* frame = new MainFrame_t(*m_document, Meta().GetClassNameGuid());
  m_frame = frame;
  // The frame is deleted at the window system's leisure and may outlive this
  // object; the handler then finds the application gone and does nothing.
  const std::weak_ptr<Application_t*> self = m_self;
  frame->Bind(wxEVT_DESTROY, [self, frame](wxWindowDestroyEvent& e) {
    // The main window going away ends the main loop, as the quit message
    // does; a frame dropped by a failed start-up was let go before.
    const auto app = self.lock();
    if (app && e.GetEventObject() == frame && (*app)->m_frame == frame) {
      (*app)->m_frame = nullptr;
      if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
    }
    e.Skip();
  });
  if (m_commandLine.GetShellCommand() == ShellCommandLine_t::kFileOpen) {
    // A file that cannot be opened has been reported; start-up ends.
    if (!m_document->OpenDocumentFile(m_commandLine.GetFileName())) return false;
  } else {
    m_document->OnNewDocument();
  }
  frame->UpdateTitle();
  if (m_showCommand == kSwShowMaximized) frame->Maximize();
  if (m_showCommand == kSwShowMinimized) frame->Iconize();
  if (m_showCommand != kSwHide) frame->Show();
  if (IsCloseAfterFirstViewRequested()) CloseAfterFirstView(*frame);
  return true;
}

void Application_t::ShowProduct() {
  vd::MapWindow_t& mapWindow = GetMainFrame().GetMapWindow();
  const std::wstring prompt = FormatText(10519, {m_currentProduct.GetName()}) + LoadText(6166);
  try {
    mapWindow.ApplyProduct(m_currentProduct, prompt, {});
  } catch (const fil::MediaUnavailable_t&) {
    m_currentProduct = tdb::Product_t::GetEmpty();
    mapWindow.ApplyProduct(m_currentProduct, {}, {});
  } catch (const mpl::MdbException_t&) {
    ShowProductProblem(mapWindow);
  } catch (const mpl::MapException_t&) {
    ShowProductProblem(mapWindow);
  } catch (const glo::LocaleDoesNotExist_t&) {
    // The splash window would hide the message.
    m_splash.reset();
    win::ShowMessageBox(LoadText(8941), win::kMbOk);
    m_currentProduct = tdb::Product_t::GetEmpty();
    mapWindow.ApplyProduct(m_currentProduct, {}, {});
  }
  GetMainFrame().UpdateTitle();
}

void Application_t::ShowProductProblem(vd::MapWindow_t& mapWindow) {
  win::ShowMessageBox(FormatText(5797, {m_currentProduct.GetName()}), win::kMbIconWarning);
  m_currentProduct = tdb::Product_t::GetEmpty();
  mapWindow.ApplyProduct(m_currentProduct, {}, {});
}

int Application_t::Run() {
  return RunGuarded([] { return wxTheApp != nullptr ? wxTheApp->MainLoop() : 0; });
}

int Application_t::RunGuarded(const std::function<int()>& loop) {
  try {
    return loop();
  } catch (...) {
    m_failed = true;
    HandleLoopFailure(std::current_exception(), [] {
      const tdb::Product_t& p = GetMainFrame().GetMapWindow().GetProductSelection();
      return err::GetActiveProductText(p);
    });
    return 0;
  }
}

void Application_t::OnIdleEvent(wxIdleEvent& event) {
  event.Skip();
  if (OnIdle(m_idleCount)) {
    ++m_idleCount;
    event.RequestMore();
  } else {
    m_idleCount = 0;
  }
}

bool Application_t::OnIdle(long /*count*/) {
  // The window system updates command states by itself.
  try {
    return GetMainFrame().GetMapView().GetMapWindow().OnIdle() != 0;
  } catch (const glo::WindowDoesNotExist_t&) {
    return false;
  }
}

int Application_t::ExitInstance() {
  if (m_idleBound && wxTheApp != nullptr) {
    wxTheApp->Unbind(wxEVT_IDLE, &Application_t::OnIdleEvent, this);
    m_idleBound = false;
  }
  if (m_windowClassRegistered) {
    Step("UnregisterWindowClass");
    UnregisterWindowClass(Meta().GetClassNameGuid());
    m_windowClassRegistered = false;
  }
  if (!m_startupAborted) {
    Step("ShutdownTileQueue");
    // Only a running queue is stopped; starting one to stop it serves nobody.
    if (map::TileQueueManager_t::IsStarted()) map::TileQueueManager_t::Instance().Shutdown();
    Step("ReleaseSharedResources");
    map::ReleaseSharedResources();
  }
  // The framework's profile: only a list that was loaded is written back.
  if (m_profileLoaded) {
    Step("SaveStdProfileSettings");
    try {
      m_recentFiles.Save(GetRecentFileKey());
    } catch (const win::RegException_t& e) {
      err::FatalDialog_t{e};
    }
  }
  return 0;
}

}  // namespace vd
