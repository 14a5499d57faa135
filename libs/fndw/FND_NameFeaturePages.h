#pragma once
// The "Feature" page (template 6207): places of a category and
// subcategory by name, within the page location's city, state and
// country; and the "City" page over the directory (6208): cities by name
// within a state and country of its own fields. Both hand the search to
// the name dialog. The "City" page over one map (6206) searches itself.

#include <cstdint>
#include <string>

#include "fnd/FND_NameFilter.h"
#include "fndw/FND_NamePageLocation.h"
#include "mpl/MPL_MdrSearchParameters.h"

class wxChoice;

namespace fnd {

inline constexpr int kIdFeatureName = 6270, kIdCategory = 6271, kIdSubcategory = 6272, kIdResetPage = 6276;
inline constexpr int kCityPageType = 202, kFirstFeatureType = 206;

class NameFeaturePage_t : public NamePageLocation_t {
 public:
  static constexpr unsigned kTemplateId = 6207;

  NameFeaturePage_t(NameDialog_t& owner, wxWindow* sheet, const mpl::MdrSearchParameters_t& parameters);
  int GetPageType() const override { return m_category; }
  int GetPageSubtype() const override { return m_subcategory; }
  std::wstring GetNameText() const override;
  int OnDropDownEditChanged(int controlId) override;

  // A row chosen in the category or the subcategory list.
  void ChooseCategory(int row);
  void ChooseSubcategory(int row);
  // A list lost the focus: after a change the name's criteria follow.
  void OnCategoryListLeft();
  // The name field's criteria for the category and subcategory; the typed
  // name is confirmed against them.
  void ApplyCategory();
  void Find();
  void Reset();
  bool HasPendingCategory() const { return m_categoryChanged; }
  DropDownEditCtrl_t<FeatureSearchFunctor_t>& GetNameField() { return m_name; }

 private:
  void FillLists();
  void FillSubcategories();
  mpl::FeatureCriteria_t MakeCriteria(const std::wstring& text) const;

  const mpl::MdrSearchParameters_t& m_parameters;
  NameFilterFunctor_t m_filter;
  wxChoice* m_categories = nullptr;
  wxChoice* m_subcategories = nullptr;
  DropDownEditCtrl_t<FeatureSearchFunctor_t> m_name{true};
  std::int32_t m_category, m_subcategory;
  bool m_categoryChanged = false;
};

class NameCityPage_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr unsigned kTemplateId = 6208;

  NameCityPage_t(NameDialog_t& owner, wxWindow* sheet, const mpl::MdrSearchParameters_t& parameters);
  int GetPageType() const override { return kCityPageType; }
  int GetPageSubtype() const override { return 0; }
  std::wstring GetNameText() const override;
  void OnSetActive() override { m_fields.Load(); }
  void OnKillActive() override { m_fields.StoreAll(); }
  int OnDropDownEditChanged(int controlId) override;
  void Find();
  void Reset();
  DropDownEditCtrl_t<FeatureSearchFunctor_t>& GetCityField() { return m_fields.GetCity(); }

 private:
  NameDialog_t& m_owner;
  // The city by name as a feature of the city category, in FeatureCityName.
  LocationFields_t<FeatureSearchFunctor_t> m_fields{&Registry_t::featureCityName, true};
};

// The "City" page over one map (template 6206), for a product without a
// directory: the map's cities by name, found at once on the user
// interface thread.
class NameMdbCityPage_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr unsigned kTemplateId = 6206;
  static constexpr int kPageType = 205;

  NameMdbCityPage_t(NameDialog_t& owner, wxWindow* sheet, mpl::Map_t& map);
  int GetPageType() const override { return kPageType; }
  int GetPageSubtype() const override { return 0; }
  std::wstring GetNameText() const override;
  int OnDropDownEditChanged(int controlId) override;
  // The first MaxResults cities of the map that begin with the name, in
  // the map's order.
  void Find();
  DropDownEditCtrl_t<MdbCitySearchFunctor_t>& GetNameField() { return m_name; }

 private:
  NameDialog_t& m_owner;
  DropDownEditCtrl_t<MdbCitySearchFunctor_t> m_name{true};
  mpl::Map_t& m_map;
};

// The map has cities to find by name.
bool HasMdbCities(mpl::Map_t& map);

}  // namespace fnd
