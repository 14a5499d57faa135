#pragma once
// The "Housing Area" page over one map with Japanese address tables
// (template 6215): a prefecture, a city of it and a housing area of that
// city in three completing fields, each open only once the one above has
// an entry; Find lists the housing areas the entries name, at most
// MaxResults of them.

#include <cstdint>
#include <string>

#include "fndw/FND_MdrFunctors.h"
#include "fndw/FND_NameDialog.h"
#include "mpl/MPL_Map.h"

namespace fnd {

// A completing field over a Japanese functor: a pause in typing keeps the
// typed text as far as the search still finds a place (the places are
// found by their readings, so the names need not begin with it).
template <class F>
class JpnDropDownEditCtrl_t : public DropDownEditCtrl_t<F> {
 public:
  JpnDropDownEditCtrl_t() : DropDownEditCtrl_t<F>(false) {}
  // The chosen place's record number, 0 without a choice.
  std::uint32_t GetChosenId() const {
    const int value = this->GetCurrent().value;
    return value <= 0 ? 0u : static_cast<std::uint32_t>(value);
  }

 protected:
  void Search(const std::wstring& text) override {
    wxTextCtrl* box = this->Get();
    const Completion_t c = Complete(this->GetFunctor(), text, GetCaret(*box), GetMaxAutoComplete(), nullptr,
                                    CompletionRule_t::kAnyMatch);
    if (c.beep) Beep();
    if (c.changed) ReplaceBoxText(*box, c.text, c.caret);
    this->GetList()->GetModel().Items() = c.entries;
  }
};

class NameMdbJpnAddressPage_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr unsigned kTemplateId = 6215;
  static constexpr int kPageType = 207;
  static constexpr int kIdPrefecture = 6284, kIdCity = 6285, kIdHousingArea = 6286;

  NameMdbJpnAddressPage_t(NameDialog_t& owner, mpl::Map_t& map, wxWindow* sheet);
  int GetPageType() const override { return kPageType; }
  int GetPageSubtype() const override { return 0; }
  std::wstring GetNameText() const override { return std::wstring(); }
  // An entry taken in the prefecture or the city field: the fields below
  // it lose their entries; the next one opens for the entry's places.
  int OnDropDownEditChanged(int controlId) override;
  void Find();

  JpnDropDownEditCtrl_t<MdbJpnPrefectureSearchFunctor_t>& GetPrefectureField() { return m_prefecture; }
  JpnDropDownEditCtrl_t<MdbJpnCitySearchFunctor_t>& GetCityField() { return m_city; }
  JpnDropDownEditCtrl_t<MdbJpnHousingAreaSearchFunctor_t>& GetHousingAreaField() { return m_housingArea; }

 private:
  // The city and housing-area fields search within the entry above them.
  void FollowChoices();

  NameDialog_t& m_owner;
  JpnDropDownEditCtrl_t<MdbJpnCitySearchFunctor_t> m_city;
  JpnDropDownEditCtrl_t<MdbJpnHousingAreaSearchFunctor_t> m_housingArea;
  JpnDropDownEditCtrl_t<MdbJpnPrefectureSearchFunctor_t> m_prefecture;
  mpl::Map_t& m_map;
};

// The map is open and has Japanese prefectures.
bool HasMdbJpnAddresses(mpl::Map_t& map);

}  // namespace fnd
