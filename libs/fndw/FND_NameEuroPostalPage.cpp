/*
 * Searches for places by European postal code together with a street number. The postal code field
 * completes from the codes of the map directory, while the number field is plain text. Both texts
 * are cached in the registry settings, and the search criteria and the name text are read from
 * there, not from the controls. m_chosen holds the record of the code taken from the list, or -1
 * when the field's text stands for none. Find refuses to go on at -1; otherwise it stores the
 * settings and hands over to the owning dialog's search.
 */
#include "fndw/FND_NameEuroPostalPage.h"

#include <memory>

#include <wx/textctrl.h>

#include "fnd/FND_Registry.h"
#include "fndw/FND_NamePageLocation.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

std::vector<NameMatch_t> EuroPostalCodeSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  std::vector<NameMatch_t> found;
  if (!directory.HasEuroPostalCodes()) return found;
  // Even an exact search matches by beginning; Confirm tells a full match from a longer name by
  // comparing the length of the first one found.
  const mpl::EuroPostalCodeCriteria_t criteria(text, directory.GetLocale(), directory.GetCodePage(),
                                               exact ? kMatchBeginning : kMatchFromText, m_maps);
  for (const mpl::FoundEuroPostalCode_t& code : directory.FindEuroPostalCodes(criteria)) {
    if (found.size() >= kMaxFound) break;
    const std::wstring name = code.GetName(directory);
    // The record number travels as the item's value and ends up in m_chosen.
    found.push_back({name, name, name, static_cast<int>(code.record)});
  }
  return found;
}

namespace {
// Top of a row in the page's layout: row 0 is at 7, row 1 at 23.
constexpr int PostalRow(int n) { return 7 + 16 * n; }
}  // namespace

NameEuroPostalCodePage_t::NameEuroPostalCodePage_t(NameDialog_t& owner, mpl::MapDirectory_t& directory,
                                                   const std::set<std::uint32_t>& scope, wxWindow* sheet)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner), m_directory(directory), m_scope(scope) {
  BuildPageControls(*this, kTemplateId, {0, 0, 272, 47},
                    {{'l', 0, "Number:", {7, PostalRow(0) + 2, 60, 8}},
                     {'e', kIdNumber, "", {70, PostalRow(0), 140, 12}},
                     {'l', 0, "Postal Code:", {7, PostalRow(1) + 2, 60, 8}},
                     {'e', kIdPostalCode, "", {70, PostalRow(1), 140, 12}},
                     {'b', kIdFind, "Find", {215, PostalRow(0) - 1, 50, 14}},
                     {'b', kIdReset, "Reset", {215, PostalRow(1) - 1, 50, 14}}});
  Registry_t& settings = Registry_t::Instance();
  m_number = dynamic_cast<wxTextCtrl*>(FindWindow(kIdNumber));
  glo::Assert(m_number != nullptr && FindWindow(kIdFind) != nullptr && FindWindow(kIdReset) != nullptr, __FILE__,
              __LINE__);
  // Shown by the program: no change of the user's.
  m_number->ChangeValue(wxString(settings.streetNumber.Get()));
  m_number->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    event.Skip();
    Registry_t::Instance().streetNumber.Cache(m_number->GetValue().ToStdWstring());
  });
  m_postalCode.Initialize(this, kIdPostalCode, this);
  m_postalCode.SetFunctor(std::make_unique<EuroPostalCodeSearchFunctor_t>(m_directory, m_scope));
  // Without codes to search, the field stays disabled, which also makes OnSetActive return at
  // once, and m_chosen stays -1.
  if (!m_directory.IsOpen() || !m_directory.HasEuroPostalCodes()) {
    m_postalCode.ClearCurrent();
    m_postalCode.Get()->Disable();
    m_chosen = -1;
    settings.euroPostalCode.Cache(std::wstring());
  }
  m_postalCode.Get()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    OnPostalCodeLeft();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunShowingSearchFailure([this] { Find(); }); }, kIdFind);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunShowingSearchFailure([this] { Reset(); }); }, kIdReset);
  if (m_scope.empty()) {
    FindWindow(kIdFind)->Disable();
    FindWindow(kIdReset)->Disable();
  }
}

// The name text of this page is the street number; the postal code goes into MakeCriteria instead.
std::wstring NameEuroPostalCodePage_t::GetNameText() const { return Registry_t::Instance().streetNumber.Get(); }

void NameEuroPostalCodePage_t::OnSetActive() {
  win::RegValue_t<std::wstring>& remembered = Registry_t::Instance().euroPostalCode;
  if (!m_postalCode.Get()->IsEnabled()) return;
  if (remembered.Get().empty()) {
    m_postalCode.ClearCurrent();
    m_chosen = -1;
    return;
  }
  if (m_postalCode.Confirm(remembered.Get())) {
    // Success alone does not mean a record: where free text is allowed, Confirm also accepts the
    // beginning of a longer name, with the value -1.
    m_chosen = m_postalCode.GetCurrent().value;
    return;
  }
  remembered.Cache(std::wstring());
  m_chosen = -1;
}

int NameEuroPostalCodePage_t::OnDropDownEditChanged(int controlId) {
  glo::Assert(controlId == kIdPostalCode, __FILE__, __LINE__);
  OnPostalCodeLeft();
  return 0;
}

void NameEuroPostalCodePage_t::OnPostalCodeLeft() {
  const std::wstring text = m_postalCode.Get()->GetValue().ToStdWstring();
  Registry_t::Instance().euroPostalCode.Cache(text);
  const afx::DropDownItem_t& current = m_postalCode.GetCurrent();
  // A text typed over the choice no longer stands for it.
  const bool shown = !text.empty() && (text == current.text || text == current.display);
  m_chosen = shown ? current.value : -1;
}

// Uses the cached code, so the field's text must be cached beforehand; Find does this through
// OnPostalCodeLeft.
mpl::EuroPostalCodeCriteria_t NameEuroPostalCodePage_t::MakeCriteria() const {
  return mpl::EuroPostalCodeCriteria_t(Registry_t::Instance().euroPostalCode.Get(), m_directory.GetLocale(),
                                       m_directory.GetCodePage(), kMatchBeginning, m_scope);
}

void NameEuroPostalCodePage_t::Find() {
  if (!FindWindow(kIdFind)->IsEnabled()) return;
  // Enter can trigger the button while the field still has the focus, so the text is taken over
  // here too.
  OnPostalCodeLeft();
  if (m_chosen == -1) {
    win::ShowMessageBox(win::ResourceString_t(kTextInvalidPostalCode, __FILE__, __LINE__).Get(), win::kMbOk);
    return;
  }
  Registry_t& settings = Registry_t::Instance();
  settings.euroPostalCode.Store();
  settings.streetNumber.Store();
  settings.nameType.Set(kPageType);
  settings.nameSubtype.Set(0);
  m_owner.Search();
}

void NameEuroPostalCodePage_t::Reset() {
  Registry_t& settings = Registry_t::Instance();
  m_owner.ClearResults();
  settings.streetNumber.Cache(std::wstring());
  // ChangeValue sends no text event, so the cached number had to be emptied separately.
  m_number->ChangeValue(wxString());
  settings.euroPostalCode.Cache(std::wstring());
  m_chosen = -1;
  m_postalCode.ClearCurrent();
}

}  // namespace fnd
