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
  Bind(wxEVT_CHAR_HOOK, &DatabaseDialog_t::OnCharHook, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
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
  if (m_fieldsBound) return;
  m_fieldsBound = true;
  for (int id : m_applyFields) {
    if (wxWindow* field = FindWindow(id)) {
      field->Bind(wxEVT_KILL_FOCUS, &DatabaseDialog_t::OnFieldKillFocus, this);
    }
  }
}

void DatabaseDialog_t::OnFieldKillFocus(wxFocusEvent& event) {
  event.Skip();
  const int id = event.GetId();
  if (event.GetWindow() != nullptr) {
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

wxWindow* DatabaseDialog_t::NextTabStop(wxWindow* focused, bool forward) const {
  std::vector<wxWindow*> stops;
  for (wxWindow* child : GetChildren()) {
    if (child->IsShown() && child->IsEnabled() && child->CanAcceptFocusFromKeyboard()) stops.push_back(child);
  }
  const auto at = std::find(stops.begin(), stops.end(), focused);
  if (at == stops.end() || stops.size() < 2) return nullptr;
  const std::size_t i = static_cast<std::size_t>(at - stops.begin());
  return stops[forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size()];
}

void DatabaseDialog_t::OnTab(bool forward, unsigned line) {
  wxWindow* focused = wxWindow::FindFocus();
  glo::Assert(focused != nullptr, "DatabaseDialog", line);
  wxWindow* next = NextTabStop(focused, forward);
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
    if (focused != nullptr && IsApplyField(focused->GetId()) && !ApplyField(focused->GetId())) return;
  }
  event.Skip();
}

void DatabaseDialog_t::OnCancel() {
  m_ending = true;
  m_journal.Cancel();
  if (IsModal()) EndModal(wxID_CANCEL);
}

void DatabaseDialog_t::OnOK() {
  m_journal.CheckEndOrder();
  m_ending = true;
  if (IsModal()) EndModal(wxID_OK);
}

}  // namespace vd
