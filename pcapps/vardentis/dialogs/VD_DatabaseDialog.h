#pragma once
// The base of the dialogs that edit a record of the document in place
// (route, track, waypoint, map-set name): each field is applied to the
// database as the user leaves it, so the map and the lists follow at once;
// every change made while the dialog exists is recorded in a journal of its
// own (VD_DialogJournal.h), which Cancel undoes and which otherwise becomes
// one Undo step of the document.
//
// Leaving a field: a click elsewhere applies it unless the focus goes to a
// no-apply target (Cancel), to no window, or to a window without id; Tab or
// Shift+Tab onto a no-apply target applies it before the focus moves (the
// focus change then skips it); Tab onto any other control leaves it to the
// focus change, so it is applied once; Enter applies it and presses the
// default button only when the value was accepted. Ctrl+Tab goes to the
// dialog unchanged.

#include <vector>

#include "VD_DialogJournal.h"
#include "afx/AFX_Dialog.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"

class wxFocusEvent;
class wxKeyEvent;

namespace vd {

class DatabaseDialog_t : public afx::Dialog_t, public vdb::StdObserver_t {
 public:
  // The window rectangle is kept under the program's settings key, in a
  // sub-key of the template's number ("Dialog<n>"), so dialogs do not share
  // one value.
  DatabaseDialog_t(vdb::Database_t& database, unsigned templateId, wxWindow* parent, std::vector<int> applyFields,
                   std::vector<int> noApplyTargets, const wxString& title = wxString(),
                   long style = wxDEFAULT_DIALOG_STYLE);
  // The window rectangle is kept under the sub-key of that key.
  DatabaseDialog_t(vdb::Database_t& database, unsigned templateId, const win::RegKey_t& key,
                   const std::wstring& subKeyName, wxWindow* parent, std::vector<int> applyFields,
                   std::vector<int> noApplyTargets, const wxString& title = wxString(),
                   long style = wxDEFAULT_DIALOG_STYLE);
  ~DatabaseDialog_t() override;

  // Applies the value shown in the field to the record; false when the value
  // is refused (the subclass says why). The base accepts everything.
  virtual bool ApplyField(int controlId);
  bool IsApplyField(int controlId) const;
  bool IsNoApplyTarget(int controlId) const;
  // For a field's focus change: true when the focus went nowhere, to a
  // window without id, or to a no-apply target. When the event does not
  // name the window, the decision waits until the focus has arrived.
  bool SkipApplyOnKillFocus(const wxFocusEvent& event) const;

  // Binds the apply fields' focus changes (derived dialogs create their
  // controls first, then call this).
  void OnInitDialog() override;
  // Undoes every change since the dialog was built, then ends it.
  virtual void OnCancel();
  // Checks that no dialog built later still records, then ends it.
  virtual void OnOK();

  vdb::Database_t& GetDatabase() const { return m_journal.GetDatabase(); }

 protected:
  // The tab commands: apply the focused field when the focus moves onto a
  // no-apply target.
  void OnTabNext();
  void OnTabPrevious();
  // Undoes the changes since the last completed transaction (a step the
  // user cancelled half-way); the dialog stays open.
  void RollBackOpenTransaction() { m_journal.RollBackOpenTransaction(); }

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnFieldKillFocus(wxFocusEvent& event);
  // The dialog's own control that holds the window with the focus (on this
  // window system the focus may be in a control's inner window), or null
  // when the focus is not in this dialog.
  wxWindow* ControlHolding(wxWindow* focused) const;
  // The dialog's control that Tab (forward) or Shift+Tab would focus next
  // after `control` in the dialog's order, `control` itself when it is the
  // only tab stop; null when the dialog has none.
  wxWindow* NextTabStop(wxWindow* control, bool forward) const;
  void OnTab(bool forward, unsigned line);
  bool SkipApplyFor(const wxWindow* next) const;

  DialogJournal_t m_journal;
  std::vector<int> m_applyFields;
  std::vector<int> m_noApplyTargets;
  bool m_fieldsBound = false;
  // Cancel or OK was pressed: no field is applied any more.
  bool m_ending = false;
};

}  // namespace vd
