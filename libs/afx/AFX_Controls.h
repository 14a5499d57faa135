#pragma once
// Small building blocks of every dialog: binding control members to dialog
// items with errors that name the missing id, data exchange for strings and
// flags, Enter on a focused button, combo drop-down widths, and the file
// dialog that follows the chosen file type.

#include <wx/filedlg.h>

#include <string>

#include "glo/GLO_Exception.h"

class wxComboBox;
class wxKeyEvent;
class wxWindow;

namespace afx {

class BadControlInitialization_t : public glo::Exception_t {
 public:
  BadControlInitialization_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : glo::Exception_t(sourceFile, line, message) {}
};

// The dialog item with the id (0 and -1 are internal errors). A missing item
// throws BadControlInitialization_t "Resource Id: <id>", with "\nParent Id:
// <id>" when the parent is itself a control with an id.
wxWindow* InitControlMember(wxWindow* parent, int controlId);

// A typed control member bound to a dialog item.
template <class Base>
class Ctrl_t {
 public:
  void Initialize(wxWindow* parent, int controlId) {
    glo::Assert(m_control == nullptr, __FILE__, __LINE__);  // bound once
    wxWindow* item = InitControlMember(parent, controlId);
    m_control = dynamic_cast<Base*>(item);
    if (m_control == nullptr) {
      throw BadControlInitialization_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(controlId));
    }
  }
  Base* Get() const { return m_control; }
  Base* operator->() const { return m_control; }
  bool IsBound() const { return m_control != nullptr; }

 private:
  Base* m_control = nullptr;
};

std::wstring GetWindowText(const wxWindow* window);

// Dialog data exchange: saving reads the controls into the values, loading
// writes the values into the controls. A missing control throws as
// GetDlgItem does.
class DataExchange_t {
 public:
  DataExchange_t(wxWindow* dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}
  wxWindow* PrepareCtrl(int controlId) const;
  bool IsSaving() const { return m_saving; }

 private:
  wxWindow* m_dialog;
  bool m_saving;
};
void DDX_Text(const DataExchange_t& dx, int controlId, std::wstring& value);
void DDX_Check(const DataExchange_t& dx, int controlId, bool& value);

// Enter (without Ctrl or Shift) on a focused push button or check box clicks
// it; otherwise the fallback button is clicked, if there is one. True when a
// click was sent.
bool ClickDefaultOnEnter(const wxKeyEvent& key, wxWindow* focus, wxWindow* fallback);

// The width that shows the combo box's longest item, with room for the
// scroll bar and the edges.
int GetComboDropDownWidth(wxComboBox* combo);

// Windows-style filters ("GPX files|*.gpx|KML files|*.kml"): the name with
// its extension replaced by the one of the type at filterIndex (from 1); the
// name unchanged when the type has no pattern with an extension.
std::wstring ApplyTypeExtension(const std::wstring& name, const std::wstring& filter, int filterIndex);

// Message boxes with the product name as caption, owned by the main window
// (win::ShowMessageBox): the button pressed, 0 when no box could be shown.
int MessageBox(const std::wstring& text, unsigned flags);
// The same with OK and Cancel.
int MessageBoxOkCancel(const std::wstring& text);

// The file dialog; when the user picks another type, the name typed so far
// takes that type's extension.
class FileDialog_t : public wxFileDialog {
 public:
  FileDialog_t(bool open, const wxString& defaultExtension, const wxString& fileName, long style,
               const wxString& filter, wxWindow* parent);
  const wxString& GetDefaultExtension() const { return m_defaultExtension; }
  // Called when the chosen type changes (index from 0, as wx counts).
  void OnTypeChange(int wxFilterIndex);

 private:
  wxString m_filter;
  wxString m_defaultExtension;
};

}  // namespace afx
