#pragma once
// What a user does in a dialog, sent as the toolkit's events: typing into a
// field and moving on, choosing a radio button.

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "AFX_WindowHarness.h"

namespace pltwtest {

inline void EnterText(wxWindow& dialog, int id, const wxString& text) {
  wxTextCtrl& edit = vdwx::FindControl<wxTextCtrl>(dialog, id);
  edit.ChangeValue(text);
  wxFocusEvent lost(wxEVT_KILL_FOCUS, id);
  lost.SetEventObject(&edit);
  edit.GetEventHandler()->ProcessEvent(lost);
}

inline void ChooseRadio(wxWindow& dialog, int id) {
  wxRadioButton& radio = vdwx::FindControl<wxRadioButton>(dialog, id);
  radio.SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, id);
  click.SetEventObject(&radio);
  click.SetInt(1);
  radio.GetEventHandler()->ProcessEvent(click);
}

}  // namespace pltwtest
