/*
 * Applies edited fields to the database as the focus leaves them and settles the journal when the
 * dialog ends. Keys reach OnCharHook first: Tab goes through OnTab, which works out where the
 * focus will land, and Enter applies the field directly. Other focus changes arrive in
 * OnFieldKillFocus, at once or through a deferred check. These paths consult the same two id
 * lists, and m_ending stops a deferred check from applying a field after Cancel or OK.
 */
#include "dialogs/VD_DatabaseDialog.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "win/WIN_RegKey.h"

namespace vd {

DatabaseDialog_t::DatabaseDialog_t(vdb::Database_t& database, unsigned templateId, wxWindow* parent,
                                   std::vector<int> applyFields, std::vector<int> noApplyTargets,
                                   const wxString& title, long style)
    : DatabaseDialog_t(database, templateId, win::GetSettingsKey(), L"Dialog" + std::to_wstring(templateId), parent,
                       std::move(applyFields), std::move(noApplyTargets), title, style) {}

DatabaseDialog_t::DatabaseDialog_t(vdb::Database_t& database, unsigned templateId, const win::RegKey_t& key,
                                   const std::wstring& subKeyName, wxWindow* parent, std::vector<int> applyFields,
                                   std::vector<int> noApplyTargets, const wxString& title, long style)
    : afx::Dialog_t(templateId, key, subKeyName, parent, title, style),
      m_journal(database, this),
      m_applyFields(std::move(applyFields)),
      m_noApplyTargets(std::move(noApplyTargets)) {
  // The hook event travels from the focused window up to the dialog before normal key handling, so
  // the dialog sees Tab and Enter ahead of its controls.
  Bind(wxEVT_CHAR_HOOK, &DatabaseDialog_t::OnCharHook, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  // Closing the window counts as Cancel; the event is not skipped, so the default close handling
  // does not run as well.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

DatabaseDialog_t::~DatabaseDialog_t() = default;

bool DatabaseDialog_t::ApplyField(int /*controlId*/) { return true; }

bool DatabaseDialog_t::IsApplyField(int controlId) const {
  return std::find(m_applyFields.begin(), m_applyFields.end(), controlId) != m_applyFields.end();
}

bool DatabaseDialog_t::IsNoApplyTarget(int controlId) const {
  return std::find(m_noApplyTargets.begin(), m_noApplyTargets.end(), controlId) != m_noApplyTargets.end();
}

bool DatabaseDialog_t::SkipApplyOnKillFocus(const wxFocusEvent& event) const { return SkipApplyFor(event.GetWindow()); }

bool DatabaseDialog_t::SkipApplyFor(const wxWindow* next) const {
  return next == nullptr || next->GetId() == 0 || IsNoApplyTarget(next->GetId());
}

void DatabaseDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  // A second call must not bind again, or one focus change would apply a field twice.
  if (m_fieldsBound) return;
  m_fieldsBound = true;
  for (int id : m_applyFields) {
    // Ids without a window are passed over, so the list may name controls that a dialog does not
    // create.
    if (wxWindow* field = FindWindow(id)) {
      field->Bind(wxEVT_KILL_FOCUS, &DatabaseDialog_t::OnFieldKillFocus, this);
    }
  }
}

void DatabaseDialog_t::OnFieldKillFocus(wxFocusEvent& event) {
  // The control needs the event too, to finish its own handling of the lost focus.
  event.Skip();
  // Taken now because the event is gone by the time the deferred check runs.
  const int id = event.GetId();
  if (event.GetWindow() != nullptr) {
    // The result is not used here, as the focus is already leaving; only Enter acts on a refusal.
    if (!SkipApplyOnKillFocus(event)) ApplyField(id);
    return;
  }
  // This window system does not always say where the focus goes (it does
  // not during Tab navigation): decide once it has arrived. A dialog that
  // ends first applies nothing more.
  CallAfter([this, id] {
    if (!m_ending && !SkipApplyFor(wxWindow::FindFocus())) ApplyField(id);
  });
}

wxWindow* DatabaseDialog_t::ControlHolding(wxWindow* focused) const {
  // Climbs from the focused window to the dialog's direct child. With the focus in an inner text
  // window of a combo box, the first step finds the combo box as parent, and the second returns
  // it.
  for (wxWindow* w = focused; w != nullptr && w != this; w = w->GetParent()) {
    if (w->GetParent() == this) return w;
    if (w->IsTopLevel()) return nullptr;
  }
  return nullptr;
}

wxWindow* DatabaseDialog_t::NextTabStop(wxWindow* control, bool forward) const {
  const std::vector<wxWindow*> children(GetChildren().begin(), GetChildren().end());
  const auto at = std::find(children.begin(), children.end(), control);
  if (at == children.end()) return nullptr;
  const std::size_t n = children.size();
  const std::size_t i = static_cast<std::size_t>(at - children.begin());
  // Past the control in the dialog's order, round to the control itself.
  for (std::size_t step = 1; step <= n; ++step) {
    // Wraps at both ends. With five children, forward from index 4 gives (4 + 1) % 5 = 0, and
    // backward from 0 gives (0 + 5 - 1) % 5 = 4. Adding n before subtracting keeps the unsigned
    // index from going below zero, and step n comes back to the control itself.
    wxWindow* candidate = children[forward ? (i + step) % n : (i + n - step) % n];
    if (candidate->IsShown() && candidate->IsEnabled() && candidate->CanAcceptFocusFromKeyboard()) return candidate;
  }
  return nullptr;
}

void DatabaseDialog_t::OnTab(bool forward, unsigned line) {
  // A key can reach the dialog while the window system still has the focus
  // elsewhere (no window manager gave the dialog the focus, or none has
  // it): then no field of the dialog is being left, and nothing applies.
  wxWindow* focused = ControlHolding(wxWindow::FindFocus());
  if (focused == nullptr) return;
  wxWindow* next = NextTabStop(focused, forward);
  // The caller's base number tells the directions apart in a report: 105 gives 111 for Tab, 129
  // gives 135 for Shift+Tab.
  glo::Assert(next != nullptr, "DatabaseDialog", line + 6);
  if (IsApplyField(focused->GetId()) && IsNoApplyTarget(next->GetId())) ApplyField(focused->GetId());
}

void DatabaseDialog_t::OnTabNext() { OnTab(true, 105); }
void DatabaseDialog_t::OnTabPrevious() { OnTab(false, 129); }

void DatabaseDialog_t::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_TAB && !event.ControlDown()) {
    // Before the dialog moves the focus, while the field still has it.
    if (event.ShiftDown()) {
      OnTabPrevious();
    } else {
      OnTabNext();
    }
  } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    const wxWindow* focused = wxWindow::FindFocus();
    // Returning without Skip swallows the key, which is what keeps a refused value from pressing
    // the default button.
    if (focused != nullptr && IsApplyField(focused->GetId()) && !ApplyField(focused->GetId())) return;
  }
  event.Skip();
}

void DatabaseDialog_t::OnCancel() {
  // Set before the undo, since a focus check may still be queued and would write the field to the
  // database again after it.
  m_ending = true;
  m_journal.Cancel();
  // EndModal is valid only for a dialog shown modally; otherwise only the undo happens here.
  if (IsModal()) EndModal(wxID_CANCEL);
}

void DatabaseDialog_t::OnOK() {
  // Comes before m_ending is set: if the check leaves by exception, the dialog goes on applying
  // fields.
  m_journal.CheckEndOrder();
  m_ending = true;
  if (IsModal()) EndModal(wxID_OK);
}

}  // namespace vd
