#pragma once
// The updater's application object: the start-up decides from the command
// line which way the run takes (the usage text, the automatic transfer to
// the one connected unit, the offline batch of a folder's files, or the
// wizard), and the exit code tells whether a transfer ended well.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "PWY_Candidates.h"
#include "PWY_CommandLineInfo.h"

namespace afx {
class InstanceChecker_t;
}

namespace app {

class WizardFrame_t;

inline constexpr unsigned kUsageMessage = 152;
inline constexpr unsigned kCommandLineErrorMessage = 153;
inline constexpr unsigned kReporterStartMessage = 5602;
// Shown when the language pack is missing or of another version: nothing
// else can be shown then.
inline constexpr const wchar_t* kLanguagePackMessage =
    L"Incorrect or missing language dll file. Please reinstall Pellworthy_LANG.dll.";

class Application_t {
 public:
  // The folder the program file lies in, ending with "/"; where the
  // language pack is looked for and the offline folder by default. Empty:
  // the folder of /proc/self/exe.
  explicit Application_t(std::string programFolder = {});
  ~Application_t();
  Application_t(const Application_t&) = delete;
  Application_t& operator=(const Application_t&) = delete;

  // The application of the process (the last one made), null when none.
  static Application_t* GetCurrent();

  // The whole run on the user interface thread: the start-up and its mode,
  // then ExitInstance's exit code.
  int Run(const std::vector<std::string>& arguments);
  // The start-up; false in every case (no message loop follows).
  bool InitInstance(const std::vector<std::string>& arguments);
  // 0 when a transfer ended well, else 1.
  int ExitInstance();

  // The candidates from an argument (the command line's, the licence
  // page's download, an offline file); shows 154 or 155 when it gives none.
  bool CollectUpdateFiles(const std::string& argument);
  // Every file of the offline folder, one automatic transfer each.
  void RunOfflineBatch();
  // The transfer to the one unit of the automatic mode; false when it did
  // not run.
  bool RunAutomaticTransfer();
  // The Offline switch's path=, else the program's folder.
  std::string GetOfflineFolder() const;
  // The offline folder's "Package.XML", fixed at its first use.
  const std::string& GetPackageXmlPath();

  // The unit software transfer sets it when the file was sent, or when the
  // unit already had that software or newer.
  // Any thread may call it (the transfer worker does).
  void SetEndedWell() { m_endedWell = true; }
  bool HasEndedWell() const { return m_endedWell; }

  const CommandLineInfo_t& GetCommandLine() const { return m_commandLine; }
  Candidates_t& GetCandidates() { return m_candidates; }
  const std::string& GetProgramFolder() const { return m_programFolder; }
  // The wizard while it runs, else null.
  WizardFrame_t* GetWizard() const { return m_wizard; }

 private:
  bool LoadLanguagePack();
  void StartUp(const std::vector<std::string>& arguments);
  void StartReporter();
  void RunWizard();
  void BringWizardForward();
  void ShowMessage(unsigned message, const std::string& argument, unsigned flags) const;

  CommandLineInfo_t m_commandLine;
  Candidates_t m_candidates;
  // Set by a transfer worker, read by the user interface thread.
  std::atomic<bool> m_endedWell{false};
  std::unique_ptr<afx::InstanceChecker_t> m_instance;
  std::string m_programFolder;
  std::string m_packageXmlPath;
  WizardFrame_t* m_wizard = nullptr;
  Application_t* m_previous = nullptr;
};

}  // namespace app
