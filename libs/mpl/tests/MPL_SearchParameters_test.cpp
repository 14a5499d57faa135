// The tree of point categories: listing order, indexes, filters, index
// types and the items that feature types fall in.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_SearchParameters.h"

namespace {

using mpl::Items_t;

constexpr unsigned kAllSubcategoriesText = 6675, kAmericanText = 6676, kAsianText = 6677, kFoodText = 6667;
constexpr Items_t kFood = static_cast<Items_t>(220), kAll = static_cast<Items_t>(250),
                  kAsian = static_cast<Items_t>(304), kAmerican = static_cast<Items_t>(305),
                  kDisplayOnly = static_cast<Items_t>(306), kFuel = static_cast<Items_t>(230),
                  kHidden = static_cast<Items_t>(231);

// Accepts every item but the ones it is given.
class Rejecting : public mpl::ItemFilterFunctorIntf_t {
 public:
  explicit Rejecting(std::set<Items_t> rejected = {}) : m_rejected(std::move(rejected)) {}
  bool operator()(Items_t id) const override {
    m_asked.push_back(id);
    return !m_rejected.count(id);
  }
  mutable std::vector<Items_t> m_asked;

 private:
  std::set<Items_t> m_rejected;
};

// Food & Drink (a composite, fixed) holds "All Subcategories" (fixed), the
// sorted leaves "Asian" (0x2A/2) and "American" (0x2A/1, find only; its id
// after Asian's, so name order and id order differ), and a leaf for
// the display only (0x12A, every subtype). A leaf directly under the root
// (0x2F/1) and an unlisted one (0x2E).
class Categories : public mpl::SearchParameters_t {
 public:
  Categories()
      : m_food(kFood, 2, kFoodText, true, false),
        m_all(kAll, 2, kAllSubcategoriesText, true, false, {{0x2A, 255}}),
        m_asian(kAsian, 2, kAsianText, true, true, {{0x2A, 2}}),
        m_american(kAmerican, 0, kAmericanText, true, true, {{0x2A, 1}}),
        m_displayOnly(kDisplayOnly, 1, 0, true, true, {{0x12A, 255}}),
        m_fuel(kFuel, 2, 0, true, false, {{0x2F, 1}}),
        m_hidden(kHidden, 2, 0, false, false, {{0x2E, 255}}) {
    for (mpl::ItemComponent_t* child : {static_cast<mpl::ItemComponent_t*>(&m_all), static_cast<mpl::ItemComponent_t*>(&m_asian),
                                        static_cast<mpl::ItemComponent_t*>(&m_american),
                                        static_cast<mpl::ItemComponent_t*>(&m_displayOnly)})
      m_food.Add(*child);
    GetRoot().Add(m_food);
    GetRoot().Add(m_fuel);
    GetRoot().Add(m_hidden);
  }
  mpl::ItemComposite_t m_food;
  mpl::ItemLeaf_t m_all, m_asian, m_american, m_displayOnly, m_fuel, m_hidden;
};

TEST(SearchItems, ListingOrderAndIndexes) {
  const Categories tree;
  mpl::ItemList_t fixed, sorted;
  tree.ListSubcategoriesForFind(kFood, fixed, sorted);
  EXPECT_EQ(fixed, (mpl::ItemList_t{{kAll, L"All Subcategories"}}));
  EXPECT_EQ(sorted, (mpl::ItemList_t{{kAsian, L"Asian"}, {kAmerican, L"American"}}));  // by id; callers sort
  const Rejecting all;
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAll, all), 0u);
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAmerican, all), 1u);
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAsian, all), 2u);
  // A sorted child the functor rejects is not in the order.
  const Rejecting noAmerican({kAmerican});
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAsian, noAmerican), 1u);
  EXPECT_THROW(tree.GetSubcategoryIndex(kFood, kAmerican, noAmerican), glo::Assert_t);
  // The display-only leaf is offered to the display lists only.
  EXPECT_THROW(tree.GetSubcategoryIndex(kFood, kDisplayOnly, all), glo::Assert_t);
  fixed.clear();
  sorted.clear();
  tree.ListSubcategoriesForDisplay(kFood, fixed, sorted);
  EXPECT_EQ(sorted, (mpl::ItemList_t{{kAsian, L"Asian"}, {kDisplayOnly, L""}}));
  // Categories: the unlisted one is never offered; a leaf category has index 0 below it.
  fixed.clear();
  sorted.clear();
  tree.ListCategoriesForFind(fixed, sorted);
  EXPECT_EQ(fixed, (mpl::ItemList_t{{kFood, L"Food & Drink"}, {kFuel, L""}}));
  EXPECT_EQ(tree.GetCategoryIndex(kFuel, all), 1u);
  EXPECT_EQ(tree.GetSubcategoryIndex(kFuel, kAsian, all), 0u);
  EXPECT_EQ(tree.GetFirstSubcategory(kFood), kAll);
  EXPECT_EQ(tree.GetFirstSubcategory(kFuel), 0u);
  EXPECT_EQ(&tree.GetItem(kFuel, kAsian), &tree.m_fuel);
  EXPECT_EQ(&tree.GetItem(kFood, kAsian), &tree.m_asian);
  EXPECT_THROW(tree.GetItem(kFood, kFuel), glo::Assert_t);
  EXPECT_THROW(tree.ListSubcategoriesForFind(static_cast<Items_t>(999), fixed, sorted), glo::Assert_t);
  std::wstring name;
  EXPECT_TRUE(tree.m_food.GetName(kAsian, name));
  EXPECT_EQ(name, L"Asian");
  EXPECT_FALSE(tree.m_food.GetName(kFuel, name));
}

TEST(SearchItems, ContainsAsksTheFunctorAboutBothIds) {
  const Categories tree;
  const Rejecting all;
  EXPECT_TRUE(tree.Contains(kFood, kAsian, all));
  EXPECT_EQ(all.m_asked, (std::vector<Items_t>{kFood, kAsian}));
  EXPECT_FALSE(tree.Contains(kFood, kFuel, all));  // not a child of the category
  // A leaf category: the subcategory id is not looked up, only asked about.
  all.m_asked.clear();
  EXPECT_TRUE(tree.Contains(kFuel, static_cast<Items_t>(12345), all));
  EXPECT_EQ(all.m_asked, (std::vector<Items_t>{kFuel, static_cast<Items_t>(12345)}));
  EXPECT_FALSE(tree.Contains(kFuel, kAsian, Rejecting({kAsian})));
  EXPECT_FALSE(tree.Contains(static_cast<Items_t>(999), kAsian, all));
}

TEST(SearchItems, FiltersIndexTypesAndTheItemsOfATypes) {
  const Categories tree;
  mpl::FeatureTypeFilter_t find(mpl::FeatureTypeFilter_t::kInclude), display(mpl::FeatureTypeFilter_t::kInclude);
  tree.m_food.AddToFindFilter(find);
  tree.m_food.AddToDisplayFilter(display);
  EXPECT_TRUE(find.Accepts(0x2A, 7));
  EXPECT_FALSE(find.Accepts(0x12A, 0));  // display only
  EXPECT_TRUE(display.Accepts(0x12A, 0));
  mpl::FeatureTypeFilter_t american(mpl::FeatureTypeFilter_t::kInclude);
  tree.m_american.AddToFindFilter(american);
  EXPECT_TRUE(american.Accepts(0x2A, 1));
  EXPECT_FALSE(american.Accepts(0x2A, 2));
  mpl::FeatureTypeFilter_t none(mpl::FeatureTypeFilter_t::kInclude);
  tree.m_american.AddToDisplayFilter(none);  // usage 0: the find dialogs only
  EXPECT_TRUE(none.IsEmpty());

  mpl::IndexTypes_t types;
  mpl::ItemLeaf_t extended(static_cast<Items_t>(400), 2, 0, true, true, {{0x012A, 255}});
  extended.AddToIndexTypes(types);
  tree.m_displayOnly.AddToIndexTypes(types);  // not for the find dialogs
  EXPECT_EQ(types, (mpl::IndexTypes_t{0x2A}));

  using Ids = std::set<Items_t>;
  EXPECT_EQ(tree.CollectIds(0x2A, mpl::FeatureTypeFilter_t::SubtypeBit(2)), (Ids{kFood, kAll, kAsian}));
  EXPECT_EQ(tree.CollectIds(0x2F, mpl::FeatureTypeFilter_t::SubtypeBit(1)), (Ids{kFuel}));  // no root id
  EXPECT_EQ(tree.CollectIds(0x2F, mpl::FeatureTypeFilter_t::SubtypeBit(2)), Ids{});
  EXPECT_EQ(tree.m_asian.FindLeaf(0x2A, mpl::FeatureTypeFilter_t::kAllSubtypes).Get(), kAsian);
  EXPECT_FALSE(tree.m_asian.FindLeaf(0x2B, mpl::FeatureTypeFilter_t::kAllSubtypes).IsSet());

  EXPECT_EQ(tree.m_asian.GetCategories().front().GetSubtype(), 2);
  EXPECT_THROW(tree.m_all.GetCategories().front().GetSubtype(), glo::Assert_t);
  mpl::ItemLeaf_t leaf(static_cast<Items_t>(401), 2, 0, true, true, {});
  EXPECT_THROW(leaf.Add(extended), glo::Assert_t);
}

}  // namespace
