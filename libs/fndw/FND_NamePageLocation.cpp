/*
 * Creates a page's controls in code when no template loads, and keeps the city, state and country
 * fields in step with their find settings. Initialize ties the fields to controls that must
 * already exist. Load fills them from the settings on activation, and an edit or leaving the page
 * carries their contents back into the settings in memory. Save is the separate step that writes
 * the chosen values to the registry. The page class at the end supplies the directory, installed
 * maps and city functor.
 */
#include "fndw/FND_NamePageLocation.h"

#include <array>
#include <memory>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "fnd/FND_Registry.h"

namespace fnd {

void BuildPageControls(wxWindow& page, unsigned templateId, const afx::DlgRect_t& size,
                       const std::vector<PageControl_t>& controls) {
  // A loaded template has brought its own controls; creating these as well would put two windows
  // with the same id on the page.
  if (afx::LoadPackTemplate(&page, templateId) != nullptr) return;
  page.SetClientSize(afx::DlgSize(page, size));
  for (const PageControl_t& c : controls) {
    const wxPoint at = afx::DlgPos(page, c.rect);
    const wxSize extent = afx::DlgSize(page, c.rect);
    // Id 0 in the table means the control needs no id of its own.
    const int id = c.id == 0 ? wxID_STATIC : c.id;
    switch (c.kind) {
      case 'l':
        // The page, as parent, owns each control and deletes it, so no pointer is kept here.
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

// --- the three fields

template <class CityF>
void LocationFields_t<CityF>::Initialize(wxWindow& page, afx::DropDownEditCtrlListener_t& listener,
                                         mpl::MapDirectory_t& directory, std::unique_ptr<CityF> city,
                                         bool hasCities) {
  Registry_t& settings = Registry_t::Instance();
  InitializeField(page, listener, m_city, kIdCity, std::move(city), hasCities, settings.*m_citySetting);
  InitializeField(page, listener, m_state, kIdState, std::make_unique<StateSearchFunctor_t>(directory),
                  directory.HasRegions(), settings.stateEditName);
  InitializeField(page, listener, m_country, kIdCountry, std::make_unique<CountrySearchFunctor_t>(directory),
                  directory.HasCountries(), settings.countryEditName);
}

template <class CityF>
std::array<win::RegValue_t<std::wstring>*, 3> LocationFields_t<CityF>::GetSettings() const {
  Registry_t& settings = Registry_t::Instance();
  // Load and Store pick entries by index, so the order must stay city, state, country.
  return {&(settings.*m_citySetting), &settings.stateEditName, &settings.countryEditName};
}

template <class CityF>
void LocationFields_t<CityF>::Load() {
  // From now on StoreAll may write, as the fields are about to reflect the settings.
  m_loaded = true;
  const auto settings = GetSettings();
  LoadRemembered(m_city, *settings[0]);
  LoadRemembered(m_state, *settings[1]);
  LoadRemembered(m_country, *settings[2]);
}

template <class CityF>
void LocationFields_t<CityF>::StoreAll() {
  // A page never shown holds nothing of its own to keep (its empty fields
  // would wipe what another page chose).
  if (m_loaded) StoreFields();
}

template <class CityF>
void LocationFields_t<CityF>::StoreFields() {
  for (const int id : {kIdCity, kIdState, kIdCountry}) Store(id);
}

template <class CityF>
bool LocationFields_t<CityF>::Store(int controlId) {
  // Only in memory: the registry takes them when the page finds.
  const auto settings = GetSettings();
  if (controlId == kIdCity) StoreField(m_city, *settings[0]);
  else if (controlId == kIdState) StoreField(m_state, *settings[1]);
  else if (controlId == kIdCountry) StoreField(m_country, *settings[2]);
  else return false;
  // True says only that the id is one of the three: a disabled field returns it too, with its
  // setting unchanged.
  return true;
}

template <class CityF>
void LocationFields_t<CityF>::Save() {
  // An empty setting is skipped, which leaves the registry's value for it as it was.
  for (win::RegValue_t<std::wstring>* value : GetSettings())
    if (!value->Get().empty()) value->Store();
}

template <class CityF>
void LocationFields_t<CityF>::Reset() {
  for (win::RegValue_t<std::wstring>* value : GetSettings()) value->Cache(std::wstring());
  m_city.ClearCurrent();
  m_state.ClearCurrent();
  m_country.ClearCurrent();
}

// The member definitions live in this source file, so a page with another city functor needs its
// own instantiation here to link.
template class LocationFields_t<CitySearchFunctor_t>;
template class LocationFields_t<FeatureSearchFunctor_t>;

// --- the page location

NamePageLocation_t::NamePageLocation_t(NameDialog_t& owner, wxWindow* sheet, unsigned templateId, bool streetCities)
    : NamePageIntf_t(sheet, templateId),
      m_owner(owner),
      m_location(&Registry_t::addressCityName, false),
      m_streetCities(streetCities) {}

mpl::MapDirectory_t& NamePageLocation_t::GetDirectory() const { return m_owner.GetDirectory(); }

const std::set<std::uint32_t>& NamePageLocation_t::GetMaps() const { return m_owner.GetInstalledMaps(); }

namespace {

// The directory lists cities when a search from the empty name finds one.
bool HasCities(mpl::MapDirectory_t& directory) {
  // A closed directory counts as having no cities, which makes Initialize disable the city field.
  if (!directory.IsOpen()) return false;
  const mpl::CityCriteria_t any(std::wstring(), directory.GetLocale(), directory.GetCodePage(), kMatchFromText);
  return !directory.FindCities(any).IsEmpty();
}

}  // namespace

void NamePageLocation_t::InitializeLocation() {
  mpl::MapDirectory_t& directory = GetDirectory();
  m_location.Initialize(*this, *this, directory,
                        std::make_unique<CitySearchFunctor_t>(directory, GetMaps(), m_streetCities),
                        HasCities(directory));
}

// Unlike StoreAll, this does not check for an earlier activation; called before one, it would
// overwrite the settings with the still unloaded contents of the enabled fields.
void NamePageLocation_t::StoreLocation() { m_location.StoreFields(); }

int NamePageLocation_t::OnDropDownEditChanged(int controlId) {
  m_location.Store(controlId);
  return 0;
}

}  // namespace fnd
