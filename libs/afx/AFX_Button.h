#pragma once
// A button wrapper that tells whether the button is checked, and the check
// box whose state is remembered in a registry value from one run to the
// next.

#include <wx/control.h>
#include <wx/weakref.h>

#include <string>

#include "afx/AFX_Controls.h"
#include "glo/GLO_NonCopyable.h"
#include "win/WIN_RegValue.h"

class wxWindowDestroyEvent;

namespace afx {

class Button_t : public Ctrl_t<wxControl>, private glo::NonCopyable_t {
 public:
  virtual ~Button_t() = default;
  // A check box, radio button or toggle button that is checked; a push
  // button never is.
  bool IsChecked() const;
};

class CheckBox_t : public Button_t {
 public:
  // The value defaults to false; a stored byte other than 0 or 1 reads as
  // checked and is written back as 1.
  CheckBox_t(const win::RegKey_t& key, const std::wstring& valueName);
  // Stores the state when the box is still there.
  ~CheckBox_t() override;

  // Binds the member to the dialog's check box and checks it when the
  // stored value is true.
  void Initialize(wxWindow* dialog, int controlId);
  const win::RegValue_t<bool>& GetStoredValue() const { return m_value; }

 private:
  void OnDestroy(wxWindowDestroyEvent& event);
  void StoreState();

  win::RegValue_t<bool> m_value;
  wxWeakRef<wxControl> m_window;
};

}  // namespace afx
