/*
 * Looks streets up in the map directory by the two names kept in the find settings and starts the
 * owner dialog's search from what the pages hold. SelectStreet puts a chosen pair of names into
 * the settings, ShowStreet shows them, and a page's Find turns them back into a street before it
 * calls the owner's Search. The names and the postal code live in the settings rather than in the
 * pages, so each activation reads them afresh and drops the streets resolved before. A page has to
 * build its controls before InitializeStreetPage, which attaches to them by id.
 */
#include "fndw/FND_NameStreetPages.h"

#include <memory>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "fnd/FND_Registry.h"
#include "fndw/FND_NameCompletion.h"
#include "fndw/FND_SpellNFind.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_CscFilter.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

// The length test comes first, so names of different length never match, whatever the directory's
// comparison makes of them.
bool SameStreetName(const mpl::MapDirectory_t& directory, const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && directory.GetEqual()(a, b);
}

// The first street the base name finds (in a city, when given) whose full
// name is the full name.
glo::Optional_t<mpl::FoundStreet_t> FirstOfFullName(mpl::MapDirectory_t& directory,
                                                   const std::set<std::uint32_t>& maps, const std::wstring& fullName,
                                                   const std::wstring& baseName,
                                                   const mpl::PlaceRestriction_t& place = {}) {
  // The base name only narrows the search: a base such as "Main" can find both "Main St" and "Main
  // Ave", and the full name then decides between them.
  const mpl::StreetCriteria_t criteria(baseName, directory.GetLocale(), directory.GetCodePage(), kMatchBeginning, maps,
                                       place);
  // The first match wins; later streets of the same full name are not looked at.
  for (const mpl::FoundStreet_t& street : directory.FindStreets(criteria))
    if (SameStreetName(directory, directory.GetNameOfEntry(street.entry, kStreetFullName), fullName)) return street;
  return {};
}

// Rows of the two pages' templates, 16 dialog units apart.
constexpr int Row(int n) { return 7 + 16 * n; }
// Six rows fit: Row(5) is 7 + 80 = 87, so a button there covers 86 to 100 of the 111 units.
// Buttons end at 215 + 50 = 265, which leaves the same 7 units on the right as on the left.
constexpr afx::DlgRect_t kPageSize{0, 0, 272, 111};
// The offsets centre the controls of a row on one line: a label of height 8 starts 2 lower, a
// field of height 12 at the row, a button of height 14 one higher, and each has its middle at
// Row(row) + 6.
PageControl_t Label(int row, const char* text) { return {'l', 0, text, {7, Row(row) + 2, 60, 8}}; }
PageControl_t Field(int row, int id) { return {'e', id, "", {70, Row(row), 140, 12}}; }
PageControl_t StreetLabel(int row, int id) { return {'l', id, "", {70, Row(row) + 2, 140, 8}}; }
PageControl_t Button(int row, int id, const char* text) { return {'b', id, text, {215, Row(row) - 1, 50, 14}}; }

}  // namespace

std::int32_t LookUpStreetIndex(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps,
                               const std::wstring& fullName, const std::wstring& baseName) {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  // Without this test an empty name would go to the directory as a search text.
  if (fullName.empty() || baseName.empty()) return -1;
  const glo::Optional_t<mpl::FoundStreet_t> street = FirstOfFullName(directory, maps, fullName, baseName);
  return street.IsSet() ? static_cast<std::int32_t>(street.Get().index) : -1;
}

// Gives the whole record instead of the index. Empty names are not tested here, so the caller does
// it first, as NameAddressPage_t::Find does.
glo::Optional_t<mpl::FoundStreet_t> FindStreet(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps,
                                               const std::wstring& fullName, const std::wstring& baseName) {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  return FirstOfFullName(directory, maps, fullName, baseName);
}

glo::Optional_t<mpl::FoundStreet_t> FindStreetInLocation(mpl::MapDirectory_t& directory,
                                                         const std::set<std::uint32_t>& maps,
                                                         const std::wstring& fullName, const std::wstring& baseName,
                                                         const std::wstring& city, const std::wstring& state,
                                                         const std::wstring& country) {
  glo::Assert(directory.IsOpen() && !city.empty(), __FILE__, __LINE__);
  const unsigned locale = directory.GetLocale();
  // The filter's texts are upper-cased with the directory's locale, as are both sides of the name
  // comparison below, which makes that one ignore case.
  const mpl::CscFilterPtr_t filter = mpl::CreateCscFilter(directory, std::wstring(), ToUpperText(city, locale),
                                                          ToUpperText(state, locale), ToUpperText(country, locale));
  if (!filter) return {};
  const std::wstring upperBase = ToUpperText(baseName, locale);
  // Each city gets both tries before the next one, so a loose match in an earlier city beats an
  // exact full name in a later one.
  for (auto entry = filter->Begin(); entry != filter->End(); ++entry) {
    if (const auto street = FirstOfFullName(directory, maps, fullName, baseName, entry->place); street.IsSet())
      return street;
    // The same search again, now with a weaker test of the names found.
    const mpl::StreetCriteria_t criteria(baseName, locale, directory.GetCodePage(), kMatchBeginning, maps,
                                         entry->place);
    for (const mpl::FoundStreet_t& street : directory.FindStreets(criteria)) {
      const std::wstring name = ToUpperText(directory.GetNameOfEntry(street.entry, kStreetFullName), locale);
      // The base name may stand anywhere in the full name: "MAIN" is held by "N MAIN ST" too. An
      // empty base name would be held by every name, so callers must not pass one.
      if (name.find(upperBase) != std::wstring::npos) return street;
    }
  }
  return {};
}

// --- what the two pages share

NameStreetPage_t::NameStreetPage_t(NameDialog_t& owner, wxWindow* sheet, unsigned templateId, int streets)
    : NamePageLocation_t(owner, sheet, templateId, true), m_streetCount(streets) {
  Registry_t& settings = Registry_t::Instance();
  // The settings objects are shared, so both pages point at the same first street. Both slots are
  // filled whatever the count; the loops stop at m_streetCount and leave the second street alone
  // on a page with one.
  m_streets[0] = {kIdFirstStreet, &settings.firstStreetFullName, &settings.firstStreetBaseName};
  m_streets[1] = {kIdSecondStreet, &settings.secondStreetFullName, &settings.secondStreetBaseName};
}

void NameStreetPage_t::InitializeStreetPage() {
  InitializeLocation();
  mpl::MapDirectory_t& directory = GetDirectory();
  m_postal.Initialize(this, kIdPostalCode, this);
  m_postal.SetFunctor(std::make_unique<PostalCodeSearchFunctor_t>(directory, GetMaps()));
  // Without postal codes in the directory the field stays disabled, and LoadPostalCode and
  // OnDropDownEditChanged go by that state, so the index remains -1. The remembered code is
  // emptied too, or the next SaveEntries would store it again.
  if (!directory.HasPostalCodes()) {
    m_postal.ClearCurrent();
    m_postal.Get()->Disable();
    m_postalCode = -1;
    Registry_t::Instance().postalCode.Cache(std::wstring());
  }
  BindAction(kIdFind, [this] { Find(); });
  BindAction(kIdReset, [this] { Reset(); });
  BindAction(kIdFirstSelect, [this] { SelectStreet(0); });
  if (m_streetCount > 1) BindAction(kIdSecondSelect, [this] { SelectStreet(1); });
  // With no maps there is nothing to search. The address page has no second "Select...", hence the
  // null test.
  if (GetMaps().empty()) {
    for (const int id : {kIdFind, kIdReset, kIdFirstSelect, kIdSecondSelect})
      if (wxWindow* button = FindWindow(id)) button->Disable();
  }
}

void NameStreetPage_t::ShowStreet(const Street_t& street) {
  // The two names are only useful as a pair: the base name finds and the full name decides. If
  // either is missing, both are dropped and the label shows the text for no street.
  if (street.full->Get().empty() || street.base->Get().empty()) {
    street.full->Cache(std::wstring());
    street.base->Cache(std::wstring());
  }
  // Mixed case is for the label alone; the setting keeps its spelling, since the lookup compares
  // against it.
  const std::wstring text = street.full->Get().empty()
                                ? win::ResourceString_t(kTextNoStreet, __FILE__, __LINE__).Get()
                                : MixedCaseText(street.full->Get(), GetDirectory().GetLocale());
  FindWindow(street.label)->SetLabel(wxString(text));
}

void NameStreetPage_t::LoadPostalCode() {
  if (!m_postal.Get()->IsEnabled()) return;
  win::RegValue_t<std::wstring>& remembered = Registry_t::Instance().postalCode;
  m_postalCode = -1;
  if (remembered.Get().empty()) {
    m_postal.ClearCurrent();
    return;
  }
  // A confirmed entry can still carry the value -1, which counts as no code. In that case, as when
  // the text is not confirmed, the remembered text is forgotten.
  if (m_postal.Confirm(remembered.Get()) && m_postal.GetCurrent().value != -1)
    m_postalCode = m_postal.GetCurrent().value;
  else
    remembered.Cache(std::wstring());
}

// Also serves as the refresh after a street was chosen or rejected. Resolved streets go first
// because they belong to the names as they were, and the other page may have changed the shared
// first street meanwhile.
void NameStreetPage_t::OnSetActive() {
  ForgetResolvedStreets();
  for (int i = 0; i < m_streetCount; ++i) ShowStreet(m_streets[i]);
  LoadPostalCode();
  NamePageLocation_t::OnSetActive();
}

int NameStreetPage_t::OnDropDownEditChanged(int controlId) {
  if (controlId != kIdPostalCode) return NamePageLocation_t::OnDropDownEditChanged(controlId);
  if (!m_postal.Get()->IsEnabled()) return 0;
  const std::wstring name = m_postal.GetFullName();
  Registry_t::Instance().postalCode.Cache(name);
  // An emptied field means no code, whatever entry the control still has as its current one.
  m_postalCode = name.empty() ? -1 : m_postal.GetCurrent().value;
  return 0;
}

void NameStreetPage_t::SelectStreet(int which) {
  const Street_t& street = m_streets[which];
  // The dialog opens with the present base name; leaving it other than by OK changes neither
  // setting.
  SpellNFindStreetDialog_t dialog(this, GetDirectory(), GetMaps(), street.base->Get());
  if (dialog.DoModal() != wxID_OK) return;
  street.full->Cache(dialog.GetText());
  // The dialog supplies only the full name, so the base name is read from the directory by the
  // chosen index. Both must be replaced together to stay a pair.
  street.base->Cache(
      GetStreetName(GetDirectory(), static_cast<std::uint32_t>(dialog.GetStreetIndex()), kStreetBaseName));
  OnSetActive();
}

void NameStreetPage_t::Warn(unsigned textId) {
  win::ShowMessageBox(win::ResourceString_t(textId, __FILE__, __LINE__).Get(), win::kMbOk | win::kMbIconWarning);
}

void NameStreetPage_t::SaveEntries() {
  StoreLocation();
  // Called directly so that the field's present text reaches the setting before Store below writes
  // it.
  OnDropDownEditChanged(kIdPostalCode);
  SaveLocation();
  Registry_t::Instance().postalCode.Store();
}

void NameStreetPage_t::Reset() {
  GetOwner().ClearResults();
  // Street names are emptied with Cache, in memory only; this method does not store them.
  for (int i = 0; i < m_streetCount; ++i) {
    m_streets[i].full->Cache(std::wstring());
    m_streets[i].base->Cache(std::wstring());
  }
  ForgetResolvedStreets();
  for (int i = 0; i < m_streetCount; ++i) ShowStreet(m_streets[i]);
  Registry_t::Instance().postalCode.Cache(std::wstring());
  m_postalCode = -1;
  m_postal.ClearCurrent();
  ResetLocation();
}

// --- the address page

NameAddressPage_t::NameAddressPage_t(NameDialog_t& owner, wxWindow* sheet)
    : NameStreetPage_t(owner, sheet, kTemplateId, 1) {
  BuildPageControls(*this, kTemplateId, kPageSize,
                    {Label(0, "Number:"), Field(0, kIdNumber), Label(1, "Street:"), StreetLabel(1, kIdFirstStreet),
                     Button(1, kIdFirstSelect, "Select..."), Label(2, "City:"), Field(2, kIdCity),
                     Label(3, "State/Province:"), Field(3, kIdState), Label(4, "Postal Code:"),
                     Field(4, kIdPostalCode), Label(5, "Country:"), Field(5, kIdCountry),
                     Button(4, kIdFind, "Find"), Button(5, kIdReset, "Reset")});
  // The cast gives null for a missing control as well as for one of another kind, and the
  // assertion catches both.
  m_number = dynamic_cast<wxTextCtrl*>(FindWindow(kIdNumber));
  glo::Assert(m_number != nullptr, __FILE__, __LINE__);
  // ChangeValue sends no text event, so filling the field does not write back to the setting.
  m_number->ChangeValue(wxString(Registry_t::Instance().streetNumber.Get()));
  m_number->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    Registry_t::Instance().streetNumber.Cache(m_number->GetValue().ToStdWstring());
  });
  InitializeStreetPage();
}

std::wstring NameAddressPage_t::GetNameText() const { return Registry_t::Instance().streetNumber.Get(); }

void NameAddressPage_t::Find() {
  Registry_t& settings = Registry_t::Instance();
  const Street_t& street = GetStreet(0);
  if (street.full->Get().empty() || street.base->Get().empty()) {
    Warn(kTextSelectStreet);
    return;
  }
  // Entries are saved before the lookup, so the number and the location stay stored even when the
  // street turns out not to exist.
  SaveEntries();
  settings.streetNumber.Store();
  street.full->Store();
  street.base->Store();
  settings.nameType.Set(kPageType);
  settings.nameSubtype.Set(0);
  const std::wstring& city = settings.addressCityName.Get();
  // Without a city only the exact full name counts; with one, FindStreetInLocation also accepts a
  // name that holds the base name.
  m_found = city.empty() ? FindStreet(GetDirectory(), GetMaps(), street.full->Get(), street.base->Get())
                         : FindStreetInLocation(GetDirectory(), GetMaps(), street.full->Get(), street.base->Get(),
                                                city, settings.stateEditName.Get(), settings.countryEditName.Get());
  if (m_found.IsSet()) {
    // The found street is available through GetFoundStreet only while Search runs; it has to be
    // taken before Search returns, as it is reset right after.
    GetOwner().Search();
    m_found.Reset();
    return;
  }
  Warn(kTextInvalidStreet);
  // The names were stored above, so Set is used here to replace the stored values as well as those
  // in memory.
  street.full->Set(std::wstring());
  street.base->Set(std::wstring());
  OnSetActive();
}

void NameAddressPage_t::Reset() {
  // ChangeValue does not trigger the handler that caches the number, so the setting is emptied
  // separately.
  Registry_t::Instance().streetNumber.Cache(std::wstring());
  m_number->ChangeValue(wxString());
  NameStreetPage_t::Reset();
}

// --- the intersection page

NameIntersectionPage_t::NameIntersectionPage_t(NameDialog_t& owner, wxWindow* sheet)
    : NameStreetPage_t(owner, sheet, kTemplateId, 2) {
  BuildPageControls(*this, kTemplateId, kPageSize,
                    {Label(0, "First Street:"), StreetLabel(0, kIdFirstStreet), Label(1, "Second Street:"),
                     StreetLabel(1, kIdSecondStreet), Button(0, kIdFirstSelect, "Select..."),
                     Button(1, kIdSecondSelect, "Select..."), Label(2, "City:"), Field(2, kIdCity),
                     Label(3, "State/Province:"), Field(3, kIdState), Label(4, "Postal Code:"),
                     Field(4, kIdPostalCode), Label(5, "Country:"), Field(5, kIdCountry),
                     Button(4, kIdFind, "Find"), Button(5, kIdReset, "Reset")});
  InitializeStreetPage();
}

bool NameIntersectionPage_t::Resolve(int which, std::int32_t& index) {
  // An index from an earlier Find is reused. That holds because SelectStreet and Reset, which
  // change the names, set both indices back to -1.
  if (index != -1) return true;
  const Street_t& street = GetStreet(which);
  if (street.full->Get().empty() || street.base->Get().empty()) {
    Warn(kTextSelectStreet);
    return false;
  }
  index = LookUpStreetIndex(GetDirectory(), GetMaps(), street.full->Get(), street.base->Get());
  if (index != -1) return true;
  Warn(kTextInvalidStreet);
  // Only in memory here.
  street.full->Cache(std::wstring());
  street.base->Cache(std::wstring());
  // This forgets both indices: if the first street resolved to 12 and the second fails, the first
  // is -1 again and is looked up anew at the next Find.
  OnSetActive();
  return false;
}

void NameIntersectionPage_t::Find() {
  // The second street is tried only after the first succeeded, so one Find gives at most one
  // warning, and nothing is stored until both are known.
  if (!Resolve(0, m_first) || !Resolve(1, m_second)) return;
  SaveEntries();
  for (const int which : {0, 1}) {
    GetStreet(which).full->Store();
    GetStreet(which).base->Store();
  }
  Registry_t& settings = Registry_t::Instance();
  settings.nameType.Set(kPageType);
  settings.nameSubtype.Set(0);
  GetOwner().Search();
}

}  // namespace fnd
