#pragma once
// The wizard frame: the one modal dialog (template 202) of the updater's
// run, holding the sheet. The transfer pages tell it that a transfer runs
// (busy: no close box, Escape and closing do nothing) and that it ended
// (idle). Its window menu (Alt+Space, or a right click on the frame outside
// the sheet; the system menu of the platform the program came from) ends
// with the about entry.

#include <exception>
#include <memory>

#include <wx/event.h>
#include <wx/menu.h>

#include "PWY_WizardSheet.h"
#include "afx/AFX_Dialog.h"

namespace app {

inline constexpr unsigned kWizardFrameTemplate = 202;
inline constexpr unsigned kProgramIcon = 106;
inline constexpr unsigned kAboutTemplate = 9305;
inline constexpr unsigned kAboutMenuText = 9309;
// The about entry's command (any command whose value without its low four
// bits is 16).
inline constexpr int kIdAboutCommand = 16;
// The transfer pages' messages to the frame.
inline constexpr unsigned kWmWizardBusy = 0x8016;
inline constexpr unsigned kWmWizardIdle = 0x8015;
wxDECLARE_EVENT(EVT_WIZARD_BUSY, wxCommandEvent);
wxDECLARE_EVENT(EVT_WIZARD_IDLE, wxCommandEvent);
// Posts the message to the wizard frame of the window.
void PostWizardMessage(wxWindow& window, unsigned message);

class WizardFrame_t : public afx::NoRegDialog_t {
 public:
  explicit WizardFrame_t(WizardContext_t context = GetApplicationWizardContext());
  ~WizardFrame_t() override;
  void OnInitDialog() override;
  // The modal run; a failure that ended the wizard is raised after it.
  int RunModal();
  // A later copy of the program asked: the wizard is restored when it is
  // minimised and raised above the other windows.
  void BringForward();

  // The window menu's commands: the about entry shows the about box.
  void OnSysCommand(int id);
  wxMenu& GetSystemMenu() { return m_systemMenu; }
  void ShowSystemMenu();
  // Escape and the close box: nothing while busy.
  void OnCancel();
  bool IsBusy() const { return m_busy; }
  WizardSheet_t& GetSheet() { return *m_sheet; }
  void SetFailure(std::exception_ptr failure) { m_failure = failure; }

 private:
  void OnBusy(wxCommandEvent& event);
  void OnIdle(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);

  WizardSheet_t* m_sheet = nullptr;
  bool m_busy = false;
  wxMenu m_systemMenu;
  std::exception_ptr m_failure;
};

}  // namespace app
