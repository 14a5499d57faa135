#pragma once
// Dialog bases: NoRegDialog_t keeps its registered controls anchored while it
// is resized and can enforce a minimum size; Dialog_t also keeps its window
// rectangle in the registry ("Position", 16 bytes).

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "afx/AFX_ResizableWndBase.h"
#include "glo/GLO_Optional.h"
#include "win/WIN_RegValue.h"

namespace afx {

// The dialog item with the id; throws glo::Exception_t "Resource Id: <id>".
wxWindow* GetDlgItem(wxWindow* parent, int controlId);

// A window's rectangle in its parent's client coordinates (screen for a
// top-level window), right and bottom exclusive.
Rect_t GetWindowRect(const wxWindow& window);
Rect_t ToRect(const wxRect& r);

// Return and Escape as a dialog takes them whatever control has the
// keyboard: Return presses the focused push button or else the default one
// (a check box passes it on; a control that takes Return itself keeps it: a
// multi-line edit, a field with its own Enter); Escape cancels even a
// dialog without a Cancel button.
// The dialog bases bind it; a dialog made on wxDialog binds it itself,
// before its own key handlers (which then see the keys first).
void BindDialogKeys(wxDialog& dialog);

class NoRegDialog_t : public wxDialog, public ResizableWndBase_t {
 public:
  // The dialog is created at once (wx windows are made with their object);
  // templateId names its template for derived dialogs that load one.
  NoRegDialog_t(unsigned templateId, wxWindow* parent, const wxString& title = wxString(),
                long style = wxDEFAULT_DIALOG_STYLE);
  ~NoRegDialog_t() override;

  // Forgets the anchors and the minimum size, then runs the dialog; derived
  // dialogs register their controls again in OnInitDialog.
  int DoModal();
  // Derived dialogs register their controls here (it runs before the dialog
  // is first shown). The base copies the main window's icon to a resizable
  // dialog.
  virtual void OnInitDialog();
  // Widens the controls for their texts before GTK first lays the dialog
  // out: wx initialises a dialog only once it shows, and GTK would have
  // given a control narrower than its text less than its minimum.
  // While the dialog is active and no control has the keyboard, its default
  // button takes it, or else its first control that can.
  bool Show(bool show = true) override;

  // The dialog cannot become smaller than it is now.
  void SaveInitialSize();
  const glo::Optional_t<Size_t>& GetMinimumSize() const { return m_minimumSize; }
  unsigned GetTemplateId() const { return m_templateId; }
  bool IsDialogResizable() const { return (GetWindowStyleFlag() & wxRESIZE_BORDER) != 0; }

 protected:
  // The control that has the keyboard as the dialog opens, in place of the
  // one GTK picks (the first in tab order); set in OnInitDialog.
  void SetFirstFocus(wxWindow* control) { m_firstFocus = control; }

  bool m_placementTracked = false;

 private:
  class Window_t;
  void OnInit(wxInitDialogEvent& event);
  void OnSize(wxSizeEvent& event);
  void KeepKeyboardOnAControl();
  // The dialog is where the keys go: the active window, or the modal one
  // the toolkit's grab sends them to.
  bool GetsTheKeys();
  static int OnToolkitEvent(void* widget, void* event, void* dialog);
  void WatchToolkitKeys();
  unsigned long m_keyWatch = 0;

  unsigned m_templateId;
  glo::Optional_t<Size_t> m_minimumSize;
  // The control that holds the keyboard while the default button cannot.
  wxWindow* m_standIn = nullptr;
  wxWindow* m_firstFocus = nullptr;
  std::unique_ptr<Window_t> m_layoutWindow;
};

class Dialog_t : public NoRegDialog_t {
 public:
  // Opens or creates the key subKeyName under parentKey and reads "Position".
  Dialog_t(unsigned templateId, const win::RegKey_t& parentKey, const std::wstring& subKeyName,
           wxWindow* parent, const wxString& title = wxString(), long style = wxDEFAULT_DIALOG_STYLE);

  // Derived dialogs call it at the end of their initialisation.
  virtual void RestorePlacement();
  // Derived dialogs call it when they close; writes only after a restore.
  virtual void SavePlacement();
  // The dialog's own key, under which its parts keep their settings too.
  const win::RegKey_t& GetKey() const { return m_key; }

 private:
  win::RegKey_t m_key;
  win::RegValue_t<win::Rect_t> m_position;
};

}  // namespace afx
