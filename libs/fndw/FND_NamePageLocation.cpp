#include "fndw/FND_NamePageLocation.h"

#include <memory>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "fnd/FND_Registry.h"

namespace fnd {

void BuildPageControls(wxWindow& page, unsigned templateId, const afx::DlgRect_t& size,
                       const std::vector<PageControl_t>& controls) {
  if (afx::LoadPackTemplate(&page, templateId) != nullptr) return;
  page.SetClientSize(afx::DlgSize(page, size));
  for (const PageControl_t& c : controls) {
    const wxPoint at = afx::DlgPos(page, c.rect);
    const wxSize extent = afx::DlgSize(page, c.rect);
    const int id = c.id == 0 ? wxID_STATIC : c.id;
    switch (c.kind) {
      case 'l':
        new wxStaticText(&page, id, c.text, at, extent, wxST_ELLIPSIZE_END);
        break;
      case 'e':
        new wxTextCtrl(&page, id, wxString(), at, extent);
        break;
      case 'b':
        new wxButton(&page, id, c.text, at, extent);
        break;
      default:
        new wxChoice(&page, id, at, extent);
        break;
    }
  }
}

NamePageLocation_t::NamePageLocation_t(NameDialog_t& owner, wxWindow* sheet, unsigned templateId, bool streetCities)
    : NamePageIntf_t(sheet, templateId), m_owner(owner), m_streetCities(streetCities) {}

mpl::MapDirectory_t& NamePageLocation_t::GetDirectory() const { return m_owner.GetDirectory(); }

const std::set<std::uint32_t>& NamePageLocation_t::GetMaps() const { return m_owner.GetInstalledMaps(); }

namespace {

// The directory lists cities when a search from the empty name finds one.
bool HasCities(mpl::MapDirectory_t& directory) {
  if (!directory.IsOpen()) return false;
  const mpl::CityCriteria_t any(std::wstring(), directory.GetLocale(), directory.GetCodePage(), kMatchFromText);
  return !directory.FindCities(any).IsEmpty();
}

}  // namespace

void NamePageLocation_t::InitializeLocation() {
  Registry_t& settings = Registry_t::Instance();
  mpl::MapDirectory_t& directory = GetDirectory();
  InitializeField(*this, *this, m_city, kIdCity, std::make_unique<CitySearchFunctor_t>(directory, GetMaps(), m_streetCities),
                  HasCities(directory), settings.addressCityName);
  InitializeField(*this, *this, m_state, kIdState, std::make_unique<StateSearchFunctor_t>(directory), directory.HasRegions(),
                  settings.stateEditName);
  InitializeField(*this, *this, m_country, kIdCountry, std::make_unique<CountrySearchFunctor_t>(directory),
                  directory.HasCountries(), settings.countryEditName);
}

void NamePageLocation_t::OnSetActive() {
  m_loaded = true;
  Registry_t& settings = Registry_t::Instance();
  LoadRemembered(m_city, settings.addressCityName);
  LoadRemembered(m_state, settings.stateEditName);
  LoadRemembered(m_country, settings.countryEditName);
}

void NamePageLocation_t::OnKillActive() {
  // A page never shown holds nothing of its own to keep.
  if (m_loaded) StoreLocation();
}

void NamePageLocation_t::StoreLocation() {
  for (const int id : {kIdCity, kIdState, kIdCountry}) OnDropDownEditChanged(id);
}

int NamePageLocation_t::OnDropDownEditChanged(int controlId) {
  Registry_t& settings = Registry_t::Instance();
  // Only in memory: the registry takes them when the page finds.
  if (controlId == kIdCity && m_city.Get()->IsEnabled()) settings.addressCityName.Cache(m_city.GetFullName());
  if (controlId == kIdState && m_state.Get()->IsEnabled()) settings.stateEditName.Cache(m_state.GetFullName());
  if (controlId == kIdCountry && m_country.Get()->IsEnabled()) settings.countryEditName.Cache(m_country.GetFullName());
  return 0;
}

void NamePageLocation_t::SaveLocation() {
  Registry_t& settings = Registry_t::Instance();
  for (win::RegValue_t<std::wstring>* value :
       {&settings.addressCityName, &settings.stateEditName, &settings.countryEditName})
    if (!value->Get().empty()) value->Store();
}

void NamePageLocation_t::ResetLocation() {
  Registry_t& settings = Registry_t::Instance();
  settings.addressCityName.Cache(std::wstring());
  settings.stateEditName.Cache(std::wstring());
  settings.countryEditName.Cache(std::wstring());
  m_city.ClearCurrent();
  m_state.ClearCurrent();
  m_country.ClearCurrent();
}

}  // namespace fnd
