#pragma once
// The wizard's sheet: its thirteen pages in index order in a book without
// tabs, the wizard buttons (Back, Next or Finish, Cancel), the run data the
// pages share and the server session, made only when the HTML view may
// show the server's pages. The engine calls of the transitions go through
// the sheet's services.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "PWY_AutomaticTransfer.h"
#include "PWY_Candidates.h"
#include "PWY_PerformUpdates.h"
#include "glo/GLO_SmartPtr.h"
#include "PWY_WizardData.h"
#include "PWY_WizardTransitions.h"

class wxButton;
class wxSimplebook;

namespace upd {
class ServerSession_t;
class Updater_t;
}  // namespace upd

namespace kdx {
class Device_t;
class Finders_t;
}

namespace app {

class WizardPage_t;
class LicensePage_t;
class MultipleLicensesPage_t;
class ErrorPage_t;
class NotesPage_t;
class MultipleUpdatesPage_t;

// What the run hands the wizard: the command line's offline mode and
// folder, the candidates and how a file joins them.
struct WizardContext_t {
  bool offline = false;
  std::string offlineFolder;
  std::string packagePath;
  Candidates_t* candidates = nullptr;
  // The command line's rule-named files (the welcome page's greeting).
  bool ruleNamedFiles = false;
  std::function<bool(const std::string&)> collectUpdateFiles;
  // Makes the server session (none: the machine settings' server).
  std::function<std::unique_ptr<upd::ServerSession_t>()> makeSession;
  // The unit selection page's device finders (none: the device library's).
  std::function<glo::SmartPtr_t<kdx::Finders_t>(bool quickSearch)> createFinders;
  // What the command line hands the transfers, and the application's
  // ended-well flag they set.
  TransferOptions_t transferOptions;
  std::function<void()> endedWell;
  // The pauses while the unit restarts between two updates (none: the
  // user interface thread sleeps).
  std::function<void(unsigned milliseconds)> pause;
};
// The current application's, or an empty one when there is none, as the
// hook in place changes it.
WizardContext_t GetApplicationWizardContext();
// What the application's context is changed by (the tests' unit finders);
// an empty one changes nothing. Returns the one it replaced.
using WizardContextHook_t = std::function<void(WizardContext_t&)>;
WizardContextHook_t SetWizardContextHook(WizardContextHook_t hook);

class WizardSheet_t : public wxPanel {
 public:
  WizardSheet_t(wxWindow* frame, WizardContext_t context);
  ~WizardSheet_t() override;

  WizardPage_t& GetPage(PageId_t id) const;
  // The book the pages are made in.
  wxWindow* GetBookWindow() const;
  PageId_t GetActivePageId() const { return m_active; }
  // Leaves the active page and shows the target (its OnSetActive).
  void SetActivePage(PageId_t id);
  // The target's Back returns to `from`.
  void GoToPage(PageId_t target, PageId_t from);
  // A transition's jump: the error page's code or the multiple updates
  // page's mode first.
  void Jump(const Jump_t& jump, PageId_t from);
  void SetWizardButtons(unsigned mask);
  void ShowCancel(bool show);
  wxButton& GetButton(int id) const;

  WizardData_t& GetData() { return m_data; }
  PageHistory_t& GetHistory() { return m_history; }
  WizardServices_t& GetServices();
  const WizardContext_t& GetContext() const { return m_context; }
  upd::ServerSession_t* GetServerSession() const { return m_session.get(); }
  // The session, or net::NoIe4Support_t.
  upd::ServerSession_t& RequireServerSession() const;
  upd::Updater_t& GetUpdater();
  // The unit chosen on the unit selection page, null when none.
  kdx::Device_t* GetSelectedDevice() const;
  // The multiple-update road's unit, downloads and transfer dialog.
  PerformServices_t& GetPerformServices();

  // A failure the user should not see as a page (an invalid request, no
  // session) ends the wizard; the frame raises it after its modal loop.
  void EndWithFailure(std::exception_ptr failure);

  // The buttons as the user presses them.
  void PressBack();
  void PressNext();
  void PressFinish();
  void PressCancel();

 private:
  class Services_t;
  class PerformServicesImpl_t;
  template <class Page>
  Page& Add(Page* page);
  void Guarded(const std::function<void()>& action);

  WizardContext_t m_context;
  WizardData_t m_data;
  PageHistory_t m_history;
  std::unique_ptr<upd::ServerSession_t> m_session;
  std::unique_ptr<upd::Updater_t> m_updater;
  std::unique_ptr<Services_t> m_services;
  std::unique_ptr<PerformServicesImpl_t> m_performServices;
  wxSimplebook* m_book = nullptr;
  std::vector<WizardPage_t*> m_pages;
  PageId_t m_active = PageId_t::kWelcome;
  bool m_started = false;
};

// The top-level window of a page or sheet.
void EndWizard(wxWindow& window, int result);

}  // namespace app
