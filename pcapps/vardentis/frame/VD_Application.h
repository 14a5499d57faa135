#pragma once
// The application object: start-up, the guarded main loop, idle processing
// and shutdown of the program.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/VD_CommandLineInfo.h"
#include "VD_Document.h"
#include "frame/VD_DocumentWindowHost.h"
#include "VD_RecentFileList.h"
#include "afx/AFX_LanguageDll.h"
#include "glo/GLO_Optional.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_ResourceModule.h"

class wxIdleEvent;
class wxPageSetupDialogData;

namespace win {
class AppMetaData_t;
}
namespace afx {
class SplashWindow_t;
}
namespace vd {
class MapWindow_t;
}

namespace vd {

class MainFrame_t;

// The show commands of the window system that start-up looks at.
enum ShowCommand_t : int { kSwHide = 0, kSwShowNormal = 1, kSwShowMinimized = 2, kSwShowMaximized = 3 };

class Application_t {
 public:
  // What start-up reads from its surroundings; the program takes the real
  // ones, tests give their own.
  struct Environment_t {
    const win::AppMetaData_t* metaData = nullptr;  // null: the program's own
    // Where the language pack is looked for; empty: this process's.
    glo::Optional_t<afx::LanguageEnvironment_t> language;
    int splashImage = 111;  // the PNG resource of the splash window
  };

  Application_t();
  explicit Application_t(const Environment_t& environment);
  ~Application_t();
  Application_t(const Application_t&) = delete;
  Application_t& operator=(const Application_t&) = delete;

  // The start-up sequence; params are the command line without the program.
  // True lets the main loop run; false ends the program (the failure has
  // been shown or reported already).
  bool InitInstance(const std::vector<std::wstring>& params);
  // The main loop under the failure guard: the loop's result, or 0 after a
  // failure was shown or reported (the program then ends without
  // ExitInstance).
  int Run();
  int RunGuarded(const std::function<int()>& loop);
  // The idle hook; true asks for more idle calls.
  bool OnIdle(long count);
  // Unregisters the main window class and, unless the splash picture failed,
  // shuts the tile queue and the shared resources down.
  int ExitInstance();

  // Message 8926 with the product name and the file name, warning icon.
  static void ShowFileNotFound(const std::wstring& fileName);

  // Start-up results.
  bool IsWindowClassRegistered() const { return m_windowClassRegistered; }
  bool IsStartupAborted() const { return m_startupAborted; }
  // Whether the program ends because of a failure (shown or reported),
  // rather than by the user's wish or after installing a web link.
  bool HasFailed() const { return m_failed; }
  int GetShowCommand() const { return m_showCommand; }
  void SetShowCommand(int showCommand) { m_showCommand = showCommand; }
  const CommandLineInfo_t& GetCommandLineInfo() const { return m_commandLine; }
  const tdb::Product_t& GetCurrentProduct() const { return m_currentProduct; }
  // The document; glo::Assert_t before the shell command made it.
  Document_t& GetDocument();
  RecentFileList_t& GetRecentFiles() { return m_recentFiles; }
  // The main frame, or null when there is none (yet or any more).
  MainFrame_t* GetMainWnd() const { return m_frame; }
  // Whether an installed map product supports routing: asked of the product
  // directory once, the answer kept for the run.
  bool SupportsRouting();
  // Counts the OK and Apply presses of the Preferences sheet; the list pages
  // rebuild their lists when it differs from the value they last saw.
  int GetPreferencesGeneration() const { return m_preferencesGeneration; }
  void IncrementPreferencesGeneration() { ++m_preferencesGeneration; }
  // The printer, paper and margins chosen in Print Setup, for the run: the
  // dialog starts from them and the printing commands print with them.
  // The window system's defaults until the user chooses.
  wxPageSetupDialogData& GetPageSetupData();

  // Each start-up and shutdown step, by name, as it is taken; the debug log
  // gets them too while it is on.
  using StepListener_t = std::function<void(std::string_view)>;
  void SetStepListener(StepListener_t listener) { m_stepListener = std::move(listener); }

 private:
  bool StartUp(const std::vector<std::wstring>& params);
  bool ProcessShellCommand();
  void ShowProduct();
  // Map files of the current product that cannot be read: says so and
  // falls back to the empty product.
  void ShowProductProblem(vd::MapWindow_t& mapWindow);
  void Step(std::string_view name);
  const win::AppMetaData_t& Meta() const;
  void OnIdleEvent(wxIdleEvent& event);

  Environment_t m_environment;
  bool m_windowClassRegistered = false;
  bool m_startupAborted = false;
  int m_showCommand = kSwShowNormal;
  win::ModuleHandle_t m_languageModule;
  std::unique_ptr<afx::SplashWindow_t> m_splash;
  CommandLineInfo_t m_commandLine;
  DocumentWindowHost_t m_documentHost;
  std::unique_ptr<Document_t> m_document;
  MainFrame_t* m_frame = nullptr;  // owned by the window system
  // Handed to window handlers as a weak reference, so that a frame deleted
  // after this object sees it gone.
  std::shared_ptr<Application_t*> m_self = std::make_shared<Application_t*>(this);
  tdb::Product_t m_currentProduct;
  RecentFileList_t m_recentFiles;
  StepListener_t m_stepListener;
  bool m_idleBound = false;
  long m_idleCount = 0;
  bool m_profileLoaded = false;
  bool m_failed = false;
  std::optional<bool> m_supportsRouting;
  int m_preferencesGeneration = 0;
  std::unique_ptr<wxPageSetupDialogData> m_pageSetup;
};

// The application object of the process, or null.
Application_t* GetApplication();
// The main frame; glo::WindowDoesNotExist_t (source "MainFrame") when there
// is none.
MainFrame_t& GetMainFrame();

// The show command to start with: maximized when "StartMaximized" holds true
// and the command is neither hidden nor minimized.
int AdjustShowCommand(int showCommand, const glo::Optional_t<bool>& startMaximized);

// The product to start with: the remembered one when the directory has it,
// else the first entry, or the second when there are more (the first
// installed product after "No Map").
const tdb::Product_t& SelectStartProduct(const tdb::ProductDir_t& directory,
                                         const glo::Optional_t<tdb::ProductId_t>& remembered);

// What start-up does with a failure that escaped its steps, and the main
// loop with one that escaped the loop (describe gives the product
// description for reports; its failures leave the description empty).
void HandleStartupFailure(std::exception_ptr failure);
void HandleLoopFailure(std::exception_ptr failure, const std::function<std::wstring()>& describe);

// Whether a main window class of that name is registered in this process.
bool IsWindowClassRegistered(const std::wstring& className);

}  // namespace vd
