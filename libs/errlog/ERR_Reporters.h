#pragma once
// What a report does: build the record, append it to the error log and show
// it in the error dialog (fatal), or only log it (non-fatal). The program
// installs LoggingReporter_t into the low err library, so every
// err::FatalDialog_t and err::NonFatalError_t ends here.

#include <cstdint>
#include <string>
#include <vector>

#include "err/ERR_Reporter.h"
#include "errlog/ERR_ClientError.h"

namespace win {
class RegKey_t;
}

namespace err {

// Starts the maker's separate error-reporting program (the updater's
// variant). Tests install a fake.
class ReporterLauncherIntf_t {
 public:
  virtual ~ReporterLauncherIntf_t() = default;
  // Starts the program with these arguments; false when it could not start.
  virtual bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) = 0;
};

// How reports are made: the main program's way by default.
struct ReportSettings_t {
  // The log's folder in the private temporary folder; the product name when
  // empty.
  std::wstring logFolder;
  // The updater: records carry the failure's addresses and never a file;
  // the maker's reporter program, when installed, is started instead of the
  // dialog.
  bool updater = false;
  ReporterLauncherIntf_t* launcher = nullptr;  // null: the system's own
  // Where the reporter program is looked for when no machine setting names
  // its folder; the folder of this program when empty.
  std::wstring programFolder;
  // HKEY_LOCAL_MACHINE, whose Software\Korvex\Faultwick names the reporter
  // program's folder; the machine store when null. Not owned.
  const win::RegKey_t* machineRoot = nullptr;
};
void SetReportSettings(const ReportSettings_t& settings);
ReportSettings_t GetReportSettings();

// "\nStack Trace: " and one address a line ("\n0x0001A2F0"); empty for no
// addresses.
std::wstring FormatStackTrace(const std::vector<std::uint32_t>& stack);

// The record text of a fatal report: "\nProducts Installed:\n", the
// installed products, the extra text and the message.
std::wstring BuildRecordText(const std::wstring& extra, const std::wstring& message);

// A fatal report: logged, then shown in the dialog of the slot. Never throws.
void ReportFatal(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                 const std::string& detail, const std::wstring& extra, const Attachments_t& attachments);
// The updater's fatal report, with the failure's addresses.
void ReportFatalWithAddresses(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                              const std::string& detail, const std::wstring& extra,
                              const glo::Optional_t<std::uint32_t>& programAddress,
                              const std::vector<std::uint32_t>& stack);
// A non-fatal report: logged with the description "Nonfatal error log",
// nothing shown. Never throws.
void ReportNonFatal(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                    const std::string& detail) noexcept;

// The path of the maker's reporter program when it is installed: the
// "InstallDir" of the machine key Faultwick, else beside this program; empty
// when it is not there.
std::wstring FindReporterProgram();

class LoggingReporter_t : public ReporterIntf_t {
 public:
  void Report(const Report_t& report) noexcept override;
};
LoggingReporter_t& GetLoggingReporter();

// Start-up: the logging reporter into the low library (the program stores
// its error dialog in the slot first).
void InstallErrorReporting();

// Zips a dump beside itself ("report1.dmp" gives "report1.zip"), appends
// {"MiniDump", zip path} and deletes the dump, also when zipping failed.
void AttachMiniDump(const std::wstring& miniDumpPath, Attachments_t& attachments) noexcept;
// Writes a dump of the process now and attaches it so; nothing when none
// could be written.
void AttachNewMiniDump(Attachments_t& attachments) noexcept;

}  // namespace err
