#include "PWY_Application.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "PWY_AutomaticTransfer.h"
#include "PWY_UpdateFiles.h"
#include "PWY_WizardFrame.h"
#include "afx/pc/AFX_InstanceChecker.h"
#include "err/ERR_FatalDialog.h"
#include "errlog/ERR_Dialog.h"
#include "errlog/ERR_Reporters.h"
#include "errw/ERRW_ErrorDialog.h"
#include "glo/GLO_CallStack.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "upd/UPD_Installer.h"
#include "upd/UPD_Update.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Error.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Process.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace app {

namespace {

Application_t* g_current = nullptr;

std::string ProgramFolderOfProcess() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw win::Error_t(__FILE__, __LINE__, win::SetLastErrorFromErrno(error.value()));
  return program.parent_path().string() + "/";
}

std::string ProductName() { return glo::ToUtf8(win::GetAppMetaData().GetProductName()); }

}  // namespace

Application_t::Application_t(std::string programFolder)
    : m_programFolder(programFolder.empty() ? ProgramFolderOfProcess() : std::move(programFolder)),
      m_previous(g_current) {
  if (m_programFolder.back() != '/') m_programFolder += '/';
  g_current = this;
}

Application_t::~Application_t() { g_current = m_previous; }

Application_t* Application_t::GetCurrent() { return g_current; }

int Application_t::Run(const std::vector<std::string>& arguments) {
  InitInstance(arguments);
  return ExitInstance();
}

int Application_t::ExitInstance() { return m_endedWell ? 0 : 1; }

void Application_t::ShowMessage(unsigned message, const std::string& argument, unsigned flags) const {
  const win::ResourceString_t text(message, __FILE__, __LINE__);
  win::ShowMessageBox(argument.empty() ? text.Get() : text.Format(glo::FromUtf8(argument), __FILE__, __LINE__), flags);
}

bool Application_t::LoadLanguagePack() {
  // The pack named by the version block, beside the program: every text,
  // template and picture of the run comes from it, so without it (or with
  // one of another version) only this fixed text can be shown.
  const std::wstring path = glo::FromUtf8(m_programFolder) + win::GetAppMetaData().GetResourceFilename();
  bool loaded = false;
  try {
    loaded = !win::GetAppMetaData().GetResourceFilename().empty() &&
             win::SetResourceModule(win::LoadLanguagePack(path));
  } catch (const glo::Exception_t&) {
    loaded = false;
  }
  if (!loaded) win::ShowMessageBox(kLanguagePackMessage, win::kMbOk);
  return loaded;
}

bool Application_t::InitInstance(const std::vector<std::string>& arguments) {
  if (!LoadLanguagePack()) return false;
  try {
    StartUp(arguments);
  } catch (const upd::InvalidRequest_t& e) {
    // The server refused what the updater sent: the report names where it
    // was caught and carries the request.
    err::FatalDialog_t report(__FILE__, __LINE__, static_cast<const std::exception&>(e));
  } catch (const win::StructuredException_t& e) {
    err::FatalDialog_t report(__FILE__, __LINE__, e);
  } catch (const glo::Exception_t& e) {
    err::FatalDialog_t report(e);
  } catch (const std::exception& e) {
    err::FatalDialog_t report(__FILE__, __LINE__, e);
  } catch (...) {
    err::FatalDialog_t report(glo::Exception_t(__FILE__, __LINE__));
  }
  if (m_wizard != nullptr) {
    WizardFrame_t* wizard = m_wizard;
    m_wizard = nullptr;
    wizard->Destroy();
  }
  return false;
}

void Application_t::StartUp(const std::vector<std::string>& arguments) {
  const win::AppMetaData_t& meta = win::GetAppMetaData();
  win::InstallSeTranslator();
  // The updater's reports carry the failure's return addresses.
  err::GetErrorDialog() = err::GetFallbackDialog();
  err::ReportSettings_t settings = err::GetReportSettings();
  settings.updater = true;
  settings.programFolder = glo::FromUtf8(m_programFolder);
  err::SetReportSettings(settings);
  err::InstallErrorReporting();
  glo::SetCallStackCapture(true);

  m_instance = std::make_unique<afx::InstanceChecker_t>(glo::ToUtf8(meta.GetClassNameGuid()));
  if (m_instance->IsAlreadyRunning()) {
    m_instance->ActivateOtherInstance();
    return;
  }
  m_instance->SetActivateHandler([this] { BringWizardForward(); });

  if (meta.IsRelease() && !meta.IsOfficialBuild()) throw glo::Assert_t(__FILE__, __LINE__);

  StartReporter();

  try {
    m_commandLine.ParseArguments(arguments);
  } catch (const ParseError_t&) {
    win::ShowMessageBox(win::ResourceString_t(kCommandLineErrorMessage, __FILE__, __LINE__).Get() +
                            win::ResourceString_t(kUsageMessage, __FILE__, __LINE__).Get(),
                        win::kMbOk);
    return;
  }
  if (m_commandLine.help) {
    ShowMessage(kUsageMessage, {}, win::kMbOk);
    return;
  }
  if (m_commandLine.debug) win::GetDebugServer().SetEnabled(true);
  upd::DeleteOldInstaller();

  if (m_commandLine.offline && m_commandLine.autoRun.IsSet()) {
    RunOfflineBatch();
    return;
  }
  if (CollectUpdateFiles(m_commandLine.fileArgument) && RunAutomaticTransfer()) return;
  RunWizard();
}

void Application_t::StartReporter() {
  const std::wstring reporter = err::FindReporterProgram();
  if (reporter.empty()) return;
  const std::wstring product = win::GetAppMetaData().GetProductName();
  const std::vector<std::wstring> arguments = {L"/Mode", L"1", L"/AppName", product};
  err::ReporterLauncherIntf_t* launcher = err::GetReportSettings().launcher;
  std::vector<std::wstring> command = {reporter};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const bool started = launcher != nullptr ? launcher->Start(reporter, arguments) : win::StartProgram(command);
  // The run does not depend on the reporter.
  if (!started) ShowMessage(kReporterStartMessage, glo::ToUtf8(product), win::kMbOk);
}

bool Application_t::CollectUpdateFiles(const std::string& argument) {
  return app::CollectUpdateFiles(argument, m_commandLine, m_candidates, ProductName(),
                                 [this](unsigned message, const std::string& text, unsigned flags) {
                                   ShowMessage(message, text, flags);
                                 });
}

void Application_t::RunOfflineBatch() {
  for (const std::string& file : ListFolderFiles(GetOfflineFolder()))
    if (CollectUpdateFiles(file)) RunAutomaticTransfer();
}

bool Application_t::RunAutomaticTransfer() { return app::RunAutomaticTransfer(m_commandLine, m_candidates); }

std::string Application_t::GetOfflineFolder() const {
  return m_commandLine.offlinePath.IsSet() ? m_commandLine.offlinePath.Get() : m_programFolder;
}

const std::string& Application_t::GetPackageXmlPath() {
  if (m_packageXmlPath.empty()) m_packageXmlPath = JoinPath(GetOfflineFolder(), "Package.XML");
  return m_packageXmlPath;
}

void Application_t::RunWizard() {
  m_wizard = new WizardFrame_t();
  // A failure that ended the wizard comes out of its run here, after its
  // modal loop, and goes to the start-up's mapping; the frame goes either
  // way.
  std::exception_ptr failure;
  try {
    m_wizard->RunModal();
  } catch (...) {
    failure = std::current_exception();
  }
  WizardFrame_t* wizard = m_wizard;
  m_wizard = nullptr;
  wizard->Destroy();
  if (failure) std::rethrow_exception(failure);
}

void Application_t::BringWizardForward() {
  if (m_wizard != nullptr) m_wizard->BringForward();
}

}  // namespace app
