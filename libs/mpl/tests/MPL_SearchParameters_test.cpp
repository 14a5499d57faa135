// The tree of point categories: listing order, indexes, filters, index
// types and the items that feature types fall in.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_SearchParameters.h"

namespace {

using mpl::Items_t;

// Text ids that the tree turns into names: kFoodText, for one, is listed as "Food & Drink". Items
// built with text id 0 get an empty name.
constexpr unsigned kAllSubcategoriesText = 6675, kAmericanText = 6676, kAsianText = 6677, kFoodText = 6667;
constexpr Items_t kFood = static_cast<Items_t>(220), kAll = static_cast<Items_t>(250),
                  kAsian = static_cast<Items_t>(304), kAmerican = static_cast<Items_t>(305),
                  kDisplayOnly = static_cast<Items_t>(306), kFuel = static_cast<Items_t>(230),
                  kHidden = static_cast<Items_t>(231);

// Accepts every item but the ones it is given.
class Rejecting : public mpl::ItemFilterFunctorIntf_t {
 public:
  // Rejects nothing by default, so a plain Rejecting serves as the functor that accepts all.
  explicit Rejecting(std::set<Items_t> rejected = {}) : m_rejected(std::move(rejected)) {}
  // Each id is noted before the answer, so rejected ids appear in m_asked too, in the order of the
  // calls.
  bool operator()(Items_t id) const override {
    m_asked.push_back(id);
    return !m_rejected.count(id);
  }
  // Mutable because the call operator is const, and the tests keep their functors const while
  // still reading and clearing this list.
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
  // The second argument says where an item is offered: 0 in the find dialogs, 1 in the display
  // settings, 2 in both. Then come the text id, whether the item is listed at all, and whether it
  // is sorted by name (true) or keeps a fixed place (false). In the type pairs, 255 stands for
  // every subtype.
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
    // The tree refers to these members and does not copy them: GetItem is expected below to return
    // the address of m_fuel itself. They must therefore live as long as the tree is used.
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
  // The index is a place in the displayed order, the fixed children first and then the sorted ones
  // by name. So American comes before Asian here, although the list above, ordered by id, has them
  // the other way round.
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAll, all), 0u);
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAmerican, all), 1u);
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAsian, all), 2u);
  // A sorted child the functor rejects is not in the order.
  const Rejecting noAmerican({kAmerican});
  // With American left out Asian moves up from 2 to 1, so an index is valid only for the functor
  // it was computed with. Asking for the rejected item itself throws.
  EXPECT_EQ(tree.GetSubcategoryIndex(kFood, kAsian, noAmerican), 1u);
  EXPECT_THROW(tree.GetSubcategoryIndex(kFood, kAmerican, noAmerican), glo::Assert_t);
  // The display-only leaf is offered to the display lists only.
  EXPECT_THROW(tree.GetSubcategoryIndex(kFood, kDisplayOnly, all), glo::Assert_t);
  fixed.clear();
  sorted.clear();
  tree.ListSubcategoriesForDisplay(kFood, fixed, sorted);
  // American drops out because its usage is 0, and the display-only leaf comes in, its name empty
  // because its text id is 0.
  EXPECT_EQ(sorted, (mpl::ItemList_t{{kAsian, L"Asian"}, {kDisplayOnly, L""}}));
  // Categories: the unlisted one is never offered; a leaf category has index 0 below it.
  fixed.clear();
  sorted.clear();
  tree.ListCategoriesForFind(fixed, sorted);
  EXPECT_EQ(fixed, (mpl::ItemList_t{{kFood, L"Food & Drink"}, {kFuel, L""}}));
  // Both categories were built as fixed, so Fuel comes second, after Food, whatever their names.
  EXPECT_EQ(tree.GetCategoryIndex(kFuel, all), 1u);
  EXPECT_EQ(tree.GetSubcategoryIndex(kFuel, kAsian, all), 0u);
  // For a composite this is the child listed first; a leaf category has no children and gives 0.
  EXPECT_EQ(tree.GetFirstSubcategory(kFood), kAll);
  EXPECT_EQ(tree.GetFirstSubcategory(kFuel), 0u);
  // With a leaf as category the subcategory is ignored and the category itself comes back, even
  // for an id that belongs to Food.
  EXPECT_EQ(&tree.GetItem(kFuel, kAsian), &tree.m_fuel);
  EXPECT_EQ(&tree.GetItem(kFood, kAsian), &tree.m_asian);
  // Fuel is in the tree, but under the root; the lookup searches only the children of the category
  // it is given.
  EXPECT_THROW(tree.GetItem(kFood, kFuel), glo::Assert_t);
  EXPECT_THROW(tree.ListSubcategoriesForFind(static_cast<Items_t>(999), fixed, sorted), glo::Assert_t);
  std::wstring name;
  // GetName reports a missing child by returning false, where GetItem throws.
  EXPECT_TRUE(tree.m_food.GetName(kAsian, name));
  EXPECT_EQ(name, L"Asian");
  EXPECT_FALSE(tree.m_food.GetName(kFuel, name));
}

TEST(SearchItems, ContainsAsksTheFunctorAboutBothIds) {
  const Categories tree;
  const Rejecting all;
  EXPECT_TRUE(tree.Contains(kFood, kAsian, all));
  // The category is asked about first, then the subcategory.
  EXPECT_EQ(all.m_asked, (std::vector<Items_t>{kFood, kAsian}));
  EXPECT_FALSE(tree.Contains(kFood, kFuel, all));  // not a child of the category
  // A leaf category: the subcategory id is not looked up, only asked about.
  all.m_asked.clear();
  EXPECT_TRUE(tree.Contains(kFuel, static_cast<Items_t>(12345), all));
  EXPECT_EQ(all.m_asked, (std::vector<Items_t>{kFuel, static_cast<Items_t>(12345)}));
  // Though not looked up, the subcategory id still has to pass the functor.
  EXPECT_FALSE(tree.Contains(kFuel, kAsian, Rejecting({kAsian})));
  // An unknown category is simply not contained; the listing methods throw for the same id.
  EXPECT_FALSE(tree.Contains(static_cast<Items_t>(999), kAsian, all));
}

TEST(SearchItems, FiltersIndexTypesAndTheItemsOfATypes) {
  const Categories tree;
  // An include filter starts empty and accepts just what is added to it, so each check below
  // depends on the item that filled it.
  mpl::FeatureTypeFilter_t find(mpl::FeatureTypeFilter_t::kInclude), display(mpl::FeatureTypeFilter_t::kInclude);
  tree.m_food.AddToFindFilter(find);
  tree.m_food.AddToDisplayFilter(display);
  // Subtype 7 belongs to neither Asian (2) nor American (1); it gets in through "All
  // Subcategories", which covers every subtype of 0x2A.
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
  // The index type is the low byte of the feature type, so 0x12A is entered as 0x2A.
  EXPECT_EQ(types, (mpl::IndexTypes_t{0x2A}));

  using Ids = std::set<Items_t>;
  // The result holds the matching leaves and the category above them. American is missing because
  // it has subtype 1, and the display-only leaf because its type is 0x12A, not 0x2A.
  EXPECT_EQ(tree.CollectIds(0x2A, mpl::FeatureTypeFilter_t::SubtypeBit(2)), (Ids{kFood, kAll, kAsian}));
  EXPECT_EQ(tree.CollectIds(0x2F, mpl::FeatureTypeFilter_t::SubtypeBit(1)), (Ids{kFuel}));  // no root id
  EXPECT_EQ(tree.CollectIds(0x2F, mpl::FeatureTypeFilter_t::SubtypeBit(2)), Ids{});
  // A leaf searched for a leaf answers with itself if it matches; one common subtype bit is
  // enough, here that of subtype 2.
  EXPECT_EQ(tree.m_asian.FindLeaf(0x2A, mpl::FeatureTypeFilter_t::kAllSubtypes).Get(), kAsian);
  EXPECT_FALSE(tree.m_asian.FindLeaf(0x2B, mpl::FeatureTypeFilter_t::kAllSubtypes).IsSet());

  EXPECT_EQ(tree.m_asian.GetCategories().front().GetSubtype(), 2);
  // GetSubtype needs an entry with one particular subtype. An entry for every subtype has none to
  // return and throws.
  EXPECT_THROW(tree.m_all.GetCategories().front().GetSubtype(), glo::Assert_t);
  mpl::ItemLeaf_t leaf(static_cast<Items_t>(401), 2, 0, true, true, {});
  EXPECT_THROW(leaf.Add(extended), glo::Assert_t);
}

// The engine's category tree.

constexpr auto ItemId = [](std::uint32_t id) { return static_cast<Items_t>(id); };

TEST(EngineCategories, OnlyWaypointsCitiesAndTheCategoriesAbove205CanBeChosen) {
  // The argument puts the waypoints category in the tree. The default constructor leaves it out,
  // which the last check of this test relies on.
  const mpl::MdbSearchParameters_t tree(true);
  const Rejecting all;
  struct Case {
    std::uint32_t category, subcategory;
    bool contained;
  };
  // The first entry must name Case, since the type of the whole list is deduced from it. 202
  // accepts any subcategory id, here 7, as a leaf category does, whereas 223 takes its own
  // children alone: 305 is one, 280 is not. 300 lies above 205 but is no category.
  for (const Case c : {Case{200, 0, false}, {203, 0, false}, {204, 0, false}, {205, 0, false},
                       {201, 0, true}, {202, 7, true}, {206, 0, true}, {223, 305, true}, {223, 259, true},
                       {223, 280, false}, {229, 229, true}, {226, 326, true}, {235, 376, true}, {300, 0, false}}) {
    EXPECT_EQ(tree.Contains(ItemId(c.category), ItemId(c.subcategory), all), c.contained) << c.category << "/" << c.subcategory;
  }
  EXPECT_FALSE(mpl::MdbSearchParameters_t().Contains(mpl::kWaypointsItem, ItemId(0), all));
}

TEST(EngineCategories, NamesOfTheFirstItemOfAType) {
  const mpl::MdbSearchParameters_t tree;
  struct Case {
    std::uint16_t type;
    std::uint8_t subtype;
    const wchar_t *category, *subcategory;
  };
  // Within a category the leaves go by id, so "All Subcategories" (259) of
  // Food & Drink comes before "Asian" (305); composites below a category are
  // passed over.
  for (const Case c : {Case{0x2A, 2, L"Food & Drink", L"All Subcategories"},
                       {0x2F, 0x1D, L"Bank/ATM", L""},
                       {0x2F, 13, L"Auto Services", L"Auto Club"},
                       {0x64, 8, L"Geographic Places", L"Man Made"},
                       {0x103, 2, L"Marine", L"Depth"},
                       {0x62, 40, L"Marine", L"Depth"},
                       {0x30, 9, L"Community", L"Police Station"},
                       {0x04, 0, L"Cities", L""},
                       {0x103, 3, L"kept", L"kept"}}) {
    // Both strings start as "kept" to tell an untouched output from an empty one. Type 0x103/3
    // falls in no item and leaves both as they were, while Bank/ATM, a category without
    // subcategories, writes an empty subcategory.
    std::wstring category = L"kept", subcategory = L"kept";
    tree.GetCategoryNames(c.type, c.subtype, category, subcategory);
    // std::hex stays in force for the rest of the message, so the subtype is printed in hex too:
    // 40 appears as 28.
    EXPECT_EQ(category, c.category) << std::hex << c.type << "/" << int{c.subtype};
    EXPECT_EQ(subcategory, c.subcategory) << std::hex << c.type << "/" << int{c.subtype};
  }
}

TEST(EngineCategories, ListsForTheFindDialogsAndTheDisplaySettings) {
  // Not const, unlike the other trees, because the waypoints category is removed and added below.
  mpl::MdbSearchParameters_t tree(true);
  mpl::ItemList_t fixed, sorted;
  tree.ListCategoriesForFind(fixed, sorted);
  EXPECT_EQ(fixed, (mpl::ItemList_t{{mpl::kWaypointsItem, L"Waypoints"}, {mpl::kAllPointTypesItem, L"All Points of Interest"}}));
  std::set<Items_t> found;
  // Only the ids are collected, so the checks do not depend on names or on the full set of
  // categories.
  for (const auto& [id, name] : sorted) found.insert(id);
  EXPECT_TRUE(found.count(ItemId(223)) && found.count(ItemId(226)) && found.count(ItemId(235)));
  EXPECT_FALSE(found.count(ItemId(236)));  // marine charts: display settings only
  EXPECT_FALSE(found.count(ItemId(202)));  // cities are not listed

  // The category is added twice in a row, yet the single removal further down must take it out, so
  // a second addition may not leave a second entry behind.
  tree.RemoveWaypointsCategory();
  tree.AddWaypointsCategory();
  tree.AddWaypointsCategory();
  fixed.clear();
  sorted.clear();
  tree.ListCategoriesForDisplay(fixed, sorted);
  EXPECT_EQ(fixed, (mpl::ItemList_t{{mpl::kAllPointTypesItem, L"All Points of Interest"}}));  // waypoints: find only
  found.clear();
  for (const auto& [id, name] : sorted) found.insert(id);
  EXPECT_TRUE(found.count(ItemId(236)) && found.count(ItemId(235)) && found.count(ItemId(226)));
  tree.RemoveWaypointsCategory();
  EXPECT_FALSE(tree.Contains(mpl::kWaypointsItem, ItemId(0), Rejecting()));

  fixed.clear();
  sorted.clear();
  tree.ListSubcategoriesForDisplay(ItemId(226), fixed, sorted);
  // Photo Point (379) is offered to the display settings only; the same category listed for the
  // find dialogs below holds Depth alone.
  EXPECT_EQ(sorted, (mpl::ItemList_t{{ItemId(326), L"Depth"}, {ItemId(379), L"Photo Point"}}));
  fixed.clear();
  sorted.clear();
  tree.ListSubcategoriesForFind(ItemId(226), fixed, sorted);
  EXPECT_EQ(sorted, (mpl::ItemList_t{{ItemId(326), L"Depth"}}));

  // Community's "All Subcategories" shares the category's id and holds every leaf.
  mpl::FeatureTypeFilter_t community(mpl::FeatureTypeFilter_t::kInclude);
  // Giving the category's id twice selects the child with that id, so the filter is filled by this
  // leaf and not by the whole category.
  tree.GetItem(ItemId(229), ItemId(229)).AddToFindFilter(community);
  // The pairs span four feature types, 0x30, 0x2C, 0x64 and 0x2F, so the one leaf has to cover
  // several types, not just several subtypes of one.
  for (const auto& [type, subtype] : std::vector<std::pair<std::uint16_t, std::uint8_t>>{
           {0x30, 6}, {0x2C, 3}, {0x64, 4}, {0x2F, 21}, {0x30, 9}})
    EXPECT_TRUE(community.Accepts(type, subtype)) << std::hex << type << "/" << int{subtype};
  EXPECT_FALSE(community.Accepts(0x2A, 1));
}

TEST(EngineCategories, SearchItemsOfTheTypesOfAMap) {
  EXPECT_TRUE(mpl::GetSearchItemsForTypes({}).empty());
  // A type that no item holds yields an empty set, not an error.
  EXPECT_TRUE(mpl::GetSearchItemsForTypes({mpl::FeatureType_t(0x2A0)}).empty());
  using Ids = std::set<Items_t>;
  // Ids here are those of the engine's tree, not of the small tree above: 305 is "Asian" in this
  // one but kAmerican in the other. The set holds the matching leaves together with the categories
  // above them.
  EXPECT_EQ(mpl::GetSearchItemsForTypes({mpl::FeatureType_t(0x2A, 2)}),
            (Ids{ItemId(206), ItemId(223), ItemId(259), ItemId(305)}));
  // The result is the union over the types: 227 was not in the set for 0x2A/2 alone and comes in
  // with 0x2F/6.
  const Ids ids = mpl::GetSearchItemsForTypes({mpl::FeatureType_t(0x2A, 2), mpl::FeatureType_t(0x2F, 6)});
  EXPECT_TRUE(ids.count(ItemId(227)) && ids.count(ItemId(305)) && ids.count(ItemId(206)));
  // 304 stays out because neither of the two types falls in it.
  EXPECT_FALSE(ids.count(ItemId(304)));
}

}  // namespace
