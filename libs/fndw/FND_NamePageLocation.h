#pragma once
// The part of the name pages that narrows a find to a place: the "City:",
// "State/Province:" and "Country:" fields of the address, intersection and
// feature pages. What the user chose lives in the find settings (shared by
// the three pages), is confirmed against the directory each time a page
// becomes active (a value the directory does not know is forgotten, in the
// registry too), and is written to the registry when a page finds.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx/AFX_DialogTemplate.h"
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

class NamePageLocation_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr int kIdCity = 6291, kIdState = 6292, kIdCountry = 6293;

  void OnSetActive() override;
  void OnKillActive() override;
  // Writes the city, state and country that hold a value to the registry.
  void SaveLocation();
  // Empties the three settings and fields.
  void ResetLocation();
  // The remembered value of a field becomes its chosen name.
  int OnDropDownEditChanged(int controlId) override;

  DropDownEditCtrl_t<CitySearchFunctor_t>& GetCityField() { return m_city; }
  DropDownEditCtrl_t<StateSearchFunctor_t>& GetStateField() { return m_state; }
  DropDownEditCtrl_t<CountrySearchFunctor_t>& GetCountryField() { return m_country; }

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
  DropDownEditCtrl_t<CitySearchFunctor_t> m_city{false};
  DropDownEditCtrl_t<StateSearchFunctor_t> m_state{false};
  DropDownEditCtrl_t<CountrySearchFunctor_t> m_country{false};
  bool m_streetCities;
  bool m_loaded = false;
};

}  // namespace fnd
