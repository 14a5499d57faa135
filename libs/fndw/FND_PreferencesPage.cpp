/*
 * Keeps a checked copy of three counts apart from the texts on screen. The constructor fills the
 * copies from the registry settings and the fields from the copies; Exchange takes a text back
 * into its copy only when the number is in range. OnOK writes the copies and reads no field, so
 * OnKillActive has to run first for an edit to be saved.
 */
#include "fndw/FND_PreferencesPage.h"

#include <cwctype>

#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "fnd/FND_Registry.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

constexpr unsigned kMostResults = 2000, kMostRecent = 25, kMostAutoComplete = 50;

const win::ResourceString_t& OutOfRangeText() {
  static const win::ResourceString_t text(PreferencesPage_t::kTextOutOfRange, __FILE__, __LINE__);
  return text;
}

}  // namespace

bool ReadCountText(const std::wstring& text, std::uint32_t& value) {
  std::size_t at = 0;
  while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
  std::uint64_t number = 0;
  bool digits = false;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    digits = true;
    number = number * 10 + static_cast<unsigned>(text[at] - L'0');
    // Held at the limit after each digit, so a text of any length cannot wrap the 64-bit number:
    // "4294967296" goes from 429496729 to 4294967296 and is cut to 4294967295.
    if (number > 0xFFFFFFFFu) number = 0xFFFFFFFFu;
  }
  if (!digits) return false;
  value = static_cast<std::uint32_t>(number);
  return true;
}

PreferencesPage_t::PreferencesPage_t(wxWindow* book)
    : afx::PropertyPage_t(book, kTemplateId),
      m_results(Registry_t::Instance().maxResults.Get()),
      m_recent(Registry_t::Instance().maxRecent.Get()),
      m_autoComplete(Registry_t::Instance().maxAutoComplete.Get()) {
  // Without a loaded template the rows are made here under the same ids, which the fields below
  // are looked up by.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    SetClientSize(afx::DlgSize(*this, {0, 0, 279, 87}));
    const struct Row_t {
      int id, labelId;
      const char* label;
      int top;
    } rows[] = {{kIdResults, wxID_STATIC, "Show this many Found Places:", 12},
                {kIdRecent, kIdRecentLabel, "Remember this many Found Places:", 32},
                {kIdAutoComplete, wxID_STATIC, "Show this many Find Places Auto Complete results:", 52}};
    for (const Row_t& row : rows) {
      const afx::DlgRect_t label{7, row.top + 2, 190, 8}, edit{205, row.top, 40, 14};
      new wxStaticText(this, row.labelId, row.label, afx::DlgPos(*this, label), afx::DlgSize(*this, label));
      new wxTextCtrl(this, row.id, wxString(), afx::DlgPos(*this, edit), afx::DlgSize(*this, edit));
    }
  }
  const std::pair<afx::EditCtrl_t*, std::pair<int, std::uint16_t>> edits[] = {
      {&m_resultsEdit, {kIdResults, m_results}},
      {&m_recentEdit, {kIdRecent, m_recent}},
      {&m_autoCompleteEdit, {kIdAutoComplete, m_autoComplete}}};
  for (const auto& [edit, idAndCount] : edits) {
    edit->Initialize(this, idAndCount.first);
    edit->SetControlId(static_cast<unsigned>(idAndCount.first));
    // Shown by the program: not an edit of the user's.
    edit->Get()->ChangeValue(std::to_wstring(idAndCount.second));
    // Bound only after the first text is in place. Typing the old number again still counts as a
    // change.
    edit->Get()->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      event.Skip();
      SetModified(true);
      m_changed = true;
    });
  }
}

bool PreferencesPage_t::Exchange(afx::EditCtrl_t& edit, std::uint16_t& count, unsigned lowest, unsigned highest) {
  std::uint32_t value = 0;
  if (ReadCountText(edit.Get()->GetValue().ToStdWstring(), value) && value >= lowest && value <= highest) {
    // The copy changes only on success, so a refused text leaves the last good count.
    count = static_cast<std::uint16_t>(value);
    return true;
  }
  win::ShowMessageBox(
      OutOfRangeText().FormatArgs({std::to_wstring(lowest), std::to_wstring(highest)}, __FILE__, __LINE__),
      win::kMbOk);
  edit.Get()->SetFocus();
  return false;
}

bool PreferencesPage_t::OnKillActive() {
  // The && stops at the first refusal, so one message appears at most; fields accepted before it
  // have already updated their copies.
  return Exchange(m_resultsEdit, m_results, 1, kMostResults) && Exchange(m_recentEdit, m_recent, 1, kMostRecent) &&
         Exchange(m_autoCompleteEdit, m_autoComplete, 1, kMostAutoComplete);
}

void PreferencesPage_t::OnOK() {
  if (!m_changed) return;
  Registry_t& settings = Registry_t::Instance();
  settings.maxResults.Set(m_results);
  settings.maxRecent.Set(m_recent);
  settings.maxAutoComplete.Set(m_autoComplete);
  // With the flag cleared, OK after Apply writes nothing unless a field was edited in between.
  m_changed = false;
  SetModified(false);
}

}  // namespace fnd
