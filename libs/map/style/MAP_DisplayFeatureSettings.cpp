#include "map/style/MAP_DisplayFeatureSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "map/style/MAP_FeatureFilterLists.h"
#include "map/style/MAP_FeatureTypeSets.h"
#include "mpl/MPL_CustomDrawTypes.h"
#include "win/WIN_RegValue.h"

namespace map {

namespace {

win::RegKey_t FeatureSwitchKey(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                               int item) {
  const int sub = category.IsSet() ? category.Get() : item;
  return win::RegKey_t(settingsKey, L"DisplayFeature\\" + std::to_wstring(group) + L"\\" + std::to_wstring(sub));
}

std::mutex& CategoryTreeLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const DisplayCategoryTree_t>& InstalledCategoryTree() {
  static std::shared_ptr<const DisplayCategoryTree_t> tree;
  return tree;
}

std::atomic<CustomDrawOrderSource_t>& InstalledDrawOrderSource() {
  static std::atomic<CustomDrawOrderSource_t> source{nullptr};
  return source;
}

void SortByName(std::vector<DisplayCategoryItem_t>& items) {
  const glo::NoCaseLess_t less;
  std::stable_sort(items.begin(), items.end(),
                   [&](const DisplayCategoryItem_t& a, const DisplayCategoryItem_t& b) { return less(a.name, b.name); });
}

// The fixed-order items, then the sorted ones.
std::vector<DisplayCategoryItem_t> JoinForWalk(std::vector<DisplayCategoryItem_t> fixed,
                                               std::vector<DisplayCategoryItem_t> sorted) {
  SortByName(sorted);
  fixed.insert(fixed.end(), sorted.begin(), sorted.end());
  return fixed;
}

// Walks the switches of one group into its exclusion filter, out of the
// settings' lock: the filter is a fresh one that only this rebuild sees.
class FeatureSwitchWalk_t {
 public:
  FeatureSwitchWalk_t(const DisplayFeatureSettings_t& settings, const DisplayCategoryTree_t* tree)
      : m_settings(settings), m_tree(tree) {}

  void WalkTopLevel(int group, int category, mpl::FeatureTypeFilter_t& excluded) const {
    const bool shown = m_settings.GetFlag(group, {}, category);
    std::vector<DisplayCategoryItem_t> fixed, sorted;
    if (m_tree != nullptr) m_tree->ListSubcategoriesForDisplay(category, fixed, sorted);
    const std::vector<DisplayCategoryItem_t> items = JoinForWalk(std::move(fixed), std::move(sorted));
    for (const DisplayCategoryItem_t& item : items) {
      if (!m_settings.GetFlag(group, category, item.id)) Exclude(category, item.id, excluded);
    }
    // A switched-off item with sub-items leaves the choice to them.
    if (!shown && items.empty()) Exclude(category, category, excluded);
  }

 private:
  void Exclude(int category, int item, mpl::FeatureTypeFilter_t& excluded) const {
    mpl::FeatureTypeFilter_t types(mpl::FeatureTypeFilter_t::kInclude);
    if (category == kAllPointTypesCategory) {
      types = mpl::FeatureTypeFilter_t(std::uint16_t{1}, std::uint16_t{315}, mpl::FeatureTypeFilter_t::kInclude);
    } else if (m_tree != nullptr) {
      m_tree->AddToDisplayFilter(category, item, types);
    }
    types.SetExclude();
    excluded.Merge(types);
  }

  const DisplayFeatureSettings_t& m_settings;
  const DisplayCategoryTree_t* m_tree;
};

// "DisplayServices" as stored now, with the range check of the settings.
std::int32_t StoredDisplayServices(const win::RegKey_t& settingsKey) {
  const win::RegValue_t<std::int32_t> value(settingsKey, L"DisplayServices", 0);
  const std::int32_t v = value.Get();
  return v < 0 || v > 2 ? 0 : v;
}

// A group that the switches empty is dropped: an empty filter would let
// every type through and draw what the user switched off.
void MergeIntoEach(std::vector<mpl::FeatureTypeFilter_t>& filters, const mpl::FeatureTypeFilter_t& other) {
  std::vector<mpl::FeatureTypeFilter_t> kept;
  kept.reserve(filters.size());
  for (mpl::FeatureTypeFilter_t& f : filters) {
    const bool hadTypes = !f.IsEmpty();
    f.Merge(other);
    if (!hadTypes || !f.IsEmpty()) kept.push_back(std::move(f));
  }
  filters.swap(kept);
}

}  // namespace

bool GetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item) {
  // Read as a byte, so that a stored 2 is seen and put right rather than
  // taken for true and left.
  win::RegValue_t<std::uint8_t> value(FeatureSwitchKey(settingsKey, group, category, item), std::to_wstring(item),
                                      std::uint8_t{1});
  if (value.Get() > 1) value.Set(1);
  return value.Get() == 1;
}

bool GetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item) {
  return GetFeatureDisplayFlag(win::GetSettingsKey(), group, category, item);
}

void SetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item, bool value) {
  const std::uint8_t byte = value ? 1 : 0;
  FeatureSwitchKey(settingsKey, group, category, item).SetValue(std::to_wstring(item), win::kRegBinary, &byte, 1);
}

void SetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item, bool value) {
  SetFeatureDisplayFlag(win::GetSettingsKey(), group, category, item, value);
}

namespace {

std::vector<DisplayCategoryItem_t> ToDisplayItems(const mpl::ItemList_t& items) {
  std::vector<DisplayCategoryItem_t> out;
  out.reserve(items.size());
  for (const auto& [id, name] : items) out.push_back({static_cast<int>(id), name});
  return out;
}

}  // namespace

SearchParametersCategoryTree_t::SearchParametersCategoryTree_t(
    std::shared_ptr<const mpl::SearchParameters_t> parameters)
    : m_parameters(std::move(parameters)) {
  glo::Assert(m_parameters != nullptr, __FILE__, __LINE__);
}

void SearchParametersCategoryTree_t::ListCategoriesForDisplay(std::vector<DisplayCategoryItem_t>& fixed,
                                                              std::vector<DisplayCategoryItem_t>& sorted) const {
  mpl::ItemList_t f, s;
  m_parameters->ListCategoriesForDisplay(f, s);
  fixed = ToDisplayItems(f);
  sorted = ToDisplayItems(s);
}

void SearchParametersCategoryTree_t::ListSubcategoriesForDisplay(int category, std::vector<DisplayCategoryItem_t>& fixed,
                                                                 std::vector<DisplayCategoryItem_t>& sorted) const {
  mpl::ItemList_t f, s;
  m_parameters->ListSubcategoriesForDisplay(static_cast<mpl::Items_t>(category), f, s);
  fixed = ToDisplayItems(f);
  sorted = ToDisplayItems(s);
}

void SearchParametersCategoryTree_t::AddToDisplayFilter(int category, int item, mpl::FeatureTypeFilter_t& filter) const {
  m_parameters->GetItem(static_cast<mpl::Items_t>(category), static_cast<mpl::Items_t>(item)).AddToDisplayFilter(filter);
}

void SetDisplayCategoryTree(std::shared_ptr<const DisplayCategoryTree_t> tree) {
  std::lock_guard<std::mutex> hold(CategoryTreeLock());
  InstalledCategoryTree() = std::move(tree);
}

std::shared_ptr<const DisplayCategoryTree_t> GetDisplayCategoryTree() {
  std::lock_guard<std::mutex> hold(CategoryTreeLock());
  return InstalledCategoryTree();
}

void SetCustomDrawOrderSource(CustomDrawOrderSource_t source) { InstalledDrawOrderSource().store(source); }

DisplayFeatureSettings_t::DisplayFeatureSettings_t(const win::RegKey_t& settingsKey,
                                                   std::shared_ptr<const DisplayCategoryTree_t> tree)
    : m_settingsKey(settingsKey), m_tree(std::move(tree)) {
  Rebuild();
}

void DisplayFeatureSettings_t::Rebuild() {
  const std::shared_ptr<const DisplayCategoryTree_t> tree = m_tree ? m_tree : GetDisplayCategoryTree();
  const FeatureSwitchWalk_t walk(*this, tree.get());
  mpl::FeatureTypeFilter_t groups[3];
  walk.WalkTopLevel(0, kPublicLandSurveyItem, groups[0]);
  walk.WalkTopLevel(1, kMarineItem, groups[1]);
  if (tree != nullptr) {
    std::vector<DisplayCategoryItem_t> fixed, sorted;
    tree->ListCategoriesForDisplay(fixed, sorted);
    glo::Assert(!fixed.empty() || !sorted.empty(), __FILE__, __LINE__);
    for (const DisplayCategoryItem_t& category : JoinForWalk(std::move(fixed), std::move(sorted))) {
      if (category.id != kPublicLandSurveyItem && category.id != kMarineItem) {
        walk.WalkTopLevel(2, category.id, groups[2]);
      }
    }
  }
  if (StoredDisplayServices(m_settingsKey) == 2) groups[2].Merge(GetFeatureTypeSet41());

  // Readers copy under the lock; the switch takes no registry access.
  std::lock_guard<std::mutex> hold(m_lock);
  for (int g = 0; g < 3; ++g) m_groups[g] = std::move(groups[g]);
}

mpl::FeatureTypeFilter_t DisplayFeatureSettings_t::GetGroup0Filter() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_groups[0];
}

mpl::FeatureTypeFilter_t DisplayFeatureSettings_t::GetGroup1Filter() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_groups[1];
}

mpl::FeatureTypeFilter_t DisplayFeatureSettings_t::GetGroup2Filter() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_groups[2];
}

bool DisplayFeatureSettings_t::GetFlag(int group, const glo::Optional_t<int>& category, int item) const {
  return GetFeatureDisplayFlag(m_settingsKey, group, category, item);
}

void DisplayFeatureSettings_t::SetFlag(int group, const glo::Optional_t<int>& category, int item, bool value) const {
  SetFeatureDisplayFlag(m_settingsKey, group, category, item, value);
}

void BuildFeatureFilters(const DisplayFeatureSettings_t& settings, const tdb::ProductSelection_t& product,
                         std::vector<mpl::FeatureTypeFilter_t>& firstLevel,
                         std::vector<mpl::FeatureTypeFilter_t>& secondLevel, mpl::FeatureTypeFilter_t& feature,
                         std::int32_t mode) {
  firstLevel.clear();
  secondLevel.clear();
  feature.Clear();
  if (mode == 1) {
    firstLevel = GetFeatureFilterListC();
    MergeIntoEach(firstLevel, settings.GetGroup0Filter());
    const FeatureFilterList_t& second = GetFeatureFilterListD();
    secondLevel.insert(secondLevel.end(), second.begin(), second.end());
    MergeIntoEach(secondLevel, settings.GetGroup1Filter());
    feature.Merge(GetAllTypesExcludedSet());
    feature.Merge(GetType315Set());
    return;
  }
  const tdb::Product_t& p = product.GetProduct();
  if (const CustomDrawOrderSource_t source = InstalledDrawOrderSource().load()) {
    source(p.GetFamilyId(), firstLevel);
  } else {
    mpl::GetCustomDrawTypes(p.GetFamilyId())->GetDrawOrder(true, firstLevel);
  }
  // Lists A and B are those of the marine map kinds, E and F of the others.
  const bool marine = p.GetMapKind() <= 1;
  if (firstLevel.empty()) firstLevel = marine ? GetFeatureFilterListA() : GetFeatureFilterListE();
  MergeIntoEach(firstLevel, settings.GetGroup0Filter());
  const FeatureFilterList_t& second = marine ? GetFeatureFilterListB() : GetFeatureFilterListF();
  secondLevel.insert(secondLevel.end(), second.begin(), second.end());
  MergeIntoEach(secondLevel, settings.GetGroup1Filter());
  feature.Merge(settings.GetGroup2Filter());
  feature.Merge(GetExcludedType315Set());
}

}  // namespace map
