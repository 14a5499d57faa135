#pragma once
// The per-feature display switches: one boolean for each item of the map's
// feature categories, true (shown) unless the user switched it off, kept in
// the registry below the settings key as "DisplayFeature\<group>\<category>",
// value "<item>" (all numbers in decimal). An item at the top of its group
// has no category; its key is then named after the item itself.
//
// The switches fall into three groups: the "Public Land Survey" item and its
// sub-items (group 0), the "Marine" item and its sub-items (group 1) and all
// other categories listed for display (group 2). The feature settings read
// every switch once and turn the switched-off items into one exclusion filter
// per group, which BuildFeatureFilters merges into the filters a map is drawn
// and searched with. A switch changed later reaches the filters at the next
// rebuild.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_SearchParameters.h"
#include "tdb/TDB_ProductSelection.h"
#include "win/WIN_RegKey.h"

namespace map {

// Spot soundings: the "Depth" item of the marine point category.
inline constexpr int kSpotSoundingsGroup = 2;
inline constexpr int kSpotSoundingsCategory = 226;
inline constexpr int kSpotSoundingsItem = 326;
// The "Photo Point" item of the same category.
inline constexpr int kPhotoPointItem = 379;
// The top-level items of groups 0 and 1, which group 2 leaves out.
inline constexpr int kPublicLandSurveyItem = 235;
inline constexpr int kMarineItem = 236;
// The category that stands for every point type from 1 to 315.
inline constexpr int kAllPointTypesCategory = 206;

// Opens (creating it when absent) the switch's key and value; a missing
// value is written as true, a stored byte other than 0 and 1 is rewritten
// as true.
bool GetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item);
bool GetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item);
// Writes the switch every time, creating the keys and the value.
void SetFeatureDisplayFlag(int group, const glo::Optional_t<int>& category, int item, bool value);
void SetFeatureDisplayFlag(const win::RegKey_t& settingsKey, int group, const glo::Optional_t<int>& category,
                           int item, bool value);

// An item of the feature category tree as the display lists it.
struct DisplayCategoryItem_t {
  int id = 0;
  std::wstring name;
};

// The part of the map access layer's search item tree that the switches
// walk. The program's tree (mpl::MdbSearchParameters_t, whose contents the
// search item tree issue still has to give) is installed with
// SetDisplayCategoryTree through SearchParametersCategoryTree_t; until then
// none is installed and the walks find only the two top-level items,
// without sub-items or types.
class DisplayCategoryTree_t {
 public:
  virtual ~DisplayCategoryTree_t() = default;
  // The categories listed for display: a list in fixed order and one that
  // the caller sorts by name.
  virtual void ListCategoriesForDisplay(std::vector<DisplayCategoryItem_t>& fixed,
                                        std::vector<DisplayCategoryItem_t>& sorted) const = 0;
  virtual void ListSubcategoriesForDisplay(int category, std::vector<DisplayCategoryItem_t>& fixed,
                                           std::vector<DisplayCategoryItem_t>& sorted) const = 0;
  // Adds the feature types of an item (its display filter) to filter.
  virtual void AddToDisplayFilter(int category, int item, mpl::FeatureTypeFilter_t& filter) const = 0;
};

// A tree of search parameters, as the switches walk it.
class SearchParametersCategoryTree_t : public DisplayCategoryTree_t {
 public:
  explicit SearchParametersCategoryTree_t(std::shared_ptr<const mpl::SearchParameters_t> parameters);
  void ListCategoriesForDisplay(std::vector<DisplayCategoryItem_t>& fixed,
                                std::vector<DisplayCategoryItem_t>& sorted) const override;
  void ListSubcategoriesForDisplay(int category, std::vector<DisplayCategoryItem_t>& fixed,
                                   std::vector<DisplayCategoryItem_t>& sorted) const override;
  void AddToDisplayFilter(int category, int item, mpl::FeatureTypeFilter_t& filter) const override;

 private:
  std::shared_ptr<const mpl::SearchParameters_t> m_parameters;
};

// The tree later rebuilds of the process-wide settings walk; null removes it.
void SetDisplayCategoryTree(std::shared_ptr<const DisplayCategoryTree_t> tree);
std::shared_ptr<const DisplayCategoryTree_t> GetDisplayCategoryTree();

class DisplayFeatureSettings_t {
 public:
  // Builds the filters at once from the switches below settingsKey. A null
  // tree means the process-wide one at each rebuild.
  explicit DisplayFeatureSettings_t(const win::RegKey_t& settingsKey,
                                    std::shared_ptr<const DisplayCategoryTree_t> tree = nullptr);
  DisplayFeatureSettings_t(const DisplayFeatureSettings_t&) = delete;
  DisplayFeatureSettings_t& operator=(const DisplayFeatureSettings_t&) = delete;

  // Reads every switch again and refills the three filters; readers
  // meanwhile get the old filters or the new ones, never a half-built one.
  void Rebuild();

  // Copies of the exclusion filters (mode 0), taken under the lock.
  mpl::FeatureTypeFilter_t GetGroup0Filter() const;
  mpl::FeatureTypeFilter_t GetGroup1Filter() const;
  mpl::FeatureTypeFilter_t GetGroup2Filter() const;

  bool GetFlag(int group, const glo::Optional_t<int>& category, int item) const;
  // The filters are not rebuilt.
  void SetFlag(int group, const glo::Optional_t<int>& category, int item, bool value) const;

 private:
  win::RegKey_t m_settingsKey;
  std::shared_ptr<const DisplayCategoryTree_t> m_tree;
  mpl::FeatureTypeFilter_t m_groups[3];
  mutable std::mutex m_lock;
};

// Fills the filters one map is drawn and searched with. firstLevel and
// secondLevel are emptied, feature cleared (its mode stays the caller's).
// mode 1 takes the alternative level sets and a feature filter that lets
// only subtypes 0 and 1 of type 315 through. Otherwise the product's custom
// draw order (when its family has one) or the standard first level set of
// its map kind, the standard second level set, and the group-2 switches
// with type 315 excluded. No product selected is tdb::NoProductSelected_t.
void BuildFeatureFilters(const DisplayFeatureSettings_t& settings, const tdb::ProductSelection_t& product,
                         std::vector<mpl::FeatureTypeFilter_t>& firstLevel,
                         std::vector<mpl::FeatureTypeFilter_t>& secondLevel, mpl::FeatureTypeFilter_t& feature,
                         std::int32_t mode);

// Where BuildFeatureFilters takes a family's draw-order groups from, appended
// to filters: null (the default) is the calling thread's custom draw types of
// the family, which give nothing when the family has none loaded. Tests give
// families draw orders of their own.
using CustomDrawOrderSource_t = void (*)(std::uint16_t family, std::vector<mpl::FeatureTypeFilter_t>& filters);
void SetCustomDrawOrderSource(CustomDrawOrderSource_t source);

}  // namespace map
