/*
 * Checks how the stored display switches become the filters used for drawing. The settings object
 * walks a category tree, writes one switch per item to a registry store and builds a filter for
 * each of three groups; SelectFeatureFilters then combines these with the standard lists for the
 * chosen product and mode. Group 0 acts on the first list, group 1 on the second and group 2 on
 * the single feature filter. A switch changed with SetFlag shows in the results only after
 * UpdateFeatureSettings, so the tests that follow a switch through call the two in that order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "MAP_SettingsTestSupport.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_FeatureFilterLists.h"
#include "map/style/MAP_FeatureTypeSets.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"

namespace {

using maptest::Bytes_t;
using maptest::SettingsStore_t;
using Filter_t = mpl::FeatureTypeFilter_t;
using FilterList_t = std::vector<mpl::FeatureTypeFilter_t>;

// A small category tree: group 2 lists 226 (two items), 240 (one item) and
// 250, 206 (no items), and also the top-level items 235 and 236, which
// group 2 must skip; "Marine" (236) has two sub-items.
class SmallCategoryTree_t : public map::DisplayCategoryTree_t {
 public:
  // The top-level items are spread over both lists, so the code that walks them has to read the
  // two to find all six.
  void ListCategoriesForDisplay(std::vector<map::DisplayCategoryItem_t>& fixed,
                                std::vector<map::DisplayCategoryItem_t>& sorted) const override {
    fixed = {{226, L"Marine Points"}, {235, L"Public Land Survey"}, {236, L"Marine"}};
    sorted = {{250, L"zeta"}, {240, L"Alpha"}, {206, L"All Points"}};
  }
  // A category without sub-items leaves both lists as the caller passed them.
  void ListSubcategoriesForDisplay(int category, std::vector<map::DisplayCategoryItem_t>& fixed,
                                   std::vector<map::DisplayCategoryItem_t>& sorted) const override {
    if (category == 226) fixed = {{326, L"Depth"}, {379, L"Photo Point"}};
    // The comma joins two assignments into one statement, so both depend on the if.
    if (category == 236) fixed = {{401, L"Buoys"}}, sorted = {{402, L"Lights"}};
    if (category == 240) sorted = {{501, L"Camps"}};
  }
  // The category is ignored, because the item id alone is enough to find the types in this tree.
  void AddToDisplayFilter(int, int item, Filter_t& filter) const override {
    static const std::map<int, std::vector<std::uint16_t>> types = {
        {235, {129}}, {326, {62}}, {379, {63}}, {401, {71}}, {402, {28}}, {501, {60}}, {250, {61}}};
    // Items missing from the table, such as 206 or the parents 226, 236 and 240, add nothing to
    // the filter.
    const auto found = types.find(item);
    if (found != types.end()) {
      for (std::uint16_t t : found->second) filter.AddType(t);
    }
  }
};

// The three outputs of one SelectFeatureFilters call, kept together so that results from before
// and after a change can be compared.
struct Filters_t {
  FilterList_t first, second;
  Filter_t feature;
};

// A land product (map kind 2) of family 77 and a marine one of family 78.
struct Products_t {
  // The selections that Build makes work over this directory, and its two products differ only in
  // key and marine flag.
  tdb::ProductDir_t dir;
  Products_t() : dir({Make(0x4D0001, false), Make(0x4E0001, true)}) {}
  // The upper 16 bits of the key carry the family: 0x4D0001 gives 0x4D, which is 77, and 0x4E0001
  // gives 78.
  static tdb::Product_t Make(tdb::ProductId_t key, bool marine) {
    tdb::ProductRecord_t r;
    r.key = key;
    r.marine = marine;
    return tdb::Product_t(r);
  }
};

// Runs one selection from scratch for the given product and mode. The settings are const here, so
// a changed switch is not rebuilt by calling this; the caller has to do that first.
Filters_t Build(const map::DisplaySettings_t& settings, const Products_t& products, tdb::ProductId_t id,
                std::int32_t mode) {
  tdb::ProductSelection_t selection(products.dir);
  selection.Select(id);
  Filters_t f;
  // Filled lists and a filter in include mode: the call empties the lists
  // and clears the filter but keeps its mode.
  f.first.assign(3, Filter_t(std::uint16_t{1}, std::uint16_t{2}, Filter_t::kInclude));
  f.second = f.first;
  f.feature = Filter_t(std::uint16_t{5}, std::uint16_t{6}, Filter_t::kExclude);
  settings.SelectFeatureFilters(selection, f.first, f.second, f.feature, mode);
  return f;
}

constexpr tdb::ProductId_t kLand = 0x4D0001;
constexpr tdb::ProductId_t kMarine = 0x4E0001;

// Constructing the settings over an empty store is what writes the switches; no setter is called.
TEST(FeatureFilters, AFirstStartWritesOneSwitchPerItemOfTheThreeGroups) {
  const SettingsStore_t s;
  const map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
  struct Switch_t {
    const wchar_t* key;
    const wchar_t* value;
  };
  // The key path is group, then top-level item, and the value name is the item itself. A parent
  // also has a value under its own key, so Marine gives three values below 1\236: 236, 401 and
  // 402.
  const Switch_t written[] = {
      {L"DisplayFeature\\0\\235", L"235"}, {L"DisplayFeature\\1\\236", L"236"}, {L"DisplayFeature\\1\\236", L"401"},
      {L"DisplayFeature\\1\\236", L"402"}, {L"DisplayFeature\\2\\226", L"226"}, {L"DisplayFeature\\2\\226", L"326"},
      {L"DisplayFeature\\2\\226", L"379"}, {L"DisplayFeature\\2\\240", L"240"}, {L"DisplayFeature\\2\\240", L"501"},
      {L"DisplayFeature\\2\\250", L"250"}, {L"DisplayFeature\\2\\206", L"206"},
  };
  for (const Switch_t& w : written) {
    // Each switch is stored as a single byte, and 1 means shown.
    EXPECT_EQ(s.Stored(win::RegKey_t(s.key, w.key), w.value, 1), (Bytes_t{1})) << w.key << L" " << w.value;
  }
  // The top-level items of groups 0 and 1 are no category of group 2.
  EXPECT_FALSE(s.key.SubKeyExists(L"DisplayFeature\\2\\235"));
  EXPECT_FALSE(s.key.SubKeyExists(L"DisplayFeature\\2\\236"));
  // With nothing stored beforehand, photo points are shown.
  EXPECT_TRUE(settings.GetPhotoPointDisplayFlag());
}

// In mode 0 a land product gets lists E and F and a marine one gets A and B, with no group changed
// or dropped.
TEST(FeatureFilters, WithEverythingShownTheStandardListsOfTheMapKindComeThrough) {
  const SettingsStore_t s;
  const Products_t products;
  const map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
  struct Case_t {
    tdb::ProductId_t product;
    // References to the standard lists, so the comparison is with the lists themselves.
    const FilterList_t& first;
    const FilterList_t& second;
  };
  const Case_t cases[] = {{kLand, map::GetFeatureFilterListE(), map::GetFeatureFilterListF()},
                          {kMarine, map::GetFeatureFilterListA(), map::GetFeatureFilterListB()}};
  for (const Case_t& c : cases) {
    const Filters_t f = Build(settings, products, c.product, 0);
    EXPECT_EQ(f.first, c.first);
    EXPECT_EQ(f.second, c.second);
    // Even with all switches on the feature filter is not empty: it excludes the set of type 315.
    Filter_t feature(Filter_t::kExclude);
    feature.Merge(map::GetExcludedType315Set());
    EXPECT_EQ(f.feature, feature);
  }
}

// Each case turns off one switch and checks all three outputs, so a change that leaks into another
// group's output fails as well.
TEST(FeatureFilters, ASwitchedOffItemReachesOnlyTheOutputOfItsGroupAfterARebuild) {
  struct Case_t {
    const char* what;
    int group;
    // Empty when the item is itself at the top level; otherwise the parent under which it is
    // stored.
    glo::Optional_t<int> category;
    int item;
    // Which outputs change and which types leave them.
    bool first, second, feature;
    std::vector<std::uint16_t> hidden;
  };
  // A parent with sub-items has no effect of its own: turning off 236 or 240 changes no output,
  // while turning off 401 or 501 does. Item 206 is the exception to the tree's type table: it has
  // no types there, yet it hides types from 1 to 315.
  const Case_t cases[] = {
      {"a marine sub-item", 1, 236, 401, false, true, false, {71}},
      {"the other marine sub-item", 1, 236, 402, false, true, false, {28}},
      {"marine itself, which has sub-items", 1, {}, 236, false, false, false, {}},
      {"land survey, which has none", 0, {}, 235, true, false, false, {129}},
      {"a category with items", 2, {}, 240, false, false, false, {}},
      {"an item of it", 2, 240, 501, false, false, true, {60}},
      {"a category without items", 2, {}, 250, false, false, true, {61}},
      {"spot soundings", 2, 226, 326, false, false, true, {62}},
      {"the category of all point types", 2, {}, 206, false, false, true, {1, 100, 315}},
  };
  const Products_t products;
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh store for each case keeps a switch turned off in one case from carrying over into
    // the next.
    const SettingsStore_t s;
    map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
    const Filters_t before = Build(settings, products, kLand, 0);
    settings.GetFeatureSettings().SetFlag(c.group, c.category, c.item, false);
    // The switch is already off here, but the filters still come from the last build.
    EXPECT_EQ(Build(settings, products, kLand, 0).feature, before.feature) << "no rebuild yet";
    settings.UpdateFeatureSettings();
    const Filters_t after = Build(settings, products, kLand, 0);
    // Comparing with the earlier result covers both directions: an output that should change and
    // one that must stay as it was.
    EXPECT_EQ(after.first != before.first, c.first);
    EXPECT_EQ(after.second != before.second, c.second);
    EXPECT_EQ(after.feature != before.feature, c.feature);
    for (std::uint16_t type : c.hidden) {
      if (c.first) {
        // Every group in the list has to refuse the type, since a single one that accepted it
        // would still let it through.
        for (const Filter_t& f : after.first) EXPECT_FALSE(f.Accepts(type, 0)) << type;
      }
      if (c.second) {
        for (const Filter_t& f : after.second) EXPECT_FALSE(f.Accepts(type, 0)) << type;
      }
      if (c.feature) { EXPECT_FALSE(after.feature.Accepts(type, 0)) << type; }
    }
  }
}

// Turning off 401 takes away the only type of one group. The list must then be one filter shorter,
// with the other groups unchanged and in the same order.
TEST(FeatureFilters, AGroupThatTheSwitchesEmptyIsDroppedRatherThanDrawingEverything) {
  const SettingsStore_t s;
  const Products_t products;
  map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
  // List F's third group holds type 71 alone.
  settings.GetFeatureSettings().SetFlag(1, 236, 401, false);
  settings.UpdateFeatureSettings();
  const Filters_t f = Build(settings, products, kLand, 0);
  FilterList_t expected = map::GetFeatureFilterListF();
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(f.second, expected);
}

// Automatic and on give the same result for these types; only off removes them.
TEST(FeatureFilters, OnlyServicesOffExcludesTheServiceTypes) {
  const SettingsStore_t s;
  const Products_t products;
  map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
  const std::pair<map::DisplaySettings_t::Display_t, bool> cases[] = {
      {map::DisplaySettings_t::kDisplayOff, true},
      {map::DisplaySettings_t::kDisplayAuto, false},
      {map::DisplaySettings_t::kDisplayOn, false},
  };
  for (const auto& [services, excluded] : cases) {
    // No UpdateFeatureSettings call follows, so the next Build already has to show the new value.
    settings.SetDisplayServices(services);
    const Filter_t feature = Build(settings, products, kLand, 0).feature;
    for (std::uint16_t type : {41, 49, 64, 77, 267, 311}) EXPECT_EQ(!feature.Accepts(type, 0), excluded) << type;
  }
  // A stored value out of range counts as automatic.
  const std::int32_t nine = 9;
  // Written straight to the store, because this value is none of the three that the cases pass to
  // the setter.
  s.key.SetValue(L"DisplayServices", win::kRegBinary, &nine, 4);
  settings.GetFeatureSettings().Rebuild();
  EXPECT_TRUE(Build(settings, products, kLand, 0).feature.Accepts(41, 0));
}

// In this mode the filter accepts exactly two of the 948 pairs tried: type 315 with subtype 0 and
// with subtype 1.
TEST(FeatureFilters, ModeOneLetsOnlyTwoSubtypesOfType315ThroughWhateverTheSwitchesSay) {
  const SettingsStore_t s;
  const Products_t products;
  map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
  settings.GetFeatureSettings().SetFlag(2, {}, 250, false);
  settings.SetDisplayServices(map::DisplaySettings_t::kDisplayOff);
  const Filters_t f = Build(settings, products, kMarine, 1);
  for (std::uint16_t type = 0; type <= 315; ++type) {
    for (std::uint32_t subtype : {0u, 1u, 2u}) {
      EXPECT_EQ(f.feature.Accepts(type, subtype), type == 315 && subtype < 2) << type << "/" << subtype;
    }
  }
  // The same marine product takes lists A and B in mode 0 and lists C and D in mode 1.
  EXPECT_EQ(f.first, map::GetFeatureFilterListC());
  EXPECT_EQ(f.second, map::GetFeatureFilterListD());
}

// Family 77 has two draw-order groups.
void TwoDrawOrderGroups(std::uint16_t family, FilterList_t& filters) {
  // Adding nothing for another family leaves the standard list in use, which the marine product
  // checks below.
  if (family != 77) return;
  filters.push_back(Filter_t(std::uint16_t{129}, std::uint16_t{130}, Filter_t::kInclude));
  filters.push_back(Filter_t(std::uint16_t{131}, std::uint16_t{140}, Filter_t::kInclude));
}

// The groups from the source take the place of the standard first list only; the second list stays
// the standard one. Switches still apply to them, so 129..130 shrinks to 130..130 once 129 is
// hidden.
TEST(FeatureFilters, AFamilyWithCustomDrawTypesDrawsInItsOwnGroups) {
  const SettingsStore_t s;
  const Products_t products;
  map::DisplaySettings_t settings(s.key, std::make_shared<SmallCategoryTree_t>());
  settings.GetFeatureSettings().SetFlag(0, {}, 235, false);
  settings.UpdateFeatureSettings();
  // The source is set for the whole process and not for one settings object, so it has to be
  // cleared before other tests build filters.
  map::SetCustomDrawOrderSource(&TwoDrawOrderGroups);
  const Filters_t custom = Build(settings, products, kLand, 0);
  const Filters_t other = Build(settings, products, kMarine, 0);
  map::SetCustomDrawOrderSource(nullptr);
  // The switched-off land survey types (129) leave the first group.
  const FilterList_t expected = {Filter_t(std::uint16_t{130}, std::uint16_t{130}, Filter_t::kInclude),
                                 Filter_t(std::uint16_t{131}, std::uint16_t{140}, Filter_t::kInclude)};
  EXPECT_EQ(custom.first, expected);
  EXPECT_EQ(custom.second, map::GetFeatureFilterListF());
  // Family 78 gets no groups from the source and so still starts with the first group of its
  // standard list.
  EXPECT_EQ(other.first.front(), map::GetFeatureFilterListA().front());
}

// With no tree there are no categories to walk, so group 2 writes no key and its filter stays
// empty.
TEST(FeatureFilters, WithoutACategoryTreeOnlyTheTwoTopLevelSwitchesExist) {
  const SettingsStore_t s;
  const map::DisplayFeatureSettings_t settings(s.key);
  EXPECT_TRUE(settings.GetGroup0Filter().IsEmpty());
  EXPECT_TRUE(settings.GetGroup2Filter().IsEmpty());
  EXPECT_EQ(s.key.SubKeyExists(L"DisplayFeature\\2"), false);
}

// The same shape as a tree of search parameters: 235 and 250 leaves, 236
// and 226 with leaves below them.
class SmallSearchParameters_t : public mpl::SearchParameters_t {
 public:
  SmallSearchParameters_t()
      : m_marine(Id(236), 2, 0, true, false),
        m_marinePoints(Id(226), 2, 0, true, false),
        m_survey(Id(235), 2, 0, true, false, {{129, 255}}),
        m_zeta(Id(250), 2, 0, true, true, {{61, 255}}),
        m_buoys(Id(401), 1, 0, true, false, {{71, 255}}),
        m_lights(Id(402), 1, 0, true, true, {{28, 255}}),
        m_depth(Id(326), 2, 0, true, false, {{62, 255}}),
        m_photo(Id(379), 2, 0, true, false, {{63, 255}}) {
    // Buoys and lights go below Marine, depth and photo points below Marine Points; only the other
    // four items are added to the root.
    m_marine.Add(m_buoys);
    m_marine.Add(m_lights);
    m_marinePoints.Add(m_depth);
    m_marinePoints.Add(m_photo);
    // The vector type is spelled out because composites and leaves are different classes, and a
    // plain braced list of their addresses would have no common type.
    for (mpl::ItemComponent_t* c : std::vector<mpl::ItemComponent_t*>{&m_marine, &m_marinePoints, &m_survey, &m_zeta}) {
      GetRoot().Add(*c);
    }
  }

 private:
  static mpl::Items_t Id(int id) { return static_cast<mpl::Items_t>(id); }
  mpl::ItemComposite_t m_marine, m_marinePoints;
  mpl::ItemLeaf_t m_survey, m_zeta, m_buoys, m_lights, m_depth, m_photo;
};

// The adapter has to give the settings the same picture as the hand-written tree: the same key
// paths, and the same items reaching the same outputs.
TEST(FeatureFilters, TheSwitchesWalkATreeOfSearchParameters) {
  const SettingsStore_t s;
  const Products_t products;
  map::DisplaySettings_t settings(
      s.key, std::make_shared<map::SearchParametersCategoryTree_t>(std::make_shared<SmallSearchParameters_t>()));
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\1\\236"), L"402", 1), (Bytes_t{1}));
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\2\\226"), L"379", 1), (Bytes_t{1}));
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\2\\250"), L"250", 1), (Bytes_t{1}));
  // Item 236 sits at the root beside 226 and 250, yet it belongs to group 1 and must not appear in
  // group 2 as well.
  EXPECT_FALSE(s.key.SubKeyExists(L"DisplayFeature\\2\\236"));

  // Three switches from two groups are changed before a single rebuild, which has to pick up all
  // of them.
  settings.GetFeatureSettings().SetFlag(1, 236, 401, false);
  settings.GetFeatureSettings().SetFlag(2, {}, 250, false);
  settings.GetFeatureSettings().SetFlag(2, 226, 379, false);
  settings.UpdateFeatureSettings();
  const Filters_t f = Build(settings, products, kLand, 0);
  for (const Filter_t& group : f.second) EXPECT_FALSE(group.Accepts(71, 0));
  // Asked with subtype 3, so hiding the item must cover more than subtype 0.
  EXPECT_FALSE(f.feature.Accepts(61, 3));
  EXPECT_FALSE(f.feature.Accepts(63, 0));
  // Depth shares its parent with the hidden photo points and must stay visible: turning off one
  // item leaves its siblings alone.
  EXPECT_TRUE(f.feature.Accepts(62, 0));
}

// Uses the real search parameters in place of a small tree, so it checks just a few known items
// and that a build gives results, not exact lists.
TEST(FeatureFilters, TheMapsOwnCategoryTreeWritesItsSwitchesAndBuilds) {
  const SettingsStore_t s;
  const Products_t products;
  map::DisplaySettings_t settings(
      s.key, std::make_shared<map::SearchParametersCategoryTree_t>(std::make_shared<mpl::MdbSearchParameters_t>()));
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\2\\226"), L"326", 1), (Bytes_t{1}));
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\2\\226"), L"379", 1), (Bytes_t{1}));
  settings.GetFeatureSettings().SetFlag(2, 226, 326, false);
  settings.UpdateFeatureSettings();
  // One hidden item is enough to give group 2 a filter with content, while without a tree it is
  // empty.
  EXPECT_FALSE(settings.GetFeatureSettings().GetGroup2Filter().IsEmpty());
  const Filters_t f = Build(settings, products, kMarine, 0);
  EXPECT_FALSE(f.first.empty());
}

}  // namespace
