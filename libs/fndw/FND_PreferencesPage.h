#pragma once
// The "Find" page of the Preferences sheet (template 6204): how many found
// places the find dialogs show, how many recent finds are remembered and
// how many names the completing fields offer. The counts are read when the
// page is made; leaving the page, OK and Apply check them, and OK and Apply
// write all three after any of them was edited.

#include <cstdint>
#include <string>

#include "afx/AFX_EditCtrl.h"
#include "afx/AFX_PropertySheet.h"

namespace fnd {

class PreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = 6204;
  static constexpr int kIdResults = 6260, kIdRecent = 6261, kIdAutoComplete = 6262, kIdRecentLabel = 6263;
  static constexpr unsigned kTextOutOfRange = 7307;

  explicit PreferencesPage_t(wxWindow* book);
  // The saving exchange: each field in order, within its limits; the first
  // refused one is told (7307 with its limits) and keeps the focus.
  bool OnKillActive() override;
  void OnOK() override;

  std::uint16_t GetResultsCount() const { return m_results; }
  std::uint16_t GetRecentCount() const { return m_recent; }
  std::uint16_t GetAutoCompleteCount() const { return m_autoComplete; }
  bool IsChanged() const { return m_changed; }

 private:
  bool Exchange(afx::EditCtrl_t& edit, std::uint16_t& count, unsigned lowest, unsigned highest);

  afx::EditCtrl_t m_resultsEdit, m_recentEdit, m_autoCompleteEdit;
  std::uint16_t m_results, m_recent, m_autoComplete;
  bool m_changed = false;
};

// The number a count field's text begins with (white space before it is
// skipped, anything after it ignored); none without digits. Numbers too
// large for 32 bits come back as 0xFFFFFFFF, which no limit admits.
bool ReadCountText(const std::wstring& text, std::uint32_t& value);

}  // namespace fnd
