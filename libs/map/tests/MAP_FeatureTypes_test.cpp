/*
 * Pins down the contents of the fixed feature type sets, filter lists and category tables, so that
 * an accidental edit to one of them fails here. A filter entry pairs a type with a 32-bit mask in
 * which bit n stands for subtype n, and most expectations are either such masks or the answers of
 * Accepts. The category tables map a type and subtype to a number instead. The last test fetches
 * two of the shared tables from many threads and expects one instance of each.
 */
#include <gtest/gtest.h>

#include <thread>

#include "map/style/MAP_CategoryTables.h"
#include "map/style/MAP_FeatureFilterLists.h"
#include "map/style/MAP_FeatureTypeSets.h"

namespace {

using Entries_t = std::vector<std::pair<std::uint16_t, std::uint32_t>>;
constexpr std::uint32_t kAll = mpl::FeatureType_t::kAllSubtypes;

// Flattens a filter into comparable pairs in its own order. The include or exclude mode is not
// part of the result, so it has to be checked separately where it matters.
Entries_t Entries(const mpl::FeatureTypeFilter_t& f) {
  Entries_t out;
  for (const mpl::FeatureType_t& e : f) out.push_back({e.type, e.subtypes});
  return out;
}

TEST(FeatureTypeSets, ExclusionsAndCounts) {
  const mpl::FeatureTypeFilter_t& set41 = map::GetFeatureTypeSet41();
  // Walks all 32 mask bits, so a stray extra subtype of type 47 would show up as well as a missing
  // 4.
  for (std::uint32_t s = 0; s < 32; ++s) EXPECT_EQ(set41.Accepts(47, s), s == 4) << s;
  EXPECT_EQ(set41.Accepts(272, 4), true);
  EXPECT_EQ(set41.Accepts(272, 5), false);
  EXPECT_EQ(set41.Accepts(50, 0), true);

  const mpl::FeatureTypeFilter_t& lines = map::GetLineFeatureCriteria();
  EXPECT_EQ(lines.GetCount(), 88u);
  for (std::uint16_t t = 44; t <= 63; ++t) EXPECT_FALSE(lines.Accepts(t, 0)) << t;
  EXPECT_FALSE(lines.Accepts(66, 0));
  EXPECT_FALSE(lines.Accepts(77, 0));
  // Type 65 is excluded in part only: subtype 1 is refused while subtype 2 passes.
  EXPECT_FALSE(lines.Accepts(65, 1));
  EXPECT_TRUE(lines.Accepts(65, 2));
  EXPECT_TRUE(lines.Accepts(109, 31));
  EXPECT_EQ(map::GetFeatureTypeSet0().GetCount(), 57u);
  EXPECT_EQ(map::GetFeatureTypeSet13().GetCount(), 29u);
  EXPECT_EQ(map::GetAllTypesExcludedSet().GetCount(), 316u);
  // 0x4F is binary 1001111, so it covers subtypes 0 to 3 and 6.
  EXPECT_EQ(map::GetFeatureType29().subtypes, 0x4Fu);
  EXPECT_EQ(Entries(map::GetExcludedType29Set()), (Entries_t{{29, 0x4F}}));
  EXPECT_EQ(map::GetType29Set().GetMode(), mpl::FeatureTypeFilter_t::kInclude);
  EXPECT_EQ(Entries(map::GetFeatureTypeSet4()).size(), 12u);
  // 0x7FF sets the low eleven bits, subtypes 0 to 10.
  EXPECT_EQ(Entries(map::GetFeatureTypeSet4()).back(), (std::pair<std::uint16_t, std::uint32_t>{137, 0x7FF}));
}

// Builds a filter by merging: the first merge shuts out the types, the second lets subtypes 0 and
// 1 of type 315 back in. Subtype 2 stays refused, so the second set reopens only the subtypes it
// names.
TEST(FeatureTypeSets, Type315ComesBackOnlyThroughItsOwnSet) {
  mpl::FeatureTypeFilter_t points(mpl::FeatureTypeFilter_t::kExclude);
  points.Merge(map::GetAllTypesExcludedSet());
  points.Merge(map::GetType315Set());
  for (std::uint16_t t : {0, 1, 100, 314}) EXPECT_FALSE(points.Accepts(t, 0)) << t;
  EXPECT_TRUE(points.Accepts(315, 0));
  EXPECT_TRUE(points.Accepts(315, 1));
  EXPECT_FALSE(points.Accepts(315, 2));
  // The fixed sets themselves are untouched.
  EXPECT_FALSE(map::GetAllTypesExcludedSet().Accepts(315, 0));
}

// The indexes (from 1) of the filters of the list that accept the type.
std::vector<int> Groups(const map::FeatureFilterList_t& list, std::uint16_t type, std::uint32_t subtype) {
  // Collects each match instead of stopping at the first, so a type that slipped into two filters
  // would give two indexes and fail the comparison.
  std::vector<int> groups;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Accepts(type, subtype)) groups.push_back(static_cast<int>(i + 1));
  return groups;
}

TEST(FeatureFilterLists, ListsInOrder) {
  const auto& a = map::GetFeatureFilterListA();
  ASSERT_EQ(a.size(), 28u);
  EXPECT_EQ(Entries(a.front()), (Entries_t{{135, 0x1}}));
  // Entries 2 and 10 both name type 131 and differ only in the mask, subtype 16 against subtype 8,
  // so a swap in the list order is noticed.
  EXPECT_EQ(Entries(a[2]), (Entries_t{{131, 1u << 16}}));
  EXPECT_EQ(Entries(a[10]), (Entries_t{{131, 1u << 8}}));
  EXPECT_EQ(Entries(a.back()), (Entries_t{{129, 1u << 5}}));
  EXPECT_EQ(Entries(a[26]).size(), 8u);
  for (const auto* list : {&a, &map::GetFeatureFilterListB(), &map::GetFeatureFilterListC(),
                           &map::GetFeatureFilterListD(), &map::GetFeatureFilterListE(), &map::GetFeatureFilterListF()})
    for (const mpl::FeatureTypeFilter_t& f : *list) EXPECT_EQ(f.GetMode(), mpl::FeatureTypeFilter_t::kInclude);
  EXPECT_EQ(map::GetFeatureFilterListB().size(), 1u);
  EXPECT_EQ(map::GetFeatureFilterListC().size(), 11u);
  EXPECT_EQ(Entries(map::GetFeatureFilterListC()[2]), (Entries_t{{131, 0x2}}));
  EXPECT_EQ(map::GetFeatureFilterListD().size(), 1u);
  const auto& e = map::GetFeatureFilterListE();
  ASSERT_EQ(e.size(), 13u);
  EXPECT_EQ(Entries(e[0]), (Entries_t{{129, 1u << 4}}));
  // 0x77 leaves out bit 3: subtypes 0 to 2 and 4 to 6.
  EXPECT_EQ(Entries(e[11]).back(), (std::pair<std::uint16_t, std::uint32_t>{140, 0x77}));

  const auto& f = map::GetFeatureFilterListF();
  ASSERT_EQ(f.size(), 6u);
  // Index 1 here is group 2 in the numbering of Groups.
  EXPECT_EQ(f[1].GetCount(), 80u);
  struct Case_t {
    std::uint16_t type;
    std::uint32_t subtype;
    std::vector<int> groups;
  };
  // One type can be split over several groups by subtype: 72 with subtype 2 falls in group 4, with
  // 5 in group 2, and with 14 in none. An empty list means that no filter accepts the pair.
  for (const Case_t& c : {Case_t{72, 2, {4}}, Case_t{72, 5, {2}}, Case_t{72, 14, {}}, Case_t{75, 1, {2}},
                          Case_t{75, 3, {1}}, Case_t{75, 5, {}}, Case_t{23, 0, {}}, Case_t{66, 0, {}},
                          Case_t{77, 0, {}}, Case_t{71, 9, {3}}, Case_t{1, 0, {6}}})
    EXPECT_EQ(Groups(f, c.type, c.subtype), c.groups) << c.type << "/" << c.subtype;
}

TEST(CategoryTables, AreaAndPointCategories) {
  const map::CategoryTable_t& areas = map::GetAreaCategoryTable();
  EXPECT_EQ(areas.size(), 103u);
  struct Case_t {
    std::uint16_t type;
    std::uint8_t subtype;
    std::uint32_t category;
  };
  // The subtype matters for some types only: 137 gives category 3 for subtype 10 but 2 for subtype
  // 5, while 16 gives 39 for both 0 and 9.
  for (const Case_t& c : {Case_t{137, 10, 3}, Case_t{137, 5, 2}, Case_t{139, 17, 19}, Case_t{135, 4, 37},
                          Case_t{16, 0, 39}, Case_t{16, 9, 39}, Case_t{0, 0, 0}, Case_t{74, 3, 22},
                          Case_t{141, 1, 23}, Case_t{144, 0, 38}})
    EXPECT_EQ(map::LookupCategory(areas, c.type, c.subtype), c.category) << c.type << "/" << int(c.subtype);

  const map::CategoryTable_t& points = map::GetPointCategoryTable();
  EXPECT_EQ(points.size(), 112u);
  // Type 0x114 has its own category for subtype 7, while 0 and 200 both give 13. A subtype of 200
  // would not fit a 32-bit mask; here the subtype is a full byte.
  for (const Case_t& c : {Case_t{0x114, 7, 7}, Case_t{0x114, 0, 13}, Case_t{0x114, 200, 13}, Case_t{0x0D, 0, 13},
                          Case_t{0x0D, 99, 13}, Case_t{0x13, 0, 38}, Case_t{0x59, 0, 27}, Case_t{0x10b, 0, 24},
                          Case_t{0x116, 3, 37}})
    EXPECT_EQ(map::LookupPointCategory(points, c.type, c.subtype), c.category) << c.type << "/" << int(c.subtype);
}

// Even threads fetch list A and odd ones the point table, each storing the address it got in its
// own element. The vector has its full size beforehand, so no lock is needed around the writes.
TEST(CategoryTables, FirstUseFromManyThreadsBuildsOneTable) {
  std::vector<const void*> seen(16);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] {
      seen[i] = i % 2 ? static_cast<const void*>(&map::GetPointCategoryTable())
                      : static_cast<const void*>(&map::GetFeatureFilterListA());
    });
  for (std::thread& t : threads) t.join();
  // Compares with the first thread of the same parity, for example 5 with 1. The addresses may be
  // read only after the joins above.
  for (std::size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i % 2]);
  EXPECT_EQ(map::GetPointCategoryTable().size(), 112u);
  // A list filled twice would hold 56 entries even if its address were the same.
  EXPECT_EQ(map::GetFeatureFilterListA().size(), 28u);
}

}  // namespace
