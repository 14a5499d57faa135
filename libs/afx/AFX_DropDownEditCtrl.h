#pragma once
// An edit box that searches as the user types: 250 ms after the last change
// the derived box puts its matches into the drop-down list below it; arrows,
// Enter, Tab, Escape and the mouse pick a match (AFX_DropDownEditCore.h).

#include <wx/timer.h>
#include <wx/weakref.h>

#include "afx/AFX_DropDownEditCore.h"
#include "afx/AFX_EditCtrl.h"

namespace afx {

class DropDownList_t;

class DropDownEditCtrl_t : public EditCtrl_t, public DropDownEditCore_t {
 public:
  explicit DropDownEditCtrl_t(bool allowFreeText);
  ~DropDownEditCtrl_t() override;

  // Binds the box to the dialog's edit and makes its list.
  void Initialize(wxWindow* dialog, int controlId, DropDownEditCtrlListener_t* listener = nullptr);
  DropDownList_t* GetList() const { return m_list; }

 protected:
  void OnFocusGained() override;
  std::wstring GetBoxText() const override;
  void SetBoxText(const std::wstring& text) override;
  void StartSearchTimer(unsigned milliseconds) override;
  void KillSearchTimer() override;

 private:
  void OnText(wxCommandEvent& event);
  void OnLostFocus(wxFocusEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnDone(wxCommandEvent& event);

  DropDownList_t* m_list = nullptr;  // wx owns it
  wxWeakRef<wxWindow> m_popup;
  wxWeakRef<wxTextCtrl> m_box;
  wxTimer m_timer;
  bool m_settingText = false;
};

}  // namespace afx
