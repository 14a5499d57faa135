// The directory's category tree, the criteria it makes and the table of the
// feature codes a family's directory holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_MdrSearchParameters.h"
#include "mpl/tests/DirectoryFolderFixture.h"

namespace {

using mpl::Items_t;

Items_t CategoryItem(std::uint32_t id) { return static_cast<Items_t>(id); }

class RefusingEverything : public mpl::ItemFilterFunctorIntf_t {
 public:
  bool operator()(Items_t) const override { return false; }
};
class AcceptingEverything : public mpl::ItemFilterFunctorIntf_t {
 public:
  bool operator()(Items_t) const override { return true; }
};

// The root's children by number with their names.
class VisibleTree : public mpl::MdrSearchParameters_t {
 public:
  std::vector<std::pair<std::uint32_t, std::wstring>> RootChildren() const {
    std::vector<std::pair<std::uint32_t, std::wstring>> children;
    for (const auto& [id, child] : GetRoot().GetChildren()) children.emplace_back(id, child->GetName());
    return children;
  }
};

using Selections = std::vector<mpl::CategorySelection_t>;

Selections Selected(const mpl::MdrSearchParameters_t& tree, std::uint32_t category, std::uint32_t subcategory) {
  return tree.MakeCriteria(L"", 0x409, 1252, CategoryItem(category), CategoryItem(subcategory), {}, 0).GetCategories().Get();
}

TEST(MdrSearchParameters, TheRootHoldsTheEighteenCategoriesByNumber) {
  const VisibleTree tree;
  const auto children = tree.RootChildren();
  ASSERT_EQ(children.size(), 18u);
  const std::vector<std::uint32_t> numbers{202, 206, 220, 221, 222, 223, 224, 225, 226,
                                           227, 228, 229, 230, 231, 232, 233, 234, 235};
  for (std::size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i].first, numbers[i]);
  EXPECT_EQ(children.front().second, L"Cities");
  EXPECT_EQ(children[1].second, L"All Points of Interest");
  EXPECT_EQ(children[5].second, L"Food & Drink");
  EXPECT_EQ(children.back().second, L"Public Land Survey");
  // Two instances link the same items.
  const VisibleTree other;
  EXPECT_EQ(&tree.GetItem(CategoryItem(223), CategoryItem(367)), &other.GetItem(CategoryItem(223), CategoryItem(367)));
}

TEST(MdrSearchParameters, CriteriaOfCategories) {
  const mpl::MdrSearchParameters_t tree;
  constexpr std::uint32_t kAll = 0xFFFFFFFFu;

  // 206: types 1-15 and 64-67 and, from its own leaf, type 0, all subtypes.
  Selections pois;
  pois.push_back({0, kAll});
  for (std::uint8_t t = 1; t <= 15; ++t) pois.push_back({t, kAll});
  for (std::uint8_t t = 64; t <= 67; ++t) pois.push_back({t, kAll});
  EXPECT_EQ(Selected(tree, 206, 0), pois);
  EXPECT_EQ(Selected(tree, 206, 999), pois);

  EXPECT_EQ(Selected(tree, 223, 367), (Selections{{2, 1u << 10}}));  // Pizza
  EXPECT_EQ(Selected(tree, 223, 259), (Selections{{2, kAll}}));       // its "All Subcategories"
  EXPECT_EQ(Selected(tree, 202, 0), (Selections{{1, kAll}}));
  EXPECT_EQ(Selected(tree, 231, 0), (Selections{{8, 1u << 2}, {11, 1u << 8}}));

  // Community and its "All Subcategories", both 229: every Community leaf.
  const Selections community{{4, (1u << 3) | (1u << 5) | (1u << 11) | (1u << 13) | (1u << 14) | (1u << 15) |
                                     (1u << 16) | (1u << 20) | (1u << 21) | (1u << 23)},
                             {7, (1u << 5) | (1u << 21)},
                             {8, (1u << 0) | (1u << 1) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) |
                                     (1u << 7) | (1u << 8)},
                             {11, (1u << 4) | (1u << 15) | (1u << 16)}};
  EXPECT_EQ(Selected(tree, 229, 229), community);

  const mpl::FeatureCriteria_t criteria =
      tree.MakeCriteria(L"pi", 0x409, 1252, CategoryItem(223), CategoryItem(367), {2, 3}, 3);
  EXPECT_EQ(criteria.GetName(), "PI");
  EXPECT_EQ(criteria.GetMaps(), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(criteria.GetFlags(), 3u);
  EXPECT_EQ(criteria.GetPlace().kind, 0);
  EXPECT_THROW(Selected(tree, 223, 999), glo::Assert_t);  // not in the tree
}

TEST(MdrSearchParameters, TheFirstCategoriesAreAlwaysSelectable) {
  const mpl::MdrSearchParameters_t tree;
  const RefusingEverything refuse;
  const AcceptingEverything accept;
  for (std::uint32_t category : {201u, 202u, 203u, 206u})
    EXPECT_TRUE(tree.Contains(CategoryItem(category), CategoryItem(0), refuse)) << category;
  EXPECT_FALSE(tree.Contains(CategoryItem(223), CategoryItem(367), refuse));
  EXPECT_TRUE(tree.Contains(CategoryItem(223), CategoryItem(367), accept));
  EXPECT_FALSE(tree.Contains(CategoryItem(223), CategoryItem(999), accept));  // not a subcategory of it
  EXPECT_FALSE(tree.Contains(CategoryItem(299), CategoryItem(0), accept));    // not a category
}

class MdrSupportedFeaturesTest : public mpltest::DirectoryFolderTest {
 protected:
  MdrSupportedFeaturesTest() : DirectoryFolderTest("mdrfeatures") {}
};

TEST_F(MdrSupportedFeaturesTest, TheDirectoryListsItsTypesWithTheirSubtypes) {
  std::vector<mapkit::MdrFeatureSpec> features;
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> codes{{2, 0}, {2, 3}, {3, 1}, {9, 4}, {2, 3}, {150, 2}};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    mapkit::MdrFeatureSpec f;
    f.name = std::string(1, static_cast<char>('A' + i));
    f.type = codes[i].first;
    f.subtype = codes[i].second;
    features.push_back(f);
  }
  auto directory = Open(mapkit::MdrFeatureFamily(features));
  const mpl::MdrSupportedFeatures_t table = mpl::ReadMdrSupportedFeatures(*directory);
  EXPECT_EQ(table, (mpl::MdrSupportedFeatures_t{{2, (1u << 0) | (1u << 3)}, {3, 1u << 1}, {9, 1u << 4}, {150, 1u << 2}}));

  // Nothing listed: an empty table, and a closed directory answers the same.
  mapkit::Mdr bare;
  bare.maps = {1};
  EXPECT_TRUE(mpl::ReadMdrSupportedFeatures(*Open(bare)).empty());
  mpl::MapDirectory_t closed;
  EXPECT_TRUE(mpl::ReadMdrSupportedFeatures(closed).empty());
  EXPECT_FALSE(mpl::HasMdrSupportedFeatures(0));
  EXPECT_FALSE(mpl::IsMdrFeatureSupported(0, 2));
}

// The key ranges list what the key path would find; a key whose base two
// types share (8 and 9) names neither.
TEST_F(MdrSupportedFeaturesTest, TheKeyRangesListTheirTypes) {
  std::vector<mapkit::MdrFeatureSpec> features(2);
  features[0].name = "A";
  features[0].type = 3;
  features[0].subtype = 5;
  features[1].name = "B";
  features[1].type = 9;
  features[1].subtype = 4;
  mapkit::Mdr family = mapkit::MdrFeatureFamily(features);
  ASSERT_NE(mapkit::MdrFeatureKey(3, 5), 0);
  family.groups.clear();  // only the key ranges are left
  family.featuresByType.clear();
  auto directory = Open(family);
  EXPECT_EQ(mpl::ReadMdrSupportedFeatures(*directory), (mpl::MdrSupportedFeatures_t{{3, 1u << 5}}));
}

}  // namespace
