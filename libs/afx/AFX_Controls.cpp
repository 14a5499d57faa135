/*
 * Finds dialog items by id, copies text and check states between them and plain variables, turns
 * Enter into clicks, measures combo box lists and fits a file name's extension to the chosen type.
 * The DDX functions get their control from DataExchange_t, whose saving flag sets the direction of
 * the copy. FileDialog_t keeps its own copy of the filter string; a change of type goes from the
 * handler bound in its constructor through OnTypeChange to ApplyTypeExtension.
 */
#include "afx/AFX_Controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filectrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <vector>

#include "afx/AFX_Dialog.h"
#include "win/WIN_MessageBox.h"

namespace afx {

wxWindow* InitControlMember(wxWindow* parent, int controlId) {
  glo::Assert(controlId != 0 && controlId != -1, __FILE__, __LINE__);
  glo::Assert(parent != nullptr, __FILE__, __LINE__);
  wxWindow* item = parent->FindWindow(controlId);
  // FindWindow tests the window it is called on before its children, so a parent with the same id
  // is returned itself; that counts as a missing item.
  if (item != nullptr && item != parent) return item;
  std::wstring message = L"Resource Id: " + std::to_wstring(controlId);
  const int parentId = parent->GetId();
  // A parent that is itself a dialog item carries an id the templates gave it
  // (wx numbers unnamed windows below zero).
  if (parentId > 0 && !parent->IsTopLevel()) message += L"\nParent Id: " + std::to_wstring(parentId);
  throw BadControlInitialization_t(__FILE__, __LINE__, message);
}

std::wstring GetWindowText(const wxWindow* window) {
  glo::Assert(window != nullptr, __FILE__, __LINE__);
  // Edit fields and combo boxes hold their content apart from the label, so they are tried first;
  // the label serves for other windows.
  if (auto* text = dynamic_cast<const wxTextCtrl*>(window)) return text->GetValue().ToStdWstring();
  if (auto* combo = dynamic_cast<const wxComboBox*>(window)) return combo->GetValue().ToStdWstring();
  return window->GetLabel().ToStdWstring();
}

wxWindow* DataExchange_t::PrepareCtrl(int controlId) const { return GetDlgItem(m_dialog, controlId); }

void DDX_Text(const DataExchange_t& dx, int controlId, std::wstring& value) {
  wxWindow* control = dx.PrepareCtrl(controlId);
  if (dx.IsSaving()) {
    value = GetWindowText(control);
  } else if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
    // ChangeValue sends no wxEVT_TEXT, so handlers do not take the loading of a value for typing.
    text->ChangeValue(wxString(value));
  } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
    combo->SetValue(wxString(value));
  } else {
    control->SetLabel(wxString(value));
  }
}

void DDX_Check(const DataExchange_t& dx, int controlId, bool& value) {
  wxWindow* control = dx.PrepareCtrl(controlId);
  if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
    if (dx.IsSaving()) {
      // The undetermined state of a three-state box is saved as true, and a later load shows it as
      // plainly checked.
      value = check->Get3StateValue() != wxCHK_UNCHECKED;
    } else {
      check->SetValue(value);
    }
    return;
  }
  auto* radio = dynamic_cast<wxRadioButton*>(control);
  glo::Assert(radio != nullptr, __FILE__, __LINE__);  // a check needs a check box or radio button
  if (dx.IsSaving()) {
    value = radio->GetValue();
  } else {
    radio->SetValue(value);
  }
}

namespace {
void Click(wxWindow* button) {
  wxCommandEvent click(dynamic_cast<wxCheckBox*>(button) != nullptr ? wxEVT_CHECKBOX : wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  if (auto* check = dynamic_cast<wxCheckBox*>(button)) {
    // Sending the event does not alter the box, so its state is flipped first and the handlers
    // read the new one, from the control or from the event.
    check->SetValue(!check->GetValue());
    click.SetInt(check->GetValue() ? 1 : 0);
  }
  button->GetEventHandler()->ProcessEvent(click);
}
}  // namespace

bool ClickDefaultOnEnter(const wxKeyEvent& key, wxWindow* focus, wxWindow* fallback) {
  const int code = key.GetKeyCode();
  if (code != WXK_RETURN && code != WXK_NUMPAD_ENTER) return false;
  // Without a focused window not even the fallback is clicked; false tells the caller that the key
  // was not used.
  if (key.ControlDown() || key.ShiftDown() || focus == nullptr) return false;
  const bool isButton = dynamic_cast<wxButton*>(focus) != nullptr || dynamic_cast<wxCheckBox*>(focus) != nullptr ||
                        dynamic_cast<wxToggleButton*>(focus) != nullptr;
  if (isButton) {
    Click(focus);
    return true;
  }
  if (fallback == nullptr) return false;
  Click(fallback);
  return true;
}

int GetComboDropDownWidth(wxComboBox* combo) {
  glo::Assert(combo != nullptr, __FILE__, __LINE__);
  wxClientDC dc(combo);
  dc.SetFont(combo->GetFont());
  const int average = dc.GetCharWidth();
  int widest = 0;
  for (unsigned i = 0; i < combo->GetCount(); ++i) {
    // One average character is added to each item: texts of 40 and 90 pixels with an average of 7
    // give 97. An empty list leaves 0.
    const int width = dc.GetTextExtent(combo->GetString(i)).GetWidth() + average;
    if (width > widest) widest = width;
  }
  // GetMetric returns -1 for a metric the platform lacks; the clamp keeps a missing edge from
  // narrowing the result.
  return widest + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, combo) +
         2 * std::max(0, wxSystemSettings::GetMetric(wxSYS_EDGE_X, combo));
}

int MessageBox(const std::wstring& text, unsigned flags) { return win::ShowMessageBox(text, flags); }

int MessageBoxOkCancel(const std::wstring& text) { return MessageBox(text, win::kMbOkCancel); }

std::wstring ApplyTypeExtension(const std::wstring& name, const std::wstring& filter, int filterIndex) {
  if (name.empty() || filterIndex < 1) return name;
  // Split at '|'; the pattern of type n (from 1) is part 2n - 1 (from 0).
  std::vector<std::wstring> parts;
  std::wstring::size_type start = 0;
  for (;;) {
    const auto bar = filter.find(L'|', start);
    parts.push_back(filter.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  // "GPX files|*.gpx|KML files|*.kml" makes four parts: type 2 gives index 3, "*.kml", while type
  // 3 gives index 5, past the end, and the name stays as it is.
  const std::size_t index = 2 * static_cast<std::size_t>(filterIndex) - 1;
  if (index >= parts.size()) return name;
  std::wstring pattern = parts[index];
  pattern = pattern.substr(0, pattern.find(L';'));  // the first of several patterns
  const auto patternDot = pattern.rfind(L'.');
  if (patternDot == std::wstring::npos) return name;
  const std::wstring extension = pattern.substr(patternDot);
  if (extension.find_first_of(L"*?") != std::wstring::npos) return name;  // "*.*" names no type
  const auto slash = name.find_last_of(L"/");
  const auto dot = name.rfind(L'.');
  // Only a dot after the last slash starts an extension: for ".kml", "track.gpx" becomes
  // "track.kml" and "/maps.d/track" becomes "/maps.d/track.kml".
  const std::wstring stem = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? name.substr(0, dot) : name;
  return stem + extension;
}

FileDialog_t::FileDialog_t(bool open, const wxString& defaultExtension, const wxString& fileName, long style,
                           const wxString& filter, wxWindow* parent)
    : wxFileDialog(parent, wxFileSelectorPromptStr, wxString(), fileName, filter,
                   style | (open ? wxFD_OPEN : wxFD_SAVE)),
      m_filter(filter),
      m_defaultExtension(defaultExtension) {
  Bind(wxEVT_FILECTRL_FILTERCHANGED, [this](wxFileCtrlEvent& e) {
    // Skip lets other handlers of the same event run too.
    e.Skip();
    OnTypeChange(e.GetFilterIndex());
  });
}

void FileDialog_t::OnTypeChange(int wxFilterIndex) {
  const std::wstring name = GetFilename().ToStdWstring();
  if (name.empty()) return;
  // wx counts types from 0 and ApplyTypeExtension from 1, hence the added one.
  const std::wstring changed = ApplyTypeExtension(name, m_filter.ToStdWstring(), wxFilterIndex + 1);
  if (changed != name) SetFilename(wxString(changed));
}

}  // namespace afx
