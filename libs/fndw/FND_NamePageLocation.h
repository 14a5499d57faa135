#pragma once
// The part of the name pages that narrows a find to a place: the "City:",
// "State/Province:" and "Country:" fields of the address, intersection and
// feature pages (and, with a city field of its own, of the directory city
// page). What the user chose lives in the find settings (shared by
// the three pages), is confirmed against the directory each time a page
// becomes active (a value the directory does not know is forgotten, in the
// registry too), and is written to the registry when a page finds.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx/AFX_DialogTemplate.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_MdrFunctors.h"
#include "fndw/FND_NameDialog.h"
#include "mpl/MPL_MapDirectory.h"
#include "win/WIN_RegValue.h"

namespace fnd {

// A control of a page made in code when no language pack gives the
// template: kind 'l' a label, 'e' an edit, 'b' a button, 'c' a drop-down
// list.
struct PageControl_t {
  char kind;
  int id;
  const char* text;
  afx::DlgRect_t rect;
};
void BuildPageControls(wxWindow& page, unsigned templateId, const afx::DlgRect_t& size,
                       const std::vector<PageControl_t>& controls);

// Loads a remembered text into a field: an empty one clears it, one the
// directory does not confirm is emptied, also in the registry. A disabled
// field is left alone.
template <class F>
void LoadRemembered(DropDownEditCtrl_t<F>& field, win::RegValue_t<std::wstring>& setting) {
  if (!field.Get()->IsEnabled()) return;
  if (setting.Get().empty()) {
    field.ClearCurrent();
    return;
  }
  if (!field.Confirm(setting.Get())) setting.Set(std::wstring());
}

// A field over its functor; a directory without such places disables it
// and forgets its remembered value (in memory).
template <class F>
void InitializeField(wxWindow& page, afx::DropDownEditCtrlListener_t& listener, DropDownEditCtrl_t<F>& field, int id,
                     std::unique_ptr<F> functor, bool has, win::RegValue_t<std::wstring>& setting) {
  field.Initialize(&page, id, &listener);
  field.SetFunctor(std::move(functor));
  if (has) return;
  field.ClearCurrent();
  field.Get()->Disable();
  setting.Cache(std::wstring());
}

// What a field holds for its setting: the chosen name, or (where free
// text is allowed) the text typed since.
template <class F>
std::wstring GetFieldText(const DropDownEditCtrl_t<F>& field) {
  const std::wstring box = field.Get()->GetValue().ToStdWstring();
  const afx::DropDownItem_t& current = field.GetCurrent();
  if (current.value != -1 && (box == current.text || box == current.display)) return current.text;
  return box;
}

// The field's setting (in memory) from what it holds; a disabled field
// keeps the setting.
template <class F>
void StoreField(const DropDownEditCtrl_t<F>& field, win::RegValue_t<std::wstring>& setting) {
  if (field.Get()->IsEnabled()) setting.Cache(field.AllowsFreeText() ? GetFieldText(field) : field.GetFullName());
}

// The "City:", "State/Province:" and "Country:" fields of a page, each kept
// in its find setting. The city field's functor and setting are the page's
// (the location of the address, intersection and feature pages keeps its
// city in AddressCityName, the directory city page in FeatureCityName);
// state and country are the same everywhere.
template <class CityF>
class LocationFields_t {
 public:
  static constexpr int kIdCity = 6291, kIdState = 6292, kIdCountry = 6293;
  using CitySetting_t = win::RegValue_t<std::wstring> Registry_t::*;

  LocationFields_t(CitySetting_t citySetting, bool freeCity) : m_citySetting(citySetting), m_city(freeCity) {}
  // The functors installed; a directory without cities (when the page asks
  // for them), states or countries disables the field.
  void Initialize(wxWindow& page, afx::DropDownEditCtrlListener_t& listener, mpl::MapDirectory_t& directory,
                  std::unique_ptr<CityF> city, bool hasCities);
  // The page became active: every field from its setting.
  void Load();
  // Every field's setting from what it holds.
  void StoreFields();
  // The page is left: StoreFields after a first activation.
  void StoreAll();
  // One field's setting; false for a control that is none of the three.
  bool Store(int controlId);
  // Writes the settings that hold a value to the registry.
  void Save();
  // Empties the three settings and fields.
  void Reset();

  DropDownEditCtrl_t<CityF>& GetCity() { return m_city; }
  DropDownEditCtrl_t<StateSearchFunctor_t>& GetState() { return m_state; }
  DropDownEditCtrl_t<CountrySearchFunctor_t>& GetCountry() { return m_country; }

 private:
  std::array<win::RegValue_t<std::wstring>*, 3> GetSettings() const;

  CitySetting_t m_citySetting;
  DropDownEditCtrl_t<CityF> m_city;
  DropDownEditCtrl_t<StateSearchFunctor_t> m_state{false};
  DropDownEditCtrl_t<CountrySearchFunctor_t> m_country{false};
  bool m_loaded = false;
};

class NamePageLocation_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr int kIdCity = 6291, kIdState = 6292, kIdCountry = 6293;

  void OnSetActive() override { m_location.Load(); }
  void OnKillActive() override { m_location.StoreAll(); }
  // Writes the city, state and country that hold a value to the registry.
  void SaveLocation() { m_location.Save(); }
  // Empties the three settings and fields.
  void ResetLocation() { m_location.Reset(); }
  // The remembered value of a field becomes its chosen name.
  int OnDropDownEditChanged(int controlId) override;

  DropDownEditCtrl_t<CitySearchFunctor_t>& GetCityField() { return m_location.GetCity(); }
  DropDownEditCtrl_t<StateSearchFunctor_t>& GetStateField() { return m_location.GetState(); }
  DropDownEditCtrl_t<CountrySearchFunctor_t>& GetCountryField() { return m_location.GetCountry(); }

 protected:
  NamePageLocation_t(NameDialog_t& owner, wxWindow* sheet, unsigned templateId, bool streetCities);
  // After the derived page made its controls.
  void InitializeLocation();
  // Every field's remembered value from what it holds.
  void StoreLocation();
  NameDialog_t& GetOwner() const { return m_owner; }
  mpl::MapDirectory_t& GetDirectory() const;
  const std::set<std::uint32_t>& GetMaps() const;

 private:
  NameDialog_t& m_owner;
  LocationFields_t<CitySearchFunctor_t> m_location;
  bool m_streetCities;
};

}  // namespace fnd
