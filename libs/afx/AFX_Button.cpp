/*
 * Reads the state of bound wx buttons and keeps a check box's state in a registry value between
 * runs. Initialize restores it; then either the window's destruction or the wrapper's destructor,
 * whichever comes first, stores it. Releasing m_window or unbinding the handler keeps the other
 * from storing again.
 */
#include "afx/AFX_Button.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>

namespace afx {

bool Button_t::IsChecked() const {
  if (!IsBound()) return false;
  if (auto* check = dynamic_cast<const wxCheckBox*>(Get())) return check->Get3StateValue() == wxCHK_CHECKED;
  if (auto* radio = dynamic_cast<const wxRadioButton*>(Get())) return radio->GetValue();
  if (auto* toggle = dynamic_cast<const wxToggleButton*>(Get())) return toggle->GetValue();
  return false;
}

CheckBox_t::CheckBox_t(const win::RegKey_t& key, const std::wstring& valueName) : m_value(key, valueName, false) {}

CheckBox_t::~CheckBox_t() {
  if (wxControl* window = m_window.get()) {
    window->Unbind(wxEVT_DESTROY, &CheckBox_t::OnDestroy, this);
    StoreState();
  }
}

void CheckBox_t::Initialize(wxWindow* dialog, int controlId) {
  Ctrl_t<wxControl>::Initialize(dialog, controlId);
  m_window = Get();
  m_window->Bind(wxEVT_DESTROY, &CheckBox_t::OnDestroy, this);
  // A stored false leaves the box as the dialog created it.
  if (m_value.Get()) {
    if (auto* check = dynamic_cast<wxCheckBox*>(Get())) check->SetValue(true);
  }
}

void CheckBox_t::OnDestroy(wxWindowDestroyEvent& event) {
  event.Skip();
  // Destroy events of child windows also climb to their parents.
  if (event.GetEventObject() != m_window.get()) return;
  StoreState();
  m_window.Release();
}

void CheckBox_t::StoreState() {
  try {
    m_value.Set(IsChecked());
  } catch (const glo::Exception_t&) {
    // a setting that cannot be written is not worth a failure at close
  }
}

}  // namespace afx
