/*
 * Turns a report into a record in the error log and, when it is fatal, shows it in the dialog or
 * through a separate program. LoggingReporter_t::Report is the entry: it sorts by severity and by
 * the updater setting, gathers a dump where one is wanted and calls the matching function. Both
 * fatal paths meet in the Report template, which has LogAndShow log the record first and show it
 * afterwards, and falls back to a plain dialog if that throws. The settings are one shared value
 * behind a mutex, and callers work on copies of it.
 */
#include "errlog/ERR_Reporters.h"

#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

#include "errlog/ERR_Dialog.h"
#include "errlog/ERR_LogFile.h"
#include "errlog/ERR_SystemTexts.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_MiniDump.h"
#include "win/WIN_Path.h"
#include "win/WIN_Process.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"
#include "zip/ZIP_Exception.h"
#include "zip/ZIP_ZipFile.h"

namespace err {

namespace {

// Held only while g_settings is copied in or out, so no thread waits on it during logging or while
// a dialog is open.
std::mutex g_settingsLock;
ReportSettings_t g_settings;

class SystemLauncher_t : public ReporterLauncherIntf_t {
 public:
  bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) override {
    std::vector<std::wstring> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return win::StartProgram(all);
  }
};

constexpr const wchar_t* kReporterName = L"Faultwick";

std::wstring OwnFolder() {
  char buffer[4096];
  // readlink writes no terminating zero, so the returned length alone bounds the path. The folder
  // keeps its last slash: "/opt/app/bin" gives "/opt/app/", ready for a file name to be appended.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  const std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::wstring() : glo::FromUtf8(path.substr(0, slash + 1));
}

// The updater's way of showing a report: the maker's reporter program when
// it is installed; true when it was started, false when it is not there.
// A failed start is told with string 5602 and counts as not shown.
bool LaunchReporterProgram(const ReportSettings_t& settings, int mode) {
  const std::wstring program = FindReporterProgram();
  // False sends LogAndShow on to the dialog, so the user still sees the report.
  if (program.empty()) return false;
  glo::Assert(mode != 2, __FILE__, __LINE__);
  SystemLauncher_t system;
  ReporterLauncherIntf_t* launcher = settings.launcher ? settings.launcher : &system;
  const std::wstring product = win::GetAppMetaData().GetProductName();
  if (launcher->Start(program, {L"/Mode", std::to_wstring(mode), L"/AppName", product})) return true;
  // A message box that fails must not replace the exception thrown below, hence the empty handler.
  try {
    win::ShowMessageBox(win::ResourceString_t(5602, __FILE__, __LINE__).Format(product, __FILE__, __LINE__),
                        win::kMbOk);
  } catch (...) {
  }
  // Passes through LogAndShow to the Report template, which then shows the plain dialog. The
  // record has been handed to the log before this point.
  throw std::runtime_error("the error reporting program did not start");
}

void LogAndShow(const ClientError_t& record) {
  const ReportSettings_t settings = GetReportSettings();
  std::string logText;
  // The record as logged: it also tells of a log set aside on the way, and
  // of what had to give way to keep the log readable.
  std::optional<ClientError_t> logged;
  {
    // The inner block ends the log object, and with it the lock, before anything is shown. A
    // dialog can stay open for long, while another opener waits only 2000 ms for the lock before
    // it fails.
    LogFile_t log(settings.logFolder.empty() ? win::GetAppMetaData().GetProductName() : settings.logFolder);
    log.AddError(record);
    logText = log.GetText();
    // Text and record are both taken while the lock is held, so they describe the same state of
    // the log.
    logged.emplace(log.GetLatestError());
  }
  if (settings.updater && LaunchReporterProgram(settings, 0)) return;
  // Without a dialog in the slot the report is only logged. That still counts as shown, because
  // nothing was thrown.
  if (DialogIntf_t* dialog = GetErrorDialog()) dialog->ShowMessage(*logged, logText);
}

// The record is built by a callable and not passed in ready-made, so that an exception while
// collecting its texts is caught here too and leads to the fallback.
template <class MakeRecord_t>
void Report(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
            const std::string& detail, MakeRecord_t makeRecord) noexcept {
  bool shown = false;
  try {
    const ClientError_t record = makeRecord();
    LogAndShow(record);
    shown = true;
  } catch (...) {
  }
  if (shown) return;
  try {
    // Uses the raw arguments, since the record may never have been completed.
    if (DialogIntf_t* dialog = GetErrorDialog()) dialog->ShowError(sourceFile.c_str(), line, message, detail);
  } catch (...) {
  }
}

}  // namespace

void SetReportSettings(const ReportSettings_t& settings) {
  std::lock_guard<std::mutex> hold(g_settingsLock);
  g_settings = settings;
}

ReportSettings_t GetReportSettings() {
  std::lock_guard<std::mutex> hold(g_settingsLock);
  return g_settings;
}

std::wstring FormatStackTrace(const std::vector<std::uint32_t>& stack) {
  if (stack.empty()) return {};
  std::wstring text = L"\nStack Trace: ";
  wchar_t line[16];
  for (std::uint32_t address : stack) {
    // Break, "0x", eight digits and the closing zero take 12 of the 16 characters.
    std::swprintf(line, 16, L"\n0x%08X", static_cast<unsigned>(address));
    text += line;
  }
  return text;
}

std::wstring BuildRecordText(const std::wstring& extra, const std::wstring& message) {
  std::wostringstream out;
  out << L"\n" << L"Products Installed:" << L"\n" << GetInstalledProductsText();
  return out.str() + extra + message;
}

void ReportFatal(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                 const std::string& detail, const std::wstring& extra, const Attachments_t& attachments) {
  // The attachments are dropped on this path, and no addresses are known here, so both address
  // arguments stay empty.
  if (GetReportSettings().updater) {
    ReportFatalWithAddresses(sourceFile, line, message, detail, extra, {}, {});
    return;
  }
  // Capturing by reference is enough: Report calls the callable before it returns and does not
  // keep it.
  Report(sourceFile, line, message, detail, [&] {
    return ClientError_t(sourceFile, line, BuildRecordText(extra, message), detail, attachments);
  });
}

void ReportFatalWithAddresses(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                              const std::string& detail, const std::wstring& extra,
                              const glo::Optional_t<std::uint32_t>& programAddress,
                              const std::vector<std::uint32_t>& stack) {
  Report(sourceFile, line, message, detail, [&] {
    return ClientError_t(win::GetAppMetaData(), sourceFile, line, BuildRecordText(extra, message), detail,
                         programAddress, stack);
  });
}

void ReportNonFatal(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                    const std::string& detail) noexcept {
  try {
    const ReportSettings_t settings = GetReportSettings();
    ClientError_t record = settings.updater
                               ? ClientError_t(win::GetAppMetaData(), sourceFile, line, message, detail,
                                               glo::Optional_t<std::uint32_t>(), {})
                               : ClientError_t(sourceFile, line, message, detail, {});
    // Has to come before AddError so that the logged record carries the description.
    record.SetUserDescription(std::wstring(kNonFatalDescription));
    LogFile_t log(settings.logFolder.empty() ? win::GetAppMetaData().GetProductName() : settings.logFolder);
    // There is no fallback here as there is for fatal reports: when logging throws, the report
    // ends silently.
    log.AddError(record);
  } catch (...) {
  }
}

std::wstring FindReporterProgram() {
  try {
    // The reporter program must not be started to show its own errors, so under that product name
    // none is found.
    if (win::GetAppMetaData().GetProductName() == kReporterName) return {};
    const std::wstring file = std::wstring(kReporterName) + L".exe";
    const ReportSettings_t settings = GetReportSettings();
    const win::RegKey_t& machine = settings.machineRoot ? *settings.machineRoot : win::GetLocalMachineKey();
    const std::wstring keyPath = L"Software\\Korvex\\Faultwick";
    if (machine.SubKeyExists(keyPath)) {
      const win::RegKey_t key(machine, keyPath, win::RegKey_t::KeyReader_t());
      if (key.HasValue(L"InstallDir")) {
        std::wstring folder = key.GetStringValue(L"InstallDir");
        // A separator is added only where it is missing: "/opt/tools" becomes "/opt/tools/", while
        // a folder ending in either kind of slash stays as it is. A folder set here wins over a
        // program lying beside this one.
        if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L"/";
        return folder + file;
      }
    }
    const std::wstring ownFolder = settings.programFolder;
    const std::wstring beside = (ownFolder.empty() ? OwnFolder() : ownFolder) + file;
    // With an error code the check does not throw; a missing file just leads to the empty result.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(glo::ToUtf8(beside), ignored)) return beside;
  } catch (...) {
  }
  return {};
}

void LoggingReporter_t::Report(const Report_t& r) noexcept {
  try {
    const std::uint16_t line = static_cast<std::uint16_t>(r.line);
    if (r.severity == Severity_t::kNonFatal) {
      ReportNonFatal(r.sourceFile, line, r.message, r.detail);
      return;
    }
    Attachments_t attachments;
    // Decided before the dumps are looked at, so the updater neither zips nor writes one. The call
    // stack goes along twice, as readable text in the extra part and as addresses in the record.
    if (GetReportSettings().updater) {
      ReportFatalWithAddresses(r.sourceFile, line, r.message, r.detail, r.extra + FormatStackTrace(r.callStack), {},
                               r.callStack);
      return;
    }
    // A dump that already exists wins over the wish for a new one; at most one is attached.
    if (!r.miniDumpPath.empty())
      AttachMiniDump(r.miniDumpPath, attachments);
    else if (r.newMiniDump)
      AttachNewMiniDump(attachments);
    ReportFatal(r.sourceFile, line, r.message, r.detail, r.extra, attachments);
  } catch (...) {
  }
}

LoggingReporter_t& GetLoggingReporter() {
  // Built on first use and kept until the program ends, so the pointer given to SetReporter stays
  // valid while the program runs.
  static LoggingReporter_t reporter;
  return reporter;
}

void InstallErrorReporting() { SetReporter(&GetLoggingReporter()); }

void AttachMiniDump(const std::wstring& miniDumpPath, Attachments_t& attachments) noexcept {
  try {
    const win::SplitPath_t split(miniDumpPath);
    const std::wstring zipPath = split.GetDrive() + split.GetDirectory() + split.GetFileName() + L".zip";
    std::error_code ignored;
    // Clears away an archive of the same name from an earlier report; a failure is ignored, as
    // there is usually none.
    std::filesystem::remove(glo::ToUtf8(zipPath), ignored);
    // Caught here and not by the outer handler, so that control still reaches the removal of the
    // dump below.
    try {
      zip::ZipFile_t archive(zipPath);
      archive.overwrite = true;
      archive.AddFile(miniDumpPath, L"");
      archive.Create();
      // Comes after Create, so a zip that could not be written is never listed as an attachment.
      attachments.push_back(Attachment_t{L"MiniDump", zipPath});
    } catch (const zip::Exception_t&) {
      // Only the dump is lost; the report goes on without it.
    } catch (const glo::Exception_t&) {
    }
    std::filesystem::remove(glo::ToUtf8(miniDumpPath), ignored);
  } catch (...) {
  }
}

void AttachNewMiniDump(Attachments_t& attachments) noexcept {
  try {
    const win::MiniDump_t dump;
    // The dump object stays alive until its file has been zipped.
    if (dump.IsWritten()) AttachMiniDump(dump.GetPath(), attachments);
  } catch (...) {
  }
}

}  // namespace err
